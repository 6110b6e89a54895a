/*
 * Draws a turning arc. A timer runs only while the widget is shown. Every 50 ms it adds 30 degrees
 * to the angle and repaints, so a full turn takes 12 ticks, or 600 ms.
 */
#include "ui/kit/spinner.h"

#include "theme/qm_theme.h"

#include <QPainter>
#include <QTimer>

Spinner::Spinner(int side, QWidget *parent) : QWidget(parent), m_timer(new QTimer(this))
{
    setFixedSize(side, side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_timer->setInterval(50);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_angle = (m_angle + 30) % 360;
        update();
    });
}

void Spinner::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A widget 30 pixels wide or more gets a 3-pixel stroke, a smaller one 2. The inset keeps the
    // round caps inside the rect.
    const qreal stroke = width() >= 30 ? 3 : 2;
    p.setPen(QPen(QmThemeContext::qm(this).brand, stroke, Qt::SolidLine, Qt::RoundCap));
    const qreal inset = stroke / 2 + 0.5;
    // Angles are in sixteenths of a degree. The arc spans 270 degrees and starts at minus the
    // angle, so it turns clockwise.
    p.drawArc(QRectF(rect()).adjusted(inset, inset, -inset, -inset), -m_angle * 16, 270 * 16);
}

void Spinner::showEvent(QShowEvent *event)
{
    m_timer->start();
    QWidget::showEvent(event);
}

void Spinner::hideEvent(QHideEvent *event)
{
    m_timer->stop();
    QWidget::hideEvent(event);
}
