// CPU cost of the live state's poll on a large property: 300 units, 5 000 bookings in the
// calendar window, 100 pending requests, served by the scripted server on a thread of its own.
// Prints the CPU time of one light tick and of one full reload, and the full reload's ratio to
// parsing the same reply bodies with QJsonDocument alone. "Client CPU" is the whole process less
// the server's thread (the HTTP stack's own threads count for the client).

#include "alerts/alert_fakes.h"
#include "data/api_client.h"
#include "data/secure_store.h"
#include "data/stay_api.h"
#include "data/token_store.h"
#include "state/stay_controller.h"
#include "stay/stay_script.h"
#include "support/fake_server.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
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

// CPU used by the client: the process less the server's thread.
struct CpuMark
{
    double client = 0;
    double mainThread = 0;
};

QString day(int offset)
{
    return QDate(2026, 3, 10).addDays(offset).toString(Qt::ISODate);
}

std::shared_ptr<Script> bigProperty()
{
    auto script = std::make_shared<Script>();
    script->mine = {propertyRef("p1", "ACTIVE")};
    Property &p = (*script)["p1"];
    p.summaries = {summary("2026-03-10", 100)};
    for (int u = 0; u < 300; ++u) {
        const QString id = QStringLiteral("u%1").arg(u);
        p.units.append(unit(id, QStringLiteral("Room %1").arg(u)));
        p.blocks[id] = {block(id + "-k1", day(5 + u % 20), day(7 + u % 20)),
                        block(id + "-k2", day(30 + u % 10), day(31 + u % 10))};
    }
    const char *closed[] = {"COMPLETED", "NO_SHOW", "CANCELLED", "DECLINED", "EXPIRED"};
    for (int i = 0; i < 5000; ++i) {
        const QString id = QStringLiteral("b%1").arg(i);
        const QString unitId = QStringLiteral("u%1").arg(i % 300);
        const int start = -31 + (i * 7) % 60;
        QString status;
        std::optional<QString> respondBy;
        std::optional<QString> createdAt;
        if (i < 100) {
            status = "REQUESTED";
            respondBy = QStringLiteral("2026-03-10T%1:00:00Z").arg(11 + i % 12, 2, 10, QChar('0'));
            createdAt = QStringLiteral("2026-03-10T09:%1:00Z").arg(i % 60, 2, 10, QChar('0'));
        } else if (i < 2100) {
            status = "CONFIRMED";
        } else if (i < 2400) {
            status = "CHECKED_IN";
        } else {
            status = closed[i % 5];
        }
        p.bookings.append(booking(id, 1000 + i, status, day(start), day(start + 1 + i % 5),
                                  respondBy, createdAt, unitId));
    }
    p.unread = 4;
    return script;
}

struct ServerThread
{
    QThread thread;
    FakeServer *server = nullptr;
    clockid_t cpuClock{};

    explicit ServerThread(std::shared_ptr<Script> script)
    {
        thread.start();
        auto *context = new QObject;
        context->moveToThread(&thread);
        QMetaObject::invokeMethod(
            context,
            [&] {
                server = new FakeServer;
                Script::install(*server, script);
                pthread_getcpuclockid(pthread_self(), &cpuClock);
            },
            Qt::BlockingQueuedConnection);
        context->deleteLater();
    }

    ~ServerThread()
    {
        QMetaObject::invokeMethod(
            server, [this] { delete server; }, Qt::BlockingQueuedConnection);
        thread.quit();
        thread.wait();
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

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    auto script = bigProperty();
    ServerThread served(script);
    const auto mark = [&] {
        CpuMark m;
        m.client = seconds(CLOCK_PROCESS_CPUTIME_ID) - seconds(served.cpuClock);
        m.mainThread = seconds(CLOCK_THREAD_CPUTIME_ID);
        return m;
    };

    auto backend = std::make_shared<MemorySecureStore>();
    PersistentTokenStore tokens(backend);
    tokens.write(Tokens{QStringLiteral("acc"), QStringLiteral("ref")});
    ApiClient client(served.server->baseUrl(), &tokens);
    StayApi api(&client);
    auto memory = std::make_shared<alertfakes::FakeMemory>();
    const QDateTime now(QDate(2026, 3, 10), QTime(10, 0), Qt::UTC);
    const auto clock = [now] { return now; };

    // Full reloads, one after the other.
    std::vector<double> fullClient;
    std::vector<double> fullMain;
    QList<RecordedRequest> oneFullLoad;
    {
        StayController stay(&api, memory, 1h, clock);
        runIdle(stay.start());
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
        for (int i = 0; i < 7; ++i) {
            const CpuMark before = mark();
            runIdle(stay.refresh());
            const CpuMark after = mark();
            fullClient.push_back(after.client - before.client);
            fullMain.push_back(after.mainThread - before.mainThread);
            oneFullLoad = served.takeLog();
        }
        stay.dispose();
    }

    // Light ticks: the poll's own timer; each tick ends with one change notification.
    std::vector<double> lightClient;
    std::vector<double> lightMain;
    {
        StayController stay(&api, memory, 300ms, clock);
        runIdle(stay.start());
        CpuMark last = mark();
        QObject::connect(&stay, &StayController::changed, &stay, [&] {
            const CpuMark m = mark();
            if (stay.tick() % 6 != 0) {
                lightClient.push_back(m.client - last.client);
                lightMain.push_back(m.mainThread - last.mainThread);
            }
            last = m;
        });
        QEventLoop loop;
        QObject::connect(&stay, &StayController::changed, &loop, [&] {
            if (stay.tick() >= 11)
                loop.quit();
        });
        loop.exec();
        stay.dispose();
    }

    // The floor of one request: a read of the summary alone through the same client.
    std::vector<double> requestClient;
    for (int i = 0; i < 15; ++i) {
        const CpuMark before = mark();
        runIdle(summaryRead(&api));
        const CpuMark after = mark();
        requestClient.push_back(after.client - before.client);
    }

    // The same reply bodies of one full reload, parsed by QJsonDocument alone.
    QList<QByteArray> bodies;
    qint64 bytes = 0;
    for (const RecordedRequest &r : oneFullLoad) {
        const CannedReply reply = script->answer(r);
        bodies.append(reply.body);
        bytes += reply.body.size();
    }
    std::vector<double> parse;
    for (int i = 0; i < 7; ++i) {
        const double before = seconds(CLOCK_THREAD_CPUTIME_ID);
        qsizetype keys = 0;
        for (const QByteArray &body : std::as_const(bodies)) {
            const QJsonDocument doc = QJsonDocument::fromJson(body);
            keys += doc.isArray() ? doc.array().size() : doc.object().size();
        }
        parse.push_back(seconds(CLOCK_THREAD_CPUTIME_ID) - before);
        if (keys == 0)
            std::printf("nothing parsed\n");
    }

    if (lightClient.empty()) {
        std::printf("no light tick was measured\n");
        return 1;
    }
    const double full = median(fullClient);
    const double parsed = median(parse);
    std::printf("one full reload: %lld requests, %.1f MB of replies\n",
                qlonglong(oneFullLoad.size()), double(bytes) / 1e6);
    std::printf("full reload CPU: client %.2f ms (main thread %.2f ms), median of %zu\n",
                full * 1e3, median(fullMain) * 1e3, fullClient.size());
    std::printf("light tick CPU:  client %.3f ms (main thread %.3f ms), median of %zu\n",
                median(lightClient) * 1e3, median(lightMain) * 1e3, lightClient.size());
    std::printf("one summary read alone: client %.3f ms\n", median(requestClient) * 1e3);
    std::printf("QJsonDocument alone on the same replies: %.2f ms\n", parsed * 1e3);
    std::printf("ratio full reload / QJsonDocument: %.2f (main thread only: %.2f)\n", full / parsed,
                median(fullMain) / parsed);
    return 0;
}
