#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHashFunctions>

#include <optional>
#include <utility>

// What a reader keeps of a reply's body to know it again: its length and two hashes under the
// process's own random seed (24 bytes, where the calendar's bodies run to megabytes and were kept
// for every read). With a seed no server or guest can see, no body can be made to pass for another.
inline QByteArray replyMark(QByteArrayView body)
{
    const size_t seed = QHashSeed::globalSeed();
    const quint64 parts[3] = {quint64(body.size()), quint64(qHash(body, seed)),
                              quint64(qHash(body, ~seed))};
    return QByteArray(reinterpret_cast<const char *>(parts), sizeof parts);
}

// A read that its caller may skip: when the reply's body is the one the caller applied last (by
// its mark), nothing is parsed and there is no value. A caller keeps `mark` beside what it
// applied and hands it back as the last mark of its next read of the same thing.
template <typename T> struct Fresh
{
    std::optional<T> value; // none: the body repeated the last one
    QByteArray mark;
};

// The value read from a fresh reply's JSON, unless the reply was skipped.
template <typename T, typename Json, typename Read> Fresh<T> readFresh(Fresh<Json> reply, Read read)
{
    Fresh<T> out;
    if (reply.value)
        out.value = read(*reply.value);
    out.mark = std::move(reply.mark);
    return out;
}
