#pragma once

#include <QMainWindow>

// The program's one top-level window: "Quelmar Stay", 1366 x 820 logical pixels at (10, 10), kept
// inside the available area of a smaller screen once shown.
// On Windows its outer frame is placed in physical pixels on the monitor that holds its origin and
// follows the user's light or dark app setting; elsewhere the window manager owns the frame.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);

    // Creates the native window, still hidden, at its place and with its frame. False when the
    // system gives no window.
    bool createNativeWindow();

protected:
    bool nativeEvent(const QByteArray &eventType, void *message, qintptr *result) override;
};
