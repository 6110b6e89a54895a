// The rows of equal columns: how many items a row holds at a width, and where each goes.
#include "ui/kit/columns_layout.h"

#include <QTest>
#include <QWidget>

#include <memory>

namespace {

// An item that needs `least` across and `height` down, and takes more of either when given.
QWidget *box(int least, int height)
{
    auto *w = new QWidget;
    w->setMinimumWidth(least);
    w->setMinimumHeight(height);
    return w;
}

} // namespace

Q_DECLARE_METATYPE(ColumnsLayout::Heights)

class TestColumnsLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void layOut_data()
    {
        QTest::addColumn<QList<int>>("counts");
        QTest::addColumn<int>("items");
        QTest::addColumn<int>("width");
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::addColumn<ColumnsLayout::Heights>("heights");
        QTest::addColumn<int>("columns");
        // Items need 100 across, 12 apart: eight take 884, four 436, two 212.
        const QList<int> figures{8, 4, 2};
        const auto row = ColumnsLayout::Heights::row;
        const auto own = ColumnsLayout::Heights::own;
        QTest::newRow("eight just fit") << figures << 8 << 884 << Qt::LeftToRight << row << 8;
        QTest::newRow("a pixel short of eight")
            << figures << 8 << 883 << Qt::LeftToRight << row << 4;
        QTest::newRow("four just fit") << figures << 8 << 436 << Qt::LeftToRight << row << 4;
        QTest::newRow("two a row") << figures << 8 << 435 << Qt::LeftToRight << row << 2;
        QTest::newRow("two a row, right to left")
            << figures << 8 << 435 << Qt::RightToLeft << row << 2;
        QTest::newRow("a last row not full")
            << QList<int>{4, 2} << 5 << 500 << Qt::LeftToRight << row << 4;
        QTest::newRow("a last row not full, right to left")
            << QList<int>{4, 2} << 5 << 500 << Qt::RightToLeft << row << 4;
        QTest::newRow("a pair side by side, own heights")
            << QList<int>{2, 1} << 2 << 212 << Qt::RightToLeft << own << 2;
        QTest::newRow("a pair one above the other")
            << QList<int>{2, 1} << 2 << 211 << Qt::LeftToRight << own << 1;
    }

    // The items of a row share its width equally, inside it, from the start side; a row is as
    // tall as its tallest item, which the others match or not as asked; the rows do not overlap.
    void layOut()
    {
        QFETCH(QList<int>, counts);
        QFETCH(int, items);
        QFETCH(int, width);
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(ColumnsLayout::Heights, heights);
        QFETCH(int, columns);
        QWidget host;
        host.setLayoutDirection(direction);
        auto *layout = new ColumnsLayout(&host, counts, 12, heights);
        QList<QWidget *> boxes;
        for (int i = 0; i < items; ++i) {
            boxes.append(box(100, 20 + 10 * (i % 3)));
            layout->addWidget(boxes.last());
        }
        QCOMPARE(layout->columnsFor(width), columns);
        // Never more asked across than the fewest columns need.
        QCOMPARE(layout->minimumSize().width(), counts.last() * 100 + (counts.last() - 1) * 12);

        layout->setGeometry(QRect(0, 0, width, layout->heightForWidth(width)));
        const int each = (width - (columns - 1) * 12) / columns;
        int rowTop = 0;
        for (int first = 0; first < items; first += columns) {
            const int end = std::min(items, first + columns);
            int tallest = 0;
            for (int i = first; i < end; ++i)
                tallest = std::max(tallest, boxes[i]->height());
            for (int i = first; i < end; ++i) {
                const QRect g = boxes[i]->geometry();
                QVERIFY2(g.left() >= 0 && g.right() < width, qPrintable(QString::number(i)));
                QVERIFY(qAbs(g.width() - each) <= 1);
                QCOMPARE(g.top(), rowTop);
                QCOMPARE(g.height(), heights == ColumnsLayout::Heights::row
                                         ? tallest
                                         : 20 + 10 * (i % 3));
                // The row's first item on its start side, the next ones towards its end.
                const int step = i - first;
                const int fromStart =
                    direction == Qt::LeftToRight ? g.left() : width - 1 - g.right();
                QVERIFY(qAbs(fromStart - step * (each + 12)) <= step + 1);
            }
            rowTop += tallest + 12;
        }
        QCOMPARE(layout->heightForWidth(width), rowTop - 12);
    }

    // Items left out of view take no place.
    void hiddenItemsTakeNoPlace()
    {
        QWidget host;
        auto *layout = new ColumnsLayout(&host, {2}, 12);
        QWidget *first = box(100, 20);
        QWidget *hidden = box(100, 20);
        QWidget *third = box(100, 20);
        for (QWidget *w : {first, hidden, third})
            layout->addWidget(w);
        hidden->hide();
        layout->setGeometry(QRect(0, 0, 212, layout->heightForWidth(212)));
        QCOMPARE(third->geometry().top(), first->geometry().top());
        QCOMPARE(layout->heightForWidth(212), 20);
    }
};

QTEST_MAIN(TestColumnsLayout)
#include "tst_columns_layout.moc"
