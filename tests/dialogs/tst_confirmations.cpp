#include "support/screen_rig.h"
#include "ui/desk/booking_sheet.h"
#include "ui/kit/lazy_rows.h"
#include "ui/ops/channels/unit_channel.h"
#include "ui/ops/staff/staff_page.h"

#include <QPushButton>
#include <QStyleOption>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

const QString kStay = u"/organizations/org-yasmine/stay"_s;

// A confirmation as a person meets it: where it is asked from, and the write it guards.
struct Asked
{
    // "<area>-dialog", "<area>-cancel", "<area>-confirm".
    QString area;
    QByteArray method;
    QString path;
    // Presses the control that asks (once it can be pressed again).
    std::function<void()> ask;
};

using Setup = std::function<Asked(testrig::ScreenRig &)>;

// Presses a button of `in` once it is shown and can be pressed.
void press(const testrig::Probe &in, const QString &key)
{
    QAbstractButton *button = nullptr;
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     button = in.find<QAbstractButton>(key);
                     return button && button->isEnabled() && !clickGuard::held(button);
                 },
                 testing::kPatienceMs),
             qPrintable(key));
    button->click();
}

// The booking sheet of `b` over the window, as the pages open it; its action `button` asks.
Asked fromSheet(testrig::ScreenRig &r, const Booking &b, const QString &button, const QString &area,
                const QString &tail)
{
    if (b.id.isEmpty())
        return {};
    testrig::launch(showBookingSheet(r.window.get(), r.stay.get(), b));
    QDialog *sheet = testrig::dialog(u"booking-sheet"_s);
    if (!sheet)
        return {};
    QPointer<QDialog> guard(sheet);
    return {area, "POST", u"/stay/bookings/"_s + b.id + u'/' + tail, [guard, button] {
                QVERIFY(guard);
                press(testrig::Probe{guard}, button);
            }};
}

Asked earlyCheckOut(testrig::ScreenRig &r)
{
    const QString today = r.stay->propertyToday();
    const Booking b = testrig::demo::bookingWhere(r, [&today](const QJsonObject &o) {
        return o.value("status").toString() == u"CHECKED_IN" &&
               o.value("checkOut").toString() > today;
    });
    return fromSheet(r, b, u"sheet-checkout"_s, u"early-checkout"_s, u"complete"_s);
}

Asked noShow(testrig::ScreenRig &r)
{
    const Booking b = testrig::demo::bookingWhere(
        r, [](const QJsonObject &o) { return testrig::demo::guestStay(o, "CONFIRMED"); });
    return fromSheet(r, b, u"sheet-noshow"_s, u"noshow"_s, u"no-show"_s);
}

Asked staffRemoval(testrig::ScreenRig &r)
{
    r.show(new StaffPage(r.stay.get(), r.auth.get()));
    LazyRows *rows = nullptr;
    if (!QTest::qWaitFor([&] {
            rows = r.find<LazyRows>(u"sf-rows"_s);
            return rows && rows->count() >= 2;
        }))
        return {};
    // The first member with a remove: the owner and the signed-in member have none.
    for (const QString &id : rows->keys()) {
        const QString key = u"staff-del-"_s + id;
        if (r.shown(key))
            return {u"staff-del"_s, "DELETE", kStay + u"/staff/"_s + id,
                    [&r, key] { press(r, key); }};
    }
    return {};
}

Asked rotation(testrig::ScreenRig &r)
{
    r.show(new UnitChannel(r.stay.get(), u"unit-a1"_s, u"Sea apartment"_s));
    if (!r.waitShown(u"ical-url-unit-a1"_s))
        return {};
    return {u"rotate"_s, "POST", kStay + u"/units/unit-a1/ical/rotate"_s,
            [&r] { press(r, u"ical-rotate-unit-a1"_s); }};
}

int writes(testrig::ScreenRig &r)
{
    int n = 0;
    for (const RecordedRequest &request : r.http().requests())
        n += request.method != "GET";
    return n;
}

// The confirmation of `asked`, asked anew and active, as a person's keyboard meets it.
QDialog *askNow(const Asked &asked)
{
    asked.ask();
    QDialog *d = testrig::dialog(asked.area + u"-dialog"_s);
    if (!d)
        return nullptr;
    d->activateWindow();
    // The keyboard's window: the application has taken the activation in, not only the screen.
    const bool active = QTest::qWaitForWindowActive(d) &&
                        QTest::qWaitFor([d] { return QApplication::activeWindow() == d; });
    return active ? d : nullptr;
}

} // namespace

Q_DECLARE_METATYPE(Setup)

// Every confirmation with nothing to fill opens with the keyboard on Cancel, its focus mark
// shown: an Enter pressed at once cancels and sends nothing. Tab reaches Confirm, where Enter
// sends the write.
class TestConfirmations : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { testrig::closeDialogs(); }

    void enterAtOnceCancels_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::newRow("early check-out, from the booking sheet") << Setup(earlyCheckOut);
        QTest::newRow("no-show, from the booking sheet") << Setup(noShow);
        QTest::newRow("member removal, from the staff page") << Setup(staffRemoval);
        QTest::newRow("calendar link rotation, from the unit's channel") << Setup(rotation);
    }

    void enterAtOnceCancels()
    {
        QFETCH(Setup, setup);
        testrig::ScreenRig r;
        const Asked asked = setup(r);
        QVERIFY(asked.ask);
        QVERIFY(testing::quiet(r.client.get()));
        const int before = writes(r);

        QPointer<QDialog> d = askNow(asked);
        QVERIFY(d);
        auto *cancel = testrig::child<QPushButton>(d, asked.area + u"-cancel"_s);
        auto *yes = testrig::child<QPushButton>(d, asked.area + u"-confirm"_s);
        QCOMPARE(QApplication::focusWidget(), cancel);
        // Marked as the keyboard's: the style is told to draw the focus, and draws it.
        QStyleOption option;
        option.initFrom(cancel);
        QVERIFY(option.state.testFlag(QStyle::State_HasFocus));
        QVERIFY(option.state.testFlag(QStyle::State_KeyboardFocusChange));
        const QImage marked = cancel->grab().toImage();
        QTest::keyClick(cancel, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), yes);
        QVERIFY(cancel->grab().toImage() != marked);
        QTest::keyClick(yes, Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), cancel);
        QCOMPARE(cancel->grab().toImage(), marked);

        // Enter where the keyboard is: cancelled, nothing sent.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(!d || !d->isVisible());
        QVERIFY(testing::quiet(r.client.get()));
        QCOMPARE(r.http().count(asked.method, asked.path), 0);
        QCOMPARE(writes(r), before);

        // Asked again: Tab, then Enter confirms and the write goes out once.
        d = askNow(asked);
        QVERIFY(d);
        QCOMPARE(QApplication::focusWidget()->objectName(), asked.area + u"-cancel"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), asked.area + u"-confirm"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(r.http().count(asked.method, asked.path), 1);
        QVERIFY(testing::quiet(r.client.get()));
        QCOMPARE(writes(r), before + 1);
    }

    // A question with a field to fill keeps the keyboard there: the decline's reason.
    void reasonKeepsTheKeyboard()
    {
        testrig::ScreenRig r;
        const Booking b = testrig::demo::bookingWhere(
            r, [](const QJsonObject &o) { return testrig::demo::guestStay(o, "REQUESTED"); });
        const Asked asked = fromSheet(r, b, u"sheet-decline"_s, u"reason"_s, u"decline"_s);
        QVERIFY(asked.ask);
        QDialog *d = askNow(asked);
        QVERIFY(d);
        QCOMPARE(QApplication::focusWidget()->objectName(), u"reason-field"_s);
    }
};

QTEST_MAIN(TestConfirmations)
#include "tst_confirmations.moc"
