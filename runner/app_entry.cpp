#include "app_entry.h"

#include "config/env.h"
#include "data/start_step.h"
#include "data/token_store.h"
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
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <optional>
#include <typeinfo>

namespace {
std::unique_ptr<StayServices> g_services;
// Set by the first wait of an end: its waits share one bound, and nothing more starts.
std::optional<QDeadlineTimer> g_storeDeadline;

bool ending()
{
    return g_storeDeadline.has_value();
}

// Lets the session's queued writes (a sign-in, a renewal, a sign-out) reach the secure store, at
// most until the end's deadline. Calls posted for the loop's next turn run first: they resume
// coroutines whose results have come, and those may queue a write of their own. Only while a
// write is on its way does the loop run on, taking no input.
void waitForStoreWrites(std::chrono::milliseconds limit)
{
    if (!g_storeDeadline)
        g_storeDeadline = QDeadlineTimer(limit);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    const auto written = [] {
        return !g_services || !g_services->tokens || g_services->tokens->pendingWrites().isDone();
    };
    if (written())
        return;
    constexpr auto flags = QEventLoop::ExcludeUserInputEvents;
    // The loop sleeps until something happens; the timer wakes it to look at the deadline.
    QTimer wake;
    wake.start(10);
    bool waited = false;
    while (!written() && !g_storeDeadline->hasExpired()) {
        QCoreApplication::processEvents(flags | QEventLoop::WaitForMoreEvents);
        waited = true;
    }
    if (waited && !written())
        qWarning("[session] the secure store did not answer before the end; the session may be "
                 "lost");
}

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
    // A window closed meanwhile, or the end begun: the services go unused.
    if (!window || ending())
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
        // Not once the end has begun: the tones are released as the loop returns, and a load
        // begun after that would be left running.
        afterFirstFrame(window, [weak = std::weak_ptr<AssetAlertSound>(sound)] {
            if (const auto held = weak.lock(); held && !ending())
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

bool startApplication(const AppLaunch &launch, QMainWindow &window, PlatformServices &services,
                      StartServices start)
{
    // The module keeps its own stores and devices; the command line is not read.
    Q_UNUSED(launch);
    Q_UNUSED(services);
    Env::load();
    startDesktopServices(&window);
    if (!start)
        start = [] { return startStay(); };
    startModule(window, std::move(start));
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

void stopApplication(QMainWindow *window, std::chrono::milliseconds storeLimit)
{
    // The dialogs over the window and the screens go while the services they use are there:
    // what waits on them ends as they go, in calls that the wait below runs.
    if (window) {
        QList<QPointer<QDialog>> dialogs;
        for (QDialog *dialog : window->findChildren<QDialog *>(Qt::FindDirectChildrenOnly))
            dialogs.append(dialog);
        for (const QPointer<QDialog> &dialog : dialogs)
            delete dialog.data();
    }
    if (g_services)
        delete g_services->app.data();
    waitForStoreWrites(storeLimit);
    g_services.reset();
    g_storeDeadline.reset();
}

int runProgram(int argc, char *argv[], const QString &organization, const QString &application,
               QObject *watcher, ProgramOptions options)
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
        if (!startApplication(launchFor(std::move(arguments)), window, *services,
                              std::move(options.start)))
            return 1;
        // An end of the session (Windows) ends the process once this signal returns, with no
        // return from the loop: the session's writes are waited for here.
        const std::chrono::milliseconds storeLimit = options.storeLimit;
        QObject::connect(&app, &QCoreApplication::aboutToQuit, &app,
                         [storeLimit] { waitForStoreWrites(storeLimit); });
        // Shown once the loop runs, with its start frame in place.
        QTimer::singleShot(0, &window, &QWidget::show);
        exitCode = QApplication::exec();
        // Results that came in the loop's last turn resume their coroutines in a call posted
        // for the next one, which never comes: the end runs those calls while everything they
        // use is there, or those coroutines would be left suspended for good.
        stopApplication(&window, storeLimit);
    }
    finishProcess();
    return exitCode;
}
