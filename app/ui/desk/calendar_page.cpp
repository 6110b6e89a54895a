/*
 * Builds the month view of the selected property: a top part with the header and figures, the
 * unit-by-day chart, then a bottom part with today's lists beside the housekeeping card and a
 * legend. The chart is made once in the constructor and stays; build() replaces the top and bottom
 * parts around it, and syncParts() fills them. Each keyed part goes through desk::keepPart with a
 * small input struct, compared with defaulted equality, and a lambda that makes the part from that
 * input. The live state's revised signal drives sync(); a crossing of the width threshold drives
 * syncParts(); a locale or theme change drives build(). Sheets and dialogs are opened as coroutine
 * steps that hold the page through a QPointer.
 */
#include "ui/desk/calendar_page.h"

#include "data/start_step.h"
#include "domain/stay_days.h"
#include "l10n/tables/desk_overview_strings.h"
#include "l10n/tables/ops_strings.h"
#include "state/stay_controller.h"
#include "theme/outline_pill.h"
#include "theme/qm_card.h"
#include "theme/qm_style_sheet.h"
#include "theme/qm_theme.h"
#include "theme/stat_card.h"
#include "ui/desk/booking_sheet.h"
#include "ui/desk/desk_widgets.h"
#include "ui/desk/dialogs/block_dates_dialog.h"
#include "ui/desk/dialogs/owner_booking_dialog.h"
#include "ui/desk/gantt_view.h"
#include "ui/desk/housekeeping_pills.h"
#include "ui/desk/today_page.h"
#include "ui/format.h"
#include "ui/kit/button_variant.h"
#include "ui/kit/columns_layout.h"
#include "ui/kit/flow_layout.h"
#include "ui/kit/icons.h"
#include "ui/kit/keyed_rows.h"
#include "ui/kit/label.h"
#include "ui/kit/retire.h"
#include "ui/kit/spacing.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// These colours are read once, at static initialisation, from the light palette, so the legend's
// stay colours and the new-booking button keep them in dark mode as well.
const QColor kOwnerColour = QmColors::light().owner;
const QColor kMarketColour = QmColors::light().violet;
const QColor kHighlight = QmColors::light().amber;
const QColor kOnHighlight = QmColors::light().ink;
// Compared with the window's width, not the page's, in windowIsWide().
constexpr int kWideWindow = 900;

// A 16 px square with 4 px corners, put beside its label by a layout.
class LegendSquare : public QWidget
{
public:
    // Without a border, the square is painted with no pen at all.
    LegendSquare(const QColor &fill, std::optional<QColor> border) : m_fill(fill), m_border(border)
    {
        setFixedSize(16, 16);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(m_border ? QPen(*m_border, 1.5) : Qt::NoPen);
        p.setBrush(m_fill);
        // The rect is inset by half the 1.5 px pen: 0.75 + 14.5 + 0.75 = 16, so the stroke stays
        // inside the fixed 16 px widget.
        p.drawRoundedRect(QRectF(0.75, 0.75, 14.5, 14.5), 4, 4);
    }

private:
    QColor m_fill;
    std::optional<QColor> m_border;
};

QWidget *legendEntry(const QColor &fill, const QString &label, std::optional<QColor> border)
{
    auto *entry = new QWidget;
    auto *row = new QHBoxLayout(entry);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(new LegendSquare(fill, border));
    // Stretch 1 gives the label the spare width and keeps the square at its fixed size at the
    // start of the row.
    row->addWidget(::label(label, QmTextStyle::bodySmall), 1);
    return entry;
}

// Does nothing if the widget is gone by the time the step runs; the booking is taken by value, so
// the coroutine frame holds its own copy.
QCoro::Task<> openSheet(QPointer<QWidget> context, StayController *stay, Booking booking)
{
    if (context)
        co_await showBookingSheet(context, stay, std::move(booking));
}

QCoro::Task<> openBlocks(QPointer<QWidget> context, StayController *stay,
                         std::optional<StayUnit> unit)
{
    if (context)
        co_await showBlockDialog(context, stay, std::move(unit));
}

QCoro::Task<> openOwnerBooking(QPointer<QWidget> context, StayController *stay)
{
    if (context)
        co_await showOwnerBookingDialog(context, stay);
}

} // namespace

namespace {

// What the header's buttons depend on.
struct HeaderInput
{
    QDate month;
    bool manage = false;
    bool block = false;
    bool hasUnits = false;
    // The month is part of the input because the header shows the month's name: a month change
    // rebuilds the header, and a poll with the same month and rights does not.
    bool operator==(const HeaderInput &) const = default;
};

// The width flag is part of the input because it chooses the figures' grid, so crossing the
// threshold rebuilds the figures even when the summary is the same.
struct FiguresInput
{
    Summary summary;
    bool wide = false;
    bool operator==(const FiguresInput &) const = default;
};

} // namespace

// The frame has no header and no width cap. The trailing stretch keeps the parts at the top, and
// build() puts the top part at index 0 and the bottom part after the chart, giving top, chart,
// bottom, stretch.
CalendarPage::CalendarPage(StayController *stay, QWidget *parent)
    : PageFrame({}, parent, {.maxWidth = 0, .header = false, .spacing = 16}), m_stay(stay),
      m_gantt(new GanttView)
{
    m_gantt->setObjectName(QStringLiteral("gantt"));
    addBody(m_gantt);
    body()->addStretch(1);

    connect(m_gantt, &GanttView::bookingTapped, this,
            [this](const Booking &booking) { startStep(openSheet(this, m_stay, booking)); });
    connect(m_gantt, &GanttView::blockTapped, this, [this](const StayUnit &unit) {
        // Rights are checked at tap time for blocks only; a booking tap always opens its sheet.
        if (m_stay->me().can(QStringLiteral("calendar.block")))
            startStep(openBlocks(this, m_stay, unit));
    });
    connect(m_stay, &StayController::revised, this, &CalendarPage::sync);
    build();
}

bool CalendarPage::updating() const
{
    // Both exist from the constructor on, since build() runs there and makes the lists.
    return m_lists->updating() || m_gantt->updating();
}

bool CalendarPage::windowIsWide() const
{
    return window()->width() >= kWideWindow;
}

void CalendarPage::resizeEvent(QResizeEvent *event)
{
    PageFrame::resizeEvent(event);
    // Only a change across the threshold resyncs: with m_wide false, a resize to 920 makes
    // windowIsWide() true and the parts are laid out for the wide form; a resize from 920 to 950
    // does nothing.
    if (windowIsWide() != m_wide)
        syncParts();
}

void CalendarPage::changeEvent(QEvent *event)
{
    PageFrame::changeEvent(event);
    // A palette change rebuilds only when the theme context now gives a different colours object
    // from the one recorded in build(); palette events that keep the same object leave the parts
    // as they are.
    if (event->type() == QEvent::LocaleChange ||
        (event->type() == QEvent::PaletteChange && &QmThemeContext::qm(this) != m_colors))
        build();
}

void CalendarPage::showMonth(int step)
{
    // The page changes no month itself: it asks the stay controller to reload, and the new month
    // arrives through revised. From any day in December, the first of December plus one month is
    // the first of January of the next year.
    const QDate month = m_stay->calendarMonth();
    // Month arithmetic on the first of the month rolls the year over both ways.
    startStep(m_stay->reloadCalendar(QDate(month.year(), month.month(), 1).addMonths(step)));
}

void CalendarPage::build()
{
    // Recorded first so changeEvent can tell later whether the palette really switched.
    m_colors = &QmThemeContext::qm(this);
    retire(m_top);
    retire(m_bottom);
    m_top = new QWidget;
    auto *top = new QVBoxLayout(m_top);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(16);
    // The keyed containers start empty, so the syncParts() at the end builds every part fresh.
    m_header = new KeyedRows(m_top, 0);
    m_figures = new KeyedRows(m_top, 0);
    top->addWidget(m_header);
    top->addWidget(m_figures);
    body()->insertWidget(0, m_top);

    const DeskOverviewStrings t = DeskOverviewStrings::of(this);
    m_bottom = new QWidget;
    auto *column = new QVBoxLayout(m_bottom);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    auto *pair = new QWidget(m_bottom);
    // Side by side at equal widths, at their own heights, where both fit.
    m_pair = new ColumnsLayout(pair, {1}, 16, ColumnsLayout::Heights::own);
    // The day lists are made anew on each build but are refreshed only by sync(), through
    // syncLater().
    m_lists = new DayLists(m_stay, pair);
    m_lists->setObjectName(QStringLiteral("cal-day-lists"));
    m_housekeeping = new KeyedRows(pair, 0);
    m_pair->addWidget(m_lists);
    m_pair->addWidget(m_housekeeping);
    column->addWidget(pair);
    column->addWidget(buildLegend());
    body()->insertWidget(body()->indexOf(m_gantt) + 1, m_bottom);
    syncParts();
}

void CalendarPage::sync()
{
    // Guards a revised signal that arrives before the first build.
    if (!m_top)
        return;
    syncParts();
    // Today's lists in the next turn: with the chart's share of a change in the same turn, a reload
    // of hundreds of bookings would hold the window for more than a frame.
    m_lists->syncLater();
}

void CalendarPage::syncParts()
{
    if (!m_top)
        return;
    // Stored here so resizeEvent compares against the width the parts were last laid out for.
    m_wide = windowIsWide();
    const Me &me = m_stay->me();
    // Rights are read on each pass, so a change in the user's rights rebuilds the header's
    // buttons.
    desk::keepPart<HeaderInput>(
        m_header,
        HeaderInput{m_stay->calendarMonth(), me.can(QStringLiteral("bookings.manage")),
                    me.can(QStringLiteral("calendar.block")), !m_stay->units().isEmpty()},
        [this](const HeaderInput &in) { return buildHeader(in.manage, in.block, in.hasUnits); });
    desk::keepPart<FiguresInput>(
        m_figures, FiguresInput{m_stay->summary().value_or(Summary{}), m_wide},
        [this](const FiguresInput &in) { return buildFigures(in.summary, in.wide); });

    // Two columns (lists and card side by side where both fit) when wide, else one column with the
    // lists above the card.
    m_pair->setCounts(m_wide ? QList<int>{2, 1} : QList<int>{1});
    const Housekeeping hk = m_stay->summary() ? m_stay->summary()->housekeeping : Housekeeping{};
    desk::keepPart<Housekeeping>(m_housekeeping, hk, [this](const Housekeeping &counts) {
        const DeskOverviewStrings t = DeskOverviewStrings::of(this);
        auto *hkBody = new QWidget;
        auto *hkColumn = new QVBoxLayout(hkBody);
        hkColumn->setContentsMargins(0, 0, 0, 0);
        hkColumn->setSpacing(12);
        hkColumn->addWidget(label(t(QStringLiteral("hk_status")), QmTextStyle::titleMedium, 700));
        hkColumn->addWidget(housekeepingPills(this, counts, t(QStringLiteral("maintenance"))));
        // Parented to the keyed container that keepPart fills.
        auto *hkCard = new QmCard(hkBody, {}, m_housekeeping);
        hkCard->setObjectName(QStringLiteral("cal-housekeeping"));
        return hkCard;
    });

    // The chart gets a full input on every pass, including those that the width alone triggered.
    GanttInput input;
    input.month = m_stay->calendarMonth();
    input.units = m_stay->units();
    input.bookings = m_stay->calendarBookings();
    input.blocks = m_stay->blocks();
    // A summary whose day does not read marks no column.
    if (const auto &summary = m_stay->summary())
        input.today = calendarDayNumber(summary->date);
    input.language = uiLang(this);
    m_gantt->setInput(std::move(input));
}

QWidget *CalendarPage::buildHeader(bool manage, bool block, bool hasUnits)
{
    const DeskOverviewStrings t = DeskOverviewStrings::of(this);
    const QmColors &qm = QmThemeContext::qm(this);
    // In right-to-left layouts the arrows swap, so "previous" points toward where reading starts.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    auto *header = new QWidget(m_header);
    auto *flow = new FlowLayout(header, 12);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->addWidget(label(t(QStringLiteral("cal_title")), QmTextStyle::headlineSmall, 800));

    auto *chip = new QFrame;
    chip->setObjectName(QStringLiteral("month-chip"));
    chip->setStyleSheet(QStringLiteral("QFrame#month-chip { background: %1; border: 1px solid %2; "
                                       "border-radius: 20px; }")
                            .arg(qssColor(qm.surface), qssColor(qm.line)));
    chip->setFixedHeight(40);
    auto *chipRow = new QHBoxLayout(chip);
    setPadding(chipRow, Pad::chip);
    chipRow->setSpacing(4);
    auto *prev = new QToolButton;
    prev->setObjectName(QStringLiteral("month-prev"));
    prev->setToolTip(QStringLiteral("‹"));
    prev->setArrowType(rtl ? Qt::RightArrow : Qt::LeftArrow);
    auto *next = new QToolButton;
    next->setObjectName(QStringLiteral("month-next"));
    next->setToolTip(QStringLiteral("›"));
    next->setArrowType(rtl ? Qt::LeftArrow : Qt::RightArrow);
    auto *label = ::label(monthYear(this, m_stay->calendarMonth()), QmTextStyle::titleSmall, 700);
    label->setObjectName(QStringLiteral("month-label"));
    label->setAlignment(Qt::AlignCenter);
    chipRow->addWidget(prev);
    chipRow->addWidget(label);
    chipRow->addWidget(next);
    connect(prev, &QToolButton::clicked, this, [this] { showMonth(-1); });
    connect(next, &QToolButton::clicked, this, [this] { showMonth(1); });
    flow->addWidget(chip);

    // Only with the right to manage bookings; with no units the button shows but is disabled, as
    // is the block button below.
    if (manage) {
        auto *add = new QPushButton(lineIcon(LineIcon::plus, kOnHighlight),
                                    t(QStringLiteral("new_owner_booking")));
        add->setObjectName(QStringLiteral("new-owner-booking"));
        add->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2; "
                                          "min-height: 44px; }")
                               .arg(qssColor(kHighlight), qssColor(kOnHighlight)));
        add->setEnabled(hasUnits);
        connect(add, &QPushButton::clicked, this,
                [this] { startStep(openOwnerBooking(this, m_stay)); });
        flow->addWidget(add);
    }

    if (block) {
        auto *block =
            new QPushButton(lineIcon(LineIcon::blocked, qm.ink), t(QStringLiteral("block_dates")));
        block->setObjectName(QStringLiteral("block-dates"));
        setButtonVariant(block, "outlined", qm);
        block->setEnabled(hasUnits);
        connect(block, &QPushButton::clicked, this,
                [this] { startStep(openBlocks(this, m_stay, std::nullopt)); });
        flow->addWidget(block);
    }
    return header;
}

QWidget *CalendarPage::buildFigures(const Summary &s, bool wide)
{
    const DeskOverviewStrings t = DeskOverviewStrings::of(this);
    const OpsStrings ops = OpsStrings::of(this);
    const QmColors &qm = QmThemeContext::qm(this);
    struct Figure
    {
        const char *key;
        QString value;
        QString label;
        bool soft;
    };
    // Eight figures in a fixed order; only the new-bookings card takes the soft brand background.
    // The owner-cancellation figure reads 30-day count, slash, total, isolated left to right so
    // the order holds in right-to-left text.
    const Figure figures[] = {
        {"cal-occupancy", percentText(s.occupancyPercent()), t(QStringLiteral("occupancy")), false},
        {"cal-arrivals", QString::number(s.arrivals), t(QStringLiteral("arrivals_today")), false},
        {"cal-departures", QString::number(s.departures), t(QStringLiteral("departures_today")),
         false},
        {"cal-revenue", money(this, s.monthRevenueMinor), t(QStringLiteral("month_revenue")),
         false},
        {"cal-cash", money(this, s.monthCashReceivedMinor), t(QStringLiteral("month_cash")), false},
        {"cal-new", t.newBookings(s.newBookings), t(QStringLiteral("from_marketplace")), true},
        {"cal-today-received", money(this, s.todayReceivedMinor),
         ops(QStringLiteral("today_received")), false},
        {"cal-owner-cancels",
         ltrIsolate(QString::number(s.ownerCancellations30Days) + QStringLiteral(" / ") +
                    QString::number(s.ownerCancellationsTotal)),
         ops(QStringLiteral("owner_cancels")), false},
    };
    auto *box = new QWidget(m_figures);
    // Wide: one row of eight sharing the width where they fit, else rows of four or two.
    auto *grid = new ColumnsLayout(box, wide ? QList<int>{8, 4, 2} : QList<int>{2}, 12);
    for (const Figure &f : figures) {
        StatCardOptions options;
        options.figureKey = QString::fromLatin1(f.key);
        if (f.soft)
            options.background = qm.brandSoft;
        auto *card = new StatCard(f.value, f.label, options);
        card->captionLabel()->setWordWrap(true);
        // A caption that wraps to more lines (French) must not lift its figure out of line with
        // the row's others: the figures sit at the foot of cards of equal height.
        if (auto *column = qobject_cast<QVBoxLayout *>(card->content()->layout()))
            column->insertStretch(1, 1);
        grid->addWidget(card);
    }
    return box;
}

// The blocked entry follows the current palette's tint and outline, while the marketplace and desk
// entries use the fixed light colours that match the chart's stays.
QWidget *CalendarPage::buildLegend()
{
    const DeskOverviewStrings t = DeskOverviewStrings::of(this);
    const QmColors &qm = QmThemeContext::qm(this);
    auto *legendBody = new QWidget;
    auto *legendColumn = new QVBoxLayout(legendBody);
    legendColumn->setContentsMargins(0, 0, 0, 0);
    legendColumn->setSpacing(8);
    legendColumn->addWidget(label(t(QStringLiteral("legend")), QmTextStyle::titleMedium, 700));
    legendColumn->addWidget(
        legendEntry(kMarketColour, t(QStringLiteral("legend_marketplace")), std::nullopt));
    legendColumn->addWidget(
        legendEntry(kOwnerColour, t(QStringLiteral("legend_desk")), std::nullopt));
    legendColumn->addWidget(legendEntry(qm.tint, t(QStringLiteral("blocked")), qm.outline));
    auto *legend = new QmCard(legendBody);
    legend->setObjectName(QStringLiteral("cal-legend"));
    return legend;
}
