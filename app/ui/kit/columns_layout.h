#pragma once

#include <QLayout>
#include <QList>

// Items in columns, in rows that wrap: as many a row as the first of `counts` (most first) whose
// columns fit side by side at their least widths (a column needs what its widest item needs),
// else the last. The columns share the width equally, except that none is narrower than it
// needs; each row starts on the widget's start side (the right in right-to-left windows). A row
// of figure cards that goes to two rows of four, then four of two, rather than run past the
// window's side.
class ColumnsLayout : public QLayout
{
public:
    // row: every item of a row as tall as the row's tallest (cards that line up); own: each its
    // own height for its width, at the row's top.
    enum class Heights { row, own };

    ColumnsLayout(QWidget *parent, QList<int> counts, int spacing, Heights heights = Heights::row);
    ~ColumnsLayout() override;

    // The counts tried, most first (a page that changes them with the window's width).
    void setCounts(QList<int> counts);
    // The items a row holds at this width (the contents' margins left out).
    int columnsFor(int width) const;

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem *takeAt(int index) override;

    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;
    void invalidate() override;

private:
    QList<QLayoutItem *> shown() const;
    // What each of `columns` columns needs across, the gaps between them left out.
    QList<int> columnMinimums(const QList<QLayoutItem *> &items, int columns) const;
    // The least width of `columns` columns side by side.
    int rowMinimum(const QList<QLayoutItem *> &items, int columns) const;
    // The columns' widths in `width`.
    QList<int> columnWidths(const QList<QLayoutItem *> &items, int columns, int width) const;
    // Lays the items out in `rect` (placing them only when `apply`); the height used.
    int arrange(const QRect &rect, bool apply) const;

    QList<QLayoutItem *> m_items;
    QList<int> m_counts;
    Heights m_heights;
    // The last height asked for a width: a layout above asks the same again and again.
    mutable int m_hfwWidth = -1;
    mutable int m_hfwHeight = 0;
};
