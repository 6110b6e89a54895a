// Start-up time and resident memory of the client beside a bare Qt window, measured in the same
// run, each figure from a fresh process:
//   startup_bare_window   a Qt Widgets window with one label, linked to Qt Widgets alone;
//   startup_client        the program's own start (main window, desktop services, the secure
//                         store, the module's start) on the libraries the program links.
// Start-up: milliseconds from the process's start (the bench's stamp as it starts the child) to
// its first painted frame (the client's start frame, drawn before its secure store is read), and
// the shared libraries loaded by then; for the client also to its first screen (the sign-in screen;
// this machine's secure store holds no session), beside the bare window's first frame: the target
// is on that screen, the wait a person sees, not on the blank start frame. Both windows are
// 1366 x 820, the program's own size (offscreen, the children get a screen that holds it; under a
// display the screen must hold it, or the client's window is fitted to the screen). Memory:
// resident kilobytes after a wait (60 s,
// `--short`: 5 s), the client signed in and on the today page of the development server's property
// grown to 300 units with their bookings (the server runs in this process). Prints min, median and
// max of the runs (BENCH_ROUNDS, 7 for the start, 3 for memory). Run it in a Release build on a
// quiet machine, with a display (DISPLAY, or QT_QPA_PLATFORM=offscreen): it fails without one.
#include "dev_server/dev_server.h"
#include "dev_server/hotel.h"
#include "domain/stay_days.h"
#include "startup/startup_probe.h"

#include <QCoreApplication>
#include <QDate>
#include <QEventLoop>
#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSize>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

struct Spread
{
    std::vector<double> values;
    double min() const { return *std::min_element(values.begin(), values.end()); }
    double max() const { return *std::max_element(values.begin(), values.end()); }
    double median() const
    {
        std::vector<double> v = values;
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }
};

// Runs a child to its end (the event loop keeps serving meanwhile); its printed figures, none
// when it failed or printed none.
std::optional<QList<double>> child(const QString &program, const QStringList &arguments,
                                   const QProcessEnvironment &environment)
{
    QProcess process;
    QProcessEnvironment stamped = environment;
    // The child counts its start from here, to the microsecond (see startup_probe.h).
    stamped.insert(QString::fromLatin1(startup::kStartedAtVariable),
                   QString::number(startup::monotonicMicroseconds()));
    process.setProcessEnvironment(stamped);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    process.start(program, arguments);
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(10 * 60 * 1000);
    loop.exec();
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    QList<double> figures;
    for (const QByteArray &word : process.readAllStandardOutput().simplified().split(' ')) {
        bool ok = false;
        const double value = word.toDouble(&ok);
        if (!ok)
            return std::nullopt;
        figures << value;
    }
    if (figures.isEmpty() || figures.first() <= 0)
        return std::nullopt;
    return figures;
}

// The demo property grown to `units` active units, each with a stay every few days over the
// month ahead where the unit is free (the demo's own units keep today's arrivals and guests).
void grow(devserver::Market &market, int units)
{
    const qint64 today = dayNumber(market.today());
    for (int u = int(market.unitList().size()); u < units; ++u) {
        const QString id =
            market.createUnit(devserver::hotelRoom(QStringLiteral("Room %1").arg(1000 + u)));
        for (qint64 first = today + 1 + u % 10; first < today + 30; first += 3 + u % 4) {
            try {
                market.createOwnerBooking(
                    QJsonObject{{"unitId", id},
                                {"checkIn", ymdOf(first)},
                                {"checkOut", ymdOf(first + 1 + u % 3)},
                                {"guests", 1},
                                {"guestName", QStringLiteral("Guest %1").arg(u * 100 + first)}});
            } catch (...) {
                // Taken: the next one.
            }
        }
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const int seconds = args.contains(QStringLiteral("--short")) ? 5 : 60;
    const int rounds = qEnvironmentVariableIntValue("BENCH_ROUNDS") > 0
                           ? qEnvironmentVariableIntValue("BENCH_ROUNDS")
                           : 7;
    const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
    if (!system.contains(QStringLiteral("DISPLAY")) &&
        !system.contains(QStringLiteral("WAYLAND_DISPLAY")) &&
        !system.contains(QStringLiteral("QT_QPA_PLATFORM"))) {
        std::fprintf(stderr, "startup_bench: no display (set DISPLAY, or QT_QPA_PLATFORM=offscreen "
                             "to measure without one)\n");
        return 1;
    }
    // The children keep their preferences in a folder of their own.
    QTemporaryDir home;
    QProcessEnvironment environment = system;
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    // The offscreen platform's own screen is 800 x 600, to which the program fits its window: a
    // screen of a desktop's size instead.
    if (system.value(QStringLiteral("QT_QPA_PLATFORM")) == QLatin1String("offscreen")) {
        QFile screens(home.filePath(QStringLiteral("offscreen.json")));
        if (!screens.open(QIODevice::WriteOnly) ||
            screens.write(R"({"screens": [{"name": "bench", "x": 0, "y": 0, "width": 1920,
                              "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96,
                              "dpr": 1}]})") < 0) {
            std::fprintf(stderr, "startup_bench: could not write the offscreen screen\n");
            return 1;
        }
        screens.close();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"),
                           QStringLiteral("offscreen:configfile=") + screens.fileName());
    }
    const QString folder = QCoreApplication::applicationDirPath();
    const QString bare = folder + QStringLiteral("/startup_bare_window");
    const QString client = folder + QStringLiteral("/startup_client");

    Spread bareStart, clientStart, bareLibraries, clientLibraries, clientScreen;
    QSize clientWindow;
    for (int i = 0; i < rounds; ++i) {
        for (const auto &[program, start, libraries] :
             {std::tuple(bare, &bareStart, &bareLibraries),
              std::tuple(client, &clientStart, &clientLibraries)}) {
            const std::optional<QList<double>> figures = child(program, {}, environment);
            if (!figures || figures->size() < 2) {
                std::fprintf(stderr, "startup_bench: %s gave no figure\n", qPrintable(program));
                return 1;
            }
            start->values.push_back(figures->at(0));
            libraries->values.push_back(figures->at(1));
            if (program == client) {
                if (figures->size() < 5) {
                    std::fprintf(stderr, "startup_bench: %s gave no first screen\n",
                                 qPrintable(program));
                    return 1;
                }
                clientScreen.values.push_back(figures->at(2));
                clientWindow = QSize(int(figures->at(3)), int(figures->at(4)));
            }
        }
    }

    devserver::DevServerOptions options;
    options.port = 0;
    options.requestEvery = std::chrono::milliseconds(0);
    options.signIn.fixedCode = QStringLiteral("123456");
    devserver::DevServer server(options);
    if (!server.isListening()) {
        std::fprintf(stderr, "startup_bench: the development server did not start\n");
        return 1;
    }
    grow(server.market(), 300);
    const int memoryRounds = std::max(1, std::min(rounds, 3));
    Spread bareMemory, clientMemory;
    for (int i = 0; i < memoryRounds; ++i) {
        const auto bareKb =
            child(bare, {QStringLiteral("--memory"), QString::number(seconds)}, environment);
        const auto clientKb =
            child(client, {QStringLiteral("--memory"), server.baseUrl(), QString::number(seconds)},
                  environment);
        if (!bareKb || !clientKb) {
            std::fprintf(stderr, "startup_bench: a memory child gave no figure\n");
            return 1;
        }
        bareMemory.values.push_back(bareKb->first());
        clientMemory.values.push_back(clientKb->first());
    }

    std::printf("property for memory: %lld units, %lld stays\n",
                qlonglong(server.market().unitList().size()),
                qlonglong(server.market().stayList().size()));
    std::printf("client window at its first screen: %d x %d%s\n", clientWindow.width(),
                clientWindow.height(),
                clientWindow.width() < 1366 || clientWindow.height() < 820
                    ? " (smaller than the program's 1366 x 820: the screen is too small)"
                    : "");
    std::printf("%-34s %25s %25s %7s %7s\n", "figure (min / median / max)",
                "bare Qt Widgets window", "client", "ratio", "target");
    const auto row = [](const char *what, const Spread &a, const Spread &b, const char *target) {
        std::printf("%-34s %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f %7.2f %7s\n", what, a.min(),
                    a.median(), a.max(), b.min(), b.median(), b.max(), b.median() / a.median(),
                    target);
    };
    row("start to first frame (ms)", bareStart, clientStart, "");
    row("start to sign-in screen (ms)", bareStart, clientScreen, "<= 1.5");
    row("shared libraries at first frame", bareLibraries, clientLibraries, "");
    std::printf("%-34s", qPrintable(QStringLiteral("resident after %1 s (KiB)").arg(seconds)));
    std::printf(" %8.0f %8.0f %8.0f %8.0f %8.0f %8.0f %7.2f %7s\n", bareMemory.min(),
                bareMemory.median(), bareMemory.max(), clientMemory.min(), clientMemory.median(),
                clientMemory.max(), clientMemory.median() / bareMemory.median(), "<= 2");
    return 0;
}
