// Start-up time and resident memory of the client beside a bare Qt Widgets window with one
// label, measured in the same run. Each figure comes from a fresh process of this program:
//   startup_bench                      runs everything and prints the table
//   startup_bench --child bare|client  start-up: prints milliseconds to the first painted frame
//   startup_bench --child bare-mem|client-mem --server URL --seconds N
//                                      prints the resident kilobytes after N seconds (the client
//                                      signs in and stays on the today page)
// The client side talks to the development server (quelmar_dev_server beside this program),
// started here on a free port. Run it by hand, in a Release build, on a quiet machine.
#include "config/env.h"
#include "data/secure_store.h"
#include "state/auth_controller.h"
#include "state/stay_controller.h"
#include "ui/gate/gate.h"
#include "ui/gate/stay_app.h"
#include "ui/gate/stay_start.h"
#include "ui/home/home_screen.h"
#include "ui/login_screen.h"

#include <QApplication>
#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace {

// Milliseconds since this process started, from the kernel's start time of the process.
double sinceProcessStart()
{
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

qint64 residentKb()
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

// Reports the first paint of a widget and quits.
class FirstPaint : public QObject
{
public:
    explicit FirstPaint(std::function<void()> done) : m_done(std::move(done)) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && m_done) {
            auto done = std::move(m_done);
            m_done = nullptr;
            QTimer::singleShot(0, watched, done);
        }
        return false;
    }

private:
    std::function<void()> m_done;
};

QCoro::Task<> signInAndWait(StayServices *services, QString phone, QString code, int seconds)
{
    AuthController *auth = services->auth();
    co_await auth->requestCode(phone);
    co_await auth->verify(code);
    auto *home = qobject_cast<HomeScreen *>(services->app->gate()->current());
    if (home)
        home->openPage(StayPage::today);
    QTimer wait;
    wait.setSingleShot(true);
    wait.start(seconds * 1000);
    co_await qCoro(&wait, &QTimer::timeout);
    std::printf("%lld\n", static_cast<long long>(residentKb()));
    std::fflush(stdout);
    QApplication::quit();
}

int runChild(const QString &mode, const QString &server, int seconds)
{
    int argc = 1;
    char name[] = "startup_bench";
    char *argv[] = {name, nullptr};
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Quelmar Bench"));
    QApplication::setApplicationName(QStringLiteral("Quelmar Stay Bench"));
    QWidget window;
    window.resize(1366, 820);
    auto *column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);

    std::unique_ptr<StayServices> services;
    QTemporaryDir prefs;
    const bool client = mode.startsWith(QLatin1String("client"));
    if (client) {
        if (!server.isEmpty())
            Env::apply(QStringLiteral("{\"apiUrl\":\"%1\"}").arg(server));
        StayStartOptions options;
        options.secureStore = std::make_shared<MemorySecureStore>();
        options.preferencesFile = prefs.filePath(QStringLiteral("prefs.ini"));
        QEventLoop loop;
        auto start = [&]() -> QCoro::Task<> {
            services = co_await startStay(options);
            loop.quit();
        };
        auto task = start();
        if (!services)
            loop.exec();
        column->addWidget(makeStayApp(*services, &window));
    } else {
        column->addWidget(new QLabel(QStringLiteral("Quelmar Stay"), &window));
    }

    if (mode.endsWith(QLatin1String("-mem"))) {
        window.show();
        if (client) {
            auto task = signInAndWait(services.get(), QStringLiteral("0555123456"),
                                      QStringLiteral("123456"), seconds);
        } else {
            QTimer::singleShot(seconds * 1000, &app, [] {
                std::printf("%lld\n", static_cast<long long>(residentKb()));
                std::fflush(stdout);
                QApplication::quit();
            });
        }
        const int code = QApplication::exec();
        services.reset();
        return code;
    }

    QWidget *watched = &window;
    if (client)
        watched = services->app->gate()->current();
    FirstPaint first([] {
        std::printf("%.1f\n", sinceProcessStart());
        std::fflush(stdout);
        QApplication::quit();
    });
    watched->installEventFilter(&first);
    window.show();
    const int code = QApplication::exec();
    services.reset();
    return code;
}

double childFigure(const QStringList &arguments)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    if (!child.waitForFinished(10 * 60 * 1000))
        return -1;
    return child.readAllStandardOutput().trimmed().toDouble();
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace

int main(int argc, char *argv[])
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const qsizetype childAt = args.indexOf(QStringLiteral("--child"));
    if (childAt >= 0) {
        const qsizetype serverAt = args.indexOf(QStringLiteral("--server"));
        const qsizetype secondsAt = args.indexOf(QStringLiteral("--seconds"));
        return runChild(args.value(childAt + 1),
                        serverAt >= 0 ? args.value(serverAt + 1) : QString(),
                        secondsAt >= 0 ? args.value(secondsAt + 1).toInt() : 60);
    }

    QCoreApplication app(argc, argv);
    const int seconds = args.contains(QStringLiteral("--short")) ? 5 : 60;
    const int runs = 7;
    QList<double> bare, client;
    for (int i = 0; i < runs; ++i) {
        bare << childFigure({QStringLiteral("--child"), QStringLiteral("bare")});
        client << childFigure({QStringLiteral("--child"), QStringLiteral("client")});
    }

    const quint16 port = freePort();
    QProcess server;
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../quelmar_dev_server"),
                 {QStringLiteral("--port"), QString::number(port), QStringLiteral("--code"),
                  QStringLiteral("123456"), QStringLiteral("--request-every"),
                  QStringLiteral("0")});
    if (!server.waitForStarted(5000)) {
        std::fprintf(stderr, "quelmar_dev_server did not start\n");
        return 1;
    }
    QThread::msleep(500);
    const QString url = QStringLiteral("http://127.0.0.1:%1/v1").arg(port);
    const double bareMem = childFigure({QStringLiteral("--child"), QStringLiteral("bare-mem"),
                                        QStringLiteral("--seconds"), QString::number(seconds)});
    const double clientMem = childFigure({QStringLiteral("--child"), QStringLiteral("client-mem"),
                                          QStringLiteral("--server"), url,
                                          QStringLiteral("--seconds"), QString::number(seconds)});
    server.terminate();
    server.waitForFinished(5000);

    const double bareStart = median(bare);
    const double clientStart = median(client);
    std::printf("figure                          bare window      client    ratio   target\n");
    std::printf("start to first frame (ms, med)  %11.1f  %10.1f  %7.2f   <= 1.5\n", bareStart,
                clientStart, bareStart > 0 ? clientStart / bareStart : 0.0);
    std::printf("resident after %3d s (KiB)      %11.0f  %10.0f  %7.2f   <= 2\n", seconds, bareMem,
                clientMem, bareMem > 0 ? clientMem / bareMem : 0.0);
    return 0;
}
