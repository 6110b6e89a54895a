/*
 * Implements the in-memory store: each operation checks its failure switch first and throws before
 * touching entries or the log, so a refused write or removal leaves no trace. Removals share the
 * write switch.
 */
#include "data/secure_store.h"

QCoro::Task<std::optional<QString>> MemorySecureStore::read(QString key)
{
    if (failReads)
        throw SecureStoreError("read failed");
    if (!entries.contains(key))
        co_return std::nullopt;
    co_return entries.value(key);
}

QCoro::Task<> MemorySecureStore::write(QString key, QString value)
{
    if (failWrites)
        throw SecureStoreError("write failed");
    log.append({key, value});
    entries.insert(key, value);
    co_return;
}

QCoro::Task<> MemorySecureStore::remove(QString key)
{
    if (failWrites)
        throw SecureStoreError("delete failed");
    log.append({key, std::nullopt});
    entries.remove(key);
    co_return;
}
