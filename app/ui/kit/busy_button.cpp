#include "ui/kit/busy_button.h"

#include <QPainter>
#include <QTimer>

BusyButton::BusyButton(const QString &key, QWidget *parent, const char *variant)
    : QPushButton(parent), m_spin(new QTimer(this))
{
    setObjectName(key);
    if (variant)
        setProperty("qmVariant", QString::fromLatin1(variant));
    setCursor(Qt::PointingHandCursor);
    m_spin->setInterval(50);
    connect(m_spin, &QTimer::timeout, this, [this] {
        m_angle = (m_angle + 30) % 360;
        update();
    });
}

void BusyButton::setLabel(const QString &label)
{
    m_label = label;
    setAccessibleName(label);
    setText(m_busy ? QString() : label);
}

void BusyButton::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    setText(busy ? QString() : m_label);
    if (busy) {
        m_enabledBefore = isEnabled();
        setEnabled(false);
        m_spin->start();
    } else {
        setEnabled(m_enabledBefore);
        m_spin->stop();
    }
    update();
}

void BusyButton::paintEvent(QPaintEvent *event)
{
    QPushButton::paintEvent(event);
    if (!m_busy)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(palette().color(QPalette::ButtonText), 2, Qt::SolidLine, Qt::RoundCap));
    const QRectF ring(width() / 2.0 - 9, height() / 2.0 - 9, 18, 18);
    p.drawArc(ring, -m_angle * 16, 270 * 16);
}
