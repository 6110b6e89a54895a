#pragma once

#include <QWidget>

#include <functional>

// The few operations the alerts need on the client's own main window. The program registers its
// window once; the operations use that window's own handle (never a search by class name, which
// another program could answer). Each does nothing when no window is registered, and none fails.
void setAppWindow(QWidget *window);
QWidget *appWindow();

// True only when the window is the active one and is not minimised.
bool appWindowIsForeground();
// Restores the window when it is minimised and brings it to the front.
void bringAppWindowToFront();
// Flashes the window's taskbar button until the window becomes active.
void flashAppWindow();

// The window operations as the notifier uses them (replaceable in tests).
struct AppWindowOps
{
    std::function<bool()> isForeground = appWindowIsForeground;
    std::function<void()> flash = flashAppWindow;
    std::function<void()> bringToFront = bringAppWindowToFront;
};
