#pragma once

#include "data/api_client.h"
#include "data/fresh_read.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <optional>
#include <utility>

// Bodies from this size are parsed and read on a worker thread: on the window's thread a list of
// a few thousand bookings would hold it for tens of milliseconds, a freeze every poll.
inline constexpr qsizetype kAsideReadBytes = 64 * 1024;

// What a read on a worker thread gave: its value or its failure.
template <typename T> struct AsideOutcome
{
    std::optional<T> value;
    std::exception_ptr failure;
};

// Runs `work` on a worker thread, its failure kept for the caller. (Started outside any
// coroutine: with the lambda made inside the co_await expression, GCC 12's build corrupted the
// heap.)
template <typename T, typename Work> QFuture<AsideOutcome<T>> startAside(Work work)
{
    return QtConcurrent::run([work = std::move(work)]() mutable {
        AsideOutcome<T> o;
        try {
            o.value = work();
        } catch (...) {
            o.failure = std::current_exception();
        }
        return o;
    });
}

// What a worker's run gave, here on the caller's thread: its value, or its failure thrown.
template <typename T> QCoro::Task<T> awaitAside(QFuture<AsideOutcome<T>> pending)
{
    co_await pending;
    // Taken out of the future: a copy left in it would be freed on this thread, a list of
    // thousands of records at once, when the future's watcher goes.
    AsideOutcome<T> done = pending.takeResult();
    if (done.failure)
        std::rethrow_exception(done.failure);
    co_return std::move(*done.value);
}

// Parses and reads `body` on a worker thread.
template <typename T, typename Read> QFuture<AsideOutcome<T>> readAside(QByteArray body, Read read)
{
    return startAside<T>(
        [body = std::move(body), read]() { return read(ApiClient::parseBody(body)); });
}

// The value in a fresh body, read by `read` (a function of the parsed JSON that throws
// FormatError on a reply it cannot read); none when the body repeated the last one. A large body
// is parsed and read on a worker thread and its failure thrown here, on the caller's thread.
// `read` must touch nothing but its argument.
template <typename T, typename Read>
QCoro::Task<Fresh<T>> readFreshAside(Fresh<QByteArray> reply, Read read)
{
    Fresh<T> out;
    if (reply.value && reply.value->size() < kAsideReadBytes) {
        out.value = read(ApiClient::parseBody(*reply.value));
    } else if (reply.value) {
        auto reading = awaitAside(readAside<T>(*reply.value, read));
        out.value = co_await std::move(reading);
    }
    out.mark = std::move(reply.mark);
    co_return out;
}

// A GET whose successful body `read` turns into the value (a function of the parsed JSON that
// touches nothing but its argument and throws FormatError on what it cannot read): a long list
// is parsed and read on a worker thread, its failure thrown here, on the caller's thread.
template <typename T, typename Read>
QCoro::Task<T> getRead(ApiClient *client, QString path, QueryPairs query, Read read)
{
    Fresh<QByteArray> reply =
        co_await client->getBodyUnlessSame(std::move(path), std::move(query), std::nullopt);
    auto reading = readFreshAside<T>(std::move(reply), std::move(read));
    Fresh<T> out = co_await std::move(reading);
    co_return std::move(*out.value);
}

template <typename T, typename Read>
QCoro::Task<T> getRead(ApiClient *client, QString path, Read read)
{
    return getRead<T>(client, std::move(path), QueryPairs{}, std::move(read));
}
