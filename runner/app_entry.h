#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QMainWindow;
class QObject;
struct PlatformServices;
struct StayServices;

// What the program hands to the application module when it starts it.
struct AppLaunch
{
    // The module's assets: the folder "data" beside the program, wherever it was started from.
    QString dataFolder;
    // The command line after the program's name, as UTF-8. The module does not read it.
    std::vector<std::string> arguments;
};

// The launch of this process. Needs the QCoreApplication.
AppLaunch launchFor(std::vector<std::string> arguments);

// How the module's long-lived objects are built: over the desktop's stores and devices in the
// program, over a test's own in its tests.
using StartServices = std::function<QCoro::Task<std::unique_ptr<StayServices>>()>;

// The application module's entry: puts its start frame into the window, which is still hidden;
// once that frame is painted, builds its long-lived objects over the services (with `start`
// when given, else over the desktop's stores and devices) and puts its first screen in the
// frame's place. False when the module cannot start; the program then ends with 1.
bool startApplication(const AppLaunch &launch, QMainWindow &window, PlatformServices &services,
                      StartServices start = {});

// Puts the start frame into the window; once it is painted, runs `start` and puts the first
// screen in the frame's place. A start that fails (it throws) shows the failure on the frame,
// with Retry, which runs `start` again.
void startModule(QMainWindow &window, StartServices start);

// How long the end of the program waits for the secure store's queued writes: a session signed
// in or renewed just before is kept, and a store that never answers does not hold the quit.
inline constexpr std::chrono::milliseconds kStoreWriteLimit = std::chrono::seconds(5);

// Ends the module while the application object still exists: the window's dialogs and the
// module's screens go first, so that what waits on them ends; then, at most `storeLimit`, the
// session's queued writes are let reach the secure store; then the services are released.
void stopApplication(QMainWindow *window = nullptr,
                     std::chrono::milliseconds storeLimit = kStoreWriteLimit);

// What a test gives the program in place of its own: the module's start, and the bound on the
// wait for the secure store at the end.
struct ProgramOptions
{
    StartServices start;
    std::chrono::milliseconds storeLimit = kStoreWriteLimit;
};

// The whole program: the process set up, the application object (its preferences filed under
// `organization` and `application`), the main window with the module in it shown once the loop
// runs, and the process finished. `watcher` (when given) filters every event of the
// application. Gives the exit code.
int runProgram(int argc, char *argv[], const QString &organization, const QString &application,
               QObject *watcher = nullptr, ProgramOptions options = {});
