// The live state against the scripted server: what a start loads, the poll's rhythm, list
// reloads driven by the summary, losing and regaining the server, switching property while
// replies are late, every action's request and error code, and the silencing of requests.

#include "alerts/alert_fakes.h"
#include "data/api_client.h"
#include "data/secure_store.h"
#include "data/stay_api.h"
#include "data/token_store.h"
#include "state/alert_controller.h"
#include "state/stay_controller.h"
#include "stay/stay_script.h"
#include "support/async_test.h"
#include "support/fake_server.h"
#include "support/log_capture.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>

#include <ctime>

using namespace std::chrono_literals;
using namespace stayscript;

namespace {

using Invoke = std::function<QCoro::Task<ActionCode>(StayController &)>;

const QString kToday = QStringLiteral("2026-03-10");

QStringList idsOf(const QList<Booking> &list)
{
    QStringList out;
    for (const Booking &b : list)
        out << b.id;
    return out;
}

QStringList idsOf(const QList<AlertItem> &list)
{
    QStringList out;
    for (const AlertItem &a : list)
        out << a.id;
    return out;
}

QJsonValue parsed(const char *json)
{
    if (!*json)
        return QJsonValue(QJsonValue::Undefined);
    return QJsonDocument::fromJson(QByteArray("[") + json + "]").array().at(0);
}

Booking bookingOf(const QJsonObject &o)
{
    return Booking::fromJson(o);
}

StayUnit unitOf(const QJsonObject &o)
{
    return StayUnit::fromJson(o);
}

// The reads of the live state whose refusal keeps (or empties) what they fill without failing
// the load.
QStringList keptWhenRefused()
{
    return {"me", "guest-phone-unlocks", "messages/unread", "profile"};
}

// The guest of the rows that do not read: no diagnostic line may name them or hold their phone.
const QString kBadGuest = QStringLiteral("Zineb Haddad");
const QString kBadPhone = QStringLiteral("+213555010203");

// A booking row as the server may send it (#1057, "rBad"), and whether the client reads it.
struct RowShape
{
    const char *name;
    QJsonValue row;
    bool readable;
};

QList<RowShape> rowShapes(const QString &status, const QString &checkIn, const QString &checkOut)
{
    QJsonObject whole = booking("rBad", 1057, status, checkIn, checkOut, "2026-03-10T13:00:00Z",
                                "2026-03-10T09:59:00Z");
    whole.insert("guestName", kBadGuest);
    whole.insert("guestPhone", kBadPhone);
    // The row with these keys changed (an undefined value takes the key out).
    const auto with = [whole](const QList<std::pair<QString, QJsonValue>> &changes) {
        QJsonObject row = whole;
        for (const auto &[key, value] : changes)
            row.insert(key, value);
        return row;
    };
    return {
        {"numbers sent as text",
         with({{"totalMinor", "500000"}, {"periods", "2"}, {"guests", "2"}}), false},
        {"a name sent as a number", with({{"guestName", 1057}}), false},
        {"a deadline that is no instant", with({{"respondBy", "tomorrow at noon"}}), false},
        {"no id", with({{"id", QJsonValue(QJsonValue::Undefined)}}), false},
        {"not an object", QJsonValue(QStringLiteral("rBad %1 %2").arg(kBadGuest, kBadPhone)),
         false},
        // A day is kept as sent, and what shows it copes with it.
        {"an impossible day", with({{"checkIn", "2026-02-30"}}), true},
    };
}

// What is wrong with the diagnostic lines written about rows left out of `list`: one at least
// when a row did not read, none otherwise, and none that holds anything of the row.
QString rowLogFault(const QStringList &lines, bool leftOut, const QString &list,
                    const QString &place)
{
    const QStringList told = lines.filter(QStringLiteral("left out"));
    if (leftOut == told.isEmpty())
        return QStringLiteral("lines about rows left out: ") + told.join(QLatin1Char('|'));
    for (const QString &line : told) {
        if (!line.contains(list) || !line.contains(place))
            return QStringLiteral("not naming %1 and %2: %3").arg(list, place, line);
    }
    for (const QString &line : lines) {
        for (const QString &content :
             {kBadGuest, kBadPhone, QStringLiteral("rBad"), QStringLiteral("1057"),
              QStringLiteral("uBad"), QStringLiteral("kBad")}) {
            if (line.contains(content))
                return QStringLiteral("a row's content in: ") + line;
        }
    }
    return {};
}

using Spoil = std::function<void(Script &)>;
using HeldIds = std::function<QStringList(const StayController &)>;

// What became of a task started without waiting for it.
struct Detached
{
    std::optional<ActionCode> code;
    std::exception_ptr error;
    bool done = false;
};

} // namespace

Q_DECLARE_METATYPE(Invoke)
Q_DECLARE_METATYPE(Spoil)
Q_DECLARE_METATYPE(HeldIds)

class TestStayController : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeServer> server;
    std::shared_ptr<MemorySecureStore> backend;
    std::unique_ptr<PersistentTokenStore> store;
    std::unique_ptr<ApiClient> client;
    std::unique_ptr<StayApi> api;
    std::shared_ptr<Script> script;
    std::shared_ptr<alertfakes::FakeMemory> memory;
    QDateTime clock;

    std::unique_ptr<StayController> make(std::chrono::milliseconds interval = 1h)
    {
        return std::make_unique<StayController>(api.get(), memory, interval,
                                                [this] { return clock; });
    }

    // Starts and waits for the first load.
    std::unique_ptr<StayController> started(std::chrono::milliseconds interval = 1h)
    {
        auto c = make(interval);
        testing::run(c->start());
        return c;
    }

    // Reads of `path` whose query holds `queryPart`.
    int countOf(const QString &path, const QString &queryPart = {}) const
    {
        int n = 0;
        for (const RecordedRequest &r : server->requests()) {
            if (r.method == "GET" && r.path == path && r.query.contains(queryPart))
                ++n;
        }
        return n;
    }

    int meCount() const { return countOf("/organizations/p1/stay/me"); }

    // The alert controller's devices as the home screen gives them, fakes that record.
    AlertPlatform alertPlatform(std::shared_ptr<alertfakes::FakeSound> sound,
                                std::shared_ptr<alertfakes::FakeNotifier> notifier) const
    {
        AlertPlatform platform;
        platform.sound = std::move(sound);
        platform.notifier = std::move(notifier);
        platform.wakeLock = std::make_shared<alertfakes::FakeWakeLock>();
        platform.memory = memory;
        platform.tick = 20ms;
        return platform;
    }

    // Runs one tick of the poll by hand (the timer's own is an hour) and waits for its reads.
    void tickOnce(StayController &c)
    {
        QTimer *timer = c.findChild<QTimer *>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(timer && timer->isActive());
        QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
        QVERIFY(testing::quiet(client.get()));
    }

    // Puts `row` first in every bookings reply it belongs to: the calendar's, and the list of its
    // status (a row that is no object, in every one).
    void addToBookingReads(const QJsonValue &row)
    {
        server->intercept(
            "GET", "/organizations/p1/stay/bookings", [this, row](const RecordedRequest &r) {
                const CannedReply reply = script->answer(r);
                QJsonArray list = QJsonDocument::fromJson(reply.body).array();
                const QUrlQuery q(r.query);
                const QStringList statuses = (q.queryItemValue("status") + ',' +
                                              q.queryItemValue("statuses", QUrl::FullyDecoded))
                                                 .split(',', Qt::SkipEmptyParts);
                if (!row.isObject() || statuses.isEmpty() ||
                    statuses.contains(row.toObject().value("status").toString()))
                    list.prepend(row);
                return CannedReply::ok(list);
            });
    }

    // What the controller holds: each list by its storage (a list taken anew has new storage),
    // the summary by a figure.
    static QMap<QString, qint64> held(const StayController &c)
    {
        const auto at = [](const auto &list) { return qint64(quintptr(list.constData())); };
        return {{"summary", c.summary()->occupancyBp},
                {"pending", at(c.pending())},
                {"calendar", at(c.calendarBookings())},
                {"confirmed", at(c.confirmed())},
                {"upcoming", at(c.upcoming())},
                {"inHouse", at(c.inHouse())},
                {"past", at(c.past())},
                {"units", at(c.units())},
                {"blocks u1", at(c.blocks().value("u1"))},
                {"blocks u2", at(c.blocks().value("u2"))},
                {"rules", at(c.rules())},
                {"unlocks", at(c.phoneUnlocks())}};
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The cases are written in UTC: a request without a deadline counts as due on 1 January
        // 2100 at midnight local time, which comes before "2099-12-31T23:00Z" east of UTC+1.
        qputenv("TZ", "UTC");
        tzset();
    }

    void init()
    {
        server = std::make_unique<FakeServer>();
        backend = std::make_shared<MemorySecureStore>();
        store = std::make_unique<PersistentTokenStore>(backend);
        store->write(Tokens{QStringLiteral("acc-1"), QStringLiteral("ref-1")});
        ApiClientOptions options;
        options.attemptLimit = 2s;
        options.readRetryDelays = {};
        client = std::make_unique<ApiClient>(server->baseUrl(), store.get(), options);
        api = std::make_unique<StayApi>(client.get());
        memory = std::make_shared<alertfakes::FakeMemory>();
        clock = QDateTime(QDate(2026, 3, 10), QTime(10, 0), Qt::UTC);

        script = std::make_shared<Script>();
        script->mine = {propertyRef("p1", "ACTIVE"), propertyRef("p3", "PENDING_REVIEW"),
                        propertyRef("p2", "ACTIVE")};
        Property &p1 = (*script)["p1"];
        p1.summaries = {summary(kToday, 3)};
        p1.units = {unit("u1", "Room 1"), unit("u2", "Room 2")};
        p1.blocks["u1"] = {block("k1", "2026-03-20", "2026-03-22")};
        p1.bookings = {
            booking("rNone", 7, "REQUESTED", "2026-03-20", "2026-03-22"),
            booking("r2099", 6, "REQUESTED", "2026-03-20", "2026-03-22", "2099-12-31T23:00:00Z"),
            booking("r1", 5, "REQUESTED", "2026-03-12", "2026-03-14", "2026-03-10T12:00:00Z",
                    "2026-03-10T09:59:00Z"),
            booking("c1", 1, "CONFIRMED", kToday, "2026-03-12"),
            booking("c2", 2, "CONFIRMED", "2026-03-08", "2026-03-09"),
            booking("h1", 3, "CHECKED_IN", "2026-03-08", kToday),
            booking("d1", 4, "COMPLETED", "2026-03-07", kToday),
        };
        p1.rules = {QJsonObject{{"code", "NO_SMOKING"}}};
        p1.unlocks = {QJsonObject{{"bookingId", "c1"},
                                  {"number", 1},
                                  {"guestPhone", "+213555000111"},
                                  {"until", "2026-03-10T12:00:00Z"}}};
        p1.unread = 3;
        p1.profile = QJsonObject{{"wilayaCode", "16"}, {"status", "ACTIVE"}, {"address", "Alger"}};

        Property &p2 = (*script)["p2"];
        p2.summaries = {summary("2026-03-11", 0)};
        p2.units = {unit("v1", "Suite")};
        p2.rules = {QJsonObject{{"code", "PETS"}, {"value", "1"}}};
        Script::install(*server, script);
    }

    void cleanup()
    {
        testing::drain();
        api.reset();
        client.reset();
        store.reset();
        server.reset();
    }

    void startLoadsTheFirstActiveProperty()
    {
        auto c = make();
        QList<AlertItem> announced;
        c->setNewOrdersCallback([&](const QList<AlertItem> &items) { announced += items; });
        QVERIFY(c->loading());
        testing::run(c->start());

        QVERIFY(!c->loading());
        QVERIFY(c->online());
        QVERIFY(!c->error());
        QCOMPARE(c->current()->id, "p1");
        QCOMPARE(c->properties().size(), 2);
        QCOMPARE(c->properties()[1].id, "p2");
        QCOMPARE(c->pendingProperties().size(), 1);
        QCOMPARE(c->pendingProperties()[0].id, "p3");
        QCOMPARE(c->summary()->pendingRequests, 3);
        QCOMPARE(c->units().size(), 2);
        QCOMPARE(c->blocks().value("u1").size(), 1);
        QVERIFY(c->blocks().value("u2").isEmpty());
        QCOMPARE(c->calendarBookings().size(), 7);
        QVERIFY(c->settingsLoaded());
        QCOMPARE(c->settings()->depositBp, 2000);
        QVERIFY(c->catalogLoaded());
        QCOMPARE(c->rules().size(), 1);
        QCOMPARE(c->phoneUnlocks().size(), 1);
        QCOMPARE(c->unread(), 3);
        QCOMPARE(c->profile()->address, "Alger");

        // Requests by deadline, one without a deadline after even the year 2099.
        QCOMPARE(idsOf(c->pending()), QStringList({"r1", "r2099", "rNone"}));
        QCOMPARE(idsOf(c->confirmed()), QStringList({"c1", "c2"}));
        QCOMPARE(idsOf(c->upcoming()), QStringList({"c1"}));
        QCOMPARE(idsOf(c->inHouse()), QStringList({"h1"}));
        QCOMPARE(idsOf(c->past()), QStringList({"d1"}));
        QCOMPARE(idsOf(c->todayArrivals()), QStringList({"c1"}));
        QCOMPARE(idsOf(c->notArrived()), QStringList({"c2"}));
        QCOMPARE(idsOf(c->todayDepartures()), QStringList({"h1", "d1"}));
        QCOMPARE(c->unitName("u2", "x", "en"), "Room 2");
        QCOMPARE(c->unitName("gone", "x", "en"), "x");

        // Every request rings; only the fresh one, and those without a creation time, are
        // announced.
        QVERIFY(c->hasAlert());
        QCOMPARE(c->alertCount(), 3);
        QCOMPARE(idsOf(c->pendingAlerts()), QStringList({"r1", "r2099", "rNone"}));
        QCOMPARE(idsOf(announced), QStringList({"r1", "r2099", "rNone"}));
    }

    void queriesOfTheLoads()
    {
        auto c = started();
        const auto bookingsQueries = [&] {
            QStringList out;
            for (const RecordedRequest &r :
                 server->requestsTo("GET", "/organizations/p1/stay/bookings"))
                out << r.query;
            return out;
        };
        const QStringList queries = bookingsQueries();
        QCOMPARE(queries.size(), 5);
        QVERIFY(queries.contains("from=2026-01-29&to=2026-04-02"));
        QVERIFY(queries.contains("from=2026-03-08&to=2027-04-14&status=REQUESTED"));
        QVERIFY(queries.contains("from=2026-01-29&to=2028-05-18&statuses=CONFIRMED"));
        QVERIFY(queries.contains("from=2025-02-03&to=2026-03-11&statuses=CHECKED_IN"));
        QVERIFY(
            queries.contains("from=2025-12-10&to=2028-05-18&statuses="
                             "COMPLETED%2CNO_SHOW%2CCANCELLED%2CDECLINED%2CEXPIRED&order=desc"));
        // The catalogue is read once per controller, the settings once per property.
        testing::run(c->refresh());
        QCOMPARE(countOf("/stay/catalog"), 1);
        QCOMPARE(countOf("/organizations/p1/stay-settings"), 1);
    }

    void calendarWindow_data()
    {
        QTest::addColumn<QDate>("month");
        QTest::addColumn<QString>("query");
        QTest::newRow("december") << QDate(2026, 12, 15) << "from=2026-10-31&to=2027-01-02";
        QTest::newRow("march of a leap year")
            << QDate(2028, 3, 31) << "from=2028-01-30&to=2028-04-02";
    }

    void calendarWindow()
    {
        QFETCH(QDate, month);
        QFETCH(QString, query);
        auto c = started();
        server->clearLog();
        testing::run(c->reloadCalendar(month));
        QCOMPARE(c->calendarMonth(), QDate(month.year(), month.month(), 1));
        QCOMPARE(countOf("/organizations/p1/stay/bookings", query), 1);
    }

    void pollRhythm()
    {
        auto c = started(60ms);
        QTRY_VERIFY_WITH_TIMEOUT(c->tick() >= 13, 10000);
        const int ticks = c->tick();
        c->dispose();
        QVERIFY(testing::quiet(client.get()));
        // A full load begins with the member then the summary (M S), a light tick with the
        // summary (S); each reads the pending requests after its summary.
        QString sequence;
        for (const RecordedRequest &r : server->requests()) {
            if (r.path == "/organizations/p1/stay/me")
                sequence += 'M';
            else if (r.path == "/organizations/p1/stay/summary")
                sequence += 'S';
        }
        QVERIFY2(sequence.startsWith("MSSSSSSMSSSSSSMS"), qPrintable(sequence));
        const int pendingReads = countOf("/organizations/p1/stay/bookings", "status=REQUESTED");
        QVERIFY(pendingReads >= sequence.count('S') - 1); // the last one may have been cut off
        QCOMPARE(meCount(), 1 + ticks / 6);
    }

    void listsReloadOnlyWhenTheSignatureChanges()
    {
        Property &p1 = (*script)["p1"];
        const QJsonObject base = summary(kToday, 3, 5000, 100000);
        // start, tick 1 (same), tick 2 (occupancy and money only), tick 3 (a new request)
        p1.summaries = {base, base, summary(kToday, 3, 7000, 999999), summary(kToday, 4)};
        auto c = started(); // ticks by hand: a slow machine cannot reach the next full load
        const auto reads = [this] {
            return QList<int>{countOf("/organizations/p1/stay/bookings", "statuses=CONFIRMED"),
                              countOf("/organizations/p1/stay/bookings", "statuses=CHECKED_IN")};
        };
        QCOMPARE(reads(), (QList<int>{1, 1}));
        tickOnce(*c);
        QCOMPARE(reads(), (QList<int>{1, 1}));
        tickOnce(*c);
        QCOMPARE(reads(), (QList<int>{1, 1}));
        tickOnce(*c);
        QCOMPARE(reads(), (QList<int>{2, 2}));
        c->dispose();
        QVERIFY(testing::quiet(client.get()));
    }

    void goingOfflineAndBack()
    {
        auto c = started(30ms);
        int lost = 0;
        c->setOnConnectionLost([&] { ++lost; });
        QSignalSpy changes(c.get(), &StayController::changed);
        script->offline = true;
        QTRY_VERIFY_WITH_TIMEOUT(!c->online(), 5000);
        QCOMPARE(lost, 1);
        QVERIFY(!c->error()); // a tick leaves the error line alone
        const int ticks = c->tick();
        QTRY_VERIFY_WITH_TIMEOUT(c->tick() >= ticks + 7, 5000); // a full tick fails too
        QCOMPARE(lost, 1);
        const qsizetype changesWhileOffline = changes.size();
        QTRY_VERIFY(c->tick() >= ticks + 10); // more failed ticks
        QCOMPARE(changes.size(), changesWhileOffline);

        script->offline = false;
        QTRY_VERIFY_WITH_TIMEOUT(c->online(), 5000);
        QCOMPARE(lost, 1);
        QVERIFY(changes.size() > changesWhileOffline);
    }

    // A tick that fails with the server's answer (an error, or a reply that does not read)
    // shows it as the error, not as a lost connection; the next good tick clears it.
    void failingTickShowsTheFailure_data()
    {
        QTest::addColumn<QString>("read");
        QTest::addColumn<CannedReply>("reply");
        QTest::addColumn<QString>("code");
        QTest::newRow("server error")
            << "bookings:REQUESTED" << CannedReply::error(500, "BOOM") << "BOOM";
        QTest::newRow("unreadable summary")
            << "summary" << CannedReply::raw(200, "[1]") << "BAD_REPLY";
        QTest::newRow("summary as a web page")
            << "summary" << CannedReply::raw(200, "<html><body>Bad gateway</body></html>")
            << "BAD_REPLY";
        QTest::newRow("truncated lists")
            << "bookings:CONFIRMED" << CannedReply::raw(200, "[{\"id\": \"c1\", \"num")
            << "BAD_REPLY";
        // Saved back as one list: a rule left out would be erased by the next save.
        QTest::newRow("rules with one that does not read")
            << "rules"
            << CannedReply::ok(QJsonArray{QJsonObject{{"code", "PETS"}}, QJsonObject{{"code", 5}}})
            << "BAD_REPLY";
        QTest::newRow("pending requests that are no list")
            << "bookings:REQUESTED" << CannedReply::ok(QJsonObject{{"id", "x"}}) << "BAD_REPLY";
    }

    void failingTickShowsTheFailure()
    {
        QFETCH(QString, read);
        QFETCH(CannedReply, reply);
        QFETCH(QString, code);
        // The lists are read on a light tick only when the figures changed.
        (*script)["p1"].summaries = {summary(kToday, 3), summary(kToday, 4)};
        auto c = started(300ms);
        int lost = 0;
        c->setOnConnectionLost([&] { ++lost; });
        QSignalSpy changes(c.get(), &StayController::changed);
        script->broken[read] = reply;
        QTRY_COMPARE_WITH_TIMEOUT(c->error(), std::optional<QString>(code), 5000);
        QVERIFY(changes.size() >= 1);
        QVERIFY(c->online());
        QCOMPARE(lost, 0);

        // The poll goes on, and the next good tick clears the failure.
        script->broken.clear();
        QTRY_VERIFY_WITH_TIMEOUT(!c->error(), 5000);
        QVERIFY(c->online());
        QCOMPARE(idsOf(c->confirmed()), QStringList({"c1", "c2"}));
    }

    // A request the client cannot read is left out of the pending ones (and logged without its
    // content): the others are listed, and a new one rings.
    void newRequestRingsBesideAnUnreadableOne_data()
    {
        QTest::addColumn<QJsonValue>("row");
        QTest::addColumn<bool>("readable");
        for (const RowShape &shape : rowShapes("REQUESTED", "2026-03-20", "2026-03-22"))
            QTest::newRow(shape.name) << shape.row << shape.readable;
    }

    void newRequestRingsBesideAnUnreadableOne()
    {
        QFETCH(QJsonValue, row);
        QFETCH(bool, readable);
        addToBookingReads(row);
        const LogCapture log;
        auto c = make();
        auto sound = std::make_shared<alertfakes::FakeSound>();
        auto notifier = std::make_shared<alertfakes::FakeNotifier>();
        AlertController alerts(alertPlatform(sound, notifier));
        alerts.attach(c.get());
        testing::run(c->start());
        QVERIFY(!c->error());
        QVERIFY(c->online());
        QCOMPARE(idsOf(c->pending()), readable ? QStringList({"r1", "rBad", "r2099", "rNone"})
                                               : QStringList({"r1", "r2099", "rNone"}));
        QTRY_VERIFY(!sound->plays.isEmpty());
        alerts.stop();

        const qsizetype plays = sound->plays.size();
        const qsizetype shown = notifier->shown.size();
        (*script)["p1"].bookings.append(booking("r1058", 1058, "REQUESTED", "2026-03-21",
                                                "2026-03-23", "2026-03-11T12:00:00Z",
                                                "2026-03-10T09:59:30Z"));
        tickOnce(*c);
        QTRY_COMPARE(notifier->shown.size(), shown + 1);
        QCOMPARE(notifier->shown.last().body, "#1058");
        QVERIFY(idsOf(c->pendingAlerts()).contains("r1058"));
        QTRY_VERIFY(sound->plays.size() > plays);
        QCOMPARE(sound->plays.last(), AlertTone::newOrder);
        QVERIFY(!c->error());
        alerts.dispose();
        c->dispose();
        const QString fault = rowLogFault(log.lines(), !readable, "bookings", "row 0");
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    // Whichever list a booking that does not read is in, today's lists, the closed bookings and
    // the calendar's keep every booking that reads; the one that reads is shown where it belongs.
    void unreadableBookingLeavesTheOthers_data()
    {
        QTest::addColumn<QJsonValue>("row");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QString>("list"); // the list of its status
        const QList<std::tuple<const char *, QString, QString, QString>> lists{
            {"requests", "REQUESTED", "2026-03-20", "2026-03-22"},
            {"arrivals", "CONFIRMED", kToday, "2026-03-12"},
            {"in house", "CHECKED_IN", "2026-03-08", kToday},
            {"closed", "COMPLETED", "2026-03-07", kToday}};
        for (const auto &[list, status, checkIn, checkOut] : lists) {
            for (const RowShape &shape : rowShapes(status, checkIn, checkOut)) {
                // A row that is no object goes to every list at once.
                if (shape.row.isObject() || status == QLatin1String("REQUESTED"))
                    QTest::addRow("%s, %s", list, shape.name)
                        << shape.row << shape.readable << QString::fromLatin1(list);
            }
        }
    }

    void unreadableBookingLeavesTheOthers()
    {
        QFETCH(QJsonValue, row);
        QFETCH(bool, readable);
        QFETCH(QString, list);
        addToBookingReads(row);
        const LogCapture log;
        auto c = started();
        QVERIFY(!c->error());
        QVERIFY(c->online());
        const auto others = [](const QList<Booking> &held) {
            QStringList ids = idsOf(held);
            ids.removeAll("rBad");
            return ids;
        };
        QCOMPARE(others(c->pending()), QStringList({"r1", "r2099", "rNone"}));
        QCOMPARE(others(c->confirmed()), QStringList({"c1", "c2"}));
        QCOMPARE(others(c->upcoming()), QStringList({"c1"}));
        QCOMPARE(others(c->todayArrivals()), QStringList({"c1"}));
        QCOMPARE(others(c->notArrived()), QStringList({"c2"}));
        QCOMPARE(others(c->inHouse()), QStringList({"h1"}));
        QCOMPARE(others(c->todayDepartures()), QStringList({"h1", "d1"}));
        QCOMPARE(others(c->past()), QStringList({"d1"}));
        QCOMPARE(others(c->calendarBookings()),
                 QStringList({"rNone", "r2099", "r1", "c1", "c2", "h1", "d1"}));
        const QMap<QString, QList<Booking>> byList{{"requests", c->pending()},
                                                   {"arrivals", c->confirmed()},
                                                   {"in house", c->inHouse()},
                                                   {"closed", c->past()}};
        for (auto it = byList.cbegin(); it != byList.cend(); ++it)
            QVERIFY2(idsOf(*it).contains("rBad") == (readable && it.key() == list),
                     qPrintable(it.key()));
        QCOMPARE(idsOf(c->calendarBookings()).contains("rBad"), readable);
        const QString fault = rowLogFault(log.lines(), !readable, "bookings", "row 0");
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    // The units, their blocks and the phone reveals keep their rows that read beside one that does
    // not. (The properties and the rules are read whole: see the failures below.)
    void unreadableRowOfOtherLists_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<Spoil>("spoil");
        QTest::addColumn<HeldIds>("held");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("units") << "units" << Spoil([](Script &s) {
            QJsonObject bad = unit("uBad", kBadGuest);
            bad.insert("maxGuests", "3");
            s["p1"].units.insert(1, bad);
        }) << HeldIds([](const StayController &c) {
            QStringList ids;
            for (const StayUnit &u : c.units())
                ids << u.id;
            QStringList blocked = c.blocks().keys();
            blocked.sort();
            return ids + blocked;
        }) << QStringList({"u1", "u2", "u1", "u2"});
        QTest::newRow("blocks") << "blocks" << Spoil([](Script &s) {
            s["p1"].blocks["u1"].append(QJsonObject{
                {"id", "kBad"}, {"from", 20260320}, {"to", "2026-03-22"}, {"reason", kBadGuest}});
        }) << HeldIds([](const StayController &c) {
            QStringList ids;
            for (const StayBlock &b : c.blocks().value("u1"))
                ids << b.id;
            return ids;
        }) << QStringList({"k1"});
        QTest::newRow("phone reveals") << "phone reveals" << Spoil([](Script &s) {
            s["p1"].unlocks.append(QJsonObject{{"bookingId", "c2"},
                                               {"number", "2"},
                                               {"guestName", kBadGuest},
                                               {"guestPhone", kBadPhone},
                                               {"until", "2026-03-10T12:00:00Z"}});
        }) << HeldIds([](const StayController &c) {
            QStringList phones;
            for (const GuestPhoneUnlock &g : c.phoneUnlocks())
                phones << g.guestPhone.value_or(QString());
            return phones;
        }) << QStringList({"+213555000111"});
    }

    void unreadableRowOfOtherLists()
    {
        QFETCH(QString, list);
        QFETCH(Spoil, spoil);
        QFETCH(HeldIds, held);
        QFETCH(QStringList, expected);
        spoil(*script);
        const LogCapture log;
        auto c = started();
        QVERIFY(!c->error());
        QVERIFY(c->online());
        QCOMPARE(c->current()->id, "p1");
        QCOMPARE(held(*c), expected);
        QCOMPARE(idsOf(c->pending()), QStringList({"r1", "r2099", "rNone"}));
        const QString fault = rowLogFault(log.lines(), true, list + ':', "row ");
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    // A summary that does not read does not stop the pending requests' read: a new request is
    // still listed and rung for, while the failure shows.
    void unreadableSummaryStillRingsNewRequests()
    {
        auto c = started(60ms);
        QList<AlertItem> announced;
        c->setNewOrdersCallback([&](const QList<AlertItem> &items) { announced += items; });
        script->broken["summary"] = CannedReply::raw(200, "<!DOCTYPE html><html>oops</html>");
        (*script)["p1"].bookings.append(booking("rNew", 9, "REQUESTED", "2026-03-20", "2026-03-22",
                                                "2026-03-11T12:00:00Z", "2026-03-10T09:59:30Z"));
        QTRY_VERIFY_WITH_TIMEOUT(idsOf(c->pending()).contains("rNew"), 5000);
        QTRY_COMPARE(idsOf(announced), QStringList({"rNew"}));
        QVERIFY(c->pendingAlerts().size() == 4);
        QCOMPARE(c->error(), std::optional<QString>("BAD_REPLY"));
        QVERIFY(c->online());
    }

    // Whatever any other read of the poll answers (a web page with status 200, a server error,
    // or nothing before the time limit), every tick reads the pending requests, and one added
    // meanwhile is listed and rings at that tick: when the read first fails, and while it keeps
    // failing. A member read that fails keeps the member read last; rights never widen.
    void failingReadStillRingsNewRequests_data()
    {
        QTest::addColumn<QString>("read");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<bool>(
            "fromStart"); // read once per property or controller: fails from start
        const QList<std::pair<QString, bool>> reads{
            {"me", false},
            {"summary", false},
            {"units", false},
            {"calendar", false},
            {"blocks", false},
            {"bookings:CONFIRMED", false},
            {"bookings:CHECKED_IN", false},
            {"bookings:COMPLETED", false},
            {"rules", false},
            {"guest-phone-unlocks", false},
            {"messages/unread", false},
            {"profile", false},
            {"stay-settings", true},
            {"catalog", true},
        };
        for (const auto &[read, fromStart] : reads) {
            for (const QString failure : {"web page", "500", "time-out"}) {
                QTest::addRow("%s, %s", qPrintable(read), qPrintable(failure))
                    << read << failure << fromStart;
            }
        }
    }

    void failingReadStillRingsNewRequests()
    {
        QFETCH(QString, read);
        QFETCH(QString, failure);
        QFETCH(bool, fromStart);
        // A limit of a second: an answer that never comes fails in good time, and long after
        // the pending requests have landed.
        api.reset();
        ApiClientOptions options;
        options.attemptLimit = 1s;
        options.readRetryDelays = {};
        client = std::make_unique<ApiClient>(server->baseUrl(), store.get(), options);
        api = std::make_unique<StayApi>(client.get());
        Property &p1 = (*script)["p1"];
        p1.me = member({"bookings.view", "messages.use"}, "RECEPTIONIST");

        const bool timeOut = failure == QLatin1String("time-out");
        const bool refusalKept =
            failure == QLatin1String("500") && keptWhenRefused().contains(read);
        const CannedReply reply =
            failure == QLatin1String("500") ? CannedReply::error(500, "BOOM")
            : timeOut
                ? CannedReply::ok(QJsonObject()).after(30s)
                : CannedReply::raw(200, "<!DOCTYPE html><html><body>Bad gateway</body></html>");
        const auto isRead = [read](const RecordedRequest &r) {
            const QString stay = QStringLiteral("/organizations/p1/stay/");
            if (read == QLatin1String("catalog"))
                return r.path == QLatin1String("/stay/catalog");
            if (read == QLatin1String("stay-settings"))
                return r.path == QLatin1String("/organizations/p1/stay-settings");
            if (read == QLatin1String("blocks"))
                return r.path == stay + QLatin1String("units/u2/blocks");
            if (r.path != stay + QLatin1String("bookings"))
                return r.path == stay + read;
            const QUrlQuery q(r.query);
            if (read == QLatin1String("calendar"))
                return !q.hasQueryItem("status") && !q.hasQueryItem("statuses");
            return read.startsWith(QLatin1String("bookings:")) &&
                   q.queryItemValue("statuses", QUrl::FullyDecoded)
                       .startsWith(read.mid(int(qstrlen("bookings:"))));
        };
        const auto breakRead = [&] {
            const auto answer = [this, isRead, reply](const RecordedRequest &r) {
                return isRead(r) ? reply : script->answer(r);
            };
            server->intercept("GET", "/organizations/*", answer);
            server->intercept("GET", "/stay/catalog", answer);
        };
        const auto failedReads = [&] {
            int n = 0;
            for (const RecordedRequest &r : server->requests())
                n += isRead(r) ? 1 : 0;
            return n;
        };

        auto c = make();
        auto sound = std::make_shared<alertfakes::FakeSound>();
        auto notifier = std::make_shared<alertfakes::FakeNotifier>();
        AlertController alerts(alertPlatform(sound, notifier));
        alerts.attach(c.get());
        if (fromStart)
            breakRead();
        testing::run(c->start());
        QTRY_VERIFY(!sound->plays.isEmpty());
        alerts.stop();
        // Five light ticks; the sixth, a whole load, meets the failure (again).
        for (int i = 0; i < 5; ++i)
            tickOnce(*c);
        QCOMPARE(c->tick(), 5);
        if (!fromStart)
            breakRead();

        // At the first tick that meets the failure, and at the next, while it keeps failing.
        for (const qint64 number : {9, 10}) {
            const QString id = QStringLiteral("rNew%1").arg(number);
            p1.bookings.append(booking(id, number, "REQUESTED", "2026-03-20", "2026-03-22",
                                       "2026-03-11T12:00:00Z", "2026-03-10T09:59:30Z"));
            const int pendingReads = countOf("/organizations/p1/stay/bookings", "status=REQUESTED");
            const int failed = failedReads();
            const qsizetype plays = sound->plays.size();
            const qsizetype shown = notifier->shown.size();
            QTimer *timer = c->findChild<QTimer *>(QString(), Qt::FindDirectChildrenOnly);
            QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
            QTRY_COMPARE(notifier->shown.size(), shown + 1);
            QCOMPARE(notifier->shown.last().body, "#" + QString::number(number));
            QVERIFY(idsOf(c->pendingAlerts()).contains(id));
            QCOMPARE(countOf("/organizations/p1/stay/bookings", "status=REQUESTED"),
                     pendingReads + 1);
            // The failing read was part of this tick (a refusal that fails nothing leaves the next
            // tick a light one), and one that never answers still has not.
            if (number == 9 || !refusalKept)
                QTRY_VERIFY(failedReads() > failed);
            if (timeOut)
                QVERIFY(!testing::answered(client.get()));
            QTRY_VERIFY(sound->plays.size() > plays);
            QCOMPARE(sound->plays.last(), AlertTone::newOrder);
            QVERIFY(testing::quiet(client.get()));
            alerts.stop();
        }

        // The failure shows as it did before; the member read last holds, never wider.
        if (timeOut) {
            QVERIFY(!c->online());
        } else if (refusalKept) {
            QVERIFY(!c->error());
        } else {
            QCOMPARE(c->error(), std::optional<QString>(
                                     failure == QLatin1String("500") ? "BOOM" : "BAD_REPLY"));
        }
        QVERIFY(c->meKnown());
        QCOMPARE(c->me().role, "RECEPTIONIST");
        QCOMPARE(c->me().permissions, QSet<QString>({"bookings.view", "messages.use"}));
        alerts.dispose();
        c->dispose();
    }

    // The booking lists follow the figures they were last read for: a tick that saw changed
    // figures but failed to read the lists reads them at the next tick, not 48 seconds later.
    void changedFiguresAreNotForgottenByAFailedTick()
    {
        Property &p1 = (*script)["p1"];
        p1.summaries = {summary(kToday, 3), summary(kToday, 4)};
        auto c = started(300ms);
        const int before = countOf("/organizations/p1/stay/bookings", "statuses=CONFIRMED");
        script->broken["bookings:CONFIRMED"] = CannedReply::error(500, "BOOM");
        QTRY_VERIFY_WITH_TIMEOUT(c->error(), 5000);
        const int ticks = c->tick();
        QCOMPARE(c->summary()->pendingRequests, 4);
        // The tick at which the new booking first shows (under load the test may look later).
        int shownAt = -1;
        connect(c.get(), &StayController::changed, c.get(), [&] {
            if (shownAt < 0 && idsOf(c->confirmed()).contains("c3"))
                shownAt = c->tick();
        });
        p1.bookings.append(booking("c3", 8, "CONFIRMED", "2026-03-11", "2026-03-13"));
        script->broken.clear();
        QTRY_VERIFY_WITH_TIMEOUT(shownAt >= 0 && !c->error(), 5000);
        QCOMPARE(shownAt, ticks + 1);
        QVERIFY(countOf("/organizations/p1/stay/bookings", "statuses=CONFIRMED") >= before + 2);
    }

    void failedStartIsNeverStuck_data()
    {
        QTest::addColumn<QString>("read");
        QTest::addColumn<CannedReply>("reply");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("online");
        QTest::newRow("no connection") << "mine" << CannedReply::dropped() << "NETWORK" << false;
        QTest::newRow("server code") << "mine" << CannedReply::error(503, "DOWN") << "DOWN" << true;
        QTest::newRow("unreadable properties")
            << "mine" << CannedReply::ok(QJsonObject{}) << "BAD_REPLY" << true;
        // A property left out could pass for none, and the partner register it again.
        QTest::newRow("properties with one that does not read")
            << "mine"
            << CannedReply::ok(QJsonArray{propertyRef("p1", "ACTIVE"),
                                          QJsonObject{{"id", 7}, {"kind", "PROPERTY"}}})
            << "BAD_REPLY" << true;
        QTest::newRow("units that are no list")
            << "units" << CannedReply::ok(QJsonObject{{"units", QJsonArray{1, 2}}}) << "BAD_REPLY"
            << true;
        QTest::newRow("unreadable member")
            << "me" << CannedReply::raw(200, "{") << "BAD_REPLY" << true;
    }

    void failedStartIsNeverStuck()
    {
        QFETCH(QString, read);
        QFETCH(CannedReply, reply);
        QFETCH(QString, code);
        QFETCH(bool, online);
        script->broken[read] = reply;
        auto c = make(20ms);
        QSignalSpy changes(c.get(), &StayController::changed);
        testing::run(c->start());
        QVERIFY(!c->loading());
        QCOMPARE(c->error(), code);
        QCOMPARE(c->online(), online);
        QVERIFY(changes.size() >= 2);

        // The poll was started: it brings the property back once the server answers.
        script->broken.clear();
        QTRY_VERIFY_WITH_TIMEOUT(!c->error() && c->online() && c->summary(), 5000);
        QCOMPARE(c->current()->id, "p1");
    }

    void memberWithoutBookingsIsNotPolled()
    {
        (*script)["p1"].me = member({"rooms.view", "messages.use"}, "STAFF");
        auto c = started(20ms);
        QVERIFY(c->limited());
        QVERIFY(c->online());
        QVERIFY(!c->summary());
        QCOMPARE(countOf("/organizations/p1/stay/summary"), 0);
        // Its timer fires and nothing is asked.
        QTimer *timer = c->findChild<QTimer *>();
        QVERIFY(timer);
        if (timer->isActive()) {
            QSignalSpy fired(timer, &QTimer::timeout);
            QTRY_VERIFY(fired.count() >= 3);
        }
        QVERIFY(testing::quiet(client.get()));
        QCOMPARE(c->tick(), 0);
        QCOMPARE(server->requests().size(), 2); // the properties and the member
    }

    void awaitingApprovalSelectsTheFirstActiveOne()
    {
        script->mine = {propertyRef("p3", "PENDING_REVIEW")};
        (*script)["p3"] = (*script)["p1"];
        auto c = started(30ms);
        QVERIFY(!c->current());
        QVERIFY(!c->loading());
        QVERIFY(c->online());
        QTRY_VERIFY(countOf("/organizations/mine") >= 3);
        QVERIFY(!c->current());

        script->mine = {propertyRef("p3", "ACTIVE")};
        QTRY_VERIFY_WITH_TIMEOUT(c->current() && !c->loading(), 5000);
        QCOMPARE(c->current()->id, "p3");
        QVERIFY(c->summary());
        QVERIFY(c->pendingProperties().isEmpty());
        QVERIFY(!c->loading());
    }

    void switchDropsTheFormerProperty()
    {
        auto c = started();
        QVERIFY(!c->blocks().isEmpty());
        // A reload and a rules write of p1 still under way when p2 is chosen.
        (*script)["p1"].delay = 150ms;
        server->onHandler("PUT", "/organizations/p1/stay/rules", [](const RecordedRequest &) {
            return CannedReply::ok(QJsonObject{{"rules", QJsonArray{QJsonObject{{"code", "OLD"}}}}})
                .after(150ms);
        });
        auto lateReload = std::make_shared<Detached>();
        testing::captureVoid(c->refresh(), &lateReload->error, &lateReload->done);
        auto lateRules = std::make_shared<Detached>();
        RuleSel rule;
        rule.code = "OLD";
        testing::capture(c->saveOrgRules({rule}), &lateRules->code, &lateRules->error,
                         &lateRules->done);
        QTRY_COMPARE(server->count("PUT", "/organizations/p1/stay/rules"), 1);

        QCoro::Task<> switching = c->select(c->properties()[1]);
        // Nothing of p1 is left from the moment of the switch.
        QCOMPARE(c->current()->id, "p2");
        QVERIFY(c->loading());
        QVERIFY(!c->summary());
        QVERIFY(c->units().isEmpty());
        QVERIFY(c->blocks().isEmpty());
        QVERIFY(c->phoneUnlocks().isEmpty());
        QCOMPARE(c->unread(), 0);
        QVERIFY(c->rules().isEmpty());
        QVERIFY(c->pending().isEmpty());
        QVERIFY(!c->hasAlert());
        QVERIFY(!c->settingsLoaded());
        // The new property's rights are not known yet: none are assumed.
        QVERIFY(!c->meKnown());
        QVERIFY(c->me().permissions.isEmpty());
        testing::run(std::move(switching));
        QVERIFY(c->meKnown());

        QTRY_VERIFY_WITH_TIMEOUT(lateReload->done && lateRules->done, 5000);
        QVERIFY(testing::quiet(client.get()));
        QVERIFY(!lateReload->error);
        QCOMPARE(*lateRules->code, ActionCode()); // the write itself went through
        QCOMPARE(c->current()->id, "p2");
        QVERIFY(!c->loading());
        QCOMPARE(c->summary()->date, "2026-03-11");
        QCOMPARE(c->units().size(), 1);
        QCOMPARE(c->units()[0].id, "v1");
        QVERIFY(!c->blocks().contains("u1"));
        QCOMPARE(c->rules().size(), 1);
        QCOMPARE(c->rules()[0].code, "PETS");
        QCOMPARE(c->unread(), 0);
        QVERIFY(c->pending().isEmpty());
        QVERIFY(c->calendarBookings().isEmpty());
        // The write of p1 went to p1 and was not followed by a reload of p2 in its name.
        QCOMPARE(countOf("/organizations/p2/stay/me"), 1);
    }

    // A reply whose body repeats the last one is neither read nor applied, and a tick of such
    // replies tells nobody; a changed reply is taken, once, and only what it fills changes.
    void repeatedRepliesAreSkipped_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<QStringList>("taken");
        QTest::newRow("nothing, light tick") << "" << 1 << QStringList();
        QTest::newRow("nothing, full tick") << "" << 6 << QStringList();
        QTest::newRow("a new request, light tick") << "request" << 1 << QStringList{"pending"};
        QTest::newRow("a new request, full tick")
            << "request" << 6 << QStringList{"pending", "calendar"};
        QTest::newRow("one unit's blocks") << "block" << 6 << QStringList{"blocks u2"};
        QTest::newRow("money figures") << "figures" << 1 << QStringList{"summary"};
        QTest::newRow("rules") << "rules" << 6 << QStringList{"rules"};
    }

    void repeatedRepliesAreSkipped()
    {
        QFETCH(QString, change);
        QFETCH(int, ticks);
        QFETCH(QStringList, taken);
        Property &p1 = (*script)["p1"];
        auto c = started();
        QCOMPARE(c->tick(), 0);
        const QMap<QString, qint64> before = held(*c);
        QSignalSpy changes(c.get(), &StayController::changed);
        if (change == "request")
            p1.bookings.append(booking("rNew", 9, "REQUESTED", "2026-03-20", "2026-03-22"));
        else if (change == "block")
            p1.blocks["u2"] = {block("k2", "2026-03-25", "2026-03-26")};
        else if (change == "figures")
            p1.summaries = {summary(kToday, 3, 6100)};
        else if (change == "rules")
            p1.rules = {QJsonObject{{"code", "PETS"}}};
        for (int i = 0; i < ticks; ++i)
            tickOnce(*c);
        QCOMPARE(c->tick(), ticks);
        const QMap<QString, qint64> after = held(*c);
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            QVERIFY2((after[it.key()] != it.value()) == taken.contains(it.key()),
                     qPrintable(it.key()));
        QCOMPARE(changes.isEmpty(), taken.isEmpty());
        if (change == "request")
            QVERIFY(idsOf(c->pending()).contains("rNew"));

        // Taken once: once a full tick has read everything, six more repeat it all and change
        // nothing.
        while (c->tick() % 6 != 0)
            tickOnce(*c);
        const QMap<QString, qint64> settled = held(*c);
        changes.clear();
        for (int i = 0; i < 6; ++i)
            tickOnce(*c);
        QCOMPARE(held(*c), settled);
        QCOMPARE(changes.size(), 0);
    }

    // A refresh still tells the listeners when its replies all repeat the last ones (its caller
    // waits for it), but the revision stays and no revision is told, so a screen that follows
    // revisions skips the notice; one changed reply moves it.
    void refreshOfRepeatedRepliesKeepsTheRevision()
    {
        auto c = started();
        QSignalSpy changes(c.get(), &StayController::changed);
        QSignalSpy revisions(c.get(), &StayController::revised);
        const quint64 before = c->revision();
        testing::run(c->refresh());
        QCOMPARE(changes.size(), 1);
        QCOMPARE(c->revision(), before);
        QCOMPARE(revisions.size(), 0);

        (*script)["p1"].blocks["u2"] = {block("k2", "2026-03-25", "2026-03-26")};
        testing::run(c->refresh());
        QCOMPARE(changes.size(), 2);
        QVERIFY(c->revision() != before);
        QCOMPARE(revisions.size(), 1);
    }

    // What a body stood behind is read anew once it was set otherwise: reveals that a refusal
    // emptied, a property switched away from and back to, and rules a write returned.
    void repeatedRepliesAfterOtherChanges()
    {
        auto c = started();
        QCOMPARE(c->phoneUnlocks().size(), 1);
        script->broken["guest-phone-unlocks"] = CannedReply::error(403, "FORBIDDEN");
        testing::run(c->refresh());
        QVERIFY(c->phoneUnlocks().isEmpty());
        script->broken.clear();
        testing::run(c->refresh());
        QCOMPARE(c->phoneUnlocks().size(), 1);

        testing::run(c->select(c->properties()[1]));
        QCOMPARE(c->units().size(), 1);
        testing::run(c->select(c->properties()[0]));
        QCOMPARE(c->units().size(), 2);
        QCOMPARE(c->blocks().value("u1").size(), 1);
        QCOMPARE(idsOf(c->pending()), QStringList({"r1", "r2099", "rNone"}));
        QCOMPARE(idsOf(c->confirmed()), QStringList({"c1", "c2"}));
        QCOMPARE(c->rules().size(), 1);

        server->on("PUT", "/organizations/p1/stay/rules",
                   CannedReply::ok(QJsonObject{{"rules", QJsonArray()}}));
        QCOMPARE(testing::run(c->saveOrgRules({})), ActionCode());
        // The server still lists the rule: the reload after the write shows it again.
        QCOMPARE(c->rules().size(), 1);
    }

    void actions_data()
    {
        QTest::addColumn<Invoke>("invoke");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonValue>("body");
        QTest::addColumn<QJsonValue>("okReply");
        QTest::addColumn<CannedReply>("reply");
        QTest::addColumn<QVariant>("code"); // a text, or invalid for none

        const Booking r1 = bookingOf(booking("r1", 5, "REQUESTED", "2026-03-12", "2026-03-14"));
        const Booking c1 = bookingOf(booking("c1", 1, "CONFIRMED", kToday, "2026-03-12"));
        const StayUnit u1 = unitOf(unit("u1", "Room 1"));
        StayBlock k1;
        k1.id = "k1";
        RuleSel rule;
        rule.code = "PETS";
        rule.value = "2";
        GeoPlace place;
        place.lat = 36.5;
        place.lng = 3.25;
        place.text = "Rue 1, Alger";
        const QJsonObject unitReply = unit("u9", "New");

        struct Row
        {
            const char *name;
            Invoke invoke;
            QByteArray method;
            QString path;
            QJsonValue body;
            QJsonValue okReply = QJsonObject();
        };
        const QList<Row> rows{
            {"confirm", [=](StayController &c) { return c.confirm(r1); }, "POST",
             "/stay/bookings/r1/confirm", parsed("{}")},
            {"decline", [=](StayController &c) { return c.decline(r1, "full"); }, "POST",
             "/stay/bookings/r1/decline", parsed(R"({"reason":"full"})")},
            {"check-in", [=](StayController &c) { return c.checkIn(c1); }, "POST",
             "/stay/bookings/c1/check-in", parsed("{}")},
            {"no-show", [=](StayController &c) { return c.noShow(c1); }, "POST",
             "/stay/bookings/c1/no-show", parsed("{}")},
            {"complete", [=](StayController &c) { return c.complete(c1); }, "POST",
             "/stay/bookings/c1/complete", parsed("{}")},
            {"owner cancel", [=](StayController &c) { return c.ownerCancel(c1, "flood"); }, "POST",
             "/stay/bookings/c1/owner-cancel", parsed(R"({"reason":"flood"})")},
            {"add block",
             [=](StayController &c) {
                 return c.addBlock(u1, "2026-03-20", "2026-03-22", 1, "paint");
             },
             "POST", "/organizations/p1/stay/units/u1/blocks",
             parsed(R"({"from":"2026-03-20","to":"2026-03-22","units":1,"reason":"paint"})")},
            {"add block without reason",
             [=](StayController &c) { return c.addBlock(u1, "2026-03-20", "2026-03-22", 2, ""); },
             "POST", "/organizations/p1/stay/units/u1/blocks",
             parsed(R"({"from":"2026-03-20","to":"2026-03-22","units":2})")},
            {"remove block", [=](StayController &c) { return c.removeBlock(u1, k1); }, "DELETE",
             "/organizations/p1/stay/units/u1/blocks/k1", parsed("")},
            {"early departure",
             [=](StayController &c) {
                 return c.earlyDeparture(c1, QString("2026-03-11"), QString("family"));
             },
             "POST", "/organizations/p1/stay/bookings/c1/early-departure",
             parsed(R"({"departure":"2026-03-11","waive":true,"waiveReason":"family"})")},
            {"housekeeping", [=](StayController &c) { return c.setHousekeeping(u1, 1, 2); }, "PUT",
             "/organizations/p1/stay/units/u1",
             parsed(R"({"housekeeping":{"cleaning":1,"dirty":2}})"), unitReply},
            {"front-desk booking",
             [=](StayController &c) {
                 return c.createOwnerBooking(QJsonObject{{"unitId", "u1"}, {"guests", 2}});
             },
             "POST", "/organizations/p1/stay/bookings", parsed(R"({"unitId":"u1","guests":2})")},
            {"new unit",
             [=](StayController &c) {
                 return c.saveUnit(std::nullopt, {{"name", "New"}});
             },
             "POST", "/organizations/p1/stay/units", parsed(R"({"name":"New"})"), unitReply},
            {"unit",
             [=](StayController &c) {
                 return c.saveUnit(QString("u2"), {{"name", "Two"}});
             },
             "PUT", "/organizations/p1/stay/units/u2", parsed(R"({"name":"Two"})"), unitReply},
            {"settings",
             [=](StayController &c) { return c.saveSettings("STRICT", 3000, "15:00", "11:00"); },
             "PUT", "/organizations/p1/stay-settings",
             parsed(R"({"cancellationPolicy":"STRICT","depositBp":3000,"checkInTime":"15:00",
                        "checkOutTime":"11:00"})")},
            {"rules", [=](StayController &c) { return c.saveOrgRules({rule}); }, "PUT",
             "/organizations/p1/stay/rules", parsed(R"({"rules":[{"code":"PETS","value":"2"}]})"),
             parsed(R"({"rules":[{"code":"PETS","value":"2"}]})")},
            {"location", [=](StayController &c) { return c.saveLocation(place); }, "PUT",
             "/organizations/p1/location",
             parsed(R"({"lat":36.5,"lng":3.25,"address":"Rue 1, Alger"})")},
            {"names", [=](StayController &c) { return c.requestNames(" Hotel ", " Hôtel "); },
             "POST", "/organizations/p1/profile-requests",
             parsed(R"({"displayNameFr":"Hôtel","displayNameEn":"Hotel"})")},
            {"cancel names", [=](StayController &c) { return c.cancelNameRequest("q7"); }, "DELETE",
             "/organizations/p1/profile-requests/q7", parsed("")},
        };
        for (const Row &row : rows) {
            QTest::addRow("%s: done", row.name)
                << row.invoke << row.method << row.path << row.body << row.okReply
                << CannedReply::ok(row.okReply) << QVariant();
            QTest::addRow("%s: refused", row.name)
                << row.invoke << row.method << row.path << row.body << row.okReply
                << CannedReply::error(409, "INVALID_STATE") << QVariant("INVALID_STATE");
            QTest::addRow("%s: no connection", row.name)
                << row.invoke << row.method << row.path << row.body << row.okReply
                << CannedReply::dropped() << QVariant("NETWORK");
        }
    }

    void actions()
    {
        QFETCH(Invoke, invoke);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QJsonValue, body);
        QFETCH(CannedReply, reply);
        QFETCH(QVariant, code);
        auto c = started();
        server->on(method, path, reply);
        const int loads = meCount();
        QSignalSpy changes(c.get(), &StayController::changed);

        const ActionCode result = testing::run(invoke(*c));

        QCOMPARE(result, code.isValid() ? ActionCode(code.toString()) : ActionCode());
        // (Qt sends a request once more when the server closes a reused connection unanswered.)
        const QList<RecordedRequest> sent = server->requestsTo(method, path);
        QVERIFY(!sent.isEmpty());
        QVERIFY(sent.size() == 1 || reply.drop);
        if (!body.isUndefined())
            QCOMPARE(sent[0].json(), body);
        // Only a write that went through is followed by a reload; no failure touches the state.
        QCOMPARE(meCount(), loads + (code.isValid() ? 0 : 1));
        QVERIFY(c->online());
        QVERIFY(!c->error());
        if (!code.isValid())
            QVERIFY(changes.size() >= 1);
    }

    void unreadableWriteReplyIsAFailure()
    {
        auto c = started();
        server->on("PUT", "/organizations/p1/stay/rules", CannedReply::ok(QJsonObject{}));
        const int loads = meCount();
        const ActionCode result = testing::run(c->saveOrgRules({}));
        QCOMPARE(result, ActionCode("BAD_REPLY"));
        QCOMPARE(meCount(), loads);
    }

    // A write that went through is a success even when the reload after it fails; that failure
    // shows at once (not at the next tick), and the next tick loads everything again.
    void writeThatWentThroughIsASuccess_data()
    {
        QTest::addColumn<bool>("offline");
        QTest::newRow("reload loses the server") << true;
        QTest::newRow("reload does not read") << false;
    }

    void writeThatWentThroughIsASuccess()
    {
        QFETCH(bool, offline);
        auto c = started(400ms);
        int lost = 0;
        c->setOnConnectionLost([&] { ++lost; });
        server->onHandler("POST", "/stay/bookings/r1/confirm",
                          [this, offline](const RecordedRequest &) {
                              if (offline)
                                  script->offline = true;
                              else
                                  script->broken["units"] = CannedReply::raw(200, "<html>");
                              return CannedReply::ok(QJsonObject());
                          });
        QSignalSpy changes(c.get(), &StayController::changed);
        const int ticks = c->tick();
        const ActionCode result = testing::run(c->confirm(c->pending()[0]));
        QCOMPARE(result, ActionCode());
        QVERIFY(meCount() > 1); // the reload was tried
        QCOMPARE(c->tick(), ticks);
        QCOMPARE(c->online(), !offline);
        QCOMPARE(lost, offline ? 1 : 0);
        QCOMPARE(c->error(), offline ? std::nullopt : std::optional<QString>("BAD_REPLY"));
        QVERIFY(changes.size() >= 2);

        // The next tick is a whole load, which brings everything back.
        script->offline = false;
        script->broken.clear();
        const int loads = meCount();
        QTRY_VERIFY_WITH_TIMEOUT(c->tick() > ticks, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(c->online() && !c->error(), 5000);
        QVERIFY(meCount() > loads);
    }

    // Until the member's own record has answered, and while it is refused, the member has no
    // rights at all; the refused record is asked for again at every tick.
    void refusedMemberHasNoRights_data()
    {
        QTest::addColumn<CannedReply>("reply");
        QTest::newRow("forbidden") << CannedReply::error(403, "FORBIDDEN");
        QTest::newRow("server error") << CannedReply::error(500, "BOOM");
    }

    void refusedMemberHasNoRights()
    {
        QFETCH(CannedReply, reply);
        script->broken["me"] = reply;
        auto c = make(40ms);
        QVERIFY(!c->meKnown());
        QVERIFY(!c->meRefused());
        QVERIFY(c->me().permissions.isEmpty());
        testing::run(c->start());
        QVERIFY(c->meRefused());
        QVERIFY(c->me().permissions.isEmpty());
        QVERIFY(c->me().role.isEmpty());
        QVERIFY(c->limited());
        QVERIFY(!c->summary());
        QVERIFY(c->pending().isEmpty());
        QVERIFY(!c->error());
        const int asked = meCount();
        QTRY_VERIFY_WITH_TIMEOUT(meCount() > asked + 1, 5000);
        QVERIFY(c->meRefused());

        script->broken.clear();
        QTRY_VERIFY_WITH_TIMEOUT(c->meKnown() && c->summary(), 5000);
        QVERIFY(c->me().can("bookings.manage"));
        QVERIFY(!c->limited());

        // Once known, a refused read keeps the rights that were read.
        script->broken["me"] = reply;
        testing::run(c->refresh());
        QVERIFY(c->meKnown());
        QVERIFY(c->me().can("bookings.manage"));
    }

    void answeringSilencesTheRequest_data()
    {
        QTest::addColumn<bool>("decline");
        QTest::addColumn<CannedReply>("reply");
        QTest::newRow("confirm") << false << CannedReply::ok(QJsonObject());
        QTest::newRow("confirm refused") << false << CannedReply::error(410, "REQUEST_EXPIRED");
        QTest::newRow("decline") << true << CannedReply::ok(QJsonObject());
        QTest::newRow("decline refused") << true << CannedReply::dropped();
    }

    void answeringSilencesTheRequest()
    {
        QFETCH(bool, decline);
        QFETCH(CannedReply, reply);
        auto c = started();
        QCOMPARE(c->alertCount(), 3);
        server->on("POST", decline ? "/stay/bookings/r1/decline" : "/stay/bookings/r1/confirm",
                   reply);
        QSignalSpy changes(c.get(), &StayController::changed);
        const Booking r1 = c->pending()[0];
        QCoro::Task<ActionCode> answer = decline ? c->decline(r1, "no") : c->confirm(r1);
        // Silenced at the click, before the server answers.
        QCOMPARE(changes.size(), 1);
        QCOMPARE(c->alertCount(), 2);
        QCOMPARE(memory->muted, QStringList({"r1"}));
        testing::run(std::move(answer));

        // Still listed by the server (the fake does not change): it stays silent.
        testing::run(c->refresh());
        QCOMPARE(idsOf(c->pending()), QStringList({"r1", "r2099", "rNone"}));
        QCOMPARE(idsOf(c->pendingAlerts()), QStringList({"r2099", "rNone"}));

        c->acknowledgeAll();
        QVERIFY(!c->hasAlert());
        QVERIFY(c->pendingAlerts().isEmpty());
        QCOMPARE(memory->muted.size(), 3);
    }

    void settingsAreReadAgainAfterTheirWrite()
    {
        auto c = started();
        server->on("PUT", "/organizations/p1/stay-settings", CannedReply::error(400, "VALIDATION"));
        const ActionCode failed = testing::run(c->saveSettings("X", 1, "1", "2"));
        QCOMPARE(failed, ActionCode("VALIDATION"));
        QVERIFY(!c->settingsLoaded());
        testing::run(c->refresh());
        QVERIFY(c->settingsLoaded());
        QCOMPARE(countOf("/organizations/p1/stay-settings"), 2);
    }

    void returnedRulesShowBeforeTheReload()
    {
        auto c = started();
        server->onHandler("PUT", "/organizations/p1/stay/rules", [this](const RecordedRequest &) {
            script->offline = true;
            return CannedReply::ok(
                QJsonObject{{"rules", QJsonArray{QJsonObject{{"code", "QUIET"}}}}});
        });
        const ActionCode result = testing::run(c->saveOrgRules({}));
        QCOMPARE(result, ActionCode());
        QCOMPARE(c->rules().size(), 1);
        QCOMPARE(c->rules()[0].code, "QUIET");
    }

    void questions()
    {
        auto idle = make();
        QVERIFY(!testing::run(idle->searchBookings("x")));
        QCOMPARE(testing::run(idle->uploadPhoto("a.jpg", "b")).error, ActionCode("NO_PROPERTY"));
        QCOMPARE(server->requests().size(), 0);

        auto c = started();
        const auto found = testing::run(c->searchBookings("Ami na&x"));
        QVERIFY(found);
        QCOMPARE(found->size(), 7);
        QCOMPARE(countOf("/organizations/p1/stay/bookings",
                         "from=2000-01-01&to=2028-05-18&order=desc&q=Ami%20na%26x"),
                 1);
        script->broken["bookings"] = CannedReply::error(500, "BOOM");
        QVERIFY(!testing::run(c->searchBookings("x")));
        QVERIFY(!testing::run(c->bookingsBetween("2026-03-01", "2026-03-31")));
        QCOMPARE(countOf("/organizations/p1/stay/bookings", "from=2026-03-01&to=2026-03-31"), 1);

        server->on("POST", "/organizations/p1/stay/bookings/reception-quote",
                   CannedReply::error(422, "MIN_NIGHTS"));
        const auto quote = testing::run(c->receptionQuote({}));
        QVERIFY(!quote.value);
        QCOMPARE(quote.error, ActionCode("MIN_NIGHTS"));
        server->on("POST", "/organizations/p1/stay/images",
                   CannedReply::ok(QJsonObject{{"url", "https://img/1.jpg"}}));
        const auto photo = testing::run(c->uploadPhoto("a.jpg", "bytes"));
        QCOMPARE(photo.value, "https://img/1.jpg");
        QVERIFY(!photo.error);
    }

    void olderPast()
    {
        auto c = started();
        testing::run(c->loadOlderPast());
        QCOMPARE(c->pastDays(), 180);
        QCOMPARE(countOf("/organizations/p1/stay/bookings", "from=2025-09-11"), 1);

        script->broken["bookings:COMPLETED"] = CannedReply::dropped();
        QSignalSpy changes(c.get(), &StayController::changed);
        testing::run(c->loadOlderPast());
        QCOMPARE(c->pastDays(), 180);
        QCOMPARE(c->error(), "NETWORK");
        QVERIFY(!c->online());
        QCOMPARE(changes.size(), 1);
    }

    void registeredPropertyAwaitsReview()
    {
        auto c = started();
        server->on("POST", "/organizations",
                   CannedReply::ok(QJsonObject{{"id", "p9"}, {"status", "PENDING_REVIEW"}}));
        server->on("PUT", "/organizations/p9/location", CannedReply::ok(QJsonObject()));
        NewProperty p;
        p.displayName = "New";
        p.wilayaCode = "16";
        p.location.text = "Alger";
        const RegisteredProperty r = testing::run(c->registerProperty(p));
        QVERIFY(!r.locationFailure);
        QCOMPARE(c->pendingProperties().size(), 2);
        QCOMPARE(c->pendingProperties()[0].id, "p9");
        QCOMPARE(c->pendingProperties()[1].id, "p3");
        QCOMPARE(c->current()->id, "p1");
    }

    // The alert controller over the live state, as the home screen wires them.
    void ringsForRequestsUntilAnswered()
    {
        auto c = make(30ms);
        auto sound = std::make_shared<alertfakes::FakeSound>();
        auto notifier = std::make_shared<alertfakes::FakeNotifier>();
        AlertController alerts(alertPlatform(sound, notifier));
        alerts.attach(c.get());
        c->setOnConnectionLost([&] { alerts.connectionLost(); });

        testing::run(c->start());
        QTRY_VERIFY(!sound->plays.isEmpty());
        QCOMPARE(sound->plays.first(), AlertTone::newOrder);
        QCOMPARE(notifier->shown.size(), 1);
        QCOMPARE(notifier->shown[0].body, "#5 #6 #7");

        // Answering one leaves the others ringing; Stop silences them all, for good.
        testing::run(c->confirm(c->pending()[0]));
        QVERIFY(c->hasAlert());
        alerts.stop();
        QVERIFY(!c->hasAlert());
        const int stops = sound->stops;
        QVERIFY(stops >= 1);
        int ticks = c->tick();
        QTRY_VERIFY(c->tick() >= ticks + 2); // the live state has looked again
        const qsizetype plays = sound->plays.size();
        ticks = c->tick();
        QTRY_VERIFY(c->tick() >= ticks + 2);
        QCOMPARE(sound->plays.size(), plays);
        QCOMPARE(notifier->shown.size(), 1);

        script->offline = true;
        QTRY_VERIFY(sound->plays.contains(AlertTone::connectionLost));
        alerts.dispose();
        c->dispose();
    }

    void nothingAfterDispose()
    {
        auto c = started(30ms);
        int lost = 0;
        int announced = 0;
        c->setOnConnectionLost([&] { ++lost; });
        c->setNewOrdersCallback([&](const QList<AlertItem> &) { ++announced; });
        QSignalSpy changes(c.get(), &StayController::changed);
        (*script)["p1"].delay = 100ms;
        (*script)["p1"].bookings.append(booking("rNew", 9, "REQUESTED", kToday, "2026-03-11"));
        auto reload = std::make_shared<Detached>();
        testing::captureVoid(c->refresh(), &reload->error, &reload->done);
        auto action = std::make_shared<Detached>();
        testing::capture(c->checkIn(c->confirmed()[0]), &action->code, &action->error,
                         &action->done);
        QTRY_VERIFY(c->tick() >= 1);
        script->offline = true;
        c->dispose();
        QVERIFY(testing::quiet(client.get()));
        QTRY_VERIFY(reload->done && action->done);
        QCOMPARE(changes.size(), 0);
        QCOMPARE(lost, 0);
        QCOMPARE(announced, 0);
        QVERIFY(c->online());
        QVERIFY(!idsOf(c->pending()).contains("rNew"));
    }

    void deletedWhileLoading()
    {
        auto c = started(20ms);
        server->on("POST", "/stay/bookings/r1/confirm", CannedReply::ok(QJsonObject()));
        (*script)["p1"].delay = 80ms;
        auto reload = std::make_shared<Detached>();
        testing::captureVoid(c->refresh(), &reload->error, &reload->done);
        auto action = std::make_shared<Detached>();
        testing::capture(c->confirm(c->pending()[0]), &action->code, &action->error, &action->done);
        QTRY_VERIFY(c->tick() >= 1);
        // The gate deletes it with replies still on their way.
        c->dispose();
        c.reset();
        QTRY_VERIFY_WITH_TIMEOUT(reload->done && action->done, 5000);
        QVERIFY(testing::quiet(client.get()));
        QCOMPARE(*action->code, ActionCode());
    }
};

QTEST_GUILESS_MAIN(TestStayController)
#include "tst_stay_controller.moc"
