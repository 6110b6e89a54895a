/*
 * Shows one booking's folio and records desk payments and refunds against it. PaymentsTab wraps a
 * LoadView<Folio>: its loader reads the folio for the current property, and its builder makes one
 * FolioView on the first answer and refills that same view on later answers. The add and refund
 * buttons start record, which opens payDialog with the folio last read. The dialog's submit checks
 * the amount in submitPayment and sends it through runWrite. After a recorded payment, or on a
 * language or locale change once data is shown, the tab reads the folio again.
 */
#include "ui/ops/booking_file/payments_tab.h"

#include "data/ops_api.h"
#include "data/start_step.h"
#include "l10n/language.h"
#include "l10n/money.h"
#include "l10n/tables/ops_strings.h"
#include "l10n/text_format.h"
#include "state/stay_controller.h"
#include "theme/qm_card.h"
#include "theme/qm_theme.h"
#include "ui/format.h"
#include "ui/kit/dialog_frame.h"
#include "ui/kit/error_line.h"
#include "ui/kit/form_dialog.h"
#include "ui/kit/keyed_rows.h"
#include "ui/kit/kv.h"
#include "ui/kit/label.h"
#include "ui/kit/new_ref.h"
#include "ui/kit/run_write.h"
#include "ui/kit/spacing.h"
#include "ui/kit/text_field.h"
#include "ui/ops/booking_file/booking_file_rules.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The methods the dialog offers, in this order. Each is sent as the body's "method" and also names
// its label through "pay_m_" plus the method, so CASH is shown as the text of "pay_m_CASH".
const QStringList kMethods{u"CASH"_s, u"CARD_ON_SITE"_s, u"TRANSFER"_s, u"OTHER"_s};

// What a payment's row shows (rows are kept by the payment's id).
struct PaymentRow
{
    // The key KeyedRows uses to keep, update or drop this payment's card.
    QString id;
    // True only when the payment's kind is exactly "REFUND". It turns the sign into a minus and
    // the colour role into danger.
    bool refund = false;
    qint64 amountMinor = 0;
    QString method;
    std::optional<QString> note;

    // A defaulted comparison, so a change in any of the five fields makes two rows differ.
    bool operator==(const PaymentRow &) const = default;
};

// The method's label, with the note after a dot when there is one, takes the free width; the
// signed amount sits at the end. Every object name carries the payment id.
QWidget *paymentCard(const PaymentRow &p, const QString &language)
{
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    const OpsStrings text = OpsStrings::forLanguage(language);
    QString what = text(u"pay_m_"_s + p.method);
    if (p.note)
        what += u" · "_s + *p.note;
    auto *method = label(what, QmTextStyle::bodyMedium, 0, Wrap::yes);
    method->setObjectName(u"payment-method-"_s + p.id);
    // A refund gets a true minus sign (U+2212) and anything else gets a plus. The formatted amount
    // is isolated left to right so its digits keep their order in a right-to-left language, and
    // the currency unit of the card's language follows it.
    auto *amount =
        label((p.refund ? u"\u2212"_s : u"+"_s) + ltrIsolate(formatDinarAmount(p.amountMinor)) +
                  u' ' + currencyUnit(text.language()),
              QmTextStyle::titleSmall, 800);
    amount->setObjectName(u"payment-amount-"_s + p.id);
    QmThemeContext::setColorRole(amount, p.refund ? "danger" : "success");
    row->addWidget(method, 1);
    row->addWidget(amount);
    auto *card = new QmCard(content, QmCardOptions{.padding = padding(Pad::lineCard)});
    card->setObjectName(u"payment-"_s + p.id);
    return card;
}

// The folio's view, built once and updated in place on each reload.
class FolioView : public QWidget
{
public:
    // Builds every widget with empty text, so fill must run before the view shows anything. build
    // does this on every answer.
    FolioView()
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);

        auto *figures = new QWidget;
        auto *box = new QVBoxLayout(figures);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(0);
        total = new KV({}, {}, true);
        total->setValueKey(u"folio-total"_s);
        deposit = new KV({}, {});
        deposit->setValueKey(u"folio-deposit"_s);
        received = new KV({}, {});
        received->setValueKey(u"folio-received"_s);
        box->addWidget(total);
        box->addWidget(deposit);
        box->addWidget(received);
        box->addSpacing(8);
        box->addWidget(divider());
        box->addSpacing(8);
        auto *dueRow = new QHBoxLayout;
        dueLabel = label({}, QmTextStyle::bodyLarge, 700, Wrap::yes);
        due = label({}, QmTextStyle::titleLarge, 800);
        due->setObjectName(u"folio-due"_s);
        dueRow->addWidget(dueLabel, 1);
        dueRow->addWidget(due);
        box->addLayout(dueRow);
        column->addWidget(new QmCard(figures));
        column->addSpacing(12);

        auto *buttons = new QHBoxLayout;
        buttons->setSpacing(8);
        add = new QPushButton;
        add->setObjectName(u"pay-add"_s);
        refund = new QPushButton;
        refund->setObjectName(u"pay-refund"_s);
        refund->setProperty("qmVariant", u"outlined"_s);
        buttons->addWidget(add, 1);
        buttons->addWidget(refund, 1);
        column->addLayout(buttons);
        column->addSpacing(12);

        none = label({}, QmTextStyle::bodyMedium);
        none->setObjectName(u"pay-none"_s);
        QmThemeContext::setColorRole(none, "muted");
        column->addWidget(none);
        payments = new KeyedRows(nullptr, 8);
        column->addWidget(payments);
    }

    // Sets every text from the current language on each call, so a reload after a language change
    // relabels the whole view. With dueMinor 0 the due figure is in the success colour and Add is
    // off; with dueMinor 2500 it is in the warning colour and Add is on. Refund is on only while
    // ownerReceivedMinor is at least 1.
    void fill(const Folio &folio)
    {
        const OpsStrings text = OpsStrings::of(this);
        total->setLabel(text(u"pay_total"_s));
        total->setValue(money(this, folio.totalMinor));
        deposit->setLabel(text(u"pay_deposit"_s));
        deposit->setValue(money(this, folio.depositPaidMinor));
        received->setLabel(text(u"pay_received"_s));
        received->setValue(money(this, folio.ownerReceivedMinor));
        dueLabel->setText(text(u"pay_due"_s));
        due->setText(money(this, folio.dueMinor));
        QmThemeContext::setColorRole(due, folio.dueMinor < 1 ? "success" : "warning");
        add->setText(text(u"pay_add"_s));
        add->setAccessibleName(text(u"pay_add"_s));
        add->setEnabled(folio.dueMinor >= 1);
        refund->setText(text(u"pay_refund"_s));
        refund->setAccessibleName(text(u"pay_refund"_s));
        refund->setEnabled(folio.ownerReceivedMinor >= 1);
        none->setText(text(u"pay_none"_s));
        // The "no payments" line is shown only while the folio holds no payment.
        none->setVisible(folio.payments.isEmpty());
        QList<PaymentRow> rows;
        for (const Payment &p : folio.payments)
            rows.append({p.id, p.kind == QLatin1String("REFUND"), p.amountMinor, p.method, p.note});
        const QString language = text.language();
        // Rows are matched by id. The factory captures the language by value, so cards made during
        // this sync use the language of this fill.
        payments->sync<PaymentRow>(rows, &PaymentRow::id, [language](const PaymentRow &p) {
            return paymentCard(p, language);
        });
    }

    // Public so PaymentsTab::build can connect the two buttons.
    KV *total;
    KV *deposit;
    KV *received;
    QLabel *dueLabel;
    QLabel *due;
    QPushButton *add;
    QPushButton *refund;
    QLabel *none;
    KeyedRows *payments;
};

// Wraps addPayment as the Task<> that runWrite takes; the call's result is not looked at here.
QCoro::Task<> sendPayment(OpsApi *ops, QString org, QString bookingId, QJsonObject body)
{
    co_await ops->addPayment(org, bookingId, body);
}

// Returns false without sending when any dialog widget is gone or the amount is invalid; otherwise
// it returns runWrite's result.
QCoro::Task<bool> submitPayment(QPointer<QWidget> context, QPointer<TextField> amount,
                                QPointer<QComboBox> method, QPointer<TextField> note,
                                QPointer<ErrorLine> error, OpsApi *ops, QString org,
                                QString bookingId, QString reference, bool refund)
{
    if (!amount || !method || !note || !error)
        co_return false;
    const std::optional<qint64> minor = parseDinarToMinor(amount->text());
    // An amount that does not parse, or parses below 100 minor units, is refused with the
    // validation error. A parsed value of 99, for example, never reaches the server.
    if (!minor || *minor < 100) {
        error->setError(OpsStrings::of(amount)(u"err_validation"_s));
        co_return false;
    }
    // A previous validation error is cleared before the send.
    error->clearError();
    // The reference comes from payDialog, where it is made once, so every submit from one dialog
    // carries the same reference.
    QJsonObject body{{u"kind"_s, refund ? u"REFUND"_s : u"PAYMENT"_s},
                     {u"amountMinor"_s, *minor},
                     {u"method"_s, method->currentData().toString()},
                     {u"reference"_s, reference}};
    // The note is trimmed. A note left empty or holding only spaces is left out of the body.
    const QString noteText = note->text().trimmed();
    if (!noteText.isEmpty())
        body.insert(u"note"_s, noteText);
    // The action holds copies of everything it sends, so it does not read the dialog's widgets
    // once started.
    const std::function<QCoro::Task<>()> action = [ops, org, bookingId, body] {
        return sendPayment(ops, org, bookingId, body);
    };
    // Write errors are shown against the context widget, or against the amount field if the
    // context has been deleted.
    QWidget *shownIn = context ? context.data() : amount.data();
    co_return co_await runWrite(shownIn, action);
}

} // namespace

// Returns false without opening a dialog when there is no context, no controller or no current
// property. A payment starts with the amount from suggestedPaymentMinor; a refund starts empty.
QCoro::Task<bool> payDialog(QWidget *context, StayController *stay, Booking booking, Folio folio,
                            bool refund)
{
    if (!context || !stay || !stay->current())
        co_return false;
    const OpsStrings text = OpsStrings::of(context);
    auto *amount = textField(
        u"pay-amount"_s, text(u"amount_dzd"_s),
        TextFieldOptions{.type = TextInput::number,
                         .text = refund ? QString()
                                        : amountFieldText(suggestedPaymentMinor(booking, folio))});
    auto *methodBox = new QWidget;
    auto *methodColumn = new QVBoxLayout(methodBox);
    setGaps(methodColumn, Gap::none, Gap::field);
    auto *method = new QComboBox;
    method->setObjectName(u"pay-method"_s);
    method->setAccessibleName(text(u"pay_method"_s));
    for (const QString &m : kMethods)
        method->addItem(text(u"pay_m_"_s + m), m);
    addField(methodColumn, text(u"pay_method"_s), method);
    auto *note = textField(u"pay-note"_s, text(u"note"_s) + u" ("_s + text(u"optional"_s) + u')');
    auto *error = new ErrorLine(u"pay-error"_s);
    // Made before submit captures it, so pressing Save again after a failure resends the same
    // reference.
    const QString reference = newRef(u"pay"_s);

    OpsApi *ops = stay->ops();
    const QString org = stay->current()->id;
    const QString bookingId = booking.id;
    // Guarded pointers let submitPayment see widgets deleted while the dialog is open and then
    // give up.
    QPointer<QWidget> shownIn(context);
    QPointer<TextField> amountField(amount);
    QPointer<QComboBox> methodField(method);
    QPointer<TextField> noteField(note);
    QPointer<ErrorLine> errorLine(error);
    const std::function<QCoro::Task<bool>()> submit = [=] {
        return submitPayment(shownIn, amountField, methodField, noteField, errorLine, ops, org,
                             bookingId, reference, refund);
    };
    const QList<QWidget *> children{amount, methodBox, note, error};
    // The dialog's title is the refund or the add label, matching `refund`.
    co_return co_await formDialog(context, children, submit,
                                  text(refund ? u"pay_refund"_s : u"pay_add"_s));
}

// The loader reads the current property through a guarded pointer on every load. If the controller
// is gone or has no current property, the folio is requested with an empty property id.
PaymentsTab::PaymentsTab(StayController *stay, Booking booking, QWidget *parent)
    : QWidget(parent), m_stay(stay), m_booking(std::move(booking))
{
    setObjectName(u"bf-payments"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    OpsApi *ops = stay->ops();
    const QString bookingId = m_booking.id;
    QPointer<StayController> live(stay);
    m_view = new LoadView<Folio>(
        stay,
        [ops, live, bookingId]() -> QCoro::Task<Folio> {
            const QString org = live && live->current() ? live->current()->id : QString();
            co_return co_await ops->folio(org, bookingId);
        },
        [this](QWidget *current, const Folio &folio, const std::function<void()> &) {
            return build(current, folio);
        });
    column->addWidget(m_view);
}

// On the first answer `current` is null, so a FolioView is made and its buttons are connected
// once. Later answers refill the widget the last build returned, which is why the cast holds.
QWidget *PaymentsTab::build(QWidget *current, const Folio &folio)
{
    auto *view = static_cast<FolioView *>(current);
    if (!view) {
        view = new FolioView;
        connect(view->add, &QPushButton::clicked, this,
                [this] { startStep(record(QPointer<PaymentsTab>(this), false)); });
        connect(view->refund, &QPushButton::clicked, this,
                [this] { startStep(record(QPointer<PaymentsTab>(this), true)); });
    }
    view->fill(folio);
    return view;
}

// Does nothing until a folio has been loaded. The dialog gets a copy of the last folio, and `self`
// is checked again afterwards because the tab may have gone while the dialog was open.
QCoro::Task<> PaymentsTab::record(QPointer<PaymentsTab> self, bool refund)
{
    if (!self || !self->m_view->data())
        co_return;
    const bool recorded =
        co_await payDialog(self, self->m_stay, self->m_booking, *self->m_view->data(), refund);
    if (!self || !recorded)
        co_return;
    // The figures stay on screen while the folio is read again.
    self->m_view->reload();
}

void PaymentsTab::changeEvent(QEvent *event)
{
    // Reloads only once data is shown, so a language change before the first answer does not start
    // a second read.
    if ((event->type() == QEvent::LocaleChange || event->type() == QEvent::LanguageChange) &&
        m_view->hasData())
        m_view->reload();
    QWidget::changeEvent(event);
}
