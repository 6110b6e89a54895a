#include "data/write_once.h"

#include "data/api_client.h"
#include "data/api_exception.h"

#include <QCryptographicHash>
#include <QJsonDocument>

bool outcomeUnknown(int status)
{
    return status < 400 || status > 499;
}

bool outcomeUnknown(const std::exception_ptr &failure)
{
    if (!failure)
        return false;
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException &e) {
        return outcomeUnknown(e.status);
    } catch (...) {
        return true;
    }
}

WriteOnce::WriteOnce() : m_key(ApiClient::newWriteKey()) {}

void WriteOnce::carry(const QByteArray &content)
{
    if (m_unknown && content == m_content)
        return;
    m_content = content;
    settleUnknown(false);
}

void WriteOnce::carry(const QJsonObject &body)
{
    carry(QJsonDocument(body).toJson(QJsonDocument::Compact));
}

void WriteOnce::settle(const std::exception_ptr &failure)
{
    settleUnknown(outcomeUnknown(failure));
}

void WriteOnce::settleUnknown(bool unknown)
{
    m_unknown = unknown;
    if (!unknown)
        m_key = ApiClient::newWriteKey();
}

namespace {
QByteArray contentOf(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}
} // namespace

QString UploadKeys::take(const QByteArray &bytes)
{
    const QString kept = m_kept.take(contentOf(bytes));
    return kept.isEmpty() ? ApiClient::newWriteKey() : kept;
}

void UploadKeys::settle(const QByteArray &bytes, const QString &key,
                        const std::exception_ptr &failure)
{
    settle(bytes, key, outcomeUnknown(failure));
}

void UploadKeys::settle(const QByteArray &bytes, const QString &key, bool unknown)
{
    if (unknown)
        m_kept.insert(contentOf(bytes), key);
}
