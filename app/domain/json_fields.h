#pragma once

#include "domain/json_read.h"

#include <QJsonObject>
#include <QLatin1StringView>
#include <QVarLengthArray>

#include <array>
#include <initializer_list>
#include <optional>

namespace json {

// The keys that one reader knows, numbered in the order given. Made once per reader.
class KeySet
{
public:
    KeySet(std::initializer_list<const char *> keys);
    // The number of `key`, or -1 when it is none of them.
    int indexOf(QStringView key) const;
    const char *name(int index) const { return m_keys[index].data(); }
    int size() const { return int(m_keys.size()); }

    static constexpr int kMost = 64;

private:
    QVarLengthArray<QLatin1StringView, kMost> m_keys;
    // Key number + 1 by a hash of the length and the first and last characters; 0 when free.
    std::array<quint8, 256> m_slots{};
};

// The values of one object by key number, found in one pass over the object: each of its keys
// is made into a string once and compared once, and a reader's many lookups, most of them for
// absent keys, cost nothing more. The object and the key set must outlive this.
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

} // namespace json
