/*
 * Builds the portfolio screen: a LoadView keyed "portfolio" fetches the partner's portfolio, and
 * its build callback calls buildBody, which lays out five totals, the sort chips and one card per
 * property. buildBody records the card container in m_cards and the chips in m_chips. setSort uses
 * them to re-check the chips and, through fillCards, to move the existing cards into the new order
 * without rebuilding them. A tap on a card starts switchTo, which selects that property in the
 * StayController, shows any failure in the message bar and then opens the "today" page.
 * m_switching ignores further taps until switchTo ends.
 */
#include "ui/ops/portfolio/portfolio_page.h"

#include "data/api_exception.h"
#include "data/ops_api.h"
#include "data/start_step.h"
#include "l10n/tables/ops_strings.h"
#include "state/stay_controller.h"
#include "theme/message_bar.h"
#include "theme/qm_card.h"
#include "theme/qm_theme.h"
#include "theme/stat_card.h"
#include "ui/format.h"
#include "ui/kit/flow_layout.h"
#include "ui/kit/icons.h"
#include "ui/kit/label.h"
#include "ui/kit/load_view.h"
#include "ui/kit/other_labels.h"
#include "ui/kit/page_frame.h"
#include "ui/kit/run_write.h"
#include "ui/kit/spacing.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The chips are made in this order and setSort maps chip i to kSorts[i], so this array is the only
// link between a chip and its sort.
constexpr PortfolioSort kSorts[] = {PortfolioSort::name, PortfolioSort::occupancy,
                                    PortfolioSort::revenue, PortfolioSort::adr,
                                    PortfolioSort::alerts};

// One figure serves both the alerts sort and the choice to show a card's badge row: 2 requests, 1
// conflict and 0 messages give 3.
qint64 alertsOf(const PortfolioProperty &p)
{
    return p.pendingRequests + p.openConflicts + p.unreadMessages;
}

// A palette colour read when painted, so the widget follows a light or dark switch.
using Role = QColor QmColors::*;

// A fully rounded badge: its colour at 12 % over the background, the text extra bold in it. The
// colour is a palette name, so the badge follows a light or dark switch.
class Badge : public QLabel
{
public:
    // m_colour keeps the pointer, not a copy, so the text must outlive the badge; every caller
    // here passes a string literal.
    Badge(const QString &text, const char *colour) : m_colour(colour)
    {
        setText(text);
        setTextFormat(Qt::PlainText);
        setPadding(this, Pad::badge);
        QmThemeContext::setTextStyle(this, QmTextStyle::labelMedium, 800);
        QmThemeContext::setColorRole(this, colour);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // The colour is looked up by name at paint time; a name the palette lacks falls back to a
        // default-constructed QColor.
        QColor fill =
            QmThemeContext::qm(this).named(QString::fromLatin1(m_colour)).value_or(QColor());
        fill.setAlphaF(0.12);
        {
            // The painter is scoped so it is destroyed before QLabel::paintEvent opens its own
            // painter on the same widget.
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(fill);
            // A radius of half the height turns both short ends into half circles.
            const qreal radius = height() / 2.0;
            p.drawRoundedRect(QRectF(rect()), radius, radius);
        }
        QLabel::paintEvent(event);
    }

private:
    const char *m_colour;
};

// A progress bar 8 high with corners of 4: basis points of 10 000, kept between 0 and 1.
class Bar : public QWidget
{
public:
    Bar(qint64 basisPoints, Role role) : m_basisPoints(basisPoints), m_role(role)
    {
        setFixedHeight(8);
        setMinimumWidth(60);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    // 7500 basis points give 0.75; a negative value gives 0 and anything over 10 000 gives 1.
    qreal fraction() const { return std::clamp(qreal(m_basisPoints) / 10000.0, 0.0, 1.0); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const QmColors &qm = QmThemeContext::qm(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(qm.line);
        p.drawRoundedRect(QRectF(rect()), 4, 4);
        const qreal filled = width() * fraction();
        // At zero occupancy only the grey track is drawn.
        if (filled <= 0)
            return;
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        p.setBrush(qm.*m_role);
        // In right-to-left layouts the fill grows from the right edge: width 200 at 0.25 fills 50
        // pixels starting at x = 150.
        p.drawRoundedRect(QRectF(rtl ? width() - filled : 0, 0, filled, height()), 4, 4);
    }

private:
    qint64 m_basisPoints;
    Role m_role;
};

QLabel *muted(const QString &text)
{
    QLabel *l = label(text, QmTextStyle::bodySmall);
    QmThemeContext::setColorRole(l, "muted");
    return l;
}

} // namespace

// The returned name builds the chip's text key "pf_sort_<name>" and its object name
// "pf-sort-<name>". The empty result after the switch is reached only by a value outside the enum.
QString PortfolioPage::sortName(PortfolioSort sort)
{
    switch (sort) {
    case PortfolioSort::name:
        return QStringLiteral("name");
    case PortfolioSort::occupancy:
        return QStringLiteral("occupancy");
    case PortfolioSort::revenue:
        return QStringLiteral("revenue");
    case PortfolioSort::adr:
        return QStringLiteral("adr");
    case PortfolioSort::alerts:
        return QStringLiteral("alerts");
    }
    return {};
}

// The list arrives by value and is sorted in place. stable_sort keeps the incoming order among
// ties: two properties at 8000 bp stay as given, both ahead of one at 6500.
QList<PortfolioProperty> PortfolioPage::sorted(QList<PortfolioProperty> properties,
                                               PortfolioSort sort)
{
    // Each figure sorts descending, so the highest revenue, ADR, occupancy or alert count comes
    // first.
    const auto by = [&](auto figure) {
        std::stable_sort(properties.begin(), properties.end(),
                         [&](const PortfolioProperty &a, const PortfolioProperty &b) {
                             return figure(a) > figure(b);
                         });
    };
    switch (sort) {
    case PortfolioSort::name:
        std::stable_sort(properties.begin(), properties.end(),
                         [](const PortfolioProperty &a, const PortfolioProperty &b) {
                             return a.name < b.name; // UTF-16 code units
                         });
        break;
    case PortfolioSort::occupancy:
        by([](const PortfolioProperty &p) { return p.monthOccupancyBp; });
        break;
    case PortfolioSort::revenue:
        by([](const PortfolioProperty &p) { return p.monthRevenueMinor; });
        break;
    case PortfolioSort::adr:
        by([](const PortfolioProperty &p) { return p.monthAdrMinor; });
        break;
    case PortfolioSort::alerts:
        by(alertsOf);
        break;
    }
    return properties;
}

// The build callback ignores its widget and retry arguments and calls buildBody for each loaded
// Portfolio. The LoadView is made without a parent and is reparented when it is added to the page
// body.
PortfolioPage::PortfolioPage(StayController *stay, OpenPage openPage, QWidget *parent)
    : QWidget(parent), m_stay(stay), m_open(std::move(openPage))
{
    setObjectName(QStringLiteral("portfolio-page"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *page = new PageFrame(OpsStrings::of(this)(QStringLiteral("pf_title")), this);
    page->setObjectName(QStringLiteral("pf-page"));
    outer->addWidget(page);
    // Not scoped to a property: no live state in its key.
    const auto load = [stay]() -> QCoro::Task<Portfolio> { return stay->ops()->portfolio(); };
    const auto build = [this](QWidget *, const Portfolio &portfolio,
                              const std::function<void()> &) { return buildBody(portfolio); };
    m_load = new LoadView<Portfolio>(nullptr, load, build);
    m_load->setObjectName(QStringLiteral("pf-load"));
    m_load->setKey(QStringLiteral("portfolio"));
    page->addBody(m_load);
}

void PortfolioPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Only a page that already holds data reloads, and the reload rebuilds every text in the new
    // language; a page still loading or failed is left alone.
    if ((event->type() == QEvent::LocaleChange || event->type() == QEvent::LanguageChange) &&
        m_load->hasData())
        m_load->reload();
}

// LoadView calls this for every successful load, so each call replaces the previous body, its
// chips and its card container.
QWidget *PortfolioPage::buildBody(const Portfolio &portfolio)
{
    const OpsStrings t = OpsStrings::of(this);
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("pf-body"));
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    QLabel *hint = label(t(QStringLiteral("pf_hint")), QmTextStyle::bodySmall, 0, Wrap::yes);
    QmThemeContext::setColorRole(hint, "muted");
    column->addWidget(hint);

    auto *totals = new QWidget;
    auto *totalsFlow = new FlowLayout(totals, 12);
    totalsFlow->setContentsMargins(0, 0, 0, 0);
    const struct
    {
        const char *label;
        QString value;
        const char *key;
    } figures[] = {
        {"pf_today_occ", basisPointsPercent(portfolio.occupancyTodayBp()), "pf-total-today"},
        {"pf_month_occ", basisPointsPercent(portfolio.occupancyMonthBp()), "pf-total-month"},
        {"pf_revenue", money(this, portfolio.revenueMinor()), "pf-total-revenue"},
        {"pf_adr", money(this, portfolio.adrMinor()), "pf-total-adr"},
        {"pf_alerts", QString::number(portfolio.alertCount()), "pf-total-alerts"},
    };
    for (const auto &f : figures) {
        auto *card = new StatCard(f.value, t(QLatin1String(f.label)),
                                  StatCardOptions{.figureKey = QLatin1String(f.key)});
        card->setMinimumWidth(170);
        totalsFlow->addWidget(card);
    }
    column->addWidget(totals);

    auto *sorts = new QWidget;
    auto *sortFlow = new FlowLayout(sorts, 8);
    setGaps(sortFlow, Gap::small, Gap::none);
    sortFlow->addWidget(label(t(QStringLiteral("pf_sort")), QmTextStyle::bodyMedium, 700));
    auto *group = new QButtonGroup(sorts);
    group->setExclusive(true);
    // The old chips go with the old body; keeping their pointers would let setSort touch deleted
    // buttons.
    m_chips.clear();
    for (PortfolioSort sort : kSorts) {
        const QString name = sortName(sort);
        auto *chip = new QPushButton(t(QStringLiteral("pf_sort_") + name), sorts);
        chip->setObjectName(QStringLiteral("pf-sort-") + name);
        chip->setProperty("qmVariant", QStringLiteral("chip"));
        chip->setCheckable(true);
        // The chosen sort survives a rebuild because the chips are checked from m_sort.
        chip->setChecked(sort == m_sort);
        chip->setCursor(Qt::PointingHandCursor);
        group->addButton(chip);
        connect(chip, &QPushButton::clicked, this, [this, sort] { setSort(sort); });
        sortFlow->addWidget(chip);
        m_chips.append(chip);
    }
    column->addWidget(sorts);

    // The empty message is added alongside, not instead of, the card container, so m_cards is set
    // on every build.
    if (portfolio.properties().isEmpty()) {
        QLabel *empty = label(t(QStringLiteral("pf_empty")), QmTextStyle::bodyMedium, 0, Wrap::yes);
        empty->setObjectName(QStringLiteral("pf-empty-msg"));
        empty->setAlignment(Qt::AlignCenter);
        QmThemeContext::setColorRole(empty, "muted");
        column->addWidget(empty);
    }

    auto *cards = new QWidget;
    cards->setObjectName(QStringLiteral("pf-cards"));
    auto *cardColumn = new QVBoxLayout(cards);
    cardColumn->setContentsMargins(0, 0, 0, 0);
    cardColumn->setSpacing(12);
    column->addWidget(cards);
    m_cards = cards;
    // The first build already lays the cards out in the current sort; later sort changes go
    // through fillCards.
    const QList<PortfolioProperty> ordered = sorted(portfolio.properties(), m_sort);
    for (const PortfolioProperty &p : ordered)
        cardColumn->addWidget(card(p));
    return body;
}

// The existing card widgets are reordered instead of rebuilt. Each sorted property finds its card
// by the object name "pf-" + organizationId that card() gives it. Removing a card and adding it
// back puts it at the end, so after the loop the column runs in sorted order. A property without a
// matching card is skipped.
void PortfolioPage::fillCards()
{
    // m_cards is a QPointer, so a body destroyed by a reload is detected here.
    if (!m_cards || !m_load->data())
        return;
    auto *cardColumn = static_cast<QVBoxLayout *>(m_cards->layout());
    // The cards already there are only put in the new order.
    QHash<QString, QWidget *> byOrg;
    // Only direct children are collected, so the labels inside each card never enter the map.
    for (QWidget *w : m_cards->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        byOrg.insert(w->objectName(), w);
    for (const PortfolioProperty &p : sorted(m_load->data()->properties(), m_sort)) {
        QWidget *w = byOrg.value(QStringLiteral("pf-") + p.organizationId);
        if (!w)
            continue;
        cardColumn->removeWidget(w);
        cardColumn->addWidget(w);
    }
}

void PortfolioPage::setSort(PortfolioSort sort)
{
    // The chips are re-checked even when the sort is unchanged, so the button group always matches
    // m_sort.
    for (int i = 0; i < m_chips.size(); ++i)
        m_chips.at(i)->setChecked(kSorts[i] == sort);
    if (sort == m_sort)
        return;
    m_sort = sort;
    fillCards();
}

// Every widget that names a figure carries the organizationId in its object name, so each card and
// its values can be found by property.
QWidget *PortfolioPage::card(const PortfolioProperty &p)
{
    const OpsStrings t = OpsStrings::of(this);
    const QString org = p.organizationId;
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(label(p.name, QmTextStyle::titleMedium, 800, Wrap::yes), 1);
    // The "current" badge appears only on the card whose id equals the StayController's current
    // property.
    if (m_stay->current() && m_stay->current()->id == org) {
        auto *current = new Badge(t(QStringLiteral("pf_current")), "violet");
        current->setObjectName(QStringLiteral("pf-current-") + org);
        header->addWidget(current);
    }
    if (p.ratingAverage) {
        header->addWidget(imageLabel(
            materialPixmap(QStringLiteral("star"), QmThemeContext::qm(this).warning, 18)));
        QLabel *rating = label(averageText(*p.ratingAverage), QmTextStyle::bodyMedium, 700);
        rating->setObjectName(QStringLiteral("pf-rating-") + org);
        header->addWidget(rating);
    }
    column->addLayout(header);

    // Adds a bar with its value label to the card; the bar's object name is the value's key plus
    // "-bar".
    const auto barRow = [&](qint64 basisPoints, Role role, const QString &text,
                            const QString &key) {
        auto *row = new QHBoxLayout;
        row->setSpacing(12);
        auto *bar = new Bar(basisPoints, role);
        bar->setObjectName(key + QStringLiteral("-bar"));
        row->addWidget(bar, 1);
        QLabel *value = label(text, QmTextStyle::bodyMedium, 700);
        value->setObjectName(key);
        row->addWidget(value);
        column->addLayout(row);
    };
    column->addWidget(muted(t(QStringLiteral("pf_today_occ"))));
    // "{a}" is the number of units occupied today and "{b}" the property's quantity, for example 7
    // and 10.
    barRow(p.todayOccupancyBp, &QmColors::violet,
           t(QStringLiteral("pf_occ_of"), {{QStringLiteral("a"), QString::number(p.todayOccupied)},
                                           {QStringLiteral("b"), QString::number(p.quantity)}}),
           QStringLiteral("pf-occ-") + org);
    column->addWidget(muted(t(QStringLiteral("pf_month_occ"))));
    barRow(p.monthOccupancyBp, &QmColors::success, basisPointsPercent(p.monthOccupancyBp),
           QStringLiteral("pf-mocc-") + org);

    auto *figures = new QWidget;
    auto *figureFlow = new FlowLayout(figures, 24);
    setGaps(figureFlow, Gap::tight, Gap::none);
    const struct
    {
        const char *label;
        QString value;
        QString key;
    } items[] = {
        {"pf_revenue", money(this, p.monthRevenueMinor), QStringLiteral("pf-rev-") + org},
        {"pf_adr", money(this, p.monthAdrMinor), QStringLiteral("pf-adr-") + org},
        {"pf_arrivals", QString::number(p.todayArrivals), QString()},
        {"pf_departures", QString::number(p.todayDepartures), QString()},
    };
    for (const auto &item : items) {
        auto *cell = new QWidget(figures);
        auto *cellColumn = new QVBoxLayout(cell);
        cellColumn->setContentsMargins(0, 0, 0, 0);
        cellColumn->setSpacing(2);
        cellColumn->addWidget(muted(t(QLatin1String(item.label))));
        QLabel *value = label(item.value, QmTextStyle::bodyMedium, 700);
        // Arrivals and departures have an empty key, so their labels keep no object name.
        if (!item.key.isEmpty())
            value->setObjectName(item.key);
        cellColumn->addWidget(value);
        figureFlow->addWidget(cell);
    }
    column->addWidget(figures);

    // The badge row exists only when some alert is pending, and within it each badge appears only
    // for a positive count.
    if (alertsOf(p) > 0) {
        auto *badges = new QWidget;
        auto *badgeFlow = new FlowLayout(badges, 8);
        setGaps(badgeFlow, Gap::tight, Gap::none);
        const struct
        {
            qint64 count;
            const char *text;
            const char *colour;
            const char *key;
        } alerts[] = {
            {p.pendingRequests, "pf_pending", "warning", "pf-req-"},
            {p.unreadMessages, "pf_unread", "violet", "pf-msg-"},
            {p.openConflicts, "pf_conflicts", "danger", "pf-cf-"},
        };
        for (const auto &a : alerts) {
            if (a.count <= 0)
                continue;
            auto *badge = new Badge(
                t(QLatin1String(a.text), {{QStringLiteral("n"), QString::number(a.count)}}),
                a.colour);
            badge->setObjectName(QLatin1String(a.key) + org);
            badgeFlow->addWidget(badge);
        }
        column->addWidget(badges);
    }

    QmCardOptions options;
    options.borderWidth = 1;
    // The tap handler holds only a QPointer, so a tap that arrives after the page is destroyed
    // does nothing.
    QPointer<PortfolioPage> self(this);
    options.onTap = [self, org] {
        // A tap while a switch is running is ignored, so two selections never overlap; switchTo
        // clears the flag when it finishes.
        if (!self || self->m_switching)
            return;
        self->m_switching = true;
        startStep(switchTo(self, self->m_stay, org, self->m_open));
    };
    auto *card = new QmCard(content, options);
    card->setObjectName(QStringLiteral("pf-") + org);
    card->setAccessibleName(p.name);
    return card;
}

// The page and the controller are passed as QPointers because either can be destroyed while select
// is awaited. The target is searched for in the controller's properties, and the last match wins.
// A missing id or an already current property skips the selection. Whatever the outcome,
// m_switching is cleared and "today" is opened, provided the page still exists.
QCoro::Task<> PortfolioPage::switchTo(QPointer<PortfolioPage> self, QPointer<StayController> stay,
                                      QString orgId, OpenPage openPage)
{
    try {
        std::optional<PropertyRef> target;
        if (stay) {
            for (const PropertyRef &p : stay->properties()) {
                if (p.id == orgId)
                    target = p;
            }
        }
        // Only the partner's active properties can be selected; the selected one stays.
        if (target && (!stay->current() || stay->current()->id != orgId)) {
            co_await stay->select(*target);
            // Both pointers are checked again after the await. An error the controller recorded
            // instead of throwing is wrapped in an ApiException with status 0 so it is shown
            // through the same text path.
            if (self && stay && stay->error()) {
                const OpsStrings t = OpsStrings::of(self);
                showMessage(self, opsErrorText(
                                      t, std::make_exception_ptr(ApiException(0, *stay->error()))));
            }
        }
    } catch (...) {
        // Exceptions thrown by select are shown on the page, and the step then continues to open
        // "today".
        if (self)
            showMessage(self, opsErrorText(OpsStrings::of(self), std::current_exception()));
    }
    if (!self)
        co_return;
    self->m_switching = false;
    if (openPage)
        openPage(QStringLiteral("today"));
}
