#pragma once

#include <QCoro/QCoroTask>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>

#include <chrono>

// Sends one D-Bus call without blocking and gives its reply, or an error message when the bus is
// missing, the call fails, times out, or `owner` is deleted while it waits.
QCoro::Task<QDBusMessage> dbusCall(QDBusConnection bus, QDBusMessage call,
                                   std::chrono::milliseconds limit, QObject *owner);
