#pragma once

#include "data/api_client.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QNetworkReply>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

// What every paint and refresh bench measures with: the median of its runs, the wall time of one
// run in milliseconds, the longest event of the window, and a server that answers from a thread.
inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

inline double timeMs(const std::function<void()> &work)
{
    QElapsedTimer t;
    t.start();
    work();
    return double(t.nsecsElapsed()) / 1e6;
}

// A bench's setting from the environment: a positive number, or `fallback`.
inline int envInt(const char *name, int fallback)
{
    const int v = qEnvironmentVariableIntValue(name);
    return v > 0 ? v : fallback;
}

// Offscreen unless a platform is asked for, and the client in its test mode: no keyring, no
// sounds, the same run on any machine.
inline void benchEnvironment()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QUELMAR_TEST_MODE", "1");
}

// Whether the client (none: only the thread pool) has anything on its way.
inline bool clientBusy(const ApiClient *client)
{
    const QList<QNetworkReply *> replies =
        client ? client->findChildren<QNetworkReply *>() : QList<QNetworkReply *>();
    return QThreadPool::globalInstance()->activeThreadCount() > 0 ||
           std::any_of(replies.cbegin(), replies.cend(), [](const QNetworkReply *r) {
               // A finished reply's body is still being taken, a slice a turn.
               return r->isRunning() || r->bytesAvailable() > 0;
           });
}

// Runs the event loop for 2 ms: whether nothing else was handled meanwhile (it took under 6).
inline bool loopIdle()
{
    using namespace std::chrono_literals;
    QEventLoop probe;
    QTimer::singleShot(2ms, &probe, &QEventLoop::quit);
    QElapsedTimer spent;
    spent.start();
    probe.exec();
    return spent.nsecsElapsed() < 6'000'000;
}

// Times every event the main thread handles from its event loop: the longest one is the longest
// stall a user could see. `Noted` is what the bench keeps of an event, taken before it is handled
// (its receiver may be gone after); nothing by default.
struct NoNote
{
    NoNote() = default;
    NoNote(QObject *, QEvent *) {}
};

template <typename Noted = NoNote> class StallApp : public QApplication
{
public:
    using QApplication::QApplication;
    double longest = 0;
    Noted longestWhat;

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (m_depth > 0 || QThread::currentThread() != thread())
            return QApplication::notify(receiver, event);
        ++m_depth;
        Noted what(receiver, event);
        QElapsedTimer timer;
        timer.start();
        const bool done = QApplication::notify(receiver, event);
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        if (ms > longest) {
            longest = ms;
            longestWhat = std::move(what);
        }
        --m_depth;
        return done;
    }

private:
    int m_depth = 0;
};

// A server on a thread of its own, made there by `make`: what it spends answering is not the
// window's. `onServer` runs work on its thread and waits for it.
template <typename Server> struct ServerThread
{
    QThread thread;
    Server *server = nullptr;

    explicit ServerThread(const std::function<Server *()> &make)
    {
        thread.start();
        auto *context = new QObject;
        context->moveToThread(&thread);
        QMetaObject::invokeMethod(
            context, [&] { server = make(); }, Qt::BlockingQueuedConnection);
        context->deleteLater();
    }
    ~ServerThread()
    {
        QMetaObject::invokeMethod(
            server, [this] { delete server; }, Qt::BlockingQueuedConnection);
        thread.quit();
        thread.wait();
    }
    ServerThread(const ServerThread &) = delete;
    ServerThread &operator=(const ServerThread &) = delete;

    void onServer(const std::function<void()> &work)
    {
        QMetaObject::invokeMethod(server, work, Qt::BlockingQueuedConnection);
    }
};
