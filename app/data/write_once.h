#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <QString>

#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

// Whether a failed write may still have been carried out: anything but the server's refusal (an
// HTTP 4xx reply), that is a reply lost, late past the limit, unreadable, or a server error; and
// a refusal that says the server holds the write already. Understands the operations' and the
// partner account's failures.
bool outcomeUnknown(const std::exception_ptr &failure);
bool outcomeUnknown(int status, const QString &code = {});
// The server's refusal of a write it holds already (409 "DUPLICATE"): a server that does not
// know the key refuses the repeat of one it carried out.
bool refusedAsHeld(const std::exception_ptr &failure);
bool refusedAsHeld(int status, const QString &code);

// Sends a write; after a failure whose outcome is unknown, or a refusal of a write the server
// holds, `held` reads what the write went to: when it is there the write is done, else the
// failure stands. Both capture values.
QCoro::Task<> sendOrFind(std::function<QCoro::Task<>()> send,
                         std::function<QCoro::Task<bool>()> held);

// An upload of `name` with `key`, giving the stored file's address. A server that refuses it as
// a repeat of an upload it holds does not say where that one is: a fresh copy is uploaded under
// a new key and name, and the first one stays unused.
QCoro::Task<QString>
uploadOrCopy(std::function<QCoro::Task<QString>(QString name, QString key)> upload, QString name,
             QString key);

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
    // The ids of the records like this write that its target held just before the write was
    // first sent (see sendOrFind below); none until read, and again once the outcome is known.
    const std::optional<QSet<QString>> &before() const { return m_before; }
    void keepBefore(QSet<QString> ids) { m_before = std::move(ids); }

private:
    QString m_key;
    bool m_unknown = false;
    QByteArray m_content;
    std::optional<QSet<QString>> m_before;
};

// Sends `write` (with its key) and, after an outcome that is unknown (see outcomeUnknown), looks
// for it on the server. `like` reads the ids of the records there like the write. They are read
// just before the write's first sending and kept in `write`: only a like record that was not
// there then can be this write, so an identical one made elsewhere before is never taken for it.
// A read that fails throws before anything is sent (the write could not be told apart
// afterwards), and the next sending reads again. A resend after an unknown outcome looks first.
// Gives the id of the record found, none when the send went through. A plain refusal (400, 422)
// is never looked for: it is thrown as it came.
//
// Limit: a like record made elsewhere while the write is under way is taken for it; the server
// gives no reference that tells the two apart.
QCoro::Task<std::optional<QString>> sendOrFind(std::shared_ptr<WriteOnce> write,
                                               std::function<QCoro::Task<>()> send,
                                               std::function<QCoro::Task<QSet<QString>>()> like);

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
