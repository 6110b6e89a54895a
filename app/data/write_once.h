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

// The keys of a form's uploads, several possibly on their way at once: the same file sent again
// after an upload of it whose outcome is unknown goes with that upload's key; any other upload,
// the same file picked twice at once included, has a key of its own.
class UploadKeys
{
public:
    // The key for an upload of `bytes` (taken: a second upload at once gets another one).
    QString take(const QByteArray &bytes);
    // After the upload of `bytes` with `key`: none for a success, else its failure.
    void settle(const QByteArray &bytes, const QString &key, const std::exception_ptr &failure);
    void settle(const QByteArray &bytes, const QString &key, bool unknown);

private:
    QHash<QByteArray, QString> m_kept; // by the content's hash, after an unknown outcome
};
