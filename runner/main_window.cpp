#include "main_window.h"

#include "window_geometry.h"

#include "ui/kit/screen_fit.h"

#ifdef Q_OS_WIN
#include "win/window_frame.h"
#endif

#include <QWindow>

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Quelmar Stay"));
    setGeometry(kMainWindowRect.x, kMainWindowRect.y, kMainWindowRect.width,
                kMainWindowRect.height);
    // The size asked for, unless the screen is smaller (a laptop's 768 pixels): then the
    // screen's available area, frame and all.
    fitToScreen(this);
}

bool MainWindow::createNativeWindow()
{
    const WId id = winId(); // creates the native window without showing it
    if (!id || !windowHandle())
        return false;
#ifdef Q_OS_WIN
    // Qt rounds logical to physical pixels; the outer window is placed with truncation instead,
    // so that its size matches the system's own scaling of the requested rectangle.
    PlaceOnMonitor(id, kMainWindowRect);
    UpdateFrameTheme(id);
    UseProgramIcon(id);
#endif
    return true;
}

bool MainWindow::nativeEvent(const QByteArray &eventType, void *message, qintptr *result)
{
#ifdef Q_OS_WIN
    if (eventType == "windows_generic_MSG" && IsThemeChangeMessage(message))
        UpdateFrameTheme(winId());
#endif
    return QMainWindow::nativeEvent(eventType, message, result);
}
