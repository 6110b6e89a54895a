/*
 * Gives the installation one identifier per run. loadDeviceId reads a stored value and keeps it if
 * it matches the qd1 pattern; otherwise it makes and stores a fresh one. DeviceIdHolder starts
 * that load once through fulfil, which puts the result into the SharedFuture that id() hands out.
 */
#include "data/auth_device_id.h"

#include "data/start_step.h"

#include <QDebug>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <array>

namespace {
QCoro::Task<> fulfil(SharedFuture<QString> result, DeviceIdRead read, DeviceIdWrite write)
{
    result.set(co_await loadDeviceId(std::move(read), std::move(write)));
}
} // namespace

bool isValidDeviceId(const QString &id)
{
    // Anchored and lowercase only, matching what toHex produces; an uppercase or padded value
    // fails and is replaced.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("qd1-[0-9a-f]{32}")));
    return pattern.match(id).hasMatch();
}

QString newDeviceId()
{
    // QRandomGenerator::system() draws from the operating system's cryptographic source.
    std::array<quint32, 4> words;
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    // Four 32-bit words make 16 bytes, hex-encoded to the 32 digits the pattern expects.
    const QByteArray bytes(reinterpret_cast<const char *>(words.data()), sizeof(words));
    return QStringLiteral("qd1-") + QString::fromLatin1(bytes.toHex());
}

QCoro::Task<QString> loadDeviceId(DeviceIdRead read, DeviceIdWrite write)
{
    std::optional<QString> stored;
    try {
        stored = co_await read();
    } catch (const std::exception &e) {
        qWarning() << "[auth] device identity unreadable, making a new one:" << e.what();
    }
    // A failed read leaves stored empty and so joins the invalid case.
    if (stored && isValidDeviceId(*stored))
        co_return *stored;
    const QString id = newDeviceId();
    try {
        co_await write(id);
    } catch (const std::exception &e) {
        qWarning() << "[auth] device identity not stored, kept for this run:" << e.what();
    }
    co_return id;
}

DeviceIdHolder::DeviceIdHolder(DeviceIdRead read, DeviceIdWrite write)
    : m_read(std::move(read)), m_write(std::move(write))
{}

std::unique_ptr<DeviceIdHolder> DeviceIdHolder::overSecureStore(std::shared_ptr<SecureStore> store)
{
    const QString key = QString::fromLatin1(kEntry);
    return std::make_unique<DeviceIdHolder>(
        [store, key] { return store->read(key); },
        [store, key](QString id) { return store->write(key, std::move(id)); });
}

SharedFuture<QString> DeviceIdHolder::id()
{
    if (!m_id) {
        // Set before the load starts, so a call made while it runs finds it and starts no second
        // load.
        m_id = SharedFuture<QString>();
        startStep(fulfil(*m_id, m_read, m_write));
    }
    return *m_id;
}
