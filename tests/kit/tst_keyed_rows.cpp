#include "support/screen_rig.h"
#include "ui/kit/click_guard.h"
#include "ui/kit/keyed_rows.h"
#include "ui/kit/label.h"
#include "ui/kit/load_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>
#include <QWindow>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

struct Item
{
    QString id;
    QString text;
    bool operator==(const Item &) const = default;
};

// A row: the item's text and a field for a person to type into ("note-" + id).
QWidget *makeRow(const Item &item)
{
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    auto *text = label(item.text);
    text->setObjectName(u"text-"_s + item.id);
    auto *note = new QLineEdit;
    note->setObjectName(u"note-"_s + item.id);
    line->addWidget(text);
    line->addWidget(note);
    return row;
}

void updateRow(QWidget *row, const Item &item)
{
    row->findChild<QLabel *>(u"text-"_s + item.id)->setText(item.text);
}

QString keyOf(const Item &item)
{
    return item.id;
}

} // namespace

class KeyedRowsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void typedTextSurvivesARebuildOfOtherRows_data();
    void typedTextSurvivesARebuildOfOtherRows();
    void rowsFollowTheServerThroughPollAndReload();
    void updatesSpreadOverTurnsEndAsTheLastItems();
    void movedRowsTakeNoPressForADoubleClick_data();
    void movedRowsTakeNoPressForADoubleClick();
    void longListsKeepRowsFocusAndPlaces_data();
    void longListsKeepRowsFocusAndPlaces();
};

void KeyedRowsTest::typedTextSurvivesARebuildOfOtherRows_data()
{
    QTest::addColumn<bool>("inPlace"); // with an updater, else changed rows are made again
    QTest::newRow("made again") << false;
    QTest::newRow("updated in place") << true;
}

void KeyedRowsTest::typedTextSurvivesARebuildOfOtherRows()
{
    QFETCH(bool, inPlace);
    testrig::ScreenRig r;
    auto *rows = new KeyedRows;
    r.show(rows);
    const std::function<void(QWidget *, const Item &)> update =
        inPlace ? std::function<void(QWidget *, const Item &)>(updateRow) : nullptr;
    rows->sync<Item>({{u"a"_s, u"A"_s}, {u"b"_s, u"B"_s}, {u"c"_s, u"C"_s}}, keyOf, makeRow,
                     update);
    QCOMPARE(rows->keys(), (QStringList{u"a"_s, u"b"_s, u"c"_s}));

    QWidget *rowB = rows->row(u"b"_s);
    QWidget *rowA = rows->row(u"a"_s);
    auto *note = r.find<QLineEdit>(u"note-b"_s);
    note->setFocus();
    QTest::keyClicks(note, u"half typed"_s);

    // Another row changes, one goes, one comes, and the order changes.
    rows->sync<Item>({{u"d"_s, u"D"_s}, {u"b"_s, u"B"_s}, {u"a"_s, u"A2"_s}}, keyOf, makeRow,
                     update);
    testing::settle(20ms);
    QCOMPARE(rows->keys(), (QStringList{u"d"_s, u"b"_s, u"a"_s}));
    QCOMPARE(rows->row(u"b"_s), rowB);
    QCOMPARE(r.find<QLineEdit>(u"note-b"_s), note);
    QCOMPARE(note->text(), u"half typed"_s);
    QVERIFY(note->hasFocus());
    QCOMPARE(r.text(u"text-a"_s), u"A2"_s);
    QCOMPARE(rows->row(u"a"_s) == rowA, inPlace);
    QVERIFY(!r.shown(u"text-c"_s));
    QVERIFY(r.shown(u"text-d"_s));
    // Laid out in the items' order.
    QVERIFY(rows->row(u"d"_s)->y() < rowB->y());
    QVERIFY(rowB->y() < rows->row(u"a"_s)->y());

    // Typing goes on where it was.
    QTest::keyClicks(note, u" more"_s);
    QCOMPARE(note->text(), u"half typed more"_s);
}

void KeyedRowsTest::rowsFollowTheServerThroughPollAndReload()
{
    // Rows of the property's units, loaded through a loading view and synced again by every
    // refresh of the live state (the poll) and by every reload of the view.
    testrig::ScreenRig r;
    StayController *stay = r.stay.get();
    const auto itemsOf = [](const QList<StayUnit> &units) {
        QList<Item> items;
        for (const StayUnit &u : units)
            items.append({u.id, u.name + u' ' + QString::number(u.priceMinor)});
        return items;
    };
    KeyedRows *rows = nullptr;
    auto *view = new LoadView<QList<Item>>(
        stay,
        [stay, itemsOf]() -> QCoro::Task<QList<Item>> {
            co_await stay->refresh();
            co_return itemsOf(stay->units());
        },
        [&rows](QWidget *current, const QList<Item> &items, const std::function<void()> &) {
            if (!current)
                rows = new KeyedRows;
            rows->sync<Item>(items, keyOf, makeRow, updateRow);
            return rows;
        });
    QObject::connect(stay, &StayController::changed, view, [&rows, stay, itemsOf] {
        if (rows)
            rows->sync<Item>(itemsOf(stay->units()), keyOf, makeRow, updateRow);
    });
    r.show(view);
    QVERIFY(QTest::qWaitFor([&] { return rows && rows->count() >= 2; }, 3000));
    const QString first = rows->keys().at(0);
    const QString second = rows->keys().at(1);
    auto *note = r.find<QLineEdit>(u"note-"_s + first);
    QVERIFY(note);
    note->setFocus();
    QTest::keyClicks(note, u"guest asked for a cot"_s);

    // The server changes another unit; a poll brings it.
    r.server->market().updateUnit(second, QJsonObject{{u"priceMinor"_s, 777700}});
    testing::run(stay->refresh());
    QVERIFY(r.text(u"text-"_s + second).endsWith(u"777700"_s));
    QCOMPARE(r.find<QLineEdit>(u"note-"_s + first), note);
    QCOMPARE(note->text(), u"guest asked for a cot"_s);
    QVERIFY(note->hasFocus());

    // And again through a reload of the view.
    r.server->market().updateUnit(second, QJsonObject{{u"priceMinor"_s, 888800}});
    view->reload();
    QVERIFY(
        QTest::qWaitFor([&] { return r.text(u"text-"_s + second).endsWith(u"888800"_s); }, 3000));
    QCOMPARE(r.find<QLineEdit>(u"note-"_s + first), note);
    QCOMPARE(note->text(), u"guest asked for a cot"_s);
    QVERIFY(note->hasFocus());
}

void KeyedRowsTest::updatesSpreadOverTurnsEndAsTheLastItems()
{
    // Three rows updated per turn: eight changed rows take three turns. Before the second, the
    // items change again: a row waiting for its turn shows the newest item, a row gone is not
    // updated, a row changed anew after its turn is updated again; each keeps its widget.
    testrig::ScreenRig r;
    auto *rows = new KeyedRows;
    rows->setUpdatesPerTurn(3);
    r.show(rows);
    const auto items = [](const QString &suffix) {
        QList<Item> list;
        for (const char *id : {"a", "b", "c", "d", "e", "f", "g", "h"})
            list.append({QString::fromLatin1(id), QString::fromLatin1(id).toUpper() + suffix});
        return list;
    };
    const auto text = [&](const char *id) { return r.text(u"text-"_s + QLatin1String(id)); };
    rows->sync<Item>(items({}), keyOf, makeRow, updateRow);
    QVERIFY(!rows->updating());
    QHash<QString, QWidget *> before;
    for (const QString &key : rows->keys())
        before.insert(key, rows->row(key));

    rows->sync<Item>(items(u"2"_s), keyOf, makeRow, updateRow);
    QVERIFY(rows->updating());
    QCOMPARE(text("a"), u"A2"_s);
    QCOMPARE(text("c"), u"C2"_s);
    QCOMPARE(text("d"), u"D"_s);
    QCOMPARE(text("h"), u"H"_s);

    QList<Item> last = items(u"2"_s);
    last.removeIf([](const Item &i) { return i.id == u"g"_s; });
    for (Item &i : last) {
        if (i.id == u"a"_s || i.id == u"h"_s)
            i.text += u'3';
    }
    rows->sync<Item>(last, keyOf, makeRow, updateRow);
    QTRY_VERIFY(!rows->updating());
    QVERIFY(!r.shown(u"text-g"_s));
    for (const Item &i : std::as_const(last)) {
        QCOMPARE(r.text(u"text-"_s + i.id), i.text);
        QCOMPARE(rows->row(i.id), before.value(i.id));
    }
}

namespace {

// "a" or "a:text": the items of a list.
QList<Item> itemsOf(const QStringList &specs)
{
    QList<Item> items;
    for (const QString &spec : specs)
        items.append({spec.section(u':', 0, 0), spec.section(u':', 1)});
    return items;
}

} // namespace

void KeyedRowsTest::movedRowsTakeNoPressForADoubleClick_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<bool>("held");
    QTest::newRow("first rows") << QStringList{} << QStringList{u"b"_s, u"c"_s} << false;
    QTest::newRow("same rows") << QStringList{u"b"_s, u"c"_s} << QStringList{u"b"_s, u"c"_s}
                               << false;
    QTest::newRow("a row changed in place")
        << QStringList{u"b"_s, u"c"_s} << QStringList{u"b:new"_s, u"c"_s} << false;
    QTest::newRow("the row above went")
        << QStringList{u"a"_s, u"b"_s, u"c"_s} << QStringList{u"b"_s, u"c"_s} << true;
    QTest::newRow("a row came above")
        << QStringList{u"b"_s, u"c"_s} << QStringList{u"a"_s, u"b"_s, u"c"_s} << true;
    QTest::newRow("rows came after the last (a list filling up)")
        << QStringList{u"b"_s} << QStringList{u"b"_s, u"c"_s, u"d"_s} << false;
    QTest::newRow("the last row went")
        << QStringList{u"b"_s, u"c"_s} << QStringList{u"b"_s} << true;
    QTest::newRow("rows changed places")
        << QStringList{u"c"_s, u"b"_s} << QStringList{u"b"_s, u"c"_s} << true;
}

// The second press of a double click aimed at a row that went lands on the row that took its
// place: a list whose rows moved takes no press for the double-click interval, then does again.
void KeyedRowsTest::movedRowsTakeNoPressForADoubleClick()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    QFETCH(bool, held);
    QWidget window;
    window.resize(400, 400);
    auto *column = new QVBoxLayout(&window);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    column->addWidget(scroll);
    auto *rows = new KeyedRows;
    scroll->setWidget(rows);
    QHash<QString, int> presses;
    const auto make = [&presses](const Item &item) -> QWidget * {
        auto *button = new QPushButton(item.id + item.text);
        button->setObjectName(u"press-"_s + item.id);
        QObject::connect(button, &QPushButton::clicked, button,
                         [&presses, id = item.id] { ++presses[id]; });
        return button;
    };
    const std::function<void(QWidget *, const Item &)> update = [](QWidget *row, const Item &item) {
        static_cast<QPushButton *>(row)->setText(item.id + item.text);
    };
    rows->sync<Item>(itemsOf(before), keyOf, make, update);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    QTest::qWait(interval + 50);

    rows->sync<Item>(itemsOf(after), keyOf, make, update);
    testing::drain();
    auto *b = rows->findChild<QPushButton *>(u"press-b"_s);
    QVERIFY(b);
    const QPoint at = b->mapTo(&window, b->rect().center());
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, at);
    QCOMPARE(presses.value(u"b"_s), held ? 0 : 1);
    // A press outside the list is not held.
    QVERIFY(!clickGuard::held(&window));

    QTest::qWait(interval + 50);
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, at);
    QCOMPARE(presses.value(u"b"_s), held ? 1 : 2);
}

namespace {

QStringList numbered(int from, int to)
{
    QStringList keys;
    for (int i = from; i < to; ++i)
        keys << u"r%1"_s.arg(i, 3, 10, QChar(u'0'));
    return keys;
}

QStringList moved(QStringList keys, int from, int to)
{
    keys.move(from, to);
    return keys;
}

} // namespace

void KeyedRowsTest::longListsKeepRowsFocusAndPlaces_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QString>("focused"); // the row whose field has the focus through the change
    const QStringList all = numbered(0, 200);
    QTest::newRow("a row moves far down") << all << moved(all, 5, 150) << u"r005"_s;
    QTest::newRow("a row moves far up") << all << moved(all, 150, 3) << u"r150"_s;
    QTest::newRow("the order turns round")
        << all << QStringList(all.crbegin(), all.crend()) << u"r040"_s;
    QStringList edgesGone = all;
    for (const QString &key : {u"r031"_s, u"r032"_s, u"r063"_s, u"r064"_s, u"r000"_s, u"r199"_s})
        edgesGone.removeOne(key);
    QTest::newRow("rows go at the edges of groups") << all << edgesGone << u"r033"_s;
    QStringList edgesCome = all;
    for (int at : {200, 64, 32, 0})
        edgesCome.insert(at, u"n%1"_s.arg(at));
    QTest::newRow("rows come at the edges of groups") << all << edgesCome << u"r032"_s;
    QTest::newRow("rows come before all")
        << all << numbered(0, 300).mid(100) + QStringList{} << u"r150"_s;
    QTest::newRow("a list fills up") << numbered(0, 10) << numbered(0, 250) << u"r009"_s;
}

// Rows of a long list keep their widgets, the text typed into them and the focus through any
// change of order; they lie in the items' order with the list's gap between them, and Tab goes
// from field to field as before the change.
void KeyedRowsTest::longListsKeepRowsFocusAndPlaces()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    QFETCH(QString, focused);
    constexpr int kGap = 8;
    QWidget window;
    window.resize(400, 400);
    auto *column = new QVBoxLayout(&window);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    column->addWidget(scroll);
    auto *rows = new KeyedRows(nullptr, kGap);
    scroll->setWidget(rows);
    const auto items = [](const QStringList &keys) {
        QList<Item> list;
        for (const QString &key : keys)
            list.append({key, key});
        return list;
    };
    rows->sync<Item>(items(before), keyOf, makeRow);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QHash<QString, QWidget *> widgets;
    for (const QString &key : before)
        widgets.insert(key, rows->row(key));
    auto *note = rows->findChild<QLineEdit *>(u"note-"_s + focused);
    QVERIFY(note);
    note->setFocus();
    QTest::keyClicks(note, u"typed"_s);
    const auto tabOrder = [&window] {
        QStringList order;
        for (QWidget *w = window.nextInFocusChain(); w != &window; w = w->nextInFocusChain()) {
            if (qobject_cast<QLineEdit *>(w))
                order << w->objectName();
        }
        return order;
    };
    const QStringList tabBefore = tabOrder();
    QSignalSpy finished(note, &QLineEdit::editingFinished);

    rows->sync<Item>(items(after), keyOf, makeRow);
    testing::settle(20ms);
    QCOMPARE(rows->keys(), after);
    for (const QString &key : after) {
        if (widgets.contains(key))
            QCOMPARE(rows->row(key), widgets.value(key));
    }
    QCOMPARE(rows->findChild<QLineEdit *>(u"note-"_s + focused), note);
    QVERIFY(note->hasFocus());
    QCOMPARE(note->text(), u"typed"_s);
    QCOMPARE(finished.count(), 0); // never left
    // Rows that stayed keep their places in the Tab order, new ones follow.
    QStringList tabAfter = tabOrder();
    tabAfter.removeIf([&](const QString &name) { return !tabBefore.contains(name); });
    QStringList tabKept = tabBefore;
    tabKept.removeIf([&](const QString &name) { return !after.contains(name.mid(5)); });
    QCOMPARE(tabAfter, tabKept);

    // One column in the items' order, the gap between rows, no more around them.
    int top = 0;
    for (const QString &key : after) {
        QWidget *row = rows->row(key);
        QVERIFY(row->isVisible());
        QCOMPARE(row->mapTo(rows, QPoint(0, 0)), QPoint(0, top));
        QCOMPARE(row->width(), rows->width());
        top += row->height() + kGap;
    }
    QCOMPARE(rows->height(), top - kGap);
}

QTEST_MAIN(KeyedRowsTest)
#include "tst_keyed_rows.moc"
