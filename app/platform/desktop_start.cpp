#include "platform/desktop_start.h"

#include "platform/app_window.h"
#include "platform/file_services.h"

void startDesktopServices(QWidget *mainWindow)
{
    setAppWindow(mainWindow);
    removeOldPrintFolders();
}
