/*
 * Records the main window for the alerts and defers the removal of old print folders until that
 * window has painted once. A filter object parented to the window catches the first paint, queues
 * the work for the next event-loop turn and then deletes itself.
 */
#include "platform/desktop_start.h"

#include "platform/app_window.h"
#include "platform/file_services.h"

#include <QEvent>
#include <QTimer>

#include <utility>

namespace {

// Watches a window for its first paint, runs its work in the next turn and goes.
class FirstFrame : public QObject
{
public:
    FirstFrame(QWidget *window, std::function<void()> work)
        : QObject(window), m_work(std::move(work))
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_work && (event->type() == QEvent::Paint || event->type() == QEvent::UpdateRequest)) {
            watched->removeEventFilter(this);
            // std::exchange empties m_work, so a second paint arriving before deleteLater runs is
            // ignored. With the window as context, the work is dropped if the window is gone by
            // that turn.
            QTimer::singleShot(0, parent(), std::exchange(m_work, nullptr));
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> m_work;
};

} // namespace

void afterFirstFrame(QWidget *window, std::function<void()> work)
{
    new FirstFrame(window, std::move(work));
}

void startDesktopServices(QWidget *mainWindow)
{
    setAppWindow(mainWindow);
    afterFirstFrame(mainWindow, [] { removeOldPrintFolders(); });
}
