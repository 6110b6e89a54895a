// Random input for every reader, from a fixed seed: nothing crashes and every failure is a
// FormatError. The samples are mutated (so that deep keys are reached) and random text is
// parsed as JSON.

#include "json_paths.h"
#include "record_fuzz.h"

#include <QJsonArray>
#include <QRandomGenerator>
#include <QTest>

using namespace records;

namespace {

// Seeded source of random JSON values, mutated objects and corrupted text; a fixed seed gives the
// same sequence on every run, so a failing input comes back the same way. value() and mutate()
// draw key names from learnKeys, so learnKeys has to run first.
class Mutator
{
public:
    explicit Mutator(quint32 seed) : m_rng(seed) {}

    // Returns 0 to n-1; n must be positive.
    int below(int n) { return int(m_rng.bounded(quint32(n))); }

    // Uniform pick; the list must not be empty.
    QString pick(const QStringList &from) { return from.at(below(int(from.size()))); }

    // Returns a leaf value in one of three ways, a third of the time each: an edge case from the
    // pool, a random 64-bit integer as a double, or short random text.
    QJsonValue scalar()
    {
        // Edge values: null, both booleans, zero and signs, fractions, numbers at and past the
        // 64-bit integer range, words, well-formed and impossible dates, instants with and without
        // offsets, empty and blank text, a lone surrogate and an embedded NUL.
        static const QList<QJsonValue> pool = {
            QJsonValue(),
            true,
            false,
            0,
            1,
            -1,
            2.7,
            -2.7,
            1e18,
            9.3e18,
            -9.3e18,
            1e300,
            -1e300,
            0.5,
            double(std::numeric_limits<qint64>::max()),
            QStringLiteral(""),
            QStringLiteral(" "),
            QStringLiteral("true"),
            QStringLiteral("OWNER"),
            QStringLiteral("BLOCK"),
            QStringLiteral("ERROR"),
            QStringLiteral("NO_SHOW"),
            QStringLiteral("CHECKED_IN"),
            QStringLiteral("2026-03-10"),
            QStringLiteral("2026-02-30"),
            QStringLiteral("0-0-0"),
            QStringLiteral("999999999-99-99"),
            QStringLiteral("1-1-1"),
            QStringLiteral("2026-03-10T10:00:00Z"),
            QStringLiteral("2026-03-10T10:00:00+05:45"),
            QStringLiteral("2026-03-10T10:00:00.123456"),
            QStringLiteral("--"),
            QString::fromUtf8("غرفة"),
            QString(QChar(0xD800)),
            QStringLiteral("\u0000x"),
        };
        switch (below(3)) {
        case 0:
            return pool.at(below(int(pool.size())));
        case 1:
            // Half the time the draw is divided by 1000 so that fractions appear as well; the cast
            // to qint64 lets negative values come out too.
            return double(qint64(m_rng.generate64())) / (below(2) ? 1.0 : 1000.0);
        default: {
            QString s;
            // 0 to 11 characters, each either printable ASCII (0x20 plus 0 to 94) or any UTF-16
            // unit, surrogates included.
            const int n = below(12);
            for (int i = 0; i < n; ++i)
                s.append(QChar(char16_t(below(2) ? 0x20 + below(95) : below(0x10000))));
            return s;
        }
        }
    }

    // Random value for a slot at the given depth; past depth 2 only scalars come back, so
    // containers nest at most three levels deep (depths 0, 1 and 2).
    QJsonValue value(int depth)
    {
        // Kinds 0 to 2 are scalars, so at shallow depth 3 values in 5 are scalars, and objects and
        // lists take 1 in 5 each.
        const int kind = depth > 2 ? 0 : below(5);
        if (kind == 3) {
            QJsonObject o;
            // 0 to 3 members; keys come from the learned names, and a repeated key overwrites the
            // earlier one, so an object can end up smaller.
            for (int i = below(4); i > 0; --i)
                o.insert(pick(m_keys), value(depth + 1));
            return o;
        }
        if (kind == 4) {
            QJsonArray a;
            for (int i = below(4); i > 0; --i)
                a.append(value(depth + 1));
            return a;
        }
        return scalar();
    }

    // Paths of every value inside `o`, nested objects included.
    static void paths(const QJsonObject &o, const QString &prefix, QStringList *out)
    {
        for (auto it = o.begin(); it != o.end(); ++it) {
            const QString path = prefix.isEmpty() ? it.key() : prefix + QLatin1Char('.') + it.key();
            out->append(path);
            // Only objects are descended; values inside lists get no path of their own.
            if (it.value().isObject())
                paths(it.value().toObject(), path, out);
        }
    }

    // Applies 1 to 5 random edits to a copy of `o`: each deletes a key, puts a list there, or
    // (half the time) puts a random value there.
    QJsonObject mutate(QJsonObject o)
    {
        for (int n = 1 + below(5); n > 0; --n) {
            // Paths are gathered again for each edit, since the previous edit may have removed or
            // replaced a whole subtree.
            QStringList all;
            paths(o, QString(), &all);
            // One time in six, or when the object has no paths left, a bare learned key is used
            // instead, which can add keys the sample lacks.
            const QString path = all.isEmpty() || below(6) == 0 ? pick(m_keys) : pick(all);
            switch (below(4)) {
            case 0:
                o = withPath(o, path, std::nullopt);
                break;
            case 1: {
                // Keep a list but spoil or add one element.
                QJsonValue v = atPath(o, path);
                // A value that is not a list is dropped, and the slot gets a list with one random
                // element.
                QJsonArray a = v.isArray() ? v.toArray() : QJsonArray();
                if (!a.isEmpty() && below(2))
                    a[below(int(a.size()))] = value(1);
                else
                    a.append(value(1));
                o = withPath(o, path, QJsonValue(a));
                break;
            }
            default:
                // A depth-0 value, so a whole nested object or list can replace a scalar.
                o = withPath(o, path, value(0));
                break;
            }
        }
        return o;
    }

    // Records the last dotted segment of every path; duplicates are kept, so names shared by many
    // samples are picked more often.
    void learnKeys(const QJsonObject &o)
    {
        QStringList all;
        paths(o, QString(), &all);
        for (const QString &p : all)
            m_keys.append(p.section(QLatin1Char('.'), -1));
    }

    // Corrupts a copy of `from` with 1 to 6 byte edits, stopping early if it becomes empty.
    QByteArray noise(const QByteArray &from)
    {
        QByteArray b = from;
        for (int n = 1 + below(6); n > 0 && !b.isEmpty(); --n) {
            const int at = below(int(b.size()));
            switch (below(3)) {
            case 0:
                b[at] = char(below(256));
                break;
            case 1:
                // Removes 1 to 8 bytes; QByteArray::remove stops at the end when the count runs
                // past it.
                b.remove(at, 1 + below(8));
                break;
            default:
                // Inserts one of the string's 14 characters, all JSON punctuation or number
                // characters, so the result often still parses.
                b.insert(at, "{[\"0.5e-3\":,]}"[below(14)]);
                break;
            }
        }
        return b;
    }

private:
    QRandomGenerator m_rng;
    QStringList m_keys;
};

} // namespace

class TestRecordFuzz : public QObject
{
    Q_OBJECT

private slots:
    void mutatedSamples();
    void noisyText();
};

// Mutates every sample in each of 60 rounds; any std::exception escaping exerciseEverything fails
// the test and names the sample it came from.
void TestRecordFuzz::mutatedSamples()
{
    const QList<ReaderCase> cases = readerCases();
    Mutator m(20261214);
    // Keys must be learned before the first mutate, because mutate picks from them.
    for (const ReaderCase &c : cases)
        m.learnKeys(c.sample);
    int inputs = 0;
    for (int round = 0; round < 60; ++round) {
        for (const ReaderCase &c : cases) {
            const QJsonObject input = m.mutate(c.sample);
            try {
                exerciseEverything(input);
            } catch (const std::exception &e) {
                QFAIL(qPrintable(QStringLiteral("%1 after mutation: %2")
                                     .arg(QLatin1String(c.name), QLatin1String(e.what()))));
            }
            ++inputs;
        }
    }
    // With 60 rounds this needs at least 34 reader cases (60 × 33 = 1980), so a shrunken case list
    // is caught.
    QVERIFY(inputs > 2000);
}

void TestRecordFuzz::noisyText()
{
    const QList<ReaderCase> cases = readerCases();
    Mutator m(7);
    int objects = 0;
    for (int round = 0; round < 40; ++round) {
        for (const ReaderCase &c : cases) {
            // Noise goes into the compact text of each sample; whatever no longer parses as a JSON
            // object is skipped, not counted.
            const QByteArray text = m.noise(QJsonDocument(c.sample).toJson(QJsonDocument::Compact));
            const QJsonDocument doc = QJsonDocument::fromJson(text);
            if (!doc.isObject())
                continue;
            ++objects;
            try {
                exerciseEverything(doc.object());
            } catch (const std::exception &e) {
                QFAIL(qPrintable(QStringLiteral("%1 from noisy text: %2")
                                     .arg(QLatin1String(c.name), QLatin1String(e.what()))));
            }
        }
    }
    QVERIFY(objects > 100); // enough of the noise still parses to reach the readers
}

QTEST_GUILESS_MAIN(TestRecordFuzz)
#include "tst_record_fuzz.moc"
