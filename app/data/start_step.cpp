#include "data/start_step.h"

#include <QDebug>

#include <exception>
#include <typeinfo>

namespace {
QCoro::Task<> guarded(QCoro::Task<> step)
{
    try {
        co_await std::move(step);
    } catch (const std::exception &e) {
        // The type only: a message may carry what the server sent.
        qWarning("[step] failed: %s", typeid(e).name());
    } catch (...) {
        qWarning("[step] failed");
    }
}
} // namespace

void startStep(QCoro::Task<> step)
{
    auto task = guarded(std::move(step));
    Q_UNUSED(task)
}
