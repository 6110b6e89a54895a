/*
 * Builds the occupancy timeline page: arrows and a 14/30 span toggle among the page's actions, a
 * hint, a colour legend, and a fixed-height box whose LoadView fetches the timeline for the
 * current start and span and hands it to buildGrid. The load key joins the start, the span and a
 * reload counter; step, setSpan and the end of a block dialog each change one part and call
 * applyKey. refreshGrid feeds the existing grid new unit names and the block right when the live
 * state is revised or the language changes, without fetching. Dragging days opens the block
 * dialog, and tapping a booking opens its sheet.
 */
#include "ui/ops/timeline/timeline_page.h"

#include "data/ops_api.h"
#include "data/start_step.h"
#include "data/write_once.h"
#include "domain/stay_days.h"
#include "l10n/tables/ops_strings.h"
#include "state/stay_controller.h"
#include "theme/qm_theme.h"
#include "ui/desk/booking_sheet.h"
#include "ui/format.h"
#include "ui/kit/flow_layout.h"
#include "ui/kit/form_dialog.h"
#include "ui/kit/icons.h"
#include "ui/kit/label.h"
#include "ui/kit/load_view.h"
#include "ui/kit/page_frame.h"
#include "ui/kit/run_write.h"
#include "ui/kit/spacing.h"
#include "ui/kit/text_field.h"
#include "ui/ops/timeline/timeline_view.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// The box holding the grid has this fixed height; the grid scrolls inside it.
constexpr int kGridHeight = 560;
// Wide enough for 30 days beside the names on a large screen.
constexpr int kPageWidth = 1600;
// Checked through me().can both to show the drag hint and to let the grid start a selection.
const QString kBlockRight = QStringLiteral("calendar.block");

// The legend's entries: the status words and the item each one stands for.
struct LegendEntry
{
    const char *status;
    const char *type;
    const char *itemStatus;
};
// `status` ends the label's object name and its "lg_" string key; `type` and `itemStatus` make the
// sample item whose bar colour the swatch paints. retext indexes this array by each label's
// position, so m_legendLabels must be built from it in this order.
constexpr LegendEntry kLegend[] = {
    {"REQUESTED", "BOOKING", "REQUESTED"},   {"CONFIRMED", "BOOKING", "CONFIRMED"},
    {"CHECKED_IN", "BOOKING", "CHECKED_IN"}, {"COMPLETED", "BOOKING", "COMPLETED"},
    {"BLOCKED", "BLOCK", "MANUAL"},          {"ICAL", "BLOCK", "ICAL"},
};

// A legend swatch: the bar colour of its item, read from the palette when painted.
class Swatch : public QWidget
{
public:
    Swatch(TimelineItem item, QWidget *parent) : QWidget(parent), m_item(std::move(item))
    {
        setFixedSize(12, 12);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // The colour is looked up at paint time, so a palette change shows without rebuilding the
        // swatch.
        p.setBrush(timelineBarColor(m_item, QmThemeContext::qm(this)));
        p.drawRoundedRect(QRectF(rect()), 3, 3);
    }

private:
    TimelineItem m_item;
};

// Looks the unit up by id in the live state at send time, so a unit that has left the state fails
// instead of being blocked from a stale copy. Every failure is thrown rather than returned,
// leaving the reporting to the caller's runWrite.
QCoro::Task<> addBlockNow(QPointer<StayController> stay, QString unitId, QString from, QString to,
                          QString reason, std::shared_ptr<WriteOnce> write)
{
    if (!stay)
        throw std::runtime_error("the live state is gone");
    std::optional<StayUnit> unit;
    // If ids repeat, the last matching unit is used.
    for (const StayUnit &u : stay->units()) {
        if (u.id == unitId)
            unit = u;
    }
    if (!unit)
        throw std::runtime_error("the unit is not among the live state's units");
    // Any refusal shows as the generic failure.
    const ActionCode code = co_await stay->addBlock(*unit, from, to, 1, reason, write);
    // Any nonzero ActionCode counts as a refusal.
    if (code)
        throw std::runtime_error("the block was refused");
}

// Sent with the dialog's one key (`write`); after a failure `reread` shows the days again (the
// server may hold the block).
QCoro::Task<bool> saveBlock(QPointer<QWidget> context, QPointer<StayController> stay,
                            QString unitId, QString from, QString to, QString reason,
                            std::shared_ptr<WriteOnce> write, std::function<void()> reread)
{
    // The lambda captures by value, so each task it makes holds its own copies of the strings and
    // shares the dialog's one write key.
    const std::function<QCoro::Task<>()> action = [stay, unitId, from, to, reason, write] {
        return addBlockNow(stay, unitId, from, to, reason, write);
    };
    const bool saved = co_await runWrite(context, action);
    // A failed write may still have been stored, so reread refetches the window and shows the days
    // as the server has them.
    if (!saved)
        reread();
    co_return saved;
}

} // namespace

TimelinePage::TimelinePage(StayController *stay, QWidget *parent)
    : QWidget(parent), m_stay(stay),
      m_page(new PageFrame(QString(), this, {.maxWidth = kPageWidth}))
{
    setObjectName(QStringLiteral("timeline-page"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_page);

    auto *prev = new QToolButton;
    prev->setObjectName(QStringLiteral("tl-prev"));
    auto *next = new QToolButton;
    next->setObjectName(QStringLiteral("tl-next"));
    m_prev = prev;
    m_next = next;
    // Each arrow moves the window by half a span in its direction; see step.
    connect(prev, &QToolButton::clicked, this, [this] { step(-1); });
    connect(next, &QToolButton::clicked, this, [this] { step(1); });

    auto *spans = new QWidget;
    spans->setObjectName(QStringLiteral("tl-span"));
    auto *spanRow = new QHBoxLayout(spans);
    spanRow->setContentsMargins(0, 0, 0, 0);
    spanRow->setSpacing(0);
    auto *group = new QButtonGroup(spans);
    group->setExclusive(true);
    // The exclusive group keeps just one span checked; m_span starts at 14, so the 14 button
    // starts checked.
    for (int days : {14, 30}) {
        auto *segment = new QPushButton(QString::number(days), spans);
        segment->setObjectName(QStringLiteral("tl-span-%1").arg(days));
        segment->setProperty("qmVariant", QStringLiteral("chip"));
        segment->setCheckable(true);
        segment->setChecked(days == m_span);
        segment->setMinimumHeight(36);
        segment->setCursor(Qt::PointingHandCursor);
        group->addButton(segment);
        spanRow->addWidget(segment);
        connect(segment, &QPushButton::clicked, this, [this, days] { setSpan(days); });
        (days == 14 ? m_span14 : m_span30) = segment;
    }
    m_page->setActions({prev, next, spans});

    // The hint's text is set in retext and its visibility in refreshGrid.
    m_hint = label(QString(), QmTextStyle::bodySmall, 0, Wrap::yes);
    m_hint->setObjectName(QStringLiteral("tl-hint"));
    QmThemeContext::setColorRole(m_hint, "muted");
    m_page->addBody(m_hint);

    auto *legend = new QWidget;
    legend->setObjectName(QStringLiteral("tl-legend"));
    auto *flow = new FlowLayout(legend, 12);
    setGaps(flow, Gap::tight, Gap::tight);
    // Each entry is a swatch beside a label whose text is filled in by retext.
    for (const LegendEntry &entry : kLegend) {
        auto *pair = new QWidget(legend);
        auto *row = new QHBoxLayout(pair);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(4);
        // A sample item carrying only type and status, so timelineBarColor picks the same colour
        // as the grid's real bars.
        TimelineItem item;
        item.type = QString::fromLatin1(entry.type);
        item.status = QString::fromLatin1(entry.itemStatus);
        row->addWidget(new Swatch(item, pair));
        QLabel *text = label(QString(), QmTextStyle::bodySmall);
        text->setObjectName(QStringLiteral("tl-legend-") + QLatin1String(entry.status));
        row->addWidget(text);
        m_legendLabels.append(text);
        flow->addWidget(pair);
    }
    m_page->addBody(legend);

    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("tl-box"));
    box->setFixedHeight(kGridHeight);
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    // Asks for the days from start() to span days later; with a span of 14 the second date is 14
    // days after the first.
    const auto load = [this]() -> QCoro::Task<Timeline> {
        const QString from = start();
        const QString to = ymdOf(dayNumber(from) + m_span);
        const QString org = m_stay->current() ? m_stay->current()->id : QString();
        return m_stay->ops()->timeline(org, from, to);
    };
    // The third argument is unused; buildGrid reuses the widget it built before when there is one.
    const auto build = [this](QWidget *current, const Timeline &timeline,
                              const std::function<void()> &) {
        return buildGrid(current, timeline);
    };
    m_load = new LoadView<Timeline>(m_stay, load, build, box);
    m_load->setObjectName(QStringLiteral("tl-load"));
    boxLayout->addWidget(m_load);
    m_page->addBody(box);

    // A revision only refreshes names and the block right in place; the timeline itself is fetched
    // again only when the key changes.
    connect(m_stay, &StayController::revised, this, &TimelinePage::refreshGrid);
    // retext fills every text and icon and itself calls applyKey and refreshGrid; refreshGrid
    // returns early here because no grid exists yet.
    retext();
    applyKey();
}

QString TimelinePage::start() const
{
    // The property's today is read only on first need and then kept, so later changes to it do not
    // move the window; m_start is mutable because start() is const.
    if (!m_start)
        m_start = m_stay->propertyToday();
    return *m_start;
}

void TimelinePage::applyKey()
{
    // With start S and a span of 30 after two reloads the key is "S-30-2"; bumping only m_reload
    // gives a new key for the same window.
    m_load->setKey(start() + QLatin1Char('-') + QString::number(m_span) + QLatin1Char('-') +
                   QString::number(m_reload));
    // Each arrow is named after the days it shows next.
    const auto window = [this](int direction) {
        // With a span of 14 the next arrow names the 14 days from start+7 to start+20, and the
        // previous one those from start-7 to start+6.
        const qint64 first = dayNumber(start()) + direction * (m_span / 2);
        return rangeLabel(this, ymdOf(first), ymdOf(first + m_span - 1));
    };
    m_prev->setAccessibleName(window(-1));
    m_next->setAccessibleName(window(1));
    m_prev->setToolTip(m_prev->accessibleName());
    m_next->setToolTip(m_next->accessibleName());
}

void TimelinePage::step(int direction)
{
    // Moving by half a span keeps half of the old window in view: 7 days for a span of 14, 15 for
    // a span of 30.
    m_start = ymdOf(dayNumber(start()) + direction * (m_span / 2));
    applyKey();
}

void TimelinePage::setSpan(int span)
{
    // Both buttons are set even when nothing changes, so the toggle always matches; the check
    // after it avoids a new key when the current span is clicked again.
    m_span14->setChecked(span == 14);
    m_span30->setChecked(span == 30);
    if (span == m_span)
        return;
    m_span = span;
    applyKey();
}

void TimelinePage::retext()
{
    const OpsStrings t = OpsStrings::of(this);
    m_page->setTitle(t(QStringLiteral("nav_timeline")));
    m_hint->setText(t(QStringLiteral("tl_hint")));
    // Indexes kLegend by the label's position, relying on the constructor having built the labels
    // in kLegend order.
    for (int i = 0; i < m_legendLabels.size(); ++i)
        m_legendLabels.at(i)->setText(t(QStringLiteral("lg_") + QLatin1String(kLegend[i].status)));
    // In right-to-left layouts the arrows swap chevrons, so each still points toward the days it
    // moves to.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QColor ink = QmThemeContext::qm(this).ink;
    m_prev->setIcon(
        materialIcon(rtl ? QStringLiteral("chevron_right") : QStringLiteral("chevron_left"), ink));
    m_next->setIcon(
        materialIcon(rtl ? QStringLiteral("chevron_left") : QStringLiteral("chevron_right"), ink));
    m_span14->setAccessibleName(QStringLiteral("14"));
    m_span30->setAccessibleName(QStringLiteral("30"));
    applyKey();
    // A language change also changes the unit names the grid shows.
    refreshGrid();
}

void TimelinePage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A style change is followed too, because the arrow icons are drawn in the palette's ink
    // colour.
    if (event->type() == QEvent::LocaleChange || event->type() == QEvent::LanguageChange ||
        event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::StyleChange)
        retext();
}

void TimelinePage::refreshGrid()
{
    // The hint is shown or hidden even before any grid exists.
    const bool canBlock = m_stay->me().can(kBlockRight);
    m_hint->setVisible(canBlock);
    if (!m_grid)
        return;
    // Starts from the grid's current input, so its timeline data and today are kept.
    TimelineInput input = m_grid->input();
    const QString lang = OpsStrings::of(this).language();
    QHash<QString, QString> names;
    for (const StayUnit &u : m_stay->units())
        names.insert(u.id, u.nameFor(lang));
    // The same names and rights leave the grid alone: a drag under way survives a poll.
    if (names == input.names && canBlock == input.canBlock && lang == input.language)
        return;
    input.names = names;
    input.canBlock = canBlock;
    input.language = lang;
    // setInput also clears any press under way, which is why it is only called when something
    // changed.
    m_grid->setInput(std::move(input));
}

QWidget *TimelinePage::buildGrid(QWidget *current, const Timeline &timeline)
{
    // qobject_cast gives null for no widget or a widget of another type; then a new grid is made
    // and connected, and later builds reuse it with its connections.
    auto *grid = qobject_cast<TimelineView *>(current);
    if (!grid) {
        grid = new TimelineView;
        grid->setObjectName(QStringLiteral("tl-grid"));
        grid->setAccessibleName(OpsStrings::of(this)(QStringLiteral("nav_timeline")));
        connect(grid, &TimelineView::itemTapped, this, &TimelinePage::openItem);
        connect(grid, &TimelineView::daysSelected, this,
                [this](const QString &unitId, const QString &first, const QString &last) {
                    QString name;
                    for (const TimelineUnit &u : m_grid->input().timeline.units) {
                        if (u.id == unitId)
                            name = u.name;
                    }
                    // startStep runs the block dialog as its own task.
                    startStep(blockDays(this, m_stay, unitId, name, first, last));
                });
    }
    m_grid = grid;
    const QString lang = OpsStrings::of(this).language();
    TimelineInput input;
    // Unlike refreshGrid, this fills the whole input, today included, from the freshly loaded
    // timeline.
    input.timeline = timeline;
    for (const StayUnit &u : m_stay->units())
        input.names.insert(u.id, u.nameFor(lang));
    input.today = m_stay->propertyToday();
    input.language = lang;
    input.canBlock = m_stay->me().can(kBlockRight);
    grid->setInput(std::move(input));
    return grid;
}

void TimelinePage::openItem(const TimelineItem &item)
{
    // Blocks have no sheet to open.
    if (item.isBlock())
        return;
    // The booking is looked up among the live state's calendar bookings; an item not found there
    // opens nothing.
    for (const Booking &b : m_stay->calendarBookings()) {
        if (b.id == item.id) {
            startStep(showBookingSheet(this, m_stay, b));
            return;
        }
    }
}

QCoro::Task<> TimelinePage::blockDays(QPointer<TimelinePage> self, QPointer<StayController> stay,
                                      QString unitId, QString timelineName, QString first,
                                      QString last)
{
    // The page and the live state are checked at the start and again after the dialog, since
    // either may be gone by then.
    if (!self || !stay)
        co_return;
    const OpsStrings t = OpsStrings::of(self);
    // The block ends on the day after the last selected day, so selecting D to D+2 sends D and
    // D+3, matching the grid, where an item's `to` day is outside its bar.
    const QString to = ymdOf(dayNumber(last) + 1);
    const QString unitName = stay->unitName(unitId, timelineName, t.language());
    QLabel *range = label(unitName + QStringLiteral(": ") + first + QStringLiteral(" – ") + last,
                          QmTextStyle::bodyMedium, 700, Wrap::yes);
    range->setObjectName(QStringLiteral("tl-range"));
    TextField *reason = textField(QStringLiteral("tl-reason"), t(QStringLiteral("tl_reason")));
    // The QPointer lets submit read the reason only while the dialog's field still exists.
    QPointer<TextField> field(reason);
    // One write key for the whole dialog, so pressing Save again after a failure reuses it.
    const auto write = std::make_shared<WriteOnce>();
    const std::function<void()> reread = [self] {
        if (!self)
            return;
        ++self->m_reload;
        self->applyKey();
    };
    const std::function<QCoro::Task<bool>()> submit = [field, stay, unitId, first, to, write,
                                                       reread] {
        // If the field is gone the reason is sent empty.
        const QString text = field ? field->text().trimmed() : QString();
        // Failures show in the dialog's window, which stays open with the reason.
        return saveBlock(QPointer<QWidget>(field.data()), stay, unitId, first, to, text, write,
                         reread);
    };
    const QList<QWidget *> children{range, reason};
    // The dialog is titled with the "tl_block" string and holds the range line and the reason
    // field.
    const bool saved = co_await formDialog(self, children, submit, t(QStringLiteral("tl_block")));
    if (!saved || !self)
        co_return;
    // After a save the counter bump gives a new key for the same window, so the new block appears.
    ++self->m_reload;
    self->applyKey();
}
