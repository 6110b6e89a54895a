#include "theme/countdown.h"

#include <QTimer>
#include <QVBoxLayout>

Countdown::Countdown(const QDateTime &deadline, Clock clock, Builder builder, QWidget *parent,
                     std::chrono::milliseconds interval)
    : QWidget(parent), m_deadline(deadline), m_clock(std::move(clock)),
      m_builder(std::move(builder)), m_timer(new QTimer(this)) // stops with the widget
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_timer->setInterval(interval);
    connect(m_timer, &QTimer::timeout, this, &Countdown::rebuild);
    rebuild();
    m_timer->start();
}

void Countdown::rebuild()
{
    const std::chrono::milliseconds left(m_clock().msecsTo(m_deadline));
    QWidget *next = m_builder(this, left);
    if (m_current) {
        layout()->removeWidget(m_current);
        delete m_current;
    }
    m_current = next;
    if (next)
        layout()->addWidget(next);
}
