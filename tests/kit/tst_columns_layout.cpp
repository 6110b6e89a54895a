// The rows of equal columns: how many items a row holds at a width, and where each goes.
#include "ui/kit/columns_layout.h"

#include <QTest>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <numeric>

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
        QTest::addColumn<QList<int>>("least"); // what each item needs across
        QTest::addColumn<int>("width");
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::addColumn<ColumnsLayout::Heights>("heights");
        QTest::addColumn<int>("columns");
        // Eight items that need 100 across, 12 apart: eight take 884, four 436, two 212.
        const QList<int> figures{8, 4, 2};
        const QList<int> eight(8, 100);
        const auto row = ColumnsLayout::Heights::row;
        const auto own = ColumnsLayout::Heights::own;
        const auto ltr = Qt::LeftToRight;
        const auto rtl = Qt::RightToLeft;
        QTest::newRow("eight just fit") << figures << eight << 884 << ltr << row << 8;
        QTest::newRow("eight, room to spare") << figures << eight << 1500 << ltr << row << 8;
        QTest::newRow("a pixel short of eight") << figures << eight << 883 << ltr << row << 4;
        QTest::newRow("four just fit") << figures << eight << 436 << ltr << row << 4;
        QTest::newRow("two a row") << figures << eight << 435 << ltr << row << 2;
        QTest::newRow("two a row, right to left") << figures << eight << 435 << rtl << row << 2;
        QTest::newRow("narrower than the fewest") << figures << eight << 150 << ltr << row << 2;
        QTest::newRow("a last row not full")
            << QList<int>{4, 2} << QList<int>(5, 100) << 500 << ltr << row << 4;
        QTest::newRow("a last row not full, right to left")
            << QList<int>{4, 2} << QList<int>(5, 100) << 500 << rtl << row << 4;
        // One wide item: its column takes what it needs, the others share the rest.
        const QList<int> oneWide{100, 250, 100, 100};
        QTest::newRow("one wide item, one row")
            << QList<int>{4, 2} << oneWide << 586 << ltr << row << 4;
        QTest::newRow("one wide item, one row, right to left")
            << QList<int>{4, 2} << oneWide << 700 << rtl << row << 4;
        QTest::newRow("one wide item, two rows")
            << QList<int>{4, 2} << oneWide << 585 << ltr << row << 2;
        QTest::newRow("a pair side by side, own heights")
            << QList<int>{2, 1} << QList<int>{100, 100} << 212 << rtl << own << 2;
        QTest::newRow("a pair one above the other")
            << QList<int>{2, 1} << QList<int>{100, 100} << 211 << ltr << own << 1;
    }

    // The columns fill the width, from the start side, each at least what its items need and
    // the others equal; a row is as tall as its tallest item, which the others match or not as
    // asked; the rows do not overlap.
    void layOut()
    {
        QFETCH(QList<int>, counts);
        QFETCH(QList<int>, least);
        QFETCH(int, width);
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(ColumnsLayout::Heights, heights);
        QFETCH(int, columns);
        QWidget host;
        host.setLayoutDirection(direction);
        auto *layout = new ColumnsLayout(&host, counts, 12, heights);
        const int items = int(least.size());
        QList<QWidget *> boxes;
        for (int i = 0; i < items; ++i) {
            boxes.append(box(least[i], 20 + 10 * (i % 3)));
            layout->addWidget(boxes.last());
        }
        QCOMPARE(layout->columnsFor(width), columns);
        // Never more asked across than the fewest columns need.
        const int fewest = counts.last();
        QList<int> columnLeast(fewest, 0);
        for (int i = 0; i < items; ++i)
            columnLeast[i % fewest] = std::max(columnLeast[i % fewest], least[i]);
        QCOMPARE(layout->minimumSize().width(),
                 std::accumulate(columnLeast.begin(), columnLeast.end(), 0) + (fewest - 1) * 12);

        layout->setGeometry(QRect(0, 0, width, layout->heightForWidth(width)));
        const bool fits = layout->minimumSize().width() <= width;
        int rowTop = 0;
        for (int first = 0; first < items; first += columns) {
            const int end = std::min(items, first + columns);
            int tallest = 0;
            for (int i = first; i < end; ++i)
                tallest = std::max(tallest, boxes[i]->height());
            int fromStart = 0;
            QList<int> shared;
            for (int i = first; i < end; ++i) {
                const QRect g = boxes[i]->geometry();
                const QString at = QString::number(i);
                if (fits)
                    QVERIFY2(g.left() >= 0 && g.right() < width, qPrintable(at));
                QVERIFY2(g.width() >= least[i], qPrintable(at));
                // Each column of the same width in every row.
                QCOMPARE(g.width(), boxes[i % columns]->width());
                if (g.width() > least[i % columns])
                    shared.append(g.width());
                QCOMPARE(g.top(), rowTop);
                QCOMPARE(g.height(),
                         heights == ColumnsLayout::Heights::row ? tallest : 20 + 10 * (i % 3));
                // The row's first item on its start side, the next ones towards its end.
                const int start = direction == Qt::LeftToRight ? g.left() : width - 1 - g.right();
                QCOMPARE(start, fromStart);
                fromStart += g.width() + 12;
            }
            // A full row fills the width (at least).
            if (end - first == columns)
                QVERIFY(fromStart - 12 >= width);
            // The columns not held at what they need share equally.
            if (!shared.isEmpty()) {
                const auto [low, high] = std::minmax_element(shared.begin(), shared.end());
                QVERIFY(*high - *low <= 1);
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
