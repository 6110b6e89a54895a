#pragma once

#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>

// Shows what `builder` makes of the time left until `deadline`, brought up to date once a second
// while the widget exists. The time left turns negative once the deadline has passed.
//
// Every countdown with the same interval follows one shared timer, so a screen of them changes in
// one pass (one paint) rather than at scattered moments. Given an `update`, the widget is made
// once and `update` brings it up to date; else it is made again at each tick.
class Countdown : public QWidget
{
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;
    using Builder = std::function<QWidget *(QWidget *context, std::chrono::milliseconds left)>;
    using Update = std::function<void(QWidget *current, std::chrono::milliseconds left)>;

    Countdown(const QDateTime &deadline, Clock clock, Builder builder, QWidget *parent = nullptr,
              std::chrono::milliseconds interval = std::chrono::seconds(1));
    Countdown(const QDateTime &deadline, Clock clock, Builder builder, Update update,
              QWidget *parent = nullptr,
              std::chrono::milliseconds interval = std::chrono::seconds(1));
    ~Countdown() override;

    QWidget *current() const { return m_current; }

    // Holds `label` at its size so that a text changing every second moves nothing around it;
    // a text that needs more room (or another height) gives it its new size.
    static void holdSize(QWidget *label);

private:
    void tick();
    void rebuild();

    QDateTime m_deadline;
    Clock m_clock;
    Builder m_builder;
    Update m_update;
    QPointer<QWidget> m_current;
    std::chrono::milliseconds m_interval;
};
