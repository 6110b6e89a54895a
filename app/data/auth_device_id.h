#pragma once

#include "data/secure_store.h"
#include "data/shared_future.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// The installation's identity, sent with an emergency sign-in: "qd1-" and 32 lowercase hex
// digits from the system's secure random source.
using DeviceIdRead = std::function<QCoro::Task<std::optional<QString>>()>;
using DeviceIdWrite = std::function<QCoro::Task<>(QString)>;

bool isValidDeviceId(const QString &id);
QString newDeviceId();
// The stored identifier when it is valid; otherwise a new one, written back. Never fails: a
// failed read gives a new identifier, a failed write keeps it for this run only.
QCoro::Task<QString> loadDeviceId(DeviceIdRead read, DeviceIdWrite write);

class DeviceIdHolder
{
public:
    static constexpr char kEntry[] = "quelmar.device_id";

    DeviceIdHolder(DeviceIdRead read, DeviceIdWrite write);
    // Reads and writes the entry kEntry of the secure store.
    static std::unique_ptr<DeviceIdHolder> overSecureStore(std::shared_ptr<SecureStore> store);

    // Loaded or created once per run; every caller shares that one result.
    SharedFuture<QString> id();

private:
    DeviceIdRead m_read;
    DeviceIdWrite m_write;
    std::optional<SharedFuture<QString>> m_id;
};
