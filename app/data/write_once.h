#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QString>

#include <exception>

// Whether a failed write may still have been carried out: anything but the server's refusal (an
// HTTP 4xx reply), that is a reply lost, late past the limit, unreadable, or a server error.
bool outcomeUnknown(const std::exception_ptr &failure);
bool outcomeUnknown(int status);

// One write of a dialog or form that its user may send again. It keeps one "Idempotency-Key"
// while the server's answer is unknown, so the user's resend is the same request for the
// server; a known outcome (done or refused) frees it, and the next write is a new one.
class WriteOnce
{
public:
    WriteOnce();

    QString key() const { return m_key; }
    // The last attempt's outcome is unknown: the server may hold the write already.
    bool unknown() const { return m_unknown; }
    // What this attempt carries: anything else than the last unknown one is another write, with
    // a key of its own (the server would answer it with the first one's reply).
    void carry(const QByteArray &content);
    void carry(const QJsonObject &body);
    // After an attempt: none for a success, else its failure.
    void settle(const std::exception_ptr &failure);
    void settleUnknown(bool unknown);

private:
    QString m_key;
    bool m_unknown = false;
    QByteArray m_content;
};

// The keys of a form's uploads, one per file content, several possibly on their way at once: the
// same file sent again after an unknown outcome goes with its first key; once the server has
// answered it, sending it again is a new upload.
class UploadKeys
{
public:
    QString key(const QByteArray &bytes);
    // After an upload of `bytes`: none for a success, else its failure.
    void settle(const QByteArray &bytes, const std::exception_ptr &failure);
    void forget(const QByteArray &bytes);

private:
    QHash<QByteArray, QString> m_keys; // by the content's hash
};
