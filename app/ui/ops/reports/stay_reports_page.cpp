/*
 * Builds the monthly stay report page. The header arrows step m_month, and showMonth relabels them
 * and hands the view the month's first day as its key. The LoadView's loader fetches that month,
 * and its builder calls build, which makes a fresh body of figure cards, daily bars, source, unit,
 * cancellation, forecast and upcoming rows, and the CSV and print buttons. The loader checks every
 * list row's required numbers before build reads them. Both callbacks reach the page through a
 * QPointer: once the page is gone, the loader throws and the builder keeps the current widget.
 */
#include "ui/ops/reports/stay_reports_page.h"

#include "data/ops_api.h"
#include "data/start_step.h"
#include "domain/format_error.h"
#include "domain/json_read.h"
#include "domain/json_text.h"
#include "domain/localized_name.h"
#include "l10n/documents.h"
#include "l10n/tables/ops_strings.h"
#include "state/stay_controller.h"
#include "theme/qm_theme.h"
#include "theme/stat_card.h"
#include "ui/format.h"
#include "ui/kit/busy_button.h"
#include "ui/kit/flow_layout.h"
#include "ui/kit/icons.h"
#include "ui/kit/kv.h"
#include "ui/kit/label.h"
#include "ui/kit/lazy_rows.h"
#include "ui/kit/load_view.h"
#include "ui/kit/section_title.h"
#include "ui/ops/print_export.h"
#include "ui/ops/reports/daily_bars.h"
#include "ui/ops/reports/report_figures.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Used both as each card's fixed width and as the width EqualHeights measures at, so the two must
// stay equal.
constexpr int kCardWidth = 170;

// A unit's line of the report, as its row shows it.
struct UnitLine
{
    // The row's index in the report as text, so two rows for the same unit still get distinct
    // keys.
    QString key; // its place in the report
    QString name;
    QString value;
    bool operator==(const UnitLine &) const = default;
};
constexpr int kButtonHeight = 44;

// ISO day form, used for the request bounds and for the view's key.
QString dayKey(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

// The month's report; a list row without the numbers the page draws does not read.
QCoro::Task<StayReport> loadReport(OpsApi *ops, QString orgId, QString from, QString to)
{
    // Without a controller there is no API. The throw fails this load like any other failed
    // request.
    if (!ops)
        throw FormatError(QStringLiteral("no live state"));
    StayReport report = co_await ops->report(orgId, from, to);
    // The results are dropped: each call only checks that the number is there, so a bad row fails
    // the whole month here rather than partway through build.
    for (const QJsonObject &row : report.list("daily"))
        json::requiredNumber(row, "revenueMinor");
    for (const QJsonObject &row : report.list("bySource"))
        json::requiredNumber(row, "revenueMinor");
    for (const QJsonObject &row : report.list("byUnit")) {
        json::requiredNumber(row, "revenueMinor");
        json::requiredNumber(row, "occupancyBp");
    }
    for (const QJsonObject &row : report.list("cancellations"))
        json::requiredNumber(row, "totalMinor");
    co_return report;
}

QLabel *mutedLine(const QString &text, QmTextStyle style = QmTextStyle::bodySmall)
{
    // A wrapped label in the theme's muted colour role.
    QLabel *line = label(text, style, 0, Wrap::yes);
    QmThemeContext::setColorRole(line, "muted");
    return line;
}

// Gives the cards the height of the tallest once they are styled (the style sheet sets their
// fonts and paddings).
class EqualHeights : public QObject
{
public:
    EqualHeights(QList<StatCard *> cards, int width, QObject *parent)
        : QObject(parent), m_cards(std::move(cards)), m_width(width)
    {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Heights are measured again on show and on each layout request, because the style sheet
        // changes the cards' fonts and paddings after they are made.
        if (event->type() == QEvent::Show || event->type() == QEvent::LayoutRequest) {
            int tallest = 0;
            for (StatCard *card : std::as_const(m_cards))
                tallest =
                    std::max(tallest, card->hasHeightForWidth() ? card->heightForWidth(m_width)
                                                                : card->sizeHint().height());
            for (StatCard *card : std::as_const(m_cards))
                card->setMinimumHeight(tallest);
        }
        // Returning false lets the container handle the event as usual.
        return false;
    }

private:
    QList<StatCard *> m_cards;
    int m_width;
};

// Gets no icon here: paintArrows sets it on show and on palette, style or direction changes.
QToolButton *arrowButton(const QString &key)
{
    auto *button = new QToolButton;
    button->setObjectName(key);
    button->setCursor(Qt::PointingHandCursor);
    button->setAutoRaise(true);
    button->setIconSize(QSize(24, 24));
    return button;
}
// The shown month as a table, saved where the user chooses; the button waits meanwhile.
QCoro::Task<> saveCsv(QPointer<QWidget> page, QPointer<BusyButton> button, StayReport report)
{
    // The button stays busy until the dialog ends. The check after the await covers a button
    // deleted meanwhile.
    button->setBusy(true);
    // The builder holds its own copy of the report, so it does not depend on the page's current
    // body.
    const std::function<QString()> build = [report] { return reportCsv(report); };
    co_await exportCsv(page, documents::reportCsvName(report), build);
    if (button)
        button->setBusy(false);
}

QCoro::Task<> print(QPointer<QWidget> page, QPointer<BusyButton> button, StayReport report,
                    QString lang, QString name)
{
    button->setBusy(true);
    const std::function<QString()> build = [report, lang, name] {
        return reportHtml(report, lang, name);
    };
    co_await printDocument(page, build);
    if (button)
        button->setBusy(false);
}
} // namespace

StayReportsPage::StayReportsPage(StayController *stay, QWidget *parent)
    : PageFrame(OpsStrings::of(parent)(QStringLiteral("nav_reports_title")), parent), m_stay(stay),
      m_prev(arrowButton(QStringLiteral("rp-prev"))),
      m_monthLabel(label(QString(), QmTextStyle::titleMedium, 700)),
      m_next(arrowButton(QStringLiteral("rp-next")))
{
    // The first shown month is the property's current month, taken from its own day rather than
    // the machine's.
    const QDate today = QDate::fromString(stay->propertyToday(), Qt::ISODate);
    m_month = QDate(today.year(), today.month(), 1);
    m_monthLabel->setObjectName(QStringLiteral("rp-month"));
    setActions({m_prev, m_monthLabel, m_next});
    // The arrows step one month each way without any bound.
    connect(m_prev, &QToolButton::clicked, this, [this] { showMonth(m_month.addMonths(-1)); });
    connect(m_next, &QToolButton::clicked, this, [this] { showMonth(m_month.addMonths(1)); });

    QPointer<StayReportsPage> self(this);
    m_view = new LoadView<StayReport>(
        stay,
        [self]() -> QCoro::Task<StayReport> {
            // The month is read when the loader runs, not when it is made, so each load follows
            // the latest showMonth.
            StayController *s = self ? self->m_stay.data() : nullptr;
            const std::optional<PropertyRef> property = s ? s->current() : std::nullopt;
            const QDate month = self ? self->m_month : QDate();
            // For a month M, the range runs from M's first day to the first day of the next month.
            return loadReport(s ? s->ops() : nullptr, property ? property->id : QString(),
                              dayKey(month), dayKey(month.addMonths(1)));
        },
        [self](QWidget *current, const StayReport &report, const auto &) -> QWidget * {
            return self ? self->build(current, report) : current;
        });
    addBody(m_view);
    // Must come after m_view exists, since showMonth sets the view's key.
    showMonth(m_month);
}

void StayReportsPage::paintArrows()
{
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QColor ink = QmThemeContext::qm(this).ink;
    // The arrows point the way the months run: backwards is to the right in Arabic.
    m_prev->setIcon(
        materialIcon(rtl ? QStringLiteral("arrow_forward") : QStringLiteral("arrow_back"), ink));
    m_next->setIcon(
        materialIcon(rtl ? QStringLiteral("arrow_back") : QStringLiteral("arrow_forward"), ink));
}

void StayReportsPage::changeEvent(QEvent *event)
{
    PageFrame::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange ||
        event->type() == QEvent::LayoutDirectionChange)
        paintArrows();
}

void StayReportsPage::showEvent(QShowEvent *event)
{
    PageFrame::showEvent(event);
    // Also called on show, since the palette and the layout direction can be set before the page
    // is first shown.
    paintArrows();
}

void StayReportsPage::showMonth(QDate month)
{
    m_month = month;
    // Each arrow's accessible name and tooltip name the month it leads to, not the shown one.
    for (auto [button, target] :
         {std::pair(m_prev, month.addMonths(-1)), std::pair(m_next, month.addMonths(1))}) {
        button->setAccessibleName(monthYear(this, target));
        button->setToolTip(monthYear(this, target));
    }
    m_monthLabel->setText(monthYear(this, month));
    // Set last, after the labels, so the view's key always matches the label.
    m_view->setKey(dayKey(month));
}

// The current widget is ignored: each report builds a whole new body.
QWidget *StayReportsPage::build(QWidget *, const StayReport &r)
{
    const OpsStrings t = OpsStrings::of(this);
    const QmColors &qm = QmThemeContext::qm(this);
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Key figures.
    auto *cards = new QWidget;
    auto *flow = new FlowLayout(cards, 12);
    const struct
    {
        const char *key;
        const char *label;
        QString value;
    } figures[] = {
        {"kpi-occupancy", "rp_occupancy", wholePercent(r.occupancyBp())},
        {"kpi-adr", "rp_adr", money(this, r.adrMinor())},
        {"kpi-revpar", "rp_revpar", money(this, r.revparMinor())},
        {"kpi-revenue", "rp_revenue", money(this, r.revenueMinor())},
        {"kpi-fees", "rp_fees", money(this, r.feesMinor())},
        {"kpi-expenses", "rp_expenses", money(this, r.expensesMinor())},
        {"kpi-profit", "rp_profit", money(this, r.profitMinor())},
    };
    QList<StatCard *> cardList;
    for (const auto &f : figures) {
        StatCardOptions options;
        options.figureKey = QLatin1String(f.key);
        // Only the profit card gets the amber tint.
        if (options.figureKey == QLatin1String("kpi-profit"))
            options.background = qm.amberTint;
        auto *card = new StatCard(f.value, t(QLatin1String(f.label)), options);
        card->setFixedWidth(kCardWidth);
        card->captionLabel()->setWordWrap(true);
        flow->addWidget(card);
        cardList.append(card);
    }
    // A caption that wraps (RevPAR's in Arabic) makes its card taller: all cards take that
    // height so that the rows line up.
    cards->installEventFilter(new EqualHeights(cardList, kCardWidth, cards));
    column->addWidget(cards);
    const qint64 estimated = r.n("platformFeesEstimatedMinor");
    // The estimated-fee line appears only for a positive estimate, while the zero-fee note below
    // is always shown.
    if (estimated > 0) {
        column->addSpacing(8);
        QLabel *line = mutedLine(t(QStringLiteral("rp_fees_est"), {{"m", money(this, estimated)}}));
        line->setObjectName(QStringLiteral("rp-fees-est"));
        column->addWidget(line);
    }
    QLabel *zero = mutedLine(t(QStringLiteral("rp_fee_zero")));
    zero->setObjectName(QStringLiteral("rp-fee-zero"));
    column->addWidget(zero);

    // Revenue per day.
    column->addWidget(new SectionTitle(t(QStringLiteral("nav_reports_daily"))));
    auto *bars = new DailyBars;
    bars->setObjectName(QStringLiteral("rp-daily"));
    bars->setAccessibleName(t(QStringLiteral("nav_reports_daily")));
    QList<DailyBars::Day> days;
    for (const QJsonObject &row : r.list("daily")) {
        // This cannot fail here, because loadReport has already checked every daily row. The
        // tooltip reads as the row's date, a colon and the money.
        const qint64 revenue = json::requiredNumber(row, "revenueMinor");
        days.append({revenue, textForm(row.value(QLatin1String("date"))) + QStringLiteral(": ") +
                                  money(this, revenue)});
    }
    bars->setDays(days);
    column->addWidget(bars);

    // A row keyed "<prefix>row-<id>", its value "<prefix><id>".
    auto addKv = [column](const QString &label, const QString &value, const QString &prefix,
                          const QString &id, bool strong = false) {
        auto *kv = new KV(label, value, strong);
        kv->setObjectName(prefix + QStringLiteral("row-") + id);
        kv->setValueKey(prefix + id);
        column->addWidget(kv);
    };

    // Sources.
    column->addWidget(new SectionTitle(t(QStringLiteral("rp_sources"))));
    for (const QJsonObject &row : r.list("bySource")) {
        const QString source = textForm(row.value(QLatin1String("source")));
        // The label is looked up under "rp_src_" plus the raw source, while the raw source itself
        // becomes the row's id.
        addKv(t(QStringLiteral("rp_src_") + source),
              money(this, json::requiredNumber(row, "revenueMinor")) + QStringLiteral(" · ") +
                  t(QStringLiteral("nights_n"),
                    {{"n", textForm(row.value(QLatin1String("nights")))}}),
              QStringLiteral("rp-source-"), source);
    }

    // Units: hundreds on a large property, made as they come into view.
    column->addWidget(new SectionTitle(t(QStringLiteral("rp_units"))));
    QList<UnitLine> units;
    const QString unitLang = uiLang(this);
    for (const QJsonObject &row : r.list("byUnit")) {
        // The report names a unit in Arabic; the live state knows its name in the UI language.
        const QString name = textForm(row.value(QLatin1String("name")));
        const QJsonValue unitId = row.value(QLatin1String("unitId"));
        // The controller is asked only when unitId is a string, and it gets the report's name as a
        // fallback. Otherwise the report's name is shown as is.
        const QString shownName = m_stay && unitId.isString()
                                      ? m_stay->unitName(unitId.toString(), name, unitLang)
                                      : name;
        const QString value = money(this, json::requiredNumber(row, "revenueMinor")) +
                              QStringLiteral(" · ") +
                              wholePercent(json::requiredNumber(row, "occupancyBp"));
        // Rows are keyed by position, so LazyRows matches them by their place in the report.
        units.append({QString::number(units.size()), shownName, value});
    }
    auto *unitRows = new LazyRows(nullptr, 0);
    unitRows->setObjectName(QStringLiteral("rp-units"));
    unitRows->sync<UnitLine>(
        units, [](const UnitLine &u) { return u.key; },
        [](const UnitLine &u) -> QWidget * {
            auto *kv = new KV(u.name, u.value);
            kv->setObjectName(QStringLiteral("rp-unit-row-") + u.key);
            kv->setValueKey(QStringLiteral("rp-unit-") + u.key);
            return kv;
        });
    column->addWidget(unitRows);

    // Cancellations and no-shows.
    column->addWidget(new SectionTitle(t(QStringLiteral("rp_cancel"))));
    const QList<QJsonObject> cancellations = r.list("cancellations");
    // An empty list shows a single dash instead of rows.
    if (cancellations.isEmpty()) {
        QLabel *none = mutedLine(QStringLiteral("\u2014"), QmTextStyle::bodyMedium);
        none->setObjectName(QStringLiteral("rp-cancel-none"));
        column->addWidget(none);
    }
    for (const QJsonObject &row : cancellations) {
        const QString status = textForm(row.value(QLatin1String("status")));
        // The raw status serves as both the row's label and its id, with no lookup in the string
        // table.
        addKv(status,
              textForm(row.value(QLatin1String("bookings"))) + QStringLiteral(" · ") +
                  t(QStringLiteral("nights_n"),
                    {{"n", textForm(row.value(QLatin1String("nights")))}}) +
                  QStringLiteral(" · ") + money(this, json::requiredNumber(row, "totalMinor")),
              QStringLiteral("rp-cancel-"), status);
    }

    // The month's forecast.
    column->addWidget(new SectionTitle(t(QStringLiteral("rp_forecast"))));
    const QJsonObject forecast = r.map("forecast");
    // A missing forecast or a missing field shows zero. Only the projected row is strong.
    addKv(t(QStringLiteral("rp_realized")),
          money(this, json::numberOr(forecast, "realizedMinor", 0)), QStringLiteral("rp-"),
          QStringLiteral("realized"));
    addKv(t(QStringLiteral("rp_booked")),
          money(this, json::numberOr(forecast, "onTheBooksMinor", 0)), QStringLiteral("rp-"),
          QStringLiteral("booked"));
    addKv(t(QStringLiteral("rp_projected")),
          money(this, json::numberOr(forecast, "projectedMinor", 0)), QStringLiteral("rp-"),
          QStringLiteral("projected"), true);

    // What is coming, and the reviews.
    column->addWidget(new SectionTitle(t(QStringLiteral("rp_upcoming"))));
    const QJsonObject upcoming = r.map("upcoming");
    addKv(t(QStringLiteral("rp_arrivals")),
          QString::number(json::numberOr(upcoming, "arrivals", 0)), QStringLiteral("rp-"),
          QStringLiteral("arrivals"));
    addKv(t(QStringLiteral("rp_departures")),
          QString::number(json::numberOr(upcoming, "departures", 0)), QStringLiteral("rp-"),
          QStringLiteral("departures"));
    const QJsonObject reviews = r.map("reviews");
    QString reviewText = QString::number(json::numberOr(reviews, "count", 0));
    // The star and the average appear only when the report carries an average, while the count
    // always shows.
    if (const std::optional<double> average = json::optionalReal(reviews, "average"))
        reviewText += QStringLiteral(" · \u2605 ") + ratingText(*average);
    addKv(t(QStringLiteral("rp_reviews")), reviewText, QStringLiteral("rp-"),
          QStringLiteral("reviews"));

    column->addSpacing(12);
    column->addWidget(mutedLine(t(QStringLiteral("rp_definitions"))));
    column->addSpacing(12);

    // The month as a table and as a printed page.
    auto *exports = new QWidget;
    auto *exportFlow = new FlowLayout(exports, 8);
    const QString lang = uiLang(this);
    // The name is empty when there is no controller or no current property.
    const QString propertyName =
        m_stay && m_stay->current() ? m_stay->current()->nameFor(lang) : QString();
    QPointer<StayReportsPage> self(this);
    auto addButton = [&](const QString &key, const QString &icon, const QString &text) {
        // Created without a parent: adding it to the flow layout reparents it to `exports`.
        auto *button = new BusyButton(key, nullptr, "outlined");
        button->setLabel(text);
        button->setIcon(materialIcon(icon, qm.ink, 20));
        button->setMinimumHeight(kButtonHeight);
        exportFlow->addWidget(button);
        return QPointer<BusyButton>(button);
    };
    const QPointer<BusyButton> csv = addButton(QStringLiteral("rp-csv"), QStringLiteral("download"),
                                               t(QStringLiteral("rp_csv")));
    // The connection uses the button as its context, so it ends with the button. The copy of `r`
    // makes the export use the report this body was built from.
    connect(csv, &QPushButton::clicked, csv, [self, csv, r] {
        // The page is checked first, because the click can arrive after the page is gone while its
        // body still lives.
        if (self)
            startStep(saveCsv(self.data(), csv, r));
    });
    const QPointer<BusyButton> pdf =
        addButton(QStringLiteral("rp-pdf"), QStringLiteral("print"), t(QStringLiteral("rp_pdf")));
    connect(pdf, &QPushButton::clicked, pdf, [self, pdf, r, lang, propertyName] {
        if (self)
            startStep(print(self.data(), pdf, r, lang, propertyName));
    });
    column->addWidget(exports);
    return body;
}
