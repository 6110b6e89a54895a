#pragma once

// What the start-up bench's children measure and print: milliseconds since the process started
// (from the bench's stamp of the child's start, else the kernel's start time of the process), its
// resident memory and the shared libraries it has loaded. Qt Core only, so that the bare window's
// child links nothing more than Qt Widgets.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QSet>

#include <time.h>
#include <unistd.h>

namespace startup {

// The name of the variable in which the bench hands each child the time it started it.
inline constexpr char kStartedAtVariable[] = "QUELMAR_BENCH_STARTED_AT";

// CLOCK_MONOTONIC in microseconds.
inline qint64 monotonicMicroseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

inline double sinceProcessStart()
{
    // The bench's stamp, taken as it starts the child, to the microsecond: the kernel keeps a
    // process's start time in clock ticks (10 ms), too coarse beside an 80 ms first frame.
    bool stamped = false;
    const qint64 startedAt = qgetenv(kStartedAtVariable).toLongLong(&stamped);
    if (stamped)
        return double(monotonicMicroseconds() - startedAt) / 1000.0;
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    // Field 22 of the file (the 20th after the command name) is the start time in clock ticks.
    const double startTicks = fields.value(19).toDouble();
    QFile uptimeFile(QStringLiteral("/proc/uptime"));
    if (!uptimeFile.open(QIODevice::ReadOnly))
        return -1;
    const double uptime = uptimeFile.readAll().split(' ').value(0).toDouble();
    return (uptime - startTicks / double(sysconf(_SC_CLK_TCK))) * 1000.0;
}

inline qint64 residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// The shared libraries mapped into this process now.
inline qsizetype sharedLibraries()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return -1;
    QSet<QByteArray> libraries;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const qsizetype at = line.indexOf('/');
        if (at < 0)
            continue;
        const QByteArray path = line.mid(at);
        if (path.contains(".so"))
            libraries.insert(path);
    }
    return libraries.size();
}

} // namespace startup
