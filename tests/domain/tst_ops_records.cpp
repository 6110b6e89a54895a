// Values of the operations and set-up records: defaults, derived values, written bodies.
// The key-by-key reading rules are in tst_record_rules.

#include "domain/format_error.h"
#include "domain/localized_name.h"
#include "domain/ops_records.h"
#include "domain/ops_report_records.h"
#include "domain/setup_records.h"
#include "json_paths.h"
#include "record_readers.h"

#include <QJsonArray>
#include <QTest>

using namespace records;

namespace {
// Turns a JSON literal into an object, stopping the whole run with qFatal if the literal is
// malformed. Without this, a typo in a fixture would reach the readers and could pass as a
// legitimate reading failure. A literal that parses but is not an object comes back as an empty
// object.
QJsonObject parse(const char *json)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(json), &error);
    if (error.error != QJsonParseError::NoError)
        qFatal("bad fixture: %s", json);
    return doc.object();
}
} // namespace

// Each private slot is one Qt Test function. A slot ending in _data builds the table of rows for
// the slot of the same name, which reads the columns back with QFETCH in the order they were
// added.
class TestOpsRecords : public QObject
{
    Q_OBJECT

private slots:
    void member_data();
    void member();
    void memberFromServer();
    void folio();
    void guestEntryBody();
    void inboxDefaults();
    void inboxSettings_data();
    void inboxSettings();
    void conversation();
    void directoryAndReviews();
    void expenseCategories();
    void nightAudit();
    void report();
    void timeline();
    void portfolio();
    void rooms();
    void tasksAndStaff();
    void priceRules();
    void icalFeeds_data();
    void icalFeeds();
    void icalRecords();
};

// Every name in Me::allPermissions must be granted under full access. The four extra rows must be
// refused: an unknown name, the empty string, a listed name in upper case, and the role name
// itself. Together they show that can() matches names exactly and case-sensitively.
void TestOpsRecords::member_data()
{
    QTest::addColumn<QString>("permission");
    QTest::addColumn<bool>("granted");
    for (const QString &p : Me::allPermissions())
        QTest::newRow(qPrintable(p)) << p << true;
    QTest::newRow("unknown") << "bookings.delete" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("upper case") << "BOOKINGS.VIEW" << false;
    QTest::newRow("role") << "OWNER" << false;
}

// Full access must report the role OWNER, and can() must follow the table row by row.
void TestOpsRecords::member()
{
    QFETCH(QString, permission);
    QFETCH(bool, granted);
    const Me me = Me::fullAccess();
    QCOMPARE(me.role, QStringLiteral("OWNER"));
    QCOMPARE(me.can(permission), granted);
}

void TestOpsRecords::memberFromServer()
{
    // The second check builds a QSet of the permission list and still finds 21 entries, which
    // proves the list holds no duplicates.
    QCOMPARE(Me::allPermissions().size(), 21);
    QCOMPARE(QSet<QString>(Me::allPermissions().cbegin(), Me::allPermissions().cend()).size(), 21);
    // The server's list is kept as sent. The duplicate rooms.view is harmless, and made.up is
    // granted even though allPermissions does not contain it. A non-string entry makes the whole
    // reading throw FormatError.
    const Me me = Me::fromJson(parse(R"({"role": "HOUSEKEEPING",
        "permissions": ["rooms.view", "housekeeping.work", "rooms.view", "made.up"]})"));
    QCOMPARE(me.role, QStringLiteral("HOUSEKEEPING"));
    QVERIFY(me.can(QStringLiteral("rooms.view")));
    QVERIFY(me.can(QStringLiteral("made.up"))); // kept as sent
    QVERIFY(!me.can(QStringLiteral("bookings.view")));
    QVERIFY_THROWS_EXCEPTION(FormatError,
                             Me::fromJson(parse(R"({"role": "OWNER", "permissions": [1]})")));
}

void TestOpsRecords::folio()
{
    // Absent totals read as 0. The fractional amount 1500.75 truncates to 1500, an absent amount
    // reads as 0, and an absent note stays an empty optional.
    const Folio f = Folio::fromJson(parse(R"({"payments": [
        {"id": "p1", "kind": "PAYMENT", "amountMinor": 1500.75, "method": "CASH"},
        {"id": "p2", "kind": "REFUND", "method": "CARD"}]})"));
    QCOMPARE(f.totalMinor, 0);
    QCOMPARE(f.dueMinor, 0);
    QCOMPARE(f.payments.size(), 2);
    QCOMPARE(f.payments[0].amountMinor, 1500);
    QCOMPARE(f.payments[1].amountMinor, 0);
    QCOMPARE(f.payments[1].kind, QStringLiteral("REFUND"));
    QVERIFY(!f.payments[0].note);
    // One bad payment fails the whole folio.
    QVERIFY_THROWS_EXCEPTION(FormatError, Folio::fromJson(parse(R"({"payments": [
        {"id": "p1", "kind": "PAYMENT", "amountMinor": 100, "method": "CASH"},
        {"id": "p2", "kind": "PAYMENT", "amountMinor": "100", "method": "CASH"}]})")));
}

void TestOpsRecords::guestEntryBody()
{
    // The body written back holds exactly these five keys. QJsonObject::keys() is alphabetical, so
    // this checks which keys are present, not the order they were written in. The id read from the
    // sample is not sent, and the masked idNumber is written back as it was read.
    const GuestEntry read = GuestEntry::fromJson(sampleOf("GuestEntry"));
    QCOMPARE(read.id, std::optional<QString>("g1"));
    const QJsonObject body = read.toJson();
    QCOMPARE(body.keys(),
             (QStringList{"birthDate", "fullName", "idNumber", "idType", "nationality"}));
    QCOMPARE(body.value(QLatin1String("idNumber")).toString(), QStringLiteral("****1234"));
    // A fresh entry has no id key at all, and its unset birthDate is written as an empty string
    // rather than left out.
    GuestEntry fresh;
    fresh.fullName = QStringLiteral("Amina");
    QVERIFY(!fresh.toJson().contains(QLatin1String("id")));
    QCOMPARE(fresh.toJson().value(QLatin1String("birthDate")), QJsonValue(QString()));
}

void TestOpsRecords::inboxDefaults()
{
    // With an empty reply every setting falls back: the reply target is 60 minutes, overdue
    // notices are on, the counters are 0, the average is an empty optional and the list is empty.
    // The sample then overrides the target to 30 and turns notices off.
    const Inbox empty = Inbox::fromJson({});
    QCOMPARE(empty.replyTargetMinutes, 60);
    QVERIFY(empty.notifyOverdue);
    QCOMPARE(empty.awaiting, 0);
    QCOMPARE(empty.overdue, 0);
    QVERIFY(!empty.avgReplyMinutes);
    QVERIFY(empty.conversations.isEmpty());

    const Inbox full = Inbox::fromJson(sampleOf("Inbox"));
    QCOMPARE(full.replyTargetMinutes, 30);
    QVERIFY(!full.notifyOverdue);
    QCOMPARE(full.avgReplyMinutes, std::optional<qint64>(14));
    QCOMPARE(full.conversations.size(), 1);
}

// Each fixture is placed under the settings key. A target of -1 marks rows that must throw, and
// the notify column is unused in those rows. A null settings object or a null target keeps the
// default of 60, and 45.9 truncates to 45. The text "no" for notifyOverdue is ignored and leaves
// it on, with no error. Settings given as a list, or a target given as text, are refused.
void TestOpsRecords::inboxSettings_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<qint64>("target"); // -1: a format error
    QTest::addColumn<bool>("notify");

    QTest::newRow("null settings") << QByteArray("null") << qint64(60) << true;
    QTest::newRow("null target") << QByteArray(R"({"replyTargetMinutes": null})") << qint64(60)
                                 << true;
    QTest::newRow("fractional target")
        << QByteArray(R"({"replyTargetMinutes": 45.9})") << qint64(45) << true;
    QTest::newRow("notify as text")
        << QByteArray(R"({"notifyOverdue": "no"})") << qint64(60) << true;
    QTest::newRow("settings as a list") << QByteArray("[]") << qint64(-1) << true;
    QTest::newRow("target as text")
        << QByteArray(R"({"replyTargetMinutes": "60"})") << qint64(-1) << true;
}

void TestOpsRecords::inboxSettings()
{
    QFETCH(QByteArray, settings);
    QFETCH(qint64, target);
    QFETCH(bool, notify);
    // The raw fixture is spliced into a wrapping object. The QVERIFY below guards the splice: if
    // the JSON were bad, the wrapper would parse to an empty object, and the default rows would
    // then pass by accident.
    const QJsonObject o = QJsonDocument::fromJson("{\"settings\": " + settings + "}").object();
    QVERIFY(o.contains(QLatin1String("settings")));
    if (target < 0) {
        QVERIFY_THROWS_EXCEPTION(FormatError, Inbox::fromJson(o));
        return;
    }
    const Inbox i = Inbox::fromJson(o);
    QCOMPARE(i.replyTargetMinutes, target);
    QCOMPARE(i.notifyOverdue, notify);
}

void TestOpsRecords::conversation()
{
    // With only a bookingId, the last sender defaults to GUEST, the text and number are empty or
    // 0, the flags are false, minutesLeft is an empty optional, and unitNameFor yields an empty
    // string in every language.
    const Conversation bare = Conversation::fromJson(parse(R"({"bookingId": "b1"})"));
    QCOMPARE(bare.lastSender, QStringLiteral("GUEST"));
    QCOMPARE(bare.lastBody, QString());
    QCOMPARE(bare.number, 0);
    QVERIFY(!bare.awaiting && !bare.overdue && !bare.minutesLeft);
    for (const char *lang : {"ar", "fr", "en"})
        QCOMPARE(bare.unitNameFor(QLatin1String(lang)), QString());

    const Conversation full = Conversation::fromJson(sampleOf("Conversation"));
    QCOMPARE(full.unitNameFor(QStringLiteral("fr")), QStringLiteral("Chambre"));
    QCOMPARE(full.unitNameFor(QStringLiteral("en")), QStringLiteral("غرفة"));
    QCOMPARE(full.lastSender, QStringLiteral("HOST"));
    QCOMPARE(full.minutesLeft, std::optional<qint64>(12));
    QVERIFY(full.awaiting && full.overdue);
    // The text "true" for awaiting reads as false. Flags are taken only from JSON booleans.
    QVERIFY(
        !Conversation::fromJson(withPath(sampleOf("Conversation"), u"awaiting", "true")).awaiting);
}

void TestOpsRecords::directoryAndReviews()
{
    // The number 1 for returning reads as false, because only a JSON boolean counts. spentMinor
    // 10.5 truncates to 10, and an absent stays count reads as 0.
    const DirectoryEntry d = DirectoryEntry::fromJson(parse(R"({"guestKey": "k",
        "returning": 1, "viaInvite": true, "spentMinor": 10.5})"));
    QVERIFY(!d.returning);
    QVERIFY(d.viaInvite);
    QCOMPARE(d.spentMinor, 10);
    QCOMPARE(d.stays, 0);

    // The whole number 4 is kept as the double 4.0. When average is absent, the optional stays
    // empty rather than becoming 0.
    const ReviewsSummary four = ReviewsSummary::fromJson(parse(R"({"average": 4})"));
    QCOMPARE(four.average, std::optional<double>(4.0));
    QVERIFY(four.reviews.isEmpty());
    QVERIFY(!ReviewsSummary::fromJson({}).average);
    QCOMPARE(ReviewsSummary::fromJson(sampleOf("ReviewsSummary")).average,
             std::optional<double>(4.5));

    const Review r = Review::fromJson(sampleOf("Review"));
    QCOMPARE(unitFor(r.unitName, r.unitNameI18n, QStringLiteral("en")),
             std::optional<QString>("Room"));
    // The rating 4.9 truncates to 4; it is not rounded. With no names at all, unitFor returns an
    // empty optional rather than an empty string.
    const Review bare = Review::fromJson(parse(R"({"id": "r2", "rating": 4.9})"));
    QCOMPARE(bare.rating, 4);
    QCOMPARE(unitFor(bare.unitName, bare.unitNameI18n, QStringLiteral("fr")),
             std::optional<QString>());
}

void TestOpsRecords::expenseCategories()
{
    // The duplicate FOOD entries collapse into one, holding the later amount of 250 rather than
    // the sum of 350. The entry with no amount gives TAX 0, and an absent totalMinor reads as 0.
    // An entry without a category makes the whole list throw.
    const ExpensesList l = ExpensesList::fromJson(parse(R"({"byCategory": [
        {"category": "FOOD", "amountMinor": 100}, {"category": "RENT", "amountMinor": 900},
        {"category": "FOOD", "amountMinor": 250}, {"category": "TAX"}]})"));
    QCOMPARE(l.byCategory, (QList<CategoryTotal>{{"FOOD", 250}, {"RENT", 900}, {"TAX", 0}}));
    QCOMPARE(l.totalMinor, 0);
    QVERIFY(l.expenses.isEmpty());
    QVERIFY_THROWS_EXCEPTION(FormatError, ExpensesList::fromJson(parse(R"({"byCategory": [
        {"amountMinor": 100}]})")));

    const Expense e = Expense::fromJson(sampleOf("Expense"));
    QCOMPARE(e.spentOn, QStringLiteral("2026-03-01"));
    QCOMPARE(unitFor(e.unitName, e.unitNameI18n, QStringLiteral("fr")),
             std::optional<QString>("Chambre"));
}

void TestOpsRecords::nightAudit()
{
    // arrivalsNotCheckedIn is kept as raw JSON objects and compared as such.
    const NightAudit a = NightAudit::fromJson(sampleOf("NightAudit"));
    QVERIFY(a.closed);
    QCOMPARE(a.arrivalsNotCheckedIn, (QList<QJsonObject>{parse(R"({"number": 3})")}));
    QCOMPARE(a.unpaidDepartures.size(), 1);
    QCOMPARE(a.closedBy, std::optional<QString>("Karim"));
    // The text "yes" for closed reads as false, and dirtyRooms 2.9 truncates to 2.
    const NightAudit bare = NightAudit::fromJson(parse(R"({"date": "2026-03-10",
        "closed": "yes", "dirtyRooms": 2.9})"));
    QVERIFY(!bare.closed);
    QCOMPARE(bare.dirtyRooms, 2);
    // A figure that is not a number reads as 0; the rest of the audit stays.
    const NightAudit texts = NightAudit::fromJson(parse(R"({"date": "2026-03-10",
        "pendingRequests": "3", "occupancyBp": [50], "cashReceivedMinor": true,
        "dirtyRooms": 1e30, "openMaintenance": 2})"));
    QCOMPARE(texts.pendingRequests, 0);
    QCOMPARE(texts.occupancyBp, 0);
    QCOMPARE(texts.cashReceivedMinor, 0);
    // A number beyond the qint64 range, such as 1e30, also reads as 0. It is not clamped to the
    // largest value.
    QCOMPARE(texts.dirtyRooms, 0);
    QCOMPARE(texts.openMaintenance, 2);
    QVERIFY(bare.overstays.isEmpty() && !bare.note);
    // Scalar figures are lenient, but list contents are strict: a non-object entry in overstays
    // fails the whole audit.
    QVERIFY_THROWS_EXCEPTION(FormatError, NightAudit::fromJson(parse(R"({"date": "2026-03-10",
        "overstays": [3]})")));
}

void TestOpsRecords::report()
{
    // StayReport keeps its figures unchecked until they are looked up. On an absent key, list, map
    // and n give an empty result or 0. On a key that holds a list, map and n throw at the moment
    // of lookup.
    const StayReport r = StayReport::fromJson(sampleOf("StayReport"));
    QCOMPARE(r.revenueMinor(), 1000);
    QCOMPARE(r.feesMinor(), 100);
    QCOMPARE(r.revparMinor(), 250);
    QCOMPARE(r.list("byUnit").size(), 1);
    QVERIFY(r.list("absent").isEmpty());
    QVERIFY(r.map("absent").isEmpty());
    QCOMPARE(r.n("absent"), 0);
    QVERIFY_THROWS_EXCEPTION(FormatError, r.map("byUnit"));
    QVERIFY_THROWS_EXCEPTION(FormatError, r.n("byUnit"));

    const StayReport empty = StayReport::fromJson({});
    QCOMPARE(empty.profitMinor(), 0);
    // occupancyBp 4999.9 truncates to 4999.
    QCOMPARE(StayReport::fromJson(parse(R"({"occupancyBp": 4999.9})")).occupancyBp(), 4999);
}

void TestOpsRecords::timeline()
{
    // The sample has two day columns and one unit with two lanes. The second lane is empty and
    // must stay empty rather than being dropped.
    const Timeline t = Timeline::fromJson(sampleOf("Timeline"));
    QCOMPARE(t.days, (QStringList{"2026-03-01", "2026-03-02"}));
    QCOMPARE(t.units.size(), 1);
    QCOMPARE(t.units[0].lanes.size(), 2);
    QCOMPARE(t.units[0].lanes[0][0].id, QStringLiteral("b1"));
    QVERIFY(t.units[0].lanes[1].isEmpty());

    // The record has no range of its own: the days are its columns.
    QJsonObject bare = sampleOf("Timeline");
    bare.remove(QStringLiteral("from"));
    bare.remove(QStringLiteral("to"));
    // Removing from and to leaves the days unchanged, so days are read only from their own key.
    QCOMPARE(Timeline::fromJson(bare).days, t.days);

    const TimelineUnit u = TimelineUnit::fromJson(sampleOf("TimelineUnit"));
    // The sample's first item counts as a block, but the type "block" in lower case does not: the
    // type is matched exactly.
    QVERIFY(u.lanes[0][0].isBlock());
    QVERIFY(
        !TimelineItem::fromJson(withPath(sampleOf("TimelineItem"), u"type", "block")).isBlock());
    // A label set to null reads as an empty string, with no error.
    QCOMPARE(
        TimelineItem::fromJson(withPath(sampleOf("TimelineItem"), u"label", std::nullopt)).label,
        QString());
    // Lanes must be a list of lists of objects. A lane that is an object, an item that is a
    // number, or a null lane each make the unit throw.
    for (const QJsonValue &lanes :
         {QJsonValue(QJsonArray{QJsonObject{}}), QJsonValue(QJsonArray{QJsonArray{1}}),
          QJsonValue(QJsonArray{QJsonValue()})})
        QVERIFY_THROWS_EXCEPTION(FormatError, TimelineUnit::fromJson(withPath(
                                                  sampleOf("TimelineUnit"), u"lanes", lanes)));
}

void TestOpsRecords::portfolio()
{
    // The derived figures come from the sample's sections. A figure that is absent from a section,
    // looked up through t, reads as 0.
    const Portfolio p = Portfolio::fromJson(sampleOf("Portfolio"));
    QCOMPARE(p.alertCount(), 6);
    QCOMPARE(p.occupancyTodayBp(), 5000);
    QCOMPARE(p.occupancyMonthBp(), 4000);
    QCOMPARE(p.revenueMinor(), 100);
    QCOMPARE(p.adrMinor(), 50);
    QCOMPARE(p.properties().size(), 1);
    QCOMPARE(p.t("month", "absent"), 0);

    // With an empty reply, the alert count is 0 and there are no properties.
    const Portfolio empty = Portfolio::fromJson({});
    QCOMPARE(empty.alertCount(), 0);
    QVERIFY(empty.properties().isEmpty());
    // A section of another type fails the reading, not a later look at the figures.
    QVERIFY_THROWS_EXCEPTION(FormatError,
                             Portfolio::fromJson(parse(R"({"total": {"alerts": [1]}})")));

    // A rating is kept as a double, 4.2, and is not truncated.
    const PortfolioProperty pp = PortfolioProperty::fromJson(sampleOf("PortfolioProperty"));
    QCOMPARE(pp.todayOccupancyBp, 5555);
    QCOMPARE(pp.unreadMessages, 4);
    QCOMPARE(pp.ratingAverage, std::optional<double>(4.2));
    // Without a rating section the average stays empty, and the month revenue reads as 0.
    const PortfolioProperty bare =
        PortfolioProperty::fromJson(parse(R"({"organizationId": "o", "name": "n"})"));
    QVERIFY(!bare.ratingAverage);
    QCOMPARE(bare.monthRevenueMinor, 0);
    // The sections are read before the keys: a bad section fails even without a name.
    QVERIFY_THROWS_EXCEPTION(FormatError, PortfolioProperty::fromJson(parse(R"({"rating": 4})")));
}

void TestOpsRecords::rooms()
{
    // A partial housekeeping object is accepted here, and its missing counts read as 0. Leaving
    // housekeeping out entirely makes the room throw. An absent quantity reads as 0.
    const Room r = Room::fromJson(parse(R"({"id": "u1", "name": "Room",
        "housekeeping": {"dirty": 2}})"));
    QCOMPARE(r.dirty, 2);
    QCOMPARE(r.clean, 0);
    QCOMPARE(r.quantity, 0);
    QVERIFY_THROWS_EXCEPTION(FormatError, Room::fromJson(parse(R"({"id": "u1", "name": "Room"})")));
}

void TestOpsRecords::tasksAndStaff()
{
    // autoCreated is read from the key "auto". Only a JSON boolean counts, so the text "yes" reads
    // as false.
    QVERIFY(StayTask::fromJson(sampleOf("StayTask")).autoCreated);
    QVERIFY(!StayTask::fromJson(withPath(sampleOf("StayTask"), u"auto", "yes")).autoCreated);
    // A null photos value reads as an empty list, but a list holding a non-string entry is
    // refused.
    const MaintenanceReport m = MaintenanceReport::fromJson(
        withPath(sampleOf("MaintenanceReport"), u"photos", QJsonValue()));
    QVERIFY(m.photos.isEmpty());
    QVERIFY_THROWS_EXCEPTION(FormatError,
                             MaintenanceReport::fromJson(withPath(sampleOf("MaintenanceReport"),
                                                                  u"photos", QJsonArray{"a", 1})));
    const StaffMember s = StaffMember::fromJson(sampleOf("StaffMember"));
    QVERIFY(s.hasPin);
    QVERIFY(!s.pinLocked);
    // hasPin given as 1 reads as false, because only JSON booleans count.
    QVERIFY(!StaffMember::fromJson(withPath(sampleOf("StaffMember"), u"hasPin", 1)).hasPin);
}

void TestOpsRecords::priceRules()
{
    // A null weekday reads as 0 and 7.8 truncates to 7, so the list keeps all three positions. An
    // absent weekdays key gives an empty list, and a weekday given as text makes the rule throw.
    const PriceRule r = PriceRule::fromJson(
        withPath(sampleOf("PriceRule"), u"weekdays", QJsonArray{6, QJsonValue(), 7.8}));
    QCOMPARE(r.weekdays, (QList<qint64>{6, 0, 7}));
    QVERIFY(PriceRule::fromJson(withPath(sampleOf("PriceRule"), u"weekdays", std::nullopt))
                .weekdays.isEmpty());
    QVERIFY_THROWS_EXCEPTION(
        FormatError,
        PriceRule::fromJson(withPath(sampleOf("PriceRule"), u"weekdays", QJsonArray{"6"})));
    // A day with only a date has a price of 0 and no rule.
    const PriceDay day = PriceDay::fromJson(parse(R"({"date": "2026-03-01"})"));
    QCOMPARE(day.priceMinor, 0);
    QVERIFY(!day.rule);
}

// Only JSON false turns a feed off. Absent, null, true, the text "false" and the number 0 all
// leave it active.
void TestOpsRecords::icalFeeds_data()
{
    QTest::addColumn<QJsonValue>("active");
    QTest::addColumn<bool>("isActive");
    QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << true;
    QTest::newRow("null") << QJsonValue() << true;
    QTest::newRow("true") << QJsonValue(true) << true;
    QTest::newRow("false") << QJsonValue(false) << false;
    QTest::newRow("text false") << QJsonValue("false") << true;
    QTest::newRow("zero") << QJsonValue(0) << true;
}

void TestOpsRecords::icalFeeds()
{
    QFETCH(QJsonValue, active);
    QFETCH(bool, isActive);
    // The absent row passes std::nullopt to withPath. Every other row passes its value itself,
    // JSON null included.
    const QJsonObject o = withPath(sampleOf("IcalFeed"), u"active",
                                   active.isUndefined() ? std::nullopt : std::optional(active));
    QCOMPARE(IcalFeed::fromJson(o).active, isActive);
}

void TestOpsRecords::icalRecords()
{
    // The sample feed reports failing() and its platform as sent.
    const IcalFeed f = IcalFeed::fromJson(sampleOf("IcalFeed"));
    QVERIFY(f.failing());
    QCOMPARE(f.platform, QStringLiteral("BOOKING"));
    // The lower-case lastStatus "error" does not count as failing. An absent platform reads as
    // OTHER, and an absent interval reads as 0.
    const IcalFeed bare = IcalFeed::fromJson(parse(R"({"id": "f", "unitId": "u", "name": "n",
                                    "lastStatus": "error"})"));
    QCOMPARE(bare.platform, QStringLiteral("OTHER"));
    QCOMPARE(bare.intervalMinutes, 0);
    QVERIFY(!bare.failing());

    // A log with only a trigger and status has an empty time, 0 added and no error.
    const IcalSyncLog log = IcalSyncLog::fromJson(parse(R"({"trigger": "AUTO", "status": "OK"})"));
    QCOMPARE(log.at, QString());
    QCOMPARE(log.added, 0);
    QVERIFY(!log.error);

    // An absent status reads as OPEN. The missing names read as empty strings, and a null
    // bookingNumber stays an empty optional. localizedName returns an empty string when there are
    // no names, where unitFor would return an empty optional.
    const IcalConflict c = IcalConflict::fromJson(parse(R"({"id": "c", "from": "2026-03-01",
        "to": "2026-03-02", "bookingNumber": null})"));
    QCOMPARE(c.status, QStringLiteral("OPEN"));
    QCOMPARE(c.unitName, QString());
    QCOMPARE(c.feed, QString());
    QVERIFY(!c.bookingNumber);
    QCOMPARE(localizedName(c.unitName, c.unitNameI18n, QStringLiteral("fr")), QString());
    QCOMPARE(IcalConflict::fromJson(sampleOf("IcalConflict")).bookingNumber,
             std::optional<qint64>(12));

    const IcalExport e = IcalExport::fromJson(sampleOf("IcalExport"));
    QCOMPARE(e.fetchCount, 9);
    // An events count of 3.7 truncates to 3, and an absent skipped count reads as 0.
    const IcalImport i = IcalImport::fromJson(parse(R"({"id": "i", "name": "a.ics",
        "events": 3.7})"));
    QCOMPARE(i.events, 3);
    QCOMPARE(i.skipped, 0);
}

// Generates a main() with no GUI application. The .moc include is needed because the Q_OBJECT test
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestOpsRecords)
#include "tst_ops_records.moc"
