#include "ui/kit/busy_button.h"
#include "ui/kit/busy_keys.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

class BusyKeysTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void buttonsFollowTheirItem_data();
    void buttonsFollowTheirItem();
    void aScopeOutlivesItsKeys();
    void aSecondKeyPressLandsOnNoOtherRow_data();
    void aSecondKeyPressLandsOnNoOtherRow();
    void aRowHeldAfterItsWrite_data();
    void aRowHeldAfterItsWrite();
};

void BusyKeysTest::buttonsFollowTheirItem_data()
{
    QTest::addColumn<bool>("spinning");       // a busy button, else a plain one
    QTest::addColumn<bool>("boundWhileBusy"); // a row made again while its request runs
    QTest::newRow("plain") << false << false;
    QTest::newRow("plain, made while busy") << false << true;
    QTest::newRow("busy button") << true << false;
    QTest::newRow("busy button, made while busy") << true << true;
}

void BusyKeysTest::buttonsFollowTheirItem()
{
    QFETCH(bool, spinning);
    QFETCH(bool, boundWhileBusy);
    BusyKeys keys;
    QWidget host;
    const auto make = [&](const QString &key) -> QPushButton * {
        QPushButton *button = spinning ? new BusyButton(key, &host) : new QPushButton(key, &host);
        keys.bind(button, key);
        return button;
    };
    const auto busyShown = [spinning](QPushButton *button) {
        if (spinning && !static_cast<BusyButton *>(button)->isBusy())
            return false;
        return !button->isEnabled();
    };
    QPushButton *other = make(u"b"_s);
    QPushButton *button = boundWhileBusy ? nullptr : make(u"a"_s);
    {
        BusyKeys::Scope outer(keys, u"a"_s);
        if (boundWhileBusy)
            button = make(u"a"_s);
        QVERIFY(keys.busy(u"a"_s));
        QVERIFY(busyShown(button));
        {
            // A second action of the same item: still busy when the first ends.
            BusyKeys::Scope inner(keys, u"a"_s);
        }
        QVERIFY(keys.busy(u"a"_s));
        QVERIFY(busyShown(button));
        // Another item's buttons stay usable.
        QVERIFY(other->isEnabled());
        QVERIFY(!keys.busy(u"b"_s));
    }
    QVERIFY(!keys.busy(u"a"_s));
    QVERIFY(button->isEnabled());
    if (spinning)
        QVERIFY(!static_cast<BusyButton *>(button)->isBusy());
}

void BusyKeysTest::aScopeOutlivesItsKeys()
{
    // A page closed while its request runs: the end of the request touches nothing of it.
    auto keys = std::make_unique<BusyKeys>();
    std::optional<BusyKeys::Scope> scope;
    scope.emplace(*keys, u"a"_s);
    keys.reset();
    scope.reset();
}

void BusyKeysTest::aSecondKeyPressLandsOnNoOtherRow_data()
{
    QTest::addColumn<bool>("spinning");
    QTest::addColumn<int>("key");
    QTest::newRow("plain, Space twice") << false << int(Qt::Key_Space);
    QTest::newRow("busy button, Space twice") << true << int(Qt::Key_Space);
    QTest::newRow("busy button, Enter twice") << true << int(Qt::Key_Return);
}

// A row's delete pressed twice from the keyboard: the second press must not reach the next row's
// delete, which Qt would give the keyboard to as the first turns busy. When the request has
// ended, the keyboard is back on the button it left.
void BusyKeysTest::aSecondKeyPressLandsOnNoOtherRow()
{
    QFETCH(bool, spinning);
    QFETCH(int, key);
    BusyKeys keys;
    QWidget host;
    auto *column = new QVBoxLayout(&host);
    QStringList pressed;
    std::optional<BusyKeys::Scope> running;
    QList<QPushButton *> rows;
    for (const QString &row : {u"a"_s, u"b"_s, u"c"_s}) {
        QPushButton *button = spinning ? new BusyButton(row) : new QPushButton(row);
        button->setAutoDefault(true); // Enter presses it, as in a dialog
        keys.bind(button, row);
        connect(button, &QPushButton::clicked, &host, [&, row] {
            pressed.append(row);
            running.emplace(keys, row);
        });
        column->addWidget(button);
        rows.append(button);
    }
    host.show();
    QVERIFY(QTest::qWaitForWindowActive(&host));
    rows.at(0)->setFocus();

    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QCOMPARE(pressed, QStringList{u"a"_s});
    QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : &host;
    QTest::keyClick(target, Qt::Key(key));
    QCOMPARE(pressed, QStringList{u"a"_s});
    QVERIFY(!rows.at(1)->hasFocus());

    running.reset();
    if (spinning)
        QVERIFY(QTest::qWaitFor([&] { return rows.at(0)->hasFocus(); }));
}

void BusyKeysTest::aRowHeldAfterItsWrite_data()
{
    QTest::addColumn<bool>("madeWhileHeld"); // the row made again after the write ended
    QTest::addColumn<bool>("bound");         // the spinning button bound to the item, not pressed
    QTest::newRow("row pressed") << false << false;
    QTest::newRow("row made again while held") << true << false;
    QTest::newRow("bound busy button") << false << true;
}

// A row's write runs: every control of the row is off and the pressed button spins. Once the
// write has ended but the row is held (until a read drops it), nothing spins and everything
// stays off; let go, each control is as it was, one that was off before included.
void BusyKeysTest::aRowHeldAfterItsWrite()
{
    QFETCH(bool, madeWhileHeld);
    QFETCH(bool, bound);
    BusyKeys keys;
    QWidget host;
    struct Row
    {
        QWidget *row;
        BusyButton *spinning;
        QPushButton *other;
        QLineEdit *field;
        QPushButton *offBefore;
    };
    const auto make = [&] {
        auto *row = new QWidget(&host);
        Row made{row, new BusyButton(u"sync"_s, row), new QPushButton(u"log"_s, row),
                 new QLineEdit(row), new QPushButton(u"resume"_s, row)};
        made.offBefore->setEnabled(false);
        keys.bindRow(row, u"feed"_s);
        if (bound)
            keys.bind(made.spinning, u"feed"_s);
        return made;
    };
    Row row = make();
    const auto allOff = [&] {
        return !row.spinning->isEnabled() && !row.other->isEnabled() && !row.field->isEnabled() &&
               !row.offBefore->isEnabled();
    };
    auto scope = std::make_unique<BusyKeys::Scope>(keys, u"feed"_s, bound ? nullptr : row.spinning);
    QVERIFY(row.spinning->isBusy());
    QVERIFY(allOff());

    scope->settle();
    if (madeWhileHeld) {
        delete row.row;
        row = make();
    }
    QVERIFY(!row.spinning->isBusy());
    QVERIFY(allOff());

    scope.reset();
    QVERIFY(!row.spinning->isBusy());
    QVERIFY(row.spinning->isEnabled());
    QVERIFY(row.other->isEnabled());
    QVERIFY(row.field->isEnabled());
    QVERIFY(!row.offBefore->isEnabled());
}

QTEST_MAIN(BusyKeysTest)
#include "tst_busy_keys.moc"
