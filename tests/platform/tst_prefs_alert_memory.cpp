/*
 * Tests of PrefsAlertMemory over an INI-backed QSettings in a temporary folder, with time supplied
 * by a clock lambda that reads m_now. Each open() builds a new QSettings on the same file and a
 * new memory, so a case can reopen it to see what survived. The stored text is a JSON object from
 * id to {at, muted}; the data-driven case checks how that text is read, what is dropped as too old
 * or damaged, and that opening writes nothing back.
 */
#include "platform/prefs_alert_memory.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using Entries = std::vector<std::pair<QString, PrefsAlertMemory::Entry>>;
// Lets QTest::addColumn and QFETCH carry an Entries value.
Q_DECLARE_METATYPE(Entries)

namespace {
// A fixed clock value, so every expected time can be written from it.
constexpr qint64 kNow = 1'765'000'000'000; // epoch milliseconds
// An entry whose at equals this is kept, and one a millisecond older is dropped.
constexpr qint64 kCutoff = kNow - PrefsAlertMemory::kKeepFor;
// Matches the damaged-memory warning whatever follows the prefix.
const QRegularExpression
    kDamagedLine(QStringLiteral("^\\[alert\\] ذاكرة التنبيهات تالفة وستُعاد: "));
} // namespace

class TestPrefsAlertMemory : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    qint64 m_now = kNow;

    std::unique_ptr<QSettings> store() const
    {
        return std::make_unique<QSettings>(m_dir.filePath(QStringLiteral("prefs.ini")),
                                           QSettings::IniFormat);
    }
    std::shared_ptr<PrefsAlertMemory> open() const
    {
        // The clock captures this, so later changes to m_now reach a memory that is already open.
        return PrefsAlertMemory::open(store(), [this] { return m_now; });
    }
    void storeText(const QString &text) const { store()->setValue(PrefsAlertMemory::kKey, text); }
    QString storedText() const { return store()->value(PrefsAlertMemory::kKey).toString(); }

private slots:
    void init()
    {
        m_now = kNow;
        // Clears every key, so each case starts with nothing stored.
        store()->clear();
    }

    void opensStoredText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Entries>("expected");
        QTest::addColumn<bool>("damaged");

        const auto at = [](qint64 ms) { return QString::number(ms); };
        // Entries keep the order of the stored text rather than being sorted by id, and a missing
        // muted reads as false.
        QTest::newRow("kept in written order")
            << QStringLiteral(
                   "{\"z\":{\"at\":%1,\"muted\":true},\"a\":{\"at\":%1},\"m\":{\"at\":%1,"
                   "\"muted\":false}}")
                   .arg(at(kNow))
            << Entries{{"z", {kNow, true}}, {"a", {kNow, false}}, {"m", {kNow, false}}} << false;
        QTest::newRow("exactly a day old is kept, a millisecond older is dropped")
            << QStringLiteral("{\"old\":{\"at\":%1},\"edge\":{\"at\":%2}}")
                   .arg(at(kCutoff - 1), at(kCutoff))
            << Entries{{"edge", {kCutoff, false}}} << false;
        // The string "true" and the number 1 both read as not muted.
        QTest::newRow("muted only when the boolean true")
            << QStringLiteral(
                   "{\"s\":{\"at\":%1,\"muted\":\"true\"},\"n\":{\"at\":%1,\"muted\":1}}")
                   .arg(at(kNow))
            << Entries{{"s", {kNow, false}}, {"n", {kNow, false}}} << false;
        // A fractional time is truncated, so kNow.9 reads as kNow.
        QTest::newRow("time truncated") << QStringLiteral("{\"t\":{\"at\":%1.9}}").arg(at(kNow))
                                        << Entries{{"t", {kNow, false}}} << false;
        QTest::newRow("escaped keys") << QStringLiteral("{\"a\\\"b:{\":{\"at\":%1}}").arg(at(kNow))
                                      << Entries{{"a\"b:{", {kNow, false}}} << false;
        QTest::newRow("empty object") << QStringLiteral("{}") << Entries{} << false;
        QTest::newRow("not JSON") << QStringLiteral("{\"a\":") << Entries{} << true;
        QTest::newRow("not an object") << QStringLiteral("[1,2]") << Entries{} << true;
        // A bad entry stops the reading: the entries before it are kept, it and those after are
        // dropped, and the damage warning is logged.
        QTest::newRow("a bad entry drops it and the rest")
            << QStringLiteral("{\"a\":{\"at\":%1},\"b\":{\"at\":\"%1\"},\"c\":{\"at\":%1}}")
                   .arg(at(kNow))
            << Entries{{"a", {kNow, false}}} << true;
        QTest::newRow("an entry that is no object")
            << QStringLiteral("{\"a\":{\"at\":%1},\"b\":5}").arg(at(kNow))
            << Entries{{"a", {kNow, false}}} << true;
    }

    void opensStoredText()
    {
        QFETCH(QString, text);
        QFETCH(Entries, expected);
        QFETCH(bool, damaged);
        storeText(text);
        if (damaged)
            QTest::ignoreMessage(QtWarningMsg, kDamagedLine);
        else
            QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        const auto memory = open();
        QCOMPARE(memory->entries(), expected);
        // Nothing is written back until the next change.
        QCOMPARE(storedText(), text);
    }

    void nothingStoredStartsEmpty()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        QVERIFY(open()->entries().empty());
    }

    void operationsFollowTheirRules()
    {
        const auto memory = open();
        memory->markNotified("b");
        QVERIFY(memory->wasNotified("b"));
        QVERIFY(!memory->isMuted("b"));
        QVERIFY(!memory->wasNotified("x"));

        // Muting keeps the time of the first alert; muting an unknown id records now.
        m_now += 5000;
        memory->mute("b");
        memory->mute("a");
        QCOMPARE(memory->entries(), (Entries{{"b", {kNow, true}}, {"a", {kNow + 5000, true}}}));
        QVERIFY(memory->isMuted("a"));

        // Marking an id that has an entry changes nothing.
        memory->markNotified("a");
        QVERIFY(memory->isMuted("a"));
        QCOMPARE(memory->entries().size(), size_t(2));
    }

    void survivesRestartInOrder()
    {
        {
            const auto memory = open();
            for (const char *id : {"z", "a", "m", "b"})
                memory->markNotified(QString::fromLatin1(id));
            memory->mute("a");
            // Muting an id never seen adds it at the end, muted.
            memory->mute("new");
        }
        m_now += 1000;
        const auto reopened = open();
        QCOMPARE(reopened->entries(), (Entries{{"z", {kNow, false}},
                                               {"a", {kNow, true}},
                                               {"m", {kNow, false}},
                                               {"b", {kNow, false}},
                                               {"new", {kNow, true}}}));

        // A day later only what was recorded since survives.
        reopened->markNotified("late");
        // One millisecond past the keep window for entries at kNow, while late, recorded at kNow +
        // 1000, is still inside it.
        m_now = kNow + PrefsAlertMemory::kKeepFor + 1;
        QCOMPARE(open()->entries(), (Entries{{"late", {kNow + 1000, false}}}));
    }

    void everyChangeRewritesTheStoredText()
    {
        // Damaged text is reported on open, and the first change replaces it with a new object
        // that starts with a.
        storeText(QStringLiteral("damaged"));
        QTest::ignoreMessage(QtWarningMsg, kDamagedLine);
        const auto memory = open();
        memory->markNotified("a");
        const QString written = storedText();
        QVERIFY2(written.startsWith(QStringLiteral("{\"a\":{")), qPrintable(written));

        // Saving again even when the entry exists repairs a text damaged behind its back.
        storeText(QStringLiteral("damaged"));
        memory->markNotified("a");
        QCOMPARE(storedText(), written);
    }
};

QTEST_GUILESS_MAIN(TestPrefsAlertMemory)
#include "tst_prefs_alert_memory.moc"
