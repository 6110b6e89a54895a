#include "ui/desk/booking_actions.h"

#include "domain/format_error.h"
#include "domain/stay_days.h"
#include "l10n/app_l10n.h"
#include "l10n/tables/desk_strings.h"
#include "theme/message_bar.h"
#include "theme/qm_theme.h"
#include "ui/format.h"
#include "ui/kit/confirm.h"
#include "ui/kit/dialog_frame.h"
#include "ui/kit/dialog_wait.h"
#include "ui/kit/label.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

namespace {

constexpr int kReasonMinLength = 2;
constexpr int kReasonMaxLength = 300;
constexpr int kMinWidth = 360;
constexpr int kMaxWidth = 520;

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

QCoro::Task<std::optional<QString>> askReason(QWidget *context, QString title,
                                              std::optional<QString> warning)
{
    if (!context)
        co_return std::nullopt;
    const DeskStrings text = DeskStrings::of(context);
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
    cancel->setAutoDefault(false);
    auto *confirm = new QPushButton(text(QStringLiteral("confirm")));
    confirm->setObjectName(QStringLiteral("reason-confirm"));
    confirm->setMinimumSize(kDialogButtonMinWidth, kDialogButtonMinHeight);
    confirm->setEnabled(false);
    dialog->setContent(title, body, {cancel, confirm});
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(confirm, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(field, &QLineEdit::textChanged, confirm, [confirm](const QString &typed) {
        confirm->setEnabled(typed.trimmed().size() >= kReasonMinLength);
    });
    field->setFocus();
    QPointer<DialogFrame> guard(dialog);
    const int result = co_await waitForDialog(dialog);
    if (!guard)
        co_return std::nullopt;
    const QString reason = field->text().trimmed();
    guard->deleteLater();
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
    EarlyCheckout early;
    try {
        early = earlyCheckout(stay->propertyToday(), booking);
    } catch (const FormatError &) {
        co_return false; // days that do not read: nothing to confirm
    }
    const QString body = text(QStringLiteral("early_body"),
                              {{QStringLiteral("day"), longDay(context, booking.checkOut)},
                               {QStringLiteral("n"), QString::number(early.released)}});
    Question question{.area = QStringLiteral("early-checkout"),
                      .title = text(QStringLiteral("early_title")),
                      .text = body,
                      .textKey = QStringLiteral("early-checkout-body")};
    const bool yes = co_await confirm(context, std::move(question));
    co_return yes;
}
