#pragma once

#include <QColor>
#include <QPointF>

struct QmShadow
{
    QColor color;
    QPointF offset;
    qreal blur = 0;
};

enum class QmBrightness { light, dark };

// The application's palette; screens read it through QmThemeContext::qm.
struct QmColors
{
    QmBrightness brightness;
    QColor brand;
    QColor brandSoft;
    QColor onBrand;
    QColor navy;
    QColor ink;
    QColor muted;
    QColor link;
    QColor surface;
    QColor canvas;
    QColor subtle;
    QColor line;
    QColor outline;
    QColor success;
    QColor warning;
    QColor danger;
    QColor onDanger;
    QColor violet;
    QColor focus;
    QmShadow shadowSm;
    QmShadow shadowLg;

    static const QmColors &light();
    static const QmColors &dark();
    static const QmColors &of(QmBrightness brightness);
};

// The accent violet taken 38 % of the way toward black, in either palette (the home sidebar).
QColor stayDeep();
