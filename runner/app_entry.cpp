#include "app_entry.h"

#include "config/env.h"
#include "main_window.h"
#include "platform/asset_alert_sound.h"
#include "platform/desktop_start.h"
#include "platform_services.h"
#include "process_setup.h"
#include "ui/gate/stay_app.h"
#include "ui/gate/stay_start.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QMainWindow>
#include <QTimer>

namespace {
std::unique_ptr<StayServices> g_services;

QCoro::Task<> startInto(std::unique_ptr<StayServices> &target, QEventLoop &loop)
{
    auto starting = startStay();
    target = co_await std::move(starting);
    loop.quit();
}
} // namespace

AppLaunch launchFor(std::vector<std::string> arguments)
{
    const QDir programFolder(QCoreApplication::applicationDirPath());
    return {programFolder.filePath(QStringLiteral("data")), std::move(arguments)};
}

bool startApplication(const AppLaunch &launch, QMainWindow &window, PlatformServices &services)
{
    // The module keeps its own stores and devices; the command line is not read.
    Q_UNUSED(launch);
    Q_UNUSED(services);
    Env::load();
    // The stored session, the alert memory and the language are read before the window shows,
    // so the first screen is the right one.
    QEventLoop loop;
    auto task = startInto(g_services, loop);
    if (!g_services)
        loop.exec();
    if (!g_services)
        return false;
    window.setCentralWidget(makeStayApp(*g_services, &window));
    startDesktopServices(&window);
    // The alert tones wait for the first frame: the audio system is the dearest part of a start.
    if (auto sound = std::dynamic_pointer_cast<AssetAlertSound>(g_services->alertPlatform.sound)) {
        afterFirstFrame(&window, [weak = std::weak_ptr<AssetAlertSound>(sound)] {
            if (const auto held = weak.lock())
                held->prepare();
        });
    }
    return true;
}

void stopApplication()
{
    g_services.reset();
}

int runProgram(int argc, char *argv[], const QString &organization, const QString &application,
               QObject *watcher)
{
    prepareProcess();
    std::vector<std::string> arguments = programArguments(argc, argv);

    int exitCode = 0;
    {
        QApplication app(argc, argv);
        QApplication::setOrganizationName(organization);
        QApplication::setApplicationName(application);
        if (watcher)
            app.installEventFilter(watcher);

        MainWindow window;
        if (!window.createNativeWindow())
            return 1;
        const std::unique_ptr<PlatformServices> services = createPlatformServices(&window);
        if (!startApplication(launchFor(std::move(arguments)), window, *services))
            return 1;
        // Shown once the loop runs, after the module's first screen is in place, so the window
        // never appears empty.
        QTimer::singleShot(0, &window, &QWidget::show);
        exitCode = QApplication::exec();
        stopApplication();
    }
    finishProcess();
    return exitCode;
}
