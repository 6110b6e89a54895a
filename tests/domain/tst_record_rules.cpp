// The reading rules, key by key, for every record: what a missing key, null and a value of each
// other JSON type do.

#include "domain/format_error.h"
#include "json_paths.h"
#include "record_readers.h"

#include <QJsonArray>
#include <QTest>

using namespace records;

// Lets the test data columns hold the reader callbacks.
Q_DECLARE_METATYPE(std::function<void(const QJsonObject &)>)

namespace {

// Expected result of one reader call: it returns, or it throws FormatError.
enum class Outcome { reads, fails };

// One value of every JSON type other than the one `like` has.
QList<std::pair<const char *, QJsonValue>> otherTypes(const QJsonValue &like)
{
    // For a numeric `like` this leaves text, bool, object and list; for null or an absent value
    // all five come back, since none of them shares its type.
    const QList<std::pair<const char *, QJsonValue>> all = {
        {"text", QJsonValue(QStringLiteral("7"))},
        {"number", QJsonValue(7)},
        {"bool", QJsonValue(true)},
        {"object", QJsonValue(QJsonObject{{QStringLiteral("a"), 1}})},
        {"list", QJsonValue(QJsonArray{1})},
    };
    QList<std::pair<const char *, QJsonValue>> out;
    for (const auto &v : all) {
        if (v.second.type() != like.type())
            out.append(v);
    }
    return out;
}

} // namespace

class TestRecordRules : public QObject
{
    Q_OBJECT

private slots:
    void samplesRead_data();
    void samplesRead();
    void keyRules_data();
    void keyRules();
};

// One row per reader case, holding its unchanged sample.
void TestRecordRules::samplesRead_data()
{
    QTest::addColumn<std::function<void(const QJsonObject &)>>("read");
    QTest::addColumn<QJsonObject>("sample");
    for (const ReaderCase &c : readerCases())
        QTest::newRow(c.name) << c.read << c.sample;
}

void TestRecordRules::samplesRead()
{
    QFETCH(std::function<void(const QJsonObject &)>, read);
    QFETCH(QJsonObject, sample);
    QVERIFY(!sample.isEmpty()); // a sample that does not parse would pass for nothing
    // Every unchanged sample must read without throwing; otherwise each failing row below would
    // prove nothing.
    read(sample);
}

void TestRecordRules::keyRules_data()
{
    QTest::addColumn<std::function<void(const QJsonObject &)>>("read");
    QTest::addColumn<QJsonObject>("input");
    QTest::addColumn<Outcome>("outcome");

    for (const ReaderCase &c : readerCases()) {
        // Each row name joins the reader case, the key path and the change made, so a failure
        // names all three.
        auto row = [&](const QString &key, const char *change, const QJsonObject &input,
                       Outcome outcome) {
            QTest::addRow("%s %s %s", c.name, qPrintable(key), change)
                << c.read << input << outcome;
        };
        // Required keys: removing one, nulling it or giving it another type must throw.
        for (const QString &key : c.required) {
            // If the key were absent, the "missing" row would be the sample itself; the key lists
            // are checked against the sample first.
            QVERIFY2(!atPath(c.sample, key).isUndefined(), qPrintable(key));
            row(key, "missing", withPath(c.sample, key, std::nullopt), Outcome::fails);
            row(key, "null", withPath(c.sample, key, QJsonValue()), Outcome::fails);
            for (const auto &[type, v] : otherTypes(atPath(c.sample, key)))
                row(key, type, withPath(c.sample, key, v), Outcome::fails);
        }
        // Any number key given a fraction: whole-number keys refuse it, the others truncate.
        for (const QString &key : c.required + c.typed) {
            // Only keys whose sample value is a number get the 3.5 row.
            if (atPath(c.sample, key).isDouble())
                row(key, "fraction", withPath(c.sample, key, QJsonValue(3.5)),
                    c.whole.contains(key) ? Outcome::fails : Outcome::reads);
        }
        // Every whole-number key must also be listed as required; a stray name stops the data
        // function.
        for (const QString &key : c.whole)
            QVERIFY2(c.required.contains(key), qPrintable(key));
        // Typed keys may be missing or null, but a value of another type must throw.
        for (const QString &key : c.typed) {
            QVERIFY2(!atPath(c.sample, key).isUndefined(), qPrintable(key));
            row(key, "missing", withPath(c.sample, key, std::nullopt), Outcome::reads);
            row(key, "null", withPath(c.sample, key, QJsonValue()), Outcome::reads);
            for (const auto &[type, v] : otherTypes(atPath(c.sample, key)))
                row(key, type, withPath(c.sample, key, v), Outcome::fails);
        }
        // Lenient keys accept anything; they need not be in the sample, and an absent key gets
        // rows for all five types.
        for (const QString &key : c.lenient) {
            row(key, "missing", withPath(c.sample, key, std::nullopt), Outcome::reads);
            row(key, "null", withPath(c.sample, key, QJsonValue()), Outcome::reads);
            for (const auto &[type, v] : otherTypes(atPath(c.sample, key)))
                row(key, type, withPath(c.sample, key, v), Outcome::reads);
        }
    }
}

void TestRecordRules::keyRules()
{
    QFETCH(std::function<void(const QJsonObject &)>, read);
    QFETCH(QJsonObject, input);
    QFETCH(Outcome, outcome);
    // A "fails" row passes only when read throws FormatError.
    if (outcome == Outcome::fails) {
        QVERIFY_THROWS_EXCEPTION(FormatError, read(input));
        return;
    }
    // A "reads" row fails on FormatError, using its message as the failure text.
    try {
        read(input);
    } catch (const FormatError &e) {
        QFAIL(e.what());
    }
}

QTEST_GUILESS_MAIN(TestRecordRules)
#include "tst_record_rules.moc"
