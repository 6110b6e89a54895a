#include "data/ops_api.h"
#include "support/screen_rig.h"
#include "ui/desk/dialogs/block_dates_dialog.h"
#include "ui/kit/click_guard.h"
#include "ui/kit/lazy_rows.h"
#include "ui/kit/load_view.h"
#include "ui/ops/booking_file/guests_tab.h"
#include "ui/ops/channels/channels_page.h"
#include "ui/ops/expenses/expenses_page.h"
#include "ui/ops/smart_pricing/pricing_page.h"
#include "ui/ops/staff/staff_page.h"

#include <QJsonArray>
#include <QScopeGuard>
#include <QScrollArea>
#include <QStyleHints>

#include <functional>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString kStay = u"/organizations/org-yasmine/stay"_s;

// A list with a delete or remove button on its rows, shown in the rig's window.
struct Target
{
    QString button;  // the key of the delete pressed (a row with rows after it)
    QString path;    // where its DELETE goes (a trailing "*": any row of the list)
    QString confirm; // the key that confirms it in a dialog, when it asks first
};

Target target(QString button, QString path, QString confirm = {})
{
    return {std::move(button), std::move(path), std::move(confirm)};
}

// Two units of the demo's twelve on the channels page: fewer cards load faster.
void fewUnits(testrig::ScreenRig &r)
{
    testrig::onlyUnitsActive(r, {u"unit-101"_s, u"unit-a1"_s});
}

// Makes every row of every list under the window that the key lies in, then waits for it.
bool reach(testrig::ScreenRig &r, const QString &key)
{
    return QTest::qWaitFor(
        [&] {
            for (LazyRows *rows : r.root->findChildren<LazyRows *>()) {
                for (const QString &row : rows->keys()) {
                    if (key.endsWith(u'-' + row))
                        rows->reveal(row);
                }
            }
            return r.shown(key);
        },
        30000);
}

// The first row of the lazy list with the key.
QString firstRow(testrig::ScreenRig &r, const QString &list)
{
    LazyRows *rows = nullptr;
    if (!QTest::qWaitFor([&] {
            rows = r.find<LazyRows>(list);
            return rows && rows->count() >= 2;
        }))
        return {};
    return rows->keys().first();
}

// Shows the list named in the data tag and gives what to press on it.
Target open(testrig::ScreenRig &r, const QString &list)
{
    if (list == u"expenses") {
        r.show(new ExpensesPage(r.stay.get()));
        const QString id = firstRow(r, u"ex-rows"_s);
        return target(u"expense-del-"_s + id, kStay + u"/expenses/*"_s);
    }
    if (list == u"price rules") {
        r.show(new PricingPage(r.stay.get(), r.unit(u"unit-s1"_s)));
        const QString id = firstRow(r, u"pricing-rules"_s);
        return target(u"rule-del-"_s + id, kStay + u"/units/unit-s1/price-rules/*"_s);
    }
    if (list == u"staff") {
        r.show(new StaffPage(r.stay.get(), r.auth.get()));
        if (firstRow(r, u"sf-rows"_s).isEmpty())
            return {};
        // The first member with a delete: the owner and the signed-in member have none.
        for (const QString &key : r.find<LazyRows>(u"sf-rows"_s)->keys()) {
            if (r.shown(u"staff-del-"_s + key))
                return target(u"staff-del-"_s + key, kStay + u"/staff/*"_s, u"staff-del-confirm"_s);
        }
        return {};
    }
    if (list == u"guests") {
        const Booking b = testrig::demo::bookingWhere(r, [](const QJsonObject &b) {
            return testrig::demo::guestStay(b, "CONFIRMED") && b.value("guests").toInteger() >= 2;
        });
        for (const char *name : {"Amel", "Karim"}) {
            GuestEntry e;
            e.fullName = QString::fromLatin1(name);
            e.birthDate = u"1990-01-02"_s;
            e.nationality = u"DZ"_s;
            e.idType = u"NATIONAL_ID"_s;
            e.idNumber = u"ID-"_s + e.fullName;
            testing::run(r.stay->ops()->addGuest(testrig::demo::kOrg, b.id, e));
        }
        r.show(new GuestsTab(r.stay.get(), b));
        return target(u"guest-del-0"_s, testrig::demo::bookingPath(b, u"guests/*"_s));
    }
    if (list == u"blocks") {
        r.show();
        const StayUnit unit = r.unit(u"unit-101"_s);
        const qint64 month = r.monthAhead(2);
        QString first;
        for (int i = 0; i < 3; ++i) {
            const QJsonObject made = r.server->market().addBlock(
                unit.id, {{"from", ymdOf(month + 3 * i)}, {"to", ymdOf(month + 3 * i + 2)}});
            if (first.isEmpty())
                first = made.value("id").toString();
        }
        testing::run(r.stay->refresh());
        testrig::launch(showBlockDialog(r.window.get(), r.stay.get(), unit));
        return target(u"block-remove-"_s + first, kStay + u"/units/unit-101/blocks/*"_s);
    }
    // The channels page: feeds and links of the sea apartment, the imports of room 101.
    fewUnits(r);
    r.show(new ChannelsPage(r.stay.get()));
    if (list == u"feeds")
        return target(u"feed-del-feed-1"_s, kStay + u"/units/unit-a1/ical/imports/*"_s);
    if (list == u"export links")
        return target(u"export-del-exp-5"_s, kStay + u"/units/unit-a1/ical/exports/*"_s);
    return target(u"import-del-imp-4"_s, kStay + u"/units/unit-101/ical/imports/*"_s);
}

void lists()
{
    QTest::addColumn<QString>("list");
    for (const char *list : {"expenses", "price rules", "staff", "guests", "blocks", "feeds",
                             "export links", "imports"})
        QTest::newRow(list) << QString::fromLatin1(list);
}

// Answers the dialog that asks before a delete: the one the press opens (`asked`), or one that
// shows now.
void confirmIfAsked(const Target &t, bool asked)
{
    if (t.confirm.isEmpty())
        return;
    const QString key = t.confirm.section(u'-', 0, 1) + u"-dialog"_s;
    testing::settle(50ms);
    if (QDialog *ask = asked ? testrig::dialog(key) : testrig::shownDialog(key))
        testrig::Probe{ask}.click(t.confirm);
}

} // namespace

// Every list with a delete or remove button on its rows: a double click on a row's delete
// deletes that row once. The delete goes at once, the row goes and the next one moves under the
// pointer; the list takes no press for the double-click interval, and the pressed button stays
// off until its row has gone.
class TestRowDeletes : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void aDoubleClickDeletesOneRow_data() { lists(); }
    void aDoubleClickDeletesOneRow()
    {
        QFETCH(QString, list);
        // The second press comes once the first delete has landed and the list has moved, or
        // later on a loaded machine: a long interval keeps it a double click however late.
        QStyleHints *hints = QGuiApplication::styleHints();
        const int interval = hints->mouseDoubleClickInterval();
        hints->setMouseDoubleClickInterval(5000);
        const auto restore = qScopeGuard([&] { hints->setMouseDoubleClickInterval(interval); });
        testrig::ScreenRig r;
        const Target t = open(r, list);
        QVERIFY(!t.button.isEmpty());
        QVERIFY(reach(r, t.button));
        QVERIFY(testing::quiet(r.client.get()));
        testing::settle(100ms);
        QPointer<QWidget> button = r.find(t.button);
        QVERIFY(QTest::qWaitFor([&] { return !button || !clickGuard::held(button); }));
        QVERIFY(button);
        // In view, as a person sees it before pressing it.
        for (QWidget *w = button; w; w = w->parentWidget()) {
            if (auto *area = qobject_cast<QScrollArea *>(w)) {
                area->ensureWidgetVisible(button);
                break;
            }
        }
        testing::settle(100ms);
        QVERIFY(button);
        QWidget *window = button->window();
        const QPoint at = button->mapTo(window, button->rect().center());

        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, at);
        confirmIfAsked(t, true);
        QVERIFY(QTest::qWaitFor([&] { return r.http().count(QByteArray("DELETE"), t.path) >= 1; }));
        QVERIFY(testing::quiet(r.client.get()));
        testing::settle(100ms);
        // Were it taken, it would ask about the next row: the answer would delete that one.
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, at);
        confirmIfAsked(t, false);
        QVERIFY(testing::quiet(r.client.get()));
        testing::settle(100ms);
        QCOMPARE(r.http().count(QByteArray("DELETE"), t.path), 1);
    }

    void aRowsDeleteIsOffWhileItsRequestRuns_data() { lists(); }
    void aRowsDeleteIsOffWhileItsRequestRuns()
    {
        QFETCH(QString, list);
        testrig::ScreenRig r;
        const Target t = open(r, list);
        QVERIFY(!t.button.isEmpty());
        QVERIFY(reach(r, t.button));
        QVERIFY(testing::quiet(r.client.get()));
        r.http().holdNext(QByteArray("DELETE"), t.path);
        QPointer<QWidget> button = r.find(t.button);
        QVERIFY(QTest::qWaitFor([&] { return !button || !clickGuard::held(button); }));
        r.click(t.button);
        confirmIfAsked(t, true);
        QVERIFY(QTest::qWaitFor([&] { return r.http().heldCount() == 1; }));
        QVERIFY(!r.find(t.button)->isEnabled());
        // The list made again meanwhile (a poll, a reload) has the button off too.
        for (QWidget *w = r.find(t.button); w; w = w->parentWidget()) {
            if (auto *load = qobject_cast<LoadViewBase *>(w)) {
                load->rebuild();
                break;
            }
        }
        QVERIFY(reach(r, t.button));
        QVERIFY(!r.find(t.button)->isEnabled());
        r.http().releaseHeld();
        QVERIFY(testing::quiet(r.client.get()));
        QCOMPARE(r.http().count(QByteArray("DELETE"), t.path), 1);
    }
};

QTEST_MAIN(TestRowDeletes)
#include "tst_row_deletes.moc"
