// The inbox against the development server: the figures and timers as the server gives them,
// the filter, a conversation opened as a page, the reply target, and how members reach it.

#include "data/ops_api.h"
#include "l10n/bidi_runs.h"
#include "l10n/tables/ops_strings.h"
#include "state/stay_controller.h"
#include "support/screen_rig.h"
#include "theme/qm_theme.h"
#include "theme/stat_card.h"
#include "ui/home/home_screen.h"
#include "ui/kit/lazy_rows.h"
#include "ui/kit/navigator.h"
#include "ui/ops/inbox/inbox_page.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QJsonArray>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// kInbox embeds the same organization id as kOrg, so intercepts on kInbox catch the page's reads
// for kOrg.
const QString kOrg = QStringLiteral("org-yasmine");
const QString kInbox = QStringLiteral("/organizations/org-yasmine/stay/inbox");
// Expected texts come from the English table, so these comparisons hold only where the rig runs in
// English, as it does unless a language is given.
const OpsStrings en = OpsStrings::forLanguage(QStringLiteral("en"));

// An inbox of `count` conversations "bk-long-<n>", each last message "<said> <n>".
QJsonObject longInbox(int count, const QString &said)
{
    QJsonArray conversations;
    for (int i = 0; i < count; ++i) {
        // Each conversation varies by index: number 5000 + i, unread cycling 0, 1, 2 through i %
        // 3, and awaiting only at index 0; for example i = 4 gives "bk-long-4", number 5004,
        // unread 1 and body "<said> 4".
        conversations.append(QJsonObject{
            {"bookingId", QStringLiteral("bk-long-%1").arg(i)},
            {"number", 5000 + i},
            {"guestName", QStringLiteral("Guest %1").arg(i)},
            {"unitName", "Room 101"},
            {"lastMessage",
             QJsonObject{{"sender", "GUEST"}, {"body", QStringLiteral("%1 %2").arg(said).arg(i)}}},
            {"unread", i % 3},
            {"awaiting", i == 0},
            {"minutesLeft", 30}});
    }
    // The figures do not depend on count: one awaiting, none overdue, a 20 min average and a 45
    // min target, which longInboxShownWhole expects to see unchanged on the page.
    return QJsonObject{
        {"settings", QJsonObject{{"replyTargetMinutes", 45}}},
        {"stats", QJsonObject{{"awaiting", 1}, {"overdue", 0}, {"avgReplyMinutes", 20}}},
        {"conversations", conversations}};
}

// Keys in the order longInbox writes them, for comparing with the keys the page's rows hold; a
// count of 0 gives an empty list.
QStringList longInboxKeys(int count)
{
    QStringList keys;
    for (int i = 0; i < count; ++i)
        keys << QStringLiteral("bk-long-%1").arg(i);
    return keys;
}
} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name.
class TestInboxPage : public QObject
{
    Q_OBJECT

private slots:
    // Each row pairs a number of minutes with the expected dur and left texts; negative minutes
    // read as "Late by" plus the absolute amount, so -75 becomes 1 h 15 min.
    void durations_data()
    {
        QTest::addColumn<qint64>("minutes");
        QTest::addColumn<QString>("duration");
        QTest::addColumn<QString>("timer");
        QTest::newRow("zero") << qint64(0) << "0 min"
                              << "0 min left to reply";
        QTest::newRow("under an hour") << qint64(45) << "45 min"
                                       << "45 min left to reply";
        QTest::newRow("whole hours") << qint64(120) << "2 h"
                                     << "2 h left to reply";
        QTest::newRow("hours and minutes") << qint64(135) << "2 h 15 min"
                                           << "2 h 15 min left to reply";
        QTest::newRow("late") << qint64(-75) << ""
                              << "Late by 1 h 15 min";
        QTest::newRow("late by minutes") << qint64(-1) << ""
                                         << "Late by 1 min";
    }

    // dur is checked only when the row gives a duration, so the negative rows exercise left alone.
    void durations()
    {
        QFETCH(qint64, minutes);
        QFETCH(QString, duration);
        QFETCH(QString, timer);
        if (!duration.isEmpty())
            QCOMPARE(InboxPage::dur(en, minutes), duration);
        QCOMPARE(InboxPage::left(en, minutes), timer);
    }

    // Accepted targets run from 5 to 1440 inclusive; spaces around the number are dropped, but a
    // unit, sign, fraction, empty text or non-ASCII digits refuse it.
    void replyTarget_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("minutes"); // -1: refused
        QTest::newRow("lowest") << "5" << qint64(5);
        QTest::newRow("highest") << "1440" << qint64(1440);
        QTest::newRow("spaces around") << " 90 " << qint64(90);
        QTest::newRow("too short") << "4" << qint64(-1);
        QTest::newRow("too long") << "1441" << qint64(-1);
        QTest::newRow("fraction") << "1.5" << qint64(-1);
        QTest::newRow("with a unit") << "90 min" << qint64(-1);
        QTest::newRow("empty") << "" << qint64(-1);
        QTest::newRow("negative") << "-30" << qint64(-1);
        QTest::newRow("Arabic digits") << "٩٠" << qint64(-1);
    }

    void replyTarget()
    {
        QFETCH(QString, typed);
        QFETCH(qint64, minutes);
        // A refusal is an empty optional, and value_or(-1) turns it into the -1 the rows use; no
        // accepted value can be -1 because the range starts at 5.
        const std::optional<qint64> read = InboxPage::replyTarget(typed);
        QCOMPARE(read.value_or(-1), minutes);
    }

    // The figures and times are the server's, as loaded.
    void figuresAndTimersFromTheServer()
    {
        testrig::ScreenRig r;
        // The test reads the inbox through the same API, so the expectations follow the
        // development server's data rather than fixed values.
        const Inbox held = testing::run(r.stay->ops()->inbox(kOrg, false));
        auto *page = new InboxPage(r.stay.get());
        r.show(page);
        QVERIFY(r.waitShown("ib-stat-awaiting"));
        QCOMPARE(r.text("page-title"), en("ib_title"));
        // The counts "2" and "1" are the development server's own figures; the average goes
        // through dur, so its format follows that function.
        QCOMPARE(r.text("ib-stat-awaiting"), "2");
        QCOMPARE(r.text("ib-stat-overdue"), "1");
        QCOMPARE(r.text("ib-stat-avg"), InboxPage::dur(en, *held.avgReplyMinutes));
        auto *overdue = r.find<StatCard>("ib-card-overdue");
        // An overdue count above zero tints the card away from the plain surface; emptyInbox
        // checks the opposite case.
        QVERIFY(overdue->backgroundColor() != QmThemeContext::qm(page).surface);
        // The development server's target is 60 minutes, which dur shows as "1 h".
        QCOMPARE(r.text("ib-target-line"), "Reply target: 1 h");

        // The server is expected to list the overdue conversation first and a waiting one that is
        // not yet overdue second.
        const Conversation late = held.conversations.at(0);
        const Conversation waiting = held.conversations.at(1);
        QVERIFY(late.overdue && !waiting.overdue);
        QCOMPARE(r.text("ib-timer-" + late.bookingId), InboxPage::left(en, *late.minutesLeft));
        QVERIFY(r.text("ib-timer-" + late.bookingId).startsWith("Late by"));
        // The qmColor property names the theme role: danger for a late conversation, warning for
        // one still in time.
        QCOMPARE(r.find("ib-timer-" + late.bookingId)->property("qmColor").toString(), "danger");
        QCOMPARE(r.text("ib-timer-" + waiting.bookingId),
                 InboxPage::left(en, *waiting.minutesLeft));
        QVERIFY(r.text("ib-timer-" + waiting.bookingId).endsWith("left to reply"));
        QCOMPARE(r.find("ib-timer-" + waiting.bookingId)->property("qmColor").toString(),
                 "warning");
        QCOMPARE(r.text("ib-unread-" + late.bookingId), QString::number(late.unread));
        // The number is isolated left to right and the guest name in its own direction, joined by
        // a middle dot, so mixed scripts can't reorder the heading.
        QCOMPARE(r.text("ib-heading-" + late.bookingId),
                 ltrIsolate("#" + QString::number(late.number)) + " · " +
                     ownIsolate(*late.guestName));
        // Answered conversations have no timer and no unread count.
        for (const Conversation &c : held.conversations.mid(2)) {
            // Conversations from the third on are the answered ones: the row shows, without a
            // timer or an unread count.
            QVERIFY(r.shown("ib-" + c.bookingId));
            QVERIFY(!r.shown("ib-timer-" + c.bookingId));
            QVERIFY(!r.shown("ib-unread-" + c.bookingId));
            // A host's last message carries "You: " before the isolated body; a guest's is shown
            // bare.
            QCOMPARE(r.find("ib-last-" + c.bookingId)->accessibleName(),
                     c.lastSender == "HOST" ? "You: " + ownIsolate(c.lastBody) : c.lastBody);
        }
        QCOMPARE(r.find("ib-last-" + late.bookingId)->accessibleName(), late.lastBody);
    }

    // However long the list (a long one comes in many pieces and is read on worker threads),
    // every conversation has its row in the server's order and the figures are the server's. A
    // second read, which changed the first conversation and dropped the last, shows just that.
    void longInboxShownWhole_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("three") << 3;
        // Three thousand rows take the path where the list arrives in pieces and is read on worker
        // threads.
        QTest::newRow("three thousand") << 3000;
    }

    void longInboxShownWhole()
    {
        QFETCH(int, count);
        testrig::ScreenRig r;
        r.http().intercept("GET", kInbox, CannedReply::ok(longInbox(count, "Hello")));
        auto *page = new InboxPage(r.stay.get());
        r.show(page);
        // The first row's last-message label appearing means the first batch of rows has been
        // built.
        QVERIFY(r.waitShown("ib-last-bk-long-0"));
        auto *rows = page->findChild<LazyRows *>();
        QVERIFY(rows);
        // The row keys list every booking in server order, even before every row has been made.
        QCOMPARE(rows->keys(), longInboxKeys(count));
        QCOMPARE(r.text("ib-stat-awaiting"), "1");
        QCOMPARE(r.text("ib-stat-overdue"), "0");
        QCOMPARE(r.text("ib-stat-avg"), InboxPage::dur(en, 20));
        QCOMPARE(r.text("ib-target-line"), "Reply target: 45 min");
        QCOMPARE(r.text("ib-heading-bk-long-0"),
                 ltrIsolate("#5000") + " · " + ownIsolate("Guest 0"));
        // A row made again leaves its old card behind for a moment: none shows meanwhile.
        const auto said = [&r](const QString &key) {
            const QWidget *last = r.find("ib-last-" + key);
            return last ? last->accessibleName() : QString();
        };
        // A long list makes even the rows in view over a few turns.
        QTRY_COMPARE(said("bk-long-0"), "Hello 0");
        QTRY_COMPARE(said("bk-long-1"), "Hello 1");

        // The second answer has one conversation fewer, so bk-long-<count-1> drops, and the first
        // body becomes "Changed 0".
        QJsonObject again = longInbox(count - 1, "Hello");
        QJsonArray conversations = again.value("conversations").toArray();
        QJsonObject first = conversations.at(0).toObject();
        first.insert("lastMessage", QJsonObject{{"sender", "GUEST"}, {"body", "Changed 0"}});
        conversations.replace(0, first);
        again.insert("conversations", conversations);
        // Installed before the event so that the reread receives the new answer.
        r.http().intercept("GET", kInbox, CannedReply::ok(again));
        // Read again in place (as on a change of language): the rows are kept by booking.
        QEvent languageChange(QEvent::LanguageChange);
        // A LanguageChange event makes the page read the inbox again without being rebuilt.
        QApplication::sendEvent(page, &languageChange);
        QTRY_COMPARE(rows->keys(), longInboxKeys(count - 1));
        QTRY_COMPARE(said("bk-long-0"), "Changed 0");
        QTRY_COMPARE(said("bk-long-1"), "Hello 1");
        // The same LazyRows object survives the reread: rows are updated by booking key rather
        // than the list being replaced.
        QCOMPARE(page->findChild<LazyRows *>(), rows);
    }

    void filterAsksTheServer()
    {
        testrig::ScreenRig r;
        r.show(new InboxPage(r.stay.get()));
        QVERIFY(r.waitShown("ib-filter-all"));
        QCOMPARE(r.find("ib-filter-all")->accessibleName().isEmpty(), false);
        QVERIFY(r.find<QAbstractButton>("ib-filter-all")->isChecked());
        // The first load sends no query, because "all" is the chip chosen at the start.
        QCOMPARE(r.http().requestsTo("GET", kInbox).last().query, QString());
        r.click("ib-filter-awaiting");
        QTRY_COMPARE(r.http().count("GET", kInbox), 2);
        QCOMPARE(r.http().requestsTo("GET", kInbox).last().query, "filter=AWAITING");
        QVERIFY(r.waitShown("ib-filter-awaiting"));
        QVERIFY(r.find<QAbstractButton>("ib-filter-awaiting")->isChecked());
        // The test's own awaiting-only read tells how many rows to expect; it is the third GET
        // counted below.
        const Inbox waiting = testing::run(r.stay->ops()->inbox(kOrg, true));
        // Rows are found by object names beginning "ib-bk-", one for each conversation.
        QTRY_COMPARE(r.root->findChildren<QWidget *>(QRegularExpression("^ib-bk-")).size(),
                     waiting.conversations.size());
        // The chosen chip again changes nothing.
        r.click("ib-filter-awaiting");
        // settle lets any pending request go out first, so a stray reload would show up as a
        // fourth GET.
        testing::settle();
        QCOMPARE(r.http().count("GET", kInbox), 3); // two of the page's, one of the test's
        QVERIFY(r.find<QAbstractButton>("ib-filter-awaiting")->isChecked());
        r.click("ib-filter-all");
        // Going back to "all" sends the fourth GET, again without a query.
        QTRY_COMPARE(r.http().count("GET", kInbox), 4);
        QCOMPARE(r.http().requestsTo("GET", kInbox).last().query, QString());
    }

    // A conversation opens as its own page; closing it reads the inbox again.
    void conversationOpensAsAPage()
    {
        testrig::ScreenRig r;
        const Inbox held = testing::run(r.stay->ops()->inbox(kOrg, false));
        const Conversation late = held.conversations.first();
        r.show(new InboxPage(r.stay.get()));
        // Waiting for the unread count confirms that the first conversation has unread messages
        // before it is opened.
        QVERIFY(r.waitShown("ib-unread-" + late.bookingId));
        // The count is taken before opening, so the read on closing is measured from here.
        const int reads = r.http().count("GET", kInbox);
        r.click("ib-" + late.bookingId);
        QVERIFY(r.waitShown("ms-page"));
        QWidget *conversation = r.find("ms-page");
        // The conversation page's title repeats the inbox heading: the isolated number, a middle
        // dot, the isolated guest name.
        QCOMPARE(testrig::Probe{conversation}.text("page-title"),
                 ltrIsolate("#" + QString::number(late.number)) + " · " +
                     ownIsolate(*late.guestName));
        QVERIFY(testrig::Probe{conversation}.waitShown("ms-field"));
        r.screenshot("inbox-conversation");
        popPage(conversation);
        // Closing the page causes exactly one more inbox read.
        QTRY_COMPARE(r.http().count("GET", kInbox), reads + 1);
        // Read now: no unread count any more.
        QTRY_VERIFY(r.shown("ib-" + late.bookingId) && !r.shown("ib-unread-" + late.bookingId));
    }

    void replyTargetSaved()
    {
        testrig::ScreenRig r;
        r.show(new InboxPage(r.stay.get()));
        QVERIFY(r.waitShown("ib-settings"));
        QCOMPARE(r.find("ib-settings")->accessibleName(), en("ib_settings"));
        r.click("ib-settings");
        // The QPointer goes null once the dialog is destroyed, which is how the successful save is
        // later seen to close it.
        QPointer<QDialog> d = testrig::dialog("ops-dialog");
        QVERIFY(d);
        const testrig::Probe in{d};
        auto *target = in.find<QLineEdit>("ib-target");
        // The dialog starts from the server's current settings: a 60 minute target with
        // notification on.
        QCOMPARE(target->text(), "60");
        QVERIFY(in.find<QCheckBox>("ib-notify")->isChecked());
        const QString path = "/organizations/" + kOrg + "/stay/message-settings";
        // Each refused value shows the range message and leaves the dialog open, and none of them
        // sends a PUT.
        for (const char *refused : {"4", "1441", "1.5"}) {
            target->setText(QString::fromLatin1(refused));
            in.click("ops-dialog-save");
            QTRY_COMPARE(r.message(), en("ib_target_range"));
            QVERIFY(d && d->isVisible());
        }
        QCOMPARE(r.http().count("PUT", path), 0);
        target->setText("90");
        in.find<QCheckBox>("ib-notify")->setChecked(false);
        in.click("ops-dialog-save");
        QTRY_VERIFY(!d);
        // The body carries both fields as set: 90 minutes and notification off.
        QCOMPARE(r.http().requestsTo("PUT", path).first().json().toObject(),
                 QJsonObject({{"replyTargetMinutes", 90}, {"notifyOverdue", false}}));
        // Once saved, the target line shows 90 minutes as "1 h 30 min".
        QTRY_COMPARE(r.text("ib-target-line"), "Reply target: 1 h 30 min");
        QCOMPARE(r.message(), en("saved"));
    }

    void noTargetSettingWithoutTheRight()
    {
        // start = false lets the member be started with a chosen role and permissions.
        testrig::ScreenRig r({.start = false});
        // With only bookings.view and messages.use the settings button is absent, while the target
        // line still shows.
        r.startAs("RECEPTION", {"bookings.view", "messages.use"});
        r.show(new InboxPage(r.stay.get()));
        QVERIFY(r.waitShown("ib-target-line"));
        QVERIFY(!r.shown("ib-settings"));
    }

    // What a sparse answer shows: the defaults, a dash for the average, the empty line.
    void emptyInbox()
    {
        testrig::ScreenRig r;
        // An empty object: no stats, no settings and no conversations.
        r.http().intercept("GET", kInbox, CannedReply::ok(QJsonObject()));
        r.show(new InboxPage(r.stay.get()));
        QVERIFY(r.waitShown("ib-empty"));
        QCOMPARE(r.text("ib-empty"), en("ib_empty"));
        // An em dash stands in for the missing average.
        QCOMPARE(r.text("ib-stat-avg"), "\u2014");
        // Without settings in the answer the line still reads "1 h".
        QCOMPARE(r.text("ib-target-line"), "Reply target: 1 h");
        // With no overdue count the card keeps the plain surface colour.
        QCOMPARE(r.find<StatCard>("ib-card-overdue")->backgroundColor(),
                 QmThemeContext::qm(r.window.get()).surface);
    }

    void failedLoadOffersRetry()
    {
        testrig::ScreenRig r;
        int calls = 0;
        // The first call fails with 500 and each later one returns an empty inbox, so the retry
        // succeeds.
        r.http().intercept("GET", kInbox, [&calls](const RecordedRequest &) {
            return ++calls == 1 ? CannedReply::error(500, "DOWN") : CannedReply::ok(QJsonObject());
        });
        r.show(new InboxPage(r.stay.get()));
        QVERIFY(r.waitShown("ops-load-error"));
        // The error view shows in place of the filters.
        QVERIFY(!r.shown("ib-filter-all"));
        r.click("ops-retry");
        QVERIFY(r.waitShown("ib-filter-all"));
    }

    // The inbox is one of the More page's entries, for members who may write to guests.
    void reachedFromTheMorePage_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<bool>("listed");
        QTest::newRow("wide, messages")
            << 1200 << QStringList{"bookings.view", "messages.use"} << true;
        QTest::newRow("narrow, messages")
            << 700 << QStringList{"bookings.view", "messages.use"} << true;
        QTest::newRow("without messages") << 1200 << QStringList{"bookings.view"} << false;
    }

    void reachedFromTheMorePage()
    {
        QFETCH(int, width);
        QFETCH(QStringList, permissions);
        QFETCH(bool, listed);
        testrig::ScreenRig r({.size = QSize(width, 800), .start = false});
        r.startAs("RECEPTION", permissions);
        HomeScreen *home = r.showHome();
        QVERIFY(home);
        // From 900 px wide the sidebar's More entry is used; below that, the bottom navigation's.
        const QString more = width >= 900 ? "side-more" : "nav-more";
        QVERIFY(r.waitShown(more));
        r.click(more);
        QVERIFY(r.waitShown("more-page"));
        // The entry is listed only for members with messages.use, in both layouts.
        QCOMPARE(r.shown("more-inbox"), listed);
        if (!listed)
            return;
        r.click("more-inbox");
        QVERIFY(r.waitShown("inbox"));
        QVERIFY(r.waitShown("ib-filter-all"));
        // The home screen reports the inbox as its shown page after navigation.
        QCOMPARE(home->shownPage(), std::optional(StayPage::inbox));
    }

    // A window only just too narrow for the sidebar, and a unit of a long name: the page is no
    // wider than the window; the reply target's button, the unread count and the card's edges
    // are all inside it.
    void longUnitNameFitsANarrowWindow_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("width");
        for (const char *language : {"en", "ar"}) {
            // Widths just under the 900 px sidebar threshold, in both a left-to-right and a
            // right-to-left language.
            for (int width : {820, 840, 860})
                QTest::addRow("%s %d", language, width) << QString::fromLatin1(language) << width;
        }
    }

    void longUnitNameFitsANarrowWindow()
    {
        QFETCH(QString, language);
        QFETCH(int, width);
        testrig::ScreenRig r({.language = language, .size = QSize(width, 700)});
        QJsonObject inbox = longInbox(2, "Hello");
        QJsonArray conversations = inbox.value("conversations").toArray();
        QJsonObject first = conversations.at(0).toObject();
        QString unitName;
        // The phrase is repeated until it reaches 150 characters and is then cut to exactly 150.
        while (unitName.size() < 150)
            unitName += language == u"ar" ? u"غرفة مطلة على البحر "_s : u"Sea view suite "_s;
        first.insert("unitName", unitName.left(150));
        // A two-digit unread count makes the badge wider.
        first.insert("unread", 12);
        conversations.replace(0, first);
        inbox.insert("conversations", conversations);
        r.http().intercept("GET", kInbox, CannedReply::ok(inbox));
        auto *page = new InboxPage(r.stay.get());
        r.show(page);
        QVERIFY(r.waitShown("ib-unread-bk-long-0"));
        QVERIFY(r.waitShown("ib-settings"));
        // A short wait lets the layout settle before anything is measured.
        QTest::qWait(50); // laid out
        QScrollArea *scroll = page->scrollArea();
        QVERIFY(scroll);
        // Content wider than the viewport would mean horizontal overflow; the failure message
        // gives both widths.
        QVERIFY2(scroll->widget()->width() <= scroll->viewport()->width(),
                 qPrintable(QStringLiteral("%1 > %2")
                                .arg(scroll->widget()->width())
                                .arg(scroll->viewport()->width())));
        const QRect window = r.window->rect();
        for (const QString &key : {u"ib-settings"_s, u"ib-unread-bk-long-0"_s, u"ib-bk-long-0"_s,
                                   u"ib-unit-bk-long-0"_s, u"ib-target-line"_s}) {
            QWidget *w = r.find(key);
            QVERIFY2(w, qPrintable(key));
            // Each widget's rectangle, mapped into window coordinates, must lie wholly within the
            // window.
            const QRect at(w->mapTo(r.window.get(), QPoint()), w->size());
            QVERIFY2(window.contains(at), qPrintable(key));
        }
        r.screenshot("inbox-narrow");
    }

    // Rows come from the rig's shared helper, which supplies the language and dark columns read
    // below.
    void screenshots_data() { testrig::screenshotRows(); }

    void screenshots()
    {
        QFETCH(QString, language);
        QFETCH(bool, dark);
        testrig::ScreenRig r({.language = language, .dark = dark});
        r.show(new InboxPage(r.stay.get()));
        QVERIFY(r.waitShown("ib-stat-awaiting"));
        r.screenshot("inbox");
    }
};

// QTEST_MAIN creates the application and runs the slots; the moc include is needed because a
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestInboxPage)
#include "tst_inbox_page.moc"
