/*
 * Shows a booking's invoice. A LoadView runs a loader that either rebuilds the state from the
 * invoice kept in `m_issued` or reads it from the server through readInvoice, and `build` hands
 * each state to one InvoiceView, which switches between the "no invoice" box and the figures card.
 * Issuing goes through runWrite with the tab's WriteOnce; issueInto stores the invoice the server
 * gives into the shared `m_issued`, so the reload that follows shows it without another read.
 * Printing takes the loaded invoice JSON, renders it with invoiceHtml through printDocument, and
 * keeps the print button off for at least a double-click interval. A locale or language change
 * reloads the view once it has data, so texts and money are formatted again.
 */
#include "ui/ops/booking_file/invoice_tab.h"

#include "data/api_exception.h"
#include "data/ops_api.h"
#include "data/start_step.h"
#include "data/write_once.h"
#include "l10n/documents.h"
#include "l10n/language.h"
#include "l10n/tables/ops_strings.h"
#include "state/stay_controller.h"
#include "theme/qm_card.h"
#include "theme/qm_theme.h"
#include "ui/format.h"
#include "ui/kit/busy_button.h"
#include "ui/kit/dialog_frame.h"
#include "ui/kit/icons.h"
#include "ui/kit/kv.h"
#include "ui/kit/label.h"
#include "ui/kit/run_write.h"
#include "ui/ops/print_export.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QJsonValue>
#include <QLabel>
#include <QPushButton>
#include <QStyleHints>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Gives an empty state, with both optionals unset, when the server answers 404; any other
// ApiException is kept and rethrown after the catch block, and exceptions of other types leave the
// try directly.
QCoro::Task<InvoiceState> readInvoice(OpsApi *ops, QString org, QString bookingId)
{
    // No co_await inside an initialiser: GCC 12 mishandles the temporary it makes there.
    InvoiceState state;
    std::exception_ptr failure;
    try {
        QJsonObject invoice = co_await ops->invoice(org, bookingId);
        // Parsed before the object is moved into the state, because `invoice` is empty after the
        // move.
        state.figures = InvoiceFigures::fromJson(invoice);
        state.invoice = std::move(invoice);
    } catch (const ApiException &e) {
        // "Not found" is the server's way of saying that nothing has been issued yet.
        if (e.status != 404)
            failure = std::current_exception();
    }
    if (failure)
        std::rethrow_exception(failure);
    co_return state;
}

// The answer goes into the shared optional, so the tab's loader finds it after this coroutine has
// ended.
QCoro::Task<> issueNow(OpsApi *ops, QString org, QString bookingId, QString key,
                       std::shared_ptr<std::optional<QJsonObject>> issued)
{
    *issued = co_await ops->issueInvoice(org, bookingId, key);
}

// Whether the booking has its invoice now; it is kept in `issued`.
QCoro::Task<bool> issuedThere(OpsApi *ops, QString org, QString bookingId,
                              std::shared_ptr<std::optional<QJsonObject>> issued)
{
    // On a 404 the state is empty, so the result is false and `issued` stays as it was; other read
    // failures propagate to sendOrFind.
    const InvoiceState state = co_await readInvoice(ops, org, bookingId);
    if (state.invoice)
        *issued = state.invoice;
    co_return state.invoice.has_value();
}

// Issued with the tab's key; after an unknown outcome, or a refusal of a repeat, the invoice
// the booking has is the one issued.
QCoro::Task<> issueInto(OpsApi *ops, QString org, QString bookingId, QString key,
                        std::shared_ptr<std::optional<QJsonObject>> issued)
{
    // Both are passed to sendOrFind as factories, so each call starts a fresh request and they
    // share the one `issued` slot.
    const std::function<QCoro::Task<>()> send = [ops, org, bookingId, key, issued] {
        return issueNow(ops, org, bookingId, key, issued);
    };
    const std::function<QCoro::Task<bool>()> held = [ops, org, bookingId, issued] {
        return issuedThere(ops, org, bookingId, issued);
    };
    co_await sendOrFind(send, held);
}

// Both states of the tab, built once and switched in place.
class InvoiceView : public QWidget
{
public:
    InvoiceView()
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);

        none = label({}, QmTextStyle::bodyMedium);
        none->setObjectName(u"inv-none"_s);
        QmThemeContext::setColorRole(none, "muted");
        // "inv-issue" is the name InvoiceTab::issue looks up with findChild to turn the busy state
        // on and off.
        issue = new BusyButton(u"inv-issue"_s);
        noneBox = new QWidget;
        auto *noneColumn = new QVBoxLayout(noneBox);
        noneColumn->setContentsMargins(0, 0, 0, 0);
        noneColumn->setSpacing(12);
        noneColumn->addWidget(none);
        noneColumn->addWidget(issue, 0, Qt::AlignLeading);
        column->addWidget(noneBox);

        auto *figures = new QWidget;
        auto *box = new QVBoxLayout(figures);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(0);
        code = label({}, QmTextStyle::titleLarge, 800, Wrap::yes);
        code->setObjectName(u"inv-code"_s);
        box->addWidget(code);
        box->addSpacing(8);
        box->addWidget(divider());
        box->addSpacing(8);
        total = new KV({}, {}, true);
        total->setValueKey(u"inv-total"_s);
        paid = new KV({}, {});
        paid->setValueKey(u"inv-paid"_s);
        due = new KV({}, {});
        due->setValueKey(u"inv-due"_s);
        tax = new KV({}, {});
        tax->setValueKey(u"inv-tax"_s);
        box->addWidget(total);
        box->addWidget(paid);
        box->addWidget(due);
        box->addWidget(tax);
        print = new QPushButton;
        // "inv-print" is the name InvoiceTab::print looks up to disable the button while a page is
        // being handed over.
        print->setObjectName(u"inv-print"_s);
        invoiceBox = new QWidget;
        auto *invoiceColumn = new QVBoxLayout(invoiceBox);
        invoiceColumn->setContentsMargins(0, 0, 0, 0);
        invoiceColumn->setSpacing(12);
        invoiceColumn->addWidget(new QmCard(figures));
        invoiceColumn->addWidget(print, 0, Qt::AlignLeading);
        column->addWidget(invoiceBox);
    }

    // Texts are set again on every fill, so a reload after a language change relabels the widgets
    // in place. When `figures` is unset, the figure rows keep their earlier values, but their box
    // is hidden because `invoice` is unset too.
    void fill(const InvoiceState &state)
    {
        const OpsStrings text = OpsStrings::of(this);
        none->setText(text(u"inv_none"_s));
        issue->setLabel(text(u"inv_issue"_s));
        issue->setAccessibleName(text(u"inv_issue"_s));
        noneBox->setVisible(!state.invoice);
        invoiceBox->setVisible(state.invoice.has_value());
        print->setText(text(u"inv_print"_s));
        print->setAccessibleName(text(u"inv_print"_s));
        print->setIcon(materialIcon(u"print"_s, QmThemeContext::qm(this).onBrand, 18));
        if (!state.figures)
            return;
        const InvoiceFigures &f = *state.figures;
        code->setText(text(u"inv_number"_s, {{u"c"_s, f.code}}));
        total->setLabel(text(u"inv_total"_s));
        total->setValue(money(this, f.totalMinor));
        paid->setLabel(text(u"inv_paid"_s));
        paid->setValue(money(this, f.paidMinor));
        due->setLabel(text(u"inv_due"_s));
        due->setValue(money(this, f.dueMinor));
        tax->setLabel(text(u"inv_tax"_s));
        tax->setValue(money(this, f.stayTaxMinor));
        // A stay tax of zero or less hides the row; for example, 0 minor units shows only total,
        // paid and due.
        tax->setVisible(f.stayTaxMinor > 0);
    }

    QLabel *none;
    BusyButton *issue;
    QWidget *noneBox;
    QLabel *code;
    KV *total;
    KV *paid;
    KV *due;
    KV *tax;
    QPushButton *print;
    QWidget *invoiceBox;
};

} // namespace

// `m_issued` and `m_issueWrite` are shared pointers, so the loader and the issuing coroutines can
// hold them without capturing the tab.
InvoiceTab::InvoiceTab(StayController *stay, Booking booking, QWidget *parent)
    : QWidget(parent), m_stay(stay), m_booking(std::move(booking)),
      m_issued(std::make_shared<std::optional<QJsonObject>>()),
      m_issueWrite(std::make_shared<WriteOnce>())
{
    setObjectName(u"bf-invoice"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    OpsApi *ops = stay->ops();
    const QString bookingId = m_booking.id;
    QPointer<StayController> live(stay);
    // The loader captures the shared slot, not its value, so each run sees whatever the last issue
    // stored.
    const auto issued = m_issued;
    m_view = new LoadView<InvoiceState>(
        stay,
        [ops, live, bookingId, issued]() -> QCoro::Task<InvoiceState> {
            // Once an issue has filled the slot, every later load is built from it without a
            // server read, including reloads after a language change; nothing in this class clears
            // it.
            if (*issued) {
                InvoiceState shown;
                shown.figures = InvoiceFigures::fromJson(**issued);
                shown.invoice = *issued;
                co_return shown;
            }
            // With the controller gone or no current property, the org is empty and the read still
            // runs with it.
            const QString org = live && live->current() ? live->current()->id : QString();
            co_return co_await readInvoice(ops, org, bookingId);
        },
        [this](QWidget *current, const InvoiceState &state, const std::function<void()> &) {
            return build(current, state);
        });
    column->addWidget(m_view);
}

QWidget *InvoiceTab::build(QWidget *current, const InvoiceState &state)
{
    // `current` is null only on the first build; later builds reuse the same InvoiceView, so the
    // click connections are made once.
    auto *view = static_cast<InvoiceView *>(current);
    if (!view) {
        view = new InvoiceView;
        connect(view->issue, &QPushButton::clicked, this,
                [this] { startStep(issue(QPointer<InvoiceTab>(this))); });
        connect(view->print, &QPushButton::clicked, this,
                [this] { startStep(print(QPointer<InvoiceTab>(this))); });
    }
    view->fill(state);
    return view;
}

QCoro::Task<> InvoiceTab::issue(QPointer<InvoiceTab> self)
{
    // Nothing is sent when the tab has been destroyed or no property is current.
    if (!self || !self->m_stay->current())
        co_return;
    auto *button = self->findChild<BusyButton *>(u"inv-issue"_s);
    if (button)
        button->setBusy(true);
    QPointer<BusyButton> busy(button);
    OpsApi *ops = self->m_stay->ops();
    const QString org = self->m_stay->current()->id;
    const QString bookingId = self->m_booking.id;
    const auto issued = self->m_issued;
    const std::function<QCoro::Task<>(QString)> action = [ops, org, bookingId,
                                                          issued](QString key) {
        return issueInto(ops, org, bookingId, key, issued);
    };
    // After a failure the tab shows what the server holds.
    const std::function<void()> reread = [self] {
        if (self)
            self->m_view->reload();
    };
    // `ok` is false when the write fails; `reread` then reloads the view. The key for `action`
    // comes from `m_issueWrite`.
    const bool ok = co_await runWrite(self, self->m_issueWrite, action, reread);
    // The busy state is cleared whatever the outcome, through a QPointer because the button may be
    // gone by now.
    if (busy)
        busy->setBusy(false);
    if (!self || !ok)
        co_return;
    // Under the same key: the figures stay on screen until the invoice is in, and the file stays
    // where it is.
    self->m_view->reload();
}

QCoro::Task<> InvoiceTab::print(QPointer<InvoiceTab> self)
{
    // `m_printing` stops a second page while one is under way; without a loaded invoice there is
    // nothing to print.
    if (!self || self->m_printing || !self->m_view->data() || !self->m_view->data()->invoice)
        co_return;
    // Copied before the await, so a reload during printing cannot change the page being built.
    const QJsonObject invoice = *self->m_view->data()->invoice;
    const QString lang = uiLang(self);
    const std::function<QString()> build = [invoice, lang] { return invoiceHtml(invoice, lang); };
    self->m_printing = true;
    QPointer<QPushButton> button = self->findChild<QPushButton *>(u"inv-print"_s);
    if (button) {
        setFocusAsideWhileOff(button);
        button->setEnabled(false);
    }
    QElapsedTimer pressed;
    pressed.start();
    co_await printDocument(self, build);
    if (!self)
        co_return;
    // Handing the page to the browser may end at once: the button stays off for a double
    // click's second press too, which would open a second page.
    const qint64 rest =
        QGuiApplication::styleHints()->mouseDoubleClickInterval() - pressed.elapsed();
    // Example: with a 400 ms double-click interval and 150 ms spent in printDocument, the button
    // comes back after 250 ms; after 600 ms the delay is clamped to 0.
    QTimer::singleShot(int(std::max<qint64>(0, rest)), self.data(), [self, button] {
        if (self)
            self->m_printing = false;
        if (button)
            button->setEnabled(true);
    });
}

void InvoiceTab::changeEvent(QEvent *event)
{
    // Before the first load there is nothing to relabel, so only a view with data reloads.
    if ((event->type() == QEvent::LocaleChange || event->type() == QEvent::LanguageChange) &&
        m_view->hasData())
        m_view->reload();
    QWidget::changeEvent(event);
}
