/*
 * guarded awaits the step inside a try block and logs the exception's type name, or a plain line,
 * when one escapes. startDetached starts it and lets the task go unawaited.
 */
#include "ui/frontdesk/detached_task.h"

#include <QDebug>

#include <exception>
#include <typeinfo>

namespace {
QCoro::Task<> guarded(QCoro::Task<> step)
{
    try {
        co_await std::move(step);
    } catch (const std::exception &e) {
        qWarning("front desk step failed: %s", typeid(e).name());
    } catch (...) {
        qWarning("front desk step failed");
    }
}
} // namespace

void startDetached(QCoro::Task<> step)
{
    auto task = guarded(std::move(step));
    Q_UNUSED(task)
}
