/*
 * Fakes for each alert device and for the alert memory, each counting or recording its calls;
 * tests can set the result (yes, no or throw) and the delay of the sound and notifier, and make
 * the wake lock fail. FakeSource stands for the live state: each poll hands the list to a real
 * NewOrderTracker with a clock the test sets, calls the new-orders callback only for a non-empty
 * fresh batch, and then emits changed. The tracker and FakeMemory share one memory object, so
 * mutes and notified marks survive into a second source built over it. quietPlatform wires one of
 * each fake together.
 */
#pragma once

#include "domain/alert_memory.h"
#include "domain/new_order_tracker.h"
#include "state/alert_devices.h"
#include "state/alert_platform.h"
#include "state/alert_source.h"

#include <QCoro/QCoroTimer>
#include <QHash>
#include <QList>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>

// Recording fakes of the alert devices and of the live state, for the alert tests.
namespace alertfakes {

using namespace std::chrono_literals;

// Thrown by any fake that is set to fail, after that fake has already counted the call.
struct DeviceFailure : std::runtime_error
{
    DeviceFailure() : std::runtime_error("device failed") {}
};

// Keeps entries like the preferences memory does, and records the calls that change them.
class FakeMemory : public AlertMemory
{
public:
    // An id with no entry is not muted.
    bool isMuted(const QString &id) const override { return m_muted.value(id, false); }
    // Any entry counts as notified, so an id that was only muted also reads as notified.
    bool wasNotified(const QString &id) const override { return m_muted.contains(id); }
    void markNotified(const QString &id) override
    {
        // Leaves an existing entry alone, so a mute is never undone by a later notify.
        if (!m_muted.contains(id))
            m_muted.insert(id, false);
        // Records every call, duplicates included.
        notified.append(id);
    }
    void mute(const QString &id) override
    {
        m_muted.insert(id, true);
        muted.append(id);
    }

    QStringList notified; // markNotified calls
    QStringList muted;    // mute calls

private:
    // An id being present means it was notified; the value says whether it is also muted.
    QHash<QString, bool> m_muted;
};

// Scripted result of a fake device call: yes returns true, no returns false, fails throws
// DeviceFailure.
enum class Outcome { yes, no, fails };

class FakeSound : public AlertSound
{
public:
    QCoro::Task<bool> unlock() override
    {
        ++unlocks;
        // The outcome is read before the delay, so a test that changes unlockOutcome during the
        // wait does not affect a call already under way.
        const Outcome outcome = unlockOutcome;
        if (unlockDelay > 0ms)
            co_await QCoro::sleepFor(unlockDelay);
        if (outcome == Outcome::fails)
            throw DeviceFailure();
        co_return outcome == Outcome::yes;
    }
    QCoro::Task<bool> play(AlertTone tone) override
    {
        // The play is recorded when it starts, before the delay; playsDone below counts only plays
        // that have ended, so the two differ while a play is still running.
        plays.append(tone);
        // playedAt is filled only when a clock is set; code that indexes playedAt alongside plays
        // needs a clock for every play.
        if (clock)
            playedAt.append(clock());
        const Outcome outcome = playOutcome;
        if (playDelay > 0ms)
            co_await QCoro::sleepFor(playDelay);
        // Counted before the throw, so a play that fails still counts as done.
        ++playsDone;
        if (outcome == Outcome::fails)
            throw DeviceFailure();
        co_return outcome == Outcome::yes;
    }
    QCoro::Task<> stop() override
    {
        ++stops;
        co_return;
    }

    Outcome unlockOutcome = Outcome::yes;
    Outcome playOutcome = Outcome::yes;
    std::chrono::milliseconds unlockDelay{0};
    std::chrono::milliseconds playDelay{0};
    std::function<QDateTime()> clock;
    QList<AlertTone> plays;
    // Fake times of the plays, at the same index as the entries in plays.
    QList<QDateTime> playedAt;
    int playsDone = 0;
    int unlocks = 0;
    int stops = 0;
};

class FakeNotifier : public BrowserNotifier
{
public:
    struct Shown
    {
        QString body;
        QString title;
    };

    // Returns permissionText as it is; requestPermission below returns the same text and never
    // changes it.
    QString permission() const override { return permissionText; }
    QCoro::Task<QString> requestPermission() override
    {
        ++requests;
        // The request is counted before it throws.
        if (requestFails)
            throw DeviceFailure();
        co_return permissionText;
    }
    // Records the body and the title in that order, one entry for each call.
    void show(const QString &body, const QString &title) override { shown.append({body, title}); }
    bool supported() const override { return isSupported; }

    QString permissionText = QStringLiteral("granted");
    bool isSupported = true;
    bool requestFails = false;
    int requests = 0;
    QList<Shown> shown;
};

class FakeWakeLock : public ScreenWakeLock
{
public:
    // Counts every call, including calls that then throw.
    QCoro::Task<> enable() override
    {
        ++enables;
        if (fails)
            throw DeviceFailure();
        co_return;
    }
    QCoro::Task<> disable() override
    {
        ++disables;
        if (fails)
            throw DeviceFailure();
        co_return;
    }

    bool fails = false;
    int enables = 0;
    int disables = 0;
};

// The live state as the alert controller sees it: a pending list fed to a real tracker after
// each poll, a settable clock.
class FakeSource : public AlertSource
{
public:
    // The tracker keeps the memory it is given, so a second source built over the same memory sees
    // earlier mutes and notifications.
    explicit FakeSource(std::shared_ptr<AlertMemory> memory) : tracker(std::move(memory)) {}

    // Stores the list, lets the tracker pick out items it has not seen before as of clock, hands
    // that fresh batch to the callback when the batch is non-empty and a callback is set, and
    // always emits changed afterwards.
    void poll(const QList<AlertItem> &items)
    {
        m_items = items;
        const QList<AlertItem> fresh = tracker.update(items, clock);
        if (!fresh.isEmpty() && newOrdersCallback())
            newOrdersCallback()(fresh);
        Q_EMIT changed();
    }
    // What confirming or declining a request does first.
    void acknowledge(const QString &id)
    {
        tracker.acknowledge(id);
        Q_EMIT changed();
    }

    bool hasAlert() const override { return tracker.hasPending(); }
    // Keeps the items of the last poll that the tracker still holds as pending, in poll order.
    // Each call is counted in reads, so a test can tell that a reader has looked again.
    QList<AlertItem> pendingAlerts() const override
    {
        ++reads;
        QList<AlertItem> out;
        for (const AlertItem &item : m_items) {
            if (tracker.isPending(item.id))
                out.append(item);
        }
        return out;
    }
    void acknowledgeAll() override
    {
        tracker.acknowledgeAll();
        Q_EMIT changed();
    }
    // Returns the settable clock and never the wall time.
    QDateTime now() const override { return clock; }

    NewOrderTracker tracker;
    QDateTime clock = QDateTime(QDate(2026, 5, 1), QTime(10, 0), Qt::UTC);
    // Mutable so the const pendingAlerts can count its calls.
    mutable int reads = 0; // ring checks

private:
    QList<AlertItem> m_items;
};

inline AlertItem item(const QString &id, qint64 number, std::optional<QDateTime> createdAt,
                      std::optional<QDateTime> respondBy = std::nullopt)
{
    return AlertItem{id, number, createdAt, respondBy};
}

// Every alert device a fake: for programs that need the alerts but look at none of them.
inline AlertPlatform quietPlatform()
{
    // Sets only the devices and the memory; tick is left unset.
    AlertPlatform platform;
    platform.sound = std::make_shared<FakeSound>();
    platform.notifier = std::make_shared<FakeNotifier>();
    platform.wakeLock = std::make_shared<FakeWakeLock>();
    platform.memory = std::make_shared<FakeMemory>();
    return platform;
}

} // namespace alertfakes
