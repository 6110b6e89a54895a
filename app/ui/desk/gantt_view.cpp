#include "ui/desk/gantt_view.h"

#include "l10n/tables/desk_overview_strings.h"
#include "theme/qm_theme.h"
#include "ui/desk/desk_widgets.h"
#include "ui/format.h"
#include "ui/kit/chart_paint.h"
#include "ui/kit/label.h"
#include "ui/kit/label_text.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTimer>

#include <limits>
#include <memory>
#include <numeric>

#include <algorithm>
#include <utility>

namespace {

constexpr int kBarHeight = 36;
constexpr int kBarTop = 6;
constexpr qreal kBarRadius = 8;
constexpr int kTextPad = 8;
constexpr int kSmallestTodaySize = 10;
const QColor kOwnerBar = QmColors::light().owner;
const QColor kMarketBar = QmColors::light().violet;

bool drawn(BookingStatus s)
{
    return s == BookingStatus::confirmed || s == BookingStatus::checkedIn ||
           s == BookingStatus::completed;
}

} // namespace

GanttView::GanttView(QWidget *parent)
    : QWidget(parent), m_scroll(new QScrollBar(Qt::Horizontal, this))
{
    m_scroll->setObjectName(QStringLiteral("gantt-scroll"));
    m_scroll->hide();
    connect(m_scroll, &QScrollBar::valueChanged, this, [this] {
        // A scroll of the person's own ends the aim at today.
        if (!m_aiming)
            m_followToday = false;
        update();
    });
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
}

void GanttView::setInput(GanttInput input)
{
    // A poll that changed nothing costs nothing here: thousands of bars are not laid out again.
    if (input == m_input && !m_rows.isEmpty())
        return;
    GanttInput before = std::exchange(m_input, std::move(input));
    const QDate first(m_input.month.year(), m_input.month.month(), 1);
    const qint64 firstBefore = std::exchange(m_firstDay, dayNumber(dayText(first)));
    if (m_firstDay != firstBefore)
        m_followToday = false;
    m_days = first.daysInMonth();
    if (m_input.today && !m_scrolledToToday && *m_input.today >= m_firstDay &&
        *m_input.today < m_firstDay + m_days) {
        m_scrolledToToday = true;
        m_todayScrollDue = true;
    }
    rebuildRows(before);
    if (m_dayNumbers.isEmpty() || before.month != m_input.month ||
        before.language != m_input.language || before.today != m_input.today) {
        relayout();
    } else {
        // Days, fonts and texts are those of the chart shown: the rows that changed are repainted
        // alone (a reload of hundreds of stays mostly changes rows out of view).
        restyleScrollBar();
        placeScrollBar();
        applyTodayScroll();
    }
    // The chart is named by its focused bar, or by the calendar's title when none is.
    const QString focused = accessibleItemName(m_focusKey);
    setAccessibleName(!focused.isEmpty() ? focused
                                         : DeskOverviewStrings::forLanguage(m_input.language)(
                                               QStringLiteral("cal_title")));
    // The earlier input (thousands of bookings the live state holds no more) is let go in a later
    // turn: freeing it took a fifth of the turn.
    QTimer::singleShot(0, this, [spent = std::make_shared<GanttInput>(std::move(before))] {});
}

void GanttView::rebuildRows(const GanttInput &before)
{
    // Bookings grouped once per unit, keeping the list's order.
    const auto group = [](const QList<Booking> &bookings) {
        ByUnit byUnit;
        for (const Booking &b : bookings) {
            if (drawn(b.status))
                byUnit[b.unitId].append(&b);
        }
        return byUnit;
    };
    // The last grouping is the one of `before`'s bookings: their list moved there whole, so it
    // points at them still, and thousands of bookings are not grouped a second time.
    const ByUnit byUnitBefore = std::exchange(m_byUnit, group(m_input.bookings));
    // A poll that changed one booking lays out the bars of its unit alone: the others' rows stay.
    QHash<QString, Row> kept;
    const bool sameMonth = before.month == m_input.month && before.language == m_input.language;
    if (sameMonth) {
        for (Row &row : m_rows)
            kept.insert(row.unit.id, std::move(row));
    }
    const auto same = [](const QList<const Booking *> &a, const QList<const Booking *> &b) {
        return std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend(),
                          [](const Booking *x, const Booking *y) { return *x == *y; });
    };
    const QSet<QString> stillDue = sameMonth ? std::exchange(m_due, {}) : QSet<QString>();
    m_due.clear();
    m_rows.clear();
    // Where each row was drawn until now; none for a row made now.
    QList<std::optional<std::pair<int, int>>> drawnAt;
    drawnAt.reserve(m_input.units.size());
    int made = 0;
    for (const StayUnit &unit : std::as_const(m_input.units)) {
        if (!unit.active)
            continue;
        const QList<const Booking *> mine = m_byUnit.value(unit.id);
        auto found = kept.find(unit.id);
        if (found != kept.end() && !stillDue.contains(unit.id) && found->unit == unit &&
            before.blocks.value(unit.id) == m_input.blocks.value(unit.id) &&
            same(byUnitBefore.value(unit.id), mine)) {
            drawnAt.append(std::pair(found->top, found->height));
            m_rows.append(std::move(*found));
            kept.erase(found);
            continue;
        }
        // Past the turn's share, a changed row keeps showing what it showed until its turn (a
        // new unit has nothing to show: it is laid out now).
        if (found != kept.end() && made >= kRowsPerTurn) {
            m_due.insert(unit.id);
            found->unit = unit; // laid out from this one in its turn
            drawnAt.append(std::pair(found->top, found->height));
            m_rows.append(std::move(*found));
            kept.erase(found);
            continue;
        }
        drawnAt.append(std::nullopt);
        m_rows.append(makeRow(unit, mine));
        ++made;
    }
    const int heightBefore = m_rowsHeight;
    placeRows();
    // Rows made now or moved, where they were and where they are; and below the rows, what
    // they left when they grew shorter.
    int top = std::numeric_limits<int>::max();
    int bottom = std::numeric_limits<int>::min();
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        const Row &row = m_rows.at(i);
        const auto &at = drawnAt.at(i);
        if (at && at->first == row.top && at->second == row.height)
            continue;
        top = std::min({top, row.top, at ? at->first : row.top});
        bottom = std::max({bottom, row.top + row.height, at ? at->first + at->second : 0});
    }
    if (m_rowsHeight != heightBefore) {
        top = std::min(top, std::min(m_rowsHeight, heightBefore));
        bottom = std::max(bottom, std::max(m_rowsHeight, heightBefore));
    }
    updateRows(top, bottom);
    scheduleDueRows();
}

void GanttView::updateRows(int top, int bottom)
{
    if (top < bottom)
        update(QRect(0, kHeaderHeight + top, width(), bottom - top));
}

void GanttView::scheduleDueRows()
{
    if (m_due.isEmpty() || m_dueScheduled)
        return;
    m_dueScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_dueScheduled = false;
        layoutDueRows(kRowsPerTurn);
    });
}

GanttView::Row GanttView::makeRow(const StayUnit &unit, const QList<const Booking *> &mine) const
{
    const DeskOverviewStrings t = DeskOverviewStrings::forLanguage(m_input.language);
    const QString blockedWord = t(QStringLiteral("blocked"));
    QList<BarSpec> specs;
    // A stay or block whose days do not read has no place on the chart.
    for (const Booking *b : mine) {
        const bool owner = b->source == QLatin1String("OWNER");
        const std::optional<qint64> in = calendarDayNumber(b->checkIn);
        const std::optional<qint64> out = calendarDayNumber(b->checkOut);
        if (in && out) {
            specs.append(BarSpec{
                *in, *out, owner ? b->guestLabel() : b->guestLabel() + QStringLiteral(" · Quelmar"),
                *b, false});
        }
    }
    for (const StayBlock &block : m_input.blocks.value(unit.id)) {
        const std::optional<qint64> from = calendarDayNumber(block.from);
        const std::optional<qint64> to = calendarDayNumber(block.to);
        if (from && to) {
            specs.append(
                BarSpec{*from, *to, block.reason.value_or(blockedWord), std::nullopt, true});
        }
    }
    Row row;
    row.unit = unit;
    // Names come from outside at any length: cut once here, not at every layout or scroll.
    row.name = paintedLine(unit.nameFor(m_input.language));
    if (unit.quantity >= 2)
        row.name += QStringLiteral(" ×") + QString::number(unit.quantity);
    int lanes = 1;
    for (const CalendarBar &c : layoutBars(specs)) {
        lanes = std::max(lanes, c.lane + 1);
        const qint64 a = std::clamp<qint64>(c.start - m_firstDay, 0, m_days);
        const qint64 b = std::clamp<qint64>(c.end - m_firstDay, 0, m_days);
        if (a >= b)
            continue; // outside the month: it took its lane all the same
        Bar bar;
        bar.a = int(a);
        bar.b = int(b);
        bar.lane = c.lane;
        bar.blocked = c.blocked;
        bar.owner = c.booking && c.booking->source == QLatin1String("OWNER");
        bar.label = paintedLine(c.label);
        bar.booking = c.booking;
        row.bars.append(std::move(bar));
    }
    row.lanes = lanes;
    row.height = kRowHeight + kLaneHeight * (lanes - 1);
    return row;
}

void GanttView::placeRows()
{
    int top = 0;
    for (Row &row : m_rows) {
        row.top = top;
        top += row.height;
    }
    m_rowsHeight = top;
}

void GanttView::layoutDueRows(int count)
{
    if (m_due.isEmpty())
        return;
    int made = 0;
    bool higher = false;
    int top = std::numeric_limits<int>::max();
    int bottom = std::numeric_limits<int>::min();
    for (Row &row : m_rows) {
        if (made >= count)
            break;
        if (!m_due.remove(row.unit.id))
            continue;
        const int height = row.height;
        row = makeRow(row.unit, m_byUnit.value(row.unit.id));
        higher = higher || row.height != height;
        top = std::min(top, row.top);
        bottom = std::max(bottom, row.top + std::max(height, row.height));
        ++made;
    }
    if (higher) {
        // The rows below move: all of them, and what they left below, are drawn again.
        bottom = std::max(bottom, m_rowsHeight);
        placeRows();
        bottom = std::max(bottom, m_rowsHeight);
        placeScrollBar();
    }
    // Rows out of view (most of a large property's) cost no paint.
    updateRows(top, bottom);
    scheduleDueRows();
}

void GanttView::finishLayout()
{
    layoutDueRows(int(m_rows.size()));
}

int GanttView::stripWidth() const
{
    return std::max(0, width() - kLabelWidth);
}

void GanttView::relayout()
{
    const int dayWidth =
        std::clamp(m_days > 0 ? stripWidth() / m_days : kMinDayWidth, kMinDayWidth, kMaxDayWidth);
    const QString lang = m_input.language;
    const QFont barFont = chartFont(font(), QmTextStyle::labelSmall, lang, 700);
    const QFont labelFont = chartFont(font(), QmTextStyle::bodySmall, lang, 700);
    // Bar and name texts are laid out when first painted: a large property shows few of its
    // thousands of bars at a time. Rows made since have none yet; the others keep theirs while
    // their sizes and fonts stay.
    if (dayWidth != m_dayWidth || barFont != m_barFont || labelFont != m_labelFont) {
        for (Row &row : m_rows) {
            row.textReady = false;
            for (Bar &bar : row.bars)
                bar.textReady = false;
        }
    }
    m_dayWidth = dayWidth;
    m_barFont = barFont;
    m_labelFont = labelFont;
    m_dayNumbers.clear();
    for (int d = 1; d <= m_days; ++d)
        m_dayNumbers.append(chartText(QString::number(d), barFont));
    const DeskOverviewStrings t = DeskOverviewStrings::forLanguage(lang);
    m_roomWord = chartText(t(QStringLiteral("room")), barFont);
    // "Today" is scaled down to fit its column and the free space beside the numbers of the
    // columns next to it, but never below a size that still reads (French "Aujourd'hui" would
    // shrink to a speck in one column); a word still too long is elided.
    QFont todayFont = chartFont(font(), QmTextStyle::labelSmall, lang, 400);
    const QString todayWord = t(QStringLiteral("today"));
    const int widestNumber = QFontMetrics(barFont).horizontalAdvance(QStringLiteral("00"));
    m_todayRoom = m_dayWidth + 2 * std::max(0, (m_dayWidth - widestNumber) / 2 - 4);
    while (todayFont.pixelSize() > kSmallestTodaySize &&
           QFontMetrics(todayFont).horizontalAdvance(todayWord) > m_todayRoom)
        todayFont.setPixelSize(todayFont.pixelSize() - 1);
    m_todayFont = todayFont;
    m_todayWord = chartText(elideAtEnd(todayWord, QFontMetrics(todayFont), m_todayRoom), todayFont);

    restyleScrollBar();
    const int overflow = std::max(0, m_days * m_dayWidth - stripWidth());
    m_aiming = true; // a range that moves the scroll is no scroll of the person's
    m_scroll->setRange(0, overflow);
    m_aiming = false;
    m_scroll->setPageStep(std::max(1, stripWidth()));
    m_scroll->setSingleStep(m_dayWidth);
    m_scroll->setVisible(overflow > 0);
    placeScrollBar();
    if (m_followToday)
        aimAtToday();
    applyTodayScroll();
    update();
}

void GanttView::restyleScrollBar()
{
    // The days' scroll bar in the window's palette (a light bar would glare in the dark theme).
    const QString barStyle = chartScrollBarStyle(QmThemeContext::qm(this), Qt::Horizontal);
    if (m_scroll->styleSheet() != barStyle)
        m_scroll->setStyleSheet(barStyle);
}

void GanttView::placeScrollBar()
{
    const int barHeight = m_scroll->sizeHint().height();
    m_scroll->setGeometry(
        toWidget(QRect(kLabelWidth, kHeaderHeight + m_rowsHeight, stripWidth(), barHeight)));
    setFixedHeight(contentHeight());
}

int GanttView::contentHeight() const
{
    return kHeaderHeight + m_rowsHeight +
           (m_scroll->isVisibleTo(this) ? m_scroll->sizeHint().height() : 0);
}

void GanttView::applyTodayScroll()
{
    if (!m_todayScrollDue || !isVisible() || stripWidth() <= 0 || !m_input.today)
        return;
    m_todayScrollDue = false;
    m_aimDay = *m_input.today;
    // After the frame that shows the new layout, and again at every width the chart takes until
    // the person scrolls: the page around it may settle the chart's width only later.
    QTimer::singleShot(0, this, [this] {
        m_followToday = true;
        aimAtToday();
    });
}

void GanttView::aimAtToday()
{
    // The day before today at the start edge.
    const int target = int(m_aimDay - m_firstDay - 1) * m_dayWidth;
    m_aiming = true;
    m_scroll->setValue(std::clamp(target, m_scroll->minimum(), m_scroll->maximum()));
    m_aiming = false;
}

QSize GanttView::sizeHint() const
{
    return QSize(kLabelWidth + m_days * kMinDayWidth, contentHeight());
}

void GanttView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void GanttView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    applyTodayScroll();
}

void GanttView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::FontChange ||
        event->type() == QEvent::StyleChange)
        relayout();
}

QRect GanttView::toWidget(const QRect &r) const
{
    if (layoutDirection() == Qt::LeftToRight)
        return r;
    return QRect(width() - r.x() - r.width(), r.y(), r.width(), r.height());
}

int GanttView::columnX(int column) const
{
    return kLabelWidth + column * m_dayWidth - m_scroll->value();
}

QRect GanttView::barBox(const Row &row, const Bar &bar) const
{
    const int w = std::max(8, (bar.b - bar.a) * m_dayWidth - 4);
    return QRect(columnX(bar.a) + 2, kHeaderHeight + row.top + bar.lane * kLaneHeight + kBarTop, w,
                 kBarHeight);
}

QRect GanttView::labelArea(const QRect &barInWidget) const
{
    return barInWidget.intersected(toWidget(QRect(kLabelWidth, 0, stripWidth(), height())));
}

QRect GanttView::labelBox(const Row &row) const
{
    return QRect(0, kHeaderHeight + row.top, kLabelWidth, row.height);
}

QRect GanttView::todayHeaderBox() const
{
    if (!m_input.today || *m_input.today < m_firstDay || *m_input.today >= m_firstDay + m_days)
        return {};
    return QRect(columnX(int(*m_input.today - m_firstDay)), 0, m_dayWidth, kHeaderHeight);
}

int GanttView::rowAt(int y) const
{
    const int inRows = y - kHeaderHeight;
    if (inRows < 0 || inRows >= m_rowsHeight)
        return -1;
    const auto it = std::upper_bound(m_rows.cbegin(), m_rows.cend(), inRows,
                                     [](int v, const Row &r) { return v < r.top; });
    return int(it - m_rows.cbegin()) - 1;
}

QStringList GanttView::itemKeys() const
{
    QStringList keys;
    if (!todayHeaderBox().isEmpty())
        keys << QStringLiteral("today-column");
    for (const Row &row : m_rows) {
        keys << QStringLiteral("row-label-") + row.unit.id;
        for (const Bar &bar : row.bars) {
            if (bar.booking)
                keys << QStringLiteral("bar-") + bar.booking->id;
        }
    }
    return keys;
}

QRect GanttView::itemRect(const QString &key) const
{
    if (key == QLatin1String("today-column"))
        return toWidget(todayHeaderBox());
    for (const Row &row : m_rows) {
        if (key == QStringLiteral("row-label-") + row.unit.id)
            return toWidget(labelBox(row));
        for (const Bar &bar : row.bars) {
            if (bar.booking && key == QStringLiteral("bar-") + bar.booking->id)
                return toWidget(barBox(row, bar));
        }
    }
    return {};
}

QString GanttView::itemAt(const QPoint &point) const
{
    for (const QString &key : itemKeys()) {
        if (itemRect(key).contains(point))
            return key;
    }
    return {};
}

int GanttView::laneCount(const QString &unitId) const
{
    for (const Row &row : m_rows) {
        if (row.unit.id == unitId)
            return row.lanes;
    }
    return 0;
}

QList<GanttView::DrawnBar> GanttView::barsOf(const QString &unitId) const
{
    QList<DrawnBar> out;
    for (const Row &row : m_rows) {
        if (row.unit.id != unitId)
            continue;
        for (const Bar &bar : row.bars) {
            const QRect box = toWidget(barBox(row, bar));
            out.append(DrawnBar{bar.a, bar.b, bar.lane, bar.label, bar.blocked,
                                bar.booking ? bar.booking->id : QString(), box, labelArea(box)});
        }
    }
    return out;
}

QString GanttView::rowName(const QString &unitId) const
{
    for (const Row &row : m_rows) {
        if (row.unit.id == unitId)
            return row.name;
    }
    return {};
}

void GanttView::paintEvent(QPaintEvent *event)
{
    const QmColors &qm = QmThemeContext::qm(this);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRect dirty = event->rect();
    QPainter p(this);

    // The rounded box; its contents stay inside the corners by the padding of the rows.
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(qm.line, 1));
    p.setBrush(qm.surface);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    p.setRenderHint(QPainter::Antialiasing, false);

    // The rows that the dirty area touches.
    int firstRow = int(m_rows.size());
    int lastRow = -1;
    if (dirty.bottom() >= kHeaderHeight && dirty.top() < kHeaderHeight + m_rowsHeight) {
        firstRow = std::max(0, rowAt(std::max(dirty.top(), kHeaderHeight)));
        lastRow = rowAt(std::min(dirty.bottom(), kHeaderHeight + m_rowsHeight - 1));
    }

    // The name column.
    const auto startText = [&](const QStaticText &text, const QRect &box, int pad) {
        const QSizeF size = text.size();
        const int y = box.top() + int((box.height() - size.height()) / 2);
        const int x = rtl ? box.right() - pad - int(size.width()) : box.left() + pad;
        p.drawStaticText(QPoint(x, y), text);
    };
    const auto centredText = [&](const QStaticText &text, const QRect &box, int y) {
        p.drawStaticText(QPoint(box.left() + int((box.width() - text.size().width()) / 2), y),
                         text);
    };
    p.setPen(qm.muted);
    p.setFont(m_barFont);
    startText(m_roomWord, toWidget(QRect(0, 0, kLabelWidth, kHeaderHeight)), 12);
    p.setPen(qm.ink);
    p.setFont(m_labelFont);
    for (int i = firstRow; i <= lastRow && i < m_rows.size(); ++i) {
        Row &row = m_rows[i];
        if (!row.textReady) {
            row.text = chartLines(chartTwoLines(row.name, m_labelFont, kLabelWidth - 24),
                                  m_labelFont, kLabelWidth - 24, layoutDirection());
            row.textReady = true;
        }
        // Whatever a name holds, nothing of it reaches the days.
        const QRect box = toWidget(labelBox(row));
        p.setClipRect(box);
        startText(row.text, box, 12);
    }
    p.setClipping(false);

    // Row borders across the whole width, and the line between names and days.
    for (int i = firstRow; i <= lastRow && i < m_rows.size(); ++i)
        p.fillRect(QRect(0, kHeaderHeight + m_rows[i].top, width(), 1), qm.line);
    p.fillRect(toWidget(QRect(kLabelWidth - 1, 0, 1, kHeaderHeight + m_rowsHeight)), qm.line);

    const QRect strip = toWidget(QRect(kLabelWidth, 0, stripWidth(), height()));
    p.setClipRect(strip);
    const int scroll = m_scroll->value();
    const int firstColumn = std::max(0, scroll / m_dayWidth);
    const int lastColumn = std::min(m_days - 1, (scroll + stripWidth()) / m_dayWidth);

    // Today: the header cell and a tint down every row.
    const QRect todayCell = todayHeaderBox();
    if (!todayCell.isEmpty()) {
        p.fillRect(toWidget(todayCell), qm.brandSoft);
        QColor tint = qm.brandSoft;
        tint.setAlphaF(0.45);
        p.fillRect(toWidget(QRect(todayCell.x(), kHeaderHeight, m_dayWidth, m_rowsHeight)), tint);
    }
    // The day header.
    p.setPen(qm.muted);
    p.setFont(m_barFont);
    const int todayColumn = todayCell.isEmpty() ? -1 : int(*m_input.today - m_firstDay);
    for (int c = firstColumn; c <= lastColumn; ++c) {
        const QRect cell = toWidget(QRect(columnX(c), 0, m_dayWidth, kHeaderHeight));
        if (c == todayColumn)
            continue;
        const QStaticText &number = m_dayNumbers.at(c);
        centredText(number, cell, int((kHeaderHeight - number.size().height()) / 2));
    }
    if (todayColumn >= 0) {
        const QRect cell = toWidget(todayCell);
        QFont bold = chartFont(font(), QmTextStyle::labelMedium, m_input.language, 800);
        p.setFont(bold);
        p.setPen(qm.ink);
        const QString number = QString::number(todayColumn + 1);
        p.drawText(QRect(cell.x(), 2, cell.width(), 22), Qt::AlignCenter, number);
        p.setPen(qm.muted);
        p.setFont(m_todayFont);
        centredText(m_todayWord, cell, kHeaderHeight - 2 - int(m_todayWord.size().height()));
    }
    p.setFont(m_barFont);

    // The bars of the rows in view.
    const QRect visibleStrip = strip.intersected(dirty);
    QColor blockBorder = qm.outline;
    p.setRenderHint(QPainter::Antialiasing, true);
    const QFontMetrics barMetrics(m_barFont);
    for (int i = firstRow; i <= lastRow && i < m_rows.size(); ++i) {
        Row &row = m_rows[i];
        for (Bar &bar : row.bars) {
            if (bar.b <= firstColumn || bar.a > lastColumn + 1)
                continue;
            const QRect box = toWidget(barBox(row, bar));
            if (!box.intersects(visibleStrip))
                continue;
            if (bar.blocked) {
                p.setPen(QPen(blockBorder, 1.5));
                p.setBrush(qm.tint);
                p.drawRoundedRect(QRectF(box).adjusted(0.75, 0.75, -0.75, -0.75), kBarRadius,
                                  kBarRadius);
                p.setPen(qm.muted);
            } else {
                p.setPen(Qt::NoPen);
                p.setBrush(bar.owner ? kOwnerBar : kMarketBar);
                p.drawRoundedRect(QRectF(box), kBarRadius, kBarRadius);
                p.setPen(QmColors::light().white);
            }
            // A bar that began before the days in view shows its label from their start.
            const QRect shown = labelArea(box);
            const int textWidth = std::max(0, shown.width() - 2 * kTextPad);
            if (!bar.textReady || bar.textWidth != textWidth) {
                bar.text = chartText(elideAtEnd(bar.label, barMetrics, textWidth), m_barFont);
                bar.textWidth = textWidth;
                bar.textReady = true;
            }
            startText(bar.text, shown, kTextPad);
            if (hasFocus() && barKey(row, bar) == m_focusKey) {
                p.setPen(QPen(qm.focus, 2));
                p.setBrush(Qt::NoBrush);
                p.drawRoundedRect(QRectF(box).adjusted(-2, -2, 2, 2), kBarRadius + 2,
                                  kBarRadius + 2);
            }
        }
    }
}

QString GanttView::barKey(const Row &row, const Bar &bar)
{
    return bar.booking ? QStringLiteral("bar-") + bar.booking->id
                       : QStringLiteral("block-%1-%2").arg(row.unit.id).arg(bar.a);
}

std::pair<int, int> GanttView::findBar(const QString &key) const
{
    if (key.isEmpty())
        return {-1, -1};
    for (int r = 0; r < m_rows.size(); ++r) {
        for (int b = 0; b < m_rows[r].bars.size(); ++b) {
            if (barKey(m_rows[r], m_rows[r].bars[b]) == key)
                return {r, b};
        }
    }
    return {-1, -1};
}

std::pair<int, int> GanttView::focusedBar() const
{
    return findBar(m_focusKey);
}

std::pair<int, int> GanttView::barAt(const QPoint &point) const
{
    if (!toWidget(QRect(kLabelWidth, kHeaderHeight, stripWidth(), m_rowsHeight)).contains(point))
        return {-1, -1};
    const int r = rowAt(point.y());
    if (r < 0)
        return {-1, -1};
    const Row &row = m_rows[r];
    // The last painted bar is on top.
    for (int b = int(row.bars.size()) - 1; b >= 0; --b) {
        if (toWidget(barBox(row, row.bars[b])).contains(point))
            return {r, b};
    }
    return {-1, -1};
}

void GanttView::tap(int r, int b)
{
    const Row &row = m_rows[r];
    const Bar &bar = row.bars[b];
    if (bar.booking)
        Q_EMIT bookingTapped(*bar.booking);
    else
        Q_EMIT blockTapped(row.unit);
}

void GanttView::focusBar(int r, int b)
{
    const Row &row = m_rows[r];
    const Bar &bar = row.bars[b];
    m_focusKey = barKey(row, bar);
    // Days out of view come into view, then the row inside the page.
    const int start = bar.a * m_dayWidth;
    const int end = bar.b * m_dayWidth;
    if (start < m_scroll->value())
        m_scroll->setValue(start);
    else if (end > m_scroll->value() + stripWidth())
        m_scroll->setValue(std::min(start, end - stripWidth()));
    const QRect box = toWidget(barBox(row, bar));
    for (QWidget *up = parentWidget(); up; up = up->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(up)) {
            if (area->widget() && area->widget()->isAncestorOf(this)) {
                const QPoint centre = mapTo(area->widget(), box.center());
                area->ensureVisible(centre.x(), centre.y(), 0, box.height());
            }
            break;
        }
    }
    setAccessibleName(accessibleItemName(m_focusKey));
    if (QAccessible::isActive()) {
        QAccessibleEvent named(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&named);
    }
    update();
}

void GanttView::moveFocus(int step, int rows)
{
    auto [r, b] = focusedBar();
    if (r < 0) {
        // The first stay on or after today, else the first bar of the chart.
        const int today = m_input.today ? int(*m_input.today - m_firstDay) : 0;
        for (int i = 0; i < m_rows.size(); ++i) {
            for (int j = 0; j < m_rows[i].bars.size(); ++j) {
                if (m_rows[i].bars[j].b > today) {
                    focusBar(i, j);
                    return;
                }
            }
        }
        for (int i = 0; i < m_rows.size(); ++i) {
            if (!m_rows[i].bars.isEmpty()) {
                focusBar(i, 0);
                return;
            }
        }
        return;
    }
    // The row's bars in reading order: by first day, then lane.
    const auto ordered = [this](int row) {
        QList<int> order(m_rows[row].bars.size());
        std::iota(order.begin(), order.end(), 0);
        const QList<Bar> &bars = m_rows[row].bars;
        std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
            return std::pair(bars[x].a, bars[x].lane) < std::pair(bars[y].a, bars[y].lane);
        });
        return order;
    };
    if (rows == 0) {
        const QList<int> order = ordered(r);
        const qsizetype at = order.indexOf(b) + step;
        if (at >= 0 && at < order.size())
            focusBar(r, order[at]);
        return;
    }
    const int from = m_rows[r].bars[b].a;
    for (int next = r + rows; next >= 0 && next < m_rows.size(); next += rows) {
        if (m_rows[next].bars.isEmpty())
            continue;
        int best = 0;
        for (int j = 1; j < m_rows[next].bars.size(); ++j) {
            if (std::abs(m_rows[next].bars[j].a - from) <
                std::abs(m_rows[next].bars[best].a - from))
                best = j;
        }
        focusBar(next, best);
        return;
    }
}

void GanttView::keyPressEvent(QKeyEvent *event)
{
    finishLayout(); // the keys act on the bars as they are now
    // Later days lie to the right in a left-to-right window, to the left in a right-to-left one.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    switch (event->key()) {
    case Qt::Key_Right:
        moveFocus(rtl ? -1 : 1, 0);
        return;
    case Qt::Key_Left:
        moveFocus(rtl ? 1 : -1, 0);
        return;
    case Qt::Key_Down:
        moveFocus(0, 1);
        return;
    case Qt::Key_Up:
        moveFocus(0, -1);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: {
        const auto [r, b] = focusedBar();
        if (r < 0)
            break;
        tap(r, b);
        return;
    }
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

void GanttView::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    const auto [r, b] = focusedBar();
    if (r < 0)
        moveFocus(0, 0);
    else
        focusBar(r, b);
}

void GanttView::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

QString GanttView::dayRange(qint64 firstColumn, qint64 endColumn) const
{
    return rangeLabel(m_input.language, ymdOf(m_firstDay + firstColumn),
                      ymdOf(m_firstDay + endColumn));
}

QString GanttView::accessibleItemName(const QString &key) const
{
    if (key.isEmpty())
        return {}; // not a walk over thousands of bars for nothing
    const DeskOverviewStrings t = DeskOverviewStrings::forLanguage(m_input.language);
    if (key == QLatin1String("today-column")) {
        return m_input.today ? t(QStringLiteral("today")) + QStringLiteral(", ") +
                                   longDay(m_input.language, ymdOf(*m_input.today))
                             : QString();
    }
    const QString sep = QStringLiteral(", ");
    for (const Row &row : m_rows) {
        if (key == QStringLiteral("row-label-") + row.unit.id)
            return row.name;
        for (const Bar &bar : row.bars) {
            if (barKey(row, bar) != key)
                continue;
            if (bar.booking) {
                return bar.booking->guestLabel() + sep + row.name + sep +
                       rangeLabelOrText(m_input.language, bar.booking->checkIn,
                                        bar.booking->checkOut);
            }
            return bar.label + sep + row.name + sep + dayRange(bar.a, bar.b);
        }
    }
    return {};
}

void GanttView::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    m_pressAt = event->position().toPoint();
    // The bar the person sees under the pointer, before rows still waiting for their turn are
    // laid out (a row that gains a lane moves the rows under it).
    const auto [r, b] = barAt(m_pressAt);
    m_pressedBar = r < 0 ? QString() : barKey(m_rows[r], m_rows[r].bars[b]);
    finishLayout(); // a tap acts on the bars as they are now
    QWidget::mousePressEvent(event);
}

void GanttView::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    const bool tap =
        m_pressed && event->button() == Qt::LeftButton && (at - m_pressAt).manhattanLength() < 8;
    m_pressed = false;
    const QString pressed = std::exchange(m_pressedBar, {});
    if (!tap || pressed.isEmpty())
        return;
    // The stay pressed, as the chart holds it now; nothing when it is gone from the chart.
    const auto [r, b] = findBar(pressed);
    if (r >= 0)
        this->tap(r, b);
}

void GanttView::wheelEvent(QWheelEvent *event)
{
    const QPoint delta = event->angleDelta();
    const int sideways = delta.x() != 0                             ? delta.x()
                         : (event->modifiers() & Qt::ShiftModifier) ? delta.y()
                                                                    : 0;
    if (sideways == 0 || !m_scroll->isVisible()) {
        event->ignore();
        return;
    }
    m_scroll->setValue(m_scroll->value() - sideways * m_dayWidth / 120);
    event->accept();
}
