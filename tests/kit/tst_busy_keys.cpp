#include "ui/kit/busy_button.h"
#include "ui/kit/busy_keys.h"

#include <QPushButton>
#include <QTest>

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

QTEST_MAIN(BusyKeysTest)
#include "tst_busy_keys.moc"
