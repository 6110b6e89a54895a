/*
 * Exercises ApiClient end to end against FakeServer, a local HTTP server that records each request
 * and answers from canned replies registered by method and path. For each test, init builds a
 * fresh server, an in-memory secure store behind a PersistentTokenStore, and a client with short
 * limits. cleanup drains pending coroutines, then destroys the client, the store and the server in
 * that order. Tests run client coroutines to completion with testing::run, or start them with
 * testing::capture so they can act while a call is under way. They then inspect the recorded
 * requests, the thrown ApiException and the stored tokens.
 */
#include "data/api_client.h"
#include "data/api_exception.h"
#include "domain/format_error.h"
#include "support/async_test.h"
#include "support/fake_server.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

using namespace std::chrono_literals;

namespace {
// The key under which the token store keeps its entry in the backend, used to check whether a
// sign-out removed it.
const QString kEntry = QString::fromLatin1(PersistentTokenStore::kEntry);

QJsonObject obj(const char *json)
{
    // Parses a literal. Invalid JSON or a value that is not an object gives an empty object.
    return QJsonDocument::fromJson(json).object();
}

// The message of a failed task, or "" when it succeeded.
template <typename T> ApiException expectApiFailure(QCoro::Task<T> task)
{
    // Runs the task to its end. Any exception other than ApiException passes through, and a task
    // that succeeds ends in a runtime_error, so a caller always gets an ApiException back or the
    // test fails.
    try {
        testing::run(std::move(task));
    } catch (const ApiException &e) {
        return e;
    }
    throw std::runtime_error("the call did not fail with ApiException");
}

// Reads /hang and notes how long it took to fail.
QCoro::Task<> timedRead(ApiClient *client, const QElapsedTimer *clock, qint64 *elapsed)
{
    // Any failure counts; only the moment the read ends matters, measured on the clock the caller
    // started.
    try {
        co_await client->getJson(QStringLiteral("/hang"));
    } catch (...) {
    }
    *elapsed = clock->elapsed();
}

// Every message the Qt log handler receives while captureMessages is installed, kept to check that
// no token text is logged.
QStringList g_messages;
void captureMessages(QtMsgType, const QMessageLogContext &, const QString &msg)
{
    g_messages << msg;
}
} // namespace

Q_DECLARE_METATYPE(CannedReply)

class TestApiClient : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeServer> server;
    // Shared with the token store so tests can read and write its raw entries behind the store's
    // back.
    std::shared_ptr<MemorySecureStore> backend;
    std::unique_ptr<PersistentTokenStore> store;
    std::unique_ptr<ApiClient> api;
    // How many times the client's session-expired hook fired; reset in init.
    int expiredCalls = 0;

    void makeClient(ApiClientOptions options = fastOptions())
    {
        // Two slashes are added after the server's base address, so each request path shows that
        // the client strips trailing slashes from its base.
        api = std::make_unique<ApiClient>(server->baseUrl() + QStringLiteral("//"), store.get(),
                                          options);
        // Only counts the calls, so tests can assert how often the session was ended.
        api->setOnSessionExpired([this] { ++expiredCalls; });
    }

    static ApiClientOptions fastOptions()
    {
        ApiClientOptions o;
        // Short limits and retry delays of 40 and 100 ms keep failing paths fast. A read that
        // keeps failing waits at least 140 ms across its two retries.
        o.attemptLimit = 2s;
        o.uploadLimit = 2s;
        o.readRetryDelays = {40ms, 100ms};
        return o;
    }

    void signIn(const QString &access = QStringLiteral("acc-1"),
                const QString &refresh = QStringLiteral("ref-1"))
    {
        // Stores tokens and a profile as a signed-in user would have them. The profile is checked
        // later to survive a refresh.
        store->write(Tokens{access, refresh});
        store->writeProfile({{QStringLiteral("id"), QStringLiteral("u1")}});
    }

private Q_SLOTS:
    void init()
    {
        server = std::make_unique<FakeServer>();
        backend = std::make_shared<MemorySecureStore>();
        store = std::make_unique<PersistentTokenStore>(backend);
        expiredCalls = 0;
        makeClient();
    }

    void cleanup()
    {
        // Lets pending coroutines and events finish before the objects they may refer to are
        // destroyed.
        testing::drain();
        api.reset();
        store.reset();
        server.reset();
    }

    void verbsSendTheirMethodHeadersAndBody_data()
    {
        QTest::addColumn<QString>("verb");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<bool>("hasBody");
        QTest::addColumn<bool>("bearer");
        QTest::newRow("getJson") << "get" << QByteArray("GET") << false << true;
        QTest::newRow("getJson without auth")
            << "get-public" << QByteArray("GET") << false << false;
        QTest::newRow("postJson with body") << "post" << QByteArray("POST") << true << true;
        QTest::newRow("postJson without body")
            << "post-empty" << QByteArray("POST") << false << true;
        QTest::newRow("postJson without auth")
            << "post-public" << QByteArray("POST") << true << false;
        QTest::newRow("putJson") << "put" << QByteArray("PUT") << true << true;
        QTest::newRow("deleteJson") << "delete" << QByteArray("DELETE") << false << true;
        QTest::newRow("postAny") << "any" << QByteArray("POST") << true << true;
        QTest::newRow("postNoContent") << "none" << QByteArray("POST") << false << true;
    }

    void verbsSendTheirMethodHeadersAndBody()
    {
        QFETCH(QString, verb);
        QFETCH(QByteArray, method);
        QFETCH(bool, hasBody);
        QFETCH(bool, bearer);
        signIn();
        server->on(method, QStringLiteral("/things/1"), CannedReply::ok(obj(R"({"ok":true})")));
        const QJsonObject body = obj(R"({"name":"Dar Yasmine","n":3})");
        const QString path = QStringLiteral("/things/1");
        // Each row picks one client call. A body is sent only by the calls given one, and a false
        // third argument leaves out the bearer header.
        if (verb == "get")
            testing::run(api->getJson(path));
        else if (verb == "get-public")
            testing::run(api->getJson(path, {}, false));
        else if (verb == "post")
            testing::run(api->postJson(path, body));
        else if (verb == "post-empty")
            testing::run(api->postJson(path));
        else if (verb == "post-public")
            testing::run(api->postJson(path, body, false));
        else if (verb == "put")
            testing::run(api->putJson(path, body));
        else if (verb == "delete")
            testing::run(api->deleteJson(path));
        else if (verb == "any")
            testing::run(api->postAny(path, body));
        else if (verb == "none")
            testing::run(api->postNoContent(path));
        const auto requests = server->requests();
        QCOMPARE(requests.size(), 1);
        const RecordedRequest &r = requests.first();
        QCOMPARE(r.method, method);
        QCOMPARE(r.path, path); // the base address lost its trailing slashes
        QCOMPARE(r.header("accept"), QByteArray("application/json"));
        // Content-Type is sent only with a body; a POST without a body has none.
        QCOMPARE(r.header("content-type"), hasBody ? QByteArray("application/json") : QByteArray());
        if (hasBody)
            QCOMPARE(r.json().toObject(), body);
        else
            QVERIFY(r.body.isEmpty());
        // The access token goes out as a Bearer header only on authenticated calls.
        QCOMPARE(r.header("authorization"), bearer ? QByteArray("Bearer acc-1") : QByteArray());
    }

    void authenticatedCallWithoutTokensHasNoHeader()
    {
        server->on("GET", QStringLiteral("/me"), CannedReply::ok(QJsonObject()));
        testing::run(api->getJson(QStringLiteral("/me")));
        // With no stored tokens, the header is left out rather than sent empty.
        QVERIFY(!server->requests().first().hasHeader("authorization"));
    }

    void queryKeepsOrderAndEncodesEverything()
    {
        server->on("GET", QStringLiteral("/search"), CannedReply::ok(QJsonArray()));
        testing::run(api->getJson(QStringLiteral("/search"),
                                  {{QStringLiteral("z"), QStringLiteral("+213 555")},
                                   {QStringLiteral("a&b"), QStringLiteral("x=y#z")},
                                   {QStringLiteral("q"), QStringLiteral("فندق")}}));
        // Pairs go out in the order given. Every reserved character is percent-encoded, including
        // +, &, =, # and the space as %20, and Arabic text is sent as its UTF-8 bytes.
        QCOMPARE(server->requests().first().query,
                 QStringLiteral("z=%2B213%20555&a%26b=x%3Dy%23z&q=%D9%81%D9%86%D8%AF%D9%82"));
    }

    void pathSegmentsStayInTheirSegment_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("onTheWire");
        QTest::newRow("slash and query") << "a/b?c#d"
                                         << "a%2Fb%3Fc%23d";
        QTest::newRow("dot dot slash") << "../admin"
                                       << "..%2Fadmin";
        QTest::newRow("arabic") << "غرفة 1"
                                << "%D8%BA%D8%B1%D9%81%D8%A9%201";
    }

    void pathSegmentsStayInTheirSegment()
    {
        QFETCH(QString, id);
        QFETCH(QString, onTheWire);
        server->on("GET", QStringLiteral("/units/*"), CannedReply::ok(QJsonObject()));
        // pathSegment encodes one segment, so slashes, query marks and fragment marks in an id
        // cannot change the path the server sees.
        testing::run(
            api->getJson(QStringLiteral("/units/") + pathSegment(id) + QStringLiteral("/photos")));
        QCOMPARE(server->requests().first().path,
                 QStringLiteral("/units/") + onTheWire + QStringLiteral("/photos"));
    }

    void dotSegmentsAreRefused()
    {
        // A segment of only one or two dots is refused with a FormatError, because it would be
        // taken as a dot segment. Three dots are an ordinary name.
        QVERIFY_THROWS_EXCEPTION(FormatError, pathSegment(QStringLiteral("..")));
        QVERIFY_THROWS_EXCEPTION(FormatError, pathSegment(QStringLiteral(".")));
        QCOMPARE(pathSegment(QStringLiteral("...")), QStringLiteral("..."));
    }

    void readsAnyJsonKind_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QJsonValue>("expected");
        QTest::newRow("array") << QByteArray("[1,2]") << QJsonValue(QJsonArray{1, 2});
        QTest::newRow("text") << QByteArray("\"hi\"") << QJsonValue(QStringLiteral("hi"));
        QTest::newRow("number") << QByteArray("12.5") << QJsonValue(12.5);
        // An empty body decodes to an empty object rather than failing.
        QTest::newRow("empty body") << QByteArray() << QJsonValue(QJsonObject());
        // A long list is read on a worker thread, to the same value.
        QJsonArray rows;
        for (int i = 0; i < 5000; ++i)
            rows.append(QJsonObject{{"id", QString::number(i)}, {"name", "Room"}});
        const QByteArray big = QJsonDocument(rows).toJson(QJsonDocument::Compact);
        // The list must exceed 64 KiB, so this row reaches the worker-thread path.
        QVERIFY(big.size() > 64 * 1024);
        QTest::newRow("long list") << big << QJsonValue(rows);
    }

    void readsAnyJsonKind()
    {
        QFETCH(QByteArray, body);
        QFETCH(QJsonValue, expected);
        server->on("GET", QStringLiteral("/v"), CannedReply::raw(200, body));
        QCOMPARE(testing::run(api->getJson(QStringLiteral("/v"))), expected);
    }

    void noContentGivesEmptyObject()
    {
        server->on("DELETE", QStringLiteral("/x"), CannedReply::raw(204, {}));
        // A 204 with no body gives the caller an empty object.
        QCOMPARE(testing::run(api->deleteJson(QStringLiteral("/x"))), QJsonObject());
    }

    void unreadableSuccessIsAFormatError_data()
    {
        QTest::addColumn<QByteArray>("body");
        // postJson promises an object, so a valid array is refused like text that is not JSON or
        // not UTF-8.
        QTest::newRow("array where an object is promised") << QByteArray("[1]");
        QTest::newRow("not JSON") << QByteArray("<html>");
        QTest::newRow("not UTF-8") << QByteArray("{\"a\":\"\xff\"}");
    }

    void unreadableSuccessIsAFormatError()
    {
        QFETCH(QByteArray, body);
        server->on("POST", QStringLiteral("/x"), CannedReply::raw(200, body));
        QVERIFY_THROWS_EXCEPTION(FormatError, testing::run(api->postJson(QStringLiteral("/x"))));
    }

    // A read's body that does not parse is a format error whatever its length (a long one is
    // parsed on a worker thread and its failure thrown to the caller).
    void unreadableReadIsAFormatError_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("short page") << QByteArray("<html>");
        // Over 100 KiB, so both long rows take the worker-thread path.
        QTest::newRow("long page") << QByteArray("<html>") + QByteArray(100 * 1024, 'x');
        QTest::newRow("long list cut short") << QByteArray("[") + QByteArray(100 * 1024, ' ');
    }

    void unreadableReadIsAFormatError()
    {
        QFETCH(QByteArray, body);
        server->on("GET", QStringLiteral("/v"), CannedReply::raw(200, body));
        QVERIFY_THROWS_EXCEPTION(FormatError, testing::run(api->getJson(QStringLiteral("/v"))));
    }

    void errorRepliesDecode_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QByteArray>("details"); // empty: none
        // A full error object gives the code, message and details as sent.
        QTest::newRow("full error")
            << 422
            << QByteArray(R"({"error":{"code":"VALIDATION","message":"m","details":{"f":1}}})")
            << "VALIDATION"
            << "m" << QByteArray(R"({"f":1})");
        // With no usable error object, the code falls back to HTTP_ followed by the status, and
        // the message stays empty.
        QTest::newRow("not JSON") << 500 << QByteArray("oops") << "HTTP_500"
                                  << "" << QByteArray();
        QTest::newRow("error not an object")
            << 400 << QByteArray(R"({"error":"bad"})") << "HTTP_400"
            << "" << QByteArray();
        // Each field is taken or dropped on its own type, so a string code survives a numeric
        // message and an array of details.
        QTest::newRow("code kept when message unusable")
            << 409 << QByteArray(R"({"error":{"code":"TAKEN","message":5,"details":[1]}})")
            << "TAKEN"
            << "" << QByteArray();
        QTest::newRow("code of another type")
            << 400 << QByteArray(R"({"error":{"code":1,"message":"m"}})") << "HTTP_400"
            << "m" << QByteArray();
        // A 401 without a code of its own becomes UNAUTHORIZED.
        QTest::newRow("401 with a code") << 401 << QByteArray(R"({"error":{"code":"X"}})") << "X"
                                         << "" << QByteArray();
        QTest::newRow("bare 401") << 401 << QByteArray() << "UNAUTHORIZED"
                                  << "" << QByteArray();
        // A 302 with a Location header is reported as an error, and the checks below show its
        // target is never requested.
        QTest::newRow("redirect is not followed") << 302 << QByteArray() << "HTTP_302"
                                                  << "" << QByteArray();
    }

    void errorRepliesDecode()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, code);
        QFETCH(QString, message);
        QFETCH(QByteArray, details);
        CannedReply reply = CannedReply::raw(status, body);
        // Every reply carries a Location pointing to another path, so any following of redirects
        // would show up as a request there.
        reply.headers.append(
            {QByteArray("Location"), (server->origin() + "/v1/elsewhere").toUtf8()});
        server->on("POST", QStringLiteral("/x"), reply);
        server->on("POST", QStringLiteral("/elsewhere"), CannedReply::ok(QJsonObject()));
        // auth off: a 401 here is decoded, never cured
        const ApiException e =
            expectApiFailure(api->postJson(QStringLiteral("/x"), QJsonObject(), false));
        QCOMPARE(e.status, status);
        QCOMPARE(e.code, code);
        QCOMPARE(e.message, message);
        QCOMPARE(e.details.has_value(), !details.isEmpty());
        if (e.details)
            QCOMPARE(*e.details, QJsonDocument::fromJson(details).object());
        QCOMPARE(server->count("POST", QStringLiteral("/elsewhere")), 0);
        QCOMPARE(server->count("POST", QStringLiteral("/auth/refresh")), 0);
        // toString packs the status, code and message into one line, for example ApiException(422,
        // VALIDATION, m).
        QCOMPARE(e.toString(),
                 QStringLiteral("ApiException(%1, %2, %3)").arg(status).arg(code, message));
    }

    void readRetriesAfterFailures()
    {
        // Two gateway failures, then success, so the read is tried three times in all.
        server->onSequence("GET", QStringLiteral("/r"),
                           {CannedReply::raw(502, {}),
                            CannedReply::error(504, QStringLiteral("DOWN")),
                            CannedReply::ok(obj(R"({"third":true})"))});
        QElapsedTimer clock;
        clock.start();
        const QJsonValue v = testing::run(api->getJson(QStringLiteral("/r")));
        QCOMPARE(v.toObject().value(QLatin1String("third")).toBool(), true);
        QCOMPARE(server->count("GET", QStringLiteral("/r")), 3);
        // 125 ms is a floor just under the 40 + 100 ms delays of fastOptions, leaving room for
        // timer slack.
        QVERIFY2(clock.elapsed() >= 125, "the retry delays were not waited");
    }

    void readGivesUpAfterThreeGatewayErrors()
    {
        // Every reply is 503. With two retry delays, the read gives up after its third attempt and
        // keeps the server's own code.
        server->on("GET", QStringLiteral("/r"), CannedReply::error(503, QStringLiteral("MAINT")));
        const ApiException e = expectApiFailure(api->getJson(QStringLiteral("/r")));
        QCOMPARE(e.status, 503);
        QCOMPARE(e.code, QStringLiteral("MAINT"));
        QCOMPARE(server->count("GET", QStringLiteral("/r")), 3);
    }

    // The client goes while a read waits to retry: the read ends as a network failure and
    // nothing more is sent.
    void clientDeletedWhileAReadWaitsToRetry()
    {
        ApiClientOptions options = fastOptions();
        // One long retry delay, so the client can be deleted while the read waits.
        options.readRetryDelays = {500ms};
        makeClient(options);
        server->on("GET", QStringLiteral("/r"), CannedReply::raw(503, {}));
        std::optional<QJsonValue> value;
        std::exception_ptr error;
        bool done = false;
        testing::capture(api->getJson(QStringLiteral("/r")), &value, &error, &done);
        QTRY_COMPARE(server->count("GET", QStringLiteral("/r")), 1);
        // Waiting until the first answer is read makes sure the deletion lands during the retry
        // wait, not during the request.
        QTRY_VERIFY(testing::answered(api.get())); // the first answer is read: the wait begins
        QVERIFY(!done);
        api.reset();
        QTRY_VERIFY(done);
        QVERIFY(error);
        try {
            std::rethrow_exception(error);
        } catch (const ApiException &e) {
            QCOMPARE(e.status, 0);
            QCOMPARE(e.code, QStringLiteral("NETWORK"));
        }
        QCOMPARE(server->count("GET", QStringLiteral("/r")), 1);
        // Leaves a client in place, as after init, for cleanup.
        makeClient();
    }

    void readsUnderWayEndWhenTheProgramQuits_data()
    {
        QTest::addColumn<bool>("held");
        QTest::newRow("waiting for its answer") << true;
        QTest::newRow("waiting to be sent again") << false;
    }

    // The program's loop returns: a read under way ends there, as a network failure, with no
    // event processed after (nothing would resume it later, and its coroutine stayed in memory
    // until the process ended); nothing more is sent.
    void readsUnderWayEndWhenTheProgramQuits()
    {
        QFETCH(bool, held);
        ApiClientOptions options = fastOptions();
        // A 30 s delay, far longer than the test, so the read is still waiting when the loop ends.
        options.readRetryDelays = {30s};
        makeClient(options);
        // In the held row the server withholds its answer, so the read is stuck awaiting a reply
        // rather than a retry delay.
        if (held)
            server->holdNext("GET", QStringLiteral("/r"));
        server->on("GET", QStringLiteral("/r"), CannedReply::raw(503, {}));
        std::optional<QJsonValue> value;
        std::exception_ptr error;
        bool done = false;
        auto reading = testing::capture(api->getJson(QStringLiteral("/r")), &value, &error, &done);
        QTRY_COMPARE(server->count("GET", QStringLiteral("/r")), 1);
        if (!held)
            QTRY_VERIFY(testing::answered(api.get())); // the wait before the next attempt begins
        QVERIFY(!done);

        // The quit is queued before exec starts, so the loop returns at once, and the read must
        // have ended by then.
        QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
        QCoreApplication::exec();
        QVERIFY(done);
        QVERIFY(error);
        try {
            std::rethrow_exception(error);
        } catch (const ApiException &e) {
            QCOMPARE(e.code, QStringLiteral("NETWORK"));
        }
        // Once the loop has returned, a new read fails at once and is not sent.
        QVERIFY_THROWS_EXCEPTION(ApiException, testing::run(api->getJson(QStringLiteral("/r"))));
        QCOMPARE(server->count("GET", QStringLiteral("/r")), 1);
        // Lets the withheld reply go before the server is destroyed.
        if (held)
            server->releaseHeld();
        makeClient();
    }

    void writesAreNeverRepeated_data()
    {
        QTest::addColumn<bool>("drop");
        QTest::newRow("503") << false;
        QTest::newRow("connection dropped") << true;
    }

    void writesAreNeverRepeated()
    {
        QFETCH(bool, drop);
        // A dropped connection closes without any reply.
        server->on("POST", QStringLiteral("/w"),
                   drop ? CannedReply::dropped() : CannedReply::raw(503, {}));
        const ApiException e = expectApiFailure(api->postJson(QStringLiteral("/w"), QJsonObject()));
        QCOMPARE(e.status, drop ? 0 : 503);
        QCOMPARE(e.code, drop ? QStringLiteral("NETWORK") : QStringLiteral("HTTP_503"));
        // Qt's transport itself resends once on a connection closed before any reply; our
        // client adds no attempt of its own to a write, and a repeat carries the reference of
        // the attempt it repeats, so that the server can drop it.
        const QList<RecordedRequest> sent = server->requestsTo("POST", QStringLiteral("/w"));
        // When the connection is dropped, the only extra request allowed is the transport's own;
        // with a 503 there is none.
        QVERIFY(sent.size() <= (drop ? 2 : 1));
        QVERIFY(!sent.first().header("Idempotency-Key").isEmpty());
        for (const RecordedRequest &r : sent)
            QCOMPARE(r.header("Idempotency-Key"), sent.first().header("Idempotency-Key"));
    }

    // Each write the client decides on has a reference of its own; reads have none.
    void everyWriteAttemptHasItsOwnReference()
    {
        signIn();
        // Every method is answered OK on /x, and uploads go to /up.
        for (const char *method : {"GET", "POST", "PUT", "DELETE"})
            server->on(method, QStringLiteral("/x"), CannedReply::ok(QJsonObject()));
        server->on("POST", QStringLiteral("/up"), CannedReply::ok(QJsonObject()));
        testing::run(api->getJson(QStringLiteral("/x")));
        testing::run(api->postJson(QStringLiteral("/x"), QJsonObject()));
        testing::run(api->postJson(QStringLiteral("/x"), QJsonObject()));
        testing::run(api->putJson(QStringLiteral("/x"), QJsonObject()));
        testing::run(api->deleteJson(QStringLiteral("/x")));
        testing::run(api->uploadFile(QStringLiteral("/up"), "bytes", QStringLiteral("f.png")));
        QSet<QByteArray> keys;
        for (const RecordedRequest &r : server->requests()) {
            if (r.method == "GET") {
                QVERIFY(!r.hasHeader("Idempotency-Key"));
                continue;
            }
            QVERIFY(!r.header("Idempotency-Key").isEmpty());
            keys.insert(r.header("Idempotency-Key"));
        }
        // Five writes, including the two identical POSTs, give five different keys.
        QCOMPARE(keys.size(), 5);
    }

    void callerKeyIsResentUnchanged_data()
    {
        QTest::addColumn<QString>("call");
        for (const char *call : {"postJson", "putJson", "postAny", "uploadFile"})
            QTest::newRow(call) << QString::fromLatin1(call);
    }

    // A caller's own key goes with every sending of its write: the user's resend, and the send
    // again with a renewed token.
    void callerKeyIsResentUnchanged()
    {
        QFETCH(QString, call);
        signIn();
        const QByteArray method = call == u"putJson" ? "PUT" : "POST";
        // Only the renewed token acc-2 is accepted, so the first send is refused with 401 and
        // resent after the refresh.
        server->onHandler(method, QStringLiteral("/k"), [](const RecordedRequest &r) {
            if (r.header("authorization") == "Bearer acc-2")
                return CannedReply::ok(QJsonObject());
            return CannedReply::error(401, QStringLiteral("TOKEN_EXPIRED"));
        });
        server->on("POST", QStringLiteral("/auth/refresh"),
                   CannedReply::ok(obj(R"({"accessToken":"acc-2","refreshToken":"ref-2"})")));
        const QString key = ApiClient::newWriteKey();
        QVERIFY(!key.isEmpty());
        // Two calls give two different keys.
        QCOMPARE(ApiClient::newWriteKey() == key, false);
        for (int i = 0; i < 2; ++i) {
            if (call == u"postJson")
                testing::run(api->postJson(QStringLiteral("/k"), QJsonObject(), true, key));
            else if (call == u"putJson")
                testing::run(api->putJson(QStringLiteral("/k"), QJsonObject(), key));
            else if (call == u"postAny")
                testing::run(api->postAny(QStringLiteral("/k"), QJsonObject(), key));
            else
                testing::run(api->uploadFile(QStringLiteral("/k"), "bytes", QStringLiteral("f.png"),
                                             {}, key));
        }
        const QList<RecordedRequest> sent = server->requestsTo(method, QStringLiteral("/k"));
        QCOMPARE(sent.size(), 3); // refused once for the token, then twice taken
        // The refused send, its resend with the new token and the second call all carry the
        // caller's key.
        for (const RecordedRequest &r : sent)
            QCOMPARE(r.header("Idempotency-Key"), key.toUtf8());
    }

    // No attempt ends before its limit (a coarse timer would end some of them up to 5% early).
    void attemptLimitIsNeverCutShort()
    {
        // The reply comes after 5 s, longer than every limit below, so each read ends at its own
        // limit.
        server->on("GET", QStringLiteral("/hang"), CannedReply::ok(QJsonObject()).after(5s));
        struct Attempt
        {
            std::unique_ptr<ApiClient> client;
            qint64 limit = 0;
            qint64 elapsed = -1;
            QElapsedTimer clock;
        };
        std::vector<std::unique_ptr<Attempt>> attempts;
        for (int i = 0; i < 12; ++i) {
            auto a = std::make_unique<Attempt>();
            // Limits from 401 to 478 ms in steps of 7 ms, so the reads end at moments spread
            // across timer ticks.
            a->limit = 401 + 7 * i;
            ApiClientOptions o = fastOptions();
            o.attemptLimit = std::chrono::milliseconds(a->limit);
            // No retries, so each client makes exactly one attempt.
            o.readRetryDelays = {};
            a->client = std::make_unique<ApiClient>(server->baseUrl(), store.get(), o);
            attempts.push_back(std::move(a));
        }
        for (auto &a : attempts) {
            a->clock.start();
            // Started without being awaited; it records its result into the Attempt, which the
            // vector keeps alive until the checks below.
            timedRead(a->client.get(), &a->clock, &a->elapsed);
        }
        // Waits up to 4 s for every read to end.
        QTRY_VERIFY_WITH_TIMEOUT(std::all_of(attempts.cbegin(), attempts.cend(),
                                             [](const auto &a) { return a->elapsed >= 0; }),
                                 4000);
        for (const auto &a : attempts)
            QVERIFY2(
                a->elapsed >= a->limit,
                qPrintable(
                    QStringLiteral("%1 ms limit ended after %2 ms").arg(a->limit).arg(a->elapsed)));
    }

    // A client deleted while its read waits to retry ends the read: no retry reaches the server
    // and nothing of the client is touched after it is gone.
    void clientGoneBeforeTheRetry()
    {
        server->on("GET", QStringLiteral("/r"), CannedReply::raw(502, {}));
        ApiClientOptions o = fastOptions();
        // The client is deleted after the first 502 arrives, before the retry falls due 150 ms
        // later.
        o.readRetryDelays = {150ms};
        makeClient(o);
        std::optional<QJsonValue> value;
        std::exception_ptr error;
        bool done = false;
        testing::capture(api->getJson(QStringLiteral("/r")), &value, &error, &done);
        QTRY_COMPARE(server->count("GET", QStringLiteral("/r")), 1);
        api.reset();
        QTRY_VERIFY(done);
        QVERIFY(error);
        QVERIFY_THROWS_EXCEPTION(ApiException, std::rethrow_exception(error));
        // Waits past the retry delay to show that no retry is sent afterwards.
        testing::settle(300ms);
        QCOMPARE(server->count("GET", QStringLiteral("/r")), 1);
    }

    void noServerIsANetworkFailure()
    {
        const quint16 port = server->port();
        // With the server gone nothing listens on that port, so connections are refused.
        server.reset();
        api = std::make_unique<ApiClient>(QStringLiteral("http://127.0.0.1:%1/v1").arg(port),
                                          store.get(), fastOptions());
        QElapsedTimer clock;
        clock.start();
        const ApiException e = expectApiFailure(api->getJson(QStringLiteral("/x")));
        QCOMPARE(e.status, 0);
        QCOMPARE(e.code, QStringLiteral("NETWORK"));
        QCOMPARE(e.message, QString());
        // A refused connection is retried like a gateway error, so the read takes at least the two
        // delays.
        QVERIFY2(clock.elapsed() >= 125, "a read gave up before its two retries");
        // A new server, so cleanup has one to reset.
        server = std::make_unique<FakeServer>();
    }

    void slowReplyIsAbandonedAtTheLimit()
    {
        ApiClientOptions o = fastOptions();
        o.attemptLimit = 300ms;
        makeClient(o);
        // The body drips in slowly, so bytes keep arriving past the 300 ms limit. The limit covers
        // the whole attempt, not the gap between bytes.
        server->on("POST", QStringLiteral("/slow"),
                   CannedReply::raw(200, QByteArray(200, ' ') + "{}").trickled(15ms));
        QElapsedTimer clock;
        clock.start();
        const ApiException e =
            expectApiFailure(api->postJson(QStringLiteral("/slow"), QJsonObject()));
        QCOMPARE(e.code, QStringLiteral("NETWORK"));
        // Writes are not retried, so the single bounded attempt ends well under 2 s.
        QVERIFY2(clock.elapsed() < 2000, "the attempt was not bounded as a whole");
    }

    void concurrentExpiredRequestsShareOneRefresh()
    {
        signIn();
        // Each item is refused until its request carries acc-2, then answers with its own path.
        server->onHandler("GET", QStringLiteral("/item/*"), [](const RecordedRequest &r) {
            if (r.header("authorization") == "Bearer acc-2")
                return CannedReply::ok(QJsonObject{{QStringLiteral("path"), r.path}});
            return CannedReply::error(401, QStringLiteral("TOKEN_EXPIRED"));
        });
        server->on(
            "POST", QStringLiteral("/auth/refresh"),
            CannedReply::ok(obj(R"({"accessToken":"acc-2","refreshToken":"ref-2"})")).after(100ms));
        g_messages.clear();
        // Captures every log line during the run, to check that no token reaches one.
        const auto previous = qInstallMessageHandler(captureMessages);
        auto all = [](ApiClient *api) -> QCoro::Task<QStringList> {
            // All three reads are started before any is awaited, so their refusals overlap.
            auto a = api->getJson(QStringLiteral("/item/a"));
            auto b = api->getJson(QStringLiteral("/item/b"));
            auto c = api->getJson(QStringLiteral("/item/c"));
            QStringList paths;
            paths << (co_await a).toObject().value(QLatin1String("path")).toString();
            paths << (co_await b).toObject().value(QLatin1String("path")).toString();
            paths << (co_await c).toObject().value(QLatin1String("path")).toString();
            co_return paths;
        };
        const QStringList paths = testing::run(all(api.get()));
        qInstallMessageHandler(previous);
        QCOMPARE(paths, QStringList({"/item/a", "/item/b", "/item/c"}));
        QCOMPARE(server->count("POST", QStringLiteral("/auth/refresh")), 1);
        // Three refused reads plus three resends after the one shared refresh.
        QCOMPARE(server->count("GET", QStringLiteral("/item/*")), 6);
        const RecordedRequest refresh =
            server->requestsTo("POST", QStringLiteral("/auth/refresh")).first();
        // The refresh sends the refresh token in its body and carries no bearer header.
        QVERIFY(!refresh.hasHeader("authorization"));
        QCOMPARE(refresh.json().toObject(), obj(R"({"refreshToken":"ref-1"})"));
        // Both new tokens replace the old ones, and the profile is kept.
        QCOMPARE(store->tokens(), std::optional<Tokens>(Tokens{"acc-2", "ref-2"}));
        QCOMPARE(store->profile()->value(QStringLiteral("id")), QStringLiteral("u1"));
        testing::run(store->reload());
        QCOMPARE(store->tokens()->refresh, QStringLiteral("ref-2")); // persisted
        // A successful refresh does not end the session.
        QCOMPARE(expiredCalls, 0);
        for (const QString &m : std::as_const(g_messages)) {
            QVERIFY2(!m.contains(QLatin1String("acc-")) && !m.contains(QLatin1String("ref-")),
                     "a token reached a diagnostic line");
        }
    }

    void refreshRefusedEndsTheSession_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("400") << 400;
        QTest::newRow("401") << 401;
        QTest::newRow("403") << 403;
    }

    void refreshRefusedEndsTheSession()
    {
        QFETCH(int, status);
        signIn();
        // Both reads are refused, so both wait on the one refresh.
        server->on("GET", QStringLiteral("/a"), CannedReply::raw(401, {}));
        server->on("GET", QStringLiteral("/b"), CannedReply::raw(401, {}));
        server->on("POST", QStringLiteral("/auth/refresh"),
                   CannedReply::error(status, QStringLiteral("REFRESH_INVALID")).after(50ms));
        auto both = [](ApiClient *api) -> QCoro::Task<QStringList> {
            auto a = api->getJson(QStringLiteral("/a"));
            auto b = api->getJson(QStringLiteral("/b"));
            QStringList codes;
            for (auto *t : {&a, &b}) {
                try {
                    co_await *t;
                } catch (const ApiException &e) {
                    codes << QStringLiteral("%1 %2").arg(e.status).arg(e.code);
                }
            }
            co_return codes;
        };
        QCOMPARE(testing::run(both(api.get())),
                 QStringList({"401 UNAUTHORIZED", "401 UNAUTHORIZED"}));
        // The hook fires once for both refused reads, and the tokens, the profile and the backend
        // entry are all removed.
        QCOMPARE(expiredCalls, 1);
        QVERIFY(!store->tokens());
        QVERIFY(!store->profile());
        testing::run(store->reload());
        QVERIFY(!backend->entries.contains(kEntry));
        QCOMPARE(server->count("POST", QStringLiteral("/auth/refresh")), 1);
    }

    void refreshWithoutUsableAnswerKeepsTheSession_data()
    {
        QTest::addColumn<QByteArray>("kind");
        QTest::newRow("500") << QByteArray("500");
        QTest::newRow("200 without tokens") << QByteArray("200");
        QTest::newRow("no reply") << QByteArray("drop");
    }

    void refreshWithoutUsableAnswerKeepsTheSession()
    {
        QFETCH(QByteArray, kind);
        signIn();
        server->on("PUT", QStringLiteral("/p"), CannedReply::raw(401, {}));
        // A server error, a reply without a string accessToken, and a dropped connection are all
        // unusable answers that leave the session as it was.
        server->on("POST", QStringLiteral("/auth/refresh"),
                   kind == "500"   ? CannedReply::raw(500, {})
                   : kind == "200" ? CannedReply::ok(obj(R"({"accessToken":1})"))
                                   : CannedReply::dropped());
        const ApiException e = expectApiFailure(api->putJson(QStringLiteral("/p"), QJsonObject()));
        QCOMPARE(e.status, 0);
        // The caller sees REFRESH_UNAVAILABLE with status 0, the old tokens stay, and the hook is
        // not called.
        QCOMPARE(e.code, QStringLiteral("REFRESH_UNAVAILABLE"));
        QCOMPARE(store->tokens()->access, QStringLiteral("acc-1"));
        QCOMPARE(expiredCalls, 0);
    }

    void expiredWithoutStoredTokensCallsTheHook()
    {
        // With no tokens to refresh, a 401 goes straight to the hook and no refresh is tried.
        server->on("GET", QStringLiteral("/me"), CannedReply::raw(401, {}));
        const ApiException e = expectApiFailure(api->getJson(QStringLiteral("/me")));
        QCOMPARE(e.code, QStringLiteral("UNAUTHORIZED"));
        QCOMPARE(expiredCalls, 1);
        QCOMPARE(server->count("POST", QStringLiteral("/auth/refresh")), 0);
    }

    void refreshUsesTheNewestStoredToken()
    {
        signIn();
        // Another writer stored a newer refresh token behind the store's back.
        backend->entries.insert(kEntry, R"({"access":"acc-9","refresh":"ref-9","profile":null})");
        // The first /me is refused and the second is answered.
        server->onSequence("GET", QStringLiteral("/me"),
                           {CannedReply::raw(401, {}), CannedReply::ok(QJsonObject())});
        server->on("POST", QStringLiteral("/auth/refresh"),
                   CannedReply::ok(obj(R"({"accessToken":"acc-10","refreshToken":"ref-10"})")));
        testing::run(api->getJson(QStringLiteral("/me")));
        // The refresh sends the token found in the backend, not the one the store held in memory.
        QCOMPARE(
            server->requestsTo("POST", QStringLiteral("/auth/refresh")).first().json().toObject(),
            obj(R"({"refreshToken":"ref-9"})"));
        QCOMPARE(server->requestsTo("GET", QStringLiteral("/me")).last().header("authorization"),
                 QByteArray("Bearer acc-10"));
    }

    void resentRequestIsNotRefreshedTwice()
    {
        signIn();
        // Every /me is refused, even with the renewed token.
        server->on("GET", QStringLiteral("/me"), CannedReply::raw(401, {}));
        server->on("POST", QStringLiteral("/auth/refresh"),
                   CannedReply::ok(obj(R"({"accessToken":"acc-2","refreshToken":"ref-2"})")));
        const ApiException e = expectApiFailure(api->getJson(QStringLiteral("/me")));
        QCOMPARE(e.status, 401);
        // One refresh and one resend; the second 401 is returned to the caller rather than
        // refreshed again.
        QCOMPARE(server->count("GET", QStringLiteral("/me")), 2);
        QCOMPARE(server->count("POST", QStringLiteral("/auth/refresh")), 1);
    }

    void refreshAnsweredAfterSignOutStoresNothing()
    {
        signIn();
        server->on("GET", QStringLiteral("/me"), CannedReply::raw(401, {}));
        server->on(
            "POST", QStringLiteral("/auth/refresh"),
            CannedReply::ok(obj(R"({"accessToken":"acc-2","refreshToken":"ref-2"})")).after(150ms));
        // When the refresh request arrives, the tokens are cleared before its delayed answer
        // lands.
        connect(server.get(), &FakeServer::requestReceived, this, [this] {
            if (server->count("POST", QStringLiteral("/auth/refresh")) == 1)
                store->write(std::nullopt); // the user signs out meanwhile
        });
        const ApiException e = expectApiFailure(api->getJson(QStringLiteral("/me")));
        QCOMPARE(e.status, 401);
        // The late answer must not bring the tokens back, either in memory or in the backend.
        QVERIFY(!store->tokens());
        testing::run(store->reload());
        QVERIFY(!store->tokens());
        QVERIFY(!backend->entries.contains(kEntry));
    }

    void uploadSendsOneMultipartPost()
    {
        signIn();
        server->onHandler("POST", QStringLiteral("/proofs"), [](const RecordedRequest &r) {
            // Uploads with the old token are refused, so the upload is sent twice, once on each
            // side of a refresh.
            if (r.header("authorization") != "Bearer acc-2")
                return CannedReply::raw(401, {});
            return CannedReply::ok(obj(R"({"id":"p1"})"));
        });
        server->on("POST", QStringLiteral("/auth/refresh"),
                   CannedReply::ok(obj(R"({"accessToken":"acc-2","refreshToken":"ref-2"})")));
        // Binary bytes, including a zero byte, must arrive unchanged.
        const QByteArray bytes("\x89PNG\r\n\x00\x01", 8);
        const QJsonObject reply = testing::run(
            api->uploadFile(QStringLiteral("/proofs"), bytes, QStringLiteral("re\"ceipt\r\n.png"),
                            {{QStringLiteral("amountMinor"), QStringLiteral("150000")}}));
        QCOMPARE(reply.value(QLatin1String("id")).toString(), QStringLiteral("p1"));
        const auto sent = server->requestsTo("POST", QStringLiteral("/proofs"));
        QCOMPARE(sent.size(), 2);
        const RecordedRequest &last = sent.last();
        QVERIFY(last.header("content-type").startsWith("multipart/form-data"));
        QCOMPARE(last.header("accept"), QByteArray("application/json"));
        const auto parts = last.multipart();
        QCOMPARE(parts.size(), 2);
        QCOMPARE(parts.at(0).name(), QByteArray("amountMinor"));
        QCOMPARE(parts.at(0).body, QByteArray("150000"));
        QCOMPARE(parts.at(1).name(), QByteArray("file"));
        QCOMPARE(parts.at(1).contentType, QByteArray("application/octet-stream"));
        QCOMPARE(parts.at(1).body, bytes);
        // The file name cannot break out of its header parameter.
        QVERIFY(!parts.at(1).disposition.contains('\n'));
        // The quote is escaped and the line break removed from the filename parameter.
        QVERIFY(parts.at(1).disposition.contains("filename=\"re\\\"ceipt.png\""));
    }

    void uploadIsNeverRetried()
    {
        signIn();
        server->on("POST", QStringLiteral("/proofs"), CannedReply::dropped());
        // An upload is a write, so a dropped connection ends it as a network failure without a
        // retry by the client.
        const ApiException e = expectApiFailure(
            api->uploadFile(QStringLiteral("/proofs"), "x", QStringLiteral("a.pdf")));
        QCOMPARE(e.code, QStringLiteral("NETWORK"));
        QVERIFY(server->count("POST", QStringLiteral("/proofs")) <=
                2); // see writesAreNeverRepeated
    }

    // The server keeps each connection open as real ones do: calls made one after the other
    // go over one connection, whatever their replies.
    void callsInTurnShareOneConnection_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<CannedReply>("reply");
        QTest::newRow("reads") << QByteArray("GET") << CannedReply::ok(obj(R"({"n":1})"));
        QTest::newRow("writes") << QByteArray("POST") << CannedReply::ok(obj(R"({"n":1})"));
        // No-content replies and error replies must also leave the connection open for the next
        // call.
        QTest::newRow("no content") << QByteArray("POST") << CannedReply::raw(204, {});
        QTest::newRow("refusals") << QByteArray("GET")
                                  << CannedReply::error(404, QStringLiteral("NOT_FOUND"));
        QTest::newRow("slow replies")
            << QByteArray("GET") << CannedReply::ok(obj(R"({"n":1})")).trickled(1ms);
    }

    void callsInTurnShareOneConnection()
    {
        QFETCH(QByteArray, method);
        QFETCH(CannedReply, reply);
        signIn();
        server->on(method, QStringLiteral("/things"), reply);
        for (int i = 0; i < 4; ++i) {
            try {
                if (method == "GET")
                    testing::run(api->getJson(QStringLiteral("/things")));
                else
                    testing::run(api->postJson(QStringLiteral("/things"), QJsonObject()));
            } catch (const ApiException &e) {
                // Only the refusal row throws, each time with its 404.
                QCOMPARE(e.status, 404);
            }
        }
        QCOMPARE(server->count(method, QStringLiteral("/things")), 4);
        // All four calls went over a single connection.
        QCOMPARE(server->connectionCount(), 1);
    }

    // Requests sent at once on one connection are answered in their order, whatever the delay
    // or hold of each reply; one that asks for the connection to end is answered, then it ends.
    void pipelinedRequestsAreAnsweredInOrder()
    {
        server->on("GET", QStringLiteral("/slow"), CannedReply::ok(obj(R"({"n":1})")).after(50ms));
        server->on("GET", QStringLiteral("/held"), CannedReply::ok(obj(R"({"n":2})")));
        server->on("GET", QStringLiteral("/fast"), CannedReply::ok(obj(R"({"n":3})")));
        server->on("GET", QStringLiteral("/last"), CannedReply::ok(obj(R"({"n":4})")));
        // The next /held reply is withheld until releaseHeld.
        server->holdNext("GET", QStringLiteral("/held"));
        QTcpSocket socket;
        QByteArray received;
        connect(&socket, &QTcpSocket::readyRead, this, [&] { received += socket.readAll(); });
        socket.connectToHost(QHostAddress::LocalHost, server->port());
        QVERIFY(socket.waitForConnected(2000));
        // Three requests in one write, pipelined on one connection.
        socket.write("GET /v1/slow HTTP/1.1\r\nHost: a\r\n\r\n"
                     "GET /v1/held HTTP/1.1\r\nHost: a\r\n\r\n"
                     "GET /v1/fast HTTP/1.1\r\nHost: a\r\n\r\n");
        // The fast reply was ready long before the slow one: it still waits for the held one.
        QTRY_VERIFY_WITH_TIMEOUT(received.contains(R"({"n":1})"), 5000);
        QCOMPARE(server->requests().size(), 3);
        // The fast reply, though ready, is not sent ahead of the held one.
        QVERIFY(!received.contains(R"("n":3)"));
        QCOMPARE(server->heldCount(), 1);
        server->releaseHeld();
        QTRY_VERIFY_WITH_TIMEOUT(received.contains(R"({"n":3})"), 5000);
        const qsizetype first = received.indexOf(R"({"n":1})");
        const qsizetype second = received.indexOf(R"({"n":2})");
        const qsizetype third = received.indexOf(R"({"n":3})");
        QVERIFY(first >= 0 && first < second && second < third);
        // Each reply body is 7 bytes, such as {"n":1}, and none asks for the connection to close.
        QCOMPARE(received.count("HTTP/1.1 200 OK"), 3);
        QCOMPARE(received.count("Content-Length: 7\r\n"), 3);
        QVERIFY(!received.contains("Connection: close"));
        QCOMPARE(socket.state(), QAbstractSocket::ConnectedState);

        // A request asking to close is answered, and then the server closes the socket.
        socket.write("GET /v1/last HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n");
        QTRY_COMPARE_WITH_TIMEOUT(socket.state(), QAbstractSocket::UnconnectedState, 5000);
        QVERIFY(received.endsWith(R"({"n":4})"));
        QVERIFY(received.contains("Connection: close\r\n"));
        // Still only one connection counted, the raw socket's.
        QCOMPARE(server->connectionCount(), 1);
    }
};

QTEST_GUILESS_MAIN(TestApiClient)
#include "tst_api_client.moc"
