#pragma once

#include <QCoreApplication>
#include <QMetaObject>

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// A result that any number of coroutines may await (a QCoro::Task can be awaited only once).
// Waiters are resumed from the event loop, never from inside set()/fail(), so the code that
// completes it is not re-entered.
template <typename T> class SharedFuture
{
    struct State
    {
        bool done = false;
        std::optional<T> value;
        std::exception_ptr error;
        std::vector<std::coroutine_handle<>> waiters;
    };

public:
    SharedFuture() : m_state(std::make_shared<State>()) {}

    static SharedFuture ready(T value)
    {
        SharedFuture f;
        f.set(std::move(value));
        return f;
    }

    bool isDone() const { return m_state->done; }

    void set(T value)
    {
        if (m_state->done)
            return;
        m_state->value = std::move(value);
        complete();
    }

    void fail(std::exception_ptr error)
    {
        if (m_state->done)
            return;
        m_state->error = std::move(error);
        complete();
    }

    auto operator co_await() const
    {
        struct Awaiter
        {
            std::shared_ptr<State> state;
            bool await_ready() const noexcept { return state->done; }
            void await_suspend(std::coroutine_handle<> h) { state->waiters.push_back(h); }
            T await_resume() const
            {
                if (state->error)
                    std::rethrow_exception(state->error);
                return *state->value;
            }
        };
        return Awaiter{m_state};
    }

private:
    void complete()
    {
        m_state->done = true;
        auto waiters = std::exchange(m_state->waiters, {});
        for (auto h : waiters) {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [h] { h.resume(); }, Qt::QueuedConnection);
        }
    }

    std::shared_ptr<State> m_state;
};
