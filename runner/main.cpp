#include "app_entry.h"
#include "main_window.h"
#include "platform_services.h"
#include "process_setup.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char *argv[])
{
    prepareProcess();
    std::vector<std::string> arguments = programArguments(argc, argv);

    int exitCode = 0;
    {
        QApplication app(argc, argv);
        // The preferences store (QSettings) is filed under these names.
        QApplication::setOrganizationName(QStringLiteral("Quelmar"));
        QApplication::setApplicationName(QStringLiteral("Quelmar Stay"));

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
