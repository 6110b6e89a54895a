#pragma once

#include "data/secure_store.h"

#include <chrono>

// SecureStore over the operating system's credential store (QtKeychain), never its plaintext
// fallback. Values longer than one credential can hold are split into parts, because the
// Windows credential store keeps only about 2.5 KB per entry.
class KeychainSecureStore : public SecureStore
{
public:
    explicit KeychainSecureStore(QString service = QStringLiteral("Quelmar Stay"),
                                 std::chrono::milliseconds jobLimit = std::chrono::seconds(10),
                                 int partLength = 600);

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

private:
    QCoro::Task<std::optional<QString>> readOne(QString key);
    QCoro::Task<> writeOne(QString key, QString value);
    QCoro::Task<> removeOne(QString key);
    QCoro::Task<int> storedPartCount(QString key);

    QString m_service;
    std::chrono::milliseconds m_jobLimit;
    int m_partLength;
};
