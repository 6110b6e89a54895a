/*
 * Keeps the registered main window and acts on it: the foreground check, raising it and flashing
 * it. On Windows these go through the Windows helpers with the window's handle, and elsewhere
 * through Qt's own widget calls.
 */
#include "platform/app_window.h"

#include <QApplication>
#include <QPointer>

#ifdef Q_OS_WIN
#include "platform/win/app_window_win.h"
#endif

namespace {
QPointer<QWidget> &registered()
{
    // The QPointer turns null when the window is destroyed, so later calls see no window instead
    // of a dangling pointer.
    static QPointer<QWidget> window;
    return window;
}
} // namespace

void setAppWindow(QWidget *window)
{
    registered() = window;
}

QWidget *appWindow()
{
    return registered().data();
}

bool appWindowIsForeground()
{
    QWidget *window = appWindow();
    // A hidden window never counts as foreground, whatever the platform says about focus.
    if (!window || !window->isVisible())
        return false;
#ifdef Q_OS_WIN
    return winWindowIsForeground(quintptr(window->winId()));
#else
    return window->isActiveWindow() && !window->isMinimized();
#endif
}

void bringAppWindowToFront()
{
    QWidget *window = appWindow();
    if (!window)
        return;
#ifdef Q_OS_WIN
    winBringWindowToFront(quintptr(window->winId()));
#else
    // Only the minimised bit is cleared, so a maximised or full-screen state survives the restore.
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
#endif
}

void flashAppWindow()
{
    QWidget *window = appWindow();
    if (!window)
        return;
#ifdef Q_OS_WIN
    winFlashWindow(quintptr(window->winId()));
#else
    QApplication::alert(window, 0); // until the window is activated
#endif
}
