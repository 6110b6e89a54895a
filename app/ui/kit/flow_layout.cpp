/*
 * Lays out items in rows that wrap once the width runs out, with `arrange` doing the work both for
 * measuring and for placing. `heightForWidth` runs it with `apply` false, only to learn the height
 * a width needs. `setGeometry` runs it with `apply` true to place the items. Adding or taking an
 * item invalidates the layout, so its parent asks again for sizes and geometry. The layout deletes
 * the items it still holds when it is destroyed.
 */
#include "ui/kit/flow_layout.h"

#include <QStyle>
#include <QWidget>

#include <algorithm>

FlowLayout::FlowLayout(QWidget *parent, int spacing) : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(spacing);
}

FlowLayout::~FlowLayout()
{
    // takeAt(0) keeps taking the front item and gives null once the list is empty, which ends the
    // loop.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
    invalidate();
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem *item = m_items.takeAt(index);
    invalidate();
    return item;
}

int FlowLayout::heightForWidth(int width) const
{
    // Measuring only: the zero height of the rect is unused, and no item is moved.
    return arrange(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem *item : m_items) {
        if (!item->isEmpty())
            size = size.expandedTo(item->minimumSize());
    }
    const QMargins m = contentsMargins();
    // The minimum is the largest single item, because any item can go on a line of its own.
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const
{
    // Everything on one line.
    int width = 0;
    int height = 0;
    int shown = 0;
    for (const QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        width += item->sizeHint().width();
        height = std::max(height, item->sizeHint().height());
        ++shown;
    }
    // Only the gaps between shown items count: widths 50, 60 and 70 with spacing 8 give 180 + 2 ×
    // 8 = 196.
    width += std::max(0, shown - 1) * spacing();
    const QMargins m = contentsMargins();
    return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect &rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    const int gap = spacing();
    const Qt::LayoutDirection direction =
        parentWidget() ? parentWidget()->layoutDirection() : Qt::LeftToRight;

    struct Placed
    {
        QLayoutItem *item;
        QSize size;
        int x;
    };
    QList<Placed> line;
    int y = area.top();
    int lineHeight = 0;
    int x = area.left();
    const auto finishLine = [&] {
        if (apply) {
            for (const Placed &p : line) {
                const int top = y + (lineHeight - p.size.height()) / 2;
                const QRect logical(QPoint(p.x, top), p.size);
                // Positions are worked out left to right, and visualRect mirrors them inside
                // `area` when the direction is right to left.
                p.item->setGeometry(QStyle::visualRect(direction, area, logical));
            }
        }
        if (!line.isEmpty())
            y += lineHeight + gap;
        line.clear();
        lineHeight = 0;
        x = area.left();
    };

    for (QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        QSize size = item->sizeHint();
        // An item wider than the area is cut down to it, and a negative area width counts as 0.
        size.setWidth(std::min(size.width(), std::max(area.width(), 0)));
        if (item->hasHeightForWidth())
            size.setHeight(item->heightForWidth(size.width()));
        // The first item of a line always stays on it, even when it is too wide, so a line is
        // never left empty.
        if (!line.isEmpty() && x + size.width() > area.left() + area.width())
            finishLine();
        line.append({item, size, x});
        x += size.width() + gap;
        lineHeight = std::max(lineHeight, size.height());
    }
    finishLine();
    // Every line added its height and one gap.
    const int used = y > area.top() ? y - area.top() - gap : 0;
    const QMargins m = contentsMargins();
    return std::max(0, used) + m.top() + m.bottom();
}
