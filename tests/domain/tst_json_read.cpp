// The reading toolkit, one rule family at a time.

#include "domain/format_error.h"
#include "domain/json_fields.h"
#include "domain/json_read.h"
#include "domain/localized_name.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QTimeZone>

using namespace json;

namespace {
// Parses a fixture that every test writes by hand. A malformed fixture stops the whole run with
// qFatal rather than failing one row, so a typo cannot pass as a format-error case.
QJsonObject parse(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    // Only the parse error is checked. A top-level array or scalar would parse, and doc.object()
    // would then give an empty object, so each caller wraps its value in braces.
    if (error.error != QJsonParseError::NoError)
        qFatal("bad fixture: %s", json.constData());
    return doc.object();
}

// One above the smallest qint64, so that the smallest value itself can still be a real expected
// result in the "smallest" row of numbers_data.
constexpr qint64 kFail = std::numeric_limits<qint64>::min() + 1; // marks "is a format error"
} // namespace

// Data-driven QtTest suite: each foo_data slot declares columns and named rows, and QtTest then
// runs the matching foo slot once per row, reading the columns back with QFETCH.
class TestJsonRead : public QObject
{
    Q_OBJECT

private slots:
    void numbers_data();
    void numbers();
    void optionalNumbers_data();
    void optionalNumbers();
    void flags_data();
    void flags();
    void instants_data();
    void instants();
    void serverInstantsAsTheGeneralParser_data();
    void serverInstantsAsTheGeneralParser();
    void lists_data();
    void lists();
    void stringMaps_data();
    void stringMaps();
    void localizedNames_data();
    void localizedNames();
    void unitLabels_data();
    void unitLabels();
    void fieldsReadAsTheObject_data();
    void fieldsReadAsTheObject();
    void fieldsReadInTurnAsEachObject_data();
    void fieldsReadInTurnAsEachObject();
};

void TestJsonRead::numbers_data()
{
    QTest::addColumn<QByteArray>("value");
    // Truncation toward zero means -2.7 reads as -2 and -0.5 as 0, not -3 and -1 as flooring would
    // give.
    QTest::addColumn<qint64>("asNumber"); // truncated toward zero
    QTest::addColumn<qint64>("asInt");    // whole values only

    QTest::newRow("integer") << QByteArray("7") << qint64(7) << qint64(7);
    QTest::newRow("negative") << QByteArray("-7") << qint64(-7) << qint64(-7);
    // requiredInt refuses any fractional part, while requiredNumber keeps the whole part.
    QTest::newRow("fraction") << QByteArray("2.7") << qint64(2) << kFail;
    QTest::newRow("negative fraction") << QByteArray("-2.7") << qint64(-2) << kFail;
    QTest::newRow("small negative fraction") << QByteArray("-0.5") << qint64(0) << kFail;
    // The parser keeps 1.0 and 1e3 as integers: they cannot be told from 1 and 1000.
    QTest::newRow("zero fraction") << QByteArray("1.0") << qint64(1) << qint64(1);
    QTest::newRow("exponent") << QByteArray("1e3") << qint64(1000) << qint64(1000);
    // 25e-1 is 2.5, so it behaves like the "fraction" row: 2 as a number and a failure as an int.
    QTest::newRow("fractional exponent") << QByteArray("25e-1") << qint64(2) << kFail;
    QTest::newRow("largest") << QByteArray("9223372036854775807")
                             << std::numeric_limits<qint64>::max()
                             << std::numeric_limits<qint64>::max();
    QTest::newRow("smallest") << QByteArray("-9223372036854775808")
                              << std::numeric_limits<qint64>::min()
                              << std::numeric_limits<qint64>::min();
    // One past the qint64 maximum, so both readers refuse it rather than wrapping or saturating.
    QTest::newRow("beyond 64 bits") << QByteArray("9223372036854775808") << kFail << kFail;
    QTest::newRow("far beyond") << QByteArray("-1e300") << kFail << kFail;
    // Beyond 32 bits, so truncation is shown to keep the full 64-bit whole part.
    QTest::newRow("large fraction")
        << QByteArray("123456789012.9") << qint64(123456789012) << kFail;
    // Only JSON numbers count: a quoted "7" is refused, not converted.
    QTest::newRow("text") << QByteArray("\"7\"") << kFail << kFail;
    QTest::newRow("bool") << QByteArray("true") << kFail << kFail;
    QTest::newRow("list") << QByteArray("[7]") << kFail << kFail;
    QTest::newRow("object") << QByteArray("{\"n\": 7}") << kFail << kFail;
    QTest::newRow("null") << QByteArray("null") << kFail << kFail;
}

void TestJsonRead::numbers()
{
    QFETCH(QByteArray, value);
    QFETCH(qint64, asNumber);
    QFETCH(qint64, asInt);
    // Each row's value becomes the single field k of an object, so every reader is called by key.
    const QJsonObject o = parse("{\"k\": " + value + "}");
    if (asNumber == kFail)
        QVERIFY_THROWS_EXCEPTION(FormatError, requiredNumber(o, "k"));
    else
        QCOMPARE(requiredNumber(o, "k"), asNumber);
    if (asInt == kFail)
        QVERIFY_THROWS_EXCEPTION(FormatError, requiredInt(o, "k"));
    else
        QCOMPARE(requiredInt(o, "k"), asInt);
    // A missing key fails requiredNumber on every row, whatever the value of k.
    QVERIFY_THROWS_EXCEPTION(FormatError, requiredNumber(o, "other"));
}

void TestJsonRead::optionalNumbers_data()
{
    QTest::addColumn<QByteArray>("object");
    QTest::addColumn<qint64>("orFallback");
    QTest::addColumn<bool>("hasValue");

    // Absent and null both give the fallback 60 and an empty optional.
    QTest::newRow("absent") << QByteArray("{}") << qint64(60) << false;
    QTest::newRow("null") << QByteArray("{\"k\": null}") << qint64(60) << false;
    // Zero is a real value, so it is returned instead of the fallback.
    QTest::newRow("zero") << QByteArray("{\"k\": 0}") << qint64(0) << true;
    // Optional numbers truncate like requiredNumber: 9.99 gives 9.
    QTest::newRow("fraction") << QByteArray("{\"k\": 9.99}") << qint64(9) << true;
    // A value of the wrong type throws instead of falling back, even an empty string.
    QTest::newRow("text") << QByteArray("{\"k\": \"9\"}") << kFail << false;
    QTest::newRow("empty text") << QByteArray("{\"k\": \"\"}") << kFail << false;
    QTest::newRow("false") << QByteArray("{\"k\": false}") << kFail << false;
}

void TestJsonRead::optionalNumbers()
{
    QFETCH(QByteArray, object);
    QFETCH(qint64, orFallback);
    QFETCH(bool, hasValue);
    const QJsonObject o = parse(object);
    // Both optional readers must throw on these rows, and there is no value to compare.
    if (orFallback == kFail) {
        QVERIFY_THROWS_EXCEPTION(FormatError, numberOr(o, "k", 60));
        QVERIFY_THROWS_EXCEPTION(FormatError, optionalNumber(o, "k"));
        return;
    }
    QCOMPARE(numberOr(o, "k", 60), orFallback);
    QCOMPARE(optionalNumber(o, "k").has_value(), hasValue);
}

void TestJsonRead::flags_data()
{
    QTest::addColumn<QByteArray>("object");
    // flagWhenTrue is true only for a JSON true.
    QTest::addColumn<bool>("whenTrue");
    // flagUnlessFalse is true unless the value is a JSON false, so absent, null and any
    // non-boolean count as true.
    QTest::addColumn<bool>("unlessFalse");
    QTest::addColumn<bool>("strict"); // requiredBool reads it

    QTest::newRow("true") << QByteArray("{\"k\": true}") << true << true << true;
    QTest::newRow("false") << QByteArray("{\"k\": false}") << false << false << true;
    QTest::newRow("absent") << QByteArray("{}") << false << true << false;
    QTest::newRow("null") << QByteArray("{\"k\": null}") << false << true << false;
    // Text "true" and the numbers 1 and 0 are not booleans, so both loose readers treat them like
    // an absent field.
    QTest::newRow("text true") << QByteArray("{\"k\": \"true\"}") << false << true << false;
    QTest::newRow("text false") << QByteArray("{\"k\": \"false\"}") << false << true << false;
    QTest::newRow("one") << QByteArray("{\"k\": 1}") << false << true << false;
    QTest::newRow("zero") << QByteArray("{\"k\": 0}") << false << true << false;
    QTest::newRow("object") << QByteArray("{\"k\": {}}") << false << true << false;
}

void TestJsonRead::flags()
{
    QFETCH(QByteArray, object);
    QFETCH(bool, whenTrue);
    QFETCH(bool, unlessFalse);
    QFETCH(bool, strict);
    const QJsonObject o = parse(object);
    QCOMPARE(flagWhenTrue(o, "k"), whenTrue);
    QCOMPARE(flagUnlessFalse(o, "k"), unlessFalse);
    // On boolean rows whenTrue equals the stored value, so it also serves as requiredBool's
    // expected answer.
    if (strict)
        QCOMPARE(requiredBool(o, "k"), whenTrue);
    else
        QVERIFY_THROWS_EXCEPTION(FormatError, requiredBool(o, "k"));
}

void TestJsonRead::instants_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QDateTime>("expected"); // invalid: a format error

    // The reference instant in UTC. Every offset row below names this same moment.
    const QDateTime utc10(QDate(2026, 3, 10), QTime(10, 0), Qt::UTC);
    QTest::newRow("Z") << QByteArray("\"2026-03-10T10:00:00Z\"") << utc10;
    // 11:00 at +01:00 minus one hour is 10:00 UTC.
    QTest::newRow("offset") << QByteArray("\"2026-03-10T11:00:00+01:00\"") << utc10;
    // 06:30 at -03:30 plus three and a half hours is 10:00 UTC.
    QTest::newRow("negative offset") << QByteArray("\"2026-03-10T06:30:00-03:30\"") << utc10;
    // 00:30 at +02:00 is 22:30 UTC on the previous day, so the date moves back as well as the
    // hour.
    QTest::newRow("offset across midnight")
        << QByteArray("\"2026-03-11T00:30:00+02:00\"")
        << QDateTime(QDate(2026, 3, 10), QTime(22, 30), Qt::UTC);
    QTest::newRow("milliseconds") << QByteArray("\"2026-03-10T10:00:00.250Z\"")
                                  << utc10.addMSecs(250);
    // .250999 seconds is 250.999 ms, which rounds to 251 rather than truncating to 250.
    QTest::newRow("microseconds, to the nearest millisecond")
        << QByteArray("\"2026-03-10T10:00:00.250999Z\"") << utc10.addMSecs(251);
    QTest::newRow("fraction and offset")
        << QByteArray("\"2026-03-10T11:00:00.5+01:00\"") << utc10.addMSecs(500);
    // Without Z or an offset the text is taken as local time, not UTC.
    QTest::newRow("no zone is local time")
        << QByteArray("\"2026-03-10T10:00:00\"")
        << QDateTime(QDate(2026, 3, 10), QTime(10, 0), Qt::LocalTime);
    QTest::newRow("not a date") << QByteArray("\"tomorrow\"") << QDateTime();
    QTest::newRow("month 13") << QByteArray("\"2026-13-10T10:00:00Z\"") << QDateTime();
    QTest::newRow("empty") << QByteArray("\"\"") << QDateTime();
    // A number of epoch milliseconds is refused: instants are read only from text.
    QTest::newRow("epoch number") << QByteArray("1773136800000") << QDateTime();
    QTest::newRow("null") << QByteArray("null") << QDateTime();
}

void TestJsonRead::instants()
{
    QFETCH(QByteArray, value);
    QFETCH(QDateTime, expected);
    const QJsonObject o = parse("{\"at\": " + value + "}");
    // An invalid expected value marks a row that must fail.
    if (!expected.isValid()) {
        QVERIFY_THROWS_EXCEPTION(FormatError, requiredInstant(o, "at"));
        // On null the test requires only requiredInstant to throw, so null is left open to
        // optionalInstant as an absent field.
        if (value != "null")
            QVERIFY_THROWS_EXCEPTION(FormatError, optionalInstant(o, "at"));
        return;
    }
    QCOMPARE(requiredInstant(o, "at"), expected);
    // optionalInstant's optional result is compared with the plain expected value.
    QCOMPARE(optionalInstant(o, "at"), expected);
}

// The server's own form is read on a shorter road; every text reads as the general ISO parser
// reads it, zone and offset included.
void TestJsonRead::serverInstantsAsTheGeneralParser_data()
{
    // Each text is both the row name and the input.
    QTest::addColumn<QString>("text");
    // Edge cases for the comparison: valid and invalid leap days, hour 24, minute and second 60,
    // lowercase separators, a space separator, two and four fraction digits, a letter in the hour,
    // a signed year, a +00:00 offset and year zero.
    for (const char *text :
         {"2026-03-10T10:00:00Z", "2026-03-10T10:00:00.007Z", "2024-02-29T23:59:59.999Z",
          "0001-01-01T00:00:00Z", "9999-12-31T23:59:59Z", "2026-02-29T10:00:00Z",
          "2026-03-10T24:00:00Z", "2026-03-10T23:60:00Z", "2026-03-10T10:00:60Z",
          "2026-03-10t10:00:00Z", "2026-03-10T10:00:00z", "2026-03-10 10:00:00Z",
          "2026-03-10T10:00:00.25Z", "2026-03-10T10:00:00.2500Z", "2026-03-10T1a:00:00Z",
          "+026-03-10T10:00:00Z", "2026-03-10T10:00:00+00:00", "0000-01-01T00:00:00Z"})
        QTest::newRow(text) << QString::fromLatin1(text);
}

void TestJsonRead::serverInstantsAsTheGeneralParser()
{
    QFETCH(QString, text);
    // The reference result: QDateTime's own ISO parser with milliseconds.
    const QDateTime general = QDateTime::fromString(text, Qt::ISODateWithMs);
    const std::optional<QDateTime> read = parseInstant(text);
    // parseInstant must accept exactly the texts the general parser finds valid.
    QCOMPARE(read.has_value(), general.isValid());
    if (!read)
        return;
    // QDateTime equality compares instants only, so the time spec, offset and milliseconds are
    // checked separately below.
    QCOMPARE(*read, general);
    QCOMPARE(read->timeSpec(), general.timeSpec());
    QCOMPARE(read->offsetFromUtc(), general.offsetFromUtc());
    QCOMPARE(read->time().msec(), general.time().msec());
}

void TestJsonRead::lists_data()
{
    QTest::addColumn<QByteArray>("object");
    // -1 in either column means that reader must throw on the row.
    QTest::addColumn<int>("objects"); // -1: objectsOrEmpty fails
    QTest::addColumn<int>("strings"); // -1: stringsOrEmpty fails

    // Absent, null and an empty list all give an empty result rather than a failure.
    QTest::newRow("absent") << QByteArray("{}") << 0 << 0;
    QTest::newRow("null") << QByteArray("{\"k\": null}") << 0 << 0;
    QTest::newRow("empty") << QByteArray("{\"k\": []}") << 0 << 0;
    // A list of objects is not a list of strings, and the reverse, so each fills only its own
    // column.
    QTest::newRow("objects") << QByteArray("{\"k\": [{}, {\"a\": 1}]}") << 2 << -1;
    QTest::newRow("strings") << QByteArray("{\"k\": [\"a\", \"b\", \"\"]}") << -1 << 3;
    // One element of the wrong type, null included, fails the whole list, not just that element.
    QTest::newRow("one null element") << QByteArray("{\"k\": [{}, null]}") << -1 << -1;
    QTest::newRow("one number element") << QByteArray("{\"k\": [\"a\", 1]}") << -1 << -1;
    QTest::newRow("nested list") << QByteArray("{\"k\": [[]]}") << -1 << -1;
    // A container that is not a list fails both readers.
    QTest::newRow("object instead") << QByteArray("{\"k\": {\"a\": {}}}") << -1 << -1;
    QTest::newRow("text instead") << QByteArray("{\"k\": \"a\"}") << -1 << -1;
}

void TestJsonRead::lists()
{
    QFETCH(QByteArray, object);
    QFETCH(int, objects);
    QFETCH(int, strings);
    const QJsonObject o = parse(object);
    if (objects < 0)
        QVERIFY_THROWS_EXCEPTION(FormatError, objectsOrEmpty(o, "k"));
    else
        QCOMPARE(objectsOrEmpty(o, "k").size(), objects);
    if (strings < 0)
        QVERIFY_THROWS_EXCEPTION(FormatError, stringsOrEmpty(o, "k"));
    else
        QCOMPARE(stringsOrEmpty(o, "k").size(), strings);
    // The required forms differ only in refusing an absent or null list.
    if (!o.contains(QLatin1String("k")) || o.value(QLatin1String("k")).isNull()) {
        // Only the absent and null rows are checked here, since on the other rows the required
        // forms match objectsOrEmpty and stringsOrEmpty.
        QVERIFY_THROWS_EXCEPTION(FormatError, requiredObjects(o, "k"));
        QVERIFY_THROWS_EXCEPTION(FormatError, requiredStrings(o, "k"));
    }
}

void TestJsonRead::stringMaps_data()
{
    QTest::addColumn<QByteArray>("value");
    // stringMap keeps only the string entries of an object and gives an empty map for anything
    // else.
    QTest::addColumn<NameMap>("loose");    // stringMap
    // stringsByKeyOrEmpty instead throws on a non-string entry or on a value that is neither an
    // object nor null.
    QTest::addColumn<bool>("strictFails"); // stringsByKeyOrEmpty

    QTest::newRow("strings") << QByteArray("{\"fr\": \"Chambre\", \"en\": \"\"}")
                             << NameMap{{"fr", "Chambre"}, {"en", ""}} << false;
    // The number and null entries are dropped by the loose reader, leaving only fr, while the
    // strict reader throws.
    QTest::newRow("mixed") << QByteArray("{\"fr\": \"Chambre\", \"en\": 3, \"de\": null}")
                           << NameMap{{"fr", "Chambre"}} << true;
    // Null gives an empty map from both readers.
    QTest::newRow("null") << QByteArray("null") << NameMap{} << false;
    QTest::newRow("text") << QByteArray("\"Chambre\"") << NameMap{} << true;
    QTest::newRow("list") << QByteArray("[\"Chambre\"]") << NameMap{} << true;
}

void TestJsonRead::stringMaps()
{
    QFETCH(QByteArray, value);
    QFETCH(NameMap, loose);
    QFETCH(bool, strictFails);
    const QJsonObject o = parse("{\"k\": " + value + "}");
    QCOMPARE(stringMap(o.value(QLatin1String("k"))), loose);
    // An absent value, read through QJsonObject::value, also gives an empty map.
    QCOMPARE(stringMap(o.value(QLatin1String("absent"))), NameMap{});
    if (strictFails)
        QVERIFY_THROWS_EXCEPTION(FormatError, stringsByKeyOrEmpty(o, "k"));
    else
        QCOMPARE(stringsByKeyOrEmpty(o, "k"), loose);
}

void TestJsonRead::localizedNames_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<NameMap>("names");
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("expected");

    // The French entry carries surrounding spaces, so the trimming of translations is visible.
    const NameMap both{{"fr", "  Chambre  "}, {"en", "Room"}};
    // For "ar" the base name is the answer, and any "ar" entry in the map is ignored.
    QTest::newRow("arabic is the base") << "غرفة" << both << "ar"
                                        << "غرفة";
    QTest::newRow("arabic entry ignored") << "غرفة" << NameMap{{"ar", "other"}} << "ar"
                                          << "غرفة";
    QTest::newRow("french trimmed") << "غرفة" << both << "fr"
                                    << "Chambre";
    QTest::newRow("english") << "غرفة" << both << "en"
                             << "Room";
    // A missing translation, or one that is blank after trimming, falls back to the base name.
    QTest::newRow("missing translation") << "غرفة" << NameMap{{"fr", "Chambre"}} << "en"
                                         << "غرفة";
    QTest::newRow("blank translation") << "غرفة" << NameMap{{"en", "   "}} << "en"
                                       << "غرفة";
    // Only translations are trimmed. The base is returned exactly as given.
    QTest::newRow("base kept untrimmed") << " غرفة " << NameMap{} << "fr"
                                         << " غرفة ";
    QTest::newRow("empty base") << "" << NameMap{} << "en"
                                << "";
}

void TestJsonRead::localizedNames()
{
    QFETCH(QString, base);
    QFETCH(NameMap, names);
    QFETCH(QString, lang);
    QFETCH(QString, expected);
    QCOMPARE(localizedName(base, names, lang), expected);
    // unitFor gives the same answer as localizedName, wrapped in an optional.
    QCOMPARE(unitFor(base, names, lang), std::optional<QString>(expected));
    // With no base name unitFor gives nothing, even when a translation for the language exists.
    QCOMPARE(unitFor(std::nullopt, names, lang), std::optional<QString>());
}

void TestJsonRead::unitLabels_data()
{
    QTest::addColumn<QByteArray>("object");
    QTest::addColumn<QString>("fr");
    QTest::addColumn<QString>("ar");

    // unitLabelOf reads unitName as the base and unitNameI18n as the translations, trimmed as in
    // localizedNames.
    QTest::newRow("translated")
        << QByteArray("{\"unitName\": \"غرفة\", \"unitNameI18n\": {\"fr\": \" Chambre \"}}")
        << "Chambre"
        << "غرفة";
    // With no base the French translation still answers, while "ar" gets an empty label.
    QTest::newRow("no name") << QByteArray("{\"unitNameI18n\": {\"fr\": \"Chambre\"}}") << "Chambre"
                             << "";
    // Translations that are not an object are ignored, so every language gets the base name.
    QTest::newRow("translations not an object")
        << QByteArray("{\"unitName\": \"غرفة\", \"unitNameI18n\": \"Chambre\"}") << "غرفة"
        << "غرفة";
    // A number as the name is read as its text, 12, unlike the strict readers.
    QTest::newRow("name as a number") << QByteArray("{\"unitName\": 12}") << "12"
                                      << "12";
    QTest::newRow("name null") << QByteArray("{\"unitName\": null}") << ""
                               << "";
}

void TestJsonRead::unitLabels()
{
    QFETCH(QByteArray, object);
    QFETCH(QString, fr);
    QFETCH(QString, ar);
    const QJsonObject o = parse(object);
    QCOMPARE(unitLabelOf(o, QStringLiteral("fr")), fr);
    QCOMPARE(unitLabelOf(o, QStringLiteral("ar")), ar);
}

void TestJsonRead::fieldsReadAsTheObject_data()
{
    QTest::addColumn<QByteArray>("object");

    // "k1" among keys of the same length and first letter, first, last and alone.
    QTest::newRow("text among look-alikes")
        << QByteArray(R"({"k0": 1, "k1": "2026-03-10T10:00:00Z", "k2": true, "kk": "x"})");
    QTest::newRow("number first") << QByteArray(R"({"k1": 2.5, "k2": "a", "z": null})");
    QTest::newRow("flag last") << QByteArray(R"({"a": 1, "k": 2, "k1": true})");
    QTest::newRow("null") << QByteArray(R"({"k1": null, "k2": 3})");
    QTest::newRow("absent, look-alikes only") << QByteArray(R"({"k0": 1, "k2": 2, "k11": 3})");
    QTest::newRow("object") << QByteArray(R"({"k1": {"k1": 1}})");
    // An empty key in the object must not be confused with the empty key in the key set.
    QTest::newRow("empty key") << QByteArray(R"({"": 1, "k1": 7})");
    QTest::newRow("empty object") << QByteArray("{}");
    QTest::newRow("keys of three letters")
        << QByteArray(R"({"k01": "2026-03-10", "k11": 1, "kx1": true, "kxx": 2})");
    QTest::newRow("unknown keys only") << QByteArray(R"({"k3": "x", "k1x": 1, "K1": 2})");
    // Keys with non-Latin-1 characters, including an Arabic-Indic digit, must not match k1.
    QTest::newRow("keys beyond Latin-1") << QByteArray(R"({"kك1": 1, "k١": 2, "k1": "نص"})");
}

namespace {
// Every keyed reader answers as the same reader on the object itself and on its scanned keys.
void expectSameAnswers(const QJsonObject &o, const KeySet &keys)
{
    // KeyedFields looks fields up by position in the key set, and Fields by name on a scan of the
    // object.
    const KeyedFields f(o, keys);
    const Fields scanned(o);
    // Each reader's answer as text, "fails" for a format error.
    const auto answer = [](auto read) -> QString {
        try {
            return QVariant::fromValue(read()).toString();
        } catch (const FormatError &) {
            return QStringLiteral("fails");
        }
    };
    // Unwraps an optional for QVariant. An empty optional becomes an empty QVariant.
    const auto text = [](const auto &v) { return v ? QVariant::fromValue(*v) : QVariant(); };
    // Index k in the key set pairs with the name keys.name(k), so the keyed reader is asked by
    // number for the field the others read by name.
    for (int k = 0; k < keys.size(); ++k) {
        const char *key = keys.name(k);
        // The same reader through the object itself, through its keys read once and by number.
        const auto same = [&](auto read) {
            // The reader on the plain QJsonObject is the reference answer.
            const QString expected = answer([&] { return read(o, key); });
            QCOMPARE(answer([&] { return read(scanned, key); }), expected);
            QCOMPARE(answer([&] { return read(f, k); }), expected);
        };
        same([](const auto &from, auto name) { return requiredString(from, name); });
        same([&](const auto &from, auto name) { return text(optionalString(from, name)); });
        same([](const auto &from, auto name) { return requiredInt(from, name); });
        same([](const auto &from, auto name) { return requiredNumber(from, name); });
        same([&](const auto &from, auto name) { return text(optionalNumber(from, name)); });
        // An unusual fallback of -9 makes a fallback answer easy to tell from a read value.
        same([](const auto &from, auto name) { return numberOr(from, name, -9); });
        same([](const auto &from, auto name) { return flagWhenTrue(from, name); });
        same([&](const auto &from, auto name) { return text(optionalInstant(from, name)); });
    }
}
} // namespace

void TestJsonRead::fieldsReadAsTheObject()
{
    QFETCH(QByteArray, object);
    // Look-alikes of one another: the same length and the same first and last letters.
    const KeySet keys{"k1", "k2", "missing", "", "k01", "kx1"};
    expectSameAnswers(parse(object), keys);
}

void TestJsonRead::fieldsReadInTurnAsEachObject_data()
{
    QTest::addColumn<QByteArray>("objects");

    // Objects read one after the other with one key set: the keys of one must never be taken for
    // those of the one before.
    QTest::newRow("same keys") << QByteArray(R"([{"k1": "a", "k2": 1}, {"k1": "b", "k2": 2}])");
    QTest::newRow("a key added between two")
        << QByteArray(R"([{"k1": 1, "kx1": true}, {"k1": 2, "k2": "x", "kx1": false}])");
    QTest::newRow("a key dropped")
        << QByteArray(R"([{"k1": 1, "k2": "x", "kx1": true}, {"k1": 2, "kx1": true}])");
    QTest::newRow("an unknown key between")
        << QByteArray(R"([{"k1": 1, "k2": 2}, {"k1": 1, "k15": 0, "k2": 2}, {"k1": 1, "k2": 2}])");
    QTest::newRow("a look-alike where a key was")
        << QByteArray(R"([{"k01": 1, "k1": 2}, {"k01": 1, "k2": 2}, {"k01": 1, "k1": 2}])");
    // The same keys change type between objects: a text instant becomes null, and a number becomes
    // text.
    QTest::newRow("the same keys, other types")
        << QByteArray(R"([{"k1": "2026-03-10T10:00:00Z", "k2": 1}, {"k1": null, "k2": "1"}])");
    QTest::newRow("an empty object between") << QByteArray(R"([{"k1": 1}, {}, {"k2": 2}])");
    QTest::newRow("a key beyond Latin-1 where a key was")
        << QByteArray(R"([{"k1": 1, "k2": 2}, {"k1": 1, "kك": 2}, {"k1": 1, "k2": 3}])");
    QTest::newRow("only the empty key, then none")
        << QByteArray(R"([{"": 1}, {"k1": 1}, {"": "x", "k1": 2}])");
}

void TestJsonRead::fieldsReadInTurnAsEachObject()
{
    QFETCH(QByteArray, objects);
    const KeySet keys{"k1", "k2", "missing", "", "k01", "kx1"};
    // The array is parsed without an error check. A broken fixture would give an empty array.
    const QJsonArray list = QJsonDocument::fromJson(objects).array();
    // Guards against that empty array, which would otherwise let the loop below check nothing.
    QVERIFY(!list.isEmpty());
    for (const QJsonValue &o : list)
        expectSameAnswers(o.toObject(), keys);
}

// Runs the suite with a non-GUI application object, since nothing here needs widgets.
QTEST_GUILESS_MAIN(TestJsonRead)
#include "tst_json_read.moc"
