// Reporting a guest: which bookings qualify, the dialog's form, one report per booking, and the
// server's refusals as the dialog shows them.

#include "support/screen_rig.h"

#include "data/ruvo_rado_api.h"
#include "data/stay_api.h"
#include "l10n/tables/ops_strings.h"
#include "ui/kit/busy_button.h"
#include "ui/ops/booking_file/booking_file.h"
#include "ui/ops/booking_file/guest_complaint.h"

#include <QDialog>
#include <QPlainTextEdit>
#include <QTest>

using namespace testrig::demo;

namespace {
const OpsStrings en = OpsStrings::forLanguage(QStringLiteral("en"));

// Builds the path of a booking's complaint resource. The report is sent to it with POST, and the
// dialog's opening read goes to it with GET; the unreadable-state test intercepts that GET.
QString complaintPath(const Booking &b)
{
    return "/stay/bookings/" + b.id + "/property-complaint";
}
} // namespace

class TestGuestComplaint : public QObject
{
    Q_OBJECT

private slots:
    // Only guest bookings (INSTANT or REQUEST) that are in house, completed or marked no-show
    // qualify. A booking not yet arrived, one still requested, a cancelled one, and any OWNER
    // booking never qualify, whatever its status.
    void whoMayBeReported_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("qualifies");
        QTest::newRow("in house") << "INSTANT"
                                  << "CHECKED_IN" << true;
        QTest::newRow("completed") << "REQUEST"
                                   << "COMPLETED" << true;
        QTest::newRow("no-show") << "INSTANT"
                                 << "NO_SHOW" << true;
        QTest::newRow("not arrived yet") << "INSTANT"
                                         << "CONFIRMED" << false;
        QTest::newRow("request") << "REQUEST"
                                 << "REQUESTED" << false;
        QTest::newRow("cancelled") << "INSTANT"
                                   << "CANCELLED" << false;
        QTest::newRow("front desk in house") << "OWNER"
                                             << "CHECKED_IN" << false;
        QTest::newRow("front desk completed") << "OWNER"
                                              << "COMPLETED" << false;
    }

    void whoMayBeReported()
    {
        QFETCH(QString, source);
        QFETCH(QString, status);
        QFETCH(bool, qualifies);
        // The booking is built by hand with only source and status set, so canComplainAboutGuest
        // is judged on those two fields alone, with no server involved.
        Booking b;
        b.source = source;
        b.status = parseStatus(status);
        QCOMPARE(canComplainAboutGuest(b), qualifies);
    }

    void reportSentOnceThenTold()
    {
        testrig::ScreenRig r;
        r.show(new QWidget); // the message bar shows on a shown window
        const Booking b =
            bookingWhere(r, [](const QJsonObject &o) { return guestStay(o, "CHECKED_IN"); });
        auto step = testrig::launch(showGuestComplaint(r.window.get(), r.stay.get(), b));
        QPointer<QDialog> d = testrig::dialog("cx-dialog");
        QVERIFY(d);
        const testrig::Probe in{d};
        auto *send = in.find<BusyButton>("cx-send");
        QCOMPARE(send->accessibleName(), en("cx_send"));
        // Send stays disabled until a reason is picked.
        QVERIFY(!send->isEnabled());
        // "Other" needs three characters of details, surrounding spaces aside.
        in.click("cx-reason-OTHER");
        QVERIFY(!send->isEnabled());
        // Trimmed, "  ab  " is two characters, one short of what Other needs.
        in.type("cx-note", "  ab  ");
        QVERIFY(!send->isEnabled());
        // Trimmed, "  abc " is "abc", exactly three characters, so Send turns on.
        in.find<QPlainTextEdit>("cx-note")->setPlainText("  abc ");
        QVERIFY(send->isEnabled());
        in.find<QPlainTextEdit>("cx-note")->clear();
        // With the note empty again, Damage still enables Send: only Other asks for details.
        in.click("cx-reason-DAMAGE");
        QVERIFY(send->isEnabled());

        const QString path = complaintPath(b);
        // Holding the answer keeps the request in flight, so the busy state of the form can be
        // checked before it is released.
        r.http().holdNext("POST", path);
        QTest::mouseClick(send, Qt::LeftButton);
        QTRY_COMPARE(r.http().heldCount(), 1);
        QVERIFY(!send->isEnabled());
        // While the report is on its way, Cancel is off as well as Send, so the dialog cannot be
        // left mid-request.
        QVERIFY(!in.find("cx-cancel")->isEnabled());
        // A second press on the busy button must not send again; the single POST counted after
        // release proves it.
        QTest::mouseClick(send, Qt::LeftButton);
        r.http().releaseHeld();
        QTRY_VERIFY(step->done);
        QVERIFY(!d);
        // The message names the reason by its label, not by its code.
        QCOMPARE(r.message(), "Report sent: Damage to the room");
        QCOMPARE(r.http().count("POST", path), 1);
        // An empty note sends no note at all.
        QCOMPARE(bodyOf(r.http().requestsTo("POST", path).first()),
                 QJsonObject({{"reason", "DAMAGE"}}));

        // Asked again, the property is told that the report exists.
        auto again = testrig::launch(showGuestComplaint(r.window.get(), r.stay.get(), b));
        // The second run ends on its own: the test asserts no cx-dialog is shown and the same
        // message repeats.
        QTRY_VERIFY(again->done);
        QCOMPARE(r.message(), "Report sent: Damage to the room");
        QVERIFY(!testrig::shownDialog("cx-dialog"));
    }

    // Known codes get their own sentence; an unknown code and a server failure both fall back to
    // the generic "Could not save.".
    void refusalsShowInTheDialog_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("shown");
        QTest::newRow("window closed") << 409 << "COMPLAINT_WINDOW_CLOSED"
                                       << "More than 7 days after check-out.";
        QTest::newRow("already") << 409 << "ALREADY_COMPLAINED"
                                 << "Already reported for this booking.";
        QTest::newRow("details") << 400 << "NOTE_REQUIRED"
                                 << "Write the details.";
        QTest::newRow("unknown code") << 409 << "SOMETHING_ELSE"
                                      << "Could not save.";
        QTest::newRow("server down") << 503 << "SERVICE_UNAVAILABLE"
                                     << "Could not save.";
    }

    void refusalsShowInTheDialog()
    {
        QFETCH(int, status);
        QFETCH(QString, code);
        QFETCH(QString, shown);
        testrig::ScreenRig r;
        const Booking b =
            bookingWhere(r, [](const QJsonObject &o) { return guestStay(o, "COMPLETED"); });
        // Every POST to the complaint path gets this error reply, so nothing reaches the server.
        r.http().intercept("POST", complaintPath(b), CannedReply::error(status, code));
        auto step = testrig::launch(showGuestComplaint(r.window.get(), r.stay.get(), b));
        QPointer<QDialog> d = testrig::dialog("cx-dialog");
        const testrig::Probe in{d};
        in.click("cx-reason-RUDE_BEHAVIOUR");
        in.type("cx-note", "Shouted at the staff");
        in.click("cx-send");
        QVERIFY(in.waitShown("cx-error"));
        QCOMPARE(in.text("cx-error"), shown);
        // The error line is drawn in the danger colour role.
        QCOMPARE(in.find("cx-error")->property("qmColor").toString(), "danger");
        // The form is kept for another try.
        QVERIFY(d && d->isVisible());
        QVERIFY(in.find("cx-send")->isEnabled());
        QCOMPARE(in.find<QPlainTextEdit>("cx-note")->toPlainText(), "Shouted at the staff");
        // The step is still running while the form waits for another try; only Cancel ends it
        // here.
        QVERIFY(!step->done);
        in.click("cx-cancel");
        QTRY_VERIFY(step->done);
    }

    // The screen under the dialog closed while the report is on its way: the dialog goes with
    // it, the answer touches nothing and shows nothing.
    void screenClosedWhileSending_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("sent") << false;
        QTest::newRow("refused") << true;
    }

    void screenClosedWhileSending()
    {
        QFETCH(bool, refused);
        testrig::ScreenRig r;
        r.show(new QWidget);
        // The screen is a child of the window, and the dialog is opened over it. Deleting the
        // screen takes the dialog with it at once, as the check right after the deletion shows.
        auto *screen = new QWidget(r.window.get());
        const Booking b =
            bookingWhere(r, [](const QJsonObject &o) { return guestStay(o, "CHECKED_IN"); });
        const QString path = complaintPath(b);
        if (refused)
            r.http().intercept("POST", path, CannedReply::error(409, "ALREADY_COMPLAINED"));
        auto step = testrig::launch(showGuestComplaint(screen, r.stay.get(), b));
        QPointer<QDialog> d = testrig::dialog("cx-dialog");
        QVERIFY(d);
        const testrig::Probe in{d};
        in.click("cx-reason-DAMAGE");
        // The request is held so it is still unanswered when the screen goes away.
        r.http().holdNext("POST", path);
        in.click("cx-send");
        QTRY_COMPARE(r.http().heldCount(), 1);
        delete screen;
        QVERIFY(!d);
        // The step ends without waiting for the held answer.
        QTRY_VERIFY(step->done);
        r.http().releaseHeld();
        // The answer lands at once on this machine; a message would show within this time.
        QTest::qWait(500);
        QCOMPARE(r.message(), QString());
        QCOMPARE(r.http().count("POST", path), 1);
    }

    // The development server's own window: a stay that ended more than a week ago.
    void windowClosedOnTheServer()
    {
        testrig::ScreenRig r;
        // The limit is today minus eight days as yyyy-mm-dd text, and such strings compare in date
        // order. With today at day N, any check-out on day N-8 or earlier passes, which is more
        // than seven days ago.
        const QString limit = ymdOf(dayNumber(r.server->market().today()) - 8);
        const Booking b = bookingWhere(r, [&](const QJsonObject &o) {
            return guestStay(o, "COMPLETED") && o.value("checkOut").toString() <= limit;
        });
        if (b.id.isEmpty())
            QSKIP("no stay of the demo ended more than 7 days ago today");
        auto step = testrig::launch(showGuestComplaint(r.window.get(), r.stay.get(), b));
        QPointer<QDialog> d = testrig::dialog("cx-dialog");
        const testrig::Probe in{d};
        in.click("cx-reason-DAMAGE");
        in.click("cx-send");
        QVERIFY(in.waitShown("cx-error"));
        // The text comes from the table key cx_err_ followed by the server's code.
        QCOMPARE(in.text("cx-error"), en("cx_err_COMPLAINT_WINDOW_CLOSED"));
        d->reject();
        QTRY_VERIFY(step->done);
    }

    void unreadableStateStillOpensTheDialog()
    {
        testrig::ScreenRig r;
        const Booking b =
            bookingWhere(r, [](const QJsonObject &o) { return guestStay(o, "CHECKED_IN"); });
        // Only the opening read fails; the dialog must open regardless, and closing it ends the
        // step.
        r.http().intercept("GET", complaintPath(b), CannedReply::error(500, "DOWN"));
        auto step = testrig::launch(showGuestComplaint(r.window.get(), r.stay.get(), b));
        QPointer<QDialog> d = testrig::dialog("cx-dialog");
        QVERIFY(d);
        d->reject();
        QTRY_VERIFY(step->done);
    }

    void reportButtonOpensTheDialog()
    {
        testrig::ScreenRig r;
        const Booking b =
            bookingWhere(r, [](const QJsonObject &o) { return guestStay(o, "CHECKED_IN"); });
        r.show(new QWidget);
        auto file = testrig::launch(openBookingFile(r.window.get(), r.stay.get(), b));
        QVERIFY(r.waitShown("bf-complain"));
        r.click("bf-complain");
        QPointer<QDialog> d = testrig::dialog("cx-dialog");
        QVERIFY(d);
        // Saves a picture of the dialog under the name guest-complaint; the check fails if it
        // could not be saved.
        QVERIFY(testrig::saveShot(d, "guest-complaint"));
        d->reject();
    }
};

QTEST_MAIN(TestGuestComplaint)
#include "tst_guest_complaint.moc"
