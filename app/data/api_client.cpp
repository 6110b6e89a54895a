#include "data/api_client.h"

#include "data/api_exception.h"
#include "data/aside_read.h"
#include "data/start_step.h"
#include "domain/format_error.h"

#include <QCoreApplication>
#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroTimer>
#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QUuid>

#include <algorithm>
#include <coroutine>
#include <memory>
#include <stdexcept>

namespace {
QString trimTrailingSlashes(QString s)
{
    while (s.endsWith(QLatin1Char('/')))
        s.chop(1);
    return s;
}

// Parses a UTF-8 JSON text of any kind (object, array, string, number, bool, null).
std::optional<QJsonValue> parseJsonValue(const QByteArray &bytes)
{
    // Objects and arrays, nearly every reply, go straight to the parser, which also refuses
    // text that is not UTF-8. Qt reads only those at the top, so a scalar is wrapped first.
    qsizetype first = 0;
    while (first < bytes.size() && QChar::isSpace(uchar(bytes.at(first))))
        ++first;
    const char lead = first < bytes.size() ? bytes.at(first) : '\0';
    QJsonParseError error;
    if (lead == '{' || lead == '[') {
        const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
        if (error.error != QJsonParseError::NoError)
            return std::nullopt;
        return doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
    }
    const QJsonDocument doc = QJsonDocument::fromJson("[" + bytes + "]", &error);
    if (error.error != QJsonParseError::NoError || doc.array().size() != 1)
        return std::nullopt;
    return doc.array().at(0);
}

// The most a reply's announced length reserves at once; a longer body grows as it comes.
constexpr qint64 kMostReserved = 64 * 1024 * 1024;
// The most of a body taken from the reply in one turn of the event loop: the copy lands in pages
// touched for the first time, which on a busy machine cost tens of milliseconds a megabyte.
constexpr qint64 kSliceBytes = 64 * 1024;

// Appends up to a slice of what the reply has received to `body`; whether more is waiting.
bool takeSlice(QNetworkReply *reply, QByteArray &body)
{
    const qint64 ready = reply->bytesAvailable();
    if (ready <= 0)
        return false;
    if (body.isEmpty()) {
        const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        if (length > ready)
            body.reserve(qsizetype(std::min(length, kMostReserved)));
    }
    const qint64 slice = std::min(ready, kSliceBytes);
    const qsizetype at = body.size();
    body.resize(at + qsizetype(slice));
    const qint64 got = reply->read(body.data() + at, slice);
    body.resize(at + qsizetype(std::max<qint64>(got, 0)));
    return got > 0 && reply->bytesAvailable() > 0;
}

bool isTransportFailure(QNetworkReply::NetworkError error)
{
    // Connection-level failures (including our own abort) and broken exchanges; every other
    // error code of QNetworkReply stands for an HTTP status that still makes a usable reply.
    const int code = int(error);
    return (code >= 1 && code <= 99) || error == QNetworkReply::ProtocolUnknownError ||
           error == QNetworkReply::ProtocolFailure;
}

// The reference of one write attempt. Qt's HTTP stack sends a request again by itself when the
// connection drops before the reply; the server answers a repeat of a reference it has seen with
// its first reply instead of carrying the write out twice.
QByteArray newAttemptKey()
{
    return QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
}

// A form-data name or file name inside a quoted header parameter.
QByteArray quotedParameter(const QString &value)
{
    QString clean = value;
    clean.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    clean.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    clean.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return '"' + clean.toUtf8() + '"';
}

// The wait of a read before it is sent again; a child of the client, which ends it at once when
// it ends its requests (a timer of the loop's would never fire after the quit, and the read's
// coroutine would stay in memory).
class RetryPause : public QTimer
{
public:
    RetryPause(QObject *client, std::chrono::milliseconds delay) : QTimer(client)
    {
        setSingleShot(true);
        setInterval(delay);
        connect(this, &QTimer::timeout, this, &RetryPause::end);
    }

    void end()
    {
        stop();
        if (const std::coroutine_handle<> waiter = std::exchange(m_waiter, {}))
            waiter.resume();
    }

    auto operator co_await()
    {
        struct Awaiter
        {
            RetryPause *pause;
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<> waiter)
            {
                pause->m_waiter = waiter;
                pause->start();
            }
            void await_resume() const noexcept {}
        };
        return Awaiter{this};
    }

private:
    std::coroutine_handle<> m_waiter;
};
} // namespace

ApiClient::ApiClient(QString baseUrl, TokenStore *tokens, ApiClientOptions options, QObject *parent)
    : QObject(parent), m_baseUrl(trimTrailingSlashes(std::move(baseUrl))), m_tokens(tokens),
      m_options(std::move(options)), m_nam(new QNetworkAccessManager(this))
{
    m_nam->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    // Once the loop has returned nothing resumes a read that waits: it would stay in memory.
    if (const QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &ApiClient::endRequests);
}

ApiClient::~ApiClient()
{
    endRequests();
}

void ApiClient::endRequests()
{
    // Requests under way end now, as failures: their replies go with the client, and a
    // coroutine waiting for one of them would otherwise wait for ever. Their callers unwind in
    // this turn: no read waits to be sent again.
    m_ending = true;
    for (QNetworkReply *reply : m_nam->findChildren<QNetworkReply *>())
        reply->abort();
    for (QTimer *timer : findChildren<QTimer *>(Qt::FindDirectChildrenOnly)) {
        if (auto *pause = dynamic_cast<RetryPause *>(timer))
            pause->end();
    }
}

QUrl ApiClient::urlFor(const QString &path) const
{
    const QUrl url = QUrl::fromEncoded((m_baseUrl + path).toUtf8(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        throw std::invalid_argument("request path does not form a valid address");
    return url;
}

QCoro::Task<std::optional<ApiClient::RawReply>> ApiClient::attempt(Issue issue,
                                                                   std::chrono::milliseconds limit)
{
    QNetworkReply *reply = issue();
    // Our own limit on the whole attempt: the transfer timeout would only bound idle time. A
    // precise timer: a coarse one may end a 20-second attempt 5% early. The reply's own child, so
    // that it goes with the reply (a single-shot call would outlive it by the whole limit: a page
    // of a thousand reads left a thousand timers behind for 20 seconds).
    auto *timer = new QTimer(reply);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, reply, &QNetworkReply::abort);
    timer->start(limit);
    // The body is taken a slice a turn, as it arrives and after: read all at once, a list of a
    // few megabytes held the window's thread for tens of milliseconds.
    auto body = std::make_shared<QByteArray>();
    QObject::connect(reply, &QIODevice::readyRead, reply,
                     [reply, body] { takeSlice(reply, *body); });
    co_await reply;
    timer->stop();
    std::optional<RawReply> result;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() || isTransportFailure(reply->error())) {
        reply->deleteLater();
        co_return result;
    }
    const QPointer<QNetworkReply> alive(reply);
    while (takeSlice(reply, *body)) {
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        if (!alive) // the client went meanwhile
            co_return result;
    }
    result = RawReply{status.toInt(), std::move(*body)};
    reply->deleteLater();
    co_return result;
}

QCoro::Task<ApiClient::RawReply> ApiClient::send(QByteArray method, QString path,
                                                 std::optional<QByteArray> body, bool auth,
                                                 QByteArray key)
{
    QNetworkRequest request(urlFor(path));
    request.setRawHeader("Accept", "application/json");
    if (body)
        request.setRawHeader("Content-Type", "application/json");
    if (auth) {
        if (const auto tokens = m_tokens->tokens())
            request.setRawHeader("Authorization", "Bearer " + tokens->access.toUtf8());
    }
    // A write is sent once by this call (never retried here), so one reference covers it.
    if (method != "GET")
        request.setRawHeader("Idempotency-Key", key.isEmpty() ? newAttemptKey() : key);
    const QList<std::chrono::milliseconds> delays =
        method == "GET" ? m_options.readRetryDelays : QList<std::chrono::milliseconds>{};
    QPointer<ApiClient> self(this);
    for (int i = 0;; ++i) {
        // The client may have gone while this read waited to retry, or be ending its requests.
        if (!self || m_ending)
            throw ApiException(0, QStringLiteral("NETWORK"));
        QNetworkAccessManager *nam = m_nam;
        auto issue = [nam, request, method, body]() {
            return body ? nam->sendCustomRequest(request, method, *body)
                        : nam->sendCustomRequest(request, method);
        };
        const std::optional<RawReply> reply = co_await attempt(issue, m_options.attemptLimit);
        const bool retryable =
            !reply || reply->status == 502 || reply->status == 503 || reply->status == 504;
        if (retryable && i < delays.size() && self && !m_ending) {
            const QPointer<RetryPause> pause = new RetryPause(this, delays.at(i));
            co_await *pause;
            // Gone with the client, or ended by it: nothing else holds it.
            if (pause)
                pause->deleteLater();
            continue;
        }
        if (!reply)
            throw ApiException(0, QStringLiteral("NETWORK"));
        co_return *reply;
    }
}

QCoro::Task<ApiClient::RawReply> ApiClient::sendWithRefresh(QByteArray method, QString path,
                                                            std::optional<QByteArray> body,
                                                            bool auth, QByteArray key)
{
    QPointer<ApiClient> self(this);
    RawReply reply = co_await send(method, path, body, auth, key);
    if (reply.status != 401 || !auth)
        co_return reply;
    const RefreshResult refreshed = co_await refresh();
    if (!self)
        throw ApiException(0, QStringLiteral("NETWORK"));
    switch (refreshed) {
    case RefreshResult::Ok: {
        RawReply again = co_await send(method, path, body, auth, key);
        co_return again;
    }
    case RefreshResult::Expired:
        co_return reply;
    case RefreshResult::Unavailable:
        break;
    }
    throw ApiException(0, QStringLiteral("REFRESH_UNAVAILABLE"));
}

QCoro::Task<QJsonValue> ApiClient::request(QByteArray method, QString path,
                                           std::optional<QJsonObject> body, bool auth,
                                           QString writeKey)
{
    std::optional<QByteArray> bytes;
    if (body)
        bytes = QJsonDocument(*body).toJson(QJsonDocument::Compact);
    const RawReply reply = co_await sendWithRefresh(method, path, bytes, auth, writeKey.toUtf8());
    QJsonValue value = decode(reply);
    co_return value;
}

SharedFuture<ApiClient::RefreshResult> ApiClient::refresh()
{
    if (m_refresh)
        return *m_refresh;
    SharedFuture<RefreshResult> outcome;
    m_refresh = outcome;
    startStep(runRefresh(outcome));
    return outcome;
}

QCoro::Task<> ApiClient::runRefresh(SharedFuture<RefreshResult> outcome)
{
    QPointer<ApiClient> self(this);
    try {
        const RefreshResult result = co_await doRefresh();
        if (self)
            m_refresh.reset();
        outcome.set(result);
    } catch (...) {
        if (self)
            m_refresh.reset();
        outcome.fail(std::current_exception());
    }
}

QCoro::Task<ApiClient::RefreshResult> ApiClient::doRefresh()
{
    QPointer<ApiClient> self(this);
    co_await m_tokens->reload();
    if (!self)
        co_return RefreshResult::Unavailable;
    const auto tokens = m_tokens->tokens();
    if (!tokens) {
        sessionExpired();
        co_return RefreshResult::Expired;
    }
    const quint64 generation = m_tokens->generation();
    QJsonObject body{{QStringLiteral("refreshToken"), tokens->refresh}};
    RawReply reply;
    try {
        reply = co_await send("POST", QStringLiteral("/auth/refresh"),
                              QJsonDocument(body).toJson(QJsonDocument::Compact), false);
    } catch (const ApiException &) {
        co_return RefreshResult::Unavailable;
    }
    if (!self)
        co_return RefreshResult::Unavailable;
    // Signed out (or in again) while the exchange ran: that session is not ours to change.
    if (m_tokens->generation() != generation)
        co_return m_tokens->tokens() ? RefreshResult::Ok : RefreshResult::Expired;
    if (reply.status == 200) {
        const auto value = parseJsonValue(reply.body);
        const QJsonObject obj = value ? value->toObject() : QJsonObject();
        const QJsonValue access = obj.value(QLatin1String("accessToken"));
        const QJsonValue refreshToken = obj.value(QLatin1String("refreshToken"));
        if (!access.isString() || !refreshToken.isString())
            co_return RefreshResult::Unavailable;
        m_tokens->write(Tokens{access.toString(), refreshToken.toString()});
        co_return RefreshResult::Ok;
    }
    if (reply.status == 400 || reply.status == 401 || reply.status == 403) {
        m_tokens->write(std::nullopt);
        sessionExpired();
        co_return RefreshResult::Expired;
    }
    co_return RefreshResult::Unavailable;
}

void ApiClient::sessionExpired()
{
    if (m_onSessionExpired)
        m_onSessionExpired();
}

QJsonValue ApiClient::parseBody(const QByteArray &body)
{
    if (body.isEmpty())
        return QJsonObject();
    const auto value = parseJsonValue(body);
    if (!value)
        throw FormatError(QStringLiteral("reply is not UTF-8 JSON"));
    return *value;
}

QJsonValue ApiClient::decode(const RawReply &reply)
{
    if (reply.status >= 200 && reply.status <= 299)
        return reply.status == 204 ? QJsonObject() : parseBody(reply.body);
    QString code = QStringLiteral("HTTP_") + QString::number(reply.status);
    QString message;
    std::optional<QJsonObject> details;
    if (const auto value = parseJsonValue(reply.body); value && value->isObject()) {
        const QJsonValue error = value->toObject().value(QLatin1String("error"));
        if (error.isObject()) {
            const QJsonObject e = error.toObject();
            if (e.value(QLatin1String("code")).isString())
                code = e.value(QLatin1String("code")).toString();
            if (e.value(QLatin1String("message")).isString())
                message = e.value(QLatin1String("message")).toString();
            if (e.value(QLatin1String("details")).isObject())
                details = e.value(QLatin1String("details")).toObject();
        }
    }
    if (reply.status == 401 && code.startsWith(QLatin1String("HTTP_")))
        code = QStringLiteral("UNAUTHORIZED");
    throw ApiException(reply.status, code, message, details);
}

QJsonObject ApiClient::requireObject(const QJsonValue &value)
{
    if (!value.isObject())
        throw FormatError(QStringLiteral("reply is not a JSON object"));
    return value.toObject();
}

QCoro::Task<QJsonValue> ApiClient::getJson(QString path, QueryPairs query, bool auth)
{
    Fresh<QByteArray> reply =
        co_await getBodyUnlessSame(std::move(path), std::move(query), std::nullopt, auth);
    // A long list is parsed on a worker thread: on the window's thread it is a freeze.
    auto reading =
        readFreshAside<QJsonValue>(std::move(reply), [](const QJsonValue &v) { return v; });
    Fresh<QJsonValue> read = co_await std::move(reading);
    co_return std::move(*read.value);
}

QCoro::Task<Fresh<QJsonValue>> ApiClient::getJsonUnlessSame(QString path, QueryPairs query,
                                                            std::optional<QByteArray> last,
                                                            bool auth)
{
    Fresh<QByteArray> reply =
        co_await getBodyUnlessSame(std::move(path), std::move(query), std::move(last), auth);
    Fresh<QJsonValue> out;
    if (reply.value)
        out.value = parseBody(*reply.value);
    out.mark = std::move(reply.mark);
    co_return out;
}

QCoro::Task<Fresh<QByteArray>> ApiClient::getBodyUnlessSame(QString path, QueryPairs query,
                                                            std::optional<QByteArray> last,
                                                            bool auth)
{
    if (!query.isEmpty())
        path += QLatin1Char('?') + encodeQuery(query);
    const RawReply reply = co_await sendWithRefresh("GET", path, std::nullopt, auth);
    const bool success = reply.status >= 200 && reply.status <= 299;
    if (!success)
        decode(reply); // throws the server's error
    Fresh<QByteArray> out;
    out.mark = replyMark(reply.body);
    if (!last || out.mark != *last)
        out.value = reply.body;
    co_return out;
}

QCoro::Task<QJsonObject> ApiClient::postJson(QString path, std::optional<QJsonObject> body,
                                             bool auth, QString writeKey)
{
    const QJsonValue value = co_await request("POST", path, body, auth, writeKey);
    co_return requireObject(value);
}

QCoro::Task<QJsonObject> ApiClient::putJson(QString path, QJsonObject body, QString writeKey)
{
    const QJsonValue value = co_await request("PUT", path, body, true, writeKey);
    co_return requireObject(value);
}

QCoro::Task<QJsonObject> ApiClient::deleteJson(QString path)
{
    const QJsonValue value = co_await request("DELETE", path, std::nullopt, true);
    co_return requireObject(value);
}

QCoro::Task<QJsonValue> ApiClient::postAny(QString path, QJsonObject body, QString writeKey)
{
    QJsonValue value = co_await request("POST", path, body, true, writeKey);
    co_return value;
}

QString ApiClient::newWriteKey()
{
    return QString::fromLatin1(newAttemptKey());
}

QCoro::Task<> ApiClient::postNoContent(QString path)
{
    co_await request("POST", path, std::nullopt, true);
}

QCoro::Task<ApiClient::RawReply> ApiClient::sendUpload(QString path, QByteArray bytes,
                                                       QString fileName, QueryPairs fields,
                                                       QByteArray writeKey)
{
    if (m_ending)
        throw ApiException(0, QStringLiteral("NETWORK"));
    QNetworkRequest request(urlFor(path));
    request.setRawHeader("Accept", "application/json");
    if (const auto tokens = m_tokens->tokens())
        request.setRawHeader("Authorization", "Bearer " + tokens->access.toUtf8());
    request.setRawHeader("Idempotency-Key", writeKey.isEmpty() ? newAttemptKey() : writeKey);
    QNetworkAccessManager *nam = m_nam;
    auto issue = [nam, request, bytes, fileName, fields]() {
        auto *multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        for (const auto &[key, value] : fields) {
            QHttpPart part;
            part.setHeader(QNetworkRequest::ContentDispositionHeader,
                           QByteArray("form-data; name=") + quotedParameter(key));
            part.setBody(value.toUtf8());
            multi->append(part);
        }
        QHttpPart file;
        file.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QByteArray("form-data; name=\"file\"; filename=") +
                           quotedParameter(fileName));
        file.setHeader(QNetworkRequest::ContentTypeHeader, "application/octet-stream");
        file.setBody(bytes);
        multi->append(file);
        QNetworkReply *reply = nam->post(request, multi);
        multi->setParent(reply);
        return reply;
    };
    const std::optional<RawReply> reply = co_await attempt(issue, m_options.uploadLimit);
    if (!reply)
        throw ApiException(0, QStringLiteral("NETWORK"));
    co_return *reply;
}

QCoro::Task<QJsonObject> ApiClient::uploadFile(QString path, QByteArray bytes, QString fileName,
                                               QueryPairs fields, QString writeKey)
{
    QPointer<ApiClient> self(this);
    RawReply reply = co_await sendUpload(path, bytes, fileName, fields, writeKey.toUtf8());
    if (reply.status == 401) {
        const RefreshResult refreshed = co_await refresh();
        if (!self)
            throw ApiException(0, QStringLiteral("NETWORK"));
        switch (refreshed) {
        case RefreshResult::Ok:
            reply = co_await sendUpload(path, bytes, fileName, fields, writeKey.toUtf8());
            break;
        case RefreshResult::Expired:
            break;
        case RefreshResult::Unavailable:
            throw ApiException(0, QStringLiteral("REFRESH_UNAVAILABLE"));
        }
    }
    const QJsonValue value = decode(reply);
    co_return requireObject(value);
}
