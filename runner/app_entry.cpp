#include "app_entry.h"

#include "config/env.h"
#include "platform/asset_alert_sound.h"
#include "platform/desktop_start.h"
#include "platform_services.h"
#include "ui/gate/stay_app.h"
#include "ui/gate/stay_start.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QMainWindow>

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
