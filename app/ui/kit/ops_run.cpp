/*
 * Turns the failure of an operations request into localised text and runs requests so that no
 * failure escapes. opsRun awaits the action and catches anything it throws. It then passes the
 * captured exception to opsErrorText, which rethrows it only to sort it into an ApiException or
 * anything else. errorKey picks the text key of a server failure, preferring the server's code
 * over its HTTP status.
 */
#include "ui/kit/ops_run.h"

#include "data/api_exception.h"
#include "theme/message_bar.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

// The key of a server failure: its code when we know it, else its status.
QString errorKey(const ApiException &e)
{
    // Several codes may share one key: both session codes give err_session.
    static const QHash<QString, QString> byCode{
        {u"UNAUTHORIZED"_s, u"err_session"_s},   {u"TOKEN_EXPIRED"_s, u"err_session"_s},
        {u"FORBIDDEN"_s, u"err_forbidden"_s},    {u"NOT_FOUND"_s, u"err_not_found"_s},
        {u"INVALID_STATE"_s, u"err_conflict"_s}, {u"VALIDATION"_s, u"err_validation"_s},
    };
    const auto known = byCode.constFind(e.code);
    if (known != byCode.cend())
        return *known;
    // A code missing from the table falls through to the status. For example, an unlisted code
    // with status 429 gives err_generic, and with status 503 gives err_server.
    switch (e.status) {
    case 400:
    case 422:
        return u"err_validation"_s;
    case 401:
        return u"err_session"_s;
    case 403:
        return u"err_forbidden"_s;
    case 404:
        return u"err_not_found"_s;
    case 409:
        return u"err_conflict"_s;
    default:
        return e.status >= 500 ? u"err_server"_s : u"err_generic"_s;
    }
}

} // namespace

QString opsErrorText(const OpsStrings &strings, std::exception_ptr failure)
{
    try {
        if (failure)
            std::rethrow_exception(failure);
    } catch (const ApiException &e) {
        // A status of 0 gets the generic text, as do a null failure and any exception that is not
        // an ApiException.
        if (e.status != 0)
            return strings(errorKey(e));
    } catch (...) {
    }
    return strings(QStringLiteral("err_generic"));
}

QCoro::Task<bool> opsRun(QWidget *context, std::function<QCoro::Task<>()> action,
                         std::optional<QString> doneKey)
{
    const OpsStrings strings = OpsStrings::of(context);
    // Looked up before the await and held by a QPointer, so a window destroyed while the action
    // runs is skipped instead of used.
    QPointer<QWidget> window = context ? context->window() : nullptr;
    std::exception_ptr failure;
    try {
        co_await action();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (window) {
            showMessage(window, opsErrorText(strings, failure));
            // Names every visible message bar directly under the window "ops-error", so the
            // failure message can be found by that name; hidden bars keep their names.
            for (auto *bar : window->findChildren<QmMessageBar *>(Qt::FindDirectChildrenOnly)) {
                if (!bar->isHidden())
                    bar->setObjectName(QStringLiteral("ops-error"));
            }
        }
        co_return false;
    }
    if (doneKey && window)
        showMessage(window, strings(*doneKey));
    co_return true;
}
