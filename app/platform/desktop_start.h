#pragma once

#include <QWidget>

#include <functional>

// What the desktop services need once the main window exists: the window the alerts bring to
// the front and flash, and the removal of print pages left from earlier runs (after the first
// frame).
void startDesktopServices(QWidget *mainWindow);

// Runs `work` once, in the turn after the window's first painted frame: what the first screen
// does not need waits until it is shown.
void afterFirstFrame(QWidget *window, std::function<void()> work);
