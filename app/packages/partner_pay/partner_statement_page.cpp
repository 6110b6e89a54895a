/*
 * Shows a partner's statement one month at a time, with arrows to step between months and totals
 * below the lines. The shown month lives in m_month: go moves it, retext redraws the
 * month-dependent texts and arrows, and reload gives the LoadView a key made from the month and a
 * counter. Each load fetches the month's range through loadStatement, which keys the lines on a
 * worker thread, and buildStatement turns the result into rows made as they scroll into view.
 * statementLineKeys gives every line its own key even when numbers repeat or are missing.
 */
#include "packages/partner_pay/partner_statement_page.h"

#include "data/aside_read.h"
#include "data/partner_pay_api.h"
#include "data/start_step.h"
#include "domain/stay_days.h"
#include "l10n/tables/partner_pay_strings.h"
#include "theme/qm_card.h"
#include "theme/qm_theme.h"
#include "ui/kit/dialog_frame.h"
#include "ui/kit/icons.h"
#include "ui/kit/label.h"
#include "ui/kit/lazy_rows.h"
#include "ui/kit/load_view.h"
#include "ui/kit/spacing.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

// First and last day of the date's month as yyyy-MM-dd strings; the first is day 1, and the last
// is found as the day before the next month's first, so 28-, 29-, 30- and 31-day months all come
// out right.
std::pair<QString, QString> monthRange(const QDate &date)
{
    const QDate first(date.year(), date.month(), 1);
    const QDate last = first.addMonths(1).addDays(-1);
    return {first.toString(QStringLiteral("yyyy-MM-dd")),
            last.toString(QStringLiteral("yyyy-MM-dd"))};
}

namespace {
// A line of the statement with its key and whether it is the last (no divider below it).
struct KeyedLine
{
    QString key;
    StatementLine line;
    // True only for the final line, so lineRow leaves its divider off.
    bool last = false;
};
} // namespace

// The statement as the page shows it: its lines keyed, the totals apart.
struct KeyedStatement
{
    QList<KeyedLine> lines;
    PartnerStatement totals; // without its lines
};

namespace {
// The statement is taken by value; keys and lines are paired by index, which relies on
// statementLineKeys returning one key per line.
KeyedStatement keyed(PartnerStatement statement)
{
    KeyedStatement out;
    const QStringList keys = statementLineKeys(statement.lines);
    out.lines.reserve(statement.lines.size());
    for (int i = 0; i < statement.lines.size(); ++i)
        out.lines.append({keys.at(i), statement.lines.at(i), i + 1 == statement.lines.size()});
    // Emptying the lines before the move leaves the totals without a copy of them.
    statement.lines = {};
    out.totals = std::move(statement);
    return out;
}

// The lines are keyed on a worker thread: for a month of ten thousand lines, keying them held the
// window's thread longer than a frame.
QCoro::Task<KeyedStatement> loadStatement(PartnerStatementApi *api, QString orgId, QString from,
                                          QString to)
{
    // The request is awaited here; only the keying is handed to startAside.
    PartnerStatement statement = co_await api->statement(orgId, from, to);
    auto keying = awaitAside(startAside<KeyedStatement>(
        [statement = std::move(statement)]() mutable { return keyed(std::move(statement)); }));
    co_return co_await std::move(keying);
}
} // namespace

// Each key comes from the line's number, or "none" when it has none, and repeats get a count
// suffix: numbers 7, 7, none, 7 give st-line-7, st-line-7-2, st-line-none, st-line-7-3.
QStringList statementLineKeys(const QList<StatementLine> &lines)
{
    QStringList keys;
    QHash<QString, int> seen;
    for (const StatementLine &l : lines) {
        const QString base = QStringLiteral("st-line-") +
                             (l.number ? QString::number(*l.number) : QStringLiteral("none"));
        // operator[] inserts 0 for a new base, so its first occurrence counts 1 and keeps the bare
        // key.
        const int n = ++seen[base];
        keys << (n == 1 ? base : base + QLatin1Char('-') + QString::number(n));
    }
    return keys;
}

// Without a `today`, propertyDate supplies the date; the page starts on the first day of today's
// month.
PartnerStatementPage::PartnerStatementPage(PartnerStatementApi *api, QString orgId,
                                           partnerpay::MoneyFormat money, PartnerPayColors colors,
                                           QWidget *parent, partnerpay::Today today)
    : PageFrame(QString(), parent, {.maxWidth = 720}), m_api(api), m_orgId(std::move(orgId)),
      m_money(std::move(money)), m_colors(colors),
      m_today(today ? std::move(today) : partnerpay::Today([] { return propertyDate(); }))
{
    setObjectName(QStringLiteral("partner-statement-page"));
    const QDate now = m_today();
    m_month = QDate(now.year(), now.month(), 1);

    m_intro = label(QString(), QmTextStyle::bodyMedium, 0, Wrap::yes);
    partnerpay::paintText(m_intro, m_colors.muted);
    addBody(m_intro);

    auto *bar = new QWidget;
    auto *row = new QHBoxLayout(bar);
    setGaps(row, Gap::small, Gap::small);
    m_prev = new QToolButton;
    m_prev->setObjectName(QStringLiteral("st-prev"));
    m_next = new QToolButton;
    m_next->setObjectName(QStringLiteral("st-next"));
    // Both arrows share one look; their icons and texts are set by retext.
    for (QToolButton *b : {m_prev, m_next}) {
        b->setAutoRaise(true);
        b->setIconSize(QSize(28, 28));
        b->setCursor(Qt::PointingHandCursor);
    }
    // Each arrow moves the shown month by one and starts its load through go.
    connect(m_prev, &QToolButton::clicked, this, [this] { go(-1); });
    connect(m_next, &QToolButton::clicked, this, [this] { go(1); });
    m_monthLabel = label(QString(), QmTextStyle::titleMedium, 800);
    m_monthLabel->setObjectName(QStringLiteral("st-month"));
    m_monthLabel->setAlignment(Qt::AlignCenter);
    row->addWidget(m_prev);
    row->addWidget(m_monthLabel, 1);
    row->addWidget(m_next);
    addBody(bar);
    // Each load asks for the month shown when it starts.
    m_view = new LoadView<KeyedStatement>(
        nullptr,
        [this] {
            // m_month is read when the load starts, so the request matches the month in the key as
            // long as every change of m_month is followed by reload, as go does.
            const auto [from, to] = monthRange(m_month);
            return loadStatement(m_api, m_orgId, from, to);
        },
        [this](QWidget *, const KeyedStatement &statement, const std::function<void()> &) {
            return buildStatement(statement);
        });
    m_view->setOwnTexts(
        [](const QWidget *view) {
            return PartnerPayStrings::of(view)(QStringLiteral("loadFailed"));
        },
        [](const QWidget *view) { return PartnerPayStrings::of(view)(QStringLiteral("retry")); },
        QStringLiteral("st-failed"));
    addBody(m_view);
    // retext runs first so the month label and arrows are right before anything loads; reload then
    // sets the first key, with attempt 1.
    retext();
    reload();
    // The month loads at once, not only once shown.
    m_view->reload();
}

bool PartnerStatementPage::isLoading() const
{
    return m_view->isLoading();
}

void PartnerStatementPage::go(int step)
{
    // addMonths keeps the first day of the month, since every month has one.
    m_month = m_month.addMonths(step);
    retext();
    reload();
}

void PartnerStatementPage::reload()
{
    // The month and a counter: a month left and come back to, or a reload, is a fresh view.
    m_view->setKey(m_month.toString(QStringLiteral("yyyy-MM")) + QLatin1Char('|') +
                   QString::number(++m_attempt));
}

void PartnerStatementPage::retext()
{
    const PartnerPayStrings t = PartnerPayStrings::of(this);
    const QmColors &qm = QmThemeContext::qm(this);
    setTitle(t(QStringLiteral("stTitle")));
    m_intro->setText(t(QStringLiteral("stIntro")));
    // In right-to-left layouts earlier months lie to the right, so "previous" gets the
    // right-pointing chevron and "next" the left one.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // The arrows point the way the months run on the reading line.
    m_prev->setIcon(materialIcon(
        rtl ? QStringLiteral("chevron_right") : QStringLiteral("chevron_left"), qm.ink));
    m_next->setIcon(materialIcon(
        rtl ? QStringLiteral("chevron_left") : QStringLiteral("chevron_right"), qm.ink));
    m_prev->setToolTip(t(QStringLiteral("stPrev")));
    m_prev->setAccessibleName(t(QStringLiteral("stPrev")));
    m_next->setToolTip(t(QStringLiteral("stNext")));
    m_next->setAccessibleName(t(QStringLiteral("stNext")));
    m_monthLabel->setText(payLtr(m_month.toString(QStringLiteral("yyyy-MM"))));
    const QDate now = m_today();
    // Next is disabled only while today's month is shown, which stops the buttons from reaching a
    // month after it.
    m_next->setEnabled(QDate(now.year(), now.month(), 1) != m_month);
}

void PartnerStatementPage::changeEvent(QEvent *event)
{
    PageFrame::changeEvent(event);
    // A style change redoes only the texts and icons, whose colour comes from the theme; the other
    // three events also rebuild the loaded body so its texts follow.
    if (event->type() == QEvent::LocaleChange || event->type() == QEvent::LanguageChange ||
        event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::StyleChange) {
        retext();
        if (event->type() != QEvent::StyleChange)
            m_view->rebuild();
    }
}

// The title shows the line number, or "-" without one; the subtitle takes the first ten characters
// of `at` and adds the order amount only when one is present.
QWidget *PartnerStatementPage::lineRow(const QString &key, const StatementLine &l, bool last)
{
    const PartnerPayStrings t = PartnerPayStrings::of(this);
    auto *row = new QWidget;
    row->setObjectName(key);
    auto *line = new QHBoxLayout(row);
    setGaps(line, Gap::tight, Gap::tight);
    auto *text = new QVBoxLayout;
    text->setSpacing(2);
    const QString number = l.number ? QString::number(*l.number) : QStringLiteral("-");
    text->addWidget(label(t(QStringLiteral("stLine"), {{QStringLiteral("number"), payLtr(number)}}),
                          QmTextStyle::bodyLarge, 700));
    QString sub = payLtr(l.at.left(10));
    if (l.orderMinor) {
        sub += QStringLiteral(" · ") + t(QStringLiteral("stLineAmount"),
                                         {{QStringLiteral("amount"), m_money(*l.orderMinor)}});
    }
    QLabel *subtitle = label(sub, QmTextStyle::bodySmall);
    partnerpay::paintText(subtitle, m_colors.muted);
    text->addWidget(subtitle);
    line->addLayout(text, 1);
    // The commission amount sits at the row's far side, in the bold large style.
    line->addWidget(label(m_money(l.commissionMinor), QmTextStyle::bodyLarge, 800));
    // The divider below each line but the last goes with its row.
    return last ? row : overDivider(row, 6);
}

// An empty month shows the empty text instead of a card of lines; the truncated note and the
// totals show either way.
QWidget *PartnerStatementPage::buildStatement(const KeyedStatement &keyed)
{
    const PartnerStatement &s = keyed.totals;
    const PartnerPayStrings t = PartnerPayStrings::of(this);
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("st-body"));
    auto *box = new QVBoxLayout(body);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(8);

    if (keyed.lines.isEmpty()) {
        QLabel *empty = label(t(QStringLiteral("stEmpty")));
        empty->setObjectName(QStringLiteral("st-empty"));
        empty->setAlignment(Qt::AlignCenter);
        box->addWidget(empty);
    } else {
        auto *list = new QWidget;
        auto *rows = new QVBoxLayout(list);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(6);
        // Rows made as they scroll into view: a busy month runs to thousands of lines.
        auto *lazy = new LazyRows(nullptr, 6);
        lazy->setObjectName(QStringLiteral("st-lines"));
        // Rows are keyed by the keys from statementLineKeys, which do not repeat within one
        // statement.
        lazy->sync<KeyedLine>(
            keyed.lines, [](const KeyedLine &l) { return l.key; },
            [this](const KeyedLine &l) { return lineRow(l.key, l.line, l.last); });
        rows->addWidget(lazy);
        box->addWidget(new QmCard(list));
    }
    if (s.truncated) {
        QLabel *cut = label(t(QStringLiteral("stTruncated")), QmTextStyle::bodySmall);
        cut->setObjectName(QStringLiteral("st-truncated"));
        partnerpay::paintText(cut, m_colors.muted);
        box->addWidget(cut);
    }
    box->addWidget(divider());
    // Adds one label-and-amount row to `box`; with no colour the amount keeps the theme's text
    // colour.
    auto total = [&](const char *key, const char *objectName, qint64 minor,
                     std::optional<QColor> colour) {
        auto *row = new QHBoxLayout;
        row->addWidget(label(t(QLatin1String(key))), 1);
        QLabel *value = label(m_money(minor), QmTextStyle::bodyLarge, 800);
        value->setObjectName(QLatin1String(objectName));
        if (colour)
            partnerpay::paintText(value, *colour);
        row->addWidget(value);
        box->addLayout(row);
    };
    total("stDue", "st-due", s.dueMinor, std::nullopt);
    // The gift row appears only when something was used; due, paid and balance always show.
    if (s.usedMinor > 0)
        total("stGift", "st-gift", s.usedMinor, std::nullopt);
    total("stPaid", "st-paid", s.paidMinor, m_colors.positive);
    // The balance is coloured negative below zero and positive at zero or above, and unlike the
    // account page its signed value goes to the money format unchanged.
    total("stBalance", "st-balance", s.balanceMinor,
          s.balanceMinor < 0 ? m_colors.negative : m_colors.positive);
    return body;
}
