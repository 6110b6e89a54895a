#include "ui/desk/booking_actions.h"

#include "domain/format_error.h"
#include "domain/stay_days.h"
#include "theme/qm_theme.h"
#include "ui/desk/desk_strings.h"
#include "ui/format.h"
#include "ui/kit/busy_keys.h"
#include "ui/kit/dialog_wait.h"
#include "ui/kit/label.h"
#include "ui/kit/run_write.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace {

constexpr int kReasonMinLength = 2;
constexpr int kReasonMaxLength = 300;

// Deleted when the coroutine that shows it ends, unless its window took it down first.
struct DialogOwner
{
    QPointer<QDialog> dialog;
    ~DialogOwner()
    {
        if (dialog)
            dialog->deleteLater();
    }
};

// A dialog with a bold title on top; the caller fills the middle and adds the buttons.
QDialog *makeDialog(QWidget *context, const QString &key, const QString &title)
{
    auto *dialog = new QDialog(context->window());
    dialog->setObjectName(key);
    dialog->setWindowTitle(title);
    dialog->setMinimumWidth(360);
    dialog->setMaximumWidth(520);
    auto *column = new QVBoxLayout(dialog);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(12);
    QLabel *heading = label(title, QmTextStyle::bodyMedium, 0, Wrap::yes, dialog);
    QmThemeContext::setTextStyle(heading, QmTextStyle::titleMedium, 700);
    column->addWidget(heading);
    return dialog;
}

// "Cancel" (rejects) and the filled "Confirm" (accepts), at the end of the dialog.
QPushButton *addButtons(QDialog *dialog, const DeskStrings &text, const QString &confirmKey)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    row->addStretch(1);
    auto *cancel = new QPushButton(text(QStringLiteral("cancel")), dialog);
    cancel->setProperty("qmVariant", QStringLiteral("text"));
    cancel->setAutoDefault(false);
    auto *confirm = new QPushButton(text(QStringLiteral("confirm")), dialog);
    confirm->setObjectName(confirmKey);
    confirm->setMinimumSize(kDialogButtonMinWidth, kDialogButtonMinHeight);
    confirm->setDefault(true);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(confirm, &QPushButton::clicked, dialog, &QDialog::accept);
    row->addWidget(cancel);
    row->addWidget(confirm);
    static_cast<QVBoxLayout *>(dialog->layout())->addSpacing(4);
    static_cast<QVBoxLayout *>(dialog->layout())->addLayout(row);
    return confirm;
}

QCoro::Task<bool> confirmed(QDialog *shown)
{
    DialogOwner owner{shown};
    const int result = co_await waitForDialog(shown);
    co_return result == QDialog::Accepted &&owner.dialog;
}

// The day the guest leaves when checked out now, and the nights that frees.
struct EarlyCheckout
{
    QString departure;
    qint64 released = 0;
};

EarlyCheckout earlyCheckout(const QString &today, const Booking &booking)
{
    const qint64 arrival = dayNumber(booking.checkIn);
    const qint64 now = dayNumber(today);
    const qint64 departure = arrival < now ? now : arrival + 1;
    return {ymdOf(departure), dayNumber(booking.checkOut) - departure};
}

} // namespace

QCoro::Task<std::optional<QString>> askReason(QWidget *context, QString title,
                                              std::optional<QString> warning)
{
    if (!context)
        co_return std::nullopt;
    const DeskStrings text = DeskStrings::of(context);
    QDialog *dialog = makeDialog(context, QStringLiteral("reason-dialog"), title);
    DialogOwner owner{dialog};
    auto *column = static_cast<QVBoxLayout *>(dialog->layout());
    if (warning) {
        QLabel *line = label(*warning, QmTextStyle::bodyMedium, 0, Wrap::yes, dialog);
        line->setObjectName(QStringLiteral("reason-warning"));
        QmThemeContext::setColorRole(line, "danger");
        QmThemeContext::setTextStyle(line, QmTextStyle::bodyMedium, 700);
        column->addWidget(line);
    }
    QLabel *label = ::label(text(QStringLiteral("reason_label")), QmTextStyle::bodyMedium, 0,
                            Wrap::yes, dialog);
    QmThemeContext::setColorRole(label, "muted");
    auto *field = new QLineEdit(dialog);
    field->setObjectName(QStringLiteral("reason-field"));
    field->setMaxLength(kReasonMaxLength);
    label->setBuddy(field);
    column->addWidget(label);
    column->addWidget(field);
    QPushButton *confirm = addButtons(dialog, text, QStringLiteral("reason-confirm"));
    confirm->setEnabled(false);
    QObject::connect(field, &QLineEdit::textChanged, confirm, [confirm](const QString &typed) {
        confirm->setEnabled(typed.trimmed().size() >= kReasonMinLength);
    });
    field->setFocus();
    const int result = co_await waitForDialog(dialog);
    if (result != QDialog::Accepted || !owner.dialog)
        co_return std::nullopt;
    const QString reason = field->text().trimmed();
    if (reason.size() < kReasonMinLength)
        co_return std::nullopt;
    co_return reason;
}

QCoro::Task<bool> confirmNoShow(QWidget *context, Booking booking)
{
    if (!context)
        co_return false;
    const DeskStrings text = DeskStrings::of(context);
    QDialog *dialog =
        makeDialog(context, QStringLiteral("noshow-dialog"), text(QStringLiteral("noshow_title")));
    if (booking.depositMinor >= 1) {
        QLabel *line = label(text(QStringLiteral("noshow_warning")), QmTextStyle::bodyMedium, 0,
                             Wrap::yes, dialog);
        line->setObjectName(QStringLiteral("noshow-warning"));
        dialog->layout()->addWidget(line);
    }
    addButtons(dialog, text, QStringLiteral("noshow-confirm"));
    const bool yes = co_await confirmed(dialog);
    co_return yes;
}

QCoro::Task<bool> confirmEarlyCheckout(QWidget *context, StayController *stay, Booking booking)
{
    if (!context || !stay)
        co_return false;
    const DeskStrings text = DeskStrings::of(context);
    EarlyCheckout early;
    try {
        early = earlyCheckout(stay->propertyToday(), booking);
    } catch (const FormatError &) {
        co_return false; // days that do not read: nothing to confirm
    }
    QDialog *dialog = makeDialog(context, QStringLiteral("early-checkout-dialog"),
                                 text(QStringLiteral("early_title")));
    const QString bodyText = text(QStringLiteral("early_body"),
                                  {{QStringLiteral("day"), longDay(context, booking.checkOut)},
                                   {QStringLiteral("n"), QString::number(early.released)}});
    QLabel *body = label(bodyText, QmTextStyle::bodyMedium, 0, Wrap::yes, dialog);
    body->setObjectName(QStringLiteral("early-checkout-body"));
    dialog->layout()->addWidget(body);
    addButtons(dialog, text, QStringLiteral("early-checkout-confirm"));
    const bool yes = co_await confirmed(dialog);
    co_return yes;
}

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

    explicit Host(QWidget *context)
        : front(context->window()),
          behind(front->parentWidget() ? front->parentWidget()->window() : nullptr)
    {}
    QWidget *now() const { return front ? front.data() : behind.data(); }
};

bool live(const QPointer<StayController> &stay)
{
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
    auto asked =
        askReason(context, text(QString::fromLatin1(titleKey)), refundWarning(text, booking));
    co_return co_await std::move(asked);
}

} // namespace

namespace deskActions {

QCoro::Task<bool> accept(QWidget *context, QPointer<StayController> stay, Booking booking)
{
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
    // A poll may rebuild the view while the reason is asked: once confirmed, the decline is sent
    // all the same.
    if (!context)
        co_return false;
    BusyKeys::Scope busy(bookingLocks(), booking.id);
    const Host host(context);
    const std::optional<QString> reason = co_await reasonFor(context, booking, "decline_title");
    if (!reason || !live(stay))
        co_return false;
    QCoro::Task<ActionCode> action = stay->decline(booking, *reason);
    auto sent = runWrite(host.now(), std::move(action));
    co_return co_await std::move(sent);
}

QCoro::Task<bool> cancel(QWidget *context, QPointer<StayController> stay, Booking booking)
{
    if (!context)
        co_return false;
    BusyKeys::Scope busy(bookingLocks(), booking.id);
    const Host host(context);
    const std::optional<QString> reason = co_await reasonFor(context, booking, "cancel_title");
    if (!reason || !live(stay))
        co_return false;
    QCoro::Task<ActionCode> action = stay->ownerCancel(booking, *reason);
    auto sent = runWrite(host.now(), std::move(action));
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
    if (stay->propertyToday() < booking.checkOut && !booking.originalCheckOut) {
        const bool sure = co_await confirmEarlyCheckout(context, stay, booking);
        if (!sure || !live(stay))
            co_return false;
    }
    QCoro::Task<ActionCode> action = stay->complete(booking);
    auto sent = runWrite(host.now(), std::move(action));
    co_return co_await std::move(sent);
}

} // namespace deskActions
