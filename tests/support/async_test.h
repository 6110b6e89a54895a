#pragma once

#include <QCoro/QCoroTask>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <exception>
#include <optional>
#include <stdexcept>

// Runs a task to completion on a local event loop, at most `limit`, and rethrows its failure.
// (QCoro::waitFor would hang for ever when the task throws.)
namespace testing {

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

template <typename T>
T run(QCoro::Task<T> task, std::chrono::milliseconds limit = std::chrono::seconds(10))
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

inline void run(QCoro::Task<> task, std::chrono::milliseconds limit = std::chrono::seconds(10))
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

// Lets queued events run for a while (for work started in the background).
inline void settle(std::chrono::milliseconds time = std::chrono::milliseconds(50))
{
    QTest::qWait(int(time.count()));
}

} // namespace testing
