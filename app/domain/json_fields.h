#pragma once

#include "domain/json_read.h"

#include <QCborValue>
#include <QJsonObject>
#include <QLatin1StringView>
#include <QVarLengthArray>

#include <array>
#include <initializer_list>
#include <optional>

namespace json {

// The keys that one reader knows, numbered in the order given. Made once per reader, never
// changed afterwards, so readers on several threads may share it.
class KeySet
{
public:
    KeySet(std::initializer_list<const char *> keys);
    // The number of `key`, or -1 when it is none of them.
    int indexOf(QStringView key) const;
    // Whether an object's key is key number `index`, without making a string of it.
    bool is(const QCborValue &key, int index) const { return key.compare(m_values[index]) == 0; }
    const char *name(int index) const { return m_keys[index].data(); }
    int size() const { return int(m_keys.size()); }
    // Tells this set's remembered key order apart from the other sets' (see KeyedFields).
    int serial() const { return m_serial; }

    static constexpr int kMost = 64;

private:
    QVarLengthArray<QLatin1StringView, kMost> m_keys;
    QVarLengthArray<QCborValue, kMost> m_values;
    // Key number + 1 by a hash of the length and the first and last characters; 0 when free.
    std::array<quint8, 256> m_slots{};
    int m_serial = 0;
};

// The values of one object by key number, found in one pass over the object, and a reader's
// many lookups, most of them for absent keys, cost nothing more. The objects of one list mostly
// have the same keys: each key is first compared in place with the key that followed its
// predecessor in the last object read with the same set on this thread, and only made into a
// string when that guess is wrong. The object and the key set must outlive this.
class KeyedFields
{
public:
    KeyedFields(const QJsonObject &o, const KeySet &keys);
    // The position of key number `key` in the object, or -1 when the object lacks it.
    qsizetype position(int key) const { return m_at[key]; }
    QJsonObject::const_iterator at(qsizetype position) const { return m_begin + position; }
    const char *name(int key) const { return m_keys.name(key); }

private:
    const KeySet &m_keys;
    QJsonObject::const_iterator m_begin;
    std::array<qsizetype, KeySet::kMost> m_at;
};

// The readers of json_read.h for an object whose keys were read once; `key` is a key number.
QString requiredString(const KeyedFields &f, int key);
std::optional<QString> optionalString(const KeyedFields &f, int key);
qint64 requiredInt(const KeyedFields &f, int key);
qint64 requiredNumber(const KeyedFields &f, int key);
std::optional<qint64> optionalNumber(const KeyedFields &f, int key);
qint64 numberOr(const KeyedFields &f, int key, qint64 fallback);
bool flagWhenTrue(const KeyedFields &f, int key);
std::optional<QDateTime> optionalInstant(const KeyedFields &f, int key);
bool requiredBool(const KeyedFields &f, int key);
// Whether the key is there and not null.
bool present(const KeyedFields &f, int key);
// The value as the object's value() gives it: undefined when the key is absent.
QJsonValue value(const KeyedFields &f, int key);
QJsonObject objectOrEmpty(const KeyedFields &f, int key);
QList<QJsonObject> objectsOrEmpty(const KeyedFields &f, int key);
QStringList stringsOrEmpty(const KeyedFields &f, int key);
NameMap stringsByKeyOrEmpty(const KeyedFields &f, int key);

} // namespace json
