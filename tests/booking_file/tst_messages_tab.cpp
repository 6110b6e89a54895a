// The conversation of a booking against the development server: sending once, quick replies,
// a failed read, the read-only form for front-desk guests.

#include "support/screen_rig.h"

#include "data/ops_api.h"
#include "l10n/tables/ops_strings.h"
#include "state/stay_controller.h"
#include "theme/qm_theme.h"
#include "ui/kit/busy_button.h"
#include "ui/kit/navigator.h"
#include "ui/ops/booking_file/booking_file.h"
#include "ui/ops/booking_file/messages_tab.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

using namespace testrig::demo;

namespace {
const OpsStrings en = OpsStrings::forLanguage(QStringLiteral("en"));

// A confirmed guest booking without any message yet: the one the tests write to.
Booking guestBooking(testrig::ScreenRig &r)
{
    // Each candidate's conversation is read here to find an empty one, so finding the booking
    // itself issues GET requests on messages paths.
    return bookingWhere(r, [&r](const QJsonObject &b) {
        return guestStay(b, "CONFIRMED") &&
               testing::run(r.stay->ops()->messages(kOrg, b.value("id").toString())).isEmpty();
    });
}

QPlainTextEdit *compose(testrig::ScreenRig &r)
{
    return r.find<QPlainTextEdit>("ms-field");
}
} // namespace

class TestMessagesTab : public QObject
{
    Q_OBJECT

private slots:
    void doublePressSendsOnce()
    {
        testrig::ScreenRig r;
        const Booking b = guestBooking(r);
        // The last argument says whether the guest can be written to; the front-desk test passes
        // false for OWNER bookings.
        r.show(new MessagesTab(r.stay.get(), b.id, true));
        QVERIFY(r.waitShown("ms-field"));
        QVERIFY(r.shown("ms-none"));
        QCOMPARE(r.find("ms-send")->accessibleName(), en("ms_send"));
        // Surrounding spaces are to be dropped and the markup kept as literal text.
        r.type("ms-field", "  See you <b>tomorrow</b>  ");
        const QString path = bookingPath(b, "messages");
        r.http().holdNext("POST", path);
        auto *send = r.find<BusyButton>("ms-send");
        QTest::mouseClick(send, Qt::LeftButton);
        // Two presses while the first request is held back.
        QTest::mouseClick(send, Qt::LeftButton);
        QTRY_COMPARE(r.http().heldCount(), 1);
        // Only one request is held, and the button is disabled while it is in flight.
        QVERIFY(!send->isEnabled());
        r.http().releaseHeld();
        // The composer empties once the server has answered.
        QTRY_COMPARE(compose(r)->toPlainText(), QString());
        QCOMPARE(r.http().count("POST", path), 1);
        // The body was trimmed but the angle brackets went as typed.
        QCOMPARE(bodyOf(r.http().requestsTo("POST", path).first()).value("body").toString(),
                 "See you <b>tomorrow</b>");
        const QList<ChatMessage> held = testing::run(r.stay->ops()->messages(kOrg, b.id));
        QCOMPARE(held.size(), 1);
        // The message shows as written, never as markup.
        QTRY_VERIFY(r.shown("msg-" + held.first().id));
        auto *text = r.find("msg-" + held.first().id)->findChild<QLabel *>();
        QCOMPARE(text->text(), "See you <b>tomorrow</b>");
        QCOMPARE(text->textFormat(), Qt::PlainText);
        QVERIFY(!r.shown("ms-none"));
        // The button is usable again once the send is over.
        QVERIFY(send->isEnabled());
    }

    // The tab chosen with the mouse in a booking file opened over the window: what is typed next
    // goes into the composer, not nowhere (nor into the tab's chip).
    void tabChosenWithTheMouseTakesTheKeyboard()
    {
        testrig::ScreenRig r;
        const Booking b = guestBooking(r);
        r.show();
        r.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(r.window.get()));
        // The step returned by launch is not kept; the file is closed at the end by closeAllPages.
        testrig::launch(openBookingFile(r.window.get(), r.stay.get(), b));
        QVERIFY(r.waitShown("bf-tab-Messages"));
        r.click("bf-tab-Messages");
        QVERIFY(r.waitShown("ms-field"));
        // The window stays active all along, as on a desktop: activating it again would hand the
        // keyboard to whatever last asked for it while it was not, and hide where it really is.
        QTRY_VERIFY(QApplication::focusWidget() == compose(r));
        QCOMPARE(QApplication::activeWindow(), r.window.get());
        // Keys go to whatever holds focus, not to the composer directly, so the text lands in the
        // composer only if the focus really went there.
        QTest::keyClicks(QApplication::focusWidget(), "On our way");
        QCOMPARE(compose(r)->toPlainText(), "On our way");
        closeAllPages(r.window.get());
    }

    void blankSendsNothing()
    {
        testrig::ScreenRig r;
        const Booking b = guestBooking(r);
        r.show(new MessagesTab(r.stay.get(), b.id, true));
        QVERIFY(r.waitShown("ms-field"));
        r.type("ms-field", "   ");
        r.click("ms-send");
        // After pending events settle, no POST has gone out: a whitespace-only text is not sent.
        testing::settle();
        QCOMPARE(r.http().count("POST", bookingPath(b, "messages")), 0);
    }

    void failedSendKeepsTheText()
    {
        testrig::ScreenRig r;
        const Booking b = guestBooking(r);
        // Every send is answered with a server error.
        r.http().intercept("POST", bookingPath(b, "messages"), CannedReply::error(500, "DOWN"));
        r.show(new MessagesTab(r.stay.get(), b.id, true));
        QVERIFY(r.waitShown("ms-field"));
        r.type("ms-field", "Hello");
        r.click("ms-send");
        QTRY_VERIFY(!r.message().isEmpty());
        // The typed text stays in the composer after the failure, and the button works again.
        QCOMPARE(compose(r)->toPlainText(), "Hello");
        QVERIFY(r.find("ms-send")->isEnabled());
    }

    // A quick reply is filled in by the server for the booking, or left as written when it
    // cannot be.
    void templateFillsTheField_data()
    {
        QTest::addColumn<bool>("serverFills");
        QTest::newRow("filled") << true;
        QTest::newRow("server unreachable") << false;
    }

    void templateFillsTheField()
    {
        QFETCH(bool, serverFills);
        testrig::ScreenRig r;
        const Booking b = guestBooking(r);
        // Only the preview that fills in the booking's values fails; the template list itself is
        // still read.
        if (!serverFills)
            r.http().intercept("POST", bookingPath(b, "messages/preview"),
                               CannedReply::error(503, "DOWN"));
        r.show(new MessagesTab(r.stay.get(), b.id, true));
        QVERIFY(r.waitShown("tpl-tpl-3"));
        QCOMPARE(r.text("tpl-tpl-3"), "Check-out");
        // A draft is typed first; the comparison below wants the whole field to equal the
        // template, so the template replaces the draft rather than adding to it.
        r.type("ms-field", "draft");
        r.click("tpl-tpl-3");
        // Filled by the server with the guest's name, check-out day, number of nights (periods)
        // and booking number.
        const QString filled = QStringLiteral("Dear %1, check-out is on %2 before 12:00. Thank you "
                                              "for your %3 nights with us (booking #%4).")
                                   .arg(*b.guestName, b.checkOut, QString::number(b.periods),
                                        QString::number(b.number));
        // When the preview fails, the template's placeholders stay as written.
        const QString raw = QStringLiteral("Dear {guest}, check-out is on {checkout} before 12:00. "
                                           "Thank you for your {nights} nights with us (booking "
                                           "#{number}).");
        QTRY_COMPARE(compose(r)->toPlainText(), serverFills ? filled : raw);
        // Choosing a template only fills the composer; nothing is sent.
        QCOMPARE(r.http().count("POST", bookingPath(b, "messages")), 0);
    }

    void newTemplateOnlyForSettings_data()
    {
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<bool>("canAdd");
        QTest::newRow("settings.edit")
            << QStringList{"bookings.view", "messages.use", "settings.edit"} << true;
        QTest::newRow("messages only") << QStringList{"bookings.view", "messages.use"} << false;
    }

    void newTemplateOnlyForSettings()
    {
        QFETCH(QStringList, permissions);
        QFETCH(bool, canAdd);
        testrig::ScreenRig r({.start = false});
        // Signs in as RECEPTION with only the permissions of the row, so the result turns on
        // settings.edit alone.
        r.startAs("RECEPTION", permissions);
        const Booking b = guestBooking(r);
        r.show(new MessagesTab(r.stay.get(), b.id, true));
        QVERIFY(r.waitShown("tpl-tpl-1"));
        // The new-template button is there only with settings.edit.
        QCOMPARE(r.shown("tpl-new"), canAdd);
        if (!canAdd)
            return;
        QCOMPARE(r.find("tpl-new")->accessibleName(), en("ms_templates"));
        r.click("tpl-new");
        QPointer<QDialog> d = testrig::dialog("ops-dialog");
        QVERIFY(d);
        const testrig::Probe in{d};
        QCOMPARE(in.text("tpl-vars"), en("ms_vars_hint"));
        // Without a text nothing is sent and the dialog stays.
        in.type("tpl-title", "Parking & keys");
        in.click("ops-dialog-save");
        testing::settle();
        QVERIFY(d && d->isVisible());
        // Templates belong to the organization, not to the booking.
        const QString path = "/organizations/" + kOrg + "/stay/message-templates";
        QCOMPARE(r.http().count("POST", path), 0);
        in.type("tpl-body", "Your parking place is {unit}.");
        in.click("ops-dialog-save");
        QTRY_VERIFY(!d);
        // The demo holds three templates, so the new one is the fourth chip.
        QTRY_VERIFY(r.shown("tpl-tpl-4"));
        // "&" in a title is a letter, not a shortcut mark.
        QCOMPARE(r.find<QAbstractButton>("tpl-tpl-4")->text(), "Parking && keys");
        // The accessible name keeps the title as written, with a single "&".
        QCOMPARE(r.find("tpl-tpl-4")->accessibleName(), "Parking & keys");
    }

    // A conversation that could not be read says so; it never reads as an empty one.
    void failedReadOffersRetry()
    {
        testrig::ScreenRig r;
        const Booking b = guestBooking(r);
        int calls = 0;
        // The first read fails and every later one answers with an empty conversation, so the
        // retry is what leads to the empty state.
        r.http().intercept("GET", bookingPath(b, "messages"), [&calls](const RecordedRequest &) {
            return ++calls == 1 ? CannedReply::error(500, "SERVER_ERROR")
                                : CannedReply::ok(QJsonObject{{"messages", QJsonArray()}});
        });
        r.show(new MessagesTab(r.stay.get(), b.id, true));
        QVERIFY(r.waitShown("ops-load-error"));
        QVERIFY(!r.shown("ms-none"));
        // On a failed read neither the empty-conversation line nor the composer shows.
        QVERIFY(!r.shown("ms-field"));
        r.click("ops-retry");
        // Retry reads again, now successfully, and the empty conversation shows.
        QVERIFY(r.waitShown("ms-none"));
    }

    // The conversation and the quick replies are asked for together: the replies are on their
    // way while the conversation's answer is still held back.
    void messagesAndTemplatesReadTogether()
    {
        testrig::ScreenRig r;
        const Booking b = guestBooking(r);
        const QString messages = bookingPath(b, "messages");
        const QString templates =
            QStringLiteral("/organizations/") + kOrg + QStringLiteral("/stay/message-templates");
        const int asked = r.http().count("GET", messages); // finding the booking asked too
        r.http().holdNext("GET", messages);
        r.http().holdNext("GET", templates);
        r.show(new MessagesTab(r.stay.get(), b.id, true));
        // Both reads are held at the same time, which can only happen if the templates were asked
        // for without waiting on the conversation's answer.
        QVERIFY(QTest::qWaitFor([&] { return r.http().heldCount() == 2; }, 3000));
        QCOMPARE(r.http().count("GET", messages), asked + 1);
        QCOMPARE(r.http().count("GET", templates), 1);
        // The tab stays in its loading state while either answer is held.
        QVERIFY(r.shown("ops-loading"));
        r.http().releaseHeld();
        QVERIFY(r.waitShown("ms-none"));
        QVERIFY(r.shown("ms-field"));
    }

    void frontDeskGuestIsReadOnly()
    {
        testrig::ScreenRig r;
        const Booking b = bookingWhere(r, frontDesk);
        // The last argument is false for an OWNER booking, one with no guest account to write to.
        r.show(new MessagesTab(r.stay.get(), b.id, b.source != "OWNER"));
        QVERIFY(r.waitShown("ms-no-account"));
        QCOMPARE(r.text("ms-no-account"), en("ms_no_account"));
        QVERIFY(!r.shown("ms-field"));
        QVERIFY(!r.shown("ms-send"));
        QVERIFY(!r.shown("ms-none"));
        // The quick replies are hidden too, not just the composer.
        QVERIFY(!r.shown("tpl-tpl-1"));
    }

    void composeStopsAtTheLongestMessage()
    {
        testrig::ScreenRig r;
        const Booking b = guestBooking(r);
        r.show(new MessagesTab(r.stay.get(), b.id, true));
        QVERIFY(r.waitShown("ms-field"));
        // 1200 characters are set and the field keeps 1000.
        compose(r)->setPlainText(QString(1200, QLatin1Char('x')));
        QCOMPARE(compose(r)->toPlainText().size(), 1000);
    }

    void conversationShowsBothSides()
    {
        testrig::ScreenRig r;
        const Inbox inbox = testing::run(r.stay->ops()->inbox(kOrg, false));
        // The last conversation of the inbox is taken; the checks below expect it to start with a
        // guest message and end with one from the property.
        const QString id = inbox.conversations.last().bookingId;
        const QList<ChatMessage> held = testing::run(r.stay->ops()->messages(kOrg, id));
        r.show(new MessagesTab(r.stay.get(), id, true));
        for (const ChatMessage &m : held)
            QVERIFY2(r.waitShown("msg-" + m.id), qPrintable(m.id));
        auto *host = r.find("msg-" + held.last().id);
        auto *guest = r.find("msg-" + held.first().id);
        QCOMPARE(held.first().sender, "GUEST");
        QCOMPARE(held.last().sender, "HOST");
        // The property's messages stand at the end of the line, the guest's at the start.
        QVERIFY(host->mapTo(r.window.get(), QPoint()).x() >
                guest->mapTo(r.window.get(), QPoint()).x());
        // White on the violet.
        const QString hostRole = host->findChild<QLabel *>()->property("qmColor").toString();
        // A lightness of 255 is white, as the comment above says.
        QCOMPARE(QmThemeContext::qm(host).named(hostRole)->lightness(), 255);
        // The guest's text uses the ink colour role.
        QCOMPARE(guest->findChild<QLabel *>()->property("qmColor").toString(), "ink");
    }
};

QTEST_MAIN(TestMessagesTab)
#include "tst_messages_tab.moc"
