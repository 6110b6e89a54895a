// CPU cost of the live state's poll on a large property: 300 units, 5 000 bookings in the
// calendar window, 100 pending requests, served by the scripted server on a thread of its own.
// Prints the CPU time of one light tick and of one full reload, and the full reload's ratio to
// parsing the same reply bodies with QJsonDocument alone.
//
// How: every figure comes from the kernel's per-thread CPU clocks. "client" is the whole process
// less the server's thread; it is split into the main thread, Qt's network thread (the HTTP
// stack runs there) and the rest. The "awake" columns leave out the CPU time that this (virtual)
// machine charges a thread across its blocking waits (see the poll stand-in). For the floor, the
// same requests go through a bare QNetworkAccessManager that only reads the bodies (and, in one
// row, parses them with QJsonDocument): no client can do less with Qt's HTTP stack. BENCH_ROUNDS
// sets the runs per figure (9). BENCH_ONLY=full or light measures only that one (for a profiler);
// BENCH_ONLY=read only parses and reads the bodies of one full reload, once (for an instruction
// counter such as callgrind).
//
// Light ticks are run by hand, one at a time, four ways: over plain HTTP and over TLS (a key and
// a certificate made at start with openssl, trusted by this process only), each with nothing
// changed on the server (every reply repeats the last one, so the client skips it) and with the
// summary's figures and one pending request changed before every tick (nothing to skip). The
// server keeps its connections open, as real ones do.
//
// Each figure's floor is fair to it: the very requests the client sent (each light tick's own,
// the full reload's), through the bare manager, with the server changing its data as it did for
// the client, each body used as the client uses it: one with the mark of the last body of the
// same read is left alone, any other is parsed and read into records.

#include "alerts/alert_fakes.h"
#include "bench_property.h"
#include "bench_timing.h"
#include "data/api_client.h"
#include "data/fresh_read.h"
#include "data/secure_store.h"
#include "data/stay_api.h"
#include "data/token_store.h"
#include "data/wrapper_support.h"
#include "state/stay_controller.h"
#include "stay/stay_script.h"
#include "support/fake_server.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QSet>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <valgrind/callgrind.h>

#include <dlfcn.h>
#include <poll.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

using namespace std::chrono_literals;
using namespace stayscript;

namespace {

double seconds(clockid_t clock)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// The CPU clock of any thread of this process, by its kernel id (what pthread_getcpuclockid
// builds for a pthread).
clockid_t threadClock(pid_t tid)
{
    return clockid_t((~unsigned(tid) << 3) | 6u);
}

// On this machine (a virtual one) a thread is charged CPU time for its sleeps: 0.1 to 1 ms for
// each wait of 10 to 300 ms, measured with nothing else running. A light tick is a few
// milliseconds of work after a long wait, so the CPU time charged across every blocking poll
// (the event loops' waits, Qt's and glib's) is summed per thread here, and the "awake" figures
// leave it out. The bench's own poll and ppoll stand in for the C library's.
struct WaitCounter
{
    pid_t tid = 0;
    std::atomic<qint64> ns{0};
};

std::mutex waitLock;
std::vector<WaitCounter *> waitCounters;

WaitCounter *myWaitCounter()
{
    thread_local WaitCounter *counter = [] {
        auto *c = new WaitCounter; // lives as long as the process
        c->tid = pid_t(syscall(SYS_gettid));
        std::lock_guard<std::mutex> lock(waitLock);
        waitCounters.push_back(c);
        return c;
    }();
    return counter;
}

qint64 threadNs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// The CPU time charged to a thread across its blocking waits so far.
double waitedSeconds(pid_t tid)
{
    std::lock_guard<std::mutex> lock(waitLock);
    for (const WaitCounter *c : waitCounters) {
        if (c->tid == tid)
            return double(c->ns.load()) / 1e9;
    }
    return 0;
}

} // namespace

extern "C" int poll(struct pollfd *fds, nfds_t count, int timeout)
{
    using Poll = int (*)(struct pollfd *, nfds_t, int);
    static const auto real = reinterpret_cast<Poll>(dlsym(RTLD_NEXT, "poll"));
    if (timeout == 0)
        return real(fds, count, timeout);
    WaitCounter *counter = myWaitCounter();
    const qint64 before = threadNs();
    const int result = real(fds, count, timeout);
    counter->ns += threadNs() - before;
    return result;
}

extern "C" int ppoll(struct pollfd *fds, nfds_t count, const struct timespec *timeout,
                     const sigset_t *mask)
{
    using Ppoll = int (*)(struct pollfd *, nfds_t, const struct timespec *, const sigset_t *);
    static const auto real = reinterpret_cast<Ppoll>(dlsym(RTLD_NEXT, "ppoll"));
    if (timeout && timeout->tv_sec == 0 && timeout->tv_nsec == 0)
        return real(fds, count, timeout, mask);
    WaitCounter *counter = myWaitCounter();
    const qint64 before = threadNs();
    const int result = real(fds, count, timeout, mask);
    counter->ns += threadNs() - before;
    return result;
}

namespace {

// CPU time by thread, read from the kernel's per-thread clocks. The server's thread is left
// out of the client; Qt's network thread is counted apart from the main thread; "other" is the
// rest of the process (threads that Qt starts for its own use, including ones that ended).
struct CpuMark
{
    double process = 0;
    double server = 0;
    double mainThread = 0;
    double network = 0;
    double mainBlocked = 0;
    double networkBlocked = 0;
    double client() const { return process - server; }
    double other() const { return client() - mainThread - network; }
    double awake() const { return client() - mainBlocked - networkBlocked; }
    double mainAwake() const { return mainThread - mainBlocked; }
    double networkAwake() const { return network - networkBlocked; }
    CpuMark operator-(const CpuMark &o) const
    {
        return {process - o.process,         server - o.server,
                mainThread - o.mainThread,   network - o.network,
                mainBlocked - o.mainBlocked, networkBlocked - o.networkBlocked};
    }
};

QByteArray threadName(const QByteArray &tid)
{
    QFile comm("/proc/self/task/" + tid + "/comm");
    if (!comm.open(QIODevice::ReadOnly))
        return {};
    return comm.readAll().trimmed();
}

// The clocks of the main thread and of Qt's network threads (each manager starts its thread at
// its first request: call findNetworkThreads after that).
class Meters
{
public:
    explicit Meters(clockid_t serverClock)
        : m_serverClock(serverClock), m_mainTid(pid_t(syscall(SYS_gettid)))
    {}

    void findNetworkThreads()
    {
        m_network.clear();
        const QStringList tasks =
            QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString &task : tasks) {
            const QByteArray tid = task.toLatin1();
            if (threadName(tid).startsWith("QNetworkAccess"))
                m_network.append(pid_t(tid.toInt()));
        }
    }

    CpuMark mark() const
    {
        CpuMark m;
        m.mainThread = seconds(CLOCK_THREAD_CPUTIME_ID);
        m.mainBlocked = waitedSeconds(m_mainTid);
        m.server = seconds(m_serverClock);
        for (const pid_t tid : m_network) {
            m.network += seconds(threadClock(tid));
            m.networkBlocked += waitedSeconds(tid);
        }
        m.process = seconds(CLOCK_PROCESS_CPUTIME_ID);
        return m;
    }

private:
    clockid_t m_serverClock;
    pid_t m_mainTid;
    QList<pid_t> m_network;
};

// The server's reply with one field of its first record (or of itself) set to `value`.
CannedReply stamped(CannedReply reply, const QString &key, qint64 value)
{
    QJsonDocument doc = QJsonDocument::fromJson(reply.body);
    if (doc.isArray() && !doc.array().isEmpty()) {
        QJsonArray list = doc.array();
        QJsonObject first = list.first().toObject();
        first.insert(key, value);
        list.replace(0, first);
        doc.setArray(list);
    } else if (doc.isObject()) {
        QJsonObject o = doc.object();
        o.insert(key, value);
        doc.setObject(o);
    } else {
        return reply;
    }
    reply.body = doc.toJson(QJsonDocument::Compact);
    return reply;
}

// TLS in front of the scripted server, on the server's thread (its CPU is the server's): each
// encrypted connection is piped to a plain one of its own, so connections stay open end to end.
class TlsFront : public QObject
{
public:
    TlsFront(const QSslConfiguration &tls, quint16 plainPort) : m_plainPort(plainPort)
    {
        m_server.setSslConfiguration(tls);
        connect(&m_server, &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (QTcpSocket *outer = m_server.nextPendingConnection()) {
                auto *inner = new QTcpSocket(outer);
                inner->connectToHost(QHostAddress::LocalHost, m_plainPort);
                connect(outer, &QTcpSocket::readyRead, inner,
                        [outer, inner] { inner->write(outer->readAll()); });
                connect(inner, &QTcpSocket::readyRead, outer,
                        [outer, inner] { outer->write(inner->readAll()); });
                connect(inner, &QTcpSocket::disconnected, outer,
                        [outer] { outer->disconnectFromHost(); });
                connect(outer, &QTcpSocket::disconnected, outer, &QObject::deleteLater);
            }
        });
        m_server.listen(QHostAddress::LocalHost, 0);
    }
    quint16 port() const { return m_server.serverPort(); }

private:
    QSslServer m_server;
    quint16 m_plainPort;
};

// A key and a certificate for 127.0.0.1, made now; the process's clients trust it from then on.
// None when openssl is not at hand.
std::optional<QSslConfiguration> makeTls(const QTemporaryDir &dir)
{
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj",
                   "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout",
                   dir.filePath("key.pem"), "-out", dir.filePath("cert.pem")});
    if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
        return std::nullopt;
    QFile keyFile(dir.filePath("key.pem"));
    QFile certFile(dir.filePath("cert.pem"));
    if (!keyFile.open(QIODevice::ReadOnly) || !certFile.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QSslKey key(keyFile.readAll(), QSsl::Rsa, QSsl::Pem);
    const QSslCertificate certificate(certFile.readAll(), QSsl::Pem);
    if (key.isNull() || certificate.isNull())
        return std::nullopt;
    QSslConfiguration client = QSslConfiguration::defaultConfiguration();
    client.addCaCertificate(certificate);
    QSslConfiguration::setDefaultConfiguration(client);
    QSslConfiguration server = QSslConfiguration::defaultConfiguration();
    server.setLocalCertificate(certificate);
    server.setPrivateKey(key);
    server.setPeerVerifyMode(QSslSocket::VerifyNone);
    return server;
}

// The scripted server on a thread of its own, with its CPU clock and TLS in front when asked.
struct MeteredServer
{
    QThread thread;
    FakeServer *server = nullptr;
    TlsFront *tls = nullptr;
    clockid_t cpuClock{};
    // While set, the summary's figures and the first booking of every list change at every read.
    std::shared_ptr<std::atomic<bool>> changing = std::make_shared<std::atomic<bool>>(false);

    explicit MeteredServer(std::shared_ptr<Script> script)
    {
        thread.start();
        auto *context = new QObject;
        context->moveToThread(&thread);
        QMetaObject::invokeMethod(
            context,
            [&] {
                server = new FakeServer;
                Script::install(*server, script);
                auto stamp = std::make_shared<qint64>(0);
                const auto changed = changing;
                server->intercept("GET", QStringLiteral("/organizations/p1/stay/summary"),
                                  [script, stamp, changed](const RecordedRequest &r) {
                                      const CannedReply reply = script->answer(r);
                                      if (!*changed)
                                          return reply;
                                      return stamped(reply, "monthRevenueMinor", ++*stamp);
                                  });
                server->intercept("GET", QStringLiteral("/organizations/p1/stay/bookings"),
                                  [script, stamp, changed](const RecordedRequest &r) {
                                      const CannedReply reply = script->answer(r);
                                      if (!*changed)
                                          return reply;
                                      return stamped(reply, "guests", 1 + ++*stamp % 4);
                                  });
                pthread_getcpuclockid(pthread_self(), &cpuClock);
            },
            Qt::BlockingQueuedConnection);
        context->deleteLater();
    }

    ~MeteredServer()
    {
        QMetaObject::invokeMethod(
            server,
            [this] {
                delete tls;
                delete server;
            },
            Qt::BlockingQueuedConnection);
        thread.quit();
        thread.wait();
    }

    // Puts TLS in front of the server; its port.
    quint16 startTls(const QSslConfiguration &configuration)
    {
        QMetaObject::invokeMethod(
            server, [&] { tls = new TlsFront(configuration, server->port()); },
            Qt::BlockingQueuedConnection);
        return tls->port();
    }

    // The requests since the last call.
    QList<RecordedRequest> takeLog()
    {
        QList<RecordedRequest> log;
        QMetaObject::invokeMethod(
            server,
            [&] {
                log = server->requests();
                server->clearLog();
            },
            Qt::BlockingQueuedConnection);
        return log;
    }
};

// Runs a task to its end on an event loop that sleeps while it waits (the test helper polls,
// which would be counted as CPU).
QCoro::Task<> finish(QCoro::Task<> task, QEventLoop *loop, bool *done)
{
    try {
        co_await std::move(task);
    } catch (...) {
        std::printf("a load failed\n");
    }
    *done = true;
    loop->quit();
}

void runIdle(QCoro::Task<> task)
{
    QEventLoop loop;
    bool done = false;
    finish(std::move(task), &loop, &done);
    if (!done)
        loop.exec();
}

QCoro::Task<> summaryRead(StayApi *api)
{
    const Summary s = co_await api->summary(QStringLiteral("p1"));
    if (s.date.isEmpty())
        std::printf("no summary\n");
}

QCoro::Task<> pendingReadOnce(StayApi *api, BookingQuery query)
{
    const QList<Booking> list = co_await api->bookings(QStringLiteral("p1"), query);
    if (list.isEmpty())
        std::printf("no pending request\n");
}

// Runs one tick of the poll's timer by hand and sleeps until its requests have been answered and
// handled (a reply goes once its reader has taken it, after any read that it starts).
void tickByHand(StayController &stay, ApiClient &client)
{
    QTimer *timer = stay.findChild<QTimer *>(QString(), Qt::FindDirectChildrenOnly);
    QMetaObject::invokeMethod(timer, "timeout");
    QEventLoop loop;
    QSet<QNetworkReply *> watched;
    std::function<bool()> open = [&] {
        const QList<QNetworkReply *> replies = client.findChildren<QNetworkReply *>();
        for (QNetworkReply *reply : replies) {
            if (watched.contains(reply))
                continue;
            watched.insert(reply);
            QObject::connect(reply, &QObject::destroyed, &loop, [&, reply] {
                watched.remove(reply);
                QMetaObject::invokeMethod(
                    &loop,
                    [&] {
                        if (!open())
                            loop.quit();
                    },
                    Qt::QueuedConnection);
            });
        }
        return !replies.isEmpty();
    };
    if (open())
        loop.exec();
}

// Parses every body with QJsonDocument alone.
Q_NEVER_INLINE void parseBodies(const QList<QByteArray> &bodies)
{
    qsizetype keys = 0;
    for (const QByteArray &body : bodies) {
        const QJsonDocument doc = QJsonDocument::fromJson(body);
        keys += doc.isArray() ? doc.array().size() : doc.object().size();
    }
    if (keys == 0)
        std::printf("nothing parsed\n");
}

// Parses one body and reads its records, as the request wrappers do; the records read.
qsizetype parseAndRead(const QByteArray &body, const QString &path)
{
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    const QJsonValue value = doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
    if (path.endsWith(QLatin1String("/bookings")))
        return reply::list<Booking>(value).size();
    if (path.endsWith(QLatin1String("/blocks")))
        return reply::list<StayBlock>(value).size();
    if (path.endsWith(QLatin1String("/units")))
        return reply::list<StayUnit>(value).size();
    if (path.endsWith(QLatin1String("/summary")))
        return Summary::fromJson(reply::object(value)).date.isEmpty() ? 0 : 1;
    return doc.isNull() ? 0 : 1;
}

// Parses every body and reads its records, as the request wrappers do.
Q_NEVER_INLINE void parseAndReadBodies(const QList<QByteArray> &bodies,
                                       const QList<RecordedRequest> &requests)
{
    qsizetype records = 0;
    for (qsizetype b = 0; b < bodies.size(); ++b)
        records += parseAndRead(bodies[b], requests[b].path);
    if (records == 0)
        std::printf("nothing read\n");
}

// Under callgrind (--collect-atstart=no), only the measured spans count; each part of the bench
// is dumped apart. Outside callgrind these do nothing.
void collect(bool on)
{
    static bool collecting = false;
    if (collecting != on) {
        CALLGRIND_TOGGLE_COLLECT;
        collecting = on;
    }
}

void dumpCounts(const char *part)
{
    collect(false);
    CALLGRIND_DUMP_STATS_AT(part);
}

// Runs of one measurement; each figure is the median of its own column.
struct Runs
{
    std::vector<CpuMark> marks;
    double of(double (*figure)(const CpuMark &)) const
    {
        std::vector<double> v;
        for (const CpuMark &m : marks)
            v.push_back(figure(m));
        return median(v);
    }
    double client() const
    {
        return of([](const CpuMark &m) { return m.client(); });
    }
    double mainThread() const
    {
        return of([](const CpuMark &m) { return m.mainThread; });
    }
    double awake() const
    {
        return of([](const CpuMark &m) { return m.awake(); });
    }
    double mainAwake() const
    {
        return of([](const CpuMark &m) { return m.mainAwake(); });
    }
    void print(const char *what) const
    {
        const auto ms = [&](double (*figure)(const CpuMark &)) { return of(figure) * 1e3; };
        std::printf("%-40s %9.3f %9.3f %9.3f %7.3f | %9.3f %9.3f %9.3f   (%zu)\n", what,
                    ms([](const CpuMark &m) { return m.client(); }),
                    ms([](const CpuMark &m) { return m.mainThread; }),
                    ms([](const CpuMark &m) { return m.network; }),
                    ms([](const CpuMark &m) { return m.other(); }),
                    ms([](const CpuMark &m) { return m.awake(); }),
                    ms([](const CpuMark &m) { return m.mainAwake(); }),
                    ms([](const CpuMark &m) { return m.networkAwake(); }), marks.size());
    }
};

// What a bare client does with each body: nothing, parse it, or what the client does (a body
// equal to the last one of the same read is left alone; any other is parsed and read).
enum class Body { ignore, parse, likeTheClient };

// The same requests through a bare QNetworkAccessManager, with the same headers: what Qt's
// HTTP stack alone costs for them. All at once (as the block reads go) or one after the other.
// `last` keeps the mark of the last body of each read, for Body::likeTheClient.
void bareRequests(QNetworkAccessManager &nam, const QString &origin,
                  const QList<RecordedRequest> &requests, bool oneAtATime, Body use,
                  QHash<QString, QByteArray> *last = nullptr)
{
    QEventLoop loop;
    qsizetype next = 0;
    qsizetype done = 0;
    std::function<void()> issue = [&] {
        const RecordedRequest &r = requests[next++];
        QString address = origin + QStringLiteral("/v1") + r.path;
        if (!r.query.isEmpty())
            address += QLatin1Char('?') + r.query;
        QNetworkRequest request(QUrl::fromEncoded(address.toUtf8()));
        request.setRawHeader("Accept", "application/json");
        request.setRawHeader("Authorization", "Bearer acc");
        QNetworkReply *reply = nam.get(request);
        const QString path = r.path;
        const QString read = r.path + QLatin1Char('?') + r.query;
        QObject::connect(reply, &QNetworkReply::finished, &loop, [&, reply, path, read] {
            const QByteArray body = reply->readAll();
            if (use == Body::parse && QJsonDocument::fromJson(body).isNull())
                std::printf("a reply did not parse\n");
            if (use == Body::likeTheClient && last) {
                QByteArray &before = (*last)[read];
                if (const QByteArray mark = replyMark(body); before != mark) {
                    before = mark;
                    if (parseAndRead(body, path) < 0)
                        std::printf("a reply did not read\n");
                }
            }
            reply->deleteLater();
            ++done;
            if (done == requests.size())
                loop.quit();
            else if (oneAtATime)
                issue();
        });
    };
    if (oneAtATime) {
        issue();
    } else {
        while (next < requests.size())
            issue();
    }
    loop.exec();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    auto script = benchdata::bigProperty(true);
    (*script)["p1"].unread = 4;
    MeteredServer served(script);
    Meters meters(served.cpuClock);
    const auto mark = [&] { return meters.mark(); };

    auto backend = std::make_shared<MemorySecureStore>();
    PersistentTokenStore tokens(backend);
    tokens.write(Tokens{QStringLiteral("acc"), QStringLiteral("ref")});
    ApiClient client(served.server->baseUrl(), &tokens);
    StayApi api(&client);
    auto memory = std::make_shared<alertfakes::FakeMemory>();
    const QDateTime now(QDate(2026, 3, 10), QTime(10, 0), Qt::UTC);
    const auto clock = [now] { return now; };
    const int rounds = qEnvironmentVariableIntValue("BENCH_ROUNDS") > 0
                           ? qEnvironmentVariableIntValue("BENCH_ROUNDS")
                           : 9;

    // Full reloads, one after the other.
    // Full reloads with nothing changed (the repeated replies are skipped), then with the summary
    // and every booking list changed before each (the units and blocks still repeat).
    Runs full;
    Runs fullChanging;
    QList<RecordedRequest> oneFullLoad;
    {
        StayController stay(&api, memory, 1h, clock);
        runIdle(stay.start());
        meters.findNetworkThreads();
        if (!stay.error() && stay.summary()) {
            std::printf("loaded: %lld units, %lld calendar bookings, %lld pending, %lld confirmed, "
                        "%lld in house, %lld past\n",
                        qlonglong(stay.units().size()), qlonglong(stay.calendarBookings().size()),
                        qlonglong(stay.pending().size()), qlonglong(stay.confirmed().size()),
                        qlonglong(stay.inHouse().size()), qlonglong(stay.past().size()));
        } else {
            std::printf("the first load failed: %s\n", qPrintable(stay.error().value_or("?")));
            return 1;
        }
        served.takeLog();
        const QByteArray only = qgetenv("BENCH_ONLY");
        const int fullRounds = only == "light" ? 0 : only == "read" ? 1 : rounds;
        for (int i = 0; i < fullRounds; ++i) {
            const CpuMark before = mark();
            collect(true);
            runIdle(stay.refresh());
            collect(false);
            full.marks.push_back(mark() - before);
            oneFullLoad = served.takeLog();
        }
        *served.changing = true;
        for (int i = 0; i < fullRounds; ++i) {
            const CpuMark before = mark();
            collect(true);
            runIdle(stay.refresh());
            collect(false);
            fullChanging.marks.push_back(mark() - before);
            served.takeLog();
        }
        *served.changing = false;
        stay.dispose();
        dumpCounts("full reloads");
    }

    // BENCH_ONLY=read: parsing and reading the bodies of one full reload, once (for a counter
    // of instructions, such as callgrind).
    if (qgetenv("BENCH_ONLY") == "read") {
        QList<QByteArray> bodies;
        for (const RecordedRequest &r : std::as_const(oneFullLoad))
            bodies.append(script->answer(r).body);
        parseBodies(bodies);
        parseAndReadBodies(bodies, oneFullLoad);
        return 0;
    }
    // BENCH_ONLY=full or light: nothing but those (for a profiler).
    if (qgetenv("BENCH_ONLY") == "full") {
        full.print("full reload, nothing changed");
        fullChanging.print("full reload, data changed");
        return 0;
    }

    // Light ticks, by hand (the sixth, a full reload, is run but not counted), through a client
    // over `via`, with the server's data unchanged or changed before every tick. Each measured
    // tick's requests are kept: its floor replays them.
    QList<RecordedRequest> oneLightTick;
    const auto lightTicks = [&](StayApi &via, ApiClient &client, bool changing) {
        Runs runs;
        QList<QList<RecordedRequest>> ticks;
        StayController stay(&via, memory, 1h, clock);
        runIdle(stay.start());
        meters.findNetworkThreads();
        served.takeLog();
        *served.changing = changing;
        while (runs.marks.size() < std::size_t(rounds)) {
            if ((stay.tick() + 1) % 6 == 0) {
                tickByHand(stay, client);
                served.takeLog();
                continue;
            }
            const CpuMark before = mark();
            collect(true);
            tickByHand(stay, client);
            collect(false);
            runs.marks.push_back(mark() - before);
            ticks.append(served.takeLog());
        }
        *served.changing = false;
        stay.dispose();
        return std::pair(runs, ticks);
    };
    const auto [light, lightTickList] = lightTicks(api, client, false);
    const auto [lightChanging, lightChangingTickList] = lightTicks(api, client, true);
    oneLightTick = lightTickList.value(0);
    dumpCounts("light ticks");
    if (qgetenv("BENCH_ONLY") == "light") {
        light.print("light tick, nothing changed");
        lightChanging.print("light tick, data changed");
        return 0;
    }

    // The same over TLS, connections kept open.
    QTemporaryDir tlsDir;
    const std::optional<QSslConfiguration> tls = makeTls(tlsDir);
    if (!tls) {
        std::printf("no TLS: openssl did not make a certificate\n");
        return 1;
    }
    const QString tlsOrigin = QStringLiteral("https://127.0.0.1:%1").arg(served.startTls(*tls));
    ApiClient tlsClient(tlsOrigin + QStringLiteral("/v1"), &tokens);
    StayApi tlsApi(&tlsClient);
    const auto [lightTls, lightTlsTickList] = lightTicks(tlsApi, tlsClient, false);
    const auto [lightTlsChanging, lightTlsChangingTickList] = lightTicks(tlsApi, tlsClient, true);

    // What a thread is charged for waiting 300 ms with nothing to do (see the poll stand-in above).
    Runs idle;
    for (int i = 0; i < rounds; ++i) {
        const CpuMark before = mark();
        QEventLoop loop;
        QTimer::singleShot(300ms, &loop, &QEventLoop::quit);
        loop.exec();
        idle.marks.push_back(mark() - before);
    }

    // The light tick's second read alone: the pending requests.
    Runs pendingRead;
    {
        BookingQuery q;
        q.from = QStringLiteral("2026-03-08");
        q.to = QStringLiteral("2027-04-14");
        q.status = QStringLiteral("REQUESTED");
        for (int i = 0; i < 3 * rounds; ++i) {
            const CpuMark before = mark();
            runIdle(pendingReadOnce(&api, q));
            pendingRead.marks.push_back(mark() - before);
        }
    }

    // One read of the summary alone through the same client.
    Runs oneRead;
    for (int i = 0; i < 3 * rounds; ++i) {
        const CpuMark before = mark();
        runIdle(summaryRead(&api));
        oneRead.marks.push_back(mark() - before);
    }

    // The floor: the same requests through a bare QNetworkAccessManager.
    QNetworkAccessManager nam;
    nam.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    const QString origin = served.server->origin();
    const auto bare = [&](const QList<RecordedRequest> &requests, bool oneAtATime, Body use,
                          const QString &at) {
        Runs runs;
        bareRequests(nam, at, requests, oneAtATime, use); // warm up
        meters.findNetworkThreads();
        for (int i = 0; i < rounds; ++i) {
            const CpuMark before = mark();
            collect(true);
            bareRequests(nam, at, requests, oneAtATime, use);
            collect(false);
            runs.marks.push_back(mark() - before);
        }
        dumpCounts("bare Qt");
        return runs;
    };
    // The fair floor of a measured figure: the same requests, with the server changing its data
    // as it did then, each body used as the client uses it (a repeated one left alone, any other
    // parsed and read). One run per list of requests (a tick's, or a full reload's).
    const auto bareLikeTheClient = [&](const QList<QList<RecordedRequest>> &lists, bool oneAtATime,
                                       bool changing, const QString &at) {
        Runs runs;
        if (lists.isEmpty())
            return runs;
        QHash<QString, QByteArray> last;
        *served.changing = changing;
        // Warm up, and the bodies the client had already seen before its first measured run.
        bareRequests(nam, at, lists.first(), oneAtATime, Body::likeTheClient, &last);
        meters.findNetworkThreads();
        for (const QList<RecordedRequest> &requests : lists) {
            const CpuMark before = mark();
            collect(true);
            bareRequests(nam, at, requests, oneAtATime, Body::likeTheClient, &last);
            collect(false);
            runs.marks.push_back(mark() - before);
        }
        *served.changing = false;
        dumpCounts("bare Qt like the client");
        return runs;
    };
    const Runs bareFull = bare(oneFullLoad, false, Body::ignore, origin);
    const Runs bareFullParsed = bare(oneFullLoad, false, Body::parse, origin);
    const Runs bareFullSerial = bare(oneFullLoad, true, Body::ignore, origin);
    const QList<QList<RecordedRequest>> fullLists(rounds, oneFullLoad);
    const Runs bareFullSame = bareLikeTheClient(fullLists, false, false, origin);
    const Runs bareFullChanging = bareLikeTheClient(fullLists, false, true, origin);
    const Runs bareLight = bareLikeTheClient(lightTickList, true, false, origin);
    const Runs bareLightChanging = bareLikeTheClient(lightChangingTickList, true, true, origin);
    const Runs bareLightTls = bareLikeTheClient(lightTlsTickList, true, false, tlsOrigin);
    const Runs bareLightTlsChanging =
        bareLikeTheClient(lightTlsChangingTickList, true, true, tlsOrigin);

    // The same reply bodies of one full reload, parsed by QJsonDocument alone.
    QList<QByteArray> bodies;
    qint64 bytes = 0;
    for (const RecordedRequest &r : oneFullLoad) {
        const CannedReply reply = script->answer(r);
        bodies.append(reply.body);
        bytes += reply.body.size();
    }
    std::vector<double> parse;
    for (int i = 0; i < rounds; ++i) {
        const double before = seconds(CLOCK_THREAD_CPUTIME_ID);
        parseBodies(bodies);
        parse.push_back(seconds(CLOCK_THREAD_CPUTIME_ID) - before);
    }
    // The same bodies parsed and read into records, as the request wrappers do: what the
    // readers add to parsing, without any HTTP.
    std::vector<double> parseAndRead;
    for (int i = 0; i < rounds; ++i) {
        const double before = seconds(CLOCK_THREAD_CPUTIME_ID);
        parseAndReadBodies(bodies, oneFullLoad);
        parseAndRead.push_back(seconds(CLOCK_THREAD_CPUTIME_ID) - before);
    }

    if (light.marks.empty()) {
        std::printf("no light tick was measured\n");
        return 1;
    }
    const double parsed = median(parse);
    std::printf("one full reload: %lld requests, %.1f MB of replies; one light tick: %lld "
                "requests\n",
                qlonglong(oneFullLoad.size()), double(bytes) / 1e6, qlonglong(oneLightTick.size()));
    std::printf("CPU in ms by thread, the server's thread not counted; each column the median "
                "of its runs.\n"
                "%-40s %9s %9s %9s %7s | %9s %9s %9s   %s\n",
                "", "client", "main", "network", "other", "awake", "main", "network", "(runs)");
    full.print("full reload, nothing changed");
    fullChanging.print("full reload, summary and bookings changed");
    light.print("light tick, nothing changed");
    lightChanging.print("light tick, data changed every tick");
    lightTls.print("TLS light tick, nothing changed");
    lightTlsChanging.print("TLS light tick, data changed every tick");
    oneRead.print("one summary read");
    pendingRead.print("one read of the 100 pending requests");
    idle.print("a wait of 300 ms with nothing to do");
    bareFull.print("bare Qt, full reload's requests at once");
    bareFullParsed.print("bare Qt + QJsonDocument, same, at once");
    bareFullSerial.print("bare Qt, full reload's requests in turn");
    bareFullSame.print("floor: full reload, nothing changed");
    bareFullChanging.print("floor: full reload, data changed");
    bareLight.print("floor: light tick, nothing changed");
    bareLightChanging.print("floor: light tick, data changed");
    bareLightTls.print("floor: TLS light tick, nothing changed");
    bareLightTlsChanging.print("floor: TLS light tick, data changed");
    std::printf("(a floor: the same requests through a bare QNetworkAccessManager, each body used "
                "as the client uses it: one equal to the last of its read left alone, any other "
                "parsed with QJsonDocument and read into records)\n");
    std::printf("bare Qt per request (at once): %.3f ms client, %.3f ms main thread\n",
                bareFull.client() / double(oneFullLoad.size()) * 1e3,
                bareFull.mainThread() / double(oneFullLoad.size()) * 1e3);
    std::printf("QJsonDocument alone on the same replies: %.2f ms; with the record readers: "
                "%.2f ms (ratio %.2f)\n",
                parsed * 1e3, median(parseAndRead) * 1e3, median(parseAndRead) / parsed);
    const auto ticksSize = [](const QList<QList<RecordedRequest>> &ticks) {
        std::vector<double> sizes;
        for (const QList<RecordedRequest> &t : ticks)
            sizes.push_back(double(t.size()));
        return sizes.empty() ? 0.0 : median(sizes);
    };
    std::printf("requests per light tick (median): plain %.0f, plain changed %.0f, TLS %.0f, TLS "
                "changed %.0f\n",
                ticksSize(lightTickList), ticksSize(lightChangingTickList),
                ticksSize(lightTlsTickList), ticksSize(lightTlsChangingTickList));
    std::printf("light tick / its floor, client CPU: plain %.2f, plain changed %.2f, TLS %.2f, "
                "TLS changed %.2f\n",
                light.client() / bareLight.client(),
                lightChanging.client() / bareLightChanging.client(),
                lightTls.client() / bareLightTls.client(),
                lightTlsChanging.client() / bareLightTlsChanging.client());
    std::printf("full reload / its floor, client CPU: nothing changed %.2f, data changed %.2f\n",
                full.client() / bareFullSame.client(),
                fullChanging.client() / bareFullChanging.client());
    std::printf("for comparison, full reload / bare Qt + QJsonDocument on every body: %.2f, and "
                "the full reload / QJsonDocument alone: %.2f (awake %.2f)\n",
                full.client() / bareFullParsed.client(), full.client() / parsed,
                full.awake() / parsed);
    return 0;
}
