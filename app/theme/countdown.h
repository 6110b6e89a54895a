#pragma once

#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>

class QTimer;

// Shows what `builder` makes of the time left until `deadline`, rebuilt once a second while the
// widget exists. The time left turns negative once the deadline has passed.
class Countdown : public QWidget
{
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;
    using Builder = std::function<QWidget *(QWidget *context, std::chrono::milliseconds left)>;

    Countdown(const QDateTime &deadline, Clock clock, Builder builder, QWidget *parent = nullptr,
              std::chrono::milliseconds interval = std::chrono::seconds(1));

    QWidget *current() const { return m_current; }

private:
    void rebuild();

    QDateTime m_deadline;
    Clock m_clock;
    Builder m_builder;
    QPointer<QWidget> m_current;
    QTimer *m_timer;
};
