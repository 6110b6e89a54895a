// Values of the property's records: defaults, derived values and the cases the front desk
// depends on. The key-by-key reading rules are in tst_record_rules.

#include "domain/format_error.h"
#include "domain/property_records.h"
#include "domain/settings_records.h"
#include "json_paths.h"
#include "record_readers.h"

#include <QJsonArray>
#include <QTest>

using namespace records;

// Registers the enum with the meta-type system, so that QTest::addColumn<BookingStatus> and QFETCH
// can store it in table rows.
Q_DECLARE_METATYPE(BookingStatus)

namespace {
// parseObject gives no separate error here, so an empty result is treated as a malformed fixture
// and aborts the run. The only exception is the literal {} exactly, which is meant to be empty.
QJsonObject parse(const char *json)
{
    const QJsonObject o = parseObject(json);
    if (o.isEmpty() && QByteArray(json) != "{}")
        qFatal("bad fixture: %s", json);
    return o;
}

// Starts from the Booking sample and applies each change in order through withPath, so a later
// change to the same key wins. An Undefined value is passed as std::nullopt, which the rows use
// for an absent key.
QJsonObject bookingWith(std::initializer_list<std::pair<const char *, QJsonValue>> changes)
{
    QJsonObject o = sampleOf("Booking");
    for (const auto &[key, value] : changes)
        o = withPath(o, QString::fromLatin1(key),
                     value.isUndefined() ? std::nullopt : std::optional(value));
    return o;
}

// The Undefined value that data rows use to mean "leave this key out". Each slot turns it into
// std::nullopt before calling withPath.
const QJsonValue kAbsent = QJsonValue(QJsonValue::Undefined);
} // namespace

class TestPropertyRecords : public QObject
{
    Q_OBJECT

private slots:
    void bookingFields();
    void parseStatus_data();
    void parseStatus();
    void wholeNumbers_data();
    void wholeNumbers();
    void listPrice_data();
    void listPrice();
    void commission_data();
    void commission();
    void guestLabel_data();
    void guestLabel();
    void unitNamesAndDefaults();
    void housekeeping();
    void summary();
    void occupancyPercent_data();
    void occupancyPercent();
    void propertyRefAndProfile();
    void phoneUnlock();
    void blockKeys_data();
    void blockKeys();
    void settings_data();
    void settings();
    void catalogLabels_data();
    void catalogLabels();
    void catalogNamesMustBeStrings();
    void ruleSelection_data();
    void ruleSelection();
    void preview();
    void quote();
    void nameRequests_data();
    void nameRequests();
};

// Both times are read as UTC, and createdAt keeps its 250 milliseconds.
void TestPropertyRecords::bookingFields()
{
    const Booking b = Booking::fromJson(sampleOf("Booking"));
    QCOMPARE(b.id, QStringLiteral("b1"));
    QCOMPARE(b.number, 12);
    QCOMPARE(b.unitName, QStringLiteral("غرفة مزدوجة"));
    QCOMPARE(b.status, BookingStatus::confirmed);
    QCOMPARE(b.discountValue, std::optional<qint64>(50000));
    QCOMPARE(b.originalTotalMinor, std::optional<qint64>(750000));
    QVERIFY(b.guestPhoneHidden);
    QVERIFY(b.depositRefunded);
    QCOMPARE(b.respondBy, QDateTime(QDate(2026, 3, 9), QTime(9, 0), Qt::UTC));
    QCOMPARE(b.createdAt, QDateTime(QDate(2026, 3, 1), QTime(9, 30, 0, 250), Qt::UTC));
    QCOMPARE(b.source, QStringLiteral("REQUEST"));

    // This bare booking carries only the keys the reader insists on. Everything else falls back:
    // the source is INSTANT, the amounts are 0, the optionals are empty and the flags are false.
    const Booking bare = Booking::fromJson(parse(R"({
 "id": "b2", "number": 3, "unitId": "u1", "checkIn": "2026-03-10", "checkOut": "2026-03-11",
 "guests": 1, "periods": 1, "totalMinor": 100, "depositMinor": 0, "balanceDueMinor": 100,
 "status": "REQUESTED"})"));
    QCOMPARE(bare.unitName, QString());
    QCOMPARE(bare.source, QStringLiteral("INSTANT"));
    QCOMPARE(bare.discountMinor, 0);
    QCOMPARE(bare.commissionMinor, 0);
    QVERIFY(!bare.discountValue && !bare.guestName && !bare.respondBy && !bare.payPlan);
    QVERIFY(!bare.guestPhoneHidden && !bare.depositRefunded && !bare.commissionFree);
}

// Each of the eight exact wire names maps to its own status. Any other text falls to noShow: lower
// case, a leading space, an unknown name, or the empty string.
void TestPropertyRecords::parseStatus_data()
{
    QTest::addColumn<QString>("wire");
    QTest::addColumn<BookingStatus>("status");
    QTest::newRow("REQUESTED") << "REQUESTED" << BookingStatus::requested;
    QTest::newRow("CONFIRMED") << "CONFIRMED" << BookingStatus::confirmed;
    QTest::newRow("DECLINED") << "DECLINED" << BookingStatus::declined;
    QTest::newRow("EXPIRED") << "EXPIRED" << BookingStatus::expired;
    QTest::newRow("CANCELLED") << "CANCELLED" << BookingStatus::cancelled;
    QTest::newRow("CHECKED_IN") << "CHECKED_IN" << BookingStatus::checkedIn;
    QTest::newRow("COMPLETED") << "COMPLETED" << BookingStatus::completed;
    QTest::newRow("NO_SHOW") << "NO_SHOW" << BookingStatus::noShow;
    QTest::newRow("lower case") << "confirmed" << BookingStatus::noShow;
    QTest::newRow("padded") << " CONFIRMED" << BookingStatus::noShow;
    QTest::newRow("unknown") << "ON_HOLD" << BookingStatus::noShow;
    QTest::newRow("empty") << "" << BookingStatus::noShow;
}

void TestPropertyRecords::parseStatus()
{
    QFETCH(QString, wire);
    QFETCH(BookingStatus, status);
    QCOMPARE(::parseStatus(wire), status);
    // The free function and Booking::fromJson must agree on every row, so the booking reader adds
    // no leniency of its own.
    QCOMPARE(Booking::fromJson(bookingWith({{"status", wire}})).status, status);
}

void TestPropertyRecords::wholeNumbers_data()
{
    // Integer keys refuse a fraction; amount keys keep the integer part.
    QTest::addColumn<QString>("key");
    QTest::addColumn<double>("value");
    // Count keys such as guests and number refuse a fraction, but 3.0 passes as a whole number.
    // Amount keys truncate toward zero, so -10.7 becomes -10 and 0.9 becomes 0.
    QTest::addColumn<qint64>("expected"); // -1: a format error

    QTest::newRow("guests fraction") << "guests" << 2.5 << qint64(-1);
    QTest::newRow("number fraction") << "number" << 12.1 << qint64(-1);
    QTest::newRow("periods whole") << "periods" << 3.0 << qint64(3);
    QTest::newRow("total fraction") << "totalMinor" << 1999.99 << qint64(1999);
    QTest::newRow("deposit negative fraction") << "depositMinor" << -10.7 << qint64(-10);
    QTest::newRow("commission fraction") << "commissionMinor" << 0.9 << qint64(0);
}

void TestPropertyRecords::wholeNumbers()
{
    QFETCH(QString, key);
    QFETCH(double, value);
    QFETCH(qint64, expected);
    const QJsonObject o = withPath(sampleOf("Booking"), key, QJsonValue(value));
    if (expected == -1) {
        QVERIFY_THROWS_EXCEPTION(FormatError, Booking::fromJson(o));
        return;
    }
    const Booking b = Booking::fromJson(o);
    // Only keys from rows that read successfully are listed here. Count keys with fractions always
    // throw before this point.
    const QMap<QString, qint64> got{{"periods", b.periods},
                                    {"totalMinor", b.totalMinor},
                                    {"depositMinor", b.depositMinor},
                                    {"commissionMinor", b.commissionMinor}};
    QCOMPARE(got.value(key), expected);
}

// An absent or null listPriceMinor falls back to the booking's total of 500000. An explicit 0 is
// kept as 0, not replaced by the total, and 600000.9 truncates to 600000.
void TestPropertyRecords::listPrice_data()
{
    QTest::addColumn<QJsonValue>("listPrice");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("absent is the total") << kAbsent << qint64(500000);
    QTest::newRow("null is the total") << QJsonValue() << qint64(500000);
    QTest::newRow("zero is zero") << QJsonValue(0) << qint64(0);
    QTest::newRow("fraction truncated") << QJsonValue(600000.9) << qint64(600000);
}

void TestPropertyRecords::listPrice()
{
    QFETCH(QJsonValue, listPrice);
    QFETCH(qint64, expected);
    QCOMPARE(Booking::fromJson(bookingWith({{"listPriceMinor", listPrice}})).listPriceMinor,
             expected);
}

// A booking is commission-free when the source is OWNER in exact case, or when commissionWaived is
// the JSON true. The text "true" does not count. An absent or null source reads as INSTANT, while
// the lower-case "owner" is kept as sent but earns no exemption.
void TestPropertyRecords::commission_data()
{
    QTest::addColumn<QJsonValue>("source");
    QTest::addColumn<QJsonValue>("waived");
    QTest::addColumn<bool>("free");
    QTest::addColumn<QString>("keptSource");

    QTest::newRow("owner, waived false")
        << QJsonValue("OWNER") << QJsonValue(false) << true << "OWNER";
    QTest::newRow("request, waived")
        << QJsonValue("REQUEST") << QJsonValue(true) << true << "REQUEST";
    QTest::newRow("request") << QJsonValue("REQUEST") << kAbsent << false << "REQUEST";
    QTest::newRow("no source, waived") << kAbsent << QJsonValue(true) << true << "INSTANT";
    QTest::newRow("no source") << kAbsent << kAbsent << false << "INSTANT";
    QTest::newRow("null source") << QJsonValue() << QJsonValue(false) << false << "INSTANT";
    QTest::newRow("waived as text")
        << QJsonValue("INSTANT") << QJsonValue("true") << false << "INSTANT";
    QTest::newRow("owner in lower case") << QJsonValue("owner") << kAbsent << false << "owner";
}

void TestPropertyRecords::commission()
{
    QFETCH(QJsonValue, source);
    QFETCH(QJsonValue, waived);
    QFETCH(bool, free);
    QFETCH(QString, keptSource);
    const Booking b =
        Booking::fromJson(bookingWith({{"source", source}, {"commissionWaived", waived}}));
    QCOMPARE(b.commissionFree, free);
    QCOMPARE(b.source, keptSource);
    // Net is the total when the booking is commission-free, and otherwise the total minus the
    // commission. The sample gives 500000 and 460000, so its commission is 40000.
    QCOMPARE(b.netMinor(), free ? b.totalMinor : b.totalMinor - b.commissionMinor);
    QCOMPARE(b.netMinor(), free ? 500000 : 460000);
}

// A non-blank name is returned untrimmed. A blank name falls back to the phone, and only an absent
// or null phone falls further, to "#" followed by the booking number, giving "#12". An
// empty-string phone counts as present and yields an empty label.
void TestPropertyRecords::guestLabel_data()
{
    QTest::addColumn<QJsonValue>("name");
    QTest::addColumn<QJsonValue>("phone");
    QTest::addColumn<QString>("label");

    QTest::newRow("name") << QJsonValue(" Amina ") << QJsonValue("+213555") << " Amina ";
    QTest::newRow("blank name, phone") << QJsonValue("   ") << QJsonValue("+213555") << "+213555";
    QTest::newRow("blank name, no phone") << QJsonValue("   ") << kAbsent << "#12";
    QTest::newRow("blank name, empty phone") << QJsonValue("   ") << QJsonValue("") << "";
    QTest::newRow("nothing") << kAbsent << QJsonValue() << "#12";
}

void TestPropertyRecords::guestLabel()
{
    QFETCH(QJsonValue, name);
    QFETCH(QJsonValue, phone);
    QFETCH(QString, label);
    QCOMPARE(
        Booking::fromJson(bookingWith({{"guestName", name}, {"guestPhone", phone}})).guestLabel(),
        label);
}

void TestPropertyRecords::unitNamesAndDefaults()
{
    QJsonObject o = sampleOf("StayUnit");
    // The fr name carries padding, and the en name is a number.
    o.insert(QStringLiteral("nameI18n"),
             QJsonObject{{QStringLiteral("fr"), QStringLiteral("  Chambre  ")},
                         {QStringLiteral("en"), 7}});
    const StayUnit u = StayUnit::fromJson(o);
    // The fr name is trimmed. The non-string en entry is ignored without error, so en gives the
    // same fallback name as ar, which has no entry at all.
    QCOMPARE(u.nameFor(QStringLiteral("fr")), QStringLiteral("Chambre"));
    QCOMPARE(u.nameFor(QStringLiteral("en")), QStringLiteral("غرفة"));
    QCOMPARE(u.nameFor(QStringLiteral("ar")), QStringLiteral("غرفة"));
    QCOMPARE(u.rules, (QList<RuleSel>{{"NO_SMOKING", std::nullopt}, {"MAX_PETS", "2"}}));
    QCOMPARE(u.housekeeping, (Housekeeping{1, 1, 1, 1}));
    QCOMPARE(u.baseGuests, std::optional<qint64>(2));

    // With every optional key removed, the lists and name maps are empty, the counts are zero,
    // baseGuests is empty, and nameFor falls back to the base name.
    for (const char *key : {"housekeeping", "photos", "amenities", "rules", "descriptionI18n",
                            "nameI18n", "baseGuests", "extraGuestFeeMinor"})
        o.remove(QLatin1String(key));
    const StayUnit bare = StayUnit::fromJson(o);
    QCOMPARE(bare.housekeeping, Housekeeping{});
    QVERIFY(bare.photos.isEmpty() && bare.amenities.isEmpty() && bare.rules.isEmpty());
    QVERIFY(bare.nameI18n.isEmpty() && bare.descriptionI18n.isEmpty());
    QVERIFY(!bare.baseGuests);
    QCOMPARE(bare.extraGuestFeeMinor, 0);
    QCOMPARE(bare.nameFor(QStringLiteral("fr")), QStringLiteral("غرفة"));

    // Element types inside the lists are checked too.
    QVERIFY_THROWS_EXCEPTION(FormatError,
                             StayUnit::fromJson(withPath(o, u"photos", QJsonArray{"a", 1})));
    QVERIFY_THROWS_EXCEPTION(FormatError,
                             StayUnit::fromJson(withPath(o, u"rules", QJsonArray{"NO_SMOKING"})));
    // Unlike nameI18n, where a non-string entry is skipped, a non-string entry in descriptionI18n
    // fails the unit.
    QVERIFY_THROWS_EXCEPTION(
        FormatError, StayUnit::fromJson(withPath(o, u"descriptionI18n", QJsonObject{{"fr", 1}})));
}

void TestPropertyRecords::housekeeping()
{
    // Null or absent housekeeping gives the zero default. A number is refused, and an object must
    // carry every count: dropping dirty throws.
    QCOMPARE(Housekeeping::fromValue(QJsonValue()), Housekeeping{});
    QCOMPARE(Housekeeping::fromValue(QJsonValue(QJsonValue::Undefined)), Housekeeping{});
    QCOMPARE(Housekeeping::fromValue(sampleOf("Housekeeping")), (Housekeeping{3, 1, 2, 0}));
    QVERIFY_THROWS_EXCEPTION(FormatError, Housekeeping::fromValue(QJsonValue(3)));
    QJsonObject lacking = sampleOf("Housekeeping");
    lacking.remove(QStringLiteral("dirty"));
    QVERIFY_THROWS_EXCEPTION(FormatError, Housekeeping::fromValue(lacking));
}

// ownerCancellations is split into a total and a 30-day count. The sample's occupancy is reported
// as 63 percent.
void TestPropertyRecords::summary()
{
    const Summary s = Summary::fromJson(sampleOf("Summary"));
    QCOMPARE(s.ownerCancellationsTotal, 4);
    QCOMPARE(s.ownerCancellations30Days, 1);
    QCOMPARE(s.housekeeping, (Housekeeping{4, 1, 2, 1}));
    QCOMPARE(s.occupancyPercent(), 63);

    QJsonObject o = sampleOf("Summary");
    o.remove(QStringLiteral("ownerCancellations"));
    o.remove(QStringLiteral("housekeeping"));
    o.remove(QStringLiteral("todayReceivedMinor"));
    const Summary bare = Summary::fromJson(o);
    QCOMPARE(bare.ownerCancellationsTotal, 0);
    QCOMPARE(bare.ownerCancellations30Days, 0);
    QCOMPARE(bare.todayReceivedMinor, 0);
    QCOMPARE(bare.housekeeping, Housekeeping{});

    // An ownerCancellations object holding only last30Days gives that count, while the total still
    // falls back to 0 on its own.
    o.insert(QStringLiteral("ownerCancellations"), QJsonObject{{"last30Days", 2}});
    QCOMPARE(Summary::fromJson(o).ownerCancellations30Days, 2);
    QCOMPARE(Summary::fromJson(o).ownerCancellationsTotal, 0);
}

// Basis points become percent, rounding halves away from zero. So 9949 gives 99, 9950 gives 100,
// 5050 gives 51, 49 gives 0, and both -50 and -149 give -1. The largest qint64 must come out as
// max/100, so a form like (bp + 50) / 100 would overflow here.
void TestPropertyRecords::occupancyPercent_data()
{
    QTest::addColumn<qint64>("bp");
    QTest::addColumn<qint64>("percent");
    QTest::newRow("9949") << qint64(9949) << qint64(99);
    QTest::newRow("9950") << qint64(9950) << qint64(100);
    QTest::newRow("5050") << qint64(5050) << qint64(51);
    QTest::newRow("0") << qint64(0) << qint64(0);
    QTest::newRow("49") << qint64(49) << qint64(0);
    QTest::newRow("-50") << qint64(-50) << qint64(-1);
    QTest::newRow("-149") << qint64(-149) << qint64(-1);
    QTest::newRow("largest") << std::numeric_limits<qint64>::max()
                             << std::numeric_limits<qint64>::max() / 100;
}

void TestPropertyRecords::occupancyPercent()
{
    QFETCH(qint64, bp);
    QFETCH(qint64, percent);
    // Only occupancyBp is set, so occupancyPercent is tested apart from any reading.
    Summary s;
    s.occupancyBp = bp;
    QCOMPARE(s.occupancyPercent(), percent);
}

void TestPropertyRecords::propertyRefAndProfile()
{
    // The sample's status is kept as sent. fr finds its own name, while en falls back to another
    // name.
    const PropertyRef p = PropertyRef::fromJson(sampleOf("PropertyRef"));
    QCOMPARE(p.status, QStringLiteral("PENDING_REVIEW"));
    QCOMPARE(p.nameFor(QStringLiteral("fr")), QStringLiteral("Hôtel"));
    QCOMPARE(p.nameFor(QStringLiteral("en")), QStringLiteral("فندق"));
    // With only an id, the status reads as ACTIVE and the display name is empty.
    const PropertyRef bare = PropertyRef::fromJson(parse(R"({"id": "o2"})"));
    QCOMPARE(bare.status, QStringLiteral("ACTIVE"));
    QCOMPARE(bare.displayName, QString());

    // The whole number 36 for lat is kept as the double 36.0.
    const PropertyProfile profile = PropertyProfile::fromJson(parse(R"({"lat": 36, "lng": 3.5})"));
    QCOMPARE(profile.lat, std::optional<double>(36.0));
    QCOMPARE(profile.lng, std::optional<double>(3.5)); // kept whole, not truncated
    // An absent status reads as ACTIVE, an absent wilayaCode reads as an empty string, and an
    // absent address stays an empty optional.
    QCOMPARE(profile.status, QStringLiteral("ACTIVE"));
    QCOMPARE(profile.wilayaCode, QString());
    QVERIFY(!profile.address);
}

void TestPropertyRecords::phoneUnlock()
{
    const GuestPhoneUnlock g = GuestPhoneUnlock::fromJson(sampleOf("GuestPhoneUnlock"));
    QCOMPARE(g.number, 12);
    // until is read as UTC. Text that is not a timestamp makes the reading throw rather than
    // giving an invalid QDateTime.
    QCOMPARE(g.until, QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC));
    QVERIFY_THROWS_EXCEPTION(FormatError, GuestPhoneUnlock::fromJson(withPath(
                                              sampleOf("GuestPhoneUnlock"), u"until", "noon")));
}

// An empty from marks rows that must throw. from and to win over dateFrom and dateTo. A null from
// falls back to dateFrom, but a from of another type does not fall back and fails the block. With
// no start date at all, the block fails too.
void TestPropertyRecords::blockKeys_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");

    QTest::newRow("from and to") << QByteArray(R"({"from": "2026-03-01", "to": "2026-03-03"})")
                                 << "2026-03-01"
                                 << "2026-03-03";
    QTest::newRow("dateFrom and dateTo")
        << QByteArray(R"({"dateFrom": "2026-03-01", "dateTo": "2026-03-03"})") << "2026-03-01"
        << "2026-03-03";
    QTest::newRow("both: from and to win")
        << QByteArray(R"({"from": "2026-03-01", "to": "2026-03-03",
                          "dateFrom": "2026-04-01", "dateTo": "2026-04-03"})")
        << "2026-03-01"
        << "2026-03-03";
    QTest::newRow("null from falls back")
        << QByteArray(R"({"from": null, "dateFrom": "2026-04-01", "to": "2026-04-03"})")
        << "2026-04-01"
        << "2026-04-03";
    QTest::newRow("from of another type does not fall back")
        << QByteArray(R"({"from": 5, "dateFrom": "2026-04-01", "to": "2026-04-03"})") << ""
        << "";
    QTest::newRow("neither") << QByteArray(R"({"to": "2026-04-03"})") << ""
                             << "";
}

void TestPropertyRecords::blockKeys()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, from);
    QFETCH(QString, to);
    // Every fixture gains an id and a units value of 2.9, which must truncate to 2.
    QJsonObject o = parseObject(json.constData());
    o.insert(QStringLiteral("id"), QStringLiteral("k1"));
    o.insert(QStringLiteral("units"), 2.9);
    if (from.isEmpty()) {
        QVERIFY_THROWS_EXCEPTION(FormatError, StayBlock::fromJson(o));
        return;
    }
    const StayBlock b = StayBlock::fromJson(o);
    QCOMPARE(b.from, from);
    QCOMPARE(b.to, to);
    QCOMPARE(b.units, 2);
}

void TestPropertyRecords::settings_data()
{
    // Only the JSON true counts as configured. The text "true", the number 1, false, and an absent
    // key all give no settings.
    QTest::addColumn<QJsonValue>("configured");
    QTest::addColumn<bool>("hasSettings");
    QTest::newRow("true") << QJsonValue(true) << true;
    QTest::newRow("false") << QJsonValue(false) << false;
    QTest::newRow("absent") << kAbsent << false;
    QTest::newRow("text true") << QJsonValue("true") << false;
    QTest::newRow("one") << QJsonValue(1) << false;
}

void TestPropertyRecords::settings()
{
    QFETCH(QJsonValue, configured);
    QFETCH(bool, hasSettings);
    QJsonObject o = sampleOf("StaySettings");
    o = withPath(o, u"configured",
                 configured.isUndefined() ? std::nullopt : std::optional(configured));
    // fromJson returns an empty optional for an unconfigured reply, instead of throwing.
    QCOMPARE(StaySettings::fromJson(o).has_value(), hasSettings);
    // Whatever else the reply holds, an unconfigured one is never read further.
    o.remove(QStringLiteral("depositBp"));
    if (!hasSettings) {
        QVERIFY(!StaySettings::fromJson(o));
        return;
    }
    // Once the reply is configured, depositBp is required, so removing it makes the reading throw.
    QVERIFY_THROWS_EXCEPTION(FormatError, StaySettings::fromJson(o));
    const std::optional<StaySettings> bare = StaySettings::fromJson(
        parse(R"({"configured": true, "cancellationPolicy": "STRICT", "depositBp": 2000})"));
    QVERIFY(bare);
    // Without their keys, the check-in time defaults to 14:00 and the check-out time to 12:00.
    QCOMPARE(bare->checkInTime, QStringLiteral("14:00"));
    QCOMPARE(bare->checkOutTime, QStringLiteral("12:00"));
    QCOMPARE(bare->depositBp, 2000);
}

// The label search order is: the requested language, then ar, fr and en, then the item's code. An
// unknown language such as de joins the same chain. An empty string counts as a present name and
// is returned as it is, without falling further.
void TestPropertyRecords::catalogLabels_data()
{
    QTest::addColumn<QByteArray>("names");
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("label");

    const QByteArray frEn = R"({"fr": "Wifi", "en": "Wi-Fi"})";
    QTest::newRow("own language") << frEn << "en"
                                  << "Wi-Fi";
    QTest::newRow("arabic missing: french") << frEn << "ar"
                                            << "Wifi";
    QTest::newRow("unknown language: french") << frEn << "de"
                                              << "Wifi";
    QTest::newRow("arabic before french")
        << QByteArray(R"({"ar": "واي فاي", "fr": "Wifi"})") << "en"
        << "واي فاي";
    QTest::newRow("english last") << QByteArray(R"({"en": "Wi-Fi"})") << "fr"
                                  << "Wi-Fi";
    QTest::newRow("no names: code") << QByteArray(R"({"de": "WLAN"})") << "fr"
                                    << "WIFI";
    QTest::newRow("empty name kept") << QByteArray(R"({"fr": "", "ar": "x"})") << "fr"
                                     << "";
}

void TestPropertyRecords::catalogLabels()
{
    QFETCH(QByteArray, names);
    QFETCH(QString, lang);
    QFETCH(QString, label);
    // The whole name object of the sample is replaced with the row's map.
    const QJsonObject o =
        withPath(sampleOf("CatalogItem"), u"name", QJsonDocument::fromJson(names).object());
    QCOMPARE(CatalogItem::fromJson(o).label(lang), label);
}

void TestPropertyRecords::catalogNamesMustBeStrings()
{
    const QJsonObject item = sampleOf("CatalogItem");
    // An absent valueKind reads as NONE. A name entry must be a string: a number or null under fr
    // fails the item.
    QCOMPARE(CatalogItem::fromJson(withPath(item, u"valueKind", std::nullopt)).valueKind,
             QStringLiteral("NONE"));
    QVERIFY_THROWS_EXCEPTION(FormatError, CatalogItem::fromJson(withPath(item, u"name.fr", 1)));
    QVERIFY_THROWS_EXCEPTION(FormatError,
                             CatalogItem::fromJson(withPath(item, u"name.fr", QJsonValue())));
    const StayCatalog catalog = StayCatalog::fromJson(sampleOf("StayCatalog"));
    QCOMPARE(catalog.amenities.size(), 1);
    QCOMPARE(catalog.rules.first().valueKind, QStringLiteral("NUMBER"));
    // A rule entry that holds only a code is refused, and with it the whole catalog.
    QVERIFY_THROWS_EXCEPTION(
        FormatError, StayCatalog::fromJson(withPath(sampleOf("StayCatalog"), u"rules",
                                                    QJsonArray{QJsonObject{{"code", "X"}}})));
}

// toJson leaves value out when it is empty or absent. A blank value of one space is not trimmed
// and is sent as it is. The expected bodies are compared as objects, so key order and spacing do
// not matter.
void TestPropertyRecords::ruleSelection_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QByteArray>("sent");
    QTest::newRow("with value") << QJsonValue("2") << QByteArray(R"({"code":"PETS","value":"2"})");
    QTest::newRow("empty value") << QJsonValue("") << QByteArray(R"({"code":"PETS"})");
    QTest::newRow("no value") << kAbsent << QByteArray(R"({"code":"PETS"})");
    QTest::newRow("blank value kept")
        << QJsonValue(" ") << QByteArray(R"({"code":"PETS","value":" "})");
}

void TestPropertyRecords::ruleSelection()
{
    QFETCH(QJsonValue, value);
    QFETCH(QByteArray, sent);
    const RuleSel r = RuleSel::fromJson(withPath(
        sampleOf("RuleSel"), u"value", value.isUndefined() ? std::nullopt : std::optional(value)));
    QCOMPARE(r.toJson(), QJsonDocument::fromJson(sent).object());
}

void TestPropertyRecords::preview()
{
    const EarlyDeparturePreview p = EarlyDeparturePreview::fromJson(
        withPath(sampleOf("EarlyDeparturePreview"), u"waivableMinor", std::nullopt));
    // An absent waivableMinor reads as 0.
    QCOMPARE(p.waivableMinor, 0);
    QCOMPARE(p.releasedNights, 3);
    QVERIFY(p.releasedRefundable);
    QVERIFY(!p.waived);
    // waived follows a JSON true.
    QVERIFY(EarlyDeparturePreview::fromJson(
                withPath(sampleOf("EarlyDeparturePreview"), u"waived", true))
                .waived);
}

void TestPropertyRecords::quote()
{
    QJsonObject o = sampleOf("ReceptionQuote");
    const ReceptionQuote q = ReceptionQuote::fromJson(o);
    // Each night is read as a date and a price pair.
    QCOMPARE(q.nights, (QList<QuoteNight>{{"2026-03-10", 100000}, {"2026-03-11", 100000}}));
    o.remove(QStringLiteral("nights"));
    o.remove(QStringLiteral("firstNightMinor"));
    // Without nights and firstNightMinor, the quote has no nights and a first-night price of 0.
    QVERIFY(ReceptionQuote::fromJson(o).nights.isEmpty());
    QCOMPARE(ReceptionQuote::fromJson(o).firstNightMinor, 0);
    o.insert(QStringLiteral("nights"),
             QJsonArray{QJsonObject{{"date", "2026-03-10"}, {"priceMinor", 99999.99}}});
    // The price 99999.99 truncates to 99999, and a night without a price fails the quote.
    QCOMPARE(ReceptionQuote::fromJson(o).nights.first().priceMinor, 99999);
    o.insert(QStringLiteral("nights"), QJsonArray{QJsonObject{{"date", "2026-03-10"}}});
    QVERIFY_THROWS_EXCEPTION(FormatError, ReceptionQuote::fromJson(o));
}

// An empty list marks rows that must throw, and an empty json means the sample is used.
void TestPropertyRecords::nameRequests_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QStringList>("expected"); // currentFr currentEn pending pendingFr pendingEn
                                               // lastStatus lastReviewReason; "-" for none

    QTest::newRow("sample") << QByteArray()
                            << QStringList{"Hôtel", "Hotel",    "r2",      "Nouveau",
                                           "-",     "REJECTED", "too long"};
    QTest::newRow("empty reply") << QByteArray("{}")
                                 << QStringList{"-", "-", "-", "-", "-", "-", "-"};
    // The pending id is kept even when no request carries it, but its names are then none.
    QTest::newRow("pending id that no request carries")
        << QByteArray(R"({"pending": "r9",
            "requests": [{"id": "r2", "changes": {"displayNameFr": "Nouveau"}}]})")
        << QStringList{"-", "-", "r9", "-", "-", "-", "-"};
    // The last status and reason come from the first request in reply order that is not PENDING,
    // not from the last request.
    QTest::newRow("two reviewed: the first in the reply wins")
        << QByteArray(R"({"requests": [
            {"id": "r3", "status": "PENDING", "reviewReason": "ignored"},
            {"id": "r2", "status": "APPROVED", "reviewReason": "fine"},
            {"id": "r1", "status": "REJECTED", "reviewReason": "too long"}]})")
        << QStringList{"-", "-", "-", "-", "-", "APPROVED", "fine"};
    // Blank strings read as none, but non-blank ones are kept untrimmed. A status survives even
    // when its reason is blank.
    QTest::newRow("blank and untrimmed names")
        << QByteArray(R"({"current": {"displayNameFr": "   ", "displayNameEn": " Hotel "},
            "requests": [{"status": "REJECTED", "reviewReason": "  "}]})")
        << QStringList{"-", " Hotel ", "-", "-", "-", "REJECTED", "-"};
    // A name of another type reads as none, with no error.
    QTest::newRow("names of another type are none")
        << QByteArray(R"({"current": {"displayNameFr": 3}, "pending": "r1",
            "requests": [{"id": "r1", "changes": {"displayNameEn": ["x"]}}]})")
        << QStringList{"-", "-", "r1", "-", "-", "-", "-"};
    QTest::newRow("blank pending id is none") << QByteArray(R"({"pending": "  ",
            "requests": [{"id": "  ", "changes": {"displayNameFr": "Nouveau"}}]})")
                                              << QStringList{"-", "-", "-", "-", "-", "-", "-"};
    // A pending id that is not a string reads as none, with no error. The current name is still
    // read.
    QTest::newRow("pending id that is not a string is none")
        << QByteArray(R"({"pending": 2, "current": {"displayNameFr": "Hôtel"},
            "requests": [{"id": 2, "changes": {"displayNameFr": "Nouveau"}}]})")
        << QStringList{"Hôtel", "-", "-", "-", "-", "-", "-"};
    // A request that is not an object, or changes that are not an object, fail the whole reply.
    QTest::newRow("a request that is not an object")
        << QByteArray(R"({"requests": ["r1"]})") << QStringList{};
    QTest::newRow("changes of another type")
        << QByteArray(R"({"pending": "r1", "requests": [{"id": "r1", "changes": "x"}]})")
        << QStringList{};
}

void TestPropertyRecords::nameRequests()
{
    QFETCH(QByteArray, json);
    QFETCH(QStringList, expected);
    const QJsonObject o =
        json.isEmpty() ? sampleOf("NameRequests") : QJsonDocument::fromJson(json).object();
    if (expected.isEmpty()) {
        QVERIFY_THROWS_EXCEPTION(FormatError, NameRequests::fromJson(o));
        return;
    }
    const NameRequests n = NameRequests::fromJson(o);
    QStringList got;
    // The fields are collected in the column order given on the expected column, and each empty
    // optional becomes "-".
    for (const std::optional<QString> &v : {n.currentFr, n.currentEn, n.pending, n.pendingFr,
                                            n.pendingEn, n.lastStatus, n.lastReviewReason})
        got.append(v.value_or(QStringLiteral("-")));
    QCOMPARE(got, expected);
}

// Same GUI-less main as the other test file. The .moc include serves this file's Q_OBJECT class.
QTEST_GUILESS_MAIN(TestPropertyRecords)
#include "tst_property_records.moc"
