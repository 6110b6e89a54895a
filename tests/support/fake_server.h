#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpSocket>

#include <chrono>
#include <functional>
#include <memory>

class QTcpServer;

// One request as the server received it.
struct RecordedRequest
{
    QByteArray method;
    QString path;  // as sent (still percent-encoded), without the "/v1" prefix and the query
    QString query; // as sent, without "?"
    QHash<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;

    QByteArray header(const QByteArray &name) const { return headers.value(name.toLower()); }
    bool hasHeader(const QByteArray &name) const { return headers.contains(name.toLower()); }
    QJsonValue json() const;

    struct Part
    {
        QByteArray disposition;
        QByteArray contentType;
        QByteArray body;
        QByteArray name() const;
        QByteArray fileName() const;
    };
    QList<Part> multipart() const;
};

// What the server answers to one request.
struct CannedReply
{
    int status = 200;
    QByteArray body;
    QList<std::pair<QByteArray, QByteArray>> headers;
    std::chrono::milliseconds delay{0};   // before anything is written
    std::chrono::milliseconds trickle{0}; // pause between body bytes (a slow reply)
    bool drop = false;                    // close the connection without a reply

    static CannedReply json(int status, const QJsonValue &value);
    static CannedReply ok(const QJsonValue &value) { return json(200, value); }
    static CannedReply error(int status, const QString &code, const QString &message = {});
    static CannedReply raw(int status, QByteArray body);
    static CannedReply dropped();
    CannedReply after(std::chrono::milliseconds d) const;
    CannedReply trickled(std::chrono::milliseconds pause) const;
};

// A scripted HTTP/1.1 server on 127.0.0.1 with a free port. Routes by method and path
// (relative to "/v1"; a path ending in "*" matches every path with that prefix). Unknown routes
// answer 404 with an error body. Every request is logged. Connections stay open across requests,
// as a real server's do: requests sent one after the other on a connection (pipelined) are
// answered in their order, whatever delays or holds their replies have.
class FakeServer : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<CannedReply(const RecordedRequest &)>;

    explicit FakeServer(QObject *parent = nullptr);
    // Listens on the given port of 127.0.0.1 (0: a free one); check isListening() afterwards.
    FakeServer(quint16 port, QObject *parent);
    ~FakeServer() override;

    bool isListening() const;
    QString errorString() const;
    // A long-running server keeps no log (it would grow without end).
    void setLogging(bool on) { m_logging = on; }

    quint16 port() const;
    QString baseUrl() const; // "http://127.0.0.1:<port>/v1"
    QString origin() const;  // "http://127.0.0.1:<port>"

    void on(const QByteArray &method, const QString &path, CannedReply reply);
    // Replies in order; the last one repeats.
    void onSequence(const QByteArray &method, const QString &path, QList<CannedReply> replies);
    void onHandler(const QByteArray &method, const QString &path, Handler handler);

    // Takes precedence over every route given with on...(), also over a catch-all, and the newest
    // intercept over older ones: a test scripts one answer of a server whose other routes stay
    // as they are.
    void intercept(const QByteArray &method, const QString &path, Handler handler);
    void intercept(const QByteArray &method, const QString &path, CannedReply reply);
    // The next request that matches is answered with `reply` before anything else sees it: for a
    // server in front of handlers, a write refused, failed or dropped before it was carried out.
    // Given several times, the next ones in turn. clearAnswersNext() forgets those still to come.
    void answerNext(const QByteArray &method, const QString &path, CannedReply reply);
    void clearAnswersNext() { m_nexts.clear(); }
    // The reply to the next request that matches is held back until releaseHeld(): an answer
    // that arrives late, after those of newer requests.
    void holdNext(const QByteArray &method, const QString &path);
    // Sends the replies held back, in the order their requests came.
    void releaseHeld();
    int heldCount() const { return int(m_held.size()); }

    QList<RecordedRequest> requests() const { return m_log; }
    QList<RecordedRequest> requestsTo(const QByteArray &method, const QString &path) const;
    int count(const QByteArray &method, const QString &path) const;
    void clearLog() { m_log.clear(); }
    // Connections accepted so far.
    int connectionCount() const { return m_connections; }

Q_SIGNALS:
    void requestReceived();

private:
    struct Route
    {
        QByteArray method;
        QString path;
        Handler handler;
    };
    // One reply of a connection, in the order of its request; written once ready and every
    // reply before it is written.
    struct Slot
    {
        CannedReply reply;
        bool ready = false;
        bool close = false; // the client asked for the connection to end after it
    };
    // What one open connection has read and has still to answer.
    struct Connection
    {
        QByteArray buffer;
        QList<std::shared_ptr<Slot>> queue;
        bool writing = false; // a trickled reply is under way
    };

    void onConnection();
    void onReadable(QTcpSocket *socket);
    void respond(QTcpSocket *socket, const RecordedRequest &request);
    // Writes the replies at the head of the connection's queue that are ready.
    void flush(QTcpSocket *socket);
    // False when the connection was closed.
    bool writeReply(QTcpSocket *socket, const Slot &slot);
    static bool matches(const QString &pattern, const QString &path);

    struct Held
    {
        QPointer<QTcpSocket> socket;
        std::shared_ptr<Slot> slot;
    };

    QTcpServer *m_server;
    QList<Route> m_intercepts;
    QList<Route> m_routes;
    QList<Route> m_holds;
    QList<std::pair<Route, CannedReply>> m_nexts;
    QList<Held> m_held;
    QList<RecordedRequest> m_log;
    QHash<QTcpSocket *, std::shared_ptr<Connection>> m_open;
    int m_connections = 0;
    bool m_logging = true;
};
