#include "support/auth_fixtures.h"
#include "support/drawn_text.h"
#include "support/screen_rig.h"

#include "ui/login_screen.h"
#include "ui/ops/booking_file/booking_file.h"
#include "ui/ops/booking_file/messages_tab.h"
#include "ui/ops/inbox/inbox_page.h"

#include <QPlainTextEdit>

using namespace Qt::StringLiterals;

namespace {

// The line as drawn, without the line breaks of a wrapped label.
QString shown(QWidget *widget)
{
    return testing::drawnText(widget).replace(u'\n', u' ');
}

// The drawn runs of the first line of `widget`, left to right.
QList<testing::DrawnRun> firstLine(QWidget *widget)
{
    QList<testing::DrawnRun> line;
    for (const testing::DrawnRun &run : testing::drawnRuns(widget)) {
        if (!line.isEmpty() && std::abs(run.y - line.first().y) > 2)
            break;
        line.append(run);
    }
    return line;
}

} // namespace

// In Arabic, text that carries its own direction is drawn in it: numbers, phones and references
// keep their order; a message, a name or a reason from outside reads in the direction of its
// first letter, its punctuation at its own end. Judged by the order of the drawn text runs, not
// by the string.
class TestTextDirection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void phoneOnTheCodeScreen()
    {
        testrig::ScreenRig r({.language = u"ar"_s, .size = {900, 800}, .scripted = true});
        r.http().on("GET", "/auth/methods", CannedReply::ok(QJsonObject()));
        r.http().on("POST", "/auth/otp/request", CannedReply::ok(auth_fixtures::codeChallenge()));
        r.show(new LoginScreen(r.auth.get(), &r.locale));
        testrig::retype(r, u"login-phone"_s, u"0555123456"_s);
        r.click(u"login-send"_s);
        QTRY_VERIFY(r.shown(u"login-code"_s));
        const QString line = shown(r.find(u"login-intro"_s));
        QVERIFY2(line.contains(u"+213555123456"_s), qPrintable(line));
    }

    void bookingNumberInTheFileTitle()
    {
        testrig::ScreenRig r({.language = u"ar"_s, .size = {1000, 800}});
        const Booking booking = r.stay->calendarBookings().constFirst();
        r.show(new BookingFilePage(r.stay.get(), booking));
        QTRY_VERIFY(r.shown(u"bf-title"_s));
        const QString line = shown(r.find(u"bf-title"_s));
        QVERIFY2(line.contains(u"#"_s + QString::number(booking.number)), qPrintable(line));
    }

    void englishMessageInTheInbox()
    {
        testrig::ScreenRig r({.language = u"ar"_s, .size = {1000, 900}});
        r.show(new InboxPage(r.stay.get()));
        const QString message = u"Could someone come and look at it?"_s;
        QWidget *last = nullptr;
        QTRY_VERIFY([&] {
            for (QWidget *w : r.window->findChildren<QWidget *>()) {
                if (w->objectName().startsWith(u"ib-last-"_s) && w->accessibleName() == message)
                    last = w;
            }
            return last != nullptr;
        }());
        QCOMPARE(shown(last), message);
        // On the start side of the page: the right in Arabic.
        const QList<testing::DrawnRun> runs = firstLine(last);
        QVERIFY(!runs.isEmpty());
        QVERIFY(runs.first().x > last->width() / 4);
    }

    // A quick reply put into the composer reads in its own direction, its numbers in order.
    void quickReplyInTheComposer_data()
    {
        QTest::addColumn<QString>("chip");
        QTest::addColumn<QString>("start"); // the reply's first word
        QTest::addColumn<bool>("rightToLeft");
        QTest::newRow("Arabic reply") << "tpl-tpl-1" << QString::fromUtf8("مرحباً") << true;
        QTest::newRow("English reply") << "tpl-tpl-2"
                                       << "Hello" << false;
    }

    void quickReplyInTheComposer()
    {
        QFETCH(QString, chip);
        QFETCH(QString, start);
        QFETCH(bool, rightToLeft);
        testrig::ScreenRig r({.language = u"ar"_s, .size = {1000, 900}});
        const Booking booking = r.stay->calendarBookings().constFirst();
        r.show(new MessagesTab(r.stay.get(), booking.id, true));
        QTRY_VERIFY(r.shown(chip));
        r.click(chip);
        auto *composer = r.find<QPlainTextEdit>(u"ms-field"_s);
        QVERIFY(composer);
        QTRY_VERIFY(composer->toPlainText().startsWith(start));
        testing::drain();
        const QList<testing::DrawnRun> runs = firstLine(composer->viewport());
        QVERIFY(!runs.isEmpty());
        // The first word sits at the reply's own start: the right for Arabic, the left for English.
        const testing::DrawnRun &edge = rightToLeft ? runs.last() : runs.first();
        QString word = start;
        if (rightToLeft)
            std::reverse(word.begin(), word.end());
        QVERIFY2(edge.text.contains(word), qPrintable(shown(composer->viewport())));
        QVERIFY(shown(composer->viewport()).contains(u"14:00"_s));
    }

    // Pictures for a person to look at (nothing is compared): the code screen, the inbox and a
    // booking file's messages with a quick reply in the composer.
    void screenshots_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("dark");
        QTest::newRow("ar-dark") << "ar" << true;
        QTest::newRow("fr-light") << "fr" << false;
    }

    void screenshots()
    {
        QFETCH(QString, language);
        QFETCH(bool, dark);
        {
            testrig::ScreenRig r(
                {.language = language, .dark = dark, .size = {900, 700}, .scripted = true});
            r.http().on("GET", "/auth/methods", CannedReply::ok(QJsonObject()));
            r.http().on("POST", "/auth/otp/request",
                        CannedReply::ok(auth_fixtures::codeChallenge()));
            r.show(new LoginScreen(r.auth.get(), &r.locale));
            testrig::retype(r, u"login-phone"_s, u"0555123456"_s);
            r.click(u"login-send"_s);
            QTRY_VERIFY(r.shown(u"login-code"_s));
            r.screenshot(u"direction-code"_s);
        }
        testrig::ScreenRig r({.language = language, .dark = dark, .size = {1000, 900}});
        r.show(new InboxPage(r.stay.get()));
        QVERIFY(testing::quiet(r.client.get()));
        r.screenshot(u"direction-inbox"_s);
        r.window->layout()->itemAt(0)->widget()->deleteLater();
        testing::drain();
        const Booking booking = r.stay->calendarBookings().constFirst();
        r.show(new BookingFilePage(r.stay.get(), booking));
        QTRY_VERIFY(r.shown(u"bf-title"_s));
        r.screenshot(u"direction-file"_s);
    }
};

QTEST_MAIN(TestTextDirection)
#include "tst_text_direction.moc"
