#include "support/screen_rig.h"
#include "ui/kit/click_guard.h"
#include "ui/kit/label.h"
#include "ui/kit/label_text.h"
#include "ui/kit/lazy_rows.h"
#include "ui/kit/page_frame.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleHints>
#include <QTest>

#include <climits>
#include <numeric>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// How long a check waits for what it checks, at most: long, for a machine busy with other work
// (each wait ends as soon as its condition holds).
constexpr int kWait = 60000;

struct Item
{
    QString id;
    QString text;
    bool operator==(const Item &) const = default;
};

QString keyOf(const Item &item)
{
    return item.id;
}

QList<Item> items(int count, const QString &suffix = {})
{
    QList<Item> out;
    out.reserve(count);
    for (int i = 0; i < count; ++i)
        out.append({QString::number(i), u"Row "_s + QString::number(i) + suffix});
    return out;
}

// A row whose measuring is counted (a width change measures every row made again), and whose
// letting go (it is hidden then) is told.
class Row : public QWidget
{
public:
    Row(std::function<void()> measured, std::function<void()> hidden)
        : m_measured(std::move(measured)), m_hidden(std::move(hidden))
    {}
    int heightForWidth(int width) const override
    {
        m_measured();
        return QWidget::heightForWidth(width);
    }

protected:
    void hideEvent(QHideEvent *event) override
    {
        QWidget::hideEvent(event);
        m_hidden();
    }

private:
    std::function<void()> m_measured;
    std::function<void()> m_hidden;
};

// A page with a button above and below a list whose rows each hold a text and an action
// button; what the actions were pressed for is kept in `acted`.
struct ListPage
{
    testrig::Host host;
    PageFrame *page = new PageFrame(u"List"_s);
    QPushButton *before = new QPushButton(u"Before"_s);
    LazyRows *rows;
    QPushButton *after = new QPushButton(u"After"_s);
    QStringList acted;
    int made = 0;
    int measured = 0;
    // A clock of the test's own, moved on by `cost` for each row made and `measureCost` for
    // each row measured: how many rows a turn makes does not hang on how busy the machine is
    // (on a loaded one, one row a turn and a slow paint between turns took minutes).
    qint64 clockNs = 0;
    qint64 costNs = 1'000'000;
    qint64 measureCostNs = 0;
    qint64 letGoCostNs = 0;
    // Rows with a picker before their action, as the iCal feed rows have.
    bool pickers = false;

    explicit ListPage(LazyRows::Keep keep = LazyRows::Keep::near)
        : rows(new LazyRows(nullptr, 8, keep))
    {
        before->setObjectName(u"before"_s);
        after->setObjectName(u"after"_s);
        page->addBody(before);
        page->addBody(rows);
        page->addBody(after);
        rows->setTurnBudget(6'000'000, [this] { return clockNs; });
        host.show(page);
        host.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(host.window.get()));
    }

    // Each row costs `cost` of the list's budget per turn.
    void costPerRow(qint64 cost, qint64 budget)
    {
        costNs = cost;
        rows->setTurnBudget(budget, [this] { return clockNs; });
    }

    // Each row measured costs `cost` of the list's budget per turn.
    void costPerMeasure(qint64 cost, qint64 budget)
    {
        costNs = 0;
        measureCostNs = cost;
        rows->setTurnBudget(budget, [this] { return clockNs; });
    }

    QWidget *makeRow(const Item &item)
    {
        ++made;
        clockNs += costNs;
        auto *row = new Row(
            [this] {
                ++measured;
                clockNs += measureCostNs;
            },
            [this] { clockNs += letGoCostNs; });
        row->setObjectName(u"row-"_s + item.id);
        auto *line = new QHBoxLayout(row);
        auto *text = label(item.text, Wrap::yes);
        text->setObjectName(u"text-"_s + item.id);
        auto *act = new QPushButton(u"Act"_s);
        act->setObjectName(u"act-"_s + item.id);
        QObject::connect(act, &QPushButton::clicked, act, [this, id = item.id] { acted << id; });
        line->addWidget(text, 1);
        if (pickers) {
            auto *pick = new QComboBox;
            pick->setObjectName(u"pick-"_s + item.id);
            pick->addItems({u"Daily"_s, u"Hourly"_s});
            line->addWidget(pick);
        }
        line->addWidget(act);
        return row;
    }

    void sync(const QList<Item> &list, bool inPlace = false)
    {
        std::function<void(QWidget *, const Item &)> update;
        if (inPlace)
            update = [](QWidget *row, const Item &item) {
                row->findChild<QLabel *>(u"text-"_s + item.id)->setText(item.text);
            };
        rows->sync<Item>(
            list, keyOf, [this](const Item &item) { return makeRow(item); }, update);
    }

    QScrollBar *bar() const { return page->scrollArea()->verticalScrollBar(); }
    bool shown(const QString &key) const { return host.shown(key); }
    // Whether the widget is inside the scroll area's view.
    bool inView(const QString &key) const
    {
        QWidget *w = host.find(key);
        if (!w)
            return false;
        QWidget *viewport = page->scrollArea()->viewport();
        const QRect at(w->mapTo(viewport, QPoint()), w->size());
        return viewport->rect().intersects(at);
    }
    // Where the row of the key is, from the top of the scroll area's view.
    int yInView(const QString &key) const
    {
        QWidget *w = rows->row(key);
        return w ? w->mapTo(page->scrollArea()->viewport(), QPoint()).y() : INT_MIN;
    }
    // The first row seen, even in part.
    QString firstInView() const
    {
        for (const QString &key : rows->keys()) {
            QWidget *w = rows->row(key);
            if (w && w->isVisible() && yInView(key) + w->height() > 0)
                return key;
        }
        return {};
    }
    // Until the list has made what it makes and the scroll area knows its height; what is done
    // next starts a turn of its own.
    void settle()
    {
        for (int i = 0; i < 5; ++i) {
            QTRY_VERIFY_WITH_TIMEOUT(!rows->filling(), kWait);
            for (int pass = 0; pass < 5; ++pass)
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!rows->filling(), kWait);
        // Nothing is to be made: what is left for the list is the end of its turn.
        QCoreApplication::sendPostedEvents(rows, QEvent::MetaCall);
    }
};

// Rows from the hundredth on are `height` tall, unlike the first ones the list guesses from.
void syncUneven(ListPage &p, int count, int height)
{
    p.rows->sync<Item>(items(count), keyOf, [&p, height](const Item &item) {
        QWidget *row = p.makeRow(item);
        if (item.id.toInt() >= 100)
            row->setFixedHeight(height);
        return row;
    });
}

void unevenRows()
{
    QTest::addColumn<int>("height");
    QTest::newRow("taller than guessed") << 160;
    QTest::newRow("shorter than guessed") << 18;
}

} // namespace

class LazyRowsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstRowsShowAtOnceWhateverTheLength_data();
    void firstRowsShowAtOnceWhateverTheLength();
    void theLastRowIsReachedByScrolling();
    void aRowLetGoFarAwayIsNotFoundOnItsWayOut();
    void keyboardWalksIntoRowsNotMadeYet();
    void actionOnARowFarDownActsOnThatRow();
    void rowsShowTheirOwnItemAfterASyncThatMovesThem_data();
    void rowsShowTheirOwnItemAfterASyncThatMovesThem();
    void rowsWithPickersKeepTheTabChain();
    void aJumpMakesItsRowsOverTurnsWithinBudget_data();
    void aJumpMakesItsRowsOverTurnsWithinBudget();
    void rowsAskedAheadComeOverTurnsWithinBudget();
    void aTurnKeepsToItsBudgetLettingGoIncluded_data();
    void aTurnKeepsToItsBudgetLettingGoIncluded();
    void fillsOfOneTurnShareItsBudget_data();
    void fillsOfOneTurnShareItsBudget();
    void rowsMeasuredFarDownMoveNoOtherRows();
    void rowsMadeAboveTheViewMoveNothingInIt_data() { unevenRows(); }
    void rowsMadeAboveTheViewMoveNothingInIt();
    void rowsMadeBelowTheViewKeepTheListsHeight_data() { unevenRows(); }
    void rowsMadeBelowTheViewKeepTheListsHeight();
    void aRevealedRowStaysWhereItWasShown_data() { unevenRows(); }
    void aRevealedRowStaysWhereItWasShown();
    void aWidthChangeMeasuresRowsAgainOverTurns();
    void syncKeepsEqualRowsAndTheFocus();
    void keptRowsStayOnceMade();
    void tallRowsAreMadeNoFurtherThanNearTheView();
    void longTextIsCutBeforeItIsLaidOut_data();
    void longTextIsCutBeforeItIsLaidOut();
    void movedRowsTakeNoPressForADoubleClick_data();
    void movedRowsTakeNoPressForADoubleClick();
    void aPressedRowButtonTurningBusyScrollsNothing();
    void aControlGoingAwaySetsTheKeyboardDownOnItsList_data();
    void aControlGoingAwaySetsTheKeyboardDownOnItsList();
};

void LazyRowsTest::firstRowsShowAtOnceWhateverTheLength_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("1 000") << 1000;
    QTest::newRow("10 000") << 10000;
}

void LazyRowsTest::firstRowsShowAtOnceWhateverTheLength()
{
    QFETCH(int, count);
    ListPage p;
    p.sync(items(count));
    QCOMPARE(p.rows->count(), count);
    QTRY_VERIFY_WITH_TIMEOUT(p.shown(u"act-0"_s), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(!p.rows->filling(), kWait);
    QVERIFY(p.inView(u"act-0"_s));
    // Only what is near the view was made, and the scroll bar covers every row.
    QVERIFY2(p.made < 100, qPrintable(QString::number(p.made)));
    QVERIFY(!p.rows->row(QString::number(count - 1)));
    // The list's new height reaches its scroll area with the next layout.
    QTRY_VERIFY_WITH_TIMEOUT(p.rows->height() > count * 20, kWait);
    QTRY_VERIFY_WITH_TIMEOUT(p.bar()->maximum() > count * 20, kWait);
    QVERIFY(!p.inView(u"after"_s));
}

void LazyRowsTest::theLastRowIsReachedByScrolling()
{
    ListPage p;
    p.sync(items(10000));
    QTRY_VERIFY_WITH_TIMEOUT(p.shown(u"act-0"_s), kWait);
    // Dragging the thumb to the end until it stays there (the rows measured there may move
    // it).
    for (int i = 0; i < 10 && !p.inView(u"act-9999"_s); ++i) {
        p.bar()->setValue(p.bar()->maximum());
        p.settle();
    }
    QTRY_VERIFY_WITH_TIMEOUT(p.inView(u"act-9999"_s), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(p.inView(u"after"_s), kWait);
    // The rows left behind were let go: what is held follows what is shown.
    QTRY_VERIFY_WITH_TIMEOUT(!p.rows->row(u"0"_s), kWait);
    QVERIFY2(p.rows->madeCount() < 100, qPrintable(QString::number(p.rows->madeCount())));
    // Scrolling back to the top makes the first rows again.
    p.bar()->setValue(0);
    QTRY_VERIFY_WITH_TIMEOUT(p.inView(u"act-0"_s), kWait);
}

void LazyRowsTest::aRowLetGoFarAwayIsNotFoundOnItsWayOut()
{
    ListPage p;
    p.sync(items(10000));
    QTRY_VERIFY_WITH_TIMEOUT(p.shown(u"act-0"_s), kWait);
    p.settle();
    QPointer<QWidget> first = p.rows->row(u"0"_s);
    QVERIFY(first);
    // Budget enough for the jump to let the far rows go in the same turn, not in later ones.
    p.rows->setTurnBudget(qint64(60'000'000'000));
    // To the end and straight back, in one turn: the first row is let go, then made again
    // before its old widget is deleted.
    p.bar()->setValue(p.bar()->maximum());
    QVERIFY(!p.rows->row(u"0"_s));
    p.bar()->setValue(0);
    QWidget *again = p.rows->row(u"0"_s);
    QVERIFY(again);
    QVERIFY(again != first);
    // What looks the row's controls up by name finds the row shown, not the one going.
    auto *act = p.page->findChild<QPushButton *>(u"act-0"_s);
    QVERIFY(act);
    QVERIFY(again->isAncestorOf(act));
    QCOMPARE(p.page->findChildren<QLabel *>(u"text-0"_s).size(), 1);
    p.before->setFocus(Qt::TabFocusReason);
    QTest::keyClick(p.before, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), act);
    QTest::keyClick(act, Qt::Key_Space);
    QCOMPARE(p.acted, QStringList{u"0"_s});
    // And the old one is gone once the loop has turned.
    QTRY_VERIFY_WITH_TIMEOUT(!first, kWait);
}

void LazyRowsTest::keyboardWalksIntoRowsNotMadeYet()
{
    ListPage p;
    p.sync(items(10000));
    QTRY_VERIFY_WITH_TIMEOUT(p.shown(u"act-0"_s), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(!p.rows->filling(), kWait);

    // From the control above the list into its first row, then down past the rows made.
    p.before->setFocus(Qt::TabFocusReason);
    QTest::keyClick(p.before, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), u"act-0"_s);
    const int beyond = p.rows->madeCount() + 5;
    for (int i = 0; i < beyond; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    const QString reached = u"act-"_s + QString::number(beyond);
    QCOMPARE(QApplication::focusWidget()->objectName(), reached);
    QTRY_VERIFY_WITH_TIMEOUT(p.inView(reached), kWait);

    // The last rows, then out of the list to the control below it, and back.
    QWidget *nearEnd = p.rows->reveal(u"9997"_s);
    QVERIFY(nearEnd);
    nearEnd->findChild<QPushButton *>(u"act-9997"_s)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), u"act-9999"_s);
    QTRY_VERIFY_WITH_TIMEOUT(p.inView(u"act-9999"_s), kWait);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), p.after);
    QTest::keyClick(p.after, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget()->objectName(), u"act-9999"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget()->objectName(), u"act-9998"_s);
}

void LazyRowsTest::actionOnARowFarDownActsOnThatRow()
{
    ListPage p;
    p.sync(items(10000));
    QTRY_VERIFY_WITH_TIMEOUT(p.shown(u"act-0"_s), kWait);
    QVERIFY(!p.rows->row(u"7777"_s));
    QVERIFY(p.rows->reveal(u"7777"_s));
    QTRY_VERIFY_WITH_TIMEOUT(p.inView(u"act-7777"_s), kWait);
    p.host.click(u"act-7777"_s);
    QCOMPARE(p.acted, QStringList{u"7777"_s});
    QVERIFY(!p.rows->reveal(u"no-such-row"_s));
}

void LazyRowsTest::rowsShowTheirOwnItemAfterASyncThatMovesThem_data()
{
    QTest::addColumn<int>("added");     // new rows after the third
    QTest::addColumn<int>("dropped");   // rows taken out from the tenth on
    QTest::addColumn<bool>("repeated"); // the first key given again, with another text, second
    QTest::newRow("same places") << 0 << 0 << false;
    QTest::newRow("rows added above the far ones") << 40 << 0 << false;
    QTest::newRow("rows taken out above the far ones") << 0 << 40 << false;
    QTest::newRow("a key given twice") << 0 << 0 << true;
    QTest::newRow("all at once") << 40 << 40 << true;
}

// A row is made from its own item however the items moved in the list since the last sync: the
// rows made later (far down), the rows kept (equal) and the rows changed.
void LazyRowsTest::rowsShowTheirOwnItemAfterASyncThatMovesThem()
{
    QFETCH(int, added);
    QFETCH(int, dropped);
    QFETCH(bool, repeated);
    ListPage p;
    p.sync(items(10000));
    QTRY_VERIFY_WITH_TIMEOUT(p.shown(u"act-2"_s), kWait);
    QWidget *row1 = p.rows->row(u"1"_s);
    QVERIFY(row1);

    QList<Item> next = items(10000);
    next[2].text = u"Changed"_s;
    next.remove(10, dropped);
    for (int i = 0; i < added; ++i)
        next.insert(3, {u"new-"_s + QString::number(i), u"New "_s + QString::number(i)});
    if (repeated)
        next.insert(1, {u"0"_s, u"Other"_s});
    p.sync(next);
    QCOMPARE(p.rows->count(), 10000 + added - dropped);
    QCOMPARE(p.rows->row(u"1"_s), row1);
    QTRY_COMPARE_WITH_TIMEOUT(p.host.text(u"text-2"_s), u"Changed"_s, kWait);
    QTRY_COMPARE_WITH_TIMEOUT(p.host.text(u"text-0"_s), u"Row 0"_s, kWait);
    if (added > 0) {
        QVERIFY(p.rows->reveal(u"new-39"_s));
        QTRY_COMPARE_WITH_TIMEOUT(p.host.text(u"text-new-39"_s), u"New 39"_s, kWait);
    }
    QVERIFY(p.rows->reveal(u"7777"_s));
    QTRY_VERIFY_WITH_TIMEOUT(p.inView(u"act-7777"_s), kWait);
    QCOMPARE(p.host.text(u"text-7777"_s), u"Row 7777"_s);
    // The list moved: it takes a press again once the double-click interval has passed.
    QVERIFY(QTest::qWaitFor([&p] { return !clickGuard::held(p.rows); }));
    p.host.click(u"act-7777"_s);
    QCOMPARE(p.acted, QStringList{u"7777"_s});
}

// A combo box's list lies in a pop-up window: ordering a row's controls must not chain into it
// (Qt refuses, and the controls after the picker were left out of place).
void LazyRowsTest::rowsWithPickersKeepTheTabChain()
{
    QTest::failOnWarning(QRegularExpression(u"setTabOrder"_s));
    ListPage p(LazyRows::Keep::made);
    p.pickers = true;
    p.sync(items(10000));
    QTRY_VERIFY_WITH_TIMEOUT(p.shown(u"act-0"_s), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(!p.rows->filling(), kWait);
    // Rows made out of order, the last one first.
    QVERIFY(p.rows->reveal(u"9999"_s));
    QVERIFY(p.rows->reveal(u"5000"_s));
    QTRY_VERIFY_WITH_TIMEOUT(!p.rows->filling(), kWait);
    QWidget *pick = p.host.find(u"pick-9999"_s);
    QWidget *act = p.host.find(u"act-9999"_s);
    QVERIFY(pick && act);
    p.after->setFocus(Qt::TabFocusReason);
    QTest::keyClick(p.after, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), act);
    QTest::keyClick(act, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), pick);
    QTest::keyClick(pick, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), act);
}

void LazyRowsTest::aJumpMakesItsRowsOverTurnsWithinBudget_data()
{
    QTest::addColumn<bool>("endKey"); // else the thumb is dragged to the end
    QTest::newRow("thumb to the end") << false;
    QTest::newRow("End key") << true;
}

// A jump to the end of a long list makes the rows it lands on a few per turn of the event loop,
// never more than the budget allows (and at least one), until the view is full; a row asked for
// by key meanwhile is made at once, and its action acts on that row.
void LazyRowsTest::aJumpMakesItsRowsOverTurnsWithinBudget()
{
    QFETCH(bool, endKey);
    ListPage p;
    constexpr qint64 cost = 2'000'000;
    constexpr qint64 budget = 6'000'000;
    p.costPerRow(cost, budget);
    p.sync(items(10000));
    QTRY_VERIFY_WITH_TIMEOUT(p.shown(u"act-0"_s), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(p.bar()->maximum() > 10000 * 20, kWait);
    p.settle();

    int before = p.made;
    if (endKey)
        QTest::keyClick(p.bar(), Qt::Key_End);
    else
        p.bar()->setValue(p.bar()->maximum());
    // One turn after another: only the list's own turns run, each made of what it left.
    QList<int> turns{p.made - before};
    for (int i = 0; i < 1000 && p.rows->filling(); ++i) {
        before = p.made;
        QCoreApplication::sendPostedEvents(p.rows, QEvent::MetaCall);
        turns << p.made - before;
    }
    QVERIFY(!p.rows->filling());
    QVERIFY2(turns.size() >= 3, qPrintable(QString::number(turns.size())));
    // Rows are made until the budget is spent: one row past it at most.
    const int most = int(budget / cost) + 1;
    for (qsizetype t = 0; t < turns.size(); ++t) {
        QVERIFY2(turns.at(t) <= most, qPrintable(u"turn %1 made %2"_s.arg(t).arg(turns.at(t))));
        QVERIFY2(turns.at(t) >= 1 || t == turns.size() - 1, qPrintable(u"turn %1"_s.arg(t)));
    }
    QVERIFY(p.rows->row(u"9999"_s));
    // The end is reached as a person reaches it: pressed again while the rows measured there
    // move it.
    for (int i = 0; i < 10 && !p.inView(u"act-9999"_s); ++i) {
        QTest::keyClick(p.bar(), Qt::Key_End);
        p.settle();
    }
    QTRY_VERIFY_WITH_TIMEOUT(p.inView(u"act-9999"_s), kWait);

    // Back at the top, the first rows are on their way: one far down is made when asked for.
    p.bar()->setValue(0);
    QVERIFY(p.rows->filling());
    QVERIFY(!p.rows->row(u"5000"_s));
    QVERIFY(p.rows->reveal(u"5000"_s));
    QTRY_VERIFY_WITH_TIMEOUT(p.inView(u"act-5000"_s), kWait);
    p.host.click(u"act-5000"_s);
    QCOMPARE(p.acted, QStringList{u"5000"_s});
}

// Rows asked for ahead of a list not seen yet (a page that shows its list once its first rows
// are ready): none in the turn that asks, then a few per turn within the budget (one at least),
// the first ones only; shown, the list keeps them.
void LazyRowsTest::rowsAskedAheadComeOverTurnsWithinBudget()
{
    ListPage p(LazyRows::Keep::made);
    constexpr qint64 cost = 2'000'000;
    constexpr qint64 budget = 6'000'000;
    constexpr int ahead = 8;
    p.costPerRow(cost, budget);
    p.rows->hide();
    p.sync(items(1000));
    p.rows->makeAhead(ahead);
    QCOMPARE(p.made, 0);
    QList<int> turns;
    for (int i = 0; i < 1000 && p.rows->filling(); ++i) {
        const int before = p.made;
        QCoreApplication::sendPostedEvents(p.rows, QEvent::MetaCall);
        turns << p.made - before;
    }
    QVERIFY(!p.rows->filling());
    QVERIFY2(turns.size() >= 2, qPrintable(QString::number(turns.size())));
    const int most = int(budget / cost) + 1;
    for (qsizetype t = 0; t < turns.size(); ++t) {
        QVERIFY2(turns.at(t) <= most, qPrintable(u"turn %1 made %2"_s.arg(t).arg(turns.at(t))));
        QVERIFY2(turns.at(t) >= 1 || t == turns.size() - 1, qPrintable(u"turn %1"_s.arg(t)));
    }
    QCOMPARE(p.made, ahead);
    QCOMPARE(p.rows->madeCount(), ahead);
    QVERIFY(p.rows->row(QString::number(ahead - 1)));
    QVERIFY(!p.rows->row(QString::number(ahead)));

    QWidget *first = p.rows->row(u"0"_s);
    p.rows->show();
    QTRY_VERIFY_WITH_TIMEOUT(p.shown(u"act-0"_s), 30000);
    QCOMPARE(p.rows->row(u"0"_s), first);
}

void LazyRowsTest::aTurnKeepsToItsBudgetLettingGoIncluded_data()
{
    QTest::addColumn<qint64>("rowCost");
    QTest::addColumn<qint64>("letGoCost");
    QTest::addColumn<qint64>("budget");
    // The budget not a whole number of rows: a row is not started when it would not end in it.
    QTest::newRow("rows a third of the budget")
        << qint64(2'000'000) << qint64(0) << qint64(7'000'000);
    QTest::newRow("letting go as dear as making")
        << qint64(1'000'000) << qint64(1'000'000) << qint64(6'000'000);
    QTest::newRow("letting go dearer than making")
        << qint64(500'000) << qint64(2'500'000) << qint64(6'000'000);
    // Still one row a turn, or the list would never fill.
    QTest::newRow("a row dearer than the budget")
        << qint64(8'000'000) << qint64(1'000'000) << qint64(6'000'000);
}

// Jumps in a long list: no turn spends more than its budget making rows and letting far ones go
// (but the one row a turn that is dearer than it), and once the turns are done the view is full
// of rows and none is left made far from it.
void LazyRowsTest::aTurnKeepsToItsBudgetLettingGoIncluded()
{
    QFETCH(qint64, rowCost);
    QFETCH(qint64, letGoCost);
    QFETCH(qint64, budget);
    ListPage p;
    p.costPerRow(rowCost, budget);
    p.letGoCostNs = letGoCost;
    p.sync(items(5000));
    QTRY_VERIFY_WITH_TIMEOUT(p.shown(u"act-0"_s), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(!p.rows->filling(), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(p.bar()->maximum() > 5000 * 20, kWait);
    const int screen = p.page->scrollArea()->viewport()->height();
    // The middle first: rows were made and let go before, as they are in a list in use.
    for (const double at : {0.5, 1.0, 0.25}) {
        qint64 before = p.clockNs;
        p.bar()->setValue(int(p.bar()->maximum() * at));
        QList<qint64> turns{p.clockNs - before};
        for (int i = 0; i < 1000 && p.rows->filling(); ++i) {
            before = p.clockNs;
            QCoreApplication::sendPostedEvents(p.rows, QEvent::MetaCall);
            turns << p.clockNs - before;
        }
        QVERIFY(!p.rows->filling());
        if (at != 0.5) {
            for (qsizetype t = 0; t < turns.size(); ++t)
                QVERIFY2(turns.at(t) <= std::max(budget, rowCost),
                         qPrintable(u"at %1, turn %2 of %3 spent %4 ns"_s.arg(at)
                                        .arg(t)
                                        .arg(turns.size())
                                        .arg(turns.at(t))));
        }
        // No gap in view: the first row seen starts at its top (or is the first row), and every
        // row from it to the view's bottom is made.
        const QString first = p.firstInView();
        QVERIFY(!first.isEmpty());
        QVERIFY2(p.yInView(first) <= 0 || first == u"0"_s, qPrintable(first));
        for (int i = first.toInt(); i < 5000; ++i) {
            const QString key = QString::number(i);
            QVERIFY2(p.rows->row(key), qPrintable(u"at %1, row %2 missing"_s.arg(at).arg(key)));
            if (p.yInView(key) + p.rows->row(key)->height() >= screen)
                break;
        }
        // Nothing far from the view is kept.
        for (const QString &key : p.rows->keys()) {
            if (!p.rows->row(key))
                continue;
            const int y = p.yInView(key);
            QVERIFY2(y > -4 * screen && y < 5 * screen,
                     qPrintable(u"at %1, row %2 kept %3 px away"_s.arg(at).arg(key).arg(y)));
        }
    }
}

void LazyRowsTest::fillsOfOneTurnShareItsBudget_data()
{
    QTest::addColumn<int>("jumps");
    QTest::newRow("two jumps") << 2;
    QTest::newRow("five jumps") << 5;
}

// Several fills in one turn (a layout resizing the list again and again, a scroll bar moved
// more than once before the loop turns) spend one budget between them, not one each; the rows
// of the last place jumped to are made in the turns after.
void LazyRowsTest::fillsOfOneTurnShareItsBudget()
{
    QFETCH(int, jumps);
    ListPage p;
    constexpr qint64 cost = 2'000'000;
    constexpr qint64 budget = 6'000'000;
    p.costPerRow(cost, budget);
    p.sync(items(10000));
    QTRY_VERIFY_WITH_TIMEOUT(p.shown(u"act-0"_s), kWait);
    p.settle();
    QTRY_VERIFY_WITH_TIMEOUT(p.bar()->maximum() > 10000 * 20, kWait);
    const qint64 before = p.clockNs;
    for (int j = 1; j <= jumps; ++j)
        p.bar()->setValue(p.bar()->maximum() * j / (jumps + 1));
    QVERIFY2(p.clockNs - before <= budget,
             qPrintable(u"%1 jumps spent %2 ns"_s.arg(jumps).arg(p.clockNs - before)));
    QVERIFY(p.rows->filling());
    // The next turn has a budget of its own, and the view fills.
    QTRY_VERIFY_WITH_TIMEOUT(!p.rows->filling(), kWait);
    const QString first = p.firstInView();
    QVERIFY(!first.isEmpty());
    QVERIFY2(first.toInt() > 10000 * jumps / (jumps + 1) - 200, qPrintable(first));
    const int screen = p.page->scrollArea()->viewport()->height();
    for (int i = first.toInt(); i < 10000; ++i) {
        const QString key = QString::number(i);
        QVERIFY2(p.rows->row(key), qPrintable(u"row %1 missing"_s.arg(key)));
        if (p.yInView(key) + p.rows->row(key)->height() >= screen)
            break;
    }
}

// Rows far down taller than the first ones: measuring them moves the rows below them only, so
// the list grows by what those rows add rather than by thousands of rows' worth (which would
// put other rows under the view again and again).
void LazyRowsTest::rowsMeasuredFarDownMoveNoOtherRows()
{
    ListPage p;
    QList<Item> list = items(10000);
    for (qsizetype i = 5000; i < list.size(); ++i)
        list[i].text = (u"Row "_s + QString::number(i) + u" "_s).repeated(200);
    p.sync(list);
    QTRY_VERIFY_WITH_TIMEOUT(p.shown(u"act-0"_s), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(!p.rows->filling(), kWait);
    const int before = p.rows->sizeHint().height();
    const int made = p.made;
    const int first = p.rows->row(u"0"_s)->height();
    p.bar()->setValue(p.bar()->maximum());
    const auto tallest = [&p] {
        int most = 0;
        for (const QString &key : p.rows->keys()) {
            if (QWidget *row = p.rows->row(key))
                most = std::max(most, row->height());
        }
        return most;
    };
    // The tall rows at the end made and measured, and the list done with them.
    QTRY_VERIFY_WITH_TIMEOUT(tallest() > first, kWait);
    p.settle();
    const int tall = tallest();
    const int grown = p.rows->sizeHint().height() - before;
    QVERIFY2(grown <= (p.made - made) * tall,
             qPrintable(u"%1 px for %2 rows of %3"_s.arg(grown).arg(p.made - made).arg(tall)));
}

// Scrolling up through rows whose height differs from the guess: the rows made above the view
// push nothing in it, so the row looked at moves only by the scroll.
void LazyRowsTest::rowsMadeAboveTheViewMoveNothingInIt()
{
    QFETCH(int, height);
    ListPage p;
    syncUneven(p, 3000, height);
    QTRY_VERIFY_WITH_TIMEOUT(p.shown(u"act-0"_s), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(p.bar()->maximum() > 3000 * 10, kWait);
    p.bar()->setValue(p.bar()->maximum() / 2);
    p.settle();
    const int step = p.page->scrollArea()->viewport()->height() / 3;
    int steps = 0;
    for (; steps < 12 && p.bar()->value() > 2 * step; ++steps) {
        const QString key = p.firstInView();
        const int y = p.yInView(key);
        p.bar()->setValue(p.bar()->value() - step);
        p.settle();
        QCOMPARE(p.yInView(key), y + step);
    }
    QCOMPARE(steps, 12);
    // At the very top nothing is held: the first row is at the list's start.
    p.bar()->setValue(0);
    p.settle();
    QCOMPARE(p.bar()->value(), 0);
    QVERIFY(p.inView(u"act-0"_s));
}

// Scrolling down the middle of a long list whose rows differ from the guess: the rows made count
// against the rows not made yet below them, so the list keeps its height (a list that changes
// height has the window repaint all it shows), and the view shows rows without a gap. A sync
// that adds rows makes the list taller.
void LazyRowsTest::rowsMadeBelowTheViewKeepTheListsHeight()
{
    QFETCH(int, height);
    ListPage p;
    syncUneven(p, 3000, height);
    QTRY_VERIFY_WITH_TIMEOUT(p.shown(u"act-0"_s), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(p.bar()->maximum() > 3000 * 10, kWait);
    p.bar()->setValue(p.bar()->maximum() / 3);
    p.settle();
    const int tall = p.rows->height();
    const int screen = p.page->scrollArea()->viewport()->height();
    for (int step = 0; step < 6; ++step) {
        p.bar()->setValue(p.bar()->value() + screen);
        p.settle();
        QCOMPARE(p.rows->height(), tall);
        // The view's top may fall in the spacing between two rows.
        const QString first = p.firstInView();
        QVERIFY2(p.yInView(first) <= 8,
                 qPrintable(u"row %1 at %2"_s.arg(first).arg(p.yInView(first))));
        const int next = first.toInt() + 1;
        QVERIFY(p.rows->row(QString::number(next)));
    }
    syncUneven(p, 3000, height);
    p.settle();
    QCOMPARE(p.rows->height(), tall);
    syncUneven(p, 3100, height);
    p.settle();
    QVERIFY2(p.rows->height() > tall,
             qPrintable(u"%1 against %2"_s.arg(p.rows->height()).arg(tall)));
}

// A row asked for by key, among rows whose height differs from the guess, stays where the list
// scrolled it to while the rows around it are made, down the list and back up.
void LazyRowsTest::aRevealedRowStaysWhereItWasShown()
{
    QFETCH(int, height);
    ListPage p;
    syncUneven(p, 3000, height);
    QTRY_VERIFY_WITH_TIMEOUT(p.shown(u"act-0"_s), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(!p.rows->filling(), kWait);
    for (const QString &key : {u"2400"_s, u"1200"_s, u"1260"_s}) {
        QVERIFY(p.rows->reveal(key));
        QVERIFY(p.inView(u"act-"_s + key));
        const int y = p.yInView(key);
        p.settle();
        QTRY_VERIFY_WITH_TIMEOUT(p.inView(u"act-"_s + key), kWait);
        QTRY_COMPARE_WITH_TIMEOUT(p.yInView(key), y, kWait);
    }
    p.host.click(u"act-1260"_s);
    QCOMPARE(p.acted, QStringList{u"1260"_s});
}

// A narrower list whose rows are all kept measures them again at the new width a few per turn,
// those in view first, and the row at the top of the view stays where it was.
void LazyRowsTest::aWidthChangeMeasuresRowsAgainOverTurns()
{
    ListPage p(LazyRows::Keep::made);
    constexpr int count = 300;
    p.sync(items(count,
                 u" and a note long enough to wrap more when the list is narrower"_s.repeated(3)));
    QTRY_VERIFY_WITH_TIMEOUT(p.shown(u"act-0"_s), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(!p.rows->filling(), kWait);
    // Every row made, a screen at a time.
    const int screen = p.page->scrollArea()->viewport()->height();
    for (int value = 0; value < p.bar()->maximum() + screen; value += screen) {
        p.bar()->setValue(value);
        p.settle();
    }
    QCOMPARE(p.rows->madeCount(), count);
    p.bar()->setValue(p.bar()->maximum() / 2);
    p.settle();
    const QString key = p.firstInView();
    const int y = p.yInView(key);
    const int rowHeight = p.rows->row(key)->height();

    constexpr qint64 cost = 1'000'000;
    constexpr qint64 budget = 6'000'000;
    p.costPerMeasure(cost, budget);
    int before = p.measured;
    p.host.window->resize(p.host.window->width() / 2, p.host.window->height());
    QList<int> turns{p.measured - before};
    for (int i = 0; i < 1000 && p.rows->filling(); ++i) {
        before = p.measured;
        QCoreApplication::sendPostedEvents(p.rows, QEvent::MetaCall);
        turns << p.measured - before;
    }
    QVERIFY(!p.rows->filling());
    QVERIFY2(turns.size() >= 3, qPrintable(QString::number(turns.size())));
    const int most = int(budget / cost) + 1;
    for (qsizetype t = 0; t < turns.size(); ++t)
        QVERIFY2(turns.at(t) <= most, qPrintable(u"turn %1 measured %2"_s.arg(t).arg(turns.at(t))));
    QVERIFY(std::accumulate(turns.cbegin(), turns.cend(), 0) >= count);

    p.settle();
    QVERIFY2(p.rows->row(key)->height() > rowHeight,
             qPrintable(u"%1 against %2"_s.arg(p.rows->row(key)->height()).arg(rowHeight)));
    QCOMPARE(p.firstInView(), key);
    QCOMPARE(p.yInView(key), y);
}

void LazyRowsTest::syncKeepsEqualRowsAndTheFocus()
{
    for (const bool inPlace : {false, true}) {
        ListPage p;
        p.sync(items(3000));
        QTRY_VERIFY_WITH_TIMEOUT(p.shown(u"act-2"_s), kWait);
        QWidget *row1 = p.rows->row(u"1"_s);
        QWidget *row2 = p.rows->row(u"2"_s);
        auto *act2 = p.host.find<QPushButton>(u"act-2"_s);
        act2->setFocus();

        QList<Item> next = items(3000);
        next[1].text = u"Changed"_s;
        next.removeAt(3);
        p.sync(next, inPlace);
        QTRY_VERIFY_WITH_TIMEOUT(!p.rows->filling(), kWait);
        // The equal row is the same widget and keeps the focus; the changed one shows its new
        // text; the removed one went.
        QCOMPARE(p.rows->row(u"2"_s), row2);
        QCOMPARE(QApplication::focusWidget(), act2);
        QCOMPARE(p.rows->row(u"1"_s) == row1, inPlace);
        QTRY_COMPARE_WITH_TIMEOUT(p.host.text(u"text-1"_s), u"Changed"_s, kWait);
        QVERIFY(!p.rows->row(u"3"_s));
        QTRY_VERIFY_WITH_TIMEOUT(!p.shown(u"act-3"_s), kWait);
        QCOMPARE(p.rows->count(), 2999);
        QCOMPARE(p.rows->keys().at(3), u"4"_s);

        // The focused row stays made however far the list scrolls.
        for (int i = 0; i < 10 && p.rows->row(u"1"_s); ++i) {
            p.bar()->setValue(p.bar()->maximum());
            p.settle();
        }
        QVERIFY(!p.rows->row(u"1"_s));
        QCOMPARE(p.rows->row(u"2"_s), row2);
        p.rows->clear();
        QCOMPARE(p.rows->count(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(p.rows->height(), 0, kWait);
    }
}

// Rows kept once made (cards that start reads of their own, rows holding what was typed): the
// rows scrolled past stay as they were and the rows jumped over are never made; a changed row
// is made again at once where it is seen, and when it comes into view elsewhere.
void LazyRowsTest::keptRowsStayOnceMade()
{
    ListPage p(LazyRows::Keep::made);
    p.sync(items(1000));
    QTRY_VERIFY_WITH_TIMEOUT(p.shown(u"act-0"_s), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(!p.rows->filling(), kWait);
    QWidget *first = p.rows->row(u"0"_s);
    QVERIFY2(p.made < 100, qPrintable(QString::number(p.made)));
    for (int i = 0; i < 10 && !p.inView(u"act-999"_s); ++i) {
        p.bar()->setValue(p.bar()->maximum());
        p.settle();
    }
    QTRY_VERIFY_WITH_TIMEOUT(p.inView(u"act-999"_s), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(!p.rows->filling(), kWait);
    QCOMPARE(p.rows->row(u"0"_s), first);
    QVERIFY(!p.rows->row(u"500"_s));
    QCOMPARE(p.made, p.rows->madeCount());
    QVERIFY2(p.made < 200, qPrintable(QString::number(p.made)));

    QList<Item> next = items(1000);
    next[0].text = u"Changed"_s;
    next[999].text = u"Changed"_s;
    p.sync(next);
    QTRY_COMPARE_WITH_TIMEOUT(p.host.text(u"text-999"_s), u"Changed"_s, kWait);
    QVERIFY(!p.rows->row(u"0"_s));
    p.bar()->setValue(0);
    QTRY_COMPARE_WITH_TIMEOUT(p.host.text(u"text-0"_s), u"Changed"_s, kWait);
    // An action on a row made again acts on that row.
    p.host.click(u"act-0"_s);
    QCOMPARE(p.acted, QStringList{u"0"_s});
}

// Rows far taller than the rows of a list usually are (a unit's card with its feeds): the
// first view makes the rows that reach a screen past it, not as many as short rows would fill.
void LazyRowsTest::tallRowsAreMadeNoFurtherThanNearTheView()
{
    ListPage p;
    p.rows->sync<Item>(items(40), keyOf, [&p](const Item &item) {
        QWidget *row = p.makeRow(item);
        row->setFixedHeight(700);
        return row;
    });
    QTRY_VERIFY_WITH_TIMEOUT(p.shown(u"act-0"_s), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(!p.rows->filling(), kWait);
    const int screens = p.page->scrollArea()->viewport()->height() / 700 + 1;
    QVERIFY2(p.made <= 2 * screens + 2,
             qPrintable(u"%1 rows made for %2 in view"_s.arg(p.made).arg(screens)));
}

void LazyRowsTest::longTextIsCutBeforeItIsLaidOut_data()
{
    QTest::addColumn<int>("wrap");
    QTest::newRow("one line") << int(Wrap::no);
    QTest::newRow("wrapped") << int(Wrap::yes);
    QTest::newRow("elided") << int(Wrap::elide);
}

void LazyRowsTest::longTextIsCutBeforeItIsLaidOut()
{
    QFETCH(int, wrap);
    testrig::Host host;
    host.show();
    // The time to make, measure and paint a label of `text`.
    bool allCut = true;
    const auto cost = [&](const QString &text) {
        QElapsedTimer clock;
        clock.start();
        BidiText *l = label(text, Wrap(wrap), host.window.get());
        host.window->layout()->addWidget(l);
        l->show();
        allCut = allCut && l->sizeHint().width() > 0;
        l->grab();
        const qint64 spent = clock.elapsed();
        allCut = allCut && l->text().size() < 5000 && l->toolTip().size() < 5000 &&
                 l->accessibleName().size() < 5000;
        delete l;
        return spent;
    };
    // A name of a million characters, the last of them outside the basic plane, costs what one
    // of a few thousand does (uncut, it cost seconds).
    const QString name = QString(999'998, u'x') + QString::fromUcs4(U"\U0001F600");
    const qint64 few = cost(name.left(5000));
    const qint64 million = cost(name);
    QVERIFY(allCut);
    QVERIFY2(million < 3 * few + 200, qPrintable(u"%1 ms against %2 ms"_s.arg(million).arg(few)));
    QVERIFY(label(name, Wrap(wrap), host.window.get())->text().endsWith(QChar(0x2026)));
    // A text that fits is left alone, and one cut is never cut inside a character.
    QCOMPARE(cutToSeen(u"Yasmine"_s), u"Yasmine"_s);
    const QString emoji = QString::fromUcs4(U"\U0001F600").repeated(3000);
    const QString cut = cutToSeen(emoji);
    QVERIFY(!cut.at(cut.size() - 2).isHighSurrogate());
    BidiText *l = label(name, Wrap(wrap), host.window.get());
    setLabelText(l, u"Short"_s);
    QCOMPARE(l->accessibleName(), u"Short"_s);
}

void LazyRowsTest::movedRowsTakeNoPressForADoubleClick_data()
{
    QTest::addColumn<QStringList>("before"); // keys, a key's new text after a colon
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<bool>("held");
    QTest::newRow("same rows") << QStringList{u"b"_s, u"c"_s} << QStringList{u"b"_s, u"c"_s}
                               << false;
    QTest::newRow("a row changed in place")
        << QStringList{u"b"_s, u"c"_s} << QStringList{u"b:new"_s, u"c"_s} << false;
    QTest::newRow("rows came after the last (a list filling up)")
        << QStringList{u"b"_s} << QStringList{u"b"_s, u"c"_s, u"d"_s} << false;
    QTest::newRow("the row above went")
        << QStringList{u"a"_s, u"b"_s, u"c"_s} << QStringList{u"b"_s, u"c"_s} << true;
    QTest::newRow("a row came above")
        << QStringList{u"b"_s, u"c"_s} << QStringList{u"a"_s, u"b"_s, u"c"_s} << true;
    QTest::newRow("the last row went")
        << QStringList{u"b"_s, u"c"_s} << QStringList{u"b"_s} << true;
    QTest::newRow("rows changed places")
        << QStringList{u"c"_s, u"b"_s} << QStringList{u"b"_s, u"c"_s} << true;
}

// As with keyed rows: the second press of a double click aimed at a row that went lands on the
// row that took its place; a list made as it scrolls into view takes no press either for the
// double-click interval from a move, then does again.
void LazyRowsTest::movedRowsTakeNoPressForADoubleClick()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    QFETCH(bool, held);
    QStyleHints *hints = QGuiApplication::styleHints();
    const int interval = hints->mouseDoubleClickInterval();
    // Long enough for a loaded machine to lay the list out inside it.
    hints->setMouseDoubleClickInterval(1500);
    const auto restore = qScopeGuard([&] { hints->setMouseDoubleClickInterval(interval); });
    const auto itemsOf = [](const QStringList &keys) {
        QList<Item> out;
        for (const QString &key : keys)
            out.append({key.section(u':', 0, 0), u"Row "_s + key});
        return out;
    };
    ListPage p;
    p.sync(itemsOf(before), true);
    p.settle();
    QTest::qWait(hints->mouseDoubleClickInterval() + 50);

    p.sync(itemsOf(after), true);
    p.settle();
    QWidget *act = p.host.find(u"act-b"_s);
    QVERIFY(act);
    const QPoint at = act->mapTo(p.host.window.get(), act->rect().center());
    QTest::mouseClick(p.host.window->windowHandle(), Qt::LeftButton, {}, at);
    QCOMPARE(p.acted.count(u"b"_s), held ? 0 : 1);
    // Only the list is held: the button below it takes a press.
    QVERIFY(!clickGuard::held(p.after));

    QTest::qWait(hints->mouseDoubleClickInterval() + 50);
    QTest::mouseClick(p.host.window->windowHandle(), Qt::LeftButton, {}, at);
    QCOMPARE(p.acted.count(u"b"_s), held ? 1 : 2);
}

// A row's button pressed and turned off while its request runs sets the keyboard down: not on
// the next row's button, which lies below the view; the list neither makes rows nor scrolls.
void LazyRowsTest::aPressedRowButtonTurningBusyScrollsNothing()
{
    ListPage p;
    p.sync(items(200));
    p.settle();
    QWidget *viewport = p.page->scrollArea()->viewport();
    QWidget *row = p.rows->reveal(u"20"_s);
    QVERIFY(row);
    p.settle();
    // The row's bottom 10 above the view's.
    p.bar()->setValue(p.bar()->value() + p.yInView(u"20"_s) + row->height() + 10 -
                      viewport->height());
    p.settle();
    auto *act = p.host.find<QPushButton>(u"act-20"_s);
    QVERIFY(act);
    QTest::mouseClick(p.host.window->windowHandle(), Qt::LeftButton, {},
                      act->mapTo(p.host.window.get(), act->rect().center()));
    QCOMPARE(p.acted, QStringList{u"20"_s});
    QCOMPARE(QApplication::focusWidget(), act);
    const int scrolled = p.bar()->value();
    const int rowAt = p.yInView(u"20"_s);

    act->setEnabled(false);
    p.settle();
    QVERIFY(QApplication::focusWidget() != act);
    QCOMPARE(p.bar()->value(), scrolled);
    QCOMPARE(p.yInView(u"20"_s), rowAt);
}

void LazyRowsTest::aControlGoingAwaySetsTheKeyboardDownOnItsList_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("forward");
    for (const QString &how : {u"removed"_s, u"made again"_s, u"off"_s, u"hidden"_s}) {
        QTest::addRow("%s, Tab", qPrintable(how)) << how << true;
        QTest::addRow("%s, Shift+Tab", qPrintable(how)) << how << false;
    }
}

// The row's button with the keyboard goes away (its row removed or made again) or off or out of
// sight: the keyboard is on the list, where Space presses nothing, not on another row's button.
// Tab and Shift+Tab go on from its place, to the rows after and before it.
void LazyRowsTest::aControlGoingAwaySetsTheKeyboardDownOnItsList()
{
    QFETCH(QString, how);
    QFETCH(bool, forward);
    ListPage p;
    QList<Item> list = items(40);
    p.sync(list);
    p.settle();
    QVERIFY(p.rows->reveal(u"20"_s));
    p.settle();
    auto *act = p.host.find<QPushButton>(u"act-20"_s);
    QVERIFY(act);
    act->setFocus(Qt::TabFocusReason);
    QVERIFY(act->hasFocus());

    if (how == u"removed") {
        list.removeAt(20);
        p.sync(list);
    } else if (how == u"made again") {
        list[20].text += u" again"_s;
        p.sync(list);
    } else if (how == u"off") {
        act->setEnabled(false);
    } else {
        act->hide();
    }
    p.settle();
    QCOMPARE(QApplication::focusWidget(), p.rows);
    QTest::keyClick(p.rows, Qt::Key_Space);
    QVERIFY(p.acted.isEmpty());

    QTest::keyClick(p.rows, Qt::Key_Tab, forward ? Qt::NoModifier : Qt::ShiftModifier);
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    QCOMPARE(focus->objectName(), forward ? u"act-21"_s : u"act-19"_s);
}

QTEST_MAIN(LazyRowsTest)
#include "tst_lazy_rows.moc"
