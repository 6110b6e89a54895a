// The start-up bench's floor: a bare Qt window with one label, linked to Qt Widgets alone.
//   startup_bare_window                prints "<ms to the first painted frame> <shared libraries>"
//   startup_bare_window --memory N     prints the resident kilobytes after N seconds
#include "first_paint.h"
#include "startup_probe.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(1366, 820);
    auto *column = new QVBoxLayout(&window);
    column->addWidget(new QLabel(QStringLiteral("Quelmar Stay")));
    const QStringList args = QApplication::arguments();
    const qsizetype memoryAt = args.indexOf(QStringLiteral("--memory"));
    startup::FirstPaint first;
    if (memoryAt >= 0) {
        QTimer::singleShot(args.value(memoryAt + 1).toInt() * 1000, &app, [] {
            std::printf("%lld\n", static_cast<long long>(startup::residentKb()));
            std::fflush(stdout);
            QApplication::quit();
        });
    } else {
        app.installEventFilter(&first);
    }
    window.show();
    return QApplication::exec();
}
