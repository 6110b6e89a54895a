#pragma once

#include <QByteArray>

#include <optional>
#include <utility>

// A read that its caller may skip: when the reply's body is byte-identical to the one the
// caller applied last, nothing is parsed and there is no value. A caller keeps `body` beside what
// it applied and hands it back as the last body of its next read of the same thing.
template <typename T> struct Fresh
{
    std::optional<T> value; // none: the body repeated the last one
    QByteArray body;
};

// The value read from a fresh reply's JSON, unless the reply was skipped.
template <typename T, typename Json, typename Read> Fresh<T> readFresh(Fresh<Json> reply, Read read)
{
    Fresh<T> out;
    if (reply.value)
        out.value = read(*reply.value);
    out.body = std::move(reply.body);
    return out;
}
