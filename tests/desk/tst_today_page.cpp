/*
 * Drives the today page of the desk client over a scripted day and checks its widgets by object
 * name. TestTodayPage inherits TodayFixture: init starts a fresh fixture for every test, and the
 * test fills rig->property() with summaries, bookings, units, unlocks or the member's rights
 * before calling rig->start() and opening the page through openPage. Some tests instead replace
 * host with their own Host and show a single PendingCard or TodayPage in it. TestTodayPageLive
 * runs against the development server through ScreenRig and reads results back from the server's
 * market. main runs both classes one after the other in a single QApplication.
 */
#include "desk/today_fixture.h"

#include "domain/format_error.h"
#include "l10n/money.h"
#include "l10n/text_format.h"
#include "theme/countdown.h"
#include "theme/outline_pill.h"
#include "theme/stat_card.h"
#include "ui/desk/today_page.h"
#include "ui/kit/lazy_rows.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleHints>
#include <QWindow>

#include <algorithm>

using namespace desktest;
using namespace testrig;

namespace {

// Wraps text with ltrIsolate so that expected strings for numbers, times, phone numbers and
// booking codes carry the same isolation as the page's own text and compare equal with QCOMPARE.
QString iso(const QString &text)
{
    return ltrIsolate(text);
}

} // namespace

// The today page and its parts over a scripted day: figures, requests with their countdowns,
// the day lists, room status; requests answered against the development server.
class TestTodayPage : public QObject, TodayFixture
{
    Q_OBJECT

    TodayPage *showPage(const QString &language = QStringLiteral("en"), int width = 1000)
    {
        // The height is fixed at 1400 for every page test. Only the width changes between calls:
        // dayListsOnlyInWideWindows passes 899 to fall under the width at which the day lists
        // appear.
        return openPage(language, QSize(width, 1400));
    }

    // Returns the figure text of the StatCard with this object name. If no such card exists it
    // returns a "<no key>" placeholder instead of dereferencing null, so a missing card shows up
    // as a readable QCOMPARE mismatch and does not crash the test.
    QString figure(const QString &key) const
    {
        auto *card = host->find<StatCard>(key);
        return card ? card->figureLabel()->text() : QStringLiteral("<no %1>").arg(key);
    }

    // Returns the label's text, or the same kind of "<no key>" placeholder as figure when no
    // QLabel has that object name.
    QString labelText(const QString &key) const
    {
        auto *label = host->find<QLabel>(key);
        return label ? label->text() : QStringLiteral("<no %1>").arg(key);
    }

    // Starts from the default summary for today, overlays each key in changes, and makes that
    // single summary the property's only one. An empty object leaves the default summary
    // untouched. For example, {"arrivals": 3} keeps every other default field and changes only the
    // arrivals count.
    void setSummary(const QJsonObject &changes)
    {
        QJsonObject s = stayscript::summary(rig->day());
        for (auto it = changes.begin(); it != changes.end(); ++it)
            s.insert(it.key(), it.value());
        rig->property().summaries = {s};
    }

private Q_SLOTS:
    // Each test begins with a fresh fixture and ends with it stopped, so one test's property data,
    // server routes and windows never reach the next test.
    void init() { startFixture(); }
    void cleanup() { stopFixture(); }

    // The page is shown without rig->start(), so no summary has been read. The figures fall back
    // to zero, the date line and the new-bookings pill are absent, and the requests section shows
    // its empty text.
    void beforeTheFirstSummary()
    {
        showPage();
        QVERIFY(!host->find(QStringLiteral("today-date")));
        QVERIFY(!host->find(QStringLiteral("new-bookings-pill")));
        QCOMPARE(figure(QStringLiteral("stat-occupancy")), percentText(0));
        QCOMPARE(figure(QStringLiteral("stat-arrivals")), QStringLiteral("0"));
        QCOMPARE(figure(QStringLiteral("stat-departures")), QStringLiteral("0"));
        QCOMPARE(figure(QStringLiteral("stat-today-received")), moneyText("en", 0));
        QCOMPARE(labelText(QStringLiteral("pending-none")),
                 QStringLiteral("No requests waiting for you."));
    }

    // Occupancy arrives in basis points. 1250 bp is 12.50 % and must show as 13; 1249 bp is 12.49
    // % and must show as 12. These two rows pin rounding at the half.
    void figuresOfTheDay_data()
    {
        QTest::addColumn<qint64>("occupancyBp");
        QTest::addColumn<qint64>("percent");
        QTest::newRow("1250 rounds up") << qint64(1250) << qint64(13);
        QTest::newRow("1249 rounds down") << qint64(1249) << qint64(12);
    }

    // todayReceivedMinor is in minor units, so 250000 is passed to moneyText exactly as the page
    // receives it. "Hotel org1" is the fixture's default property name. Without an
    // ownerCancellations object in the summary, the owner-cancels card must stay absent.
    void figuresOfTheDay()
    {
        QFETCH(qint64, occupancyBp);
        QFETCH(qint64, percent);
        setSummary({{"occupancyBp", occupancyBp},
                    {"arrivals", 3},
                    {"departures", 2},
                    {"todayReceivedMinor", 250000}});
        rig->start();
        showPage();
        QCOMPARE(figure(QStringLiteral("stat-occupancy")), percentText(percent));
        QCOMPARE(figure(QStringLiteral("stat-arrivals")), QStringLiteral("3"));
        QCOMPARE(figure(QStringLiteral("stat-departures")), QStringLiteral("2"));
        QCOMPARE(figure(QStringLiteral("stat-today-received")), moneyText("en", 250000));
        QCOMPARE(labelText(QStringLiteral("property-name")), QStringLiteral("Hotel org1"));
        QCOMPARE(labelText(QStringLiteral("today-date")),
                 QStringLiteral("Today · ") + longDay(QStringLiteral("en"), rig->day()));
        QVERIFY(!host->find(QStringLiteral("owner-cancels-card")));
    }

    // Each row pairs a language and a count with the exact pill text. The Arabic rows cover one,
    // two, a small count and larger counts, because the phrase changes form among them. The
    // English and French rows cover singular and plural.
    void newBookingsPill_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("ar 1") << "ar" << qint64(1) << QStringLiteral("حجز جديد");
        QTest::newRow("ar 2") << "ar" << qint64(2) << QStringLiteral("حجزان جديدان");
        QTest::newRow("ar 3") << "ar" << qint64(3) << QStringLiteral("3 حجوزات جديدة");
        QTest::newRow("ar 11") << "ar" << qint64(11) << QStringLiteral("11 حجزاً جديداً");
        QTest::newRow("ar 100") << "ar" << qint64(100) << QStringLiteral("100 حجزاً جديداً");
        QTest::newRow("en 1") << "en" << qint64(1) << QStringLiteral("1 new booking");
        QTest::newRow("en 2") << "en" << qint64(2) << QStringLiteral("2 new bookings");
        QTest::newRow("fr 1") << "fr" << qint64(1) << QStringLiteral("1 nouvelle réservation");
        QTest::newRow("fr 4") << "fr" << qint64(4) << QStringLiteral("4 nouvelles réservations");
    }

    void newBookingsPill()
    {
        QFETCH(QString, language);
        QFETCH(qint64, count);
        QFETCH(QString, text);
        setSummary({{"newBookings", count}});
        rig->start();
        showPage(language);
        QCOMPARE(labelText(QStringLiteral("new-bookings-pill")), text);
    }

    // When the summary carries ownerCancellations, the card appears and its line shows the total
    // and the 30-day count, each wrapped with iso to match the page's isolation.
    void ownerCancellations()
    {
        setSummary({{"ownerCancellations", QJsonObject{{"total", 3}, {"last30Days", 1}}}});
        rig->start();
        showPage();
        QVERIFY(host->find(QStringLiteral("owner-cancels-card")));
        QCOMPARE(labelText(QStringLiteral("owner-cancels-line")),
                 QStringLiteral("Total %1 · last 30 days %2. No fine, but management is alerted "
                                "on every cancellation.")
                     .arg(iso("3"), iso("1")));
    }

    // The second unlock, for b2, has no guestName and no guestPhone. It still gets a card, but it
    // must have no phone label. The first unlock's card must show its deadline as a clock time,
    // its booking code with the guest name, and a copy button.
    void phoneOpenedByTheAdmin()
    {
        setSummary({});
        const QDateTime until = rig->now.addSecs(3600);
        rig->property().unlocks = QJsonArray{QJsonObject{{"bookingId", "b1"},
                                                         {"number", 1041},
                                                         {"guestName", "Amel"},
                                                         {"guestPhone", "+213555000111"},
                                                         {"until", until.toString(Qt::ISODate)}},
                                             QJsonObject{{"bookingId", "b2"},
                                                         {"number", 1042},
                                                         {"until", until.toString(Qt::ISODate)}}};
        rig->start();
        showPage();
        QVERIFY(host->find(QStringLiteral("phone-unlock-1041")));
        QVERIFY(host->find(QStringLiteral("phone-unlock-1042")));
        QVERIFY(!host->find(QStringLiteral("phone-unlock-phone-1042")));
        QCOMPARE(labelText(QStringLiteral("phone-unlock-phone-1041")), iso("+213555000111"));
        auto *card = host->find(QStringLiteral("phone-unlock-1041"));
        QStringList texts;
        for (QLabel *l : card->findChildren<QLabel *>())
            texts << l->text();
        QVERIFY2(
            texts.contains(QStringLiteral("Guest phone opened for you until ") + clockHm(until)),
            qPrintable(texts.join('|')));
        QVERIFY(texts.contains(QStringLiteral("Booking %1 · Amel").arg(iso("#1041"))));
        // The copy button must put the bare phone number on the clipboard, without the isolation
        // marks used on screen, and report "Copied" through the host's message.
        QTest::mouseClick(host->find<QPushButton>(QStringLiteral("phone-unlock-copy-1041")),
                          Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("+213555000111"));
        QCOMPARE(host->message(), QStringLiteral("Copied"));
    }

    // These rows pin the colour boundary at 30 minutes. At 1800 s left the countdown is "warning";
    // one second less is "danger". A deadline already past switches to the "over" text, also in
    // "danger".
    void countdownColours_data()
    {
        QTest::addColumn<qint64>("secondsLeft");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("role");
        QTest::newRow("30:00") << qint64(1800)
                               << QStringLiteral("Reply within %1").arg(iso("30:00")) << "warning";
        QTest::newRow("29:59") << qint64(1799)
                               << QStringLiteral("Reply within %1").arg(iso("29:59")) << "danger";
        QTest::newRow("over") << qint64(-1) << QStringLiteral("Reply time is over") << "danger";
    }

    // Replaces the fixture's host with a bare Host and shows a lone PendingCard, so only the
    // card's own countdown is checked. The qmColor property on the current label holds the colour
    // role name.
    void countdownColours()
    {
        QFETCH(qint64, secondsLeft);
        QFETCH(QString, text);
        QFETCH(QString, role);
        host = std::make_unique<Host>();
        const Booking b =
            booking({{"status", "REQUESTED"},
                     {"respondBy", rig->now.addSecs(secondsLeft).toString(Qt::ISODateWithMs)}});
        host->show(new PendingCard(rig->stay.get(), b));
        auto *countdown = host->find<Countdown>(QStringLiteral("countdown-b1"));
        QVERIFY(countdown);
        auto *label = qobject_cast<QLabel *>(countdown->current());
        QVERIFY(label);
        QCOMPARE(label->text(), text);
        QCOMPARE(label->property("qmColor").toString(), role);
    }

    // Each second the countdown shows the new time on the same label (a page of requests made
    // a hundred labels a second), and a text that needs more room gets it.
    void countdownTicksInPlace()
    {
        // The deadline starts 3602 s ahead. Moving rig->now by 1 s leaves 3601 s, shown as
        // 1:00:01. Two more seconds leave 3599 s, shown as 59:59 with no hour field. Another 3600
        // s puts the deadline in the past. QTRY allows up to 5 s for the next tick. Each step
        // checks that current() is still the same QLabel pointer, so the label is reused and not
        // replaced.
        host = std::make_unique<Host>();
        const Booking b =
            booking({{"status", "REQUESTED"},
                     {"respondBy", rig->now.addSecs(3602).toString(Qt::ISODateWithMs)}});
        host->show(new PendingCard(rig->stay.get(), b));
        auto *countdown = host->find<Countdown>(QStringLiteral("countdown-b1"));
        QVERIFY(countdown);
        auto *label = qobject_cast<QLabel *>(countdown->current());
        QVERIFY(label);
        rig->now = rig->now.addSecs(1);
        QTRY_COMPARE_WITH_TIMEOUT(label->text(),
                                  QStringLiteral("Reply within %1").arg(iso("1:00:01")), 5000);
        QCOMPARE(countdown->current(), label);
        rig->now = rig->now.addSecs(2);
        QTRY_COMPARE_WITH_TIMEOUT(label->text(),
                                  QStringLiteral("Reply within %1").arg(iso("59:59")), 5000);
        QCOMPARE(countdown->current(), label);

        rig->now = rig->now.addSecs(3600);
        QTRY_COMPARE_WITH_TIMEOUT(label->text(), QStringLiteral("Reply time is over"), 5000);
        QCOMPARE(countdown->current(), label);
        QCOMPARE(label->property("qmColor").toString(), QStringLiteral("danger"));
        // "Reply time is over" is longer than a clock text, so the label must grow to at least its
        // size hint. Its height must stay at the hint.
        QTRY_VERIFY(label->width() >= label->sizeHint().width());
        QCOMPARE(label->height(), label->sizeHint().height());
    }

    // A request without a deadline has no countdown; Accept and Decline need bookings.manage,
    // and are not offered before the member's rights are read.
    void requestCardButtons_data()
    {
        // "(not read)" is a marker row, not a right. With it, the test sets no member and never
        // calls rig->start(), so the rights are never loaded.
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<bool>("answers");
        QTest::newRow("may answer") << QStringList{"bookings.view", "bookings.manage"} << true;
        QTest::newRow("may only see") << QStringList{"bookings.view"} << false;
        QTest::newRow("rights not read") << QStringList{"(not read)"} << false;
    }

    void requestCardButtons()
    {
        QFETCH(QStringList, permissions);
        QFETCH(bool, answers);
        // Only real permission lists are installed and loaded. For the marker row the card is
        // built while rights are still unknown.
        if (permissions != QStringList{"(not read)"}) {
            rig->property().me = stayscript::member(permissions);
            rig->start();
        }
        host = std::make_unique<Host>();
        // The booking has no respondBy, so no countdown widget may exist. Whether Accept and
        // Decline exist must match the row's answers column.
        host->show(new PendingCard(rig->stay.get(), booking({{"status", "REQUESTED"}})));
        QVERIFY(host->find(QStringLiteral("pending-b1")));
        QVERIFY(!host->find(QStringLiteral("countdown-b1")));
        QCOMPARE(host->find(QStringLiteral("accept-b1")) != nullptr, answers);
        QCOMPARE(host->find(QStringLiteral("decline-b1")) != nullptr, answers);
    }

    // An Arabic host shows a request for two periods with a total of 500000 minor units. The
    // card's labels must include the channel line, the unit, range and nights line, and the money
    // text in Arabic.
    void pendingCardShowsTheStay()
    {
        host = std::make_unique<Host>(QStringLiteral("ar"));
        host->show(new PendingCard(
            rig->stay.get(),
            booking({{"status", "REQUESTED"}, {"periods", 2}, {"totalMinor", 500000}})));
        QStringList texts;
        for (QLabel *l : host->find(QStringLiteral("pending-b1"))->findChildren<QLabel *>())
            texts << l->text();
        QVERIFY2(texts.contains(QStringLiteral("عبر Quelmar")), qPrintable(texts.join('|')));
        // The right-to-left mark keeps a unit named in Latin letters at the reading start; the
        // name keeps its own direction.
        QVERIFY(texts.contains(QStringLiteral("\u200F\u2068Room\u2069 · ") +
                               rangeLabel(QStringLiteral("ar"), "2026-03-10", "2026-03-12") +
                               QStringLiteral(" · ليلتان")));
        QVERIFY(texts.contains(moneyText("ar", 500000)));
    }

    // Each row gives a depositMinor value and whether the refund warning must appear. 0.9 counts
    // as 0, and a negative value gives no warning either. The Undefined row is a marker that takes
    // a separate path in the test.
    void declineAsksForAReason_data()
    {
        QTest::addColumn<QJsonValue>("deposit"); // undefined: the request sends none
        QTest::addColumn<bool>("warned");
        QTest::newRow("no deposit") << QJsonValue(0) << false;
        QTest::newRow("one") << QJsonValue(1) << true;
        QTest::newRow("a deposit") << QJsonValue(100000) << true;
        QTest::newRow("under one, read as 0") << QJsonValue(0.9) << false;
        QTest::newRow("negative") << QJsonValue(-5) << false;
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << false;
    }

    // The refund warning only when the request's deposit is at least 1.
    void declineAsksForAReason()
    {
        QFETCH(QJsonValue, deposit);
        QFETCH(bool, warned);
        // For the marker row, the booking is built with an empty depositMinor value. booking()
        // must throw FormatError, so no card can be made and the test ends there.
        if (deposit.isUndefined()) {
            // The deposit is required: such a request does not read, so it has no card.
            QVERIFY_THROWS_EXCEPTION(FormatError,
                                     booking({{"status", "REQUESTED"}, {"depositMinor", {}}}));
            return;
        }
        // A route is registered for the decline POST so that any request the card sent would be
        // recorded. After the dialog is cancelled, the recorded count must still be zero.
        const QString path = QStringLiteral("/stay/bookings/b1/decline");
        rig->server->on("POST", path, CannedReply::ok(QJsonObject()));
        rig->start();
        host = std::make_unique<Host>();
        host->show(new PendingCard(rig->stay.get(),
                                   booking({{"status", "REQUESTED"}, {"depositMinor", deposit}})));
        // Cancelled: nothing is sent.
        whenShown(QStringLiteral("reason-dialog"), [warned](QDialog *d) {
            QCOMPARE(d->findChild<QLabel *>(QStringLiteral("reason-warning")) != nullptr, warned);
            d->reject();
        });
        QTest::mouseClick(host->find<QPushButton>(QStringLiteral("decline-b1")), Qt::LeftButton);
        // Once the dialog is cancelled, the Decline button must become enabled again. Only after
        // the client is quiet is the request count checked, so a late send would still be caught.
        QTRY_VERIFY(host->find<QPushButton>(QStringLiteral("decline-b1"))->isEnabled());
        QVERIFY(testing::quiet(rig->client.get()));
        QCOMPARE(rig->server->requestsTo("POST", path).size(), 0);
    }

    // Accept, a check-in from the day list and a no-show each send one request however fast
    // the button is clicked again.
    void doubleClickSendsOnce_data()
    {
        // Each row names a button and the POST path that one click on it must send.
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("path");
        QTest::newRow("accept") << "accept-r1"
                                << "/stay/bookings/r1/confirm";
        QTest::newRow("check in") << "day-action-a1"
                                  << "/stay/bookings/a1/check-in";
        QTest::newRow("no-show") << "day-action-n1"
                                 << "/stay/bookings/n1/no-show";
    }

    // The bookings give one request (r1), one arrival today (a1) and one guest who was due
    // yesterday and has not arrived (n1), so all three buttons exist together on the page.
    void doubleClickSendsOnce()
    {
        QFETCH(QString, button);
        QFETCH(QString, path);
        setSummary({});
        rig->property().bookings = QJsonArray{
            bookingJson({{"id", "r1"},
                         {"status", "REQUESTED"},
                         {"respondBy", rig->now.addSecs(3000).toString(Qt::ISODate)}}),
            bookingJson({{"id", "a1"}, {"checkIn", rig->day()}, {"checkOut", rig->day(2)}}),
            bookingJson({{"id", "n1"},
                         {"checkIn", rig->day(-1)},
                         {"checkOut", rig->day(2)},
                         {"depositMinor", 0}})};
        // The reply is delayed by 400 ms so the first request is still in flight when the second
        // click comes.
        rig->server->on("POST", path, CannedReply::ok(QJsonObject()).after(400ms));
        rig->start();
        showPage();
        // Only the no-show button opens a confirmation. Its dialog is accepted so the request is
        // actually sent.
        if (button == QLatin1String("day-action-n1"))
            whenShown(QStringLiteral("noshow-dialog"), [](QDialog *d) { d->accept(); });
        auto *b = host->find<QPushButton>(button);
        QVERIFY(b);
        QTest::mouseClick(b, Qt::LeftButton);
        // The test waits until the button is disabled, so the second click lands on a button that
        // is already busy.
        QTRY_VERIFY(!b->isEnabled());
        QTest::mouseClick(b, Qt::LeftButton);
        // The count is read twice: once as soon as it reaches one, and again after the client is
        // quiet, so a duplicate that arrives late still fails the test. No message may be
        // reported.
        QTRY_COMPARE(rig->server->requestsTo("POST", path).size(), 1);
        QVERIFY(testing::quiet(rig->client.get()));
        QCOMPARE(rig->server->requestsTo("POST", path).size(), 1);
        QCOMPARE(host->message(), QString());
    }

    // A refresh that changes nothing keeps every widget and the focus on an Accept button; a
    // changed request or arrival keeps its card, which shows the change; the focus stays.
    void refreshKeepsWidgetsAndFocus_data()
    {
        // Each row sets changed, the id of the booking a poll alters (empty for none); field, the
        // JSON field that changes; and gone, the set of widgets expected to be remade. In every
        // row the set is empty, so each card must survive the poll.
        QTest::addColumn<QString>("changed"); // the booking that changes; empty: none
        QTest::addColumn<QString>("field");
        QTest::addColumn<QSet<QString>>("gone");
        QTest::newRow("nothing changed") << QString() << QString() << QSet<QString>();
        QTest::newRow("another request") << "r2"
                                         << "guests" << QSet<QString>();
        QTest::newRow("another request's name") << "r2"
                                                << "guestName" << QSet<QString>();
        QTest::newRow("an arrival's party") << "a1"
                                            << "guests" << QSet<QString>();
        QTest::newRow("an arrival's name") << "a1"
                                           << "guestName" << QSet<QString>();
    }

    // checkPollKeepsFocus performs the poll with the focus on r1's Accept button and checks the
    // focus and the widget identities.
    void refreshKeepsWidgetsAndFocus()
    {
        QFETCH(QString, changed);
        QFETCH(QString, field);
        QFETCH(QSet<QString>, gone);
        setSummary({});
        const QString respondBy = rig->now.addSecs(3000).toString(Qt::ISODate);
        rig->property().bookings = QJsonArray{
            bookingJson({{"id", "r1"}, {"status", "REQUESTED"}, {"respondBy", respondBy}}),
            bookingJson({{"id", "r2"}, {"status", "REQUESTED"}, {"respondBy", respondBy}}),
            bookingJson({{"id", "a1"}, {"checkIn", rig->day()}, {"checkOut", rig->day(2)}})};
        rig->start();
        TodayPage *page = showPage();
        auto *accept = host->find<QPushButton>(QStringLiteral("accept-r1"));
        QVERIFY(accept);
        const QString newName = QStringLiteral("Renamed Guest");
        checkPollKeepsFocus(page, accept, changed, gone, field, newName);
        // For a rename, the guest label is looked up in the day list first and then among the
        // request cards. a1 is an arrival and r2 is a request. Both the text and the tooltip must
        // carry the new name.
        if (field == QLatin1String("guestName")) {
            auto *guest = host->find<QLabel>(QStringLiteral("day-guest-") + changed);
            if (!guest)
                guest = host->find<QLabel>(QStringLiteral("pending-guest-") + changed);
            QVERIFY(guest);
            QVERIFY(guest->text().contains(newName));
            QVERIFY(guest->toolTip().contains(newName));
        }
    }

    // An arrival updated in place acts on its latest booking: a tap opens the sheet of the
    // renamed guest.
    void updatedArrivalActsOnItsLatestBooking()
    {
        // After a refresh that only renames the guest, the same day-card widget must remain, and a
        // click on it must act on the updated booking, not on the one the card was built with.
        setSummary({});
        rig->property().bookings = QJsonArray{
            bookingJson({{"id", "a1"}, {"checkIn", rig->day()}, {"checkOut", rig->day(2)}})};
        rig->start();
        showPage();
        auto *card = host->find(QStringLiteral("day-card-a1"));
        QVERIFY(card);
        // Copies the stored booking, changes its guestName, and makes it the property's only
        // booking. testing::run then drives the refresh to its end before the card is compared.
        QJsonObject renamed = rig->property().bookings.at(0).toObject();
        renamed.insert("guestName", QStringLiteral("Renamed Guest"));
        rig->property().bookings = QJsonArray{renamed};
        testing::run(rig->stay->refresh());
        QCOMPARE(host->find(QStringLiteral("day-card-a1")), card);
        // The click lands at (20, 10) inside the card so it hits the card itself. The sheet title
        // must show the new name.
        QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(20, 10));
        QDialog *sheet = dialog(QStringLiteral("booking-sheet"));
        QVERIFY(sheet);
        auto *title = sheet->findChild<QLabel *>(QStringLiteral("sheet-title"));
        QVERIFY(title);
        QVERIFY2(title->text().contains(QStringLiteral("Renamed Guest")),
                 qPrintable(title->text()));
        sheet->reject();
        testing::drain();
    }

    // A long guest name ends in an ellipsis inside its column: the total and every button stay
    // inside the window, in both directions.
    void longNamesStayInTheirColumn_data() { longNameRows(); }

    // Each row from longNameRows gives a language and a long name. Every listed button, total,
    // countdown and card must fit within the window's width. The guest label must end in an
    // ellipsis, while its accessible name keeps the full trimmed name.
    void longNamesStayInTheirColumn()
    {
        QFETCH(QString, language);
        QFETCH(QString, name);
        setSummary({});
        rig->property().bookings =
            QJsonArray{bookingJson({{"id", "r1"},
                                    {"status", "REQUESTED"},
                                    {"guestName", name},
                                    {"respondBy", rig->now.addSecs(3000).toString(Qt::ISODate)}}),
                       bookingJson({{"id", "a1"},
                                    {"guestName", name},
                                    {"checkIn", rig->day()},
                                    {"checkOut", rig->day(2)}})};
        rig->start();
        showPage(language, 1000);
        for (const char *key : {"accept-r1", "decline-r1", "pending-total-r1", "countdown-r1",
                                "day-action-a1", "pending-r1", "day-card-a1"}) {
            QWidget *w = host->find(QString::fromLatin1(key));
            QVERIFY2(w, key);
            QVERIFY2(withinWindowWidth(w), key);
        }
        auto *guest = host->find<QLabel>(QStringLiteral("pending-guest-r1"));
        QVERIFY2(isElided(guest->text()), qPrintable(guest->text()));
        QVERIFY(guest->accessibleName().contains(name.trimmed()));
    }

    // A guest name of 5 MB (a pasted document) is cut once to a line's length: every card that
    // shows it holds a bounded text that still names the unit after the guest.
    void hugeNameIsCutOnce()
    {
        // Appends the 10-character "Guestname " until the string reaches 5 × 1024 × 1024 = 5242880
        // characters. 5242880 is a multiple of 10, so the loop stops after exactly 524288 repeats.
        QString huge;
        while (huge.size() < 5 * 1024 * 1024)
            huge += QStringLiteral("Guestname ");
        setSummary({});
        rig->property().bookings =
            QJsonArray{bookingJson({{"id", "r1"},
                                    {"status", "REQUESTED"},
                                    {"guestName", huge},
                                    {"respondBy", rig->now.addSecs(3000).toString(Qt::ISODate)}}),
                       bookingJson({{"id", "a1"},
                                    {"guestName", huge},
                                    {"checkIn", rig->day()},
                                    {"checkOut", rig->day(2)}}),
                       bookingJson({{"id", "h1"},
                                    {"status", "CHECKED_IN"},
                                    {"guestName", huge},
                                    {"checkIn", rig->day(-1)},
                                    {"checkOut", rig->day(1)}})};
        rig->start();
        showPage(QStringLiteral("en"), 1000);
        // Accessible names and tooltips must stay under 2048 characters. The " · " separator must
        // still be present, which shows that the unit text after the guest name was not cut away.
        constexpr qsizetype kBounded = 2048;
        for (const char *key : {"day-guest-a1", "in-house-guest-h1", "in-house-h1"}) {
            QWidget *w = host->find(QString::fromLatin1(key));
            QVERIFY2(w, key);
            const QString spoken = w->accessibleName();
            QVERIFY2(spoken.size() < kBounded, qPrintable(QString::number(spoken.size())));
            QVERIFY2(spoken.contains(QStringLiteral(" \u00B7 ")), key);
            QVERIFY2(w->toolTip().size() < kBounded, key);
        }
        // The request card's accessible name must also be bounded and must begin with the name's
        // start, so the cut happens at the end of the name.
        auto *pending = host->find<QLabel>(QStringLiteral("pending-guest-r1"));
        QVERIFY(pending->accessibleName().size() < kBounded);
        QVERIFY(pending->accessibleName().startsWith(QStringLiteral("Guestname")));
    }

    // At 899 wide there are no day lists. Widening the same window to 900 must build them, and
    // narrowing it to 700 must remove them again. QTRY waits for the relayout after each resize.
    void dayListsOnlyInWideWindows()
    {
        setSummary({});
        rig->start();
        showPage(QStringLiteral("en"), 899);
        QVERIFY(!host->find(QStringLiteral("day-lists")));
        host->window->resize(900, 1000);
        QTRY_VERIFY(host->find(QStringLiteral("day-lists")));
        host->window->resize(700, 1000);
        QTRY_VERIFY(!host->find(QStringLiteral("day-lists")));
    }

    // a1 arrives today and gets Check in. h1 is checked in and leaves today, so it gets Check out.
    // c1 is completed, so it gets no action, only a Completed pill. With no missed arrival, the
    // not-arrived list must not exist.
    void dayLists()
    {
        setSummary({});
        rig->property().bookings = QJsonArray{
            bookingJson({{"id", "a1"}, {"checkIn", rig->day()}, {"checkOut", rig->day(2)}}),
            bookingJson({{"id", "h1"},
                         {"status", "CHECKED_IN"},
                         {"checkIn", rig->day(-2)},
                         {"checkOut", rig->day()}}),
            bookingJson({{"id", "c1"},
                         {"status", "COMPLETED"},
                         {"checkIn", rig->day(-3)},
                         {"checkOut", rig->day()}})};
        rig->start();
        showPage();
        QVERIFY(host->find<QPushButton>(QStringLiteral("day-action-a1")));
        QCOMPARE(host->find<QPushButton>(QStringLiteral("day-action-a1"))->text(),
                 QStringLiteral("Check in"));
        QCOMPARE(host->find<QPushButton>(QStringLiteral("day-action-h1"))->text(),
                 QStringLiteral("Check out"));
        QVERIFY(!host->find(QStringLiteral("day-action-c1")));
        QCOMPARE(host->find<OutlinePill>(QStringLiteral("day-done-c1"))->text(),
                 QStringLiteral("Completed"));
        QVERIFY(!host->find(QStringLiteral("not-arrived")));
    }

    // Check-in, check-out and no-show need bookings.manage: without it the lists show statuses.
    void dayListsWithoutTheRightOfferNoAction()
    {
        // The member may only view bookings. The not-arrived list still appears for n1, but
        // neither booking gets an action button, and the arrival's pill reads Confirmed instead.
        setSummary({});
        rig->property().me = stayscript::member({"bookings.view"});
        rig->property().bookings = QJsonArray{
            bookingJson({{"id", "a1"}, {"checkIn", rig->day()}, {"checkOut", rig->day(2)}}),
            bookingJson({{"id", "n1"}, {"checkIn", rig->day(-1)}, {"checkOut", rig->day(2)}})};
        rig->start();
        showPage();
        QVERIFY(host->find(QStringLiteral("not-arrived")));
        QVERIFY(!host->find(QStringLiteral("day-action-a1")));
        QVERIFY(!host->find(QStringLiteral("day-action-n1")));
        QCOMPARE(host->find<OutlinePill>(QStringLiteral("day-done-a1"))->text(),
                 QStringLiteral("Confirmed"));
    }

    // n1 was due yesterday and has not checked in, so it sits in the not-arrived list with a
    // No-show button.
    void notArrived()
    {
        setSummary({});
        rig->property().bookings = QJsonArray{
            bookingJson({{"id", "n1"}, {"checkIn", rig->day(-1)}, {"checkOut", rig->day(2)}})};
        rig->start();
        showPage();
        QWidget *list = host->find(QStringLiteral("not-arrived"));
        QVERIFY(list);
        auto *noShow = list->findChild<QPushButton *>(QStringLiteral("day-action-n1"));
        QCOMPARE(noShow->text(), QStringLiteral("No-show"));
        // The confirmation said no: nothing is sent.
        const QString path = QStringLiteral("/stay/bookings/n1/no-show");
        rig->server->on("POST", path, CannedReply::ok(QJsonObject()));
        // The no-show confirmation must carry its warning label. Rejecting it must re-enable the
        // button and send no POST, which is checked once the client is quiet.
        whenShown(QStringLiteral("noshow-dialog"), [](QDialog *d) {
            QVERIFY(d->findChild<QLabel *>(QStringLiteral("noshow-warning")));
            d->reject();
        });
        QTest::mouseClick(noShow, Qt::LeftButton);
        QTRY_VERIFY(noShow->isEnabled());
        QVERIFY(testing::quiet(rig->client.get()));
        QCOMPARE(rig->server->requestsTo("POST", path).size(), 0);
    }

    // u1 has three rooms: two clean and one dirty. u2 is inactive. u3 has one room being cleaned
    // and one in maintenance. Only non-zero counts become pills, so u1 shows exactly "Clean 2" and
    // "Dirty 1", in that order, and u2 gets no card at all.
    void roomStatus()
    {
        setSummary({});
        QJsonObject mixed = stayscript::unit(QStringLiteral("u1"), QStringLiteral("Double"));
        mixed.insert("quantity", 3);
        mixed.insert("housekeeping",
                     QJsonObject{{"clean", 2}, {"cleaning", 0}, {"dirty", 1}, {"maintenance", 0}});
        QJsonObject off = stayscript::unit(QStringLiteral("u2"), QStringLiteral("Closed"));
        off.insert("active", false);
        QJsonObject busy = stayscript::unit(QStringLiteral("u3"), QStringLiteral("Suite"));
        busy.insert("housekeeping",
                    QJsonObject{{"clean", 0}, {"cleaning", 1}, {"dirty", 0}, {"maintenance", 1}});
        rig->property().units = QJsonArray{mixed, off, busy};
        rig->start();
        TodayPage *page = showPage();
        // The rooms' cards are made as they come into view.
        page->findChild<QScrollArea *>()->ensureWidgetVisible(
            host->find(QStringLiteral("room-status")));
        // The room cards are built lazily, so the room-status section is scrolled into view and
        // the test waits for u3's card before inspecting any room.
        QVERIFY(QTest::qWaitFor([&] { return host->find(QStringLiteral("room-u3")); }, 5000));
        QWidget *room = host->find(QStringLiteral("room-u1"));
        QVERIFY(room);
        QStringList pills;
        for (OutlinePill *p : room->findChildren<OutlinePill *>())
            pills << p->text();
        QCOMPARE(pills, (QStringList{"Clean 2", "Dirty 1"}));
        QVERIFY(!host->find(QStringLiteral("room-u2")));
        // The host uses the light palette, so pill colours are compared against QmColors::light().
        // Clean maps to success, dirty to danger and cleaning to warning. The maintenance pill is
        // checked by its text and its tint fill.
        const QmColors &colors = QmColors::light();
        QCOMPARE(host->find<OutlinePill>(QStringLiteral("hk-clean-u1"))->color(), colors.success);
        QCOMPARE(host->find<OutlinePill>(QStringLiteral("hk-dirty-u1"))->color(), colors.danger);
        QCOMPARE(host->find<OutlinePill>(QStringLiteral("hk-cleaning-u3"))->color(),
                 colors.warning);
        auto *maintenance = host->find<OutlinePill>(QStringLiteral("hk-maintenance-u3"));
        QCOMPARE(maintenance->text(), QStringLiteral("Maintenance 1"));
        QCOMPARE(maintenance->fill(), colors.tint);
    }

    // A property of hundreds of units: the room status holds a card for the rooms in view only;
    // scrolled to its end, the last room's card is made with its state.
    void roomStatusOfManyUnits()
    {
        // Sets up 300 active units, each with one clean room. The LazyRows must know all 300 keys,
        // while only the rows in view have cards.
        setSummary({});
        QJsonArray units;
        for (int i = 0; i < 300; ++i) {
            QJsonObject u =
                stayscript::unit(QStringLiteral("m%1").arg(i), QStringLiteral("Room %1").arg(i));
            u.insert("housekeeping",
                     QJsonObject{{"clean", 1}, {"cleaning", 0}, {"dirty", 0}, {"maintenance", 0}});
            units.append(u);
        }
        rig->property().units = units;
        rig->start();
        TodayPage *page = showPage();
        auto *scroll = page->findChild<QScrollArea *>();
        auto *rows =
            page->findChild<QWidget *>(QStringLiteral("room-status"))->findChild<LazyRows *>();
        QCOMPARE(rows->count(), 300);
        // reveal on the first key brings the first room into view. The test then waits for its
        // card and lets the layout settle before counting.
        QVERIFY(rows->reveal(rows->keys().first()));
        QVERIFY(QTest::qWaitFor([&] { return host->find(QStringLiteral("room-m0")); }, 5000));
        testing::settle(100ms);
        // Counts the page's widgets whose object name starts with "room-m", which are the room
        // cards. Pills are named "hk-…" and do not match.
        const auto cards = [&] {
            qsizetype n = 0;
            for (QWidget *w : page->findChildren<QWidget *>()) {
                if (w->objectName().startsWith(u"room-m"))
                    ++n;
            }
            return n;
        };
        // Near the top, fewer than 40 of the 300 cards may exist and the last one must not. After
        // scrolling to the end, the last room's pill must appear with "Clean 1", and the count
        // must stay under 80, so the scroll did not build every card.
        QVERIFY2(cards() < 40, qPrintable(QString::number(cards())));
        QVERIFY(!host->find(QStringLiteral("room-m299")));
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        QVERIFY(QTest::qWaitFor([&] { return host->find(QStringLiteral("hk-clean-m299")); }, 5000));
        QCOMPARE(host->find<OutlinePill>(QStringLiteral("hk-clean-m299"))->text(),
                 QStringLiteral("Clean 1"));
        QVERIFY(cards() < 80);
    }

    // Two cases reach a property with no active unit: one inactive unit, or no unit at all.
    void roomStatusWithoutActiveUnits_data()
    {
        QTest::addColumn<bool>("anyUnit");
        QTest::newRow("every unit inactive") << true;
        QTest::newRow("no unit") << false;
    }

    void roomStatusWithoutActiveUnits()
    {
        QFETCH(bool, anyUnit);
        setSummary({});
        QJsonObject off = stayscript::unit(QStringLiteral("u1"), QStringLiteral("Closed"));
        off.insert("active", false);
        rig->property().units = anyUnit ? QJsonArray{off} : QJsonArray{};
        rig->start();
        showPage();
        QWidget *section = host->find(QStringLiteral("room-status"));
        QVERIFY(section);
        QStringList texts;
        // Only labels visible within the section are collected. With an inactive unit only the
        // heading shows; with no unit at all the "No units yet." text shows as well.
        for (QLabel *l : section->findChildren<QLabel *>()) {
            if (l->isVisibleTo(section))
                texts << l->text();
        }
        const QStringList expected =
            anyUnit ? QStringList{"Room status"} : QStringList{"Room status", "No units yet."};
        QCOMPARE(texts, expected);
        // Without an active unit the walk-in tile opens nothing.
        QTest::mouseClick(host->find(QStringLiteral("qa-walkin")), Qt::LeftButton);
        testing::settle(50ms);
        for (QWidget *w : QApplication::topLevelWidgets())
            QVERIFY(w->objectName() != QStringLiteral("owner-booking-dialog") || !w->isVisible());
    }

    // Two unread messages raise the unread alert. h1 is still checked in a day after its checkout,
    // which raises the overstay alert. The member holds view, audit.close and messages.use, but
    // not the rights for the walk-in and expense tiles, so those tiles are absent.
    void extras()
    {
        QJsonObject s = stayscript::summary(rig->day());
        rig->property().summaries = {s}; // housekeeping: one dirty
        rig->property().unread = 2;
        rig->property().me = stayscript::member({"bookings.view", "audit.close", "messages.use"});
        rig->property().bookings = QJsonArray{bookingJson({{"id", "h1"},
                                                           {"status", "CHECKED_IN"},
                                                           {"checkIn", rig->day(-3)},
                                                           {"checkOut", rig->day(-1)}})};
        rig->start();
        showPage();
        QVERIFY(host->find(QStringLiteral("alert-unread")));
        QVERIFY(host->find(QStringLiteral("alert-dirty")));
        QVERIFY(host->find(QStringLiteral("alert-overstay")));
        QVERIFY(!host->find(QStringLiteral("qa-walkin")));
        QVERIFY(!host->find(QStringLiteral("qa-expense")));
        // Each click must ask the page to open a destination. opened must list them in click
        // order, and the unread alert leads to the bookings page.
        QTest::mouseClick(host->find(QStringLiteral("qa-audit")), Qt::LeftButton);
        QTest::mouseClick(host->find(QStringLiteral("alert-unread")), Qt::LeftButton);
        QTest::mouseClick(host->find(QStringLiteral("qa-timeline")), Qt::LeftButton);
        QCOMPARE(opened, (QStringList{"audit", "bookings", "timeline"}));
        // A guest in house opens the booking sheet.
        QTest::mouseClick(host->find(QStringLiteral("in-house-h1")), Qt::LeftButton);
        QDialog *sheet = dialog(QStringLiteral("booking-sheet"));
        QVERIFY(sheet);
        sheet->reject();
    }

    // Pictures of long guest names (nothing is compared), in Arabic, English and French, light
    // and dark.
    void longNameScreenshots_data() { screenshotRowsWithFrench(); }

    // Builds its own Host with the row's language and theme, and shows a TodayPage with a
    // navigation callback that does nothing. names needs at least three entries: r1 and a2 share
    // the third name, so it appears both as a request and as an arrival.
    void longNameScreenshots()
    {
        QFETCH(QString, language);
        QFETCH(bool, dark);
        const QStringList names = longNames();
        setSummary({});
        rig->property().bookings =
            QJsonArray{bookingJson({{"id", "r1"},
                                    {"status", "REQUESTED"},
                                    {"guestName", names[2]},
                                    {"respondBy", rig->now.addSecs(3000).toString(Qt::ISODate)}}),
                       bookingJson({{"id", "r2"},
                                    {"status", "REQUESTED"},
                                    {"guestName", names[0]},
                                    {"respondBy", rig->now.addSecs(3000).toString(Qt::ISODate)}}),
                       bookingJson({{"id", "a1"},
                                    {"guestName", names[1]},
                                    {"checkIn", rig->day()},
                                    {"checkOut", rig->day(2)}}),
                       bookingJson({{"id", "a2"},
                                    {"guestName", names[2]},
                                    {"checkIn", rig->day()},
                                    {"checkOut", rig->day(2)}})};
        rig->start();
        host = std::make_unique<Host>(language, dark);
        host->window->resize(1000, 1500);
        host->show(new TodayPage(rig->stay.get(), [](const QString &) {}));
        // The settle gives the layout and eliding time to finish before the window is grabbed. A
        // failed save fails the test.
        testing::settle(200ms);
        const QString suffix =
            language + (dark ? QStringLiteral("-dark") : QStringLiteral("-light"));
        QVERIFY(host->window->grab().save(
            QDir(screenshotFolder()).filePath("today-long-names-" + suffix + ".png")));
    }
};

// Requests answered on the today page reach the development server.
class TestTodayPageLive : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Needs at least two pending requests on the development server. The first is accepted, and
    // the server's market must show CONFIRMED before its card goes. The second must have a zero
    // deposit, so declining it shows no refund warning.
    void acceptAndDeclineFromTheCards()
    {
        ScreenRig live({.size = QSize(1000, 1400)});
        live.show(new TodayPage(live.stay.get(), [](const QString &) {}));
        QVERIFY(live.stay->pending().size() >= 2);
        const QString first = live.stay->pending().at(0).id;
        const QString second = live.stay->pending().at(1).id;
        // The demo's requests are paid on arrival: no deposit to refund, so no warning below.
        QCOMPARE(live.stay->pending().at(1).depositMinor, 0);
        QTest::mouseClick(live.find<QPushButton>(QStringLiteral("accept-") + first),
                          Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(live.server->market().findStay(first)->status,
                                  QStringLiteral("CONFIRMED"), 5000);
        QTRY_VERIFY(!live.find(QStringLiteral("pending-") + first));
        // The list just moved: a separate click, not the second half of a double click.
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);

        // warned starts true, so the later QVERIFY(!warned) passes only if the handler actually
        // ran and found no warning label.
        bool warned = true;
        whenShown(QStringLiteral("reason-dialog"), [&warned](QDialog *d) {
            warned = d->findChild<QLabel *>(QStringLiteral("reason-warning")) != nullptr;
            // The reason is typed with spaces around it. The server must store it trimmed as "no
            // room", and no message may be reported.
            QTest::keyClicks(d->findChild<QLineEdit *>(QStringLiteral("reason-field")),
                             QStringLiteral("  no room  "));
            QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("reason-confirm")),
                              Qt::LeftButton);
        });
        QTest::mouseClick(live.find<QPushButton>(QStringLiteral("decline-") + second),
                          Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(live.server->market().findStay(second)->status,
                                  QStringLiteral("DECLINED"), 5000);
        QCOMPARE(live.server->market().findStay(second)->reason,
                 std::optional<QString>(QStringLiteral("no room")));
        QVERIFY(!warned);
        QTRY_VERIFY(!live.find(QStringLiteral("pending-") + second));
        QCOMPARE(live.message(), QString());
    }

    // A double click on Accept: the first press confirms the request, its card goes and the
    // next request's card slides under the pointer before the second press, 250 ms later. The
    // second press acts on nothing; only a separate click later answers the next request.
    void doubleClickOnAcceptConfirmsOneRequest()
    {
        // The list holds presses for the double-click interval from its move. The second press
        // comes 250 ms after the first, or once the list has been laid out when the machine is
        // loaded: a long interval keeps it inside the hold however late that is.
        QStyleHints *hints = QGuiApplication::styleHints();
        // Raises the system double-click interval to 4000 ms. The scope guard restores the old
        // value on every exit, including an early return from a failed QVERIFY, so later tests are
        // not affected.
        const int interval = hints->mouseDoubleClickInterval();
        hints->setMouseDoubleClickInterval(4000);
        const auto restore =
            qScopeGuard([hints, interval] { hints->setMouseDoubleClickInterval(interval); });
        ScreenRig live({.size = QSize(1000, 1400)});
        live.show(new TodayPage(live.stay.get(), [](const QString &) {}));
        QVERIFY(live.stay->pending().size() >= 2);
        const QString first = live.stay->pending().at(0).id;
        const QString second = live.stay->pending().at(1).id;
        const auto confirms = [&](const QString &id) {
            return live.http().count("POST", QStringLiteral("/stay/bookings/%1/confirm").arg(id));
        };
        QWindow *screen = live.window->windowHandle();
        auto *accept = live.find<QPushButton>(QStringLiteral("accept-") + first);
        QVERIFY(accept);
        // The point is the first Accept button's centre in window coordinates. Clicks go to the
        // QWindow at that point, so each one hits whatever widget lies there at that moment, not a
        // fixed button.
        const QPoint at = accept->mapTo(live.window.get(), accept->rect().center());

        QElapsedTimer sinceFirst;
        sinceFirst.start();
        QTest::mouseClick(screen, Qt::LeftButton, {}, at);
        QTRY_VERIFY_WITH_TIMEOUT(!live.shown(QStringLiteral("pending-") + first), 5000);
        // Makes the second press come 250 ms after the first. If the card took longer than that to
        // go, the wait is clamped to zero and the press comes at once.
        QTest::qWait(int(std::max<qint64>(0, 250 - sinceFirst.elapsed())));
        // What the second press would land on, once the list has moved up: the next request's
        // Accept.
        const auto underPointer = [&] {
            QWidget *under = live.window->childAt(at);
            return under ? under->objectName() : QString();
        };
        // Only once the next request's Accept sits under the pointer is the second press sent. It
        // must fall inside the hold, so the second request gets no confirm and stays REQUESTED on
        // the server.
        QTRY_COMPARE_WITH_TIMEOUT(underPointer(), QStringLiteral("accept-") + second, 2000);
        QTest::mouseClick(screen, Qt::LeftButton, {}, at);

        QVERIFY(testing::quiet(live.client.get()));
        testing::settle(100ms);
        QCOMPARE(confirms(first), 1);
        QCOMPARE(confirms(second), 0);
        QCOMPARE(live.server->market().findStay(second)->status, QStringLiteral("REQUESTED"));

        // Past the double-click interval a click is a click again.
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval());
        QTest::mouseClick(screen, Qt::LeftButton, {}, at);
        QTRY_COMPARE_WITH_TIMEOUT(confirms(second), 1, 5000);
    }

    // A poll that passes while the reason is typed does not lose the decline: once confirmed it
    // reaches the server, once, and nothing is reported as failed.
    void declineConfirmedAfterAPoll()
    {
        // The reason dialog is opened first, then a refresh runs while it is open. The spy proves
        // the poll emitted changed. The dialog must stay visible, and the request must still be
        // REQUESTED.
        testrig::ScreenRig live({.size = QSize(1000, 1400)});
        live.show(new TodayPage(live.stay.get(), [](const QString &) {}));
        QVERIFY(!live.stay->pending().isEmpty());
        const QString id = live.stay->pending().at(0).id;
        const auto statusOf = [&] { return live.server->market().findStay(id)->status; };
        live.click(QStringLiteral("decline-") + id);
        QDialog *reason = testrig::dialog(QStringLiteral("reason-dialog"));
        QVERIFY(reason);

        QSignalSpy changes(live.stay.get(), &StayController::changed);
        testing::run(live.stay->refresh());
        QVERIFY(!changes.isEmpty());
        QVERIFY(reason->isVisible());
        QCOMPARE(statusOf(), QStringLiteral("REQUESTED"));

        // Types the reason and confirms it through the dialog's Probe. The decline must reach the
        // server once, with the reason, remove the card, and report no message.
        const testrig::Probe in{reason};
        in.type(QStringLiteral("reason-field"), QStringLiteral("no room"));
        in.click(QStringLiteral("reason-confirm"));
        QTRY_COMPARE_WITH_TIMEOUT(statusOf(), QStringLiteral("DECLINED"), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!live.shown(QStringLiteral("pending-") + id), 5000);
        QCOMPARE(live.server->market().findStay(id)->reason,
                 std::optional<QString>(QStringLiteral("no room")));
        testing::settle(100ms);
        QCOMPARE(live.message(), QString());
    }

    // Pictures for a person to look at (nothing is compared): the page and a sheet, in Arabic
    // and English, light and dark.
    void screenshots_data() { screenshotRows(); }

    // A 3400-high window shows the whole page for one picture, taken after the client is quiet.
    // The test then takes the first checked-in booking from calendarBookings, shrinks the window,
    // and opens that guest's sheet from its in-house row for a second picture. The sheet is
    // rejected and events are drained so no dialog outlives the test.
    void screenshots()
    {
        QFETCH(QString, language);
        QFETCH(bool, dark);
        const QString suffix =
            language + (dark ? QStringLiteral("-dark") : QStringLiteral("-light"));
        ScreenRig live({.language = language, .dark = dark, .size = QSize(1000, 3400)});
        live.show(new TodayPage(
            live.stay.get(), [](const QString &) {}, live.window.get()));
        QVERIFY(testing::quiet(live.client.get()));
        const QDir folder(screenshotFolder());
        QVERIFY(live.window->grab().save(folder.filePath("today-" + suffix + ".png")));

        QList<Booking> all = live.stay->calendarBookings();
        const auto inHouse = std::find_if(all.cbegin(), all.cend(), [](const Booking &b) {
            return b.status == BookingStatus::checkedIn;
        });
        QVERIFY(inHouse != all.cend());
        live.window->resize(1000, 900);
        testing::drain();
        QTest::mouseClick(live.find(QStringLiteral("in-house-") + inHouse->id), Qt::LeftButton);
        QDialog *sheet = dialog(QStringLiteral("booking-sheet"));
        QVERIFY(sheet);
        QVERIFY(testing::quiet(live.client.get()));
        QVERIFY(sheet->grab().save(folder.filePath("sheet-" + suffix + ".png")));
        sheet->reject();
        testing::drain();
    }
};

// Runs both test classes in a single QApplication, each in its own scope so the first object is
// destroyed before the second runs. The results are OR-ed, so the exit status is non-zero when
// either class reports a failure.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    int status = 0;
    {
        TestTodayPage t;
        status |= QTest::qExec(&t, argc, argv);
    }
    {
        TestTodayPageLive t;
        status |= QTest::qExec(&t, argc, argv);
    }
    return status;
}

#include "tst_today_page.moc"
