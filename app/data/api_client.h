#pragma once

#include "data/fresh_read.h"
#include "data/shared_future.h"
#include "data/token_store.h"
#include "data/url_helpers.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>

#include <chrono>
#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

struct ApiClientOptions
{
    std::chrono::milliseconds attemptLimit{20000};
    std::chrono::milliseconds uploadLimit{60000};
    // Delays before the second and third attempt of a read.
    QList<std::chrono::milliseconds> readRetryDelays{std::chrono::milliseconds(400),
                                                     std::chrono::milliseconds(1000)};
};

// The one road to the marketplace's JSON interface: headers and bearer token, a time limit on
// every attempt, retries of reads, one shared token refresh, and ApiException for every failure.
// Redirects are never followed, so a token never goes to another origin. Every write carries an
// "Idempotency-Key": the transport may deliver it twice, the server acts once. A caller whose
// user may send the same write again after an unknown outcome (a lost reply, a reply too late
// or unreadable) passes its own key, made once with newWriteKey() and resent unchanged; without
// one, each call makes its own.
class ApiClient : public QObject
{
    Q_OBJECT
public:
    enum class RefreshResult { Ok, Expired, Unavailable };

    ApiClient(QString baseUrl, TokenStore *tokens, ApiClientOptions options = {},
              QObject *parent = nullptr);
    ~ApiClient() override;

    QString baseUrl() const { return m_baseUrl; }
    TokenStore *tokenStore() const { return m_tokens; }
    // Called when the session can no longer be renewed.
    void setOnSessionExpired(std::function<void()> hook) { m_onSessionExpired = std::move(hook); }

    QCoro::Task<QJsonValue> getJson(QString path, QueryPairs query = {}, bool auth = true);
    // getJson that neither parses nor gives a value when a successful reply's body has the
    // mark `last` (replyMark; none: always parsed).
    QCoro::Task<Fresh<QJsonValue>> getJsonUnlessSame(QString path, QueryPairs query,
                                                     std::optional<QByteArray> last,
                                                     bool auth = true);
    // The same request, unparsed: `value` holds the successful reply's body unless it repeats
    // `last`; a failure throws as getJson's. For a caller that parses elsewhere (parseBody).
    QCoro::Task<Fresh<QByteArray>> getBodyUnlessSame(QString path, QueryPairs query,
                                                     std::optional<QByteArray> last,
                                                     bool auth = true);
    // A successful reply's body as getJson reads it; throws FormatError. Safe on any thread.
    static QJsonValue parseBody(const QByteArray &body);
    QCoro::Task<QJsonObject> postJson(QString path, std::optional<QJsonObject> body = std::nullopt,
                                      bool auth = true, QString writeKey = {});
    QCoro::Task<QJsonObject> putJson(QString path, QJsonObject body, QString writeKey = {});
    QCoro::Task<QJsonObject> deleteJson(QString path);
    QCoro::Task<QJsonValue> postAny(QString path, QJsonObject body, QString writeKey = {});
    QCoro::Task<> postNoContent(QString path);
    QCoro::Task<QJsonObject> uploadFile(QString path, QByteArray bytes, QString fileName,
                                        QueryPairs fields = {}, QString writeKey = {});

    // A key for one write that its caller may have to send again.
    static QString newWriteKey();

private:
    struct RawReply
    {
        int status = 0;
        QByteArray body;
    };
    using Issue = std::function<QNetworkReply *()>;

    QCoro::Task<std::optional<RawReply>> attempt(Issue issue, std::chrono::milliseconds limit);
    QCoro::Task<RawReply> send(QByteArray method, QString path, std::optional<QByteArray> body,
                               bool auth, QByteArray key = {});
    QCoro::Task<RawReply> sendWithRefresh(QByteArray method, QString path,
                                          std::optional<QByteArray> body, bool auth,
                                          QByteArray key = {});
    QCoro::Task<QJsonValue> request(QByteArray method, QString path,
                                    std::optional<QJsonObject> body, bool auth,
                                    QString writeKey = {});
    QCoro::Task<RawReply> sendUpload(QString path, QByteArray bytes, QString fileName,
                                     QueryPairs fields, QByteArray writeKey);
    SharedFuture<RefreshResult> refresh();
    QCoro::Task<> runRefresh(SharedFuture<RefreshResult> outcome);
    QCoro::Task<RefreshResult> doRefresh();
    void sessionExpired();
    // Ends the requests under way as failures, and makes the reads waiting to retry give up.
    void endRequests();
    QUrl urlFor(const QString &path) const;

    static QJsonValue decode(const RawReply &reply);
    static QJsonObject requireObject(const QJsonValue &value);

    QString m_baseUrl;
    TokenStore *m_tokens;
    ApiClientOptions m_options;
    QNetworkAccessManager *m_nam;
    std::function<void()> m_onSessionExpired;
    std::optional<SharedFuture<RefreshResult>> m_refresh;
    bool m_ending = false; // the program is quitting, or the client is going
};
