#pragma once

#include "domain/format_error.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>

#include <optional>

// One function per reading rule for server records. Every failure is a FormatError naming the
// key and the expected type, never the value. A key whose value is null counts as absent.
namespace json {

using NameMap = QMap<QString, QString>;

// The keys of one object, read once. A record of many keys, most of them often absent, reads
// several times faster through this than by looking each key up in the object (every lookup
// there compares the key with UTF-8 text several times). The object must outlive this.
class Fields
{
public:
    explicit Fields(const QJsonObject &o);
    // The entry under `key`, or the object's end.
    QJsonObject::const_iterator find(const char *key) const;
    QJsonObject::const_iterator end() const { return m_object.constEnd(); }

private:
    const QJsonObject &m_object;
    QVarLengthArray<QString, 32> m_keys;
    // Length and first character of each key: most keys are told apart without comparing them.
    QVarLengthArray<quint32, 32> m_marks;
};

// The readers below, for an object whose keys were read once.
QString requiredString(const Fields &f, const char *key);
std::optional<QString> optionalString(const Fields &f, const char *key);
qint64 requiredInt(const Fields &f, const char *key);
qint64 requiredNumber(const Fields &f, const char *key);
std::optional<qint64> optionalNumber(const Fields &f, const char *key);
qint64 numberOr(const Fields &f, const char *key, qint64 fallback);
bool flagWhenTrue(const Fields &f, const char *key);
std::optional<QDateTime> optionalInstant(const Fields &f, const char *key);

// The value under `key`, or none when the key is absent or null.
std::optional<QJsonValue> present(const QJsonObject &o, const char *key);

QString requiredString(const QJsonObject &o, const char *key);
std::optional<QString> optionalString(const QJsonObject &o, const char *key);
QString stringOr(const QJsonObject &o, const char *key, const QString &fallback);

// A number that is a whole value. The JSON parser keeps 1.0 as the integer 1, so a whole value
// written with a fraction or an exponent is accepted; 2.7 is not.
qint64 requiredInt(const QJsonObject &o, const char *key);

// Any number, truncated toward zero. One beyond the 64-bit range is a format error.
qint64 requiredNumber(const QJsonObject &o, const char *key);
std::optional<qint64> optionalNumber(const QJsonObject &o, const char *key);
qint64 numberOr(const QJsonObject &o, const char *key, qint64 fallback);
// Any number, truncated toward zero; the fallback for anything else (missing, null, another
// type, out of range): a value the record can do without.
qint64 numberIfAny(const QJsonObject &o, const char *key, qint64 fallback);
// Same rule for a list element: null gives the fallback.
qint64 numberValueOr(const QJsonValue &v, qint64 fallback, const char *what);

// Any number, kept as a double.
std::optional<double> optionalReal(const QJsonObject &o, const char *key);

bool requiredBool(const QJsonObject &o, const char *key);
// True only for the boolean true; anything else, absence included, is false.
bool flagWhenTrue(const QJsonObject &o, const char *key);
// False only for the boolean false; anything else, absence included, is true.
bool flagUnlessFalse(const QJsonObject &o, const char *key);

QJsonObject requiredObject(const QJsonObject &o, const char *key);
QJsonObject objectOrEmpty(const QJsonObject &o, const char *key);

QJsonArray requiredArray(const QJsonObject &o, const char *key);
QJsonArray arrayOrEmpty(const QJsonObject &o, const char *key);

// Lists whose elements must all be objects (or strings).
QList<QJsonObject> requiredObjects(const QJsonObject &o, const char *key);
QList<QJsonObject> objectsOrEmpty(const QJsonObject &o, const char *key);
QList<QJsonObject> objectsOf(const QJsonArray &a, const char *key);
QStringList requiredStrings(const QJsonObject &o, const char *key);
QStringList stringsOrEmpty(const QJsonObject &o, const char *key);

template <typename T> QList<T> readAll(const QList<QJsonObject> &objects)
{
    QList<T> out;
    out.reserve(objects.size());
    for (const QJsonObject &e : objects)
        out.append(T::fromJson(e));
    return out;
}

// The rows of one list that their reader refused, told in one diagnostic line by the list's name,
// the rows' places and the reader's reasons (a key and the type it wants), never by their content:
// rows carry guests' names and phones.
class RowsLeftOut
{
public:
    explicit RowsLeftOut(const char *list) : m_list(list) {}
    void add(qsizetype row, const char *reason);
    // Writes the line, when a row was left out of the `rows` of the list.
    void report(qsizetype rows) const;

private:
    const char *m_list;
    qsizetype m_count = 0;
    QString m_places;
};

// Hands each row of a list that is an object to `take`. A row that is not one, or that `take`
// refuses with a FormatError, is left out (and logged without its content): one row that does not
// read never hides the others.
template <typename Take> void eachRow(const QJsonArray &a, const char *list, Take take)
{
    RowsLeftOut leftOut(list);
    qsizetype row = 0;
    for (auto it = a.constBegin(); it != a.constEnd(); ++it, ++row) {
        if (it->type() != QJsonValue::Object) {
            leftOut.add(row, "not an object");
            continue;
        }
        try {
            take(it->toObject());
        } catch (const FormatError &e) {
            leftOut.add(row, e.what());
        }
    }
    leftOut.report(a.size());
}

// The records of a list that read; the others are left out as eachRow says.
template <typename T> QList<T> readRows(const QJsonArray &a, const char *list)
{
    QList<T> out;
    out.reserve(a.size());
    eachRow(a, list, [&out](const QJsonObject &o) { out.emplaceBack(T::fromJson(o)); });
    return out;
}

// ISO 8601 date-time with "Z", an offset or no zone (then local time); fractions allowed.
std::optional<QDateTime> parseInstant(const QString &text);
QDateTime requiredInstant(const QJsonObject &o, const char *key);
std::optional<QDateTime> optionalInstant(const QJsonObject &o, const char *key);

// The entries of an object whose values are strings; anything but an object gives an empty map.
NameMap stringMap(const QJsonValue &v);
// An object whose every value must be a string; absent or null gives an empty map.
NameMap stringsByKeyOrEmpty(const QJsonObject &o, const char *key);
NameMap requiredStringsByKey(const QJsonObject &o, const char *key);

} // namespace json
