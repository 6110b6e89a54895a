#include "ui/desk/booking_actions.h"

#include "l10n/app_l10n.h"
#include "theme/message_bar.h"

#include <QPointer>
#include <QWidget>

QCoro::Task<bool> runAction(QWidget *context, QCoro::Task<ActionCode> action)
{
    // The texts and the window are taken before waiting: the view may be gone by then.
    const AppL10n &l10n = AppL10n::of(context);
    QPointer<QWidget> window = context ? context->window() : nullptr;
    const ActionCode code = co_await std::move(action);
    if (!code)
        co_return true;
    if (window)
        showMessage(window, errorText(l10n, *code));
    co_return false;
}

QCoro::Task<std::optional<QString>> askReason(QWidget *, QString, std::optional<QString>)
{
    co_return std::nullopt;
}

QCoro::Task<bool> confirmNoShow(QWidget *, Booking)
{
    co_return false;
}

QCoro::Task<bool> confirmEarlyCheckout(QWidget *, StayController *, Booking)
{
    co_return false;
}
