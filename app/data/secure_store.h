#pragma once

#include <QCoro/QCoroTask>
#include <QHash>
#include <QString>

#include <optional>
#include <stdexcept>

// A storage failure (no backend, locked, timed out). Callers decide what it means to them.
class SecureStoreError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Per-user secure key-value storage. Every operation may throw SecureStoreError.
class SecureStore
{
public:
    virtual ~SecureStore() = default;
    // The stored text, or nothing when the key has no entry.
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<> write(QString key, QString value) = 0;
    virtual QCoro::Task<> remove(QString key) = 0;
};

// Keeps everything in memory; for tests. Failures can be switched on to exercise error paths.
class MemorySecureStore : public SecureStore
{
public:
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

    QHash<QString, QString> entries;
    bool failReads = false;
    bool failWrites = false;
    // Every write or removal in order: the key, and the value or nothing for a removal.
    QList<std::pair<QString, std::optional<QString>>> log;
};
