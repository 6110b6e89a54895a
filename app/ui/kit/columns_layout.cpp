#include "ui/kit/columns_layout.h"

#include <QStyle>
#include <QWidget>

#include <algorithm>

ColumnsLayout::ColumnsLayout(QWidget *parent, QList<int> counts, int spacing, Heights heights)
    : QLayout(parent), m_heights(heights)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(spacing);
    setCounts(std::move(counts));
}

ColumnsLayout::~ColumnsLayout()
{
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void ColumnsLayout::setCounts(QList<int> counts)
{
    counts.removeIf([](int n) { return n < 1; });
    if (counts.isEmpty())
        counts = {1};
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

int ColumnsLayout::rowWidth(int columns, int each) const
{
    return columns * each + (columns - 1) * spacing();
}

int ColumnsLayout::columnsFor(int width) const
{
    int least = 0;
    for (const QLayoutItem *item : shown())
        least = std::max(least, item->minimumSize().width());
    for (const int n : m_counts) {
        if (rowWidth(n, least) <= width)
            return n;
    }
    return m_counts.last();
}

int ColumnsLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

QSize ColumnsLayout::minimumSize() const
{
    // The height goes by the width given (heightForWidth), as in a wrapping row.
    QSize least;
    for (const QLayoutItem *item : shown())
        least = least.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return {rowWidth(m_counts.last(), least.width()) + m.left() + m.right(),
            least.height() + m.top() + m.bottom()};
}

QSize ColumnsLayout::sizeHint() const
{
    int wanted = 0;
    for (const QLayoutItem *item : shown())
        wanted = std::max(wanted, item->sizeHint().width());
    const QMargins m = contentsMargins();
    const int width = rowWidth(m_counts.first(), wanted) + m.left() + m.right();
    return {width, heightForWidth(width)};
}

void ColumnsLayout::setGeometry(const QRect &rect)
{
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
    const int room = std::max(0, area.width() - (columns - 1) * gap);
    const Qt::LayoutDirection direction =
        parentWidget() ? parentWidget()->layoutDirection() : Qt::LeftToRight;

    const auto widthOf = [&](int column) {
        // The pixels that do not divide go to the first columns.
        return room / columns + (column < room % columns ? 1 : 0);
    };
    const auto heightOf = [](const QLayoutItem *item, int width) {
        const int wanted = item->hasHeightForWidth() ? item->heightForWidth(width)
                                                     : item->sizeHint().height();
        return std::max(wanted, item->minimumSize().height());
    };

    int y = area.top();
    for (qsizetype first = 0; first < items.size(); first += columns) {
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
                items[i]->setGeometry(QStyle::visualRect(direction, area, logical));
                x += width + gap;
            }
        }
        y += rowHeight + gap;
    }
    const QMargins m = contentsMargins();
    return y - gap - area.top() + m.top() + m.bottom();
}
