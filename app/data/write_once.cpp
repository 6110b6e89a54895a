/*
 * Keeps a write from being carried out twice when a failure leaves its outcome unknown. A failure
 * is unknown unless it is a 4xx refusal other than 409 DUPLICATE. On an unknown outcome,
 * sendOrFind asks the server whether the write is already there before reporting the failure.
 * WriteOnce keeps one write key and the ids seen before sending across resends of the same
 * content. UploadKeys keeps, by SHA-256 of the bytes, the key of an upload whose outcome was
 * unknown.
 */
#include "data/write_once.h"

#include "data/api_client.h"
#include "data/api_exception.h"
#include "domain/partner_pay_records.h"

#include <QCryptographicHash>
#include <QJsonDocument>

// A 409 DUPLICATE means the server already holds a write under this key.
bool refusedAsHeld(int status, const QString &code)
{
    return status == 409 && code == QLatin1String("DUPLICATE");
}

bool refusedAsHeld(const std::exception_ptr &failure)
{
    if (!failure)
        return false;
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException &e) {
        return refusedAsHeld(e.status, e.code);
    } catch (...) {
        return false;
    }
}

bool outcomeUnknown(int status, const QString &code)
{
    // Example: 500 and any status under 400 are unknown, 404 is a known failure, and 409 DUPLICATE
    // is unknown because the first sending may have gone through.
    return status < 400 || status > 499 || refusedAsHeld(status, code);
}

bool outcomeUnknown(const std::exception_ptr &failure)
{
    if (!failure)
        return false;
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException &e) {
        return outcomeUnknown(e.status, e.code);
    } catch (const PartnerPayError &e) {
        return outcomeUnknown(e.status, e.code);
    } catch (...) {
        // A failure that carries no server status counts as unknown.
        return true;
    }
}

QCoro::Task<> sendOrFind(std::function<QCoro::Task<>()> send,
                         std::function<QCoro::Task<bool>()> held)
{
    std::exception_ptr failure;
    try {
        co_await send();
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    bool there = false;
    // held is asked only when the outcome is unknown; if it says the write is there, the call ends
    // as a success.
    if (outcomeUnknown(failure)) {
        try {
            there = co_await held();
        } catch (...) {
            // Not known: the failure stands.
        }
    }
    if (!there)
        std::rethrow_exception(failure);
}

QCoro::Task<QString> uploadOrCopy(std::function<QCoro::Task<QString>(QString, QString)> upload,
                                  QString name, QString key)
{
    std::exception_ptr failure;
    try {
        co_return co_await upload(name, key);
    } catch (...) {
        failure = std::current_exception();
    }
    // Only a DUPLICATE refusal leads to a second upload, under a fresh key and a name starting
    // "copy-", then the first 8 characters of that key, then "-" and the name.
    if (!refusedAsHeld(failure))
        std::rethrow_exception(failure);
    const QString fresh = ApiClient::newWriteKey();
    co_return co_await upload(QStringLiteral("copy-") + fresh.left(8) + QLatin1Char('-') + name,
                              fresh);
}

WriteOnce::WriteOnce() : m_key(ApiClient::newWriteKey()) {}

void WriteOnce::carry(const QByteArray &content)
{
    // The same content resent after an unknown outcome keeps its key and its earlier ids, so the
    // server can match the resend.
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
    // While unknown, the key and snapshot stay for the resend; otherwise both are renewed.
    m_unknown = unknown;
    if (unknown)
        return;
    m_key = ApiClient::newWriteKey();
    m_before.reset();
}

namespace {
std::optional<QString> newOne(const QSet<QString> &now, const QSet<QString> &before)
{
    // The first id in `now` missing from `before`; with several new ids, which one QSet yields
    // first is not fixed.
    for (const QString &id : now) {
        if (!before.contains(id))
            return id;
    }
    return std::nullopt;
}
} // namespace

QCoro::Task<std::optional<QString>> sendOrFind(std::shared_ptr<WriteOnce> write,
                                               std::function<QCoro::Task<>()> send,
                                               std::function<QCoro::Task<QSet<QString>>()> like)
{
    // On a resend the ids kept before the first sending are compared, so a write that went through
    // is found and not sent again.
    if (write->unknown() && write->before()) {
        // A resend: the last sending may have been carried out.
        const QSet<QString> held = *write->before();
        try {
            if (std::optional<QString> found = newOne(co_await like(), held))
                co_return found;
        } catch (...) {
            // Not known: sent again, with the same key.
        }
    } else {
        // First sending: the ids held now are recorded before anything is sent.
        write->keepBefore(co_await like());
    }
    const QSet<QString> before = *write->before();
    std::exception_ptr failure;
    try {
        co_await send();
        // A plain success gives no id; only a write found by comparison returns one.
        co_return std::nullopt;
    } catch (...) {
        failure = std::current_exception();
    }
    if (outcomeUnknown(failure)) {
        try {
            // Example: before {a, b} and like returning {a, b, c} gives c as the write that went
            // through.
            if (std::optional<QString> found = newOne(co_await like(), before))
                co_return found;
        } catch (...) {
            // Not known: the failure stands.
        }
    }
    std::rethrow_exception(failure);
}

namespace {
QByteArray contentOf(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}
} // namespace

QString UploadKeys::take(const QByteArray &bytes)
{
    // take removes the kept key, so a second take for the same bytes gets a fresh key unless
    // settle stored one again.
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
    // Only an unknown outcome keeps the key; after a known outcome the next upload of the same
    // bytes gets a fresh key.
    if (unknown)
        m_kept.insert(contentOf(bytes), key);
}
