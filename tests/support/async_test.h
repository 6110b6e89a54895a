#pragma once

#include <QCoro/QCoroTask>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <exception>
#include <optional>
#include <stdexcept>

// Runs a task to completion on a local event loop, at most `limit`, and rethrows its failure.
// (QCoro::waitFor would hang for ever when the task throws.)
namespace testing {

// How long a test waits for what it expects: only a fault takes that long, a loaded machine
// (dozens of builds and tests at once) does not; a passing wait ends as soon as its event comes.
inline constexpr std::chrono::milliseconds kPatience = std::chrono::seconds(30);
inline constexpr int kPatienceMs = int(kPatience.count());

struct TaskTimeout : std::runtime_error
{
    TaskTimeout() : std::runtime_error("task did not finish in time") {}
};

template <typename T>
QCoro::Task<> capture(QCoro::Task<T> task, std::optional<T> *value, std::exception_ptr *error,
                      bool *done)
{
    try {
        *value = co_await std::move(task);
    } catch (...) {
        *error = std::current_exception();
    }
    *done = true;
}

inline QCoro::Task<> captureVoid(QCoro::Task<> task, std::exception_ptr *error, bool *done)
{
    try {
        co_await std::move(task);
    } catch (...) {
        *error = std::current_exception();
    }
    *done = true;
}

inline void spinUntil(const bool &done, std::chrono::milliseconds limit)
{
    QDeadlineTimer deadline(limit);
    // Sleeps until something happens; the timer wakes the loop to look at the deadline.
    QTimer wake;
    wake.start(20);
    while (!done && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

template <typename T> T run(QCoro::Task<T> task, std::chrono::milliseconds limit = kPatience)
{
    // The state lives on the heap: a task that times out may still finish later.
    struct State
    {
        std::optional<T> value;
        std::exception_ptr error;
        bool done = false;
    };
    auto *state = new State;
    capture(std::move(task), &state->value, &state->error, &state->done);
    spinUntil(state->done, limit);
    if (!state->done)
        throw TaskTimeout(); // leaks the state on purpose
    std::unique_ptr<State> owned(state);
    if (owned->error)
        std::rethrow_exception(owned->error);
    return std::move(*owned->value);
}

inline void run(QCoro::Task<> task, std::chrono::milliseconds limit = kPatience)
{
    struct State
    {
        std::exception_ptr error;
        bool done = false;
    };
    auto *state = new State;
    captureVoid(std::move(task), &state->error, &state->done);
    spinUntil(state->done, limit);
    if (!state->done)
        throw TaskTimeout();
    std::unique_ptr<State> owned(state);
    if (owned->error)
        std::rethrow_exception(owned->error);
}

// Lets queued events run for a while. Prefer drain() or waiting for the event itself.
inline void settle(std::chrono::milliseconds time = std::chrono::milliseconds(50))
{
    QTest::qWait(int(time.count()));
}

// Runs what is queued now (posted events, deferred deletions) and waits for nothing else: what
// a deleted screen left behind goes before what it borrowed.
inline void drain()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Whether nothing that `owner` (an ApiClient, or anything that owns its network manager) asked
// for is still on its way: every reply has been read and handed on. A test waits for it, with
// QTRY_VERIFY, where an answer still travelling could change what it checks next.
inline bool answered(const QObject *owner)
{
    for (const auto *manager : owner->findChildren<QNetworkAccessManager *>()) {
        for (const QNetworkReply *reply : manager->findChildren<QNetworkReply *>()) {
            if (reply->isRunning())
                return false;
        }
    }
    return true;
}

// Runs what is queued, waits until the answers on their way now have been read and handed on
// (ones asked for later do not count) and runs what they queued. Where requests keep coming (a
// poll), quiet() may never see a moment without one.
[[nodiscard]] inline bool landed(const QObject *owner, int timeout = kPatienceMs)
{
    drain();
    QList<QPointer<QNetworkReply>> onTheirWay;
    for (auto *manager : owner->findChildren<QNetworkAccessManager *>()) {
        for (QNetworkReply *reply : manager->findChildren<QNetworkReply *>()) {
            if (reply->isRunning())
                onTheirWay.append(reply);
        }
    }
    const bool done = QTest::qWaitFor(
        [&onTheirWay] {
            for (const QPointer<QNetworkReply> &reply : std::as_const(onTheirWay)) {
                if (reply && reply->isRunning())
                    return false;
            }
            return true;
        },
        timeout);
    drain();
    return done;
}

// Whether `owner` keeps a repeating timer of its own running: a poll that has stopped has none.
inline bool ticking(const QObject *owner)
{
    for (const QTimer *timer : owner->findChildren<QTimer *>(Qt::FindDirectChildrenOnly)) {
        if (timer->isActive() && !timer->isSingleShot())
            return true;
    }
    return false;
}

// Whether `owner` has any timer of its own running, a single shot included: something is still
// to come (a search that waits for the typing to stop, say).
inline bool scheduled(const QObject *owner)
{
    for (const QTimer *timer : owner->findChildren<QTimer *>(Qt::FindDirectChildrenOnly)) {
        if (timer->isActive())
            return true;
    }
    return false;
}

// Runs what is queued, waits until nothing `owner` asked for is on its way (see answered()) and
// runs what the answers queued. For a check that something did not happen, that a late answer
// changed nothing, or a picture of a screen that has loaded.
[[nodiscard]] inline bool quiet(const QObject *owner, int timeout = kPatienceMs)
{
    drain();
    const bool done = QTest::qWaitFor([owner] { return answered(owner); }, timeout);
    drain();
    return done;
}

} // namespace testing
