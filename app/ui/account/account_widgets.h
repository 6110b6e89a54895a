#pragma once

#include "theme/qm_type_scale.h"
#include "ui/kit/busy_button.h"

#include <QPushButton>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;

// Building blocks of the account screens (phone change, account deletion, registration).

// A push button that takes Enter while focused, as Space.
QPushButton *accountButton(const QString &key, const char *variant, QWidget *parent);
// A glyph drawn as text: no icon theme is guaranteed on the desktops we run on.
QLabel *accountGlyph(const QString &glyph, int size, const QColor &color, QWidget *parent);
// The accent violet as text: lightened on the dark palette, where the violet itself reads badly.
QColor accentTextColor(const QWidget *context);
// The forward chevron of a list entry: it points to the reading direction's end.
QString forwardChevron(const QWidget *context);

// One entry of a list of account actions: a glyph, a title, an optional subtitle and the
// forward chevron; the whole row is one button.
class AccountListEntry : public QPushButton
{
    Q_OBJECT
public:
    AccountListEntry(const QString &key, const QString &glyph, QWidget *parent);

    // `color` tints the glyph and the title (none: the palette's ink).
    void setContent(const QString &title, const QString &subtitle,
                    std::optional<QColor> color = std::nullopt, bool boldTitle = false);
    // The subtitle is laid out left to right (phone numbers).
    void setSubtitleLeftToRight(bool ltr);
    // In place of the forward chevron (a page that opens outside the program).
    void setTrailing(const QString &glyph);
    QSize sizeHint() const override;

protected:
    void changeEvent(QEvent *event) override;

private:
    QLabel *m_glyph;
    QLabel *m_title;
    QLabel *m_subtitle;
    QLabel *m_chevron;
    QString m_glyphText;
    QString m_trailing;
};
