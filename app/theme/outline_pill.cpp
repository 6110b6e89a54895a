/*
 * Draws a fully rounded label: a frame whose 1.5 px border shares the text colour, over its own
 * fill, with the label's text painted on top. The radius is (height − border) / 2, so the ends are
 * half circles. For example, a 24 px tall pill gets a radius of 11.25.
 */
#include "theme/outline_pill.h"

#include "theme/qm_style_sheet.h"
#include "theme/qm_theme.h"
#include "theme/rounded_frame.h"

#include <QPainter>

namespace {
constexpr qreal kBorder = 1.5;
}

OutlinePill::OutlinePill(const QString &text, const QColor &color, const QColor &fill,
                         QWidget *parent)
    : QLabel(text, parent), m_color(color), m_fill(fill)
{
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignCenter);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    // The pill's own colour wins over the window's text colour.
    setStyleSheet(QStringLiteral("color: %1; background: transparent; padding: 4px 12px;")
                      .arg(qssColor(color)));
    QmThemeContext::setTextStyle(this, QmTextStyle::bodySmall, 700);
}

void OutlinePill::paintEvent(QPaintEvent *event)
{
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        drawRoundedFrame(p, size(), (height() - kBorder) / 2, kBorder, m_fill, m_color);
    }
    QLabel::paintEvent(event);
}
