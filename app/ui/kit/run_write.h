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

// The one way to run a write and show its failure. Every form takes the action as values, never
// `this`, and never rethrows.
//
// Inside a coroutine, put the action in a named variable before the co_await: GCC 12 mishandles
// a lambda temporary that holds non-trivial captures (a QString, a QJsonObject) across a
// co_await, and the captures are freed twice.

// Runs a request; on success shows the done text of `doneKey` (when given) and gives true; on any
// failure shows its text in a message and gives false. The text is the operations table's
// (opsErrorText), in a message with the key "ops-error", unless the screen `describe`s its
// failures itself.
QCoro::Task<bool> runWrite(QWidget *context, std::function<QCoro::Task<>()> action,
                           std::optional<QString> doneKey = std::nullopt,
                           std::function<QString(const std::exception_ptr &)> describe = {});

// For a write its user may send again (a create of a dialog, form or composer): the action is
// given `write`'s key; after a failure whose outcome is unknown (no reply, a late or unreadable
// one, a server error) the key is kept for the resend. After any failure `reread` runs, so the
// screen shows what the server now holds (a server that ignores the key refuses the resend of a
// write it holds). `reread` captures values, never `this`.
QCoro::Task<bool> runWrite(QWidget *context, std::shared_ptr<WriteOnce> write,
                           std::function<QCoro::Task<>(QString key)> action,
                           std::function<void()> reread,
                           std::optional<QString> doneKey = std::nullopt,
                           std::function<QString(const std::exception_ptr &)> describe = {});

// For an action of the live state (ActionCode), which answers with an error code instead of
// throwing: the code's localised text in the window's message (replacing the one shown) and false;
// none is a success: true, nothing shown.
QCoro::Task<bool> runWrite(QWidget *context, QCoro::Task<std::optional<QString>> action);

// For a screen that shows failures in its own error line: one action at a time. Nothing while
// `busy`; else sets it, clears `failure` and calls `refresh`, awaits the action, then clears
// `busy`, keeps `describe` of a failure in `failure` and calls `refresh` again. `busy` and
// `failure` belong to `owner`: once it has gone nothing is touched.
QCoro::Task<> runWrite(QObject *owner, bool &busy, std::optional<QString> &failure,
                       std::function<QCoro::Task<>()> action,
                       std::function<QString(const std::exception_ptr &)> describe,
                       std::function<void()> refresh);
