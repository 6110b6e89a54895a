#include "ui/kit/run_write.h"

#include "data/api_exception.h"
#include "data/write_once.h"
#include "l10n/app_l10n.h"
#include "theme/message_bar.h"

#include <QPointer>
#include <QSet>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

// Codes whose server message may stand in for the generic validation text.
const QSet<QString> &validationCodes()
{
    static const QSet<QString> codes{u"INVALID_STAY"_s,    u"MIN_NIGHTS"_s,   u"TOO_MANY_GUESTS"_s,
                                     u"INVALID_GUEST"_s,   u"INVALID_PIN"_s,  u"WEAK_PIN"_s,
                                     u"INVALID_PRICING"_s, u"INVALID_PHONE"_s};
    return codes;
}

const QSet<QString> &forbiddenCodes()
{
    static const QSet<QString> codes{u"FORBIDDEN"_s, u"FORBIDDEN_REVEAL"_s, u"CANNOT_MANAGE_ROLE"_s,
                                     u"NOT_YOUR_TASK"_s, u"MANAGER_ONLY"_s};
    return codes;
}

// The server's own words are shown only to an Arabic interface, and only when there are some.
std::optional<QString> serverMessage(const OpsStrings &strings, const ApiException &e)
{
    const QString message = e.message.trimmed();
    if (strings.language() != QLatin1String("ar") || message.isEmpty())
        return std::nullopt;
    return message;
}

QString textOf(const OpsStrings &strings, const ApiException &e)
{
    if (e.status == 0)
        return strings(u"err_generic"_s);
    if (e.code == u"OVERPAID" || e.code == u"REFUND_TOO_LARGE")
        return strings(u"err_overpaid"_s);
    if (e.code == u"NOT_AVAILABLE")
        return strings(u"err_not_available"_s);
    if (e.code == u"GUEST_DUPLICATE")
        return strings(u"err_guest_duplicate"_s);
    if (e.code == u"VALIDATION")
        return strings(u"err_validation"_s);
    if (validationCodes().contains(e.code))
        return serverMessage(strings, e).value_or(strings(u"err_validation"_s));
    if (forbiddenCodes().contains(e.code))
        return strings(u"err_forbidden"_s);
    if (e.status == 400 || e.status == 409) {
        if (auto message = serverMessage(strings, e))
            return *message;
        return strings(e.status == 409 ? u"err_conflict"_s : u"err_validation"_s);
    }
    return strings(u"err_generic"_s);
}

} // namespace

QString opsErrorText(const OpsStrings &strings, std::exception_ptr failure)
{
    try {
        if (failure)
            std::rethrow_exception(failure);
    } catch (const ApiException &e) {
        return textOf(strings, e);
    } catch (...) {
    }
    return strings(u"err_generic"_s);
}

namespace {

// The message of an action's outcome; true for a success.
bool tell(const QPointer<QWidget> &window, const OpsStrings &strings,
          const std::exception_ptr &failure, const std::optional<QString> &doneKey,
          const std::function<QString(const std::exception_ptr &)> &describe)
{
    if (failure) {
        if (window && describe) {
            showMessage(window, describe(failure));
        } else if (window) {
            // The operations' failures carry their own key.
            showMessage(window, opsErrorText(strings, failure));
            for (auto *bar : window->findChildren<QmMessageBar *>(Qt::FindDirectChildrenOnly)) {
                if (!bar->isHidden())
                    bar->setObjectName(u"ops-error"_s);
            }
        }
        return false;
    }
    if (doneKey && window)
        showMessage(window, strings(*doneKey));
    return true;
}

// An action's failure, none when it completed. (A task cannot give an exception_ptr itself: the
// task keeps its own failure as one.)
struct Caught
{
    std::exception_ptr failure;
};

QCoro::Task<Caught> caught(std::function<QCoro::Task<>()> action)
{
    Caught result;
    try {
        co_await action();
    } catch (...) {
        result.failure = std::current_exception();
    }
    co_return result;
}

} // namespace

QCoro::Task<bool> runWrite(QWidget *context, std::function<QCoro::Task<>()> action,
                           std::optional<QString> doneKey,
                           std::function<QString(const std::exception_ptr &)> describe)
{
    // Taken before the action: the message still reaches the window when the screen has gone.
    const OpsStrings strings = OpsStrings::of(context);
    QPointer<QWidget> window = context ? context->window() : nullptr;
    const std::exception_ptr failure = (co_await caught(std::move(action))).failure;
    co_return tell(window, strings, failure, doneKey, describe);
}

QCoro::Task<bool> runWrite(QWidget *context, std::shared_ptr<WriteOnce> write,
                           std::function<QCoro::Task<>(QString key)> action,
                           std::function<void()> reread, std::optional<QString> doneKey,
                           std::function<QString(const std::exception_ptr &)> describe)
{
    const OpsStrings strings = OpsStrings::of(context);
    QPointer<QWidget> window = context ? context->window() : nullptr;
    const QString key = write->key();
    const std::function<QCoro::Task<>()> once = [action, key] { return action(key); };
    const std::exception_ptr failure = (co_await caught(once)).failure;
    write->settle(failure);
    // The server may hold the write: its reply was lost, or it refused a repeat of one it has
    // (a server that does not know the key). Either way the screen shows what it holds now.
    if (failure && reread)
        reread();
    co_return tell(window, strings, failure, doneKey, describe);
}

QCoro::Task<bool> runWrite(QWidget *context, QCoro::Task<std::optional<QString>> action)
{
    // The texts and the window are taken before waiting: the view may be gone by then.
    const AppL10n &l10n = AppL10n::of(context);
    QPointer<QWidget> window = context ? context->window() : nullptr;
    const std::optional<QString> code = co_await std::move(action);
    if (!code)
        co_return true;
    if (window)
        showMessage(window, errorText(l10n, *code));
    co_return false;
}

QCoro::Task<> runWrite(QObject *owner, bool &busy, std::optional<QString> &failure,
                       std::function<QCoro::Task<>()> action,
                       std::function<QString(const std::exception_ptr &)> describe,
                       std::function<void()> refresh)
{
    if (busy)
        co_return;
    QPointer<QObject> self(owner);
    busy = true;
    failure.reset();
    refresh();
    const std::exception_ptr failed = (co_await caught(std::move(action))).failure;
    if (!self)
        co_return;
    busy = false;
    if (failed)
        failure = describe(failed);
    refresh();
}
