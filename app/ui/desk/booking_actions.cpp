/*
 * Carries out the desk's booking actions (accept, decline, cancel, check-in, no-show, check-out)
 * on a StayController, asking first where an action needs a reason or a confirmation. Each action
 * holds a BusyKeys scope on the booking id in the shared bookingLocks registry from before any
 * dialog until its write has finished. It then sends the controller's task through runWrite to a
 * window chosen by Host. Because a dialog is awaited, the controller is checked again after the
 * dialog closes. The asking widget need not survive, since the outcome can go to the window behind
 * it.
 */
#include "ui/desk/booking_actions.h"

#include "domain/stay_days.h"
#include "l10n/app_l10n.h"
#include "l10n/tables/desk_strings.h"
#include "theme/message_bar.h"
#include "theme/qm_theme.h"
#include "ui/format.h"
#include "ui/kit/busy_keys.h"
#include "ui/kit/confirm.h"
#include "ui/kit/dialog_frame.h"
#include "ui/kit/dialog_wait.h"
#include "ui/kit/label.h"
#include "ui/kit/run_write.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// A reason counts only with at least 2 characters after trimming; the field itself takes at most
// 300 characters, spaces included.
constexpr int kReasonMinLength = 2;
constexpr int kReasonMaxLength = 300;
constexpr int kMinWidth = 360;
constexpr int kMaxWidth = 520;

// The nights a check-out now frees: the guest leaves today, or the day after arriving. None
// when the booking's days do not read.
std::optional<qint64> releasedNights(const QString &today, const Booking &booking)
{
    const std::optional<qint64> arrival = calendarDayNumber(booking.checkIn);
    const std::optional<qint64> now = calendarDayNumber(today);
    const std::optional<qint64> out = calendarDayNumber(booking.checkOut);
    if (!arrival || !now || !out)
        return std::nullopt;
    // Example: check-in day 100, today 102 and check-out 105 give departure 102, so 3 nights are
    // freed. With today 99, before arrival, departure is 101 and 4 nights are freed. Today equal
    // to arrival also takes arrival + 1.
    const qint64 departure = *arrival < *now ? *now : *arrival + 1;
    return *out - departure;
}

} // namespace

QCoro::Task<std::optional<QString>> askReason(QWidget *context, QString title,
                                              std::optional<QString> warning)
{
    if (!context)
        co_return std::nullopt;
    const DeskStrings text = DeskStrings::of(context);
    // The dialog is parented to the context's window, so it is destroyed along with that window.
    auto *dialog = new DialogFrame(context->window());
    dialog->setObjectName(QStringLiteral("reason-dialog"));
    dialog->setMinimumWidth(kMinWidth);
    dialog->setMaximumWidth(kMaxWidth);
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    if (warning) {
        QLabel *line = label(*warning, QmTextStyle::bodyMedium, 700, Wrap::yes);
        line->setObjectName(QStringLiteral("reason-warning"));
        QmThemeContext::setColorRole(line, "danger");
        column->addWidget(line);
    }
    QLabel *label =
        ::label(text(QStringLiteral("reason_label")), QmTextStyle::bodyMedium, 0, Wrap::yes);
    QmThemeContext::setColorRole(label, "muted");
    auto *field = new QLineEdit;
    field->setObjectName(QStringLiteral("reason-field"));
    field->setMaxLength(kReasonMaxLength);
    label->setBuddy(field);
    column->addWidget(label);
    column->addWidget(field);
    QPushButton *cancel = textButton(text(QStringLiteral("cancel")));
    cancel->setObjectName(QStringLiteral("reason-cancel"));
    auto *confirm = new QPushButton(text(QStringLiteral("confirm")));
    confirm->setObjectName(QStringLiteral("reason-confirm"));
    confirm->setMinimumSize(kDialogButtonMinWidth, kDialogButtonMinHeight);
    confirm->setEnabled(false);
    dialog->setContent(title, body, {cancel, confirm});
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(confirm, &QPushButton::clicked, dialog, &QDialog::accept);
    // Confirm stays disabled until the trimmed text reaches the minimum length.
    QObject::connect(field, &QLineEdit::textChanged, confirm, [confirm](const QString &typed) {
        confirm->setEnabled(typed.trimmed().size() >= kReasonMinLength);
    });
    field->setFocus();
    // The dialog can be destroyed while it is awaited, for instance when its parent window closes.
    // The guard then ends the call with no reason and without touching the field, which was
    // destroyed with the dialog.
    QPointer<DialogFrame> guard(dialog);
    const int result = co_await waitForDialog(dialog);
    if (!guard)
        co_return std::nullopt;
    const QString reason = field->text().trimmed();
    // The dialog is freed only after the text has been read from its field.
    guard->deleteLater();
    // The length is checked again, so a returned reason always has at least 2 trimmed characters
    // however the dialog closed.
    if (result != QDialog::Accepted || reason.size() < kReasonMinLength)
        co_return std::nullopt;
    co_return reason;
}

QCoro::Task<bool> confirmNoShow(QWidget *context, Booking booking)
{
    if (!context)
        co_return false;
    const DeskStrings text = DeskStrings::of(context);
    // The warning only when a deposit was paid.
    const QString warning =
        booking.depositMinor >= 1 ? text(QStringLiteral("noshow_warning")) : QString();
    Question question{.area = QStringLiteral("noshow"),
                      .title = text(QStringLiteral("noshow_title")),
                      .text = warning,
                      .textKey = QStringLiteral("noshow-warning")};
    const bool yes = co_await confirm(context, std::move(question));
    co_return yes;
}

QCoro::Task<bool> confirmEarlyCheckout(QWidget *context, StayController *stay, Booking booking)
{
    if (!context || !stay)
        co_return false;
    const DeskStrings text = DeskStrings::of(context);
    // Days that do not read are asked about as sent, without a count of nights.
    const std::optional<qint64> released = releasedNights(stay->propertyToday(), booking);
    // When the nights freed cannot be counted, the body shows a dash in their place; with 3 nights
    // it shows 3.
    const QString body =
        text(QStringLiteral("early_body"),
             {{QStringLiteral("day"), longDayOrText(context, booking.checkOut)},
              {QStringLiteral("n"), released ? QString::number(*released) : QStringLiteral("—")}});
    Question question{.area = QStringLiteral("early-checkout"),
                      .title = text(QStringLiteral("early_title")),
                      .text = body,
                      .textKey = QStringLiteral("early-checkout-body")};
    const bool yes = co_await confirm(context, std::move(question));
    co_return yes;
}

// One registry of busy booking ids serves all desk actions; it is created on first use and lives
// as long as the process.
BusyKeys &bookingLocks()
{
    static BusyKeys locks;
    return locks;
}

namespace {

// Where an action's outcome shows: the asking view's window while it is there (a sheet is its
// own window), else the window behind it.
struct Host
{
    QPointer<QWidget> front;
    QPointer<QWidget> behind;

    // Both windows are captured when the action starts, before any await, so the outcome still has
    // a place to show after the asking view's window is gone. The context must not be null here.
    explicit Host(QWidget *context)
        : front(context->window()),
          behind(front->parentWidget() ? front->parentWidget()->window() : nullptr)
    {}
    // This falls back to the window behind, which may itself be null.
    QWidget *now() const { return front ? front.data() : behind.data(); }
};

bool live(const QPointer<StayController> &stay)
{
    // A controller that still exists but is disposed counts as gone, and no action is sent to it.
    return stay && !stay->disposed();
}

std::optional<QString> refundWarning(const DeskStrings &text, const Booking &booking)
{
    if (booking.depositMinor >= 1)
        return text(QStringLiteral("refund_warning"));
    return std::nullopt;
}

// Asks for the reason of a decline or a cancellation titled `titleKey`: none when the user
// gives none.
QCoro::Task<std::optional<QString>> reasonFor(QWidget *context, const Booking &booking,
                                              const char *titleKey)
{
    const DeskStrings text = DeskStrings::of(context);
    // A paid deposit adds the refund warning above the reason field.
    auto asked =
        askReason(context, text(QString::fromLatin1(titleKey)), refundWarning(text, booking));
    co_return co_await std::move(asked);
}

// Asks for the reason titled `titleKey` and sends `act` with it. A poll may rebuild the view
// while the reason is asked: once confirmed, the action is sent all the same.
using ReasonedAction = QCoro::Task<ActionCode> (StayController::*)(Booking, QString);
QCoro::Task<bool> sendWithReason(QWidget *context, QPointer<StayController> stay, Booking booking,
                                 const char *titleKey, ReasonedAction act)
{
    if (!context)
        co_return false;
    // The scope is taken before the reason is asked, so the booking stays busy while the dialog is
    // open.
    BusyKeys::Scope busy(bookingLocks(), booking.id);
    const Host host(context);
    const std::optional<QString> reason = co_await reasonFor(context, booking, titleKey);
    // The controller is checked after the dialog, since it may have been disposed while the user
    // typed.
    if (!reason || !live(stay))
        co_return false;
    // This calls the given member, decline or ownerCancel, on the controller with the reason.
    QCoro::Task<ActionCode> action = (stay.data()->*act)(booking, *reason);
    auto sent = runWrite(host.now(), std::move(action));
    co_return co_await std::move(sent);
}

} // namespace

namespace deskActions {

QCoro::Task<bool> accept(QWidget *context, QPointer<StayController> stay, Booking booking)
{
    // Accept and check-in ask nothing, so the controller is checked only once, before the scope is
    // taken.
    if (!context || !live(stay))
        co_return false;
    BusyKeys::Scope busy(bookingLocks(), booking.id);
    const Host host(context);
    QCoro::Task<ActionCode> action = stay->confirm(booking);
    auto sent = runWrite(host.now(), std::move(action));
    co_return co_await std::move(sent);
}

QCoro::Task<bool> decline(QWidget *context, QPointer<StayController> stay, Booking booking)
{
    auto sent = sendWithReason(context, stay, booking, "decline_title", &StayController::decline);
    co_return co_await std::move(sent);
}

QCoro::Task<bool> cancel(QWidget *context, QPointer<StayController> stay, Booking booking)
{
    auto sent =
        sendWithReason(context, stay, booking, "cancel_title", &StayController::ownerCancel);
    co_return co_await std::move(sent);
}

QCoro::Task<bool> checkIn(QWidget *context, QPointer<StayController> stay, Booking booking)
{
    if (!context || !live(stay))
        co_return false;
    BusyKeys::Scope busy(bookingLocks(), booking.id);
    const Host host(context);
    QCoro::Task<ActionCode> action = stay->checkIn(booking);
    auto sent = runWrite(host.now(), std::move(action));
    co_return co_await std::move(sent);
}

QCoro::Task<bool> noShow(QWidget *context, QPointer<StayController> stay, Booking booking)
{
    // Once the no-show is confirmed it is recorded, even if a poll changed the view meanwhile.
    if (!context)
        co_return false;
    BusyKeys::Scope busy(bookingLocks(), booking.id);
    const Host host(context);
    // The confirmation is awaited under the scope. If the user declines it, or the controller is
    // gone meanwhile, nothing is sent.
    const bool sure = co_await confirmNoShow(context, booking);
    if (!sure || !live(stay))
        co_return false;
    QCoro::Task<ActionCode> action = stay->noShow(booking);
    auto sent = runWrite(host.now(), std::move(action));
    co_return co_await std::move(sent);
}

QCoro::Task<bool> checkOut(QWidget *context, QPointer<StayController> stay, Booking booking)
{
    if (!context || !live(stay))
        co_return false;
    BusyKeys::Scope busy(bookingLocks(), booking.id);
    const Host host(context);
    // Only a check-out before the booked day asks for confirmation, and only when the booking has
    // no originalCheckOut; the two days are compared as strings. Otherwise the completion is sent
    // straight away.
    if (stay->propertyToday() < booking.checkOut && !booking.originalCheckOut) {
        const bool sure = co_await confirmEarlyCheckout(context, stay, booking);
        if (!sure || !live(stay))
            co_return false;
    }
    // Both paths end in the controller's complete call.
    QCoro::Task<ActionCode> action = stay->complete(booking);
    auto sent = runWrite(host.now(), std::move(action));
    co_return co_await std::move(sent);
}

} // namespace deskActions
