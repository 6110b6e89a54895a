#include "app_entry.h"

#include "config/env.h"
#include "platform/desktop_start.h"
#include "platform_services.h"

#include <QCoreApplication>
#include <QDir>
#include <QMainWindow>

AppLaunch launchFor(std::vector<std::string> arguments)
{
    const QDir programFolder(QCoreApplication::applicationDirPath());
    return {programFolder.filePath(QStringLiteral("data")), std::move(arguments)};
}

bool startApplication(const AppLaunch &launch, QMainWindow &window, PlatformServices &services)
{
    // The rest of the start-up sequence and the gate come here; until then the window stays
    // empty.
    Q_UNUSED(launch);
    Q_UNUSED(services);
    Env::load();
    startDesktopServices(&window);
    return true;
}
