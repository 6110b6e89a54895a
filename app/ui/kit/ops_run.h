#pragma once

#include "l10n/tables/ops_strings.h"

#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class QObject;
class QWidget;
class WriteOnce;

// The localised text of a failure: by code and status for a server reply, the generic text for
// anything else (no reply, a reply that did not read, any other error).
QString opsErrorText(const OpsStrings &strings, std::exception_ptr failure);

// Runs an operations request; on success shows the done text of `doneKey` (when given) and gives
// true; on any failure shows its text in a message with the key "ops-error" and gives false.
// Nothing is rethrown. The action captures values, never `this`.
//
// Inside a coroutine, put the action in a named variable before the co_await: GCC 12 mishandles
// a lambda temporary that holds non-trivial captures (a QString, a QJsonObject) across a
// co_await, and the captures are freed twice.
QCoro::Task<bool> opsRun(QWidget *context, std::function<QCoro::Task<>()> action,
                         std::optional<QString> doneKey = std::nullopt);

// opsRun for a write its user may send again (a create of a dialog or form): the action is given
// `write`'s key; after a failure whose outcome is unknown (no reply, a late or unreadable one, a
// server error) the key is kept for the resend and `reread` runs, so the screen shows what the
// server now holds. The action captures values, never `this`; so does `reread`.
QCoro::Task<bool> opsRunWrite(QWidget *context, std::shared_ptr<WriteOnce> write,
                              std::function<QCoro::Task<>(QString key)> action,
                              std::function<void()> reread,
                              std::optional<QString> doneKey = std::nullopt);

// What runCaught gives back: the action's failure, none when it completed.
struct Caught
{
    std::exception_ptr failure;
};

// Awaits an action and gives back its failure; nothing is rethrown. For a screen that shows the
// failure in its own error line instead of the message bar; opsRun is this and the message.
QCoro::Task<Caught> runCaught(std::function<QCoro::Task<>()> action);

// One action at a time for a screen that shows failures in its own error line: nothing while
// `busy`; else sets it, clears `failure` and calls `refresh`, awaits the action, then clears
// `busy`, keeps `describe` of a failure in `failure` and calls `refresh` again. `busy` and
// `failure` belong to `owner`: once it has gone nothing is touched.
QCoro::Task<> runWithErrorLine(QObject *owner, bool &busy, std::optional<QString> &failure,
                               std::function<QCoro::Task<>()> action,
                               std::function<QString(const std::exception_ptr &)> describe,
                               std::function<void()> refresh);
