/*
 * Builds and runs the dialog that sends one payment proof. The constructor lays out the method
 * choice (only with two or more methods), amount, date button, note, then either a receipt button
 * or a notice when there is no picker, the error line and Cancel/Send. Each button starts a static
 * coroutine that holds the dialog through a QPointer and stops if the dialog is gone after an
 * await. Sending checks the amount and receipt, hashes the proof into a print for the shared
 * WriteOnce, whose key goes with the submission, and hands the sending to sendOrFind together with
 * a way to list matching proofs on the server. run waits for the closing code and maps it to true,
 * false or none.
 */
#include "packages/partner_pay/proof_dialog.h"

#include "data/partner_pay_api.h"
#include "data/start_step.h"
#include "l10n/tables/partner_pay_strings.h"
#include "theme/qm_theme.h"
#include "ui/kit/busy_button.h"
#include "ui/kit/dialog_frame.h"
#include "ui/kit/dialog_wait.h"
#include "ui/kit/error_line.h"
#include "ui/kit/icons.h"
#include "ui/kit/label.h"
#include "ui/kit/pick_ymd.h"

#include <QComboBox>
#include <QCryptographicHash>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Longest note the note field accepts, in characters.
constexpr int kNoteMax = 300;
// The date picker is given today and the day this many days before it as its bounds.
constexpr int kDaysBack = 90;

// One day form serves both the date button and the match against the server's paidOn in
// proofsLike, so both sides compare the same text.
QString ymd(const QDate &d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// What makes one proof: the same again is the same upload for the server.
QByteArray proofPrint(const ProofSubmission &p)
{
    // Each field is hashed as key=value followed by a NUL, then the raw receipt bytes, so field
    // boundaries can't shift between proofs; equal fields in the same order with the same receipt
    // give the same print.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const auto &[key, value] : paymentProofFields(p))
        hash.addData((key + u'=' + value + QChar(0)).toUtf8());
    hash.addData(p.receipt.bytes);
    return hash.result();
}

// The ids of the proofs on the server like this one: same amount, method and day.
QCoro::Task<QSet<QString>> proofsLike(PartnerPayApi *api, QString org, ProofSubmission proof)
{
    // Reads the organisation's whole payment view; a proof matches only on amount in minor units,
    // method and day, and note and receipt are not compared. An exception from view passes on to
    // the caller.
    const PaymentView view = co_await api->view(org);
    QSet<QString> ids;
    for (const PaymentProof &p : view.proofs) {
        if (p.amountMinor == proof.amountMinor && p.method == proof.method &&
            p.paidOn == ymd(proof.paidOn))
            ids.insert(p.id);
    }
    co_return ids;
}
} // namespace

// Filled only for a positive due that is a whole number of hundreds of minor units: 250000 gives
// "2500", while 250050, 0 or no value give an empty field.
QString ProofDialog::startAmount(std::optional<qint64> dueMinor)
{
    if (!dueMinor || *dueMinor <= 0 || *dueMinor % 100 != 0)
        return QString();
    return QString::number(*dueMinor / 100);
}

// m_method starts as the account's first method, or an empty string when it lists none; m_date
// starts at the clock callback's today, which is initialised before it.
ProofDialog::ProofDialog(PartnerPayApi *api, QString orgId, PaymentAccount account,
                         PartnerPayColors colors, std::optional<qint64> dueMinor,
                         partnerpay::ReceiptPicker picker, partnerpay::Today today, QWidget *parent)
    : DialogFrame(parent), m_api(api), m_orgId(std::move(orgId)), m_account(std::move(account)),
      m_colors(colors), m_pick(std::move(picker)), m_today(std::move(today)),
      m_method(m_account.methods.value(0)), m_date(m_today())
{
    setObjectName(QStringLiteral("pay-dialog"));
    setWindowModality(Qt::WindowModal);
    const PartnerPayStrings t = PartnerPayStrings::of(parent);
    const QmColors &qm = QmThemeContext::qm(parent);

    auto *body = new QWidget;
    auto *box = new QVBoxLayout(body);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(10);
    // With a single method no combo is made, m_methods stays null and m_method keeps that one
    // method.
    if (m_account.methods.size() >= 2) {
        m_methods = new QComboBox;
        m_methods->setObjectName(QStringLiteral("pay-method"));
        m_methods->setAccessibleName(t(QStringLiteral("payMethod")));
        for (const QString &m : m_account.methods)
            m_methods->addItem(paymentMethodLabel(m), m);
        // Each item holds the raw method code as data and shows its label; index 0 matches the
        // initial m_method.
        connect(m_methods, &QComboBox::currentIndexChanged, this,
                [this](int i) { m_method = m_methods->itemData(i).toString(); });
        addField(box, t(QStringLiteral("payMethod")), m_methods);
    }
    m_amount = new QLineEdit(startAmount(dueMinor));
    m_amount->setObjectName(QStringLiteral("pay-amount"));
    m_amount->setAccessibleName(t(QStringLiteral("payAmount")));
    // Keeps the typed number running left to right when the interface runs right to left.
    m_amount->setLayoutDirection(Qt::LeftToRight);
    m_amount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    addField(box, t(QStringLiteral("payAmount")), m_amount);

    m_dateButton = new QPushButton;
    m_dateButton->setObjectName(QStringLiteral("pay-date"));
    m_dateButton->setProperty("qmVariant", QStringLiteral("outlined"));
    m_dateButton->setIcon(materialIcon(QStringLiteral("calendar_month"), qm.ink));
    m_dateButton->setMinimumHeight(40);
    // The QPointer lets the coroutine see whether the dialog was deleted while it waited on the
    // picker.
    connect(m_dateButton, &QPushButton::clicked, this,
            [this] { startStep(pickDate(QPointer<ProofDialog>(this))); });
    box->addWidget(m_dateButton);
    // Needs m_dateButton to exist before it sets the first text.
    showDate();

    m_note = new QLineEdit;
    m_note->setObjectName(QStringLiteral("pay-note"));
    m_note->setAccessibleName(t(QStringLiteral("payNote")));
    m_note->setMaxLength(kNoteMax);
    addField(box, t(QStringLiteral("payNote")), m_note);

    // Without a picker there is no receipt button, and Send stays disabled below since a proof
    // cannot be sent without a receipt.
    if (m_pick) {
        m_receiptButton = new QPushButton;
        m_receiptButton->setObjectName(QStringLiteral("pay-receipt"));
        m_receiptButton->setProperty("qmVariant", QStringLiteral("outlined"));
        m_receiptButton->setMinimumHeight(40);
        connect(m_receiptButton, &QPushButton::clicked, this,
                [this] { startStep(pickReceipt(QPointer<ProofDialog>(this))); });
        box->addWidget(m_receiptButton);
        showReceipt();
    } else {
        QLabel *cant =
            label(t(QStringLiteral("payReceiptCant")), QmTextStyle::bodySmall, 0, Wrap::yes);
        cant->setObjectName(QStringLiteral("pay-receipt-cant"));
        partnerpay::paintText(cant, m_colors.muted);
        box->addWidget(cant);
    }
    m_error = new ErrorLine(QStringLiteral("pay-error"));
    box->addWidget(m_error);

    m_cancel = textButton(t(QStringLiteral("payCancel")));
    m_cancel->setObjectName(QStringLiteral("pay-cancel"));
    // Code 2 lets run tell Cancel apart from Accepted (1) and Rejected (0).
    connect(m_cancel, &QPushButton::clicked, this, [this] { done(kCancelled); });
    m_send = new BusyButton(QStringLiteral("pay-submit"));
    m_send->setLabel(t(QStringLiteral("paySubmit")));
    m_send->setAccessibleName(t(QStringLiteral("paySubmit")));
    m_send->setEnabled(bool(m_pick));
    connect(m_send, &QPushButton::clicked, this,
            [this] { startStep(send(QPointer<ProofDialog>(this))); });
    setContent(t(QStringLiteral("payFormTitle")), body, {m_cancel, m_send});
    setMinimumWidth(420);
}

// The dialog is scheduled for deletion only if it still exists; Accepted gives true, kCancelled
// false, and any other code, such as Rejected, none.
QCoro::Task<std::optional<bool>> ProofDialog::run(ProofDialog *dialog)
{
    QPointer<ProofDialog> guard(dialog);
    const int code = co_await waitForDialog(dialog);
    if (guard)
        guard->deleteLater();
    if (code == QDialog::Accepted)
        co_return true;
    if (code == kCancelled)
        co_return false;
    co_return std::nullopt;
}

void ProofDialog::showDate()
{
    const PartnerPayStrings t = PartnerPayStrings::of(this);
    m_dateButton->setText(t(QStringLiteral("payDate")) + QStringLiteral(": ") +
                          payLtr(ymd(m_date)));
    // The accessible name follows the visible text so the chosen date is announced.
    m_dateButton->setAccessibleName(m_dateButton->text());
}

void ProofDialog::showReceipt()
{
    const PartnerPayStrings t = PartnerPayStrings::of(this);
    if (m_receipt) {
        const QFontMetrics metrics(m_receiptButton->font());
        // Long file names are cut in the middle to fit 260 pixels, so both the start and the end
        // of the name stay visible.
        m_receiptButton->setText(metrics.elidedText(m_receipt->name, Qt::ElideMiddle, 260));
        m_receiptButton->setIcon(materialIcon(QStringLiteral("check_circle"), m_colors.positive));
    } else {
        m_receiptButton->setText(t(QStringLiteral("payReceiptPick")));
        m_receiptButton->setIcon(
            materialIcon(QStringLiteral("add_a_photo"), QmThemeContext::qm(this).ink));
    }
    m_receiptButton->setAccessibleName(m_receipt ? m_receipt->name
                                                 : t(QStringLiteral("payReceiptPick")));
}

void ProofDialog::setBusy(bool busy)
{
    // setRequestRunning is what send checks to refuse a second start; amount, note and method stay
    // editable.
    setRequestRunning(busy);
    m_dateButton->setEnabled(!busy);
    if (m_receiptButton)
        m_receiptButton->setEnabled(!busy);
    m_cancel->setEnabled(!busy);
    m_send->setBusy(busy);
}

void ProofDialog::setError(const QString &text)
{
    m_error->setError(text);
}

QCoro::Task<> ProofDialog::pickDate(QPointer<ProofDialog> self)
{
    // A dismissed picker or a dialog deleted during the wait leaves the date as it was; otherwise
    // the picked text is parsed back as an ISO date.
    const QDate today = self->m_today();
    const std::optional<QString> picked =
        co_await pickYmd(self, ymd(self->m_date), ymd(today), ymd(today.addDays(-kDaysBack)));
    if (!self || !picked)
        co_return;
    self->m_date = QDate::fromString(*picked, Qt::ISODate);
    self->showDate();
}

QCoro::Task<> ProofDialog::pickReceipt(QPointer<ProofDialog> self)
{
    // The picker is copied to a local so the call does not reach into the dialog, which may be
    // gone when the await returns.
    const partnerpay::ReceiptPicker pick = self->m_pick;
    const std::optional<ReceiptFile> file = co_await pick();
    if (!self || !file)
        co_return;
    self->m_receipt = file;
    self->showReceipt();
}

QCoro::Task<> ProofDialog::send(QPointer<ProofDialog> self)
{
    // Ignores a second click while a send is running.
    if (self->requestRunning())
        co_return;
    const PartnerPayStrings t = PartnerPayStrings::of(self);
    const std::optional<qint64> amount = parseDinarsToMinor(self->m_amount->text());
    // An unparsable text or zero shows the amount error and sends nothing.
    if (!amount || *amount == 0) {
        self->setError(t(QStringLiteral("payErrAmount")));
        co_return;
    }
    if (!self->m_receipt) {
        self->setError(t(QStringLiteral("payErrReceipt")));
        co_return;
    }
    self->setBusy(true);
    self->setError(QString());
    // The write key is left empty here and filled only after the print is taken, so the print
    // covers the proof's content alone.
    ProofSubmission proof{*amount,      self->m_method,   self->m_note->text(),
                          self->m_date, *self->m_receipt, QString()};
    // The shared pointer is copied so the WriteOnce lives through the await and can still be
    // settled if the dialog is deleted meanwhile.
    const std::shared_ptr<WriteOnce> write = self->m_write;
    write->carry(proofPrint(proof));
    proof.writeKey = write->key();
    PartnerPayApi *api = self->m_api;
    const QString org = self->m_orgId;
    // Both lambdas capture api, org and the proof by value and never touch the dialog.
    const std::function<QCoro::Task<>()> submit = [api, org, proof] {
        return api->submit(org, proof);
    };
    // After an unknown outcome, a proof like it that was not there before its first sending is
    // this one; a refusal is shown as one.
    const std::function<QCoro::Task<QSet<QString>>()> like = [api, org, proof] {
        return proofsLike(api, org, proof);
    };
    // failed keeps the exception for settle; failure holds the server's error code, or GENERIC for
    // any other exception.
    std::exception_ptr failed;
    std::optional<QString> failure;
    try {
        co_await sendOrFind(write, submit, like);
    } catch (const PartnerPayError &e) {
        failed = std::current_exception();
        failure = e.code;
    } catch (...) {
        failed = std::current_exception();
        failure = QStringLiteral("GENERIC");
    }
    // Settled before the dialog check, with a null exception on success, so the WriteOnce is
    // always told the outcome.
    write->settle(failed);
    if (!self)
        co_return;
    if (!failure) {
        self->setBusy(false);
        // Closes with Accepted, which run turns into true.
        self->accept();
        co_return;
    }
    // The list behind shows what the server holds (after an unknown outcome it may hold it).
    if (self->m_reread)
        self->m_reread();
    // The error text is chosen from the failure code, and the form stays filled for another try.
    self->setError(t.error(*failure));
    self->setBusy(false);
}
