#include "app_entry.h"

#include "config/env.h"
#include "data/start_step.h"
#include "main_window.h"
#include "platform/asset_alert_sound.h"
#include "platform/desktop_start.h"
#include "platform_services.h"
#include "process_setup.h"
#include "start_warmup.h"
#include "ui/gate/stay_app.h"
#include "ui/gate/stay_start.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <typeinfo>

namespace {
std::unique_ptr<StayServices> g_services;

// The stored session, the alert memory and the language are read once the start frame is on
// screen (the secure store's read opens the keyring's libraries and reaches for D-Bus); then the
// module's first screen takes the start frame's place. A window closed meanwhile ends it.
QCoro::Task<> startInto(QPointer<QMainWindow> window, StartServices start)
{
    std::unique_ptr<StayServices> services;
    try {
        auto starting = start();
        services = co_await std::move(starting);
    } catch (const std::exception &e) {
        // The type only: a message may carry what a store or the server said.
        qWarning("[start] the services did not start: %s", typeid(e).name());
    } catch (...) {
        qWarning("[start] the services did not start");
    }
    if (!window)
        co_return;
    QWidget *app = nullptr;
    if (services) {
        try {
            app = makeStayApp(*services, window);
        } catch (const std::exception &e) {
            qWarning("[start] the first screen was not made: %s", typeid(e).name());
        } catch (...) {
            qWarning("[start] the first screen was not made");
        }
    }
    if (!app) {
        // Never left on a bare frame: the failure shows, and Retry starts again.
        services.reset();
        if (auto *frame = qobject_cast<StartFrame *>(window->centralWidget())) {
            frame->showFailure([window, start] {
                if (window)
                    startStep(startInto(window, start));
            });
        }
        co_return;
    }
    g_services = std::move(services);
    window->setCentralWidget(app);
    // The alert tones wait for the first screen's frame: the audio system is the dearest part
    // of a start.
    if (auto sound = std::dynamic_pointer_cast<AssetAlertSound>(g_services->alertPlatform.sound)) {
        afterFirstFrame(window, [weak = std::weak_ptr<AssetAlertSound>(sound)] {
            if (const auto held = weak.lock())
                held->prepare();
        });
    }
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
    startDesktopServices(&window);
    startModule(window, [] { return startStay(); });
    return true;
}

void startModule(QMainWindow &window, StartServices start)
{
    // The window shows its start frame first; the first screen follows the stored session.
    window.setCentralWidget(makeStartFrame(&window));
    afterFirstFrame(&window, [target = QPointer<QMainWindow>(&window), start = std::move(start)] {
        startStep(startInto(target, start));
    });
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
    // Joined once the application object has gone, whenever the program ends.
    const StartWarmUp warmUp;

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
        // Shown once the loop runs, with its start frame in place.
        QTimer::singleShot(0, &window, &QWidget::show);
        exitCode = QApplication::exec();
        // Results that came in the loop's last turn resume their coroutines in a call posted
        // for the next one, which never comes: run now, while everything they use is there, or
        // those coroutines would be left suspended for good.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        stopApplication();
    }
    finishProcess();
    return exitCode;
}
