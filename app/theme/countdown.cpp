#include "theme/countdown.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// One timer per interval for every countdown of the thread: it runs while one is registered.
class Ticker : public QObject
{
public:
    using QObject::QObject;

    // Made on first use, it goes with the application (no timer outlives the event loop).
    static Ticker &instance()
    {
        if (!current())
            current() = new Ticker(QCoreApplication::instance());
        return *current();
    }
    static QPointer<Ticker> &current()
    {
        static QPointer<Ticker> ticker;
        return ticker;
    }

    void add(Countdown *countdown, std::chrono::milliseconds interval, std::function<void()> onTick)
    {
        Group &group = m_groups[interval.count()];
        if (!group.timer) {
            group.timer = new QTimer(this);
            group.timer->setInterval(interval);
            const qint64 key = interval.count();
            connect(group.timer, &QTimer::timeout, this, [this, key] { fire(key); });
        }
        group.members.insert(countdown, std::move(onTick));
        if (!group.timer->isActive())
            group.timer->start();
    }

    void remove(Countdown *countdown, std::chrono::milliseconds interval)
    {
        auto found = m_groups.find(interval.count());
        if (found == m_groups.end())
            return;
        found->members.remove(countdown);
        if (found->members.isEmpty() && found->timer)
            found->timer->stop();
    }

private:
    struct Group
    {
        QTimer *timer = nullptr;
        QHash<Countdown *, std::function<void()>> members;
    };

    void fire(qint64 key)
    {
        // A countdown may delete others (or itself) through what it shows: each is looked up
        // again before it runs.
        const QList<Countdown *> due = m_groups.value(key).members.keys();
        for (Countdown *countdown : due) {
            const auto group = m_groups.constFind(key);
            if (group == m_groups.cend())
                return;
            const auto member = group->members.constFind(countdown);
            if (member == group->members.cend())
                continue;
            const std::function<void()> run = member.value();
            run();
        }
    }

    QHash<qint64, Group> m_groups;
};

} // namespace

Countdown::Countdown(const QDateTime &deadline, Clock clock, Builder builder, QWidget *parent,
                     std::chrono::milliseconds interval)
    : Countdown(deadline, std::move(clock), std::move(builder), Update{}, parent, interval)
{}

Countdown::Countdown(const QDateTime &deadline, Clock clock, Builder builder, Update update,
                     QWidget *parent, std::chrono::milliseconds interval)
    : QWidget(parent), m_deadline(deadline), m_clock(std::move(clock)),
      m_builder(std::move(builder)), m_update(std::move(update)), m_interval(interval)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    rebuild();
    Ticker::instance().add(this, m_interval, [this] { tick(); });
}

Countdown::~Countdown()
{
    if (Ticker *ticker = Ticker::current())
        ticker->remove(this, m_interval);
}

void Countdown::tick()
{
    if (m_update && m_current) {
        m_update(m_current, std::chrono::milliseconds(m_clock().msecsTo(m_deadline)));
        return;
    }
    rebuild();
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
    // On the start edge: a widget held at its size does not stretch across the row.
    if (next)
        static_cast<QBoxLayout *>(layout())->addWidget(next, 0, Qt::AlignLeft | Qt::AlignVCenter);
}

void Countdown::holdSize(QWidget *label)
{
    // A widget whose minimum and maximum sizes are equal does not ask its layout to be done
    // again when its contents change: only a new size does. The width only grows, so that a
    // shorter time (narrower digits) moves nothing either.
    const QSize hint = label->sizeHint();
    const bool held = label->minimumSize() == label->maximumSize();
    label->setFixedSize(held ? std::max(hint.width(), label->width()) : hint.width(),
                        hint.height());
}
