#include "ui/kit/deferred_row.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Rows made as they come into view: a list of a hundred shows its first rows only, scrolling
// makes the rows it reaches (a few per turn), a grab of the window makes none, Tab enters a row
// not made yet, and a new maker makes a shown row again at once.
class TestDeferredRow : public QObject
{
    Q_OBJECT

    static constexpr int kRows = 100;
    static constexpr int kHeight = 60;

    struct List
    {
        QScrollArea area;
        QList<DeferredRow *> rows;
        int made = 0;

        List()
        {
            auto *column = new QWidget;
            auto *layout = new QVBoxLayout(column);
            layout->setSpacing(0);
            layout->setContentsMargins(0, 0, 0, 0);
            for (int i = 0; i < kRows; ++i) {
                auto *row = new DeferredRow([this, i] { return makeRow(i, u"first"_s); }, kHeight);
                rows << row;
                layout->addWidget(row);
            }
            area.setWidget(column);
            area.setWidgetResizable(true);
            area.resize(400, 10 * kHeight);
        }
        QWidget *makeRow(int i, const QString &text)
        {
            ++made;
            auto *field = new QLineEdit(text);
            field->setObjectName(u"field-%1"_s.arg(i));
            field->setFixedHeight(kHeight);
            return field;
        }
        int madeRows() const
        {
            return int(std::count_if(rows.cbegin(), rows.cend(),
                                     [](const DeferredRow *r) { return r->made(); }));
        }
        void settle()
        {
            // Painted, then the rows in view made over the turns that follow.
            for (int i = 0; i < 20; ++i) {
                area.repaint();
                QApplication::processEvents();
            }
        }
    };

private Q_SLOTS:
    void onlyRowsInViewAreMade()
    {
        List list;
        list.area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list.area));
        list.settle();
        QVERIFY(list.rows.first()->made());
        QVERIFY(list.madeRows() >= 9);
        QVERIFY(list.madeRows() <= 12);
        QVERIFY(!list.rows.last()->made());
        // A picture of the window paints what it shows, no more.
        (void)list.area.grab();
        list.settle();
        QVERIFY(!list.rows.last()->made());
        // Scrolled to the end: the last rows are made, the ones skipped over are not.
        list.area.verticalScrollBar()->setValue(list.area.verticalScrollBar()->maximum());
        list.settle();
        QVERIFY(list.rows.last()->made());
        QVERIFY(!list.rows.at(kRows / 2)->made());
        QVERIFY(list.madeRows() <= 25);
        QCOMPARE(list.made, list.madeRows());
    }

    void tabEntersARowNotMadeYet_data()
    {
        QTest::addColumn<bool>("back");
        QTest::newRow("Tab") << false;
        QTest::newRow("Shift+Tab") << true;
    }

    void tabEntersARowNotMadeYet()
    {
        QFETCH(bool, back);
        List list;
        list.area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list.area));
        DeferredRow *far = list.rows.at(kRows - 5);
        QVERIFY(!far->made());
        far->setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
        QVERIFY(far->made());
        QCOMPARE(QApplication::focusWidget(), far->content());
    }

    void aNewMakerRemakesAMadeRow()
    {
        List list;
        list.area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list.area));
        list.settle();
        DeferredRow *shown = list.rows.first();
        DeferredRow *hidden = list.rows.last();
        QVERIFY(shown->made() && !hidden->made());
        const int before = list.made;
        shown->setMaker([&list] { return list.makeRow(0, u"second"_s); });
        hidden->setMaker([&list] { return list.makeRow(kRows - 1, u"second"_s); });
        // The shown row at once; the other when it comes into view.
        QCOMPARE(list.made, before + 1);
        QCOMPARE(static_cast<QLineEdit *>(shown->content())->text(), u"second"_s);
        QVERIFY(!hidden->made());
        hidden->makeNow();
        QCOMPARE(static_cast<QLineEdit *>(hidden->content())->text(), u"second"_s);
    }
};

QTEST_MAIN(TestDeferredRow)
#include "tst_deferred_row.moc"
