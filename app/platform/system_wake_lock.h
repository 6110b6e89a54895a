#pragma once

#include "state/alert_devices.h"

#include <QDBusConnection>
#include <QObject>

#include <chrono>
#include <optional>

// Keeps the screen on while requests may arrive: the desktop's screen-saver inhibit over D-Bus
// (org.freedesktop.ScreenSaver) on Linux, the thread's execution state on Windows. Failures are
// logged and otherwise ignored.
class SystemWakeLock : public QObject, public ScreenWakeLock
{
    Q_OBJECT
public:
    static constexpr char kService[] = "org.freedesktop.ScreenSaver";
    static constexpr char kPath[] = "/org/freedesktop/ScreenSaver";
    static constexpr char kInterface[] = "org.freedesktop.ScreenSaver";

    explicit SystemWakeLock(QDBusConnection bus = QDBusConnection::sessionBus(),
                            std::chrono::milliseconds callLimit = std::chrono::seconds(5),
                            QObject *parent = nullptr);
    ~SystemWakeLock() override;

    QCoro::Task<> enable() override;
    QCoro::Task<> disable() override;

    bool isHeld() const { return m_held; }

private:
    // Moves the held state towards the wanted one; one run at a time.
    QCoro::Task<> apply();

    QDBusConnection m_bus;
    std::chrono::milliseconds m_callLimit;
    bool m_wanted = false;
    bool m_held = false;
    bool m_applying = false;
    std::optional<uint> m_cookie;
};
