#pragma once

#include "dev_server/market.h"
#include "dev_server/sign_in.h"
#include "support/fake_server.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>

class QTimer;

namespace devserver {

struct DevServerOptions
{
    quint16 port = 8787;                            // 0: any free port
    std::chrono::milliseconds requestEvery{180000}; // 0: no new requests by themselves
    SignIn::Options signIn;
    Clock clock = [] { return QDateTime::currentDateTimeUtc(); };
    std::function<void(const QString &)> say = [](const QString &) {};
};

// The marketplace's HTTP interface on 127.0.0.1 over the in-memory Market. Public routes (sign-in,
// settings, catalogue) need no token; every other one answers 401 without a valid access token.
class DevServer : public QObject
{
    Q_OBJECT
public:
    explicit DevServer(DevServerOptions options, QObject *parent = nullptr);
    ~DevServer() override;

    bool isListening() const;
    QString errorString() const;
    quint16 port() const;
    QString baseUrl() const;

    Market &market() { return m_market; }
    // The HTTP engine, for tests that script one answer or hold one back.
    FakeServer &http() { return *m_http; }
    // Adds a guest request now (what the timer does) and tells the console.
    void addRequest();
    // Ends every sign-in, as an expiry or a sign-out elsewhere would.
    void endAllSessions() { m_signIn.endAllSessions(); }
    // Test aid: the next request to `path` (as sent, without "/v1") is carried out (or answered
    // from its key), but the connection is closed before its reply, as a network that drops
    // would do. Given twice, the transport's own resend is lost too.
    void dropNextReply(const QByteArray &method, const QString &path);
    // Test aid: the next request to `path` is carried out, but its reply comes as a success whose
    // body is broken JSON.
    void breakNextReply(const QByteArray &method, const QString &path);
    // Forgets the drops and breaks still to come.
    void keepReplies();
    // How many repeated writes were answered with their first reply instead of running again.
    int repeatsAnswered() const { return m_repeatsAnswered; }
    // Test aid: a server that ignores "Idempotency-Key" and, as a unique constraint would,
    // refuses (409 DUPLICATE) a create whose content repeats one it carried out.
    void setHonourKeys(bool on) { m_honourKeys = on; }
    // How many uploaded images the server keeps.
    int storedImages() const;

private:
    struct Call
    {
        QStringList args; // the path's "{}" segments, decoded
        QJsonObject body;
        QMap<QString, QString> query;
        QByteArray authorization;
        QString userId;
        QList<RecordedRequest::Part> parts; // of a multipart upload
    };
    using Handler = std::function<QJsonValue(const Call &)>;
    struct Route
    {
        QByteArray method;
        QStringList pattern;
        bool open; // served without a token
        Handler handler;
        bool anyOrg; // checks the organisation itself (not only the demo property)
    };

    void route(const char *method, const char *pattern, Handler handler);
    void open(const char *method, const char *pattern, Handler handler);
    void addRoutes();
    // Each area's routes and in-memory state live in a file of their own (routes_<area>.cpp).
    struct AccountState;
    struct DeskState;
    struct MoreState;
    struct BookingFileState;
    void addAccountRoutes();
    void addDeskRoutes();
    void addMoreRoutes();
    void addBookingFileRoutes();
    // What "stay/me" answers now (the More area's test aid may have changed it).
    QJsonObject currentMember() const;
    struct PricesState;
    void addPricesRoutes();
    struct TimelineState;
    struct AuditState;
    struct ExpensesState;
    void addTimelineRoutes();
    void addAuditRoutes();
    void addExpensesRoutes();
    void addPortfolioRoutes();
    // The member as "stay/me" answers it (the More area's test aid may change it).
    QJsonObject member() const;
    // A 403 FORBIDDEN refusal unless the member holds the permission.
    void requirePermission(const QString &permission) const;
    struct ReportsState;
    struct GuestsState;
    void addReportsRoutes();
    void addGuestsRoutes();
    bool memberCan(const QString &permission) const;
    // The period report of the nights from day `from` up to day `to` (day numbers, `to` left out).
    QJsonObject report(qint64 from, qint64 to) const;
    // The count and average rating of the reviews written before `before`.
    QJsonObject reviewFigures(const QString &before) const;
    // The invoices issued so far (kept with the booking file), in the order issued.
    struct IssuedInvoice
    {
        QString bookingId;
        QString code;
        QDateTime issuedAt;
    };
    QList<IssuedInvoice> issuedInvoices() const;
    // Issues the demo's invoice of a booking at `at` (none when it already has one).
    void issueDemoInvoice(const QString &bookingId, const QDateTime &at);
    // Properties the More area's test aid adds to the partner's list.
    QJsonArray extraOrganizations() const;
    std::shared_ptr<AccountState> m_account;
    std::shared_ptr<DeskState> m_desk;
    std::shared_ptr<MoreState> m_more;
    std::shared_ptr<BookingFileState> m_bookingFile;
    std::shared_ptr<PricesState> m_prices;
    std::shared_ptr<TimelineState> m_timeline;
    std::shared_ptr<AuditState> m_audit;
    std::shared_ptr<ExpensesState> m_expenses;
    std::shared_ptr<ReportsState> m_reports;
    std::shared_ptr<GuestsState> m_guests;
    struct ChannelsState;
    void addChannelsRoutes();
    std::shared_ptr<ChannelsState> m_channels;
    struct MoneyState;
    void addMoneyRoutes();
    bool ownerOrManager() const;
    std::shared_ptr<MoneyState> m_money;
    struct RoomsState;
    void addRoomsRoutes();
    std::shared_ptr<RoomsState> m_rooms;
    struct StaffState;
    struct SettingsState;
    void addStaffRoutes();
    void addSettingsRoutes();
    std::shared_ptr<StaffState> m_staff;
    std::shared_ptr<SettingsState> m_settings;
    struct UnitsState;
    void addUnitsRoutes();
    std::shared_ptr<UnitsState> m_units;
    CannedReply dispatch(const RecordedRequest &request);
    // Runs a request once: a write that comes again with the same "Idempotency-Key" gets the
    // reply of its first coming (HTTP stacks resend a request whose connection dropped).
    CannedReply once(const RecordedRequest &request,
                     const std::function<CannedReply(const RecordedRequest &)> &answer);
    // What makes a create the same as another for a unique constraint (none for other requests).
    static QByteArray contentOf(const RecordedRequest &request);

    DevServerOptions m_options;
    Market m_market;
    SignIn m_signIn;
    std::unique_ptr<FakeServer> m_http;
    QTimer *m_requests;
    QList<Route> m_routes;
    QHash<QByteArray, CannedReply> m_answered; // by method, path and key
    QList<QByteArray> m_answeredOrder;         // oldest first, to forget the oldest
    QList<std::pair<QByteArray, QString>> m_drops;
    QList<std::pair<QByteArray, QString>> m_breaks;
    QSet<QByteArray> m_created; // the content of creates carried out, while keys are ignored
    int m_repeatsAnswered = 0;
    bool m_honourKeys = true;
};

} // namespace devserver
