#pragma once

#include <QColor>
#include <QPointF>
#include <QStringList>
#include <QStringView>

#include <optional>

struct QmShadow
{
    QColor color;
    QPointF offset;
    qreal blur = 0;
};

enum class QmBrightness { light, dark };

// The application's palette; screens read it through QmThemeContext::qm. The entries carry the
// names the screens' documents use (amber, amberTint, tint, subtle, blocked...), so a colour is
// copied from a screen's description without translation.
struct QmColors
{
    QmBrightness brightness;
    QColor amber;     // the brand yellow, the same in both palettes
    QColor amberTint; // pale amber
    QColor brand;     // filled buttons: the amber
    QColor brandSoft; // the amber tint
    QColor onBrand;
    QColor navy;
    QColor ink;
    QColor muted;
    QColor link;
    QColor surface;
    QColor canvas; // the window's background: the subtle surface
    QColor subtle; // subtle surface
    QColor tint;   // pale blue panels
    QColor line;
    QColor blocked; // grey-blue
    QColor outline; // field borders: the grey-blue
    QColor success;
    QColor warning;
    QColor danger;
    QColor onDanger;
    QColor violet;
    QColor focus;
    QColor white;    // text and marks on the violet and on photos, the QR code's light modules
    QColor owner;    // bookings the front desk took itself (teal)
    QColor tileFill; // a map tile not loaded yet
    QColor tileLine; // its grid
    QColor
        takenDay; // a day that cannot be booked, in the date pickers: plainly apart from a free one
    QmShadow shadowSm;
    QmShadow shadowLg;

    static const QmColors &light();
    static const QmColors &dark();
    static const QmColors &of(QmBrightness brightness);

    // The entry of that name ("amber", "muted", "danger"...), or none.
    std::optional<QColor> named(QStringView name) const;
    // The names `named` knows, in declaration order.
    static const QStringList &names();
};

// The WCAG contrast ratio of two colours' relative luminances, from 1 to 21 (alpha ignored).
double qmContrast(const QColor &a, const QColor &b);

// The accent violet taken 38 % of the way toward black, in either palette (the home sidebar).
QColor stayDeep();
