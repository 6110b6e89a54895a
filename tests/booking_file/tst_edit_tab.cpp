// Changing a booking and its internal note against the development server.

#include "support/screen_rig.h"

#include "data/api_exception.h"
#include "data/ops_api.h"
#include "l10n/tables/ops_strings.h"
#include "state/stay_controller.h"
#include "ui/format.h"
#include "ui/ops/booking_file/booking_file.h"
#include "ui/ops/booking_file/edit_tab.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

using namespace testrig::demo;

namespace {
const OpsStrings en = OpsStrings::forLanguage(QStringLiteral("en"));

// A guest in house who leaves in two days or later.
Booking staying(testrig::ScreenRig &r)
{
    const qint64 today = dayNumber(r.server->market().today());
    return bookingWhere(r, [today](const QJsonObject &b) {
        return guestStay(b, "CHECKED_IN") &&
               dayNumber(b.value(QLatin1String("checkOut")).toString()) >= today + 2;
    });
}

// A front-desk booking made now for a few days from now, on the first suite free then.
Booking frontDeskLater(testrig::ScreenRig &r)
{
    const qint64 today = dayNumber(r.server->market().today());
    for (qint64 from = today + 20; from < today + 60; ++from) {
        try {
            return Booking::fromJson(testing::run(r.client->postJson(
                "/organizations/" + kOrg + "/stay/bookings",
                QJsonObject{{"unitId", "unit-s1"},
                            {"checkIn", ymdOf(from)},
                            {"checkOut", ymdOf(from + 2)},
                            {"guests", 2},
                            {"guestName", "Walk-in Later"},
                            {"reference", "own-edit-" + QString::number(from)}})));
        } catch (const ApiException &) {
        }
    }
    return {};
}

// Picks `day` in the date picker that the step opened.
void pickDay(const QString &day)
{
    // A calendar to make and lay out: slow on a loaded machine.
    QPointer<QDialog> d = testrig::dialog("ops-date-dialog");
    QVERIFY(d);
    const testrig::Probe in{d};
    in.find<QCalendarWidget>("ops-date-calendar")
        ->setSelectedDate(QDate::fromString(day, Qt::ISODate));
    in.click("ops-date-ok");
    QTRY_VERIFY(!d);
}
} // namespace

class TestEditTab : public QObject
{
    Q_OBJECT

private slots:
    void nothingChangedSendsNothing()
    {
        testrig::ScreenRig r;
        const Booking b = staying(r);
        r.show(new EditTab(r.stay.get(), b));
        QCOMPARE(r.find("ed-apply")->accessibleName(), en("apply"));
        r.click("ed-apply");
        // Whatever the click asked for has been answered.
        QVERIFY(testing::quiet(r.client.get()));
        QCOMPARE(r.http().count("POST", bookingPath(b, "modify")), 0);
        QCOMPARE(r.message(), QString());
    }

    // What a guest's booking and a front-desk one let the desk change.
    void whatMayChange_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<bool>("hint");
        QTest::addColumn<bool>("checkIn");
        QTest::addColumn<bool>("total");
        QTest::addColumn<bool>("apply");
        QTest::newRow("guest in house") << "guest" << true << false << false << true;
        QTest::newRow("front desk in house") << "desk" << false << false << true << true;
        QTest::newRow("front desk to come") << "desk-later" << false << true << true << true;
        QTest::newRow("completed") << "completed" << false << false << false << false;
    }

    void whatMayChange()
    {
        QFETCH(QString, which);
        QFETCH(bool, hint);
        QFETCH(bool, checkIn);
        QFETCH(bool, total);
        QFETCH(bool, apply);
        testrig::ScreenRig r;
        Booking b;
        if (which == "guest") {
            b = staying(r);
        } else if (which == "desk") {
            b = bookingWhere(r, [](const QJsonObject &o) {
                return frontDesk(o) && o.value("status").toString() == "CHECKED_IN";
            });
        } else if (which == "desk-later") {
            b = frontDeskLater(r);
        } else {
            b = bookingWhere(r, [](const QJsonObject &o) { return guestStay(o, "COMPLETED"); });
        }
        QVERIFY(!b.id.isEmpty());
        r.show(new EditTab(r.stay.get(), b));
        QCOMPARE(r.shown("ed-hint"), hint);
        QCOMPARE(r.shown("ed-apply"), apply);
        QCOMPARE(r.shown("ed-total"), total);
        QVERIFY(r.shown("ed-note"));
        QVERIFY(r.shown("ed-note-save"));
        if (!apply)
            return;
        QCOMPARE(r.find("ed-in")->isEnabled(), checkIn);
        QVERIFY(r.find("ed-out")->isEnabled());
        QCOMPARE(r.text("ed-out"), en("ed_checkout") + ": " + shortDay(r.window.get(), b.checkOut));
        QCOMPARE(r.find<QComboBox>("ed-unit")->currentData().toString(), b.unitId);
    }

    // A total that does not read as an amount is refused before anything is sent.
    void badTotalIsRefused()
    {
        testrig::ScreenRig r;
        const Booking b = bookingWhere(r, [](const QJsonObject &o) {
            return frontDesk(o) && o.value("status").toString() == "CHECKED_IN";
        });
        r.show(new EditTab(r.stay.get(), b));
        r.type("ed-total", "12a");
        r.click("ed-apply");
        QTRY_COMPARE(r.message(), en("err_validation"));
        QCOMPARE(r.http().count("POST", bookingPath(b, "modify")), 0);
    }

    void shorterStayClosesTheFile_data()
    {
        QTest::addColumn<bool>("refreshFails");
        QTest::newRow("refreshed") << false;
        // The change is made: a failed refresh after it does not keep the file open.
        QTest::newRow("refresh fails") << true;
    }

    void shorterStayClosesTheFile()
    {
        QFETCH(bool, refreshFails);
        testrig::ScreenRig r;
        const Booking b = staying(r);
        r.show(new QWidget);
        auto file = testrig::launch(openBookingFile(r.window.get(), r.stay.get(), b));
        QVERIFY(r.waitShown("bf-tab-Edit"));
        r.click("bf-tab-Edit");
        QVERIFY(r.waitShown("ed-out"));
        const QString shorter = ymdOf(dayNumber(b.checkOut) - 1);
        r.click("ed-out");
        pickDay(shorter);
        QTRY_COMPARE(r.text("ed-out"),
                     en("ed_checkout") + ": " + shortDay(r.window.get(), shorter));
        if (refreshFails)
            r.http().intercept("GET", "/organizations/" + kOrg + "/stay/summary",
                               CannedReply::error(500, "DOWN"));
        r.click("ed-apply");
        // Said once the change is made, for a few seconds: before the read after it ends.
        QTRY_COMPARE(r.message(), en("saved"));
        // The change, then a full read of the live state: several requests on a busy machine.
        QTRY_VERIFY_WITH_TIMEOUT(file->done, 15000);
        const auto posts = r.http().requestsTo("POST", bookingPath(b, "modify"));
        QCOMPARE(posts.size(), 1);
        QCOMPARE(bodyOf(posts.first()), QJsonObject({{"checkOut", shorter}}));
        QCOMPARE(r.server->market().findStay(b.id)->checkOut, shorter);
    }

    void refusedChangeKeepsTheChoices()
    {
        testrig::ScreenRig r;
        const Booking b = staying(r);
        // Another unit whose guest is in house tonight.
        const Booking other = bookingWhere(r, [&](const QJsonObject &o) {
            return o.value("status").toString() == "CHECKED_IN" &&
                   o.value("unitId").toString() != b.unitId &&
                   dayNumber(o.value("checkOut").toString()) >
                       dayNumber(r.server->market().today());
        });
        r.show(new EditTab(r.stay.get(), b));
        auto *unit = r.find<QComboBox>("ed-unit");
        unit->setCurrentIndex(unit->findData(other.unitId));
        r.click("ed-apply");
        QTRY_COMPARE(r.message(), en("err_not_available"));
        QCOMPARE(unit->currentData().toString(), other.unitId);
        QTRY_VERIFY(r.find("ed-apply")->isEnabled());
    }

    // The note field starts with the note the server holds; a blank field never wipes a note
    // that the page did not show.
    void internalNote_data()
    {
        QTest::addColumn<QString>("held"); // on the server when the file opens
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("puts");
        QTest::addColumn<QJsonValue>("sent");
        QTest::newRow("new note") << ""
                                  << "  Late arrival " << 1 << QJsonValue("Late arrival");
        QTest::newRow("shown note cleared") << "Extra bed"
                                            << "" << 1 << QJsonValue(QJsonValue::Null);
        QTest::newRow("blank, no note known") << ""
                                              << "   " << 0 << QJsonValue();
    }

    void internalNote()
    {
        QFETCH(QString, held);
        QFETCH(QString, typed);
        QFETCH(int, puts);
        QFETCH(QJsonValue, sent);
        testrig::ScreenRig r;
        Booking b = staying(r);
        if (!held.isEmpty()) {
            testing::run(r.stay->ops()->setNote(kOrg, b.id, held));
            b = bookingWhere(r, [&](const QJsonObject &o) { return o.value("id") == b.id; });
        }
        const QString path = bookingPath(b, "note");
        const int before = r.http().count("PUT", path); // the note put there above
        r.show(new EditTab(r.stay.get(), b));
        auto *note = r.find<QPlainTextEdit>("ed-note");
        QCOMPARE(note->toPlainText(), held);
        QCOMPARE(note->accessibleName(), en("ed_internal"));
        note->setPlainText(typed);
        r.click("ed-note-save");
        if (puts == 0) {
            QVERIFY(testing::quiet(r.client.get()));
            QCOMPARE(r.http().count("PUT", path), before);
            return;
        }
        QTRY_COMPARE(r.message(), en("saved"));
        QCOMPARE(r.http().count("PUT", path), before + 1);
        QCOMPARE(bodyOf(r.http().requestsTo("PUT", path).last()).value("note"), sent);
        QCOMPARE(note->toPlainText(), typed);
    }
};

QTEST_MAIN(TestEditTab)
#include "tst_edit_tab.moc"
