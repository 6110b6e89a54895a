/*
 * Shows the selected property's invoices one month at a time, each with a button that prints it.
 * The constructor takes the month from the property's today and keys a LoadView on that month's
 * first day. The view's load reads the month through loadInvoices, which turns the reply into
 * InvoiceRow values on a worker thread, and build makes a whole new body with month arrows and a
 * LazyRows of cards. An arrow calls showMonth, which changes the key and so the month loaded. The
 * print button starts print, which fetches one booking's invoice, renders it as HTML in the
 * interface language and hands it to printDocument.
 */
#include "ui/ops/guests/guest_invoices_tab.h"

#include "data/aside_read.h"
#include "data/ops_api.h"
#include "data/start_step.h"
#include "domain/format_error.h"
#include "domain/json_read.h"
#include "domain/json_text.h"
#include "l10n/documents.h"
#include "l10n/language.h"
#include "l10n/tables/ops_strings.h"
#include "state/stay_controller.h"
#include "theme/qm_card.h"
#include "theme/qm_theme.h"
#include "ui/format.h"
#include "ui/kit/busy_button.h"
#include "ui/kit/icons.h"
#include "ui/kit/label.h"
#include "ui/kit/lazy_rows.h"
#include "ui/kit/load_view.h"
#include "ui/ops/print_export.h"

#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QString dayKey(const QDate &date)
{
    // The same day text serves as the view's key and as the range ends sent to the server.
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

// What an invoice's card shows, read from its row.
InvoiceRow rowOf(const QJsonObject &invoice)
{
    // A guestName that is missing or not a string leaves the name empty, while the rest of the
    // heading stays.
    const QString guest = invoice.value(QLatin1String("guestName")).isString()
                              ? invoice.value(QLatin1String("guestName")).toString()
                              : QString();
    return {
        textForm(invoice.value(QLatin1String("id"))),
        textForm(invoice.value(QLatin1String("code"))) + QStringLiteral(" · #") +
            textForm(invoice.value(QLatin1String("bookingNumber"))) + QStringLiteral(" · ") + guest,
        json::requiredNumber(invoice, "totalMinor"), json::optionalString(invoice, "bookingId")};
}

// The month's invoices; a row without its total does not read. The rows are read on a worker
// thread: for ten thousand invoices, reading them and keying them after held the window's
// thread longer than a frame.
QCoro::Task<QList<InvoiceRow>> loadInvoices(OpsApi *ops, QString orgId, QString from, QString to)
{
    if (!ops)
        throw FormatError(QStringLiteral("no live state"));
    // The reply is moved into the worker's lambda, so the window's thread keeps no copy of it.
    QList<QJsonObject> invoices = co_await ops->invoices(orgId, from, to);
    auto rows = startAside<QList<InvoiceRow>>([invoices = std::move(invoices)]() mutable {
        QList<InvoiceRow> read;
        read.reserve(invoices.size());
        for (const QJsonObject &invoice : std::as_const(invoices))
            read.append(rowOf(invoice));
        // The replies' objects go here, not on the window's thread.
        invoices = {};
        return read;
    });
    // Awaiting the worker's result suspends this coroutine, and the rows come back when reading
    // ends.
    auto reading = awaitAside(std::move(rows));
    co_return co_await std::move(reading);
}

QCoro::Task<QString> invoicePage(OpsApi *ops, QString orgId, QString bookingId, QString lang)
{
    // Fetches the invoice by booking and renders it in the language given.
    const QJsonObject invoice = co_await ops->invoice(orgId, bookingId);
    co_return invoiceHtml(invoice, lang);
}
} // namespace

GuestInvoicesTab::GuestInvoicesTab(StayController *stay, QWidget *parent)
    : QWidget(parent), m_stay(stay)
{
    // The property's today is parsed as an ISO day, and the month shown starts on its first day.
    const QDate today = QDate::fromString(stay->propertyToday(), Qt::ISODate);
    m_month = QDate(today.year(), today.month(), 1);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    QPointer<GuestInvoicesTab> self(this);
    m_view = new LoadView<QList<InvoiceRow>>(
        stay,
        [self]() -> QCoro::Task<QList<InvoiceRow>> {
            StayController *s = self ? self->m_stay.data() : nullptr;
            // With the tab gone, the month is null and the API is null, so loadInvoices throws.
            const QDate month = self ? self->m_month : QDate();
            // Up to the month's last day, both days included.
            return loadInvoices(s ? s->ops() : nullptr,
                                s && s->current() ? s->current()->id : QString(), dayKey(month),
                                dayKey(month.addMonths(1).addDays(-1)));
        },
        [self](QWidget *current, const QList<InvoiceRow> &invoices, const auto &) {
            // Each load builds a new body; current is returned only when the tab is gone.
            return self ? self->build(invoices) : current;
        });
    column->addWidget(m_view);
    // Sets the first key, for the month taken above.
    showMonth(m_month);
}

void GuestInvoicesTab::showMonth(QDate month)
{
    // m_month is set before the key, so a load started by the key change reads the new month.
    m_month = month;
    m_view->setKey(dayKey(month));
}

QWidget *GuestInvoicesTab::build(const QList<InvoiceRow> &invoices)
{
    const OpsStrings t = OpsStrings::of(this);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QColor ink = QmThemeContext::qm(this).ink;
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto *nav = new QHBoxLayout;
    auto arrow = [&](const QString &key, const QString &icon, int step) {
        auto *button = new QToolButton;
        button->setObjectName(key);
        button->setAutoRaise(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setIcon(materialIcon(icon, ink));
        button->setIconSize(QSize(24, 24));
        // The target is fixed when the body is built; because every load builds a new body, the
        // arrows always start from the month shown.
        const QDate target = m_month.addMonths(step);
        button->setAccessibleName(monthYear(this, target));
        button->setToolTip(monthYear(this, target));
        connect(button, &QToolButton::clicked, this, [this, target] { showMonth(target); });
        return button;
    };
    // Backwards points to the right in Arabic.
    nav->addWidget(arrow(QStringLiteral("iv-prev"),
                         rtl ? QStringLiteral("arrow_forward") : QStringLiteral("arrow_back"), -1));
    QLabel *month = label(monthYear(this, m_month), QmTextStyle::titleMedium, 700);
    month->setObjectName(QStringLiteral("iv-month"));
    month->setAlignment(Qt::AlignCenter);
    nav->addWidget(month, 1);
    nav->addWidget(arrow(QStringLiteral("iv-next"),
                         rtl ? QStringLiteral("arrow_back") : QStringLiteral("arrow_forward"), 1));
    column->addLayout(nav);

    // The "none" line appears only for an empty month.
    if (invoices.isEmpty()) {
        QLabel *none = label(t(QStringLiteral("iv_none")));
        none->setObjectName(QStringLiteral("iv-none"));
        QmThemeContext::setColorRole(none, "muted");
        column->addWidget(none);
    }
    // Rows made as they scroll into view: a busy month runs to thousands of invoices.
    auto *rows = new LazyRows;
    rows->setObjectName(QStringLiteral("iv-rows"));
    rows->sync<InvoiceRow>(
        invoices, [](const InvoiceRow &invoice) { return invoice.id; },
        [this](const InvoiceRow &invoice) { return card(invoice); });
    column->addWidget(rows);
    if (invoices.isEmpty())
        rows->hide();
    return body;
}

QWidget *GuestInvoicesTab::card(const InvoiceRow &invoice)
{
    const QString &id = invoice.id;
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(label(invoice.heading, QmTextStyle::bodyMedium, 600, Wrap::yes), 1);
    QLabel *total = label(money(this, invoice.totalMinor), QmTextStyle::bodyMedium, 700);
    total->setObjectName(QStringLiteral("invoice-total-") + id);
    row->addWidget(total);

    // A BusyButton, so print can show it as busy while the invoice is fetched and printed.
    auto *printButton = new BusyButton(QStringLiteral("invoice-print-") + id, nullptr, "text");
    printButton->setIcon(materialIcon(QStringLiteral("print"), QmThemeContext::qm(this).ink, 22));
    printButton->setAccessibleName(OpsStrings::of(this)(QStringLiteral("rp_pdf")));
    printButton->setToolTip(printButton->accessibleName());
    // The booking id is copied into the press handler.
    const std::optional<QString> bookingId = invoice.bookingId;
    QPointer<GuestInvoicesTab> self(this);
    QPointer<QWidget> button(printButton);
    // The button is the receiver, so the handler goes away with the card.
    connect(printButton, &QPushButton::clicked, printButton, [self, button, bookingId] {
        // A row without its booking has no invoice to fetch: nothing to print.
        if (self && bookingId)
            startStep(GuestInvoicesTab::print(self, button, *bookingId));
    });
    row->addWidget(printButton);

    auto *card = new QmCard(content);
    card->setObjectName(QStringLiteral("invoice-") + id);
    return card;
}

QCoro::Task<> GuestInvoicesTab::print(QPointer<GuestInvoicesTab> self, QPointer<QWidget> button,
                                      QString bookingId)
{
    // The tab or its controller may be gone before the step starts.
    if (!self || !self->m_stay)
        co_return;
    // qobject_cast yields null when the button is already gone, and the busy state is then
    // skipped.
    if (auto *busy = qobject_cast<BusyButton *>(button.data()))
        busy->setBusy(true);
    OpsApi *ops = self->m_stay->ops();
    const QString org = self->m_stay->current() ? self->m_stay->current()->id : QString();
    // The language is read at the press, so the invoice follows the language in use.
    const QString lang = uiLang(self);
    // printDocument receives a way to make the page, not the page itself.
    const std::function<QCoro::Task<QString>()> build = [ops, org, bookingId, lang] {
        return invoicePage(ops, org, bookingId, lang);
    };
    co_await printDocument(self, build);
    // The busy state is cleared only if the button still exists after printing.
    if (auto *busy = qobject_cast<BusyButton *>(button.data()))
        busy->setBusy(false);
}
