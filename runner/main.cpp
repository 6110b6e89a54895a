#include "config/env.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quelmar Stay"));
    Env::load();

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Quelmar Stay"));
    window.setGeometry(10, 10, 1366, 820);
    window.show();
    return app.exec();
}
