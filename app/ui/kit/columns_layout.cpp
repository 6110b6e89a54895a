/*
 * Lays out its items in rows of equal-count columns that wrap: the column count is the first entry
 * of the counts whose columns fit side by side at their least widths, else the last entry. Items
 * that are empty to the layout are skipped by shown(), and visible item i goes to column i %
 * columns, so a column's least width is the widest minimum among its items in any row. arrange()
 * both measures and places: heightForWidth() calls it without placing and caches the height by
 * width, setGeometry() calls it to place the items, and invalidate() drops the cache whenever
 * items or counts change.
 */
#include "ui/kit/columns_layout.h"

#include <QStyle>
#include <QWidget>

#include <algorithm>

ColumnsLayout::ColumnsLayout(QWidget *parent, QList<int> counts, int spacing, Heights heights)
    : QLayout(parent), m_heights(heights)
{
    // Margins start at zero; arrange() and the size methods still subtract or add any margins set
    // later.
    setContentsMargins(0, 0, 0, 0);
    setSpacing(spacing);
    setCounts(std::move(counts));
}

ColumnsLayout::~ColumnsLayout()
{
    // takeAt() gives null once the list is empty, which ends the loop; each item taken is deleted
    // here.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void ColumnsLayout::setCounts(QList<int> counts)
{
    // Counts under 1 are dropped and an empty list becomes {1}, so m_counts is never empty
    // (first() and last() are used freely) and no column count is zero, which the i % columns
    // below relies on.
    counts.removeIf([](int n) { return n < 1; });
    if (counts.isEmpty())
        counts = {1};
    // The same counts skip invalidate(), so the cached height is kept.
    if (counts == m_counts)
        return;
    m_counts = std::move(counts);
    invalidate();
}

void ColumnsLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
    invalidate();
}

QLayoutItem *ColumnsLayout::takeAt(int index)
{
    // An index out of range, including any index on an empty list, gives null.
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem *item = m_items.takeAt(index);
    invalidate();
    return item;
}

QList<QLayoutItem *> ColumnsLayout::shown() const
{
    QList<QLayoutItem *> items;
    for (QLayoutItem *item : m_items) {
        if (!item->isEmpty())
            items.append(item);
    }
    return items;
}

QList<int> ColumnsLayout::columnMinimums(const QList<QLayoutItem *> &items, int columns) const
{
    QList<int> least(columns, 0);
    // With 5 items and 2 columns, items 0, 2 and 4 set column 0 and items 1 and 3 set column 1; a
    // short last row still counts.
    for (qsizetype i = 0; i < items.size(); ++i)
        least[i % columns] = std::max(least[i % columns], items[i]->minimumSize().width());
    return least;
}

int ColumnsLayout::rowMinimum(const QList<QLayoutItem *> &items, int columns) const
{
    // The gaps between columns: 4 columns at spacing 10 add 30.
    int sum = (columns - 1) * spacing();
    for (const int least : columnMinimums(items, columns))
        sum += least;
    return sum;
}

int ColumnsLayout::columnsFor(int width) const
{
    const QList<QLayoutItem *> items = shown();
    // Example: counts {4, 2}, each item at least 100 wide, spacing 10: four columns need 430 and
    // two need 210, so a width of 300 gives 2, and a width of 200 gives the last count, 2, even
    // though it needs more.
    for (const int n : m_counts) {
        if (rowMinimum(items, n) <= width)
            return n;
    }
    return m_counts.last();
}

QList<int> ColumnsLayout::columnWidths(const QList<QLayoutItem *> &items, int columns,
                                       int width) const
{
    const QList<int> least = columnMinimums(items, columns);
    QList<int> widths(columns, 0);
    QList<bool> held(columns, false); // held at what it needs
    // Example: width 400, 3 columns, spacing 10, least {200, 50, 50}: room 380 and share 126;
    // column 0 is held at 200, room falls to 180, and the next pass's share of 90 holds no other
    // column.
    int room = std::max(0, width - (columns - 1) * spacing());
    int free = columns;
    // A column that needs more than an equal share takes what it needs; the others share the
    // rest equally.
    for (bool again = true; again && free > 0;) {
        again = false;
        // A column held in a pass lowers room for the next pass, so each pass recomputes the share
        // and may hold more; the loop stops when a pass holds none.
        const int share = room / free;
        for (int c = 0; c < columns; ++c) {
            if (!held[c] && least[c] > share) {
                held[c] = true;
                widths[c] = least[c];
                room -= least[c];
                --free;
                again = true;
            }
        }
    }
    if (free > 0) {
        // Continuing the example, 180 over 2 gives {200, 90, 90}; with a room of 181 the first
        // free column would get 91. Room goes negative when held columns exceed the width, and
        // counts as zero then.
        const int share = std::max(0, room) / free;
        int extra = std::max(0, room) % free; // to the first columns, a pixel each
        for (int c = 0; c < columns; ++c) {
            if (held[c])
                continue;
            widths[c] = share + (extra > 0 ? 1 : 0);
            extra = std::max(0, extra - 1);
        }
    }
    return widths;
}

int ColumnsLayout::heightForWidth(int width) const
{
    // Only a new width runs a measuring pass; invalidate() sets the cached width to -1, so the
    // next call always measures.
    if (width != m_hfwWidth) {
        m_hfwHeight = arrange(QRect(0, 0, width, 0), false);
        m_hfwWidth = width;
    }
    return m_hfwHeight;
}

void ColumnsLayout::invalidate()
{
    m_hfwWidth = -1;
    QLayout::invalidate();
}

QSize ColumnsLayout::minimumSize() const
{
    // The height goes by the width given (heightForWidth), as in a wrapping row.
    const QList<QLayoutItem *> items = shown();
    int height = 0;
    for (const QLayoutItem *item : items)
        height = std::max(height, item->minimumSize().height());
    const QMargins m = contentsMargins();
    // The width is for the last count with each column at its least width; the height is only the
    // tallest item's minimum, since the real height comes from heightForWidth().
    return {rowMinimum(items, m_counts.last()) + m.left() + m.right(),
            height + m.top() + m.bottom()};
}

QSize ColumnsLayout::sizeHint() const
{
    const QList<QLayoutItem *> items = shown();
    const int columns = m_counts.first();
    int wanted = 0;
    for (const QLayoutItem *item : items)
        wanted = std::max(wanted, item->sizeHint().width());
    const QMargins m = contentsMargins();
    // For the first count, every column at the widest size hint of any item, but never below the
    // least row width.
    const int width =
        std::max(rowMinimum(items, columns), columns * wanted + (columns - 1) * spacing()) +
        m.left() + m.right();
    return {width, heightForWidth(width)};
}

void ColumnsLayout::setGeometry(const QRect &rect)
{
    // The base class records the rect before the items are placed in it.
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int ColumnsLayout::arrange(const QRect &rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    const QList<QLayoutItem *> items = shown();
    if (items.isEmpty())
        return 0;
    const int gap = spacing();
    const int columns = columnsFor(area.width());
    const QList<int> widths = columnWidths(items, columns, area.width());
    const Qt::LayoutDirection direction =
        parentWidget() ? parentWidget()->layoutDirection() : Qt::LeftToRight;
    const auto widthOf = [&](int column) { return widths[column]; };
    const auto heightOf = [](const QLayoutItem *item, int width) {
        const int wanted =
            item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
        // An item never gets less than its minimum height, even when its preferred height is
        // smaller.
        return std::max(wanted, item->minimumSize().height());
    };

    int y = area.top();
    for (qsizetype first = 0; first < items.size(); first += columns) {
        // The last row may hold fewer items; they take the first columns' widths.
        const qsizetype end = std::min(items.size(), first + columns);
        int rowHeight = 0;
        for (qsizetype i = first; i < end; ++i)
            rowHeight = std::max(rowHeight, heightOf(items[i], widthOf(int(i - first))));
        if (apply) {
            int x = area.left();
            for (qsizetype i = first; i < end; ++i) {
                const int width = widthOf(int(i - first));
                const int height =
                    m_heights == Heights::row ? rowHeight : heightOf(items[i], width);
                const QRect logical(x, y, width, height);
                // visualRect mirrors the rect within the area when the direction is right-to-left,
                // so the first column lands on the right.
                items[i]->setGeometry(QStyle::visualRect(direction, area, logical));
                x += width + gap;
            }
        }
        y += rowHeight + gap;
    }
    const QMargins m = contentsMargins();
    // The loop added a gap after the last row as well; it is taken off and the margins are added
    // back.
    return y - gap - area.top() + m.top() + m.bottom();
}
