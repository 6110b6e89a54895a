/*
 * Drives the client's calendar-sync wrappers in OpsApi against the development server and checks
 * what they return. Each test builds its own ScreenRig, takes the rig's OpsApi and runs each
 * coroutine to completion with testing::run. Failures surface as ApiException, and refusal() turns
 * them into a code string that can be compared. Several checks lean on the demo's starting counts:
 * two feeds on "unit-a1" and two open conflicts.
 */
#include "data/api_exception.h"
#include "data/ops_api.h"
#include "support/screen_rig.h"

#include <QJsonArray>

// The development server's calendar synchronisation as the client's wrappers read it: the
// demo's feeds, the secret address and its rotation, the checks of a new feed, paste imports,
// conflicts, and the refusals for members without "units.edit".
class TestChannelsServer : public QObject
{
    Q_OBJECT

    static QString org() { return devserver::Market::kOrgId; }

    // The code of the refusal that `task` ends in; empty when it succeeds.
    template <typename T> static QString refusal(QCoro::Task<T> task)
    {
        // The task runs to completion here. Only ApiException is caught, so any other exception
        // escapes and fails the test.
        try {
            testing::run(std::move(task));
        } catch (const ApiException &e) {
            return e.code;
        }
        // The empty string stands for success, which is why the data rows use "" as the expected
        // code of a good call.
        return {};
    }

    // Every check passes on this body. The data rows override one key at a time, so exactly that
    // key decides the result; 30 is an accepted interval, while 45 is not.
    static QJsonObject feedBody(const QString &url)
    {
        return QJsonObject{
            {"name", "Google"}, {"url", url}, {"platform", "GOOGLE"}, {"intervalMinutes", 30}};
    }

private Q_SLOTS:
    // One failing and one paused feed in the demo, and a one-off import among the feeds.
    void demo()
    {
        testrig::ScreenRig r;
        OpsApi &ops = *r.stay->ops();
        // The order matters: the first feed is the healthy one and the second is the failing one
        // that carries a lastError.
        const QList<IcalFeed> sea = testing::run(ops.icalFeeds(org(), QStringLiteral("unit-a1")));
        QCOMPARE(sea.size(), 2);
        QVERIFY(sea.at(0).active && !sea.at(0).failing());
        QVERIFY(sea.at(1).active && sea.at(1).failing() && sea.at(1).lastError);
        const QList<IcalFeed> room = testing::run(ops.icalFeeds(org(), QStringLiteral("unit-101")));
        QCOMPARE(room.size(), 2);
        QVERIFY(!room.at(0).active && room.at(0).failing());
        // The second entry on "unit-101" has no url, which marks it as the one-off import rather
        // than a followed feed.
        QVERIFY(!room.at(1).url);
        QCOMPARE(testing::run(ops.icalImports(org(), QStringLiteral("unit-101"))).size(), 1);
        // The log of the healthy feed holds three recorded runs.
        const QList<IcalSyncLog> log = testing::run(ops.icalLog(org(), sea.at(0).id));
        QCOMPARE(log.size(), 3);
        QCOMPARE(testing::run(ops.icalConflicts(org())).size(), 2);
    }

    // The secret address stays until rotated; a rotation gives a new one at once.
    void rotation()
    {
        testrig::ScreenRig r;
        OpsApi &ops = *r.stay->ops();
        const QString unit = QStringLiteral("unit-202");
        const QString first = testing::run(ops.icalPath(org(), unit));
        QVERIFY(first.startsWith(u"/v1/ical/units/"));
        QCOMPARE(testing::run(ops.icalPath(org(), unit)), first);
        // Passing true as the third argument asks for a rotation, and the call returns the new
        // address.
        const QString rotated = testing::run(ops.icalPath(org(), unit, true));
        QVERIFY(rotated != first);
        QCOMPARE(testing::run(ops.icalPath(org(), unit)), rotated);
        // Each unit has its own address, so another unit's path never equals this one.
        QVERIFY(testing::run(ops.icalPath(org(), QStringLiteral("unit-203"))) != rotated);
    }

    void addFeed_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("code");
        // An empty key means nothing is overridden, so the untouched feedBody must be accepted.
        QTest::newRow("good") << "" << QJsonValue() << "";
        QTest::newRow("no name") << "name" << QJsonValue("  ") << "VALIDATION";
        QTest::newRow("plain http")
            << "url" << QJsonValue("http://calendar.example/g.ics") << "VALIDATION";
        QTest::newRow("unknown platform") << "platform" << QJsonValue("HOMEAWAY") << "VALIDATION";
        QTest::newRow("interval off the list")
            << "intervalMinutes" << QJsonValue(45) << "VALIDATION";
        // The demo data already follows this address, so adding it again is refused as a duplicate
        // rather than as invalid.
        QTest::newRow("address already followed")
            << "url" << QJsonValue("https://www.airbnb.com/calendar/ical/48213377.ics?s=5f1c")
            << "ICAL_FEED_EXISTS";
    }

    // A new feed is fetched at once: working, with its first run in the log.
    void addFeed()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QFETCH(QString, code);
        testrig::ScreenRig r;
        OpsApi &ops = *r.stay->ops();
        QJsonObject body = feedBody(QStringLiteral("https://calendar.example/g.ics"));
        // insert replaces the existing key. For example, "intervalMinutes" goes from 30 to 45.
        if (!key.isEmpty())
            body.insert(key, value);
        QCOMPARE(refusal(ops.addIcalFeed(org(), QStringLiteral("unit-a1"), body)), code);
        const QList<IcalFeed> feeds = testing::run(ops.icalFeeds(org(), QStringLiteral("unit-a1")));
        // "unit-a1" starts with two feeds. A refused add leaves two, and an accepted one makes
        // three.
        QCOMPARE(feeds.size(), code.isEmpty() ? 3 : 2);
        if (!code.isEmpty())
            return;
        // The new feed is appended last and has already been fetched once, so its status is
        // already set.
        QCOMPARE(feeds.last().lastStatus, QStringLiteral("OK"));
        QCOMPARE(feeds.last().intervalMinutes, qint64(30));
        // The first fetch of the example address adds two blocks, as recorded in the first log
        // entry.
        QCOMPARE(testing::run(ops.icalLog(org(), feeds.last().id)).first().added, qint64(2));
        // An address that cannot be reached fails its first run.
        testing::run(ops.addIcalFeed(org(), QStringLiteral("unit-a2"),
                                     feedBody(QStringLiteral("https://nowhere.invalid/x.ics"))));
        // ".invalid" is a reserved top-level domain that never resolves, so the first fetch must
        // fail.
        QVERIFY(testing::run(ops.icalFeeds(org(), QStringLiteral("unit-a2"))).first().failing());
    }

    // Events with a start become blocks, the others are counted as skipped; text that is not a
    // calendar is refused.
    void imports()
    {
        testrig::ScreenRig r;
        OpsApi &ops = *r.stay->ops();
        // The text holds three events, and only two of them have DTSTART. That gives events = 2
        // and skipped = 1.
        const QString ics = QStringLiteral(
            "BEGIN:VCALENDAR\nBEGIN:VEVENT\nDTSTART:20270101\nEND:VEVENT\nBEGIN:VEVENT\n"
            "DTSTART:20270110\nEND:VEVENT\nBEGIN:VEVENT\nSUMMARY:x\nEND:VEVENT\nEND:VCALENDAR");
        const IcalImport made = testing::run(
            ops.importIcal(org(), QStringLiteral("unit-s1"), QStringLiteral("Old"), ics));
        QCOMPARE(made.events, qint64(2));
        QCOMPARE(made.skipped, qint64(1));
        QCOMPARE(testing::run(ops.icalImports(org(), QStringLiteral("unit-s1"))).size(), 1);
        QCOMPARE(refusal(ops.importIcal(org(), QStringLiteral("unit-s1"), QStringLiteral("Old"),
                                        QStringLiteral("not a calendar, twenty characters"))),
                 u"INVALID_ICS");
        // The list becomes empty after this single removal, which shows that the refused paste
        // above added no import.
        testing::run(ops.removeIcalImport(org(), QStringLiteral("unit-s1"), made.id));
        QVERIFY(testing::run(ops.icalImports(org(), QStringLiteral("unit-s1"))).isEmpty());
    }

    // A resolved conflict leaves the list; resolving it again is refused.
    void conflicts()
    {
        testrig::ScreenRig r;
        OpsApi &ops = *r.stay->ops();
        const QList<IcalConflict> open = testing::run(ops.icalConflicts(org()));
        testing::run(ops.resolveIcalConflict(org(), open.first().id));
        QCOMPARE(testing::run(ops.icalConflicts(org())).size(), open.size() - 1);
        // A resolved conflict can no longer be found by its id, so the second resolve gets
        // NOT_FOUND rather than a success.
        QCOMPARE(refusal(ops.resolveIcalConflict(org(), open.first().id)), u"NOT_FOUND");
    }

    void forbidden_data()
    {
        QTest::addColumn<int>("write");
        // The position of each name becomes the switch case in forbidden(). The order must match
        // those cases, and the ninth name, "resolve", falls to default.
        const char *names[] = {"add feed",    "sync",   "pause",  "remove feed", "add link",
                               "remove link", "rotate", "import", "resolve"};
        for (int i = 0; i < int(std::size(names)); ++i)
            QTest::newRow(names[i]) << i;
    }

    // Without "units.edit" every change is refused; reading stays open.
    void forbidden()
    {
        QFETCH(int, write);
        testrig::Options options;
        // The rig must not start on its own, so that startAs can start it as a MANAGER whose
        // rights lack only "units.edit".
        options.start = false;
        testrig::ScreenRig r(options);
        QStringList rights = Me::allPermissions();
        rights.removeAll(QStringLiteral("units.edit"));
        r.startAs(QStringLiteral("MANAGER"), rights);
        OpsApi &ops = *r.stay->ops();
        const QString a1 = QStringLiteral("unit-a1");
        // These reads run before any write and must succeed, which shows reading is still allowed.
        // They also collect the ids the writes need.
        const QString feed = testing::run(ops.icalFeeds(org(), a1)).first().id;
        const QString link = testing::run(ops.icalExports(org(), a1)).first().id;
        const QString conflict = testing::run(ops.icalConflicts(org())).first().id;
        QString code;
        switch (write) {
        case 0:
            code =
                refusal(ops.addIcalFeed(org(), a1, feedBody(QStringLiteral("https://g.example"))));
            break;
        case 1:
            code = refusal(ops.syncIcalFeed(org(), feed));
            break;
        case 2:
            code = refusal(ops.updateIcalFeed(org(), feed, QJsonObject{{"active", false}}));
            break;
        case 3:
            code = refusal(ops.removeIcalImport(org(), a1, feed));
            break;
        case 4:
            code = refusal(ops.addIcalExport(org(), a1, QStringLiteral("Google")));
            break;
        case 5:
            code = refusal(ops.removeIcalExport(org(), a1, link));
            break;
        case 6:
            code = refusal(ops.icalPath(org(), a1, true));
            break;
        case 7:
            code = refusal(ops.importIcal(org(), a1, QStringLiteral("x"),
                                          QStringLiteral("BEGIN:VCALENDAR\nEND:VCALENDAR")));
            break;
        default:
            code = refusal(ops.resolveIcalConflict(org(), conflict));
        }
        QCOMPARE(code, u"FORBIDDEN");
        // The counts still match the demo baseline, which shows the refused write changed nothing.
        QCOMPARE(testing::run(ops.icalFeeds(org(), a1)).size(), 2);
        QCOMPARE(testing::run(ops.icalConflicts(org())).size(), 2);
    }
};

// QTEST_MAIN supplies main(), which runs each private slot and feeds it the rows from its matching
// _data slot. The .moc include is needed because Q_OBJECT is declared in this .cpp.
QTEST_MAIN(TestChannelsServer)
#include "tst_channels_server.moc"
