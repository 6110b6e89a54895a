#pragma once

#include <QWidget>

// What the desktop services need once the main window exists: the window the alerts bring to
// the front and flash, and the removal of print pages left from earlier runs.
void startDesktopServices(QWidget *mainWindow);
