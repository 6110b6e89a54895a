#include "ui/kit/busy_button.h"
#include "ui/kit/busy_keys.h"

#include <QApplication>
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

QTEST_MAIN(BusyKeysTest)
#include "tst_busy_keys.moc"
