#pragma once

#include "startup_probe.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

#include <cstdio>

namespace startup {

// Installed on the application: at the first paint of any widget prints "<ms since the process
// started> <shared libraries>", then quits.
class FirstPaint : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_done && watched->isWidgetType()) {
            m_done = true;
            QTimer::singleShot(0, qApp, [] {
                std::printf("%.1f %lld\n", sinceProcessStart(),
                            static_cast<long long>(sharedLibraries()));
                std::fflush(stdout);
                QApplication::quit();
            });
        }
        return false;
    }

private:
    bool m_done = false;
};

} // namespace startup
