// The start-up bench's client: the program's own start (main window, desktop services, secure
// store, the module's start) on the libraries the program links.
//   startup_client                     prints "<ms to the first painted frame> <shared libraries>
//                                      <ms to the first paint of the gate's screen> <the
//                                      window's width> <height>"
//   startup_client --memory URL N      signs in at the server URL (any phone, code 123456), opens
//                                      the today page and prints the resident kilobytes after N
//                                      seconds (the session in memory: the bench's machine may
//                                      have no keychain to keep it)
#include "app_entry.h"
#include "config/env.h"
#include "data/secure_store.h"
#include "first_paint.h"
#include "main_window.h"
#include "platform/asset_alert_sound.h"
#include "platform/desktop_start.h"
#include "process_setup.h"
#include "startup_probe.h"
#include "state/auth_controller.h"
#include "ui/gate/gate.h"
#include "ui/gate/stay_app.h"
#include "ui/gate/stay_start.h"
#include "ui/home/home_screen.h"

#include <QApplication>
#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

namespace {

int firstFrame(int argc, char *argv[])
{
    // The gate holds the first screen (sign-in here) that follows the start frame.
    startup::FirstPaint first(QStringLiteral("gate"));
    return runProgram(argc, argv, QStringLiteral("Quelmar Bench"),
                      QStringLiteral("Quelmar Stay Bench"), &first);
}

QCoro::Task<> signInAndWait(StayServices *services, int seconds)
{
    AuthController *auth = services->auth();
    co_await auth->requestCode(QStringLiteral("0555123456"));
    co_await auth->verify(QStringLiteral("123456"));
    if (auto *home = qobject_cast<HomeScreen *>(services->app->gate()->current()))
        home->openPage(StayPage::today);
    QTimer wait;
    wait.setSingleShot(true);
    wait.start(seconds * 1000);
    co_await qCoro(&wait, &QTimer::timeout);
    std::printf("%lld\n", static_cast<long long>(startup::residentKb()));
    std::fflush(stdout);
    QApplication::quit();
}

int memory(int argc, char *argv[], const QString &server, int seconds)
{
    // As the program does: its resident memory depends on the allocator's settings.
    prepareProcess();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Quelmar Bench"));
    QApplication::setApplicationName(QStringLiteral("Quelmar Stay Bench"));
    Env::apply(QStringLiteral("{\"apiUrl\":\"%1\"}").arg(server));
    QTemporaryDir prefs;
    StayStartOptions options;
    options.secureStore = std::make_shared<MemorySecureStore>();
    options.preferencesFile = prefs.filePath(QStringLiteral("prefs.ini"));
    std::unique_ptr<StayServices> services;
    QEventLoop loop;
    auto start = [&]() -> QCoro::Task<> {
        services = co_await startStay(options);
        loop.quit();
    };
    auto task = start();
    if (!services)
        loop.exec();
    MainWindow window;
    window.setCentralWidget(makeStayApp(*services, &window));
    // As the program does: the alert tones are loaded after the first frame.
    if (auto sound = std::dynamic_pointer_cast<AssetAlertSound>(services->alertPlatform.sound))
        afterFirstFrame(&window, [sound] { sound->prepare(); });
    window.show();
    auto signIn = signInAndWait(services.get(), seconds);
    const int code = QApplication::exec();
    services.reset();
    return code;
}

} // namespace

int main(int argc, char *argv[])
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const qsizetype memoryAt = args.indexOf(QStringLiteral("--memory"));
    if (memoryAt >= 0)
        return memory(argc, argv, args.value(memoryAt + 1), args.value(memoryAt + 2).toInt());
    return firstFrame(argc, argv);
}
