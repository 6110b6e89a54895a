#pragma once

#include "startup_probe.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace startup {

// Installed on the application: at the first paint of any widget takes "<ms since the process
// started> <shared libraries>". Without a screen key it prints them and quits; with one it goes on
// to the first paint inside the widget of that name (the program's first screen after its start
// frame) and prints its time as a third figure, and the window's width and height.
class FirstPaint : public QObject
{
public:
    explicit FirstPaint(QString screenKey = {}) : m_screenKey(std::move(screenKey)) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || m_done || !watched->isWidgetType())
            return false;
        if (m_first.isEmpty())
            m_first = QByteArray::number(sinceProcessStart(), 'f', 1) + ' ' +
                      QByteArray::number(sharedLibraries());
        if (!m_screenKey.isEmpty() && !inScreen(static_cast<QWidget *>(watched)))
            return false;
        m_done = true;
        // Taken at the paint, as the first frame's: what the next turns run (the alert tones'
        // module, after the first screen's frame) is not the screen's.
        QByteArray line = m_first;
        if (!m_screenKey.isEmpty()) {
            // And the window's size: the screen's cost depends on it.
            const QSize size = static_cast<QWidget *>(watched)->window()->size();
            line += ' ' + QByteArray::number(sinceProcessStart(), 'f', 1) + ' ' +
                    QByteArray::number(size.width()) + ' ' + QByteArray::number(size.height());
        }
        QTimer::singleShot(0, qApp, [line] {
            std::printf("%s\n", line.constData());
            std::fflush(stdout);
            QApplication::quit();
        });
        return false;
    }

private:
    bool inScreen(const QWidget *widget) const
    {
        for (; widget; widget = widget->parentWidget()) {
            if (widget->objectName() == m_screenKey)
                return true;
        }
        return false;
    }

    QString m_screenKey;
    QByteArray m_first;
    bool m_done = false;
};

} // namespace startup
