/*
 * Paints a scrollable grid with one row per unit and one column per day, each unit's bookings and
 * blocks drawn as rounded bars in stacked lanes, with the name column and the day header fixed
 * while the grid scrolls. setInput rebuilds the rows (each bar's columns and each row's top), then
 * relayout sets the fonts, the day numbers and the scroll bars' visibility and ranges; paintEvent
 * lays out names and bar labels when first drawn and keeps them until the next relayout. Press,
 * move and release share m_press: a drag across days by a member who may block emits daysSelected,
 * and a press and release on the same bar emits itemTapped. itemKeys, itemRect and itemAt map
 * days, units and bars to string keys and back.
 */
#include "ui/ops/timeline/timeline_view.h"

#include "theme/qm_theme.h"
#include "ui/kit/chart_paint.h"
#include "ui/kit/label_text.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace {

// The inset is taken from both sides, so a one-day bar is kDayWidth - 4 wide.
constexpr int kBarInset = 2; // from the column's edge
constexpr int kBarTop = 4;   // from the lane's top
constexpr qreal kBarRadius = 8;
constexpr int kTextPad = 8;
constexpr int kBoxRadius = 12;
// Returns a copy of the colour with its alpha replaced, not multiplied.
QColor faded(QColor c, qreal opacity)
{
    c.setAlphaF(opacity);
    return c;
}

// Each kind of key has its own prefix, so a day, a unit and an item with the same text never
// collide.
QString dayKey(const QString &day)
{
    return QStringLiteral("tl-day-") + day;
}

QString unitKey(const QString &unitId)
{
    return QStringLiteral("tl-unit-") + unitId;
}

QString itemKey(const QString &itemId)
{
    return QStringLiteral("tl-item-") + itemId;
}

} // namespace

QColor timelineBarColor(const TimelineItem &item, const QmColors &qm)
{
    const QString status = item.status.value_or(QString());
    // Blocks are decided first: an iCal block takes the tint, any other block the blocked colour.
    if (item.isBlock())
        return status == QLatin1String("ICAL") ? qm.tint : qm.blocked;
    // Bookings from the owner are faded violet whatever their status, ahead of the status checks.
    if (item.source == QLatin1String("OWNER"))
        return faded(qm.violet, 0.55);
    if (status == QLatin1String("REQUESTED"))
        return qm.amber;
    if (status == QLatin1String("CONFIRMED"))
        return qm.violet;
    if (status == QLatin1String("CHECKED_IN"))
        return qm.success;
    if (status == QLatin1String("COMPLETED"))
        return qm.muted;
    // Any status not listed above falls back to the tint.
    return qm.tint;
}

QColor timelineLabelColor(const TimelineItem &item, const QmColors &qm)
{
    // The label colour depends only on the status, so a REQUESTED booking gets onBrand, an ICAL
    // block gets ink and every other bar gets white.
    const QString status = item.status.value_or(QString());
    // Navy on amber in both palettes.
    if (status == QLatin1String("REQUESTED"))
        return qm.onBrand;
    if (status == QLatin1String("ICAL"))
        return qm.ink;
    return qm.white;
}

std::optional<std::pair<int, int>> TimelineView::columnsOf(const QStringList &days,
                                                           const TimelineItem &item)
{
    // With no days there is no column for any item.
    if (days.isEmpty())
        return std::nullopt;
    // The first day on or after `from`, and the first day on or after `to` (or the grid's end):
    // for days of the window this is their index.
    const auto from = std::lower_bound(days.cbegin(), days.cend(), item.from);
    // Days are compared as strings, so they must be sorted ascending. With days d0 to d13, an item
    // from before d0 gets a = 0, one ending after d13 gets b = 14, and one from d3 to d5 gets
    // columns 3 to 5, covering d3 and d4.
    const int a = int(from - days.cbegin());
    const int b = item.to > days.last()
                      ? int(days.size())
                      : int(std::lower_bound(days.cbegin(), days.cend(), item.to) - days.cbegin());
    // An item ending on or before the first day (b = 0), or starting after the last (a = b =
    // days.size()), is not drawn.
    if (a >= b)
        return std::nullopt;
    return std::pair{a, b};
}

TimelineView::TimelineView(QWidget *parent)
    : QWidget(parent), m_hbar(new QScrollBar(Qt::Horizontal, this)),
      m_vbar(new QScrollBar(Qt::Vertical, this))
{
    m_hbar->setObjectName(QStringLiteral("tl-hscroll"));
    m_vbar->setObjectName(QStringLiteral("tl-vscroll"));
    // Both bars stay hidden until relayout finds that the content overflows.
    m_hbar->hide();
    m_vbar->hide();
    // Scrolling changes only offsets, so a repaint is enough.
    connect(m_hbar, &QScrollBar::valueChanged, this, [this] { update(); });
    connect(m_vbar, &QScrollBar::valueChanged, this, [this] { update(); });
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void TimelineView::setInput(TimelineInput input)
{
    m_input = std::move(input);
    // The press is cleared before the rows change, so its row index never points into rows built
    // from other data.
    clearPress();
    rebuildRows();
    relayout();
}

void TimelineView::rebuildRows()
{
    const QStringList &days = m_input.timeline.days;
    m_rows.clear();
    m_rows.reserve(m_input.timeline.units.size());
    // Each row's top is the sum of the heights above it; with no rows the total height is zero.
    int top = 0;
    for (const TimelineUnit &unit : std::as_const(m_input.timeline.units)) {
        Row row;
        row.unitId = unit.id;
        // Names come from outside at any length: cut once here, not at every layout.
        row.name = paintedLine(m_input.names.value(unit.id, unit.name));
        // The lane is the item's position in the unit's lane list; items with no column in the
        // window are dropped.
        for (int lane = 0; lane < unit.lanes.size(); ++lane) {
            for (const TimelineItem &item : unit.lanes.at(lane)) {
                const auto columns = columnsOf(days, item);
                if (!columns)
                    continue;
                Bar bar;
                bar.a = columns->first;
                bar.b = columns->second;
                bar.lane = lane;
                bar.item = item;
                bar.label = paintedLine(item.label);
                row.bars.append(std::move(bar));
            }
        }
        // A unit without lanes is as tall as one lane.
        row.height = int(std::max<qsizetype>(1, unit.lanes.size())) * kLaneHeight + kRowPadding;
        row.top = top;
        top += row.height;
        m_rows.append(std::move(row));
    }
    // The total height sets the vertical scroll range and the bounds of rowAt.
    m_rowsHeight = top;
}

void TimelineView::relayout()
{
    const QString &lang = m_input.language;
    // The fonts depend on the language, so they are rebuilt on every relayout.
    m_barFont = chartFont(font(), QmTextStyle::labelMedium, lang, 700);
    m_nameFont = chartFont(font(), QmTextStyle::labelMedium, lang, 800);
    m_dayFont = chartFont(font(), QmTextStyle::labelMedium, lang, 600);
    m_todayFont = chartFont(font(), QmTextStyle::labelMedium, lang, 900);
    for (Row &row : m_rows) {
        // Marks the cached name and label layouts stale, so paintEvent lays them out again with
        // the new fonts and sizes.
        row.textReady = false;
        for (Bar &bar : row.bars)
            bar.textReady = false;
    }
    m_dayNumbers.clear();
    for (const QString &day : std::as_const(m_input.timeline.days)) {
        // Characters 8 and 9 of the day string are drawn as its number; today's uses the heaviest
        // font.
        const QString number = day.mid(8, 2);
        m_dayNumbers.append(chartText(number, day == m_input.today ? m_todayFont : m_dayFont));
    }

    const QmColors &qm = QmThemeContext::qm(this);
    for (QScrollBar *bar : {m_hbar, m_vbar}) {
        const QString style = chartScrollBarStyle(qm, bar->orientation());
        // The style sheet is set only when it differs, so a relayout on every resize does not
        // restyle the bars each time.
        if (bar->styleSheet() != style)
            bar->setStyleSheet(style);
    }
    const int thickness = 12;
    // The bars' thickness and the width of all days side by side, as used in the two rounds below.
    const int contentWidth = int(m_input.timeline.days.size()) * kDayWidth;
    // Each bar takes room from the other's direction: settle both in two rounds.
    bool vertical = false;
    bool horizontal = false;
    // The first round assumes no vertical bar; if the days overflow, the horizontal bar takes 12
    // px of height, which can make the rows overflow, and the second round measures the width
    // again without the vertical bar's 12 px.
    for (int round = 0; round < 2; ++round) {
        const int dayWidth = width() - kNameWidth - (vertical ? thickness : 0);
        horizontal = contentWidth > dayWidth;
        const int rowsHeight = height() - kHeaderHeight - (horizontal ? thickness : 0);
        vertical = m_rowsHeight > rowsHeight;
    }
    m_hbar->setVisible(horizontal);
    m_vbar->setVisible(vertical);
    // dayArea and rowsView read the bars' visibility, so they must come after setVisible.
    const QRect days = dayArea();
    const QRect rows = rowsView();
    // The range is the part of the days that does not fit: 30 days of content in a view 10 days
    // wide can scroll by 20 days' width.
    m_hbar->setRange(0, std::max(0, contentWidth - days.width()));
    m_hbar->setPageStep(std::max(1, days.width()));
    m_hbar->setSingleStep(kDayWidth);
    m_hbar->setGeometry(days.x(), height() - thickness, days.width(), thickness);
    m_vbar->setRange(0, std::max(0, m_rowsHeight - rows.height()));
    m_vbar->setPageStep(std::max(1, rows.height()));
    m_vbar->setSingleStep(kLaneHeight);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // In right-to-left layouts the vertical bar moves to the left edge and the names to the right.
    m_vbar->setGeometry(rtl ? 0 : width() - thickness, kHeaderHeight, thickness, rows.height());
    update();
}

QSize TimelineView::sizeHint() const
{
    // The size of the whole grid unscrolled, without scroll bars.
    return QSize(kNameWidth + int(m_input.timeline.days.size()) * kDayWidth,
                 kHeaderHeight + m_rowsHeight);
}

void TimelineView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void TimelineView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::FontChange ||
        event->type() == QEvent::StyleChange)
        relayout();
}

void TimelineView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A press whose release comes while the view is hidden would otherwise stay half made.
    clearPress();
}

QRect TimelineView::dayArea() const
{
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // isVisibleTo is used so the area is right even before the view itself is shown.
    const int bar = m_vbar->isVisibleTo(this) ? m_vbar->width() : 0;
    const int w = std::max(0, width() - kNameWidth - bar);
    // Columns run left to right in both directions; only the name column and the vertical bar
    // change sides.
    return QRect(rtl ? bar : kNameWidth, 0, w, height());
}

QRect TimelineView::rowsView() const
{
    const int bar = m_hbar->isVisibleTo(this) ? m_hbar->height() : 0;
    return QRect(0, kHeaderHeight, width(), std::max(0, height() - kHeaderHeight - bar));
}

int TimelineView::columnX(int column) const
{
    // Columns move left as the horizontal bar scrolls.
    return dayArea().x() + column * kDayWidth - m_hbar->value();
}

int TimelineView::rowTop(const Row &row) const
{
    return kHeaderHeight + row.top - m_vbar->value();
}

QRect TimelineView::barRect(const Row &row, const Bar &bar) const
{
    // A bar covers columns a up to b, without b, minus the inset on each side, and sits lower by
    // one lane height per lane.
    return QRect(columnX(bar.a) + kBarInset, rowTop(row) + bar.lane * kLaneHeight + kBarTop,
                 (bar.b - bar.a) * kDayWidth - 2 * kBarInset, kBarHeight);
}

QRect TimelineView::nameRect(const Row &row) const
{
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    return QRect(rtl ? width() - kNameWidth : 0, rowTop(row), kNameWidth, row.height);
}

int TimelineView::rowAt(int y) const
{
    // Turns the widget's y into a y within all the rows, as if unscrolled.
    const int inRows = y - kHeaderHeight + m_vbar->value();
    if (y < kHeaderHeight || inRows < 0 || inRows >= m_rowsHeight)
        return -1;
    // upper_bound finds the first row starting below y, and the row before it holds y; with tops
    // 0, 40 and 120, y = 50 gives 1. This needs rows in top order, as rebuildRows makes them.
    const auto it = std::upper_bound(m_rows.cbegin(), m_rows.cend(), inRows,
                                     [](int v, const Row &r) { return v < r.top; });
    return int(it - m_rows.cbegin()) - 1;
}

std::optional<int> TimelineView::dayAt(int x) const
{
    // Measured from column 0's scrolled position; callers check that x lies in the day area.
    const int fromLeft = x - columnX(0);
    if (fromLeft < 0)
        return std::nullopt;
    const int day = fromLeft / kDayWidth;
    // A point beyond the last day falls on no day.
    if (day >= m_input.timeline.days.size())
        return std::nullopt;
    return day;
}

int TimelineView::barAt(const Row &row, const QPoint &point) const
{
    // The last painted bar is on top.
    for (int i = int(row.bars.size()) - 1; i >= 0; --i) {
        // Returns the index within row.bars, the same index mousePressEvent stores and
        // mouseReleaseEvent compares.
        if (barRect(row, row.bars.at(i)).contains(point))
            return i;
    }
    return -1;
}

QStringList TimelineView::itemKeys() const
{
    // Days first, then each unit followed by its bars.
    QStringList keys;
    for (const QString &day : std::as_const(m_input.timeline.days))
        keys << dayKey(day);
    for (const Row &row : m_rows) {
        keys << unitKey(row.unitId);
        for (const Bar &bar : row.bars)
            keys << itemKey(bar.item.id);
    }
    return keys;
}

QRect TimelineView::itemRect(const QString &key) const
{
    const QStringList &days = m_input.timeline.days;
    for (int c = 0; c < days.size(); ++c) {
        // A linear search; when ids repeat, the first match wins.
        if (key == dayKey(days.at(c)))
            return QRect(columnX(c), 0, kDayWidth, kHeaderHeight);
    }
    for (const Row &row : m_rows) {
        if (key == unitKey(row.unitId))
            return QRect(columnX(0), rowTop(row), int(days.size()) * kDayWidth, row.height);
        for (const Bar &bar : row.bars) {
            if (key == itemKey(bar.item.id))
                return barRect(row, bar);
        }
    }
    // An unknown key gives an empty rectangle.
    return {};
}

QString TimelineView::itemAt(const QPoint &point) const
{
    const QRect days = dayArea();
    // Points over the name column or the vertical bar name nothing.
    if (!days.contains(point))
        return {};
    if (point.y() < kHeaderHeight) {
        const auto d = dayAt(point.x());
        return d ? dayKey(m_input.timeline.days.at(*d)) : QString();
    }
    if (!rowsView().contains(point))
        return {};
    const int r = rowAt(point.y());
    // A point below the last row or past the last day names nothing.
    if (r < 0 || !dayAt(point.x()))
        return {};
    const Row &row = m_rows.at(r);
    const int b = barAt(row, point);
    // A bar, the topmost one, takes precedence over the unit's row.
    return b >= 0 ? itemKey(row.bars.at(b).item.id) : unitKey(row.unitId);
}

QList<TimelineView::DrawnBar> TimelineView::barsOf(const QString &unitId) const
{
    const QmColors &qm = QmThemeContext::qm(this);
    QList<DrawnBar> out;
    for (const Row &row : m_rows) {
        if (row.unitId != unitId)
            continue;
        for (const Bar &bar : row.bars) {
            // Each entry carries the bar's geometry and colours as paintEvent draws them.
            out.append(DrawnBar{bar.item.id, bar.a, bar.b, bar.lane, bar.label,
                                timelineBarColor(bar.item, qm), timelineLabelColor(bar.item, qm),
                                barRect(row, bar)});
        }
    }
    return out;
}

int TimelineView::rowHeight(const QString &unitId) const
{
    for (const Row &row : m_rows) {
        if (row.unitId == unitId)
            return row.height;
    }
    return 0;
}

QString TimelineView::rowName(const QString &unitId) const
{
    for (const Row &row : m_rows) {
        if (row.unitId == unitId)
            return row.name;
    }
    return {};
}

std::optional<TimelineView::Selection> TimelineView::selection() const
{
    // A selection exists only after a press by a member who may block, since only then are both
    // ends set.
    if (m_press.row < 0 || !m_press.start || !m_press.end)
        return std::nullopt;
    // The ends are ordered, so dragging backwards gives the same selection as dragging forwards.
    return Selection{m_rows.at(m_press.row).unitId, std::min(*m_press.start, *m_press.end),
                     std::max(*m_press.start, *m_press.end)};
}

void TimelineView::paintEvent(QPaintEvent *event)
{
    const QmColors &qm = QmThemeContext::qm(this);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRect dirty = event->rect();
    const QRect days = dayArea();
    const QRect rows = rowsView();
    const int dayCount = int(m_input.timeline.days.size());
    QPainter p(this);

    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(qm.line, 1));
    p.setBrush(qm.surface);
    // The half-pixel inset puts the 1 px frame on whole pixels.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kBoxRadius, kBoxRadius);
    p.setRenderHint(QPainter::Antialiasing, false);

    // The rows in view.
    int firstRow = int(m_rows.size());
    int lastRow = -1;
    const QRect shownRows = rows.intersected(dirty);
    // Only rows meeting the repainted area are drawn; with none, firstRow stays above lastRow and
    // the row loops do nothing.
    if (!shownRows.isEmpty() && m_rowsHeight > 0) {
        firstRow = std::max(0, rowAt(std::max(shownRows.top(), kHeaderHeight)));
        // The bottom is clamped to the last row's last pixel, and if rowAt still finds nothing the
        // last row is used.
        lastRow =
            rowAt(std::min(shownRows.bottom(), kHeaderHeight + m_rowsHeight - m_vbar->value() - 1));
        if (lastRow < 0)
            lastRow = int(m_rows.size()) - 1;
    }
    // The columns in view.
    const int scroll = m_hbar->value();
    // The last column may be only partly in view; it is clamped to the last day, and with no days
    // it is -1 and no column is drawn.
    const int firstColumn = std::max(0, scroll / kDayWidth);
    const int lastColumn = std::min(dayCount - 1, (scroll + days.width()) / kDayWidth);

    // The name column: a blank cell over the names, then each unit's name at the start edge.
    const int nameX = rtl ? width() - kNameWidth : 0;
    // A 1 px divider on the inner edge of the name column.
    p.fillRect(QRect(rtl ? nameX : kNameWidth - 1, 0, 1, kHeaderHeight + m_rowsHeight), qm.line);
    p.save();
    p.setClipRect(QRect(nameX, rows.y(), kNameWidth, rows.height()));
    p.setFont(m_nameFont);
    p.setPen(qm.ink);
    for (int i = firstRow; i <= lastRow; ++i) {
        Row &row = m_rows[i];
        const QRect box = nameRect(row);
        p.fillRect(QRect(box.x(), box.y(), box.width(), 1), qm.line);
        // A row's name lines and their positions are laid out once and kept until relayout clears
        // textReady.
        if (!row.textReady) {
            // Lines stacked by their ink, not by the font's line height: the Arabic faces' tall
            // lines would not fit two in a one-lane row.
            row.lines = chartTwoLines(row.name, m_nameFont, kNameWidth - 2 * kTextPad)
                            .split(QLatin1Char('\n'));
            const QFontMetricsF fm(m_nameFont);
            constexpr qreal kGap = 3;
            QList<QRectF> ink;
            // Starting at -kGap makes n lines add n - 1 gaps: inks 10 and 12 px high make 10 + 3 +
            // 12 = 25.
            qreal height = -kGap;
            for (const QString &line : std::as_const(row.lines)) {
                ink.append(fm.tightBoundingRect(line));
                height += ink.last().height() + kGap;
            }
            row.at.clear();
            // The lines are centred in the row; subtracting the ink's top, which lies above the
            // baseline, puts the baseline where the ink's top lands at `top`.
            qreal top = (box.height() - height) / 2;
            for (qsizetype l = 0; l < row.lines.size(); ++l) {
                const qreal advance = fm.horizontalAdvance(row.lines.at(l));
                // In right-to-left layouts each line is aligned to the right of its cell.
                const qreal x = rtl ? box.width() - kTextPad - advance : kTextPad;
                row.at.append(QPointF(x, top - ink.at(l).top()));
                top += ink.at(l).height() + kGap;
            }
            row.textReady = true;
        }
        for (qsizetype l = 0; l < row.lines.size(); ++l)
            p.drawText(box.topLeft() + row.at.at(l), row.lines.at(l));
    }
    p.restore();

    // The day header.
    p.save();
    p.setClipRect(QRect(days.x(), 0, days.width(), kHeaderHeight));
    for (int c = firstColumn; c <= lastColumn; ++c) {
        const QRect cell(columnX(c), 0, kDayWidth, kHeaderHeight);
        p.fillRect(QRect(cell.x(), 0, 1, kHeaderHeight), qm.line);
        // Today is marked in violet with the heavier font.
        const bool today = m_input.timeline.days.at(c) == m_input.today;
        p.setFont(today ? m_todayFont : m_dayFont);
        p.setPen(today ? qm.violet : qm.muted);
        const QStaticText &number = m_dayNumbers.at(c);
        const QSizeF size = number.size();
        p.drawStaticText(QPoint(cell.x() + int((cell.width() - size.width()) / 2),
                                int((kHeaderHeight - size.height()) / 2)),
                         number);
    }
    p.restore();

    // The rows' cells, the selection and the bars.
    p.save();
    p.setClipRect(QRect(days.x(), rows.y(), days.width(), rows.height()));
    // Day lines stop at the last row when the rows do not fill the view.
    const int gridBottom =
        std::min(rows.bottom() + 1, kHeaderHeight + m_rowsHeight - m_vbar->value());
    for (int c = firstColumn; c <= lastColumn; ++c)
        p.fillRect(QRect(columnX(c), kHeaderHeight, 1, gridBottom - kHeaderHeight), qm.line);
    const auto chosen = selection();
    const QFontMetrics barMetrics(m_barFont);
    p.setFont(m_barFont);
    for (int i = firstRow; i <= lastRow; ++i) {
        Row &row = m_rows[i];
        const int top = rowTop(row);
        p.fillRect(QRect(days.x(), top, days.width(), 1), qm.line);
        // Only the pressed row is highlighted, inset by 1 px so the grid lines stay visible.
        if (chosen && m_press.row == i) {
            p.fillRect(QRect(columnX(chosen->first) + 1, top + 1,
                             (chosen->last - chosen->first + 1) * kDayWidth - 1, row.height - 1),
                       faded(qm.amber, 0.5));
        }
        p.setRenderHint(QPainter::Antialiasing, true);
        for (Bar &bar : row.bars) {
            // Bars wholly outside the visible columns are skipped.
            if (bar.b <= firstColumn || bar.a > lastColumn)
                continue;
            const QRect box = barRect(row, bar);
            p.setPen(Qt::NoPen);
            p.setBrush(timelineBarColor(bar.item, qm));
            p.drawRoundedRect(QRectF(box), kBarRadius, kBarRadius);
            if (!bar.textReady) {
                // The label is elided to the bar's width minus padding once and kept until
                // relayout.
                bar.text = chartText(barMetrics.elidedText(bar.label, Qt::ElideRight,
                                                           std::max(0, box.width() - 2 * kTextPad)),
                                     m_barFont);
                bar.textReady = true;
            }
            const QSizeF size = bar.text.size();
            // The label starts at the bar's start edge for the layout direction.
            const int x = rtl ? box.right() - kTextPad - int(size.width()) : box.left() + kTextPad;
            p.setPen(timelineLabelColor(bar.item, qm));
            p.drawStaticText(QPoint(x, box.top() + int((box.height() - size.height()) / 2)),
                             bar.text);
        }
        p.setRenderHint(QPainter::Antialiasing, false);
    }
    p.restore();
    // The line under the header, across both columns.
    p.fillRect(QRect(1, kHeaderHeight, width() - 2, 1), qm.line);
}

void TimelineView::clearPress()
{
    // Repaints only when a selection was showing.
    const bool shown = selection().has_value();
    m_press = Press();
    if (shown)
        update();
}

void TimelineView::mousePressEvent(QMouseEvent *event)
{
    // Any press, whatever the button, first drops the previous one.
    clearPress();
    const QPoint at = event->position().toPoint();
    if (event->button() != Qt::LeftButton || !dayArea().contains(at) || !rowsView().contains(at))
        return;
    const int r = rowAt(at.y());
    const auto d = dayAt(at.x());
    if (r < 0 || !d)
        return;
    m_press.row = r;
    // The pressed bar, if any, is kept so release can check that it is the same bar.
    m_press.barIndex = barAt(m_rows.at(r), at);
    // Without the block right only the row and bar are kept; with no start, moves are ignored and
    // only a tap can follow.
    if (m_input.canBlock) {
        m_press.start = d;
        m_press.end = d;
        update();
    }
}

void TimelineView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_press.row < 0 || !m_press.start)
        return;
    const auto d = dayAt(event->position().toPoint().x());
    // Moves past the days keep the last end, and only a change of day counts as dragging.
    if (!d || d == m_press.end)
        return;
    m_press.end = d;
    m_press.dragged = true;
    update();
}

void TimelineView::mouseReleaseEvent(QMouseEvent *event)
{
    // Copied first because clearPress resets m_press.
    const Press press = m_press;
    clearPress();
    if (press.row < 0 || event->button() != Qt::LeftButton)
        return;
    const Row &row = m_rows.at(press.row);
    // A drag always selects, even one that began on a bar; moving away and back to the starting
    // day still selects that one day.
    if (press.dragged && press.start && press.end) {
        const QStringList &days = m_input.timeline.days;
        Q_EMIT daysSelected(row.unitId, days.at(std::min(*press.start, *press.end)),
                            days.at(std::max(*press.start, *press.end)));
        return;
    }
    // A press with no move whose release is off every bar does nothing.
    if (press.dragged || press.barIndex < 0)
        return;
    const QPoint at = event->position().toPoint();
    // A tap counts only when the release is over the same row and the same bar as the press.
    if (rowAt(at.y()) == press.row && barAt(row, at) == press.barIndex)
        Q_EMIT itemTapped(row.bars.at(press.barIndex).item);
}

void TimelineView::wheelEvent(QWheelEvent *event)
{
    const QPoint delta = event->angleDelta();
    // Shift turns a vertical wheel into horizontal scrolling.
    const bool sideways = delta.x() != 0 || (event->modifiers() & Qt::ShiftModifier);
    QScrollBar *bar = sideways ? m_hbar : m_vbar;
    const int amount = delta.x() != 0 ? delta.x() : delta.y();
    // An unused wheel is passed on, so an enclosing view can scroll.
    if (amount == 0 || !bar->isVisible()) {
        event->ignore();
        return;
    }
    // One notch of 120 moves one step, a day sideways or a lane down; turning the wheel away from
    // the user scrolls back.
    bar->setValue(bar->value() - amount * bar->singleStep() / 120);
    event->accept();
}
