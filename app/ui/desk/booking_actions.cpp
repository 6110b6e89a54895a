#include "ui/desk/booking_actions.h"

#include "domain/format_error.h"
#include "domain/stay_days.h"
#include "l10n/app_l10n.h"
#include "l10n/tables/desk_strings.h"
#include "theme/message_bar.h"
#include "theme/qm_theme.h"
#include "ui/format.h"
#include "ui/kit/dialog_wait.h"
#include "ui/kit/label.h"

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
