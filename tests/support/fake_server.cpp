/*
 * Runs a scripted HTTP/1.1 server for tests. Each accepted socket gets a Connection that holds its
 * unparsed bytes and a queue of reply slots. onReadable parses every complete request in the
 * buffer, logs it and hands it to respond. respond picks a reply from one-shot answers, then
 * intercepts (newest first), then routes, else a 404 error body, and queues it as a Slot that is
 * held, delayed or ready at once. flush writes ready slots only from the head of the queue, so a
 * late reply blocks later ones on its connection, and writeReply sends each reply whole or byte by
 * byte on a timer.
 */
#include "support/fake_server.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>
#include <utility>

namespace {
// Codes not listed get the generic phrase "Status", so the status line always has three parts.
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 409:
        return "Conflict";
    case 422:
        return "Unprocessable Entity";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    case 504:
        return "Gateway Timeout";
    default:
        return "Status";
    }
}

// Finds `name=` among the `;`-separated, trimmed pieces and strips one pair of surrounding quotes.
// For `form-data; name="f"; filename="a.txt"`, "name" gives `f`; the piece `filename=...` does not
// start with `name=`, so it never matches. Returns empty when the parameter is absent.
QByteArray headerParameter(const QByteArray &header, const QByteArray &name)
{
    const QByteArray key = name + "=";
    for (QByteArray piece : header.split(';')) {
        piece = piece.trimmed();
        if (piece.startsWith(key)) {
            QByteArray value = piece.mid(key.size());
            // The size check keeps a lone `"`, which both starts and ends with a quote.
            if (value.startsWith('"') && value.endsWith('"') && value.size() >= 2)
                value = value.mid(1, value.size() - 2);
            return value;
        }
    }
    return {};
}

// Parses one complete request from the front of `buffer`; returns false while incomplete.
bool parseRequest(QByteArray &buffer, RecordedRequest &out)
{
    // Nothing is consumed until the blank line after the headers has arrived; returning false
    // leaves the buffer intact for the next readyRead.
    const int headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return false;
    // Splitting on '\n' and then trimming drops the '\r'. Parts missing from the request line come
    // back empty from value().
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    RecordedRequest req;
    req.method = first.value(0);
    QByteArray target = first.value(1);
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const int colon = line.indexOf(':');
        // Lines without a colon, or that start with one, are skipped; a repeated header keeps only
        // its last value.
        if (colon > 0)
            req.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    int at = headerEnd + 4;
    // Each chunk is a hex size line (anything after ';' ignored), the data and a CRLF. For
    // example, "5\r\nhello\r\n0\r\n\r\n" gives "hello". Any incomplete piece returns false before
    // the buffer is touched, so the whole body is parsed again once more bytes arrive.
    if (req.header("transfer-encoding").toLower().contains("chunked")) {
        QByteArray body;
        for (;;) {
            const int lineEnd = buffer.indexOf("\r\n", at);
            if (lineEnd < 0)
                return false;
            bool ok = false;
            const int size =
                buffer.mid(at, lineEnd - at).split(';').value(0).trimmed().toInt(&ok, 16);
            if (!ok)
                return false;
            at = lineEnd + 2;
            if (size == 0) {
                // Consumes the line after the zero-size chunk, which is the empty line that ends
                // the body when no trailer is sent.
                const int trailerEnd = buffer.indexOf("\r\n", at);
                if (trailerEnd < 0)
                    return false;
                at = trailerEnd + 2;
                break;
            }
            // The extra 2 requires the chunk's closing CRLF to have arrived as well.
            if (buffer.size() < at + size + 2)
                return false;
            body += buffer.mid(at, size);
            at += size + 2;
        }
        req.body = body;
    } else {
        // A missing or non-numeric Content-Length gives 0, so the body is empty.
        const int length = req.header("content-length").toInt();
        if (buffer.size() < at + length)
            return false;
        req.body = buffer.mid(at, length);
        at += length;
    }
    // Only this request's bytes are removed, which leaves a pipelined next request at the front of
    // the buffer.
    buffer.remove(0, at);
    const int q = target.indexOf('?');
    if (q >= 0) {
        req.query = QString::fromUtf8(target.mid(q + 1));
        target.truncate(q);
    }
    QString path = QString::fromUtf8(target);
    // "/v1/items" becomes "/items", "/v1" becomes "" and "/v1x" is kept as it is.
    if (path.startsWith(QLatin1String("/v1/")) || path == QLatin1String("/v1"))
        path = path.mid(3);
    req.path = path;
    out = req;
    return true;
}
} // namespace

QJsonValue RecordedRequest::json() const
{
    // The brackets let a bare scalar such as `42` parse, because fromJson takes only an object or
    // an array at the top level. An empty or invalid body yields an undefined value.
    const QJsonDocument doc = QJsonDocument::fromJson("[" + body + "]");
    return doc.array().at(0);
}

QByteArray RecordedRequest::Part::name() const
{
    return headerParameter(disposition, "name");
}

QByteArray RecordedRequest::Part::fileName() const
{
    return headerParameter(disposition, "filename");
}

QList<RecordedRequest::Part> RecordedRequest::multipart() const
{
    QList<Part> parts;
    // Without a boundary parameter in the content type, no parts are returned.
    const QByteArray boundary = headerParameter(header("content-type"), "boundary");
    if (boundary.isEmpty())
        return parts;
    const QByteArray delimiter = "--" + boundary;
    int at = body.indexOf(delimiter);
    while (at >= 0) {
        at += delimiter.size();
        // A delimiter followed by "--" closes the body.
        if (body.mid(at, 2) == "--")
            break;
        at += 2; // CRLF
        const int headersEnd = body.indexOf("\r\n\r\n", at);
        // A part's body ends at the CRLF before the next delimiter, so that CRLF is not part of
        // it. A truncated part stops the loop, and the parts found so far are kept.
        const int next = body.indexOf("\r\n" + delimiter, headersEnd);
        if (headersEnd < 0 || next < 0)
            break;
        Part part;
        for (const QByteArray &line : body.mid(at, headersEnd - at).split('\n')) {
            const QByteArray l = line.trimmed();
            const int colon = l.indexOf(':');
            const QByteArray name = l.left(colon).trimmed().toLower();
            if (name == "content-disposition")
                part.disposition = l.mid(colon + 1).trimmed();
            else if (name == "content-type")
                part.contentType = l.mid(colon + 1).trimmed();
        }
        part.body = body.mid(headersEnd + 4, next - headersEnd - 4);
        parts << part;
        // Steps past the CRLF, so the search finds the next delimiter itself.
        at = next + 2;
        at = body.indexOf(delimiter, at);
    }
    return parts;
}

CannedReply CannedReply::json(int status, const QJsonValue &value)
{
    CannedReply r;
    r.status = status;
    if (value.isObject())
        r.body = QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    else if (value.isArray())
        r.body = QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    else {
        // QJsonDocument serializes only objects and arrays, so a scalar is written inside a
        // one-element array and the brackets are cut off: `true` stays `true`.
        const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
        r.body = wrapped.mid(1, wrapped.size() - 2);
    }
    // Content-Length is not set here; writeReply adds it for every reply.
    r.headers.append(std::pair<QByteArray, QByteArray>("Content-Type", "application/json"));
    return r;
}

CannedReply CannedReply::error(int status, const QString &code, const QString &message)
{
    // The body is {"error":{"code":…,"message":…}}, and the message is left out when it is empty.
    QJsonObject error{{QStringLiteral("code"), code}};
    if (!message.isEmpty())
        error.insert(QStringLiteral("message"), message);
    return json(status, QJsonObject{{QStringLiteral("error"), error}});
}

// No headers at all are added, not even Content-Type.
CannedReply CannedReply::raw(int status, QByteArray body)
{
    CannedReply r;
    r.status = status;
    r.body = std::move(body);
    return r;
}

CannedReply CannedReply::dropped()
{
    CannedReply r;
    r.drop = true;
    return r;
}

// Returns a copy, so one canned reply can be reused with different timings.
CannedReply CannedReply::after(std::chrono::milliseconds d) const
{
    CannedReply r = *this;
    r.delay = d;
    return r;
}

CannedReply CannedReply::trickled(std::chrono::milliseconds pause) const
{
    CannedReply r = *this;
    r.trickle = pause;
    return r;
}

FakeServer::FakeServer(QObject *parent) : QObject(parent), m_server(new QTcpServer(this))
{
    // On the default constructor, failing to listen is fatal; port 0 picks a free port.
    if (!m_server->listen(QHostAddress::LocalHost, 0))
        qFatal("fake server cannot listen on 127.0.0.1");
    connect(m_server, &QTcpServer::newConnection, this, &FakeServer::onConnection);
}

FakeServer::FakeServer(quint16 port, QObject *parent)
    : QObject(parent), m_server(new QTcpServer(this))
{
    // On failure, newConnection is never connected; the caller reads isListening() and
    // errorString().
    if (m_server->listen(QHostAddress::LocalHost, port))
        connect(m_server, &QTcpServer::newConnection, this, &FakeServer::onConnection);
}

FakeServer::~FakeServer() = default;

bool FakeServer::isListening() const
{
    return m_server->isListening();
}

QString FakeServer::errorString() const
{
    return m_server->errorString();
}

quint16 FakeServer::port() const
{
    return m_server->serverPort();
}

QString FakeServer::origin() const
{
    // port() is 0 when the server is not listening.
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

QString FakeServer::baseUrl() const
{
    return origin() + QStringLiteral("/v1");
}

void FakeServer::on(const QByteArray &method, const QString &path, CannedReply reply)
{
    // The lambda captures a copy, so every matching request gets the same reply.
    onHandler(method, path, [reply](const RecordedRequest &) { return reply; });
}

void FakeServer::onSequence(const QByteArray &method, const QString &path,
                            QList<CannedReply> replies)
{
    // The queue is shared, so copies of the std::function advance one list. For example, [A, B, C]
    // answers A, B, C, C, C, and an empty list answers a default 200 with an empty body.
    auto queue = std::make_shared<QList<CannedReply>>(std::move(replies));
    onHandler(method, path, [queue](const RecordedRequest &) {
        if (queue->size() > 1)
            return queue->takeFirst();
        return queue->value(0);
    });
}

void FakeServer::onHandler(const QByteArray &method, const QString &path, Handler handler)
{
    // A later route for the same method and path replaces the earlier one.
    for (int i = 0; i < m_routes.size(); ++i) {
        // Patterns are compared as strings, so "/items*" and "/items" are separate routes.
        if (m_routes[i].method == method && m_routes[i].path == path) {
            m_routes[i].handler = std::move(handler);
            return;
        }
    }
    m_routes.append({method, path, std::move(handler)});
}

void FakeServer::intercept(const QByteArray &method, const QString &path, Handler handler)
{
    for (Route &route : m_intercepts) {
        if (route.method == method && route.path == path) {
            route.handler = std::move(handler);
            return;
        }
    }
    m_intercepts.append({method, path, std::move(handler)});
}

void FakeServer::intercept(const QByteArray &method, const QString &path, CannedReply reply)
{
    intercept(method, path, [reply](const RecordedRequest &) { return reply; });
}

void FakeServer::answerNext(const QByteArray &method, const QString &path, CannedReply reply)
{
    // The handler stays empty; only the method and path are used for matching.
    m_nexts.append({Route{method, path, {}}, std::move(reply)});
}

void FakeServer::holdNext(const QByteArray &method, const QString &path)
{
    // Each hold catches a single request and is then removed.
    m_holds.append({method, path, {}});
}

void FakeServer::releaseHeld()
{
    // Every held slot is marked ready before any flush, so one flush writes consecutive held
    // replies of a connection in request order. A null socket means it was already deleted.
    const QList<Held> held = std::exchange(m_held, {});
    for (const Held &h : held)
        h.slot->ready = true;
    for (const Held &h : held) {
        if (h.socket)
            flush(h.socket);
    }
}

QList<RecordedRequest> FakeServer::requestsTo(const QByteArray &method, const QString &path) const
{
    QList<RecordedRequest> out;
    for (const auto &r : m_log) {
        if (r.method == method && matches(path, r.path))
            out << r;
    }
    return out;
}

int FakeServer::count(const QByteArray &method, const QString &path) const
{
    return int(requestsTo(method, path).size());
}

bool FakeServer::matches(const QString &pattern, const QString &path)
{
    if (pattern.endsWith(QLatin1Char('*')))
        return path.startsWith(pattern.chopped(1));
    return pattern == path;
}

void FakeServer::onConnection()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        ++m_connections;
        // The Connection is shared so that code already using it survives its removal from m_open
        // on disconnect.
        m_open.insert(socket, std::make_shared<Connection>());
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadable(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_open.remove(socket);
            // Deleted later rather than inside its own disconnected signal.
            socket->deleteLater();
        });
    }
}

void FakeServer::onReadable(QTcpSocket *socket)
{
    // Held by this call: a reply that drops the connection forgets it.
    const std::shared_ptr<Connection> connection = m_open.value(socket);
    if (!connection)
        return;
    connection->buffer += socket->readAll();
    RecordedRequest request;
    // The state check stops parsing once a reply has dropped or closed the connection.
    while (socket->state() == QAbstractSocket::ConnectedState &&
           parseRequest(connection->buffer, request)) {
        if (m_logging)
            m_log.append(request);
        // With a direct connection, the signal fires before respond, so a slot can still add
        // routes or intercepts that this request sees.
        Q_EMIT requestReceived();
        respond(socket, request);
    }
}

void FakeServer::respond(QTcpSocket *socket, const RecordedRequest &request)
{
    const std::shared_ptr<Connection> connection = m_open.value(socket);
    if (!connection)
        return;
    // The slot joins the queue before its reply is chosen, which fixes its place by request order.
    auto slot = std::make_shared<Slot>();
    slot->close = request.header("connection").toLower().contains("close");
    connection->queue.append(slot);
    CannedReply reply = CannedReply::error(404, QStringLiteral("NOT_FOUND"));
    bool answered = false;
    // The first matching one-shot answer, in the order given, is taken out of the list.
    for (qsizetype i = 0; i < m_nexts.size() && !answered; ++i) {
        if (m_nexts[i].first.method == request.method &&
            matches(m_nexts[i].first.path, request.path)) {
            reply = m_nexts.takeAt(i).second;
            answered = true;
        }
    }
    // The newest intercept first: a test narrows a broad one.
    for (auto it = m_intercepts.crbegin(); it != m_intercepts.crend() && !answered; ++it) {
        if (it->method == request.method && matches(it->path, request.path)) {
            reply = it->handler(request);
            answered = true;
        }
    }
    // Routes are tried in insertion order, so a catch-all added earlier wins over a narrower route
    // added later.
    for (const Route &route : std::as_const(m_routes)) {
        if (!answered && route.method == request.method && matches(route.path, request.path)) {
            reply = route.handler(request);
            answered = true;
        }
    }
    slot->reply = reply;
    // The handler has already run, so sequences advance when the request arrives. A held slot
    // stays not ready, which blocks later replies on that connection until releaseHeld(), and its
    // delay is not applied.
    for (qsizetype i = 0; i < m_holds.size(); ++i) {
        if (m_holds[i].method == request.method && matches(m_holds[i].path, request.path)) {
            m_holds.removeAt(i);
            m_held.append({socket, slot});
            return;
        }
    }
    if (reply.delay.count() > 0) {
        // The socket may be deleted before the timer fires; the slot is still marked ready.
        QPointer<QTcpSocket> guard(socket);
        QTimer::singleShot(reply.delay, this, [this, guard, slot] {
            slot->ready = true;
            if (guard)
                flush(guard);
        });
    } else {
        slot->ready = true;
        flush(socket);
    }
}

void FakeServer::flush(QTcpSocket *socket)
{
    const std::shared_ptr<Connection> connection = m_open.value(socket);
    if (!connection)
        return;
    // Stops at the first slot that is not ready, and while a trickled body is still being written.
    while (!connection->writing && !connection->queue.isEmpty() &&
           connection->queue.first()->ready) {
        const std::shared_ptr<Slot> slot = connection->queue.takeFirst();
        // False means the socket is closing, so later slots are left unwritten.
        if (!writeReply(socket, *slot))
            return;
    }
}

bool FakeServer::writeReply(QTcpSocket *socket, const Slot &slot)
{
    const CannedReply &reply = slot.reply;
    if (reply.drop) {
        socket->abort();
        return false;
    }
    QByteArray head =
        "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    for (const auto &[name, value] : reply.headers)
        head += name + ": " + value + "\r\n";
    // The length always comes from the body, after any custom headers.
    head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    if (slot.close)
        head += "Connection: close\r\n";
    head += "\r\n";
    if (reply.trickle.count() <= 0) {
        socket->write(head + reply.body);
        if (!slot.close)
            return true;
        // disconnectFromHost waits for the pending write to finish before closing.
        socket->disconnectFromHost();
        return false;
    }
    socket->write(head);
    const std::shared_ptr<Connection> connection = m_open.value(socket);
    // The flag keeps flush from writing later replies in between the trickled bytes.
    connection->writing = true;
    auto remaining = std::make_shared<QByteArray>(reply.body);
    // The timer is parented to the socket and the socket is the connection's context, so both go
    // away with the socket.
    auto *timer = new QTimer(socket);
    const bool close = slot.close;
    // Each tick writes one byte. For example, "abc" with a 10 ms pause sends bytes at 10, 20 and
    // 30 ms, and the 40 ms tick finishes: it clears the flag and then closes or flushes the next
    // reply.
    connect(timer, &QTimer::timeout, socket, [this, socket, connection, remaining, timer, close] {
        if (remaining->isEmpty()) {
            timer->stop();
            timer->deleteLater();
            connection->writing = false;
            if (close)
                socket->disconnectFromHost();
            else
                flush(socket);
            return;
        }
        socket->write(remaining->left(1));
        remaining->remove(0, 1);
    });
    timer->start(reply.trickle);
    return true;
}
