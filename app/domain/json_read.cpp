/*
 * Implements the typed JSON field readers. Each reader resolves its key to an Entry by one of
 * three lookups: a plain object search, the Fields table of key marks, or the KeyedFields position
 * table built in one pass. It then checks the value's type and converts it, throwing FormatError
 * with the key's name on a wrong type or a missing required value. KeyedFields guesses each next
 * key from an order remembered per thread and per KeySet; when a guess fails it falls back to the
 * KeySet's small open-addressing hash. Instants go to a fixed-form reader first and to the general
 * ISO parser after that.
 */
#include "domain/json_read.h"

#include "domain/json_fields.h"

#include "domain/format_error.h"

#include <QCborMap>
#include <QDebug>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

namespace json {
namespace {

// Every type failure goes through here, so the message always reads "key: expected ...", for
// example "price: expected a number".
[[noreturn]] void fail(const char *key, const char *expected)
{
    throw FormatError(
        QStringLiteral("%1: expected %2").arg(QLatin1String(key), QLatin1String(expected)));
}

// The value under a key, read in place: looking it up and copying it into a QJsonValue costs
// more than the rest of reading a record. `found` is false when the key is absent or null.
struct Entry
{
    // Points into the object only when the key was there. A default Entry for an absent key has
    // kind Undefined, so every type check fails before the iterator is used.
    QJsonObject::const_iterator it;
    QJsonValue::Type kind = QJsonValue::Undefined;
    bool found = false;

    QJsonValue::Type type() const { return kind; }
    QJsonValue value() const { return *it; }
};

Entry entryAt(QJsonObject::const_iterator it)
{
    Entry e{it, it->type()};
    // A key present with null counts as absent for the readers, while kind keeps Null.
    e.found = e.kind != QJsonValue::Null;
    return e;
}

Entry entry(const QJsonObject &o, const char *key)
{
    // Looks the key up as Latin-1 without building a QString.
    const auto it = o.constFind(QLatin1StringView(key));
    if (it == o.constEnd())
        return {};
    return entryAt(it);
}

Entry entry(const KeyedFields &f, int key)
{
    // A negative position means the KeyedFields pass never met this key in the object.
    const qsizetype at = f.position(key);
    if (at < 0)
        return {};
    return entryAt(f.at(at));
}

Entry entry(const Fields &f, const char *key)
{
    const auto it = f.find(key);
    if (it == f.end())
        return {};
    return entryAt(it);
}

// Serves both the object lookup and the Fields lookup. The KeyedFields overload below differs only
// in taking the key's name for the message from its key set.
template <typename Source> Entry requiredEntry(const Source &source, const char *key)
{
    Entry e = entry(source, key);
    if (!e.found)
        throw FormatError(QStringLiteral("%1: missing").arg(QLatin1String(key)));
    return e;
}

Entry requiredEntry(const KeyedFields &f, int key)
{
    Entry e = entry(f, key);
    if (!e.found)
        throw FormatError(QStringLiteral("%1: missing").arg(QLatin1String(f.name(key))));
    return e;
}

QString stringAt(const Entry &e, const char *key)
{
    if (e.type() != QJsonValue::String)
        fail(key, "a string");
    return e.it->toString();
}

// A JSON number as a 64-bit integer, truncated toward zero; none when out of range. Takes a
// QJsonValue or, in place, a value of an object.
template <typename Value> std::optional<qint64> truncated(const Value &v, bool wholeOnly)
{
    // The integer read comes first, so large whole values keep every digit. Because kSentinel
    // marks failure, a value equal to the minimum qint64 itself takes the double path, where -2^63
    // is exact and passes.
    constexpr qint64 kSentinel = std::numeric_limits<qint64>::min();
    const qint64 exact = v.toInteger(kSentinel);
    if (exact != kSentinel)
        return exact;
    const double d = v.toDouble();
    const double t = std::trunc(d);
    // With wholeOnly a fraction refuses the value: 2.5 gives none and 2.0 gives 2. Otherwise 2.5
    // gives 2 and -2.5 gives -2.
    if (wholeOnly && t != d)
        return std::nullopt;
    // -2^63 and 2^63 are exact doubles; the cast is defined only inside this range.
    if (!(t >= -9223372036854775808.0 && t < 9223372036854775808.0))
        return std::nullopt;
    return static_cast<qint64>(t);
}

template <typename Value> qint64 numberFrom(const Value &v, const char *key, bool wholeOnly)
{
    // Type first, then range. A string "5" fails with "expected a number". 1e30 fails with
    // "expected a number in range", or with "expected an integer" when wholeOnly.
    if (!v.isDouble())
        fail(key, wholeOnly ? "an integer" : "a number");
    std::optional<qint64> n = truncated(v, wholeOnly);
    if (!n)
        fail(key, wholeOnly ? "an integer" : "a number in range");
    return *n;
}

qint64 numberAt(const Entry &e, const char *key, bool wholeOnly)
{
    return numberFrom(*e.it, key, wholeOnly);
}

QJsonObject objectAt(const Entry &e, const char *key)
{
    if (e.type() != QJsonValue::Object)
        fail(key, "an object");
    return e.it->toObject();
}

QJsonArray arrayAt(const Entry &e, const char *key)
{
    if (e.type() != QJsonValue::Array)
        fail(key, "a list");
    return e.it->toArray();
}

// One non-string element fails the whole list, so the list is returned complete or not at all.
QStringList stringsOf(const QJsonArray &a, const char *key)
{
    QStringList out;
    out.reserve(a.size());
    for (auto it = a.constBegin(); it != a.constEnd(); ++it) {
        if (it->type() != QJsonValue::String)
            fail(key, "a string");
        out.append(it->toString());
    }
    return out;
}

// Every value must be a string: one number fails the whole map, unlike stringMap below, which
// skips such values.
NameMap stringValuesOf(const QJsonObject &o, const char *key)
{
    NameMap out;
    for (auto it = o.constBegin(); it != o.constEnd(); ++it) {
        if (it->type() != QJsonValue::String)
            fail(key, "a string");
        out.insert(it.key(), it->toString());
    }
    return out;
}

// A text that neither the fixed-form reader nor the general parser accepts, such as "yesterday",
// throws under the key's name.
QDateTime instantFrom(const QString &text, const char *key)
{
    std::optional<QDateTime> t = parseInstant(text);
    if (!t)
        fail(key, "an ISO 8601 instant");
    return *t;
}

std::optional<QString> optionalStringAt(const Entry &e, const char *key)
{
    if (!e.found)
        return std::nullopt;
    return stringAt(e, key);
}

std::optional<qint64> optionalNumberAt(const Entry &e, const char *key)
{
    if (!e.found)
        return std::nullopt;
    return numberAt(e, key, false);
}

// Anything but a real true reads as false, such as the string "true" or the number 1.
bool isTrue(const Entry &e)
{
    return e.found && e.type() == QJsonValue::Bool && e.it->toBool();
}

std::optional<QDateTime> optionalInstantAt(const Entry &e, const char *key)
{
    if (!e.found)
        return std::nullopt;
    return instantFrom(stringAt(e, key), key);
}

// The slot hash for KeySet mixes the size and the first and last characters, cut to 8 bits. Keys
// of the same length and the same ends, such as "name" and "none", always share a home slot.
quint32 slotOf(qsizetype size, char16_t first, char16_t last)
{
    return (quint32(size) * 37u + quint32(first) * 11u + quint32(last)) & 255u;
}

template <typename View> quint32 slotOf(View key)
{
    if (key.isEmpty())
        return slotOf(0, 0, 0);
    return slotOf(key.size(), key.front().unicode(), key.back().unicode());
}

// A cheap filter for Fields: the length sits in the high bits and the first character in the low
// 16, so most wrong keys are rejected without a string comparison.
quint32 keyMark(qsizetype size, char16_t first)
{
    return quint32(size) << 16 | first;
}

} // namespace

// Copies every key once in object order, so position i in m_keys and m_marks matches the iterator
// constBegin() + i that find returns.
Fields::Fields(const QJsonObject &o) : m_object(o)
{
    for (auto it = o.constBegin(); it != o.constEnd(); ++it) {
        m_keys.append(it.key());
        const QString &k = m_keys.last();
        m_marks.append(keyMark(k.size(), k.isEmpty() ? u'\0' : k.front().unicode()));
    }
}

QJsonObject::const_iterator Fields::find(const char *key) const
{
    const QLatin1StringView wanted(key);
    const quint32 mark =
        keyMark(wanted.size(), wanted.isEmpty() ? u'\0' : wanted.front().unicode());
    // A linear scan; the full string comparison runs only where length and first character already
    // match.
    for (qsizetype i = 0; i < m_marks.size(); ++i) {
        if (m_marks[i] == mark && m_keys[i] == wanted)
            return m_object.constBegin() + i;
    }
    return m_object.constEnd();
}

namespace {
// The key orders remembered on this thread, by key set serial (modulo). A guess is always
// checked, so two sets sharing a row only cost guesses.
constexpr int kOrderRows = 32;
// After a key that no set knows.
constexpr int kAfterUnknown = KeySet::kMost + 1;
// Row of a set: entry 0 is the key number + 1 of an object's first key, entry k + 1 the one after
// key k, entry kAfterUnknown the one after an unknown key; 0 when there is no guess.
using KeyOrder = std::array<quint8, KeySet::kMost + 2>;
// One table per thread, so no locking is needed. All sets share its 32 rows by serial modulo 32,
// so sets 3 and 35 overwrite each other's guesses.
thread_local std::array<KeyOrder, kOrderRows> keyOrders{};

// Serials are handed out in construction order across all threads; only the row they map to
// repeats.
std::atomic<int> keySetCount{0};
} // namespace

KeySet::KeySet(std::initializer_list<const char *> keys) : m_serial(keySetCount++)
{
    Q_ASSERT(keys.size() <= std::size_t(kMost));
    for (const char *key : keys) {
        m_keys.append(QLatin1StringView(key));
        m_values.append(QCborValue(m_keys.last()));
        // Linear probing over 256 slots: a taken slot moves the key to the next one, wrapping from
        // 255 to 0. A key listed twice keeps its first number in indexOf, because the first copy
        // sits earlier on the probe path.
        quint32 slot = slotOf(m_keys.last());
        while (m_slots[slot] != 0)
            slot = (slot + 1) & 255u;
        m_slots[slot] = quint8(m_keys.size());
    }
}

// Probes from the key's home slot until a free one. A free slot proves the key absent, since
// insertion never skips one and nothing is removed. Known keys of another length are passed over
// without comparing characters.
int KeySet::indexOf(QStringView key) const
{
    const qsizetype size = key.size();
    for (quint32 slot = slotOf(key);; slot = (slot + 1) & 255u) {
        const int k = m_slots[slot];
        if (k == 0)
            return -1;
        const QLatin1StringView known = m_keys[k - 1];
        if (known.size() != size)
            continue;
        qsizetype i = 0;
        // Compares UTF-16 against Latin-1 character by character, so an object key holding a
        // character above 255 never matches.
        while (i < size && key[i].unicode() == char16_t(uchar(known[i].toLatin1())))
            ++i;
        if (i == size)
            return k - 1;
    }
}

// Fills m_at so that position(k) gives the index of key k in object order. The guesses change only
// the speed and never the result, because each guess is checked against the actual key.
KeyedFields::KeyedFields(const QJsonObject &o, const KeySet &keys)
    : m_keys(keys), m_begin(o.constBegin())
{
    // Only the first keys.size() entries are reset, so position() must be asked only for key
    // numbers of this set.
    std::fill_n(m_at.begin(), keys.size(), qsizetype(-1));
    const qsizetype size = o.size();
    if (size == 0)
        return;
    // The same keys seen as CBOR (shared, not copied): comparing one there makes no string.
    const QCborMap map = QCborMap::fromJsonObject(o);
    // The CBOR map is walked in step with the object, comparing key i against key i.
    auto key = map.constBegin();
    KeyOrder &order = keyOrders[std::size_t(keys.serial() % kOrderRows)];
    int after = 0;
    for (qsizetype i = 0; i < size; ++i, ++key) {
        // Example: objects {id, name, price} read with the set {name, price, id}. The first object
        // misses every guess and stores order[0]=3, order[3]=1 and order[1]=2. The next object
        // with those keys then hits every guess without building a string.
        const int guess = order[after] - 1;
        int k = guess;
        // A guess outside this set's range comes from another set sharing the row, so it is
        // treated as no guess.
        if (guess < 0 || guess >= keys.size() || !keys.is(key.key(), guess)) {
            k = keys.indexOf((m_begin + i).key());
            // An unknown key stores 0, the no-guess mark, and the key after it is guessed from
            // entry kAfterUnknown.
            order[after] = quint8(k + 1);
        }
        if (k >= 0)
            m_at[k] = i;
        after = k >= 0 ? k + 1 : kAfterUnknown;
    }
}

// The Fields overloads follow the same rules as the object overloads below, with the key found
// through the mark table.
QString requiredString(const Fields &f, const char *key)
{
    return stringAt(requiredEntry(f, key), key);
}

std::optional<QString> optionalString(const Fields &f, const char *key)
{
    return optionalStringAt(entry(f, key), key);
}

qint64 requiredInt(const Fields &f, const char *key)
{
    return numberAt(requiredEntry(f, key), key, true);
}

qint64 requiredNumber(const Fields &f, const char *key)
{
    return numberAt(requiredEntry(f, key), key, false);
}

std::optional<qint64> optionalNumber(const Fields &f, const char *key)
{
    return optionalNumberAt(entry(f, key), key);
}

qint64 numberOr(const Fields &f, const char *key, qint64 fallback)
{
    return optionalNumberAt(entry(f, key), key).value_or(fallback);
}

bool flagWhenTrue(const Fields &f, const char *key)
{
    return isTrue(entry(f, key));
}

std::optional<QDateTime> optionalInstant(const Fields &f, const char *key)
{
    return optionalInstantAt(entry(f, key), key);
}

// Unlike the KeyedFields present, gives the value itself; null and absent both give none.
std::optional<QJsonValue> present(const QJsonObject &o, const char *key)
{
    const Entry e = entry(o, key);
    if (!e.found)
        return std::nullopt;
    return e.value();
}

QString requiredString(const QJsonObject &o, const char *key)
{
    return stringAt(requiredEntry(o, key), key);
}

QString requiredString(const KeyedFields &f, int key)
{
    return stringAt(requiredEntry(f, key), f.name(key));
}

std::optional<QString> optionalString(const QJsonObject &o, const char *key)
{
    return optionalStringAt(entry(o, key), key);
}

std::optional<QString> optionalString(const KeyedFields &f, int key)
{
    return optionalStringAt(entry(f, key), f.name(key));
}

// The fallback covers only absence or null; a number under the key still throws.
QString stringOr(const QJsonObject &o, const char *key, const QString &fallback)
{
    const Entry e = entry(o, key);
    if (!e.found)
        return fallback;
    return stringAt(e, key);
}

qint64 requiredInt(const QJsonObject &o, const char *key)
{
    return numberAt(requiredEntry(o, key), key, true);
}

qint64 requiredInt(const KeyedFields &f, int key)
{
    return numberAt(requiredEntry(f, key), f.name(key), true);
}

qint64 requiredNumber(const QJsonObject &o, const char *key)
{
    return numberAt(requiredEntry(o, key), key, false);
}

qint64 requiredNumber(const KeyedFields &f, int key)
{
    return numberAt(requiredEntry(f, key), f.name(key), false);
}

std::optional<qint64> optionalNumber(const QJsonObject &o, const char *key)
{
    return optionalNumberAt(entry(o, key), key);
}

std::optional<qint64> optionalNumber(const KeyedFields &f, int key)
{
    return optionalNumberAt(entry(f, key), f.name(key));
}

qint64 numberOr(const QJsonObject &o, const char *key, qint64 fallback)
{
    return optionalNumberAt(entry(o, key), key).value_or(fallback);
}

qint64 numberOr(const KeyedFields &f, int key, qint64 fallback)
{
    return optionalNumberAt(entry(f, key), f.name(key)).value_or(fallback);
}

qint64 numberIfAny(const QJsonObject &o, const char *key, qint64 fallback)
{
    const Entry e = entry(o, key);
    if (!e.found || e.type() != QJsonValue::Double)
        return fallback;
    return truncated(*e.it, false).value_or(fallback);
}

// Reads a bare value, so `what` names it in the message. Only null and undefined fall back; a
// string throws.
qint64 numberValueOr(const QJsonValue &v, qint64 fallback, const char *what)
{
    if (v.isNull() || v.isUndefined())
        return fallback;
    return numberFrom(v, what, false);
}

// Keeps the double as it is, without truncation or range check.
std::optional<double> optionalReal(const QJsonObject &o, const char *key)
{
    const Entry e = entry(o, key);
    if (!e.found)
        return std::nullopt;
    if (e.type() != QJsonValue::Double)
        fail(key, "a number");
    return e.it->toDouble();
}

bool requiredBool(const QJsonObject &o, const char *key)
{
    const Entry e = requiredEntry(o, key);
    if (e.type() != QJsonValue::Bool)
        fail(key, "a boolean");
    return e.it->toBool();
}

bool flagWhenTrue(const QJsonObject &o, const char *key)
{
    return isTrue(entry(o, key));
}

bool flagWhenTrue(const KeyedFields &f, int key)
{
    return isTrue(entry(f, key));
}

// Defaults to true: only a real false gives false. Absent, null or a non-boolean such as "no" all
// read as true.
bool flagUnlessFalse(const QJsonObject &o, const char *key)
{
    const Entry e = entry(o, key);
    return !(e.found && e.type() == QJsonValue::Bool && !e.it->toBool());
}

QJsonObject requiredObject(const QJsonObject &o, const char *key)
{
    return objectAt(requiredEntry(o, key), key);
}

QJsonObject objectOrEmpty(const QJsonObject &o, const char *key)
{
    const Entry e = entry(o, key);
    if (!e.found)
        return {};
    return objectAt(e, key);
}

QJsonArray requiredArray(const QJsonObject &o, const char *key)
{
    return arrayAt(requiredEntry(o, key), key);
}

QJsonArray arrayOrEmpty(const QJsonObject &o, const char *key)
{
    const Entry e = entry(o, key);
    if (!e.found)
        return {};
    return arrayAt(e, key);
}

// One non-object element rejects the whole list, and the message names the list's key rather than
// the element.
QList<QJsonObject> objectsOf(const QJsonArray &a, const char *key)
{
    QList<QJsonObject> out;
    out.reserve(a.size());
    for (auto it = a.constBegin(); it != a.constEnd(); ++it) {
        if (it->type() != QJsonValue::Object)
            fail(key, "an object");
        out.append(it->toObject());
    }
    return out;
}

QList<QJsonObject> requiredObjects(const QJsonObject &o, const char *key)
{
    return objectsOf(requiredArray(o, key), key);
}

QList<QJsonObject> objectsOrEmpty(const QJsonObject &o, const char *key)
{
    return objectsOf(arrayOrEmpty(o, key), key);
}

QStringList requiredStrings(const QJsonObject &o, const char *key)
{
    return stringsOf(requiredArray(o, key), key);
}

QStringList stringsOrEmpty(const QJsonObject &o, const char *key)
{
    return stringsOf(arrayOrEmpty(o, key), key);
}

namespace {
// `count` ASCII digits from `at` as a number; -1 when one is not a digit.
int digitsAt(QStringView s, qsizetype at, qsizetype count)
{
    // The caller must have checked the length, since s[i] is not bounds-checked here. For example
    // "07" gives 7 and "2a" gives -1.
    int n = 0;
    for (qsizetype i = at; i < at + count; ++i) {
        const char16_t c = s[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        n = n * 10 + (c - u'0');
    }
    return n;
}

// The form the server sends, "YYYY-MM-DDTHH:MM:SS" with an optional ".mmm" and "Z", read
// without the general ISO parser. None for anything else (the general parser decides then); the
// value is the one that parser gives for the same text.
std::optional<QDateTime> serverInstant(QStringView s)
{
    // The date part is 10 characters, the "T" one and the time 8, so 19 characters plus "Z" make
    // 20, and ".mmm" adds 4. Any other length, separator or a missing "Z" goes to the general
    // parser.
    const qsizetype n = s.size();
    if ((n != 20 && n != 24) || s[4] != u'-' || s[7] != u'-' || s[10] != u'T' || s[13] != u':' ||
        s[16] != u':' || s[n - 1] != u'Z' || (n == 24 && s[19] != u'.'))
        return std::nullopt;
    const int year = digitsAt(s, 0, 4);
    const int month = digitsAt(s, 5, 2);
    const int day = digitsAt(s, 8, 2);
    const int hour = digitsAt(s, 11, 2);
    const int minute = digitsAt(s, 14, 2);
    const int second = digitsAt(s, 17, 2);
    const int ms = n == 24 ? digitsAt(s, 20, 3) : 0;
    // 24:00 and leap seconds are left to the general parser.
    if (year < 0 || month < 0 || day < 0 || ms < 0 || hour < 0 || hour > 23 || minute < 0 ||
        minute > 59 || second < 0 || second > 59)
        return std::nullopt;
    // QDate refuses impossible days such as a 30th of February, which returns none here and leaves
    // the text to the general parser.
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    return QDateTime(date, QTime(hour, minute, second, ms), Qt::UTC);
}
} // namespace

std::optional<QDateTime> parseInstant(const QString &text)
{
    if (std::optional<QDateTime> fast = serverInstant(text))
        return fast;
    // Any other form, such as an offset like "+01:00" or no zone at all, is read by Qt's ISO
    // parser with milliseconds; a text without a zone gives local time.
    const QDateTime t = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!t.isValid())
        return std::nullopt;
    return t;
}

QDateTime requiredInstant(const QJsonObject &o, const char *key)
{
    return instantFrom(stringAt(requiredEntry(o, key), key), key);
}

std::optional<QDateTime> optionalInstant(const QJsonObject &o, const char *key)
{
    return optionalInstantAt(entry(o, key), key);
}

std::optional<QDateTime> optionalInstant(const KeyedFields &f, int key)
{
    return optionalInstantAt(entry(f, key), f.name(key));
}

bool requiredBool(const KeyedFields &f, int key)
{
    const Entry e = requiredEntry(f, key);
    if (e.type() != QJsonValue::Bool)
        fail(f.name(key), "a boolean");
    return e.it->toBool();
}

// Absent and null alike give false.
bool present(const KeyedFields &f, int key)
{
    return entry(f, key).found;
}

// Unlike entry(), keeps null: a null value comes back as null and only an absent key as undefined.
QJsonValue value(const KeyedFields &f, int key)
{
    const qsizetype at = f.position(key);
    if (at < 0)
        return QJsonValue(QJsonValue::Undefined);
    return *f.at(at);
}

QJsonObject objectOrEmpty(const KeyedFields &f, int key)
{
    const Entry e = entry(f, key);
    if (!e.found)
        return {};
    return objectAt(e, f.name(key));
}

namespace {
QJsonArray arrayOrEmpty(const KeyedFields &f, int key)
{
    const Entry e = entry(f, key);
    if (!e.found)
        return {};
    return arrayAt(e, f.name(key));
}
} // namespace

QList<QJsonObject> objectsOrEmpty(const KeyedFields &f, int key)
{
    return objectsOf(arrayOrEmpty(f, key), f.name(key));
}

QStringList stringsOrEmpty(const KeyedFields &f, int key)
{
    return stringsOf(arrayOrEmpty(f, key), f.name(key));
}

NameMap stringsByKeyOrEmpty(const KeyedFields &f, int key)
{
    return stringValuesOf(objectOrEmpty(f, key), f.name(key));
}

namespace {
// The rows left out that a line names: the first few find the fault, and a list of thousands
// stays one short line.
constexpr qsizetype kPlacesTold = 3;
} // namespace

void RowsLeftOut::add(qsizetype row, const char *reason)
{
    // Counts every row but describes only the first kPlacesTold. With 10 rows left out, the line
    // names the first 3 and ends in "; ...".
    ++m_count;
    if (m_count > kPlacesTold)
        return;
    if (!m_places.isEmpty())
        m_places += QLatin1String("; ");
    m_places += QStringLiteral("row %1: %2").arg(row).arg(QString::fromUtf8(reason));
}

void RowsLeftOut::report(qsizetype rows) const
{
    if (m_count == 0)
        return;
    // Silent when nothing was left out. `rows` is the size of the whole list, giving for example
    // "2 of 50 rows left out, unreadable (row 4: ...; row 9: ...)".
    qWarning().noquote() << QStringLiteral("records: %1: %2 of %3 rows left out, unreadable (%4%5)")
                                .arg(QLatin1String(m_list))
                                .arg(m_count)
                                .arg(rows)
                                .arg(m_places,
                                     m_count > kPlacesTold ? QStringLiteral("; ...") : QString());
}

// Lenient where stringValuesOf is strict: a non-object gives an empty map, and non-string values
// are skipped rather than fatal.
NameMap stringMap(const QJsonValue &v)
{
    NameMap out;
    if (!v.isObject())
        return out;
    const QJsonObject o = v.toObject();
    for (auto it = o.begin(); it != o.end(); ++it) {
        if (it.value().isString())
            out.insert(it.key(), it.value().toString());
    }
    return out;
}

// An absent or null key gives an empty map here, while requiredStringsByKey throws; any non-string
// value throws in both.
NameMap stringsByKeyOrEmpty(const QJsonObject &o, const char *key)
{
    return stringValuesOf(objectOrEmpty(o, key), key);
}

NameMap requiredStringsByKey(const QJsonObject &o, const char *key)
{
    return stringValuesOf(requiredObject(o, key), key);
}

} // namespace json
