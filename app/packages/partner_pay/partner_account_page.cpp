/*
 * Builds the partner's account page: a balance card, a payment section with the account details
 * and the proofs already sent, and a button to the monthly statement. The constructor hands a
 * LoadView the loadAccount coroutine and buildBody; each load fetches the balance and then the
 * payment view, and buildBody turns the result into widgets through balanceCard, paySection and
 * proofRow. reload bumps a counter used as the view's key, and changeEvent rebuilds when language
 * or locale changes. openForm runs the proof dialog on the loaded data and reloads afterwards.
 */
#include "packages/partner_pay/partner_account_page.h"

#include "data/partner_pay_api.h"
#include "data/start_step.h"
#include "domain/stay_days.h"
#include "l10n/bidi_runs.h"
#include "l10n/language.h"
#include "l10n/tables/partner_pay_strings.h"
#include "packages/partner_pay/partner_statement_page.h"
#include "packages/partner_pay/proof_dialog.h"
#include "theme/message_bar.h"
#include "theme/qm_card.h"
#include "theme/qm_theme.h"
#include "ui/kit/icons.h"
#include "ui/kit/label.h"
#include "ui/kit/lazy_rows.h"
#include "ui/kit/load_view.h"
#include "ui/kit/navigator.h"
#include "ui/kit/spacing.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Creates a bare widget with a zero-margin vertical layout and hands the layout back through
// `box`; the widget has no parent, so the caller must place it.
QWidget *column(QVBoxLayout **box, int spacing = 8)
{
    auto *w = new QWidget;
    *box = new QVBoxLayout(w);
    (*box)->setContentsMargins(0, 0, 0, 0);
    (*box)->setSpacing(spacing);
    return w;
}

// Each button made here takes `key` as its object name and its visible text as its accessible
// name; `outlined` only sets a property the theme styles by.
QPushButton *button(const QString &text, const QString &key, const QString &icon,
                    const QColor &iconColour, bool outlined)
{
    auto *b = new QPushButton(text);
    b->setObjectName(key);
    b->setAccessibleName(text);
    if (outlined)
        b->setProperty("qmVariant", QStringLiteral("outlined"));
    b->setIcon(materialIcon(icon, iconColour));
    b->setMinimumHeight(44);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// The list's item: one of the proofs. As small as a pointer, the list keeps it without a copy
// on the heap: ten thousand such copies, made at once, held the window's thread.
struct ProofRef
{
    // Points at an element of the loaded view's proof list; the row maker in paySection keeps that
    // list captured.
    const PaymentProof *proof;
};

// The two requests run one after the other. An exception from balance fails the whole load, while
// any exception from view is swallowed and replaced by a default PaymentView, which paySection
// shows as the agent-only text.
QCoro::Task<PartnerAccountData> loadAccount(PartnerPayApi *api, QString org)
{
    PartnerBalance balance = co_await api->balance(org);
    PaymentView view;
    try {
        // Not fatal: without the view the page offers payment at the agent only.
        view = co_await api->view(org);
    } catch (...) {
        view = PaymentView{};
    }
    co_return PartnerAccountData{std::move(balance), std::move(view)};
}
} // namespace

// Without a `today`, propertyDate supplies the date. The loader lambda captures the api pointer
// and org id by value rather than `this`.
PartnerAccountPage::PartnerAccountPage(PartnerPayApi *api, QString orgId, MoneyFormat money,
                                       PartnerPayColors colors, ReceiptPicker pickReceipt,
                                       PartnerStatementApi *statement, QWidget *parent,
                                       partnerpay::Today today)
    : PageFrame(QString(), parent, {.maxWidth = 720}), m_api(api), m_orgId(std::move(orgId)),
      m_money(std::move(money)), m_colors(colors), m_pickReceipt(std::move(pickReceipt)),
      m_statement(statement),
      m_today(today ? std::move(today) : partnerpay::Today([] { return propertyDate(); }))
{
    setObjectName(QStringLiteral("partner-account-page"));
    // Set here for the first showing; changeEvent sets it again when the language changes.
    setTitle(PartnerPayStrings::of(this)(QStringLiteral("title")));
    m_view = new LoadView<PartnerAccountData>(
        nullptr, [api = m_api, org = m_orgId] { return loadAccount(api, org); },
        [this](QWidget *, const PartnerAccountData &data, const std::function<void()> &) {
            return buildBody(data);
        });
    // The failure and retry texts are given as functions of the view rather than fixed strings, so
    // they are looked up in the view's language; the last argument names the failure widget.
    m_view->setOwnTexts(
        [](const QWidget *view) {
            return PartnerPayStrings::of(view)(QStringLiteral("loadFailed"));
        },
        [](const QWidget *view) { return PartnerPayStrings::of(view)(QStringLiteral("retry")); },
        QStringLiteral("pay-load-failed"));
    addBody(m_view);
}

void PartnerAccountPage::changeEvent(QEvent *event)
{
    PageFrame::changeEvent(event);
    // The base handler runs first. rebuild is used rather than reload, so the key and attempt
    // counter stay as they were.
    if (event->type() == QEvent::LocaleChange || event->type() == QEvent::LanguageChange) {
        setTitle(PartnerPayStrings::of(this)(QStringLiteral("title")));
        m_view->rebuild();
    }
}

void PartnerAccountPage::reload()
{
    // Pre-increment makes the first reload's key "1", and each later one a new number, so a key is
    // not reused while the counter grows.
    m_view->setKey(QString::number(++m_attempt));
}

bool PartnerAccountPage::isLoading() const
{
    return m_view->isLoading();
}

// Called by LoadView with each loaded result; the parts are stacked with 16 pixels between them.
QWidget *PartnerAccountPage::buildBody(const PartnerAccountData &data)
{
    const PartnerPayStrings t = PartnerPayStrings::of(this);
    QVBoxLayout *box;
    QWidget *body = column(&box, 16);
    body->setObjectName(QStringLiteral("pay-body"));
    box->addWidget(balanceCard(data.balance));
    box->addWidget(paySection(data.view));
    QPushButton *statement =
        button(t(QStringLiteral("stOpen")), QStringLiteral("pay-open-statement"),
               QStringLiteral("receipt_long"), QmThemeContext::qm(this).ink, true);
    // Every click builds a fresh statement page sharing this page's statement api, org, money
    // format, colours and today, and startStep is given what pushPage returns.
    connect(statement, &QPushButton::clicked, this, [this] {
        auto *page =
            new PartnerStatementPage(m_statement, m_orgId, m_money, m_colors, nullptr, m_today);
        startStep(pushPage(this, page));
    });
    box->addWidget(statement, 0, Qt::AlignLeading);
    return body;
}

QWidget *PartnerAccountPage::balanceCard(const PartnerBalance &balance)
{
    const PartnerPayStrings t = PartnerPayStrings::of(this);
    QVBoxLayout *box;
    QWidget *content = column(&box, 8);
    QLabel *intro = label(t(QStringLiteral("intro")), QmTextStyle::bodySmall, 0, Wrap::yes);
    partnerpay::paintText(intro, m_colors.muted);
    box->addWidget(intro);

    // A negative ledger balance means the partner owes; the amount is then negated before
    // formatting, so -1500 minor units shows as the format of 1500, in the negative colour.
    const bool owes = balance.balanceMinor < 0;
    auto *row = new QHBoxLayout;
    row->addWidget(label(t(owes ? QStringLiteral("balanceOwe") : QStringLiteral("balanceCredit")),
                         QmTextStyle::titleSmall, 700, Wrap::yes),
                   1);
    QLabel *value = label(m_money(owes ? -balance.balanceMinor : balance.balanceMinor),
                          QmTextStyle::headlineSmall, 800);
    value->setObjectName(QStringLiteral("pay-balance"));
    partnerpay::paintText(value, owes ? m_colors.negative : m_colors.positive);
    row->addWidget(value);
    box->addLayout(row);

    auto *limitRow = new QHBoxLayout;
    limitRow->addWidget(label(t(QStringLiteral("debtLimit"))), 1);
    QLabel *limit = label(m_money(balance.maxDebtMinor), QmTextStyle::bodyMedium, 700);
    limit->setObjectName(QStringLiteral("pay-limit"));
    limitRow->addWidget(limit);
    box->addLayout(limitRow);

    // Only BLOCKED and LOW_BALANCE add a status line; any other status shows none. The object name
    // carries the raw status, as in pay-status-BLOCKED.
    const bool blocked = balance.status == QLatin1String("BLOCKED");
    if (blocked || balance.status == QLatin1String("LOW_BALANCE")) {
        QLabel *status =
            label(t(blocked ? QStringLiteral("statusBlocked") : QStringLiteral("statusLow")),
                  QmTextStyle::bodyMedium, 700, Wrap::yes);
        status->setObjectName(QStringLiteral("pay-status-") + balance.status);
        partnerpay::paintText(status, blocked ? m_colors.negative : m_colors.warning);
        box->addWidget(status);
    }
    auto *card = new QmCard(content);
    card->setObjectName(QStringLiteral("pay-balance-card"));
    return card;
}

QWidget *PartnerAccountPage::paySection(const PaymentView &view)
{
    const PartnerPayStrings t = PartnerPayStrings::of(this);
    const QmColors &qm = QmThemeContext::qm(this);
    QVBoxLayout *box;
    QWidget *content = column(&box, 8);
    box->addWidget(label(t(QStringLiteral("payTitle")), QmTextStyle::titleMedium, 800));

    // Without an account only the agent text appears: no copy or sent button is made, so openForm
    // is never reached from this page.
    if (!view.account) {
        QLabel *agent =
            label(t(QStringLiteral("payAgentOnly")), QmTextStyle::bodyMedium, 0, Wrap::yes);
        agent->setObjectName(QStringLiteral("pay-agent-only"));
        box->addWidget(agent);
    } else {
        const PaymentAccount &account = *view.account;
        QStringList methods;
        // Each method code goes through paymentMethodLabel; the labels are joined with " / " into
        // the sentence's methods slot.
        for (const QString &m : account.methods)
            methods << paymentMethodLabel(m);
        QLabel *how = label(t(QStringLiteral("payHow"),
                              {{QStringLiteral("methods"), methods.join(QStringLiteral(" / "))}}),
                            QmTextStyle::bodyMedium, 0, Wrap::yes);
        how->setObjectName(QStringLiteral("pay-how"));
        box->addWidget(how);
        QLabel *caption = label(t(QStringLiteral("payAccount")), QmTextStyle::bodySmall);
        partnerpay::paintText(caption, m_colors.muted);
        box->addWidget(caption);
        // The shown number goes through payLtr, while the copy button puts the plain accountNumber
        // on the clipboard.
        QLabel *number = label(payLtr(account.accountNumber), QmTextStyle::titleMedium, 800);
        number->setObjectName(QStringLiteral("pay-account"));
        number->setTextInteractionFlags(Qt::TextSelectableByMouse);
        box->addWidget(number);
        if (!account.accountHolder.isEmpty()) {
            QLabel *holder =
                label(t(QStringLiteral("payHolder")) + QLatin1Char(' ') + account.accountHolder,
                      QmTextStyle::bodySmall, 0, Wrap::yes);
            holder->setObjectName(QStringLiteral("pay-holder"));
            box->addWidget(holder);
        }
        auto *actions = new QHBoxLayout;
        actions->setSpacing(8);
        QPushButton *copy = button(t(QStringLiteral("payCopy")), QStringLiteral("pay-copy"),
                                   QStringLiteral("content_copy"), qm.ink, true);
        // Taken by value, so the lambda holds its own string apart from the loaded data.
        const QString plain = account.accountNumber;
        connect(copy, &QPushButton::clicked, this, [this, plain] {
            QGuiApplication::clipboard()->setText(plain);
            // The clipboard is set whether or not the page is visible; only the confirmation
            // message needs it visible.
            if (isVisible())
                showMessage(this, PartnerPayStrings::of(this)(QStringLiteral("payCopied")));
        });
        actions->addWidget(copy);
        QPushButton *sent = button(t(QStringLiteral("paySent")), QStringLiteral("pay-sent"),
                                   QStringLiteral("receipt"), qm.onBrand, false);
        // The page goes in as a QPointer so that openForm can tell, after the dialog, whether the
        // page still exists.
        connect(sent, &QPushButton::clicked, this,
                [this] { startStep(openForm(QPointer<PartnerAccountPage>(this))); });
        actions->addWidget(sent);
        actions->addStretch(1);
        box->addLayout(actions);
    }

    // The history heading and list appear only when at least one proof was sent.
    if (!view.proofs.isEmpty()) {
        box->addSpacing(8);
        box->addWidget(label(t(QStringLiteral("payHistory")), QmTextStyle::titleSmall, 800));
        // Rows made as they scroll into view: years of payments run to thousands.
        auto *proofs = new LazyRows(nullptr, std::max(0, box->spacing()));
        proofs->setObjectName(QStringLiteral("pay-proofs"));
        QList<ProofRef> refs;
        refs.reserve(view.proofs.size());
        // Each ref is a pointer into view.proofs, and the first lambda below keys each row by its
        // proof's id.
        for (const PaymentProof &p : view.proofs)
            refs.append({&p});
        // The maker holds the proofs its items point at for as long as the list lives.
        proofs->sync<ProofRef>(
            refs, [](const ProofRef &ref) { return ref.proof->id; },
            [this, held = view.proofs](const ProofRef &ref) { return proofRow(*ref.proof); });
        box->addWidget(proofs);
    }
    auto *card = new QmCard(content);
    card->setObjectName(QStringLiteral("account-pay"));
    return card;
}

QWidget *PartnerAccountPage::proofRow(const PaymentProof &p)
{
    const PartnerPayStrings t = PartnerPayStrings::of(this);
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("pay-proof-") + p.id);
    auto *line = new QHBoxLayout(row);
    setGaps(line, Gap::tight, Gap::tight);
    // The confirmed amount wins when present, otherwise the amount sent: sent 5000 and confirmed
    // 4800 shows 4800.
    const qint64 shown = p.confirmedAmountMinor.value_or(p.amountMinor);
    line->addWidget(label(m_money(shown) + QStringLiteral(" · ") + paymentMethodLabel(p.method) +
                              QStringLiteral(" · ") + payLtr(p.paidOn),
                          QmTextStyle::bodySmall),
                    1);
    QString text;
    QColor colour;
    // CONFIRMED and REJECTED get their own texts; every other status, unknown ones included, shows
    // as pending in the muted colour.
    if (p.status == QLatin1String("CONFIRMED")) {
        text = t(QStringLiteral("payConfirmed"));
        colour = m_colors.positive;
    } else if (p.status == QLatin1String("REJECTED")) {
        text = t(QStringLiteral("payRejected"),
                 {{QStringLiteral("reason"), ownIsolate(p.rejectReason.value_or(QString()))}});
        colour = m_colors.negative;
    } else {
        text = t(QStringLiteral("payPending"));
        colour = m_colors.muted;
    }
    QLabel *status = label(text, QmTextStyle::bodySmall, 700, Wrap::yes);
    status->setObjectName(QStringLiteral("pay-proof-status-") + p.id);
    // Trailing alignment puts the status at the far side of the reading direction, right in
    // left-to-right text and left in Arabic.
    status->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    partnerpay::paintText(status, colour);
    line->addWidget(status, 1);
    return row;
}

// Static and taking a QPointer, because the page may be destroyed while the dialog runs; `self` is
// checked again after the co_await before any member is touched.
QCoro::Task<> PartnerAccountPage::openForm(QPointer<PartnerAccountPage> self)
{
    // Returns at once when the page is gone, nothing has loaded yet, or the loaded view has no
    // account.
    if (!self || !self->m_view->data() || !self->m_view->data()->view.account)
        co_return;
    // A reference into the LoadView's data, used only before the co_await, since a reload while
    // the dialog is open could replace that data.
    const PartnerAccountData &data = *self->m_view->data();
    const PartnerBalance &balance = data.balance;
    // A due amount is given only when the partner owes; with a zero or positive balance the dialog
    // gets none.
    const std::optional<qint64> due =
        balance.balanceMinor < 0 ? std::optional<qint64>(balance.dueMinor()) : std::nullopt;
    // The dialog is parented to the page's window, not to the page itself.
    auto *dialog = new ProofDialog(self->m_api, self->m_orgId, *data.view.account, self->m_colors,
                                   due, self->m_pickReceipt, self->m_today, self->window());
    // A failure reported by the dialog reloads the page if it still exists.
    dialog->setOnFailure([self] {
        if (self)
            self->reload();
    });
    // Only a result of true counts as a proof accepted; false or an empty result returns with no
    // message and no reload.
    const std::optional<bool> result = co_await ProofDialog::run(dialog);
    if (!self || result != true)
        co_return;
    // The message needs the page visible; the reload happens either way.
    if (self->isVisible())
        showMessage(self, PartnerPayStrings::of(self)(QStringLiteral("payDone")));
    self->reload();
}
