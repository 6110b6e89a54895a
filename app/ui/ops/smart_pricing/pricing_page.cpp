/*
 * The pricing page of one unit: its base price, its price rules with adding and deleting, the
 * discount and extras form, and a month calendar of nightly prices whose drag selection opens a
 * special-date rule form. A LoadView runs load, which fetches the rules and the month's days
 * together, and hands the result to build. build makes the content once per language; later loads
 * update the rules list, the month header and the calendar in place. Writes run as coroutines
 * started with startStep: ruleForm opens a dialog that submits through submitRule and sendRule,
 * and removeStep and pricingStep go through runWrite, with BusyKeys blocking repeated presses. The
 * load function shares m_loadMonth with the page, so every reload reads the month chosen last.
 */
#include "ui/ops/smart_pricing/pricing_page.h"

#include "data/ops_api.h"
#include "data/start_step.h"
#include "data/write_once.h"
#include "l10n/language.h"
#include "l10n/money.h"
#include "l10n/tables/ops_strings.h"
#include "l10n/text_format.h"
#include "state/stay_controller.h"
#include "theme/message_bar.h"
#include "theme/qm_card.h"
#include "theme/qm_theme.h"
#include "ui/kit/busy_button.h"
#include "ui/kit/dialog_frame.h"
#include "ui/kit/error_line.h"
#include "ui/kit/flow_layout.h"
#include "ui/kit/form_dialog.h"
#include "ui/kit/icons.h"
#include "ui/kit/kv.h"
#include "ui/kit/label.h"
#include "ui/kit/label_text.h"
#include "ui/kit/lazy_rows.h"
#include "ui/kit/navigator.h"
#include "ui/kit/pick_ymd.h"
#include "ui/kit/run_write.h"
#include "ui/kit/section_title.h"
#include "ui/kit/spacing.h"
#include "ui/kit/text_field.h"
#include "ui/ops/smart_pricing/price_calendar_grid.h"
#include "ui/ops/smart_pricing/pricing_logic.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace {
// Object names that build, syncRules and showMonthHeader use with findChild to reach widgets
// inside content built earlier.
const QString kContentKey = QStringLiteral("pricing-content");
const QString kRulesKey = QStringLiteral("pricing-rules");
const QString kGridHolderKey = QStringLiteral("pricing-grid-holder");
// The weekday chips of the rule form, Sunday first, as the server numbers them.
constexpr int kWeekdays[] = {0, 1, 2, 3, 4, 5, 6};

QString dayTextOf(const QDate &date)
{
    // The date text of the calendar request and of the rule form's dates.
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

QLabel *muted(const QString &text)
{
    auto *l = label(text, QmTextStyle::bodySmall, 0, Wrap::yes);
    QmThemeContext::setColorRole(l, "muted");
    return l;
}

QPushButton *outlined(const QString &key, const QString &text, const QString &icon,
                      const QWidget *context)
{
    auto *b = new QPushButton(text);
    b->setObjectName(key);
    b->setProperty("qmVariant", QStringLiteral("outlined"));
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumHeight(40);
    if (!icon.isEmpty())
        b->setIcon(materialIcon(icon, QmThemeContext::qm(context).violet, 20));
    return b;
}

QToolButton *iconButton(const QString &key, const QString &icon, const QColor &colour,
                        const QString &name)
{
    auto *b = new QToolButton;
    b->setObjectName(key);
    b->setIcon(materialIcon(icon, colour, 24));
    b->setIconSize(QSize(24, 24));
    b->setAutoRaise(true);
    b->setMinimumSize(40, 40);
    b->setCursor(Qt::PointingHandCursor);
    b->setToolTip(name);
    b->setAccessibleName(name);
    return b;
}

// What the rule form holds besides its text fields.
struct RuleFormState
{
    std::optional<QString> from;
    std::optional<QString> to;
    // A new weekend form starts with 5 and 6 checked, in the 0 = Sunday numbering.
    QSet<int> weekdays{5, 6}; // Friday and Saturday
};

QString dateButtonText(const OpsStrings &t, const char *key, const std::optional<QString> &day)
{
    // The caption, ": ", then the date wrapped by ltrIsolate, or "—" while no date is set.
    return t(QString::fromLatin1(key)) + QStringLiteral(": ") +
           (day ? ltrIsolate(*day) : QStringLiteral("—"));
}

QCoro::Task<> pickInto(QPointer<QPushButton> button, std::shared_ptr<RuleFormState> state,
                       bool isFrom)
{
    if (!button)
        co_return;
    // The end picker opens at the end already chosen, else at the start date, so picking an end
    // begins near the start.
    const std::optional<QString> initial =
        isFrom ? state->from : (state->to ? state->to : state->from);
    const std::optional<QString> picked = co_await pickYmd(button, initial);
    // Cancelling the picker keeps the date that was set.
    if (!picked || !button)
        co_return;
    (isFrom ? state->from : state->to) = *picked;
    // The button is checked again after the await because the dialog may have closed while the
    // picker was open.
    const OpsStrings t = OpsStrings::of(button);
    button->setText(dateButtonText(t, isFrom ? "from" : "to", *picked));
}

QCoro::Task<> addRule(OpsApi *ops, QString org, QString unitId, QJsonObject body, QString key)
{
    co_await ops->addPriceRule(org, unitId, body, key);
}

// The ids of the unit's rules that this body would make.
QCoro::Task<QSet<QString>> rulesLike(OpsApi *ops, QString org, QString unitId, QJsonObject body)
{
    // Keeps the current rules that match the body's kind, price and both dates; a weekend body has
    // no dates, so it matches rules whose dates are both none. Weekdays, minimum stay and label
    // are not compared.
    const QList<PriceRule> rules = co_await ops->priceRules(org, unitId);
    const auto text = [&body](const char *key) {
        const QJsonValue v = body.value(QLatin1String(key));
        return v.isString() ? std::optional<QString>(v.toString()) : std::nullopt;
    };
    QSet<QString> ids;
    for (const PriceRule &r : rules) {
        if (r.kind == text("kind") &&
            r.priceMinor == body.value(QLatin1String("priceMinor")).toInteger() &&
            r.from == text("from") && r.to == text("to"))
            ids.insert(r.id);
    }
    co_return ids;
}

// Sent with the form's key; after an unknown outcome a rule like it that was not there before
// its first sending is the one sent.
QCoro::Task<> sendRule(std::shared_ptr<WriteOnce> write, OpsApi *ops, QString org, QString unitId,
                       QJsonObject body, QString key)
{
    const std::function<QCoro::Task<>()> send = [ops, org, unitId, body, key] {
        return addRule(ops, org, unitId, body, key);
    };
    const std::function<QCoro::Task<QSet<QString>>()> like = [ops, org, unitId, body] {
        return rulesLike(ops, org, unitId, body);
    };
    // sendOrFind gets both the sending and the lookup of rules like this one, which is used after
    // an unknown outcome.
    co_await sendOrFind(write, send, like);
}

QCoro::Task<> sendRemoval(OpsApi *ops, QString org, QString unitId, QString ruleId)
{
    co_await ops->removePriceRule(org, unitId, ruleId);
}

QCoro::Task<> sendPricing(OpsApi *ops, QString org, QString unitId, QJsonObject body)
{
    co_await ops->setPricing(org, unitId, body);
}

// The form's one rule: sent with the form's key; after a failure `reread` shows the rules again.
QCoro::Task<bool> submitRule(QPointer<QWidget> context, QPointer<TextField> price,
                             QPointer<TextField> minNights, QPointer<TextField> labelField,
                             QPointer<ErrorLine> error, std::shared_ptr<RuleFormState> state,
                             QString kind, OpsApi *ops, QString org, QString unitId,
                             std::shared_ptr<WriteOnce> write, std::function<void()> reread)
{
    // The dialog or the page has gone: nothing is sent and the submit reports false.
    if (!context || !price || !minNights || !labelField)
        co_return false;
    RuleForm form;
    form.kind = kind;
    form.price = price->text();
    form.from = state->from;
    form.to = state->to;
    form.weekdays = state->weekdays;
    form.minNights = minNights->text();
    form.label = labelField->text();
    const std::optional<QJsonObject> body = ruleBody(form);
    // A form that does not build a body shows the generic validation message and sends nothing.
    if (!body) {
        if (error)
            error->setError(OpsStrings::of(context)(QStringLiteral("err_validation")));
        co_return false;
    }
    if (error)
        error->clearError();
    write->carry(*body);
    // Named before the co_await: the captures must outlive the request.
    const std::function<QCoro::Task<>(QString)> action = [write, ops, org, unitId,
                                                          body = *body](QString key) {
        return sendRule(write, ops, org, unitId, body, key);
    };
    // The dialog gets runWrite's outcome; reread is passed along so a failure reloads the rules.
    co_return co_await runWrite(context, write, action, reread);
}
} // namespace

// m_month starts as the 1st of this month (on the 17th, addDays(-16)); the discount fields start
// from the unit's stored values in field form.
PricingPage::PricingPage(StayController *stay, StayUnit unit, QWidget *parent)
    : PageFrame(QString(), parent), m_stay(stay), m_unit(std::move(unit)),
      m_month(QDate::currentDate().addDays(1 - QDate::currentDate().day())),
      m_loadMonth(std::make_shared<QDate>(m_month)), m_weekly(bpText(m_unit.weeklyDiscountBp)),
      m_baseGuests(m_unit.baseGuests ? QString::number(*m_unit.baseGuests) : QString()),
      m_extra(minorText(m_unit.extraGuestFeeMinor)), m_tax(minorText(m_unit.taxPerGuestNightMinor))
{
    setObjectName(QStringLiteral("pricing-page"));
    // Renames the frame's title label so this page's title has its own name.
    if (auto *title = findChild<QLabel *>(QStringLiteral("page-title")))
        title->setObjectName(QStringLiteral("pricing-title"));
    OpsApi *ops = m_stay->ops();
    // With no current organisation the requests get an empty org id.
    const QString org = m_stay->current() ? m_stay->current()->id : QString();
    const QString unitId = m_unit.id;
    // The load lambda holds the shared month pointer rather than a date, so showMonth changes what
    // the next load fetches without making a new LoadView.
    m_load = new LoadView<PricingData>(
        m_stay,
        // The month is read when a load starts; the load itself holds only values.
        [month = m_loadMonth, ops, org, unitId] { return load(ops, org, unitId, *month); },
        [this](QWidget *current, const PricingData &data,
               const LoadView<PricingData>::Reload &reload) {
            return build(current, data, reload);
        });
    m_load->setKey(loadKey());
    addBody(m_load);
    body()->addStretch(1);
    retext();
}

QString PricingPage::loadKey() const
{
    // The save version, "-", then the first day of the month.
    return QString::number(m_version) + QLatin1Char('-') + dayTextOf(m_month);
}

void PricingPage::retext()
{
    setTitle(OpsStrings::of(this)(QStringLiteral("nav_pricing")) + QStringLiteral(" · ") +
             m_unit.nameFor(uiLang(this)));
}

void PricingPage::changeEvent(QEvent *event)
{
    PageFrame::changeEvent(event);
    // The title is redone at once, and the reload makes build see a "lang" that differs and build
    // the content anew.
    if (event->type() == QEvent::LocaleChange) {
        retext();
        // The content is built in the new language from the data it holds.
        if (m_load->hasData())
            m_load->reload();
    }
}

QCoro::Task<PricingData> PricingPage::load(OpsApi *ops, QString org, QString unitId, QDate month)
{
    const QString from = dayTextOf(month);
    const QString to = dayTextOf(month.addMonths(1));
    // Both requests run together; the load fails when either does.
    QCoro::Task<QList<PriceRule>> rulesTask = ops->priceRules(org, unitId);
    QCoro::Task<QList<PriceDay>> daysTask = ops->priceCalendar(org, unitId, from, to);
    PricingData data;
    data.month = month;
    // The first failure is kept and rethrown only after both awaits, so the second request is
    // still awaited when the first fails.
    std::exception_ptr failure;
    try {
        data.rules = co_await std::move(rulesTask);
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        data.days = co_await std::move(daysTask);
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    if (failure)
        std::rethrow_exception(failure);
    co_return data;
}

QWidget *PricingPage::build(QWidget *current, const PricingData &data,
                            const LoadView<PricingData>::Reload &reload)
{
    const QString lang = uiLang(this);
    // Recorded for every load, in place or new.
    m_shownMonth = data.month;
    // Loaded again (a rule saved or removed, another month): the rules, the month and the
    // calendar change in place, so the page keeps its scroll position.
    if (current && current->property("lang").toString() == lang) {
        syncRules(current, data.rules, reload);
        showMonthHeader(current, data.month);
        if (auto *holder = current->findChild<QWidget *>(kGridHolderKey)) {
            QLayout *box = holder->layout();
            // Each item is taken from the holder and its widget deleted; a new grid is made
            // because PriceCalendarGrid takes its month and days only in its constructor.
            while (QLayoutItem *item = box->takeAt(0)) {
                delete item->widget();
                delete item;
            }
            box->addWidget(calendar(data));
        }
        return current;
    }

    const OpsStrings t = OpsStrings::of(this);
    auto *content = new QWidget;
    content->setObjectName(kContentKey);
    // Read by the next build to choose between updating in place and building anew.
    content->setProperty("lang", lang);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto *base = new KV(t(QStringLiteral("pr_base")), moneyText(lang, m_unit.priceMinor), true);
    base->setValueKey(QStringLiteral("pricing-base"));
    column->addWidget(new QmCard(base));

    column->addWidget(new SectionTitle(t(QStringLiteral("pr_rules"))));
    column->addWidget(muted(t(QStringLiteral("pr_rules_hint"))));
    auto *none = muted(t(QStringLiteral("pr_none")));
    none->setObjectName(QStringLiteral("rules-none"));
    column->addWidget(none);
    auto *rules = new LazyRows(nullptr, 8);
    rules->setObjectName(kRulesKey);
    column->addWidget(rules);
    // syncRules finds the rows by object name, so they must already be in content's layout (and so
    // its children) when this runs.
    syncRules(content, data.rules, reload);

    auto *adds = new QWidget;
    auto *flow = new FlowLayout(adds, 8);
    setGaps(flow, Gap::tight, Gap::tight);
    const struct
    {
        const QString &kind;
        const char *text;
        const char *icon;
        const char *key;
    } addButtons[] = {{kRuleWeekend, "pr_add_weekend", "weekend", "add-weekend"},
                      {kRuleSeason, "pr_add_season", "wb_sunny", "add-season"},
                      {kRuleSpecial, "pr_add_special", "event", "add-special"}};
    for (const auto &a : addButtons) {
        auto *b = outlined(QString::fromLatin1(a.key), t(QString::fromLatin1(a.text)),
                           QString::fromLatin1(a.icon), this);
        // Copied so the lambda owns the kind rather than a reference into the table.
        const QString kind = a.kind;
        // Buttons open the form with no dates set.
        connect(b, &QPushButton::clicked, this, [this, kind] { addRule(kind); });
        flow->addWidget(b);
    }
    column->addWidget(adds);

    column->addWidget(discounts());

    column->addWidget(new SectionTitle(t(QStringLiteral("pr_calendar"))));
    auto *monthRow = new QHBoxLayout;
    // In a right-to-left layout the chevrons are swapped, so the previous-month button points
    // toward where reading starts.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QColor ink = QmThemeContext::qm(this).ink;
    auto *prev = iconButton(QStringLiteral("pc-prev"),
                            rtl ? QStringLiteral("chevron_right") : QStringLiteral("chevron_left"),
                            ink, QString());
    auto *next = iconButton(QStringLiteral("pc-next"),
                            rtl ? QStringLiteral("chevron_left") : QStringLiteral("chevron_right"),
                            ink, QString());
    auto *title = label(QString(), QmTextStyle::titleMedium, 700);
    title->setObjectName(QStringLiteral("pc-month"));
    title->setAlignment(Qt::AlignCenter);
    // Steps from m_month, which showMonth sets at once, so two quick clicks move two months even
    // before the first load arrives.
    connect(prev, &QToolButton::clicked, this, [this] { showMonth(m_month.addMonths(-1)); });
    connect(next, &QToolButton::clicked, this, [this] { showMonth(m_month.addMonths(1)); });
    monthRow->addWidget(prev);
    monthRow->addWidget(title, 1);
    monthRow->addWidget(next);
    column->addLayout(monthRow);
    column->addWidget(muted(t(QStringLiteral("pr_drag_hint"))));
    auto *holder = new QWidget;
    holder->setObjectName(kGridHolderKey);
    auto *holderBox = new QVBoxLayout(holder);
    holderBox->setContentsMargins(0, 0, 0, 0);
    holderBox->addWidget(calendar(data));
    column->addWidget(holder);
    // The title is created empty; it and the arrow names are filled here once the widgets are in
    // content.
    showMonthHeader(content, data.month);
    return content;
}

void PricingPage::showMonthHeader(QWidget *content, QDate month)
{
    const QString lang = uiLang(this);
    if (auto *title = content->findChild<BidiText *>(QStringLiteral("pc-month")))
        setLabelText(title, monthYear(lang, month));
    const struct
    {
        const char *key;
        int step;
    } arrows[] = {{"pc-prev", -1}, {"pc-next", 1}};
    for (const auto &a : arrows) {
        if (auto *b = content->findChild<QToolButton *>(QString::fromLatin1(a.key))) {
            // Each arrow is named after the month it leads to, e.g. the next arrow under May reads
            // June.
            const QString name = monthYear(lang, month.addMonths(a.step));
            b->setToolTip(name);
            b->setAccessibleName(name);
        }
    }
}

void PricingPage::syncRules(QWidget *content, const QList<PriceRule> &rules,
                            const LoadView<PricingData>::Reload &reload)
{
    if (auto *none = content->findChild<QLabel *>(QStringLiteral("rules-none")))
        none->setVisible(rules.isEmpty());
    auto *rows = content->findChild<LazyRows *>(kRulesKey);
    if (!rows)
        return;
    rows->setVisible(!rules.isEmpty());
    // Rows are keyed by rule id, and ruleCard makes the card for a rule.
    rows->sync<PriceRule>(
        rules, [](const PriceRule &r) { return r.id; },
        [this, reload](const PriceRule &r) { return ruleCard(r, reload); });
}

QWidget *PricingPage::ruleCard(const PriceRule &rule, const LoadView<PricingData>::Reload &reload)
{
    const OpsStrings t = OpsStrings::of(this);
    const QString lang = uiLang(this);
    auto *inner = new QWidget;
    auto *row = new QHBoxLayout(inner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto *text = new QVBoxLayout;
    text->setSpacing(2);
    // The kind's name comes from "pr_k_" plus the server kind, e.g. "pr_k_WEEKEND"; a non-empty
    // label is added after " · ".
    QString name = t(QStringLiteral("pr_k_") + rule.kind);
    if (rule.label && !rule.label->isEmpty())
        name += QStringLiteral(" · ") + *rule.label;
    text->addWidget(label(name, QmTextStyle::bodyMedium, 700, Wrap::yes));
    text->addWidget(muted(ruleDetail(lang, rule)));
    row->addLayout(text, 1);
    row->addWidget(label(moneyText(lang, rule.priceMinor), QmTextStyle::bodyMedium, 700));
    auto *del = iconButton(QStringLiteral("rule-del-") + rule.id, QStringLiteral("delete_outline"),
                           QmThemeContext::qm(this).danger, t(QStringLiteral("delete")));
    m_removing->bind(del, rule.id);
    // The rule is copied into the lambda, so the card keeps what it needs to remove it.
    connect(del, &QToolButton::clicked, this, [this, rule, reload] { removeRule(rule, reload); });
    row->addWidget(del);
    auto *card = new QmCard(inner, {.padding = padding(Pad::ruleCard)});
    card->setObjectName(QStringLiteral("rule-") + rule.id);
    return card;
}

QWidget *PricingPage::discounts()
{
    const OpsStrings t = OpsStrings::of(this);
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new SectionTitle(t(QStringLiteral("pr_discounts"))));
    // Each field writes what is typed back into the page, where it outlives a reload.
    auto field = [this](const char *key, const QString &caption, QString *text) {
        TextField *f = textField(QString::fromLatin1(key), caption,
                                 {.type = TextInput::number, .text = *text});
        connect(f, &TextField::textChanged, this, [text](const QString &typed) { *text = typed; });
        return f;
    };
    column->addWidget(field("pr-weekly", t(QStringLiteral("pr_weekly")), &m_weekly));
    auto *pair = new QHBoxLayout;
    pair->setSpacing(12);
    pair->addWidget(field("pr-base-guests", t(QStringLiteral("pr_base_guests")), &m_baseGuests), 1);
    pair->addWidget(field("pr-extra", t(QStringLiteral("pr_extra_fee")), &m_extra), 1);
    column->addLayout(pair);
    column->addWidget(field("pr-tax", t(QStringLiteral("pr_tax")), &m_tax));
    column->addWidget(muted(t(QStringLiteral("pr_tax_note"))));
    auto *save = new BusyButton(QStringLiteral("pricing-save"));
    save->setLabel(t(QStringLiteral("save")));
    save->setMinimumHeight(44);
    // Bound under the same key that savePricing and pricingStep use for the busy check.
    m_saving->bind(save, save->objectName());
    connect(save, &QPushButton::clicked, this, &PricingPage::savePricing);
    column->addSpacing(8);
    column->addWidget(save, 0, Qt::AlignLeading);
    return box;
}

QWidget *PricingPage::calendar(const PricingData &data)
{
    auto *grid = new PriceCalendarGrid(data.month, data.days);
    grid->setAccessibleName(OpsStrings::of(this)(QStringLiteral("pr_calendar")) +
                            QStringLiteral(" · ") + monthYear(uiLang(this), data.month));
    connect(
        grid, &PriceCalendarGrid::rangeChosen, this,
        [this](const QString &first, const QString &last) { addRule(kRuleSpecial, first, last); });
    return grid;
}

void PricingPage::showMonth(QDate month)
{
    // Normalised to the 1st; the shared month is set before the reload so the load reads it.
    m_month = QDate(month.year(), month.month(), 1);
    *m_loadMonth = m_month;
    // Loaded in place: the month shown stays until the new one has come.
    m_load->reload();
}

void PricingPage::addRule(const QString &kind, std::optional<QString> from,
                          std::optional<QString> to)
{
    // One form at a time: a second press while one is open does nothing.
    if (m_formOpen)
        return;
    // Cleared by ruleForm when the dialog ends, if the page still exists.
    m_formOpen = true;
    startStep(ruleForm(this, m_stay, m_unit.id, kind, std::move(from), std::move(to)));
}

QCoro::Task<> PricingPage::ruleForm(QPointer<PricingPage> self, StayController *stay,
                                    QString unitId, QString kind, std::optional<QString> from,
                                    std::optional<QString> to)
{
    const OpsStrings t = OpsStrings::of(self);
    // Shared by the chips or date buttons, pickInto and submitRule, and kept alive while any of
    // them holds it.
    auto state = std::make_shared<RuleFormState>();
    state->from = from;
    state->to = to;
    QList<QWidget *> children;
    auto *price = textField(QStringLiteral("rule-price"), t(QStringLiteral("pr_price")),
                            {.type = TextInput::number});
    children << price;
    if (kind == kRuleWeekend) {
        children << label(t(QStringLiteral("pr_weekdays")), QmTextStyle::labelLarge);
        auto *chips = new QWidget;
        auto *flow = new FlowLayout(chips, 6);
        setGaps(flow, Gap::none, Gap::field);
        for (int d : kWeekdays) {
            // Chips in Sunday-first order, labelled with the same 0 → 7 mapping as ruleDetail.
            auto *chip = new QPushButton(weekdayShort(uiLang(self), d == 0 ? 7 : d));
            chip->setObjectName(QStringLiteral("rule-day-") + QString::number(d));
            chip->setProperty("qmVariant", QStringLiteral("chip"));
            chip->setCheckable(true);
            chip->setChecked(state->weekdays.contains(d));
            chip->setCursor(Qt::PointingHandCursor);
            // The chip is the connection's context, so the updates stop when the chip is deleted.
            QObject::connect(chip, &QPushButton::toggled, chip, [state, d](bool on) {
                if (on)
                    state->weekdays.insert(d);
                else
                    state->weekdays.remove(d);
            });
            flow->addWidget(chip);
        }
        children << chips;
    } else {
        auto *dates = new QWidget;
        auto *row = new QHBoxLayout(dates);
        setGaps(row, Gap::none, Gap::field);
        row->setSpacing(8);
        for (const bool isFrom : {true, false}) {
            auto *b = outlined(
                isFrom ? QStringLiteral("rule-from") : QStringLiteral("rule-to"),
                dateButtonText(t, isFrom ? "from" : "to", isFrom ? state->from : state->to),
                QStringLiteral("calendar_today"), self);
            QPointer<QPushButton> guarded(b);
            // Each press starts its own picker coroutine; the QPointer lets it see that the button
            // is gone.
            QObject::connect(b, &QPushButton::clicked, b, [guarded, state, isFrom] {
                startStep(pickInto(guarded, state, isFrom));
            });
            row->addWidget(b, 1);
        }
        children << dates;
    }
    auto *minNights = textField(QStringLiteral("rule-min"),
                                t(QStringLiteral("pr_min_nights")) + QStringLiteral(" (") +
                                    t(QStringLiteral("optional")) + QLatin1Char(')'),
                                {.type = TextInput::number});
    auto *labelField = textField(QStringLiteral("rule-label"), t(QStringLiteral("pr_label")));
    auto *error = new ErrorLine(QStringLiteral("rule-error"));
    children << minNights << labelField << error;

    OpsApi *ops = stay->ops();
    const QString org = stay->current() ? stay->current()->id : QString();
    QPointer<QWidget> context(self.data());
    QPointer<TextField> guardedPrice(price);
    QPointer<TextField> guardedMin(minNights);
    QPointer<TextField> guardedLabel(labelField);
    QPointer<ErrorLine> guardedError(error);
    // One WriteOnce for the whole dialog, so every submit of this form shares it, and with it the
    // form's key.
    const auto write = std::make_shared<WriteOnce>();
    // Reloads only if the page still exists.
    const std::function<void()> reread = [self] {
        if (self)
            self->m_load->reload();
    };
    const std::function<QCoro::Task<bool>()> submit = [=] {
        return submitRule(context, guardedPrice, guardedMin, guardedLabel, guardedError, state,
                          kind, ops, org, unitId, write, reread);
    };
    const bool saved =
        co_await formDialog(self, children, submit, t(QStringLiteral("pr_k_") + kind));
    // The page may have closed while the dialog was open.
    if (!self)
        co_return;
    self->m_formOpen = false;
    if (saved) {
        // A saved rule changes what loadKey returns before the content is loaded again.
        ++self->m_version;
        self->m_load->reload();
    }
}

void PricingPage::removeRule(const PriceRule &rule, const LoadView<PricingData>::Reload &reload)
{
    // Repeated presses on a rule already being removed are ignored.
    if (m_removing->busy(rule.id))
        return;
    const QString org = m_stay->current() ? m_stay->current()->id : QString();
    startStep(removeStep(this, m_stay->ops(), org, m_unit.id, rule.id, reload));
}

QCoro::Task<> PricingPage::removeStep(QPointer<PricingPage> self, OpsApi *ops, QString org,
                                      QString unitId, QString ruleId,
                                      LoadView<PricingData>::Reload reload)
{
    // Held in a unique_ptr so a successful removal can hand it to holdUntilRead; on failure it is
    // released when the coroutine ends and the button is usable again.
    auto busy = std::make_unique<BusyKeys::Scope>(*self->m_removing, ruleId);
    const std::function<QCoro::Task<>()> action = [ops, org, unitId, ruleId] {
        return sendRemoval(ops, org, unitId, ruleId);
    };
    const bool removed = co_await runWrite(self, action);
    // Else the list stays as it was.
    if (!removed || !self)
        co_return;
    // The rule stays on screen, off, until the list read again is in.
    self->m_load->holdUntilRead(std::move(busy));
    // The reload given by the LoadView when this rule's card was made.
    reload();
}

void PricingPage::savePricing()
{
    // A second press while a save runs does nothing.
    if (m_saving->busy(QStringLiteral("pricing-save")))
        return;
    const std::optional<QJsonObject> body = pricingBody({m_weekly, m_baseGuests, m_extra, m_tax});
    // Invalid fields show the validation message and nothing is sent.
    if (!body) {
        showMessage(this, OpsStrings::of(this)(QStringLiteral("err_validation")));
        return;
    }
    startStep(pricingStep(this, m_stay, m_unit.id, *body));
}

QCoro::Task<> PricingPage::pricingStep(QPointer<PricingPage> self, StayController *stay,
                                       QString unitId, QJsonObject body)
{
    // The save button stays busy for the whole coroutine, including the refresh.
    BusyKeys::Scope busy(*self->m_saving, QStringLiteral("pricing-save"));
    // Guarded because the controller is used again after the await.
    QPointer<StayController> live(stay);
    OpsApi *ops = stay->ops();
    const QString org = stay->current() ? stay->current()->id : QString();
    const std::function<QCoro::Task<>()> action = [ops, org, unitId, body] {
        return sendPricing(ops, org, unitId, body);
    };
    // On success runWrite shows the "saved" message.
    const bool saved = co_await runWrite(self, action, QStringLiteral("saved"));
    if (saved && live) {
        // The live state learns the unit's new values; "Saved" has been shown already, so a
        // failed reload shows nothing more.
        try {
            co_await live->refresh();
        } catch (...) {
        }
    }
}

QCoro::Task<> openPricing(QWidget *context, StayController *stay, StayUnit unit)
{
    // A new page for the unit each time, pushed onto the navigation stack of `context`.
    co_await pushPage(context, new PricingPage(stay, std::move(unit)));
}
