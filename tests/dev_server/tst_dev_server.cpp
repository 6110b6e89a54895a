/*
 * Drives the development server end to end through the real client stack. Each test starts a
 * DevServer on a free port, with a clock and a console that the fixture controls. It then builds
 * the token store, ApiClient, AuthApi, AuthController and StayApi over that server, signs in with
 * the code the server prints, and checks both the replies and what later reads show. init resets
 * the clock and the console, startServer must run before startClient because the client takes the
 * server's base URL, and cleanup tears the stack down in dependency order. Assigning the now field
 * moves server time, which is how token expiry, request deadlines and day boundaries are reached.
 */
#include "data/api_client.h"
#include "data/api_exception.h"
#include "data/auth_api.h"
#include "data/auth_device_id.h"
#include "data/geocode_api.h"
#include "data/ops_api.h"
#include "data/ruvo_rado_api.h"
#include "data/secure_store.h"
#include "data/stay_api.h"
#include "data/token_store.h"
#include "dev_server/dev_server.h"
#include "domain/stay_days.h"
#include "state/auth_controller.h"
#include "support/async_test.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace std::chrono_literals;
using devserver::DevServer;
using devserver::DevServerOptions;

namespace {
// The one property the demo server lets the signed-in user manage; a request for any other
// organization id gets 404, as unknownPathsAndProperties checks.
const QString kOrg = QStringLiteral("org-yasmine");
// The phone is given in local form with spaces; printedCode matches the console line against the
// international form, so the server must normalize the number before printing the code.
const QString kPhone = QStringLiteral("0555 12 34 56");

// Copies the elements that keep accepts, in their original order; it returns an empty list when
// none match. The explicit template argument at each call site is needed because a lambda does not
// deduce std::function.
template <typename T> QList<T> where(const QList<T> &list, std::function<bool(const T &)> keep)
{
    QList<T> out;
    std::copy_if(list.cbegin(), list.cend(), std::back_inserter(out), keep);
    return out;
}

// Returns the first booking whose id matches, or nullopt. Several tests dereference the result
// directly, so they rely on the booking still being listed.
std::optional<Booking> byId(const QList<Booking> &list, const QString &id)
{
    for (const Booking &b : list) {
        if (b.id == id)
            return b;
    }
    return std::nullopt;
}

// Wraps a SharedFuture in a QCoro task so that testing::run can drive it like any other call, as
// signsInWithThePrintedCode does with loadMethods.
template <typename T> QCoro::Task<T> awaitFuture(SharedFuture<T> future)
{
    co_return co_await future;
}
} // namespace

// Each private slot is one test case. Qt Test calls init before and cleanup after every case and
// every data row, so each case builds a fresh server and client.
class TestDevServer : public QObject
{
    Q_OBJECT

    QDateTime now;
    // Collects every line the server prints through options.say; printedCode and the request tests
    // read it newest line first.
    QStringList console;
    std::unique_ptr<DevServer> server;
    // One in-memory secure store backs both the token store and the device id, as startClient
    // wires them.
    std::shared_ptr<MemorySecureStore> backend;
    std::unique_ptr<PersistentTokenStore> store;
    std::unique_ptr<ApiClient> client;
    std::unique_ptr<AuthApi> auth;
    std::unique_ptr<DeviceIdHolder> device;
    std::unique_ptr<AuthController> session;
    std::unique_ptr<StayApi> stay;
    // Counts calls to the client's session-expired callback, so a test can tell whether a refused
    // refresh ended the session (1) or a refresh succeeded quietly (0).
    int expired = 0;

    // With the default fixedCode the server makes its own sign-in code. A nonzero requestEvery
    // makes it add booking requests by itself, which is what requestsComeByThemselves waits for.
    void startServer(std::optional<QString> fixedCode = std::nullopt,
                     std::chrono::milliseconds requestEvery = 0ms)
    {
        DevServerOptions options;
        // Port 0 lets the system pick a free port; baseUrl then carries whichever port was bound,
        // so tests never clash on a fixed one.
        options.port = 0;
        options.requestEvery = requestEvery;
        options.signIn.fixedCode = fixedCode;
        // The server reads time only through this lambda, which captures the fixture. Assigning
        // now later in a test therefore changes the server's notion of the present with no
        // sleeping.
        options.clock = [this] { return now; };
        // Nothing is printed to stdout. The lines land in console, where printedCode and the
        // request assertions find them.
        options.say = [this](const QString &line) { console << line; };
        server = std::make_unique<DevServer>(options);
        QVERIFY(server->isListening());
    }

    void startClient()
    {
        backend = std::make_shared<MemorySecureStore>();
        store = testing::run(PersistentTokenStore::open(backend));
        ApiClientOptions options;
        // Caps each attempt at five seconds so that a hung call fails the test instead of blocking
        // it.
        options.attemptLimit = 5s;
        // No read retry delays, so a refused read surfaces at once as an ApiException instead of
        // being tried again.
        options.readRetryDelays = {};
        client = std::make_unique<ApiClient>(server->baseUrl(), store.get(), options);
        auth = std::make_unique<AuthApi>(client.get());
        // The device id lives in the same backend as the tokens, so it too is discarded when
        // startClient builds a fresh backend.
        device = DeviceIdHolder::overSecureStore(backend);
        session = std::make_unique<AuthController>(auth.get(), device.get());
        // The callback only counts, leaving each test to assert how many times the session ended.
        client->setOnSessionExpired([this] { ++expired; });
        stay = std::make_unique<StayApi>(client.get());
    }

    // The code the server printed for the last request.
    QString printedCode() const
    {
        // Static, so the pattern is compiled once for every call. The six digits are the only
        // capture, and the anchors make the match cover the whole line.
        static const QRegularExpression line(
            QStringLiteral("^\\[dev\\] code for \\+213555123456: ([0-9]{6})$"));
        // Walks from the newest line back, so after a second requestCode it returns the second
        // code, not the first.
        for (auto it = console.crbegin(); it != console.crend(); ++it) {
            const auto m = line.match(*it);
            if (m.hasMatch())
                return m.captured(1);
        }
        // An empty string means no code was printed; signsInWithThePrintedCode checks for that
        // before using the result.
        return {};
    }

    // Runs the full two-step sign-in the UI uses: request a code, confirm the challenge says the
    // code was shown on the dev console, then verify with the printed code. It needs startServer
    // and startClient to have run.
    void signIn()
    {
        testing::run(session->requestCode(kPhone));
        QCOMPARE(session->stage(), AuthStage::Code);
        // devSms marks a challenge whose code the server printed instead of sending, which is what
        // makes printedCode usable here.
        QVERIFY(session->challenge()->devSms);
        testing::run(session->verify(printedCode()));
        QCOMPARE(session->stage(), AuthStage::SignedIn);
    }

    // The calendar day at the property for the current clock, which can differ from the UTC date
    // near midnight.
    QString today() const { return propertyToday(now); }

    QList<Booking> withStatus(const QString &status)
    {
        // A window from 400 days back to 800 days ahead, wide enough to hold every demo booking,
        // narrowed by status on the server.
        BookingQuery q{propertyShift(-400, now), propertyShift(800, now), status};
        return testing::run(stay->bookings(kOrg, q));
    }

    // Looks the unit up in the full unit list. It throws rather than returning a default when the
    // id is absent, which fails the calling test.
    StayUnit unitOf(const QString &id)
    {
        const QList<StayUnit> units = testing::run(stay->units(kOrg));
        const auto it = std::find_if(units.cbegin(), units.cend(),
                                     [&](const StayUnit &u) { return u.id == id; });
        // A plain exception here escapes the test slot, which Qt Test reports as a failure of that
        // case.
        if (it == units.cend())
            throw std::runtime_error("no such unit");
        return *it;
    }

    Summary summary() { return testing::run(stay->summary(kOrg)); }

    // A client failure, or none when the call went through.
    template <typename T> std::optional<ApiException> failure(QCoro::Task<T> task)
    {
        // Only ApiException is caught; any other exception, or a failed assertion inside the run,
        // still propagates.
        try {
            testing::run(std::move(task));
        } catch (const ApiException &e) {
            // The exception is returned by value, so its status and code stay readable after the
            // task is gone.
            return e;
        }
        return std::nullopt;
    }

private Q_SLOTS:
    void init()
    {
        // Every case starts from the same UTC instant. Cases that need another moment assign now
        // after this, before or after starting the server.
        now = QDateTime(QDate(2026, 12, 14), QTime(9, 30), Qt::UTC);
        console.clear();
        expired = 0;
    }

    // Objects are released in reverse order of construction. stay, session and auth hold raw
    // pointers to client or auth, and client holds one to store, so each goes before what it
    // points to.
    void cleanup()
    {
        // Finishes any queued work first, so nothing still pending runs against objects reset
        // below.
        testing::drain();
        stay.reset();
        session.reset();
        device.reset();
        auth.reset();
        client.reset();
        store.reset();
        // The server goes last, after every client object that could still be talking to it.
        server.reset();
    }

    // Covers a wrong code, a right code, reuse of a spent code, a second challenge, and the
    // five-attempt limit, all against codes read from the console.
    void signsInWithThePrintedCode()
    {
        startServer();
        startClient();
        testing::run(awaitFuture(session->loadMethods()));
        // The dev server advertises neither reverse SMS nor a test environment, so the client must
        // take the ordinary code path.
        QVERIFY(!session->methods().reverseSms);
        QVERIFY(!session->methods().testEnvironment);

        testing::run(session->requestCode(kPhone));
        const QString first = printedCode();
        QVERIFY(!first.isEmpty());
        const QString challengeId = session->challenge()->challengeId;
        // Picks a code guaranteed to differ from the printed one: if the server happened to print
        // 000000, 111111 is used instead.
        const QString wrong =
            first == QLatin1String("000000") ? QStringLiteral("111111") : QStringLiteral("000000");
        testing::run(session->verify(wrong));
        QCOMPARE(session->error(), AuthError::OtpInvalid);
        QCOMPARE(session->stage(), AuthStage::Code);

        testing::run(session->verify(first));
        QCOMPARE(session->stage(), AuthStage::SignedIn);
        QCOMPARE(session->user()->phone, QStringLiteral("+213555123456"));
        // A phone verified by code should leave no partner confirmation pending.
        const PhoneTrustStatus trust = testing::run(auth->meStatus());
        QVERIFY(!trust.partnerNeedsConfirm());

        // A code works once.
        const auto again = failure(auth->verifyOtp(challengeId, first));
        QVERIFY(again);
        QCOMPARE(again->code, QStringLiteral("OTP_INVALID"));

        // A new request prints a new code for a new challenge.
        const OtpChallenge next = testing::run(auth->requestOtp(kPhone));
        QVERIFY(next.challengeId != challengeId);
        // One code line per request so far: the one from requestCode and the one from requestOtp.
        QCOMPARE(console.filter(QStringLiteral("[dev] code for")).size(), 2);

        // Five wrong codes spend the challenge: guessing cannot go on.
        const QString right = printedCode();
        const QString guess =
            right == QLatin1String("000000") ? QStringLiteral("111111") : QStringLiteral("000000");
        // Each of the five wrong guesses must itself be refused; the sixth call then refuses even
        // the right code.
        for (int i = 0; i < 5; ++i)
            QVERIFY(failure(auth->verifyOtp(next.challengeId, guess)));
        const auto spent = failure(auth->verifyOtp(next.challengeId, right));
        QVERIFY(spent);
        QCOMPARE(spent->code, QStringLiteral("OTP_INVALID"));
    }

    void fixedCodeAndSignOut()
    {
        startServer(QStringLiteral("246810"));
        startClient();
        signIn();
        QCOMPARE(printedCode(), QStringLiteral("246810"));
        // A copy taken before logout, to be put back into the store afterwards.
        const Tokens before = *store->tokens();
        testing::run(session->logout());
        QCOMPARE(session->stage(), AuthStage::Phone);

        // The tokens of that session are spent: neither the access nor the refresh comes back.
        store->write(before);
        const auto e = failure(stay->summary(kOrg));
        QVERIFY(e);
        QCOMPARE(e->status, 401);
        // Exactly one expiry: the refused access token triggers one refresh, and its refusal ends
        // the session once.
        QCOMPARE(expired, 1);
    }

    void refusesRequestsWithoutAValidToken_data()
    {
        // Two rows: an empty store, and a pair of strings the server never issued.
        QTest::addColumn<std::optional<Tokens>>("tokens");
        QTest::newRow("no token") << std::optional<Tokens>();
        QTest::newRow("forged token")
            << std::optional<Tokens>(Tokens{QStringLiteral("forged"), QStringLiteral("forged")});
    }

    void refusesRequestsWithoutAValidToken()
    {
        QFETCH(std::optional<Tokens>, tokens);
        startServer();
        startClient();
        // Writing nullopt clears the store, so the first row sends no Authorization at all.
        store->write(tokens);
        const auto e = failure(stay->summary(kOrg));
        QVERIFY(e);
        QCOMPARE(e->status, 401);
        QCOMPARE(e->code, QStringLiteral("UNAUTHORIZED"));
        const auto props = failure(stay->myProperties());
        QVERIFY(props);
        QCOMPARE(props->status, 401);
        // Public reads need no token.
        QVERIFY(testing::run(stay->settings(kOrg)));
        // catalog needs neither an organization nor a token, and the demo catalog holds at least
        // one rule.
        QVERIFY(!testing::run(stay->catalog()).rules.isEmpty());
    }

    void refreshesAnExpiredAccessToken()
    {
        startServer();
        startClient();
        signIn();
        // The token pair issued at sign-in, kept to show that both change on refresh and that the
        // old refresh is then refused.
        const Tokens before = *store->tokens();
        // Sixteen minutes on is past the access token's lifetime as this server judges it. summary
        // therefore succeeds only through a silent refresh.
        now = now.addSecs(16 * 60);
        QCOMPARE(summary().date, today());
        const Tokens after = *store->tokens();
        // Both tokens rotate on refresh: neither value of the new pair matches the old one.
        QVERIFY(after.access != before.access);
        QVERIFY(after.refresh != before.refresh);
        QCOMPARE(expired, 0);

        // The spent refresh token is refused.
        store->write(Tokens{QStringLiteral("stale"), before.refresh});
        // The stale access is refused, the client refreshes with the already spent refresh token,
        // that is refused too, and the session ends.
        const auto e = failure(stay->units(kOrg));
        QVERIFY(e);
        QCOMPARE(e->status, 401);
        QCOMPARE(expired, 1);
    }

    void demoPropertyAroundToday_data()
    {
        // Each row moves the clock to a calendar edge, so that today, month windows and the demo
        // data laid around today are all checked across boundaries.
        QTest::addColumn<QDateTime>("at");
        QTest::newRow("mid-month") << QDateTime(QDate(2026, 12, 14), QTime(9, 30), Qt::UTC);
        // On the first of a month the calendar window below reaches back into the previous month.
        QTest::newRow("first of the month") << QDateTime(QDate(2027, 3, 1), QTime(6, 0), Qt::UTC);
        // 23:30 UTC is already the next day at the property.
        QTest::newRow("new year at the property")
            << QDateTime(QDate(2026, 12, 31), QTime(23, 30), Qt::UTC);
        // A leap day, where month arithmetic on the demo data must not fall into a day that does
        // not exist.
        QTest::newRow("end of February") << QDateTime(QDate(2028, 2, 29), QTime(12, 0), Qt::UTC);
    }

    void demoPropertyAroundToday()
    {
        QFETCH(QDateTime, at);
        now = at;
        startServer();
        startClient();
        signIn();

        // The signed-in user sees exactly one property, the demo one, with a name that differs
        // between French and Arabic.
        const QList<PropertyRef> properties = testing::run(stay->myProperties());
        QCOMPARE(properties.size(), 1);
        QCOMPARE(properties.first().id, kOrg);
        QCOMPARE(properties.first().status, QStringLiteral("ACTIVE"));
        QCOMPARE(properties.first().nameFor(QStringLiteral("fr")),
                 QStringLiteral("Dar El Yasmine"));
        QVERIFY(properties.first().nameFor(QStringLiteral("ar")) !=
                QStringLiteral("Dar El Yasmine"));

        const Me me = testing::run(stay->ops()->me(kOrg));
        QCOMPARE(me.role, QStringLiteral("OWNER"));
        // The owner role carries every permission the client knows of, counted against
        // Me::allPermissions.
        QCOMPARE(me.permissions.size(), Me::allPermissions().size());

        const QList<StayUnit> units = testing::run(stay->units(kOrg));
        // The demo property has twelve units. Reading the blocks of each shows that every unit id
        // the server lists is also served by the blocks endpoint.
        QCOMPARE(units.size(), 12);
        for (const StayUnit &u : units)
            testing::run(stay->blocks(kOrg, u.id));

        const Summary s = summary();
        QCOMPARE(s.date, today());
        // Lower bounds, not exact counts, because how the demo data falls around today may add
        // bookings on top of the seeded ones.
        QVERIFY(s.arrivals >= 3);
        QVERIFY(s.departures >= 2);
        QVERIFY(s.occupiedUnits >= 6);
        QCOMPARE(s.pendingRequests, 2);
        QVERIFY(s.monthRevenueMinor > 0);
        // Each unit's housekeeping counts add up to one state per unit here, so across twelve
        // units the summary totals twelve.
        QCOMPARE(s.housekeeping.clean + s.housekeeping.cleaning + s.housekeeping.dirty +
                     s.housekeeping.maintenance,
                 12);

        // The live state's own windows and lists read.
        const QDate day = QDate::fromString(today(), Qt::ISODate);
        // The first of the current month; the calendar query runs from 31 days before it to one
        // day after the next month starts, the window the month view reads.
        const QDate month(day.year(), day.month(), 1);
        const QList<Booking> calendar = testing::run(
            stay->bookings(kOrg, BookingQuery{dayText(month.addDays(-31)),
                                              dayText(month.addMonths(1).addDays(1))}));
        // More than thirty bookings fall in that window, which shows the demo data is laid around
        // today and not on fixed dates.
        QVERIFY(calendar.size() > 30);
        const QList<Booking> pending = withStatus(QStringLiteral("REQUESTED"));
        QCOMPARE(pending.size(), 2);
        for (const Booking &b : pending) {
            QVERIFY(b.respondBy);
            // respondBy lies after the current clock, so neither demo request has expired yet.
            QVERIFY(*b.respondBy > now);
            // Requests are for future stays only; none begins today.
            QVERIFY(b.checkIn > today());
        }
        // Requests are paid on arrival, so they and the stays they became hold no deposit;
        // instant bookings paid theirs when made.
        bool instantDeposit = false;
        // Non-instant bookings must carry zero deposit, while at least one instant booking must
        // carry a positive one.
        for (const Booking &b : calendar) {
            if (b.source == QLatin1String("INSTANT"))
                instantDeposit = instantDeposit || b.depositMinor > 0;
            else
                QCOMPARE(b.depositMinor, 0);
        }
        QVERIFY(instantDeposit);
        const QList<Booking> confirmed = withStatus(QStringLiteral("CONFIRMED"));
        // Every confirmed booking starting today counts as an arrival, so this list and the
        // summary's arrival count must agree exactly.
        QCOMPARE(where<Booking>(confirmed, [&](const Booking &b) { return b.checkIn == today(); })
                     .size(),
                 s.arrivals);
        const QList<Booking> inHouse = withStatus(QStringLiteral("CHECKED_IN"));
        // At least two in-house guests leave today, matching the departures lower bound above.
        QVERIFY(where<Booking>(inHouse, [&](const Booking &b) {
                    return b.checkOut == today();
                }).size() >= 2);
        // Closed statuses from 90 days back. The last field is set to true, and the result is
        // checked to come ordered by descending check-in.
        BookingQuery past{propertyShift(-90, now),
                          propertyShift(800, now),
                          std::nullopt,
                          {QStringLiteral("COMPLETED"), QStringLiteral("NO_SHOW"),
                           QStringLiteral("CANCELLED"), QStringLiteral("DECLINED"),
                           QStringLiteral("EXPIRED")},
                          true};
        const QList<Booking> closed = testing::run(stay->bookings(kOrg, past));
        QVERIFY(!closed.isEmpty());
        // Checks newest-first order: each check-in must be later than or equal to the next one.
        QVERIFY(
            std::is_sorted(closed.cbegin(), closed.cend(), [](const Booking &a, const Booking &b) {
                return a.checkIn > b.checkIn;
            }));

        QVERIFY(testing::run(stay->settings(kOrg)));
        testing::run(stay->orgRules(kOrg));
        testing::run(stay->profile(kOrg));
        testing::run(stay->gaps()->guestPhoneUnlocks(kOrg));
        // The demo conversations hold three guest messages nobody has read.
        QCOMPARE(testing::run(stay->ops()->unreadMessages(kOrg)), 3);
        // The ops room list covers the same twelve units as the stay unit list.
        QCOMPARE(testing::run(stay->ops()->rooms(kOrg)).size(), 12);
    }

    // Each front-desk action changes what the next poll reads.
    void frontDeskActions_data()
    {
        // pick names the booking to act on. pending is a request, arrival is a confirmed stay
        // starting today, departure is an in-house stay ending today, and future is a confirmed
        // stay starting after today.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("pick");
        QTest::addColumn<QString>("status"); // the booking's status afterwards
        QTest::addColumn<QString>("code");   // the refusal, when the action does not apply

        // The first six rows must succeed and leave the booking in the status named.
        QTest::newRow("confirm a request") << "confirm"
                                           << "pending"
                                           << "CONFIRMED"
                                           << "";
        QTest::newRow("decline a request") << "decline"
                                           << "pending"
                                           << "DECLINED"
                                           << "";
        QTest::newRow("check in an arrival") << "check-in"
                                             << "arrival"
                                             << "CHECKED_IN"
                                             << "";
        QTest::newRow("no-show of an arrival") << "no-show"
                                               << "arrival"
                                               << "NO_SHOW"
                                               << "";
        QTest::newRow("check out a departure") << "complete"
                                               << "departure"
                                               << "COMPLETED"
                                               << "";
        QTest::newRow("owner cancels a stay") << "owner-cancel"
                                              << "future"
                                              << "CANCELLED"
                                              << "";
        // Checking in before the arrival day is refused with 409 TOO_EARLY, and the booking stays
        // confirmed.
        QTest::newRow("check in too early") << "check-in"
                                            << "future"
                                            << "CONFIRMED"
                                            << "TOO_EARLY";
        // Confirm applies only to requests, so on a confirmed stay it is refused and nothing
        // changes.
        QTest::newRow("confirm a stay") << "confirm"
                                        << "future"
                                        << "CONFIRMED"
                                        << "INVALID_STATE";
        // Checking out a guest who never checked in is refused, and the booking stays confirmed.
        QTest::newRow("check out an arrival") << "complete"
                                              << "arrival"
                                              << "CONFIRMED"
                                              << "INVALID_STATE";
    }

    void frontDeskActions()
    {
        QFETCH(QString, action);
        QFETCH(QString, pick);
        QFETCH(QString, status);
        QFETCH(QString, code);
        startServer();
        startClient();
        signIn();
        const Summary before = summary();
        const QList<Booking> confirmed = withStatus(QStringLiteral("CONFIRMED"));
        // Maps pick to the candidate list. The last branch covers future: a confirmed booking
        // whose check-in is after today.
        const QList<Booking> candidates =
            pick == QLatin1String("pending") ? withStatus(QStringLiteral("REQUESTED"))
            : pick == QLatin1String("arrival")
                ? where<Booking>(confirmed, [&](const Booking &b) { return b.checkIn == today(); })
            : pick == QLatin1String("departure")
                ? where<Booking>(withStatus(QStringLiteral("CHECKED_IN")),
                                 [&](const Booking &b) { return b.checkOut == today(); })
                : where<Booking>(confirmed, [&](const Booking &b) { return b.checkIn > today(); });
        // The demo data must offer at least one booking of each kind picked, or the action below
        // would have nothing to act on.
        QVERIFY(!candidates.isEmpty());
        const Booking booking = candidates.first();
        const StayUnit unitBefore = unitOf(booking.unitId);

        // Builds the matching StayApi call without running it; failure then runs it and catches
        // any refusal.
        QCoro::Task<> task =
            action == QLatin1String("confirm")    ? stay->confirm(booking.id)
            : action == QLatin1String("decline")  ? stay->decline(booking.id, "Full")
            : action == QLatin1String("check-in") ? stay->checkIn(booking.id)
            : action == QLatin1String("no-show")  ? stay->noShow(booking.id)
            : action == QLatin1String("complete") ? stay->complete(booking.id)
                                                  : stay->ownerCancel(booking.id, "Leak");
        // An empty code in the row means success is expected, so any refusal fails the test and
        // prints its code.
        const auto refused = failure(std::move(task));
        if (code.isEmpty()) {
            QVERIFY2(!refused, refused ? qPrintable(refused->code) : "");
        } else {
            QVERIFY(refused);
            QCOMPARE(refused->status, 409);
            QCOMPARE(refused->code, code);
        }

        // Rereads every booking, in a window wide enough to find the booking whatever status it
        // now has.
        const QList<Booking> all = testing::run(
            stay->bookings(kOrg, BookingQuery{propertyShift(-400, now), propertyShift(800, now)}));
        const auto after = byId(all, booking.id);
        QVERIFY(after);
        QCOMPARE(after->status, parseStatus(status));
        const Summary next = summary();
        if (action == QLatin1String("confirm") || action == QLatin1String("decline")) {
            // Only a successful confirm or decline takes a request off the pending count. Example:
            // two pending before, one after; a refused confirm leaves it at two.
            QCOMPARE(next.pendingRequests, before.pendingRequests - (code.isEmpty() ? 1 : 0));
            if (action == QLatin1String("decline"))
                QCOMPARE(after->reason, QStringLiteral("Full"));
        }
        if (action == QLatin1String("owner-cancel")) {
            // The demo data starts with no owner cancellations, so one cancel makes the total
            // exactly one.
            QCOMPARE(next.ownerCancellationsTotal, 1);
            // A paid deposit goes back; a stay paid on arrival had none.
            QCOMPARE(after->depositRefunded, booking.depositMinor > 0);
        }
        // Check-out settles the whole balance, adds to today's receipts, and dirties the unit.
        if (action == QLatin1String("complete") && code.isEmpty()) {
            QCOMPARE(after->balanceDueMinor, 0);
            QVERIFY(next.todayReceivedMinor > before.todayReceivedMinor);
            // The dirty count rises by one only when the unit had a clean count to move. Example:
            // clean 1, dirty 0 becomes dirty 1, while a unit with clean 0 keeps its dirty count.
            QCOMPARE(unitOf(booking.unitId).housekeeping.dirty,
                     unitBefore.housekeeping.dirty + (unitBefore.housekeeping.clean > 0 ? 1 : 0));
        }
    }

    void blocksCloseNights()
    {
        startServer();
        startClient();
        signIn();
        const QString unit = QStringLiteral("unit-s1");
        // Closes the nights from 70 to 73 days ahead, far from any demo booking, with a count of 1
        // and a reason.
        NewBlock block{unit, propertyShift(70, now), propertyShift(73, now), 1,
                       QStringLiteral("Repairs")};
        // After adding, the block is found again by its start day, with the same end and reason.
        testing::run(stay->addBlock(kOrg, block));
        QList<StayBlock> blocks = testing::run(stay->blocks(kOrg, unit));
        const auto added = std::find_if(blocks.cbegin(), blocks.cend(),
                                        [&](const StayBlock &b) { return b.from == block.from; });
        QVERIFY(added != blocks.cend());
        QCOMPARE(added->to, block.to);
        QCOMPARE(added->reason, QStringLiteral("Repairs"));

        // The closed nights are not for sale, nor for a second block.
        const auto taken =
            failure(stay->createOwnerBooking(kOrg, QJsonObject{{"unitId", unit},
                                                               {"reference", "r-1"},
                                                               {"checkIn", propertyShift(72, now)},
                                                               {"checkOut", propertyShift(74, now)},
                                                               {"guests", 2},
                                                               {"guestName", "Omar"},
                                                               {"present", false}}));
        // The owner booking runs from day 72 to day 74, overlapping the blocked night of day 72,
        // so it is refused as not available.
        QVERIFY(taken);
        QCOMPARE(taken->code, QStringLiteral("NOT_AVAILABLE"));
        // The identical block again conflicts with the one just added.
        const auto twice = failure(stay->addBlock(kOrg, block));
        QVERIFY(twice);
        QCOMPARE(twice->code, QStringLiteral("BLOCK_CONFLICT"));

        // Removal by the id the server assigned, after which no block with that id is listed.
        testing::run(stay->removeBlock(kOrg, unit, added->id));
        blocks = testing::run(stay->blocks(kOrg, unit));
        QVERIFY(std::none_of(blocks.cbegin(), blocks.cend(),
                             [&](const StayBlock &b) { return b.id == added->id; }));
    }

    // What the booking dialog may send as a discount: zero is no discount, a free stay is not.
    void quoteDiscounts_data()
    {
        QTest::addColumn<QJsonValue>("discount");
        QTest::addColumn<qint64>("discountMinor"); // -1: refused with INVALID_DISCOUNT
        // The list price of the two nights quoted below, at 1450000 minor units a night.
        const qint64 list = 2 * 1450000;
        // Builds a discount object with a kind and an integer value, the shape the reception quote
        // accepts.
        const auto d = [](const char *kind, qint64 value) {
            return QJsonValue(QJsonObject{{"kind", kind}, {"value", value}});
        };
        QTest::newRow("percent zero") << d("PERCENT", 0) << qint64(0);
        QTest::newRow("fixed zero") << d("FIXED", 0) << qint64(0);
        // A percent value is read in hundredths of a percent: 1250 of 10000 is 12.5%, so 2900000 *
        // 1250 / 10000 = 362500 off.
        QTest::newRow("percent") << d("PERCENT", 1250) << list * 1250 / 10000;
        // The largest fixed discount accepted leaves a total of 1 minor unit.
        QTest::newRow("fixed just under the price") << d("FIXED", list - 1) << list - 1;
        // 10000 is the whole price, which would make the stay free, so it is refused.
        QTest::newRow("percent whole") << d("PERCENT", 10000) << qint64(-1);
        QTest::newRow("fixed equal to the price") << d("FIXED", list) << qint64(-1);
        QTest::newRow("fixed over the price") << d("FIXED", list + 1) << qint64(-1);
        QTest::newRow("negative") << d("FIXED", -100) << qint64(-1);
        QTest::newRow("unknown kind") << d("GIFT", 100) << qint64(-1);
        // The value is a JSON string, not a number, and must be refused even though it reads as
        // 100.
        QTest::newRow("value not a number")
            << QJsonValue(QJsonObject{{"kind", "FIXED"}, {"value", "100"}}) << qint64(-1);
    }

    void quoteDiscounts()
    {
        QFETCH(QJsonValue, discount);
        QFETCH(qint64, discountMinor);
        startServer();
        startClient();
        signIn();
        // A two-night quote from today on the unit priced at 1450000 a night, with the row's
        // discount.
        const QJsonObject body{{"unitId", "unit-s1"},
                               {"checkIn", today()},
                               {"checkOut", propertyShift(2, now)},
                               {"guests", 2},
                               {"discount", discount}};
        // Rows marked -1 expect the refusal, and the case ends there.
        if (discountMinor < 0) {
            const auto refused = failure(stay->receptionQuote(kOrg, body));
            QVERIFY(refused);
            QCOMPARE(refused->code, QStringLiteral("INVALID_DISCOUNT"));
            return;
        }
        const ReceptionQuote quote = testing::run(stay->receptionQuote(kOrg, body));
        // The total always equals list minus discount, so a zero discount quotes the full list
        // price.
        QCOMPARE(quote.listMinor, 2 * 1450000);
        QCOMPARE(quote.discountMinor, discountMinor);
        QCOMPARE(quote.totalMinor, quote.listMinor - discountMinor);
    }

    void walkInBookingIsPricedPaidAndNotRepeated()
    {
        startServer();
        startClient();
        signIn();
        const Summary before = summary();
        // The suites take requests only and are free tonight.
        const QJsonObject quoteBody{
            {"unitId", "unit-s1"},
            {"checkIn", today()},
            {"checkOut", propertyShift(2, now)},
            {"guests", 2},
            {"discount", QJsonObject{{"kind", "PERCENT"}, {"value", 1000}}}};
        // Two periods, one per night, each listed in nights.
        const ReceptionQuote quote = testing::run(stay->receptionQuote(kOrg, quoteBody));
        QCOMPARE(quote.periods, 2);
        QCOMPARE(quote.listMinor, 2 * 1450000);
        // A percent value of 1000 is 10%: 2900000 * 1000 / 10000 = 290000.
        QCOMPARE(quote.discountMinor, 290000);
        QCOMPARE(quote.totalMinor, 2 * 1450000 - 290000);
        QCOMPARE(quote.nights.size(), 2);

        // Nine guests exceed the unit's limit and are refused before any price is given.
        QJsonObject tooMany = quoteBody;
        tooMany.insert("guests", 9);
        const auto crowd = failure(stay->receptionQuote(kOrg, tooMany));
        QVERIFY(crowd);
        QCOMPARE(crowd->code, QStringLiteral("TOO_MANY_GUESTS"));

        QJsonObject booking = quoteBody;
        booking.insert("reference", "walk-in-1");
        booking.insert("guestName", "Omar Ziani");
        booking.insert("guestPhone", "+213555000111");
        booking.insert("present", true);
        booking.insert("payPlan", "FULL");
        // A front-desk booking with the guest present and paying in full, which should check the
        // guest in straight away.
        testing::run(stay->createOwnerBooking(kOrg, booking));
        // A retry of the same dialog makes nothing new.
        testing::run(stay->createOwnerBooking(kOrg, booking));

        // Both calls used the reference walk-in-1, so exactly one checked-in booking carries this
        // guest's name.
        const QList<Booking> mine =
            where<Booking>(withStatus(QStringLiteral("CHECKED_IN")), [](const Booking &b) {
                return b.guestName == QStringLiteral("Omar Ziani");
            });
        // The retry with the same reference produced no second booking.
        QCOMPARE(mine.size(), 1);
        QVERIFY(mine.first().commissionFree);
        QCOMPARE(mine.first().totalMinor, quote.totalMinor);
        QCOMPARE(mine.first().balanceDueMinor, 0);
        QCOMPARE(mine.first().payPlan, QStringLiteral("FULL"));
        const Summary next = summary();
        // Paying in full adds the whole quoted total to today's receipts.
        QCOMPARE(next.todayReceivedMinor, before.todayReceivedMinor + quote.totalMinor);
        // The guest is in the unit, so one more unit counts as occupied.
        QCOMPARE(next.occupiedUnits, before.occupiedUnits + 1);

        // A new reference makes a genuinely new booking, but the unit is already taken for those
        // nights.
        booking.insert("reference", "walk-in-2");
        const auto again = failure(stay->createOwnerBooking(kOrg, booking));
        QVERIFY(again);
        QCOMPARE(again->status, 409);
        QCOMPARE(again->code, QStringLiteral("NOT_AVAILABLE"));

        // Not present with a FULL pay plan is refused: paying in full needs the guest at the desk.
        booking.insert("reference", "walk-in-3");
        booking.insert("present", false);
        const auto unpaid = failure(stay->createOwnerBooking(kOrg, booking));
        QVERIFY(unpaid);
        QCOMPARE(unpaid->code, QStringLiteral("PAY_PLAN_REQUIRES_PRESENT"));
    }

    void earlyDeparture()
    {
        startServer();
        startClient();
        signIn();
        // A guest strictly mid-stay, who has at least one night left to release by leaving today.
        const QList<Booking> staying =
            where<Booking>(withStatus(QStringLiteral("CHECKED_IN")), [&](const Booking &b) {
                return b.checkOut > today() && b.checkIn < today();
            });
        QVERIFY(!staying.isEmpty());
        const Booking guest = staying.first();
        OpsApi *ops = stay->ops();

        // A preview with no waiver. Under the demo's MEDIUM policy part of the released nights is
        // retained, and the new total is what was consumed plus what is retained.
        const EarlyDeparturePreview kept =
            testing::run(ops->earlyDeparturePreview(kOrg, guest.id, today(), false));
        QCOMPARE(kept.departure, today());
        QCOMPARE(kept.policy, QStringLiteral("MEDIUM"));
        QVERIFY(kept.releasedNights >= 1);
        QVERIFY(kept.retainedMinor > 0);
        QCOMPARE(kept.newTotalMinor, kept.consumedMinor + kept.retainedMinor);
        // The same preview with the waiver retains nothing, and reports the amount it could waive
        // as exactly the amount retained without it.
        const EarlyDeparturePreview waived =
            testing::run(ops->earlyDeparturePreview(kOrg, guest.id, today(), true));
        QVERIFY(waived.waived);
        QCOMPARE(waived.retainedMinor, 0);
        QCOMPARE(waived.waivableMinor, kept.retainedMinor);

        // Leaving on the original check-out day is no early departure, so it is refused.
        const auto badDay =
            failure(ops->earlyDeparturePreview(kOrg, guest.id, guest.checkOut, false));
        QVERIFY(badDay);
        QCOMPARE(badDay->code, QStringLiteral("INVALID_DEPARTURE"));

        const Summary before = summary();
        // Carried out with a reason. The expectations below show it is charged at the waived
        // total, with the retained amount recorded as waived.
        testing::run(
            ops->earlyDeparture(kOrg, guest.id, today(), QStringLiteral("Family emergency")));
        const auto after = byId(withStatus(QStringLiteral("CHECKED_IN")), guest.id);
        QVERIFY(after);
        QCOMPARE(after->checkOut, today());
        QCOMPARE(after->originalCheckOut, guest.checkOut);
        QCOMPARE(after->totalMinor, waived.newTotalMinor);
        QCOMPARE(after->earlyWaivedMinor, kept.retainedMinor);
        // The guest now leaves today, so the summary's departures grow by one.
        QCOMPARE(summary().departures, before.departures + 1);
    }

    void housekeeping()
    {
        startServer();
        startClient();
        signIn();
        const QString unit = QStringLiteral("unit-102");
        // Sets cleaning to 1 and dirty to 0 for one unit; the reply must then show cleaning 1 with
        // every other count 0.
        const QJsonObject body{{"housekeeping", QJsonObject{{"cleaning", 1}, {"dirty", 0}}}};
        const StayUnit updated = testing::run(stay->updateUnit(kOrg, unit, body));
        QCOMPARE(updated.housekeeping, (Housekeeping{0, 1, 0, 0}));
        const Summary s = summary();
        QVERIFY(s.housekeeping.cleaning >= 1);

        // A second write path through ops changes the same unit. After it, the room list shows
        // dirty 1 and clean 0.
        testing::run(stay->ops()->setRoomStatus(kOrg, unit, 0, 1));
        const QList<Room> rooms = testing::run(stay->ops()->rooms(kOrg));
        const auto room =
            std::find_if(rooms.cbegin(), rooms.cend(), [&](const Room &r) { return r.id == unit; });
        QCOMPARE(room->dirty, 1);
        QCOMPARE(room->clean, 0);

        // The pair 1 and 1 is refused as INVALID_HOUSEKEEPING.
        const auto tooMany = failure(stay->ops()->setRoomStatus(kOrg, unit, 1, 1));
        QVERIFY(tooMany);
        QCOMPARE(tooMany->code, QStringLiteral("INVALID_HOUSEKEEPING"));
    }

    // A connection that drops before the reply makes Qt's transport send the write again by
    // itself; the server carries it out once and the client gets the first reply.
    void droppedReplyActsOnce_data()
    {
        // Three writes whose replies are dropped: a request confirm, an image upload, and the
        // token refresh.
        QTest::addColumn<QString>("write");
        QTest::newRow("accept") << "accept";
        QTest::newRow("upload") << "upload";
        QTest::newRow("token refresh") << "refresh";
    }

    void droppedReplyActsOnce()
    {
        QFETCH(QString, write);
        startServer();
        startClient();
        signIn();
        if (write == QLatin1String("accept")) {
            const Booking request = withStatus(QStringLiteral("REQUESTED")).first();
            // The server drops the reply to this one call. The confirm must still succeed for the
            // client, and the booking must be confirmed.
            server->dropNextReply("POST",
                                  QStringLiteral("/stay/bookings/%1/confirm").arg(request.id));
            const auto refused = failure(stay->confirm(request.id));
            QVERIFY2(!refused, refused ? qPrintable(refused->code) : "");
            const QList<Booking> all = testing::run(stay->bookings(
                kOrg, BookingQuery{propertyShift(-400, now), propertyShift(800, now)}));
            QCOMPARE(byId(all, request.id)->status, BookingStatus::confirmed);
        } else if (write == QLatin1String("upload")) {
            // A tiny valid PNG made in memory through a QBuffer, so the upload carries real image
            // data.
            QImage image(4, 4, QImage::Format_RGB32);
            image.fill(Qt::red);
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            // If the dropped upload were stored twice, the next upload would get the third name,
            // not the second.
            server->dropNextReply("POST",
                                  QStringLiteral("/organizations/%1/stay/images").arg(kOrg));
            // Image names are numbered in upload order: the first stored image gets img-1.
            const QString first = testing::run(stay->uploadImage(kOrg, png, "a.png"));
            QVERIFY2(first.contains(QStringLiteral("/img-1.")), qPrintable(first));
            // Stored once: the next image is the second one.
            const QString second = testing::run(stay->uploadImage(kOrg, png, "b.png"));
            QVERIFY2(second.contains(QStringLiteral("/img-2.")), qPrintable(second));
        } else {
            // The access token has expired; the refresh that renews it loses its reply.
            now = now.addSecs(16 * 60);
            // Only the refresh reply is lost. The repeated refresh must return the renewed pair,
            // without spending it, so the call goes through with no expiry.
            server->dropNextReply("POST", QStringLiteral("/auth/refresh"));
            const auto refused = failure(stay->summary(kOrg));
            QVERIFY2(!refused, refused ? qPrintable(refused->code) : "");
            // No session end, and tokens remain in the store.
            QCOMPARE(expired, 0);
            QVERIFY(store->tokens());
        }
        // The transport did send the write again, and the server answered the repeat.
        QCOMPARE(server->repeatsAnswered(), 1);
    }

    // A write refused for its expired token is not remembered under its key: sent again with
    // the renewed token and the same key, it is carried out.
    void keyOfExpiredTokenStaysFree()
    {
        startServer();
        startClient();
        signIn();
        // The access token has expired, so the first send of this write is refused and the client
        // refreshes and sends again.
        now = now.addSecs(16 * 60);
        const QJsonObject body{
            {"phone", "0770 99 88 77"}, {"fullName", "Lina Haddad"}, {"role", "HOUSEKEEPING"}};
        // A single write key is used for both sends; the second must be carried out, not answered
        // from a record of the refused first.
        testing::run(stay->ops()->addStaff(kOrg, body, ApiClient::newWriteKey()));
        const QList<StaffMember> members = testing::run(stay->ops()->staff(kOrg));
        QVERIFY(std::any_of(members.cbegin(), members.cend(), [](const StaffMember &m) {
            return m.fullName == QStringLiteral("Lina Haddad");
        }));
        // Nothing was answered as a repeat: the refused send was not stored under the key.
        QCOMPARE(server->repeatsAnswered(), 0);
    }

    // Each change that a permission governs is refused without it, and changes nothing.
    void writesNeedTheirPermission_data()
    {
        QTest::addColumn<QString>("write");
        QTest::addColumn<QString>("permission");
        // Every booking write needs bookings.manage; the rows below cover the two other
        // permissions.
        for (const char *write : {"confirm", "decline", "check-in", "no-show", "complete",
                                  "owner-cancel", "early-departure", "owner-booking"})
            QTest::newRow(write) << write << "bookings.manage";
        QTest::newRow("add block") << "add-block"
                                   << "calendar.block";
        QTest::newRow("remove block") << "remove-block"
                                      << "calendar.block";
        QTest::newRow("housekeeping by unit") << "unit-housekeeping"
                                              << "housekeeping.work";
        QTest::newRow("housekeeping") << "housekeeping"
                                      << "housekeeping.work";
    }

    void writesNeedTheirPermission()
    {
        QFETCH(QString, write);
        QFETCH(QString, permission);
        startServer();
        startClient();
        signIn();
        const QString unit = QStringLiteral("unit-102");
        NewBlock block{unit, propertyShift(70, now), propertyShift(73, now), 1, {}};
        // A block is added first, so the remove-block row has something to try to remove.
        testing::run(stay->addBlock(kOrg, block));
        const QList<StayBlock> blocksBefore = testing::run(stay->blocks(kOrg, unit));
        // Actions on the request would otherwise fail for its state: check-in of a request is
        // invalid. Expecting 403 shows that the permission is checked before the booking's state.
        const Booking request = withStatus(QStringLiteral("REQUESTED")).first();
        const Booking inHouse = withStatus(QStringLiteral("CHECKED_IN")).first();
        // The booking count before, compared after the refused write to show that nothing was
        // created.
        const int stays = testing::run(stay->bookings(kOrg, BookingQuery{propertyShift(-400, now),
                                                                         propertyShift(800, now)}))
                              .size();

        // Every known permission except the one under test.
        QStringList others = Me::allPermissions();
        others.removeAll(permission);
        // A dev-only endpoint that turns the current user into a RECEPTION member holding only
        // those permissions. Unlike the other calls, it goes straight through the client.
        testing::run(
            client->putJson(QStringLiteral("/dev/member"),
                            QJsonObject{{"role", "RECEPTION"},
                                        {"permissions", QJsonArray::fromStringList(others)}}));

        // Writes cleaning 1, which the closing check on cleaning shows was not applied.
        const QJsonObject hk{{"housekeeping", QJsonObject{{"cleaning", 1}, {"dirty", 0}}}};
        const QJsonObject walkIn{{"unitId", unit},
                                 {"reference", "own-1"},
                                 {"checkIn", propertyShift(60, now)},
                                 {"checkOut", propertyShift(62, now)},
                                 {"guests", 1},
                                 {"guestName", "Walk In"},
                                 {"present", false}};
        // Set by exactly one branch; the last branch covers the housekeeping row through
        // setRoomStatus.
        std::optional<ApiException> refused;
        if (write == QLatin1String("confirm"))
            refused = failure(stay->confirm(request.id));
        else if (write == QLatin1String("decline"))
            refused = failure(stay->decline(request.id, "Full"));
        else if (write == QLatin1String("check-in"))
            refused = failure(stay->checkIn(request.id));
        else if (write == QLatin1String("no-show"))
            refused = failure(stay->noShow(request.id));
        else if (write == QLatin1String("complete"))
            refused = failure(stay->complete(inHouse.id));
        else if (write == QLatin1String("owner-cancel"))
            refused = failure(stay->ownerCancel(request.id, "Leak"));
        else if (write == QLatin1String("early-departure"))
            refused =
                failure(stay->ops()->earlyDeparture(kOrg, inHouse.id, std::nullopt, std::nullopt));
        else if (write == QLatin1String("owner-booking"))
            refused = failure(stay->createOwnerBooking(kOrg, walkIn));
        else if (write == QLatin1String("add-block"))
            refused = failure(stay->addBlock(
                kOrg, NewBlock{unit, propertyShift(80, now), propertyShift(81, now), 1, {}}));
        else if (write == QLatin1String("remove-block"))
            refused = failure(stay->removeBlock(kOrg, unit, blocksBefore.first().id));
        else if (write == QLatin1String("unit-housekeeping"))
            refused = failure(stay->updateUnit(kOrg, unit, hk));
        else
            refused = failure(stay->ops()->setRoomStatus(kOrg, unit, 1, 0));
        // Every row is refused with 403 FORBIDDEN, not with a state or validation error.
        QVERIFY(refused);
        QCOMPARE(refused->status, 403);
        QCOMPARE(refused->code, QStringLiteral("FORBIDDEN"));

        // Nothing changed.
        const QList<Booking> all = testing::run(
            stay->bookings(kOrg, BookingQuery{propertyShift(-400, now), propertyShift(800, now)}));
        // No booking was added: the owner-booking row would have added one.
        QCOMPARE(all.size(), stays);
        QCOMPARE(byId(all, request.id)->status, BookingStatus::requested);
        QCOMPARE(byId(all, inHouse.id)->status, BookingStatus::checkedIn);
        QCOMPARE(testing::run(stay->blocks(kOrg, unit)).size(), blocksBefore.size());
        // The refused housekeeping writes left the unit's cleaning count at 0.
        QCOMPARE(unitOf(unit).housekeeping.cleaning, 0);
    }

    void newRequestsArriveAndExpire()
    {
        startServer();
        startClient();
        signIn();
        // Adds one booking request at once and announces it on the console with its number.
        server->addRequest();
        QVERIFY(console.last().startsWith(QStringLiteral("[dev] new booking request #")));
        const QList<Booking> pending = withStatus(QStringLiteral("REQUESTED"));
        // The two demo requests plus the new one.
        QCOMPARE(pending.size(), 3);
        QCOMPARE(summary().pendingRequests, 3);
        for (const Booking &b : pending) {
            QVERIFY(b.respondBy && *b.respondBy > now);
            // Each request carries a future deadline and no deposit.
            QCOMPARE(b.depositMinor, 0); // paid on arrival
        }

        // Unanswered past the deadline, they expire and can no longer be confirmed.
        now = now.addSecs(61 * 60);
        // Sixty-one minutes later every pending request is past its deadline, so the summary
        // counts none.
        QCOMPARE(summary().pendingRequests, 0);
        // A confirm after the deadline is refused with its own code, not as an invalid state.
        const auto late = failure(stay->confirm(pending.last().id));
        QVERIFY(late);
        QCOMPARE(late->code, QStringLiteral("REQUEST_EXPIRED"));
    }

    // The header's "n new bookings" counts what the lists hold: the marketplace's requests still
    // awaiting a reply and its bookings made today that stand. Requests that expired or were
    // declined and front-desk bookings are not counted (they once made 13 against 1 request).
    void newBookingsAgreeWithTheLists()
    {
        startServer();
        startClient();
        signIn();
        // Counts today's non-owner bookings, made at the property's today, in the four statuses
        // that still stand or await a reply.
        const auto madeToday = [this] {
            qint64 n = 0;
            for (const char *status : {"REQUESTED", "CONFIRMED", "CHECKED_IN", "COMPLETED"}) {
                for (const Booking &b : withStatus(QString::fromLatin1(status))) {
                    if (b.source != QLatin1String("OWNER") && b.createdAt &&
                        propertyToday(*b.createdAt) == today())
                        ++n;
                }
            }
            return n;
        };
        // The bookings made today that are not requests. These stay counted through everything
        // below.
        const qint64 standing = madeToday() - withStatus(QStringLiteral("REQUESTED")).size();
        // Before anything changes, the header count already agrees with the lists.
        QCOMPARE(summary().newBookings, madeToday());

        // Three requests come and are left to expire, one more comes and is declined, the last
        // one waits.
        for (int i = 0; i < 3; ++i)
            server->addRequest();
        // All five requests so far, the two demo ones and the three added, pass their deadline and
        // expire.
        now = now.addSecs(61 * 60);
        // Two fresh requests arrive after the clock moved, so both are still within their
        // deadline.
        server->addRequest();
        server->addRequest();
        const QList<Booking> waiting = withStatus(QStringLiteral("REQUESTED"));
        // Exactly the two fresh requests wait; the expired ones no longer list as REQUESTED.
        QCOMPARE(waiting.size(), 2);
        testing::run(stay->decline(waiting.first().id, QStringLiteral("Closed that week")));

        QCOMPARE(withStatus(QStringLiteral("REQUESTED")).size(), 1);
        // The declined request drops out, leaving the standing bookings plus the one waiting
        // request. Example: with 4 standing, the header shows 5.
        QCOMPARE(summary().newBookings, standing + 1);
        QCOMPARE(summary().newBookings, madeToday());
    }

    void requestsComeByThemselves()
    {
        // No client is needed. With a 20ms period the server adds requests on its own timer.
        startServer(std::nullopt, 20ms);
        // QTRY_VERIFY keeps spinning the event loop until the server's timer has printed two
        // request lines, or the default timeout fails the test.
        QTRY_VERIFY(console.filter(QStringLiteral("new booking request")).size() >= 2);
    }

    // The server keeps connections open: once signed in, a client's calls in turn (reads,
    // writes, refusals) go over the connections it already has, and no new one is opened.
    void callsReuseTheOpenConnections()
    {
        startServer();
        startClient();
        signIn();
        // What the sign-in started by itself has ended.
        QVERIFY(testing::quiet(client.get()));
        // The number of connections open once sign-in is done. Every call below must reuse them.
        const int signedIn = server->http().connectionCount();
        QVERIFY(signedIn >= 1);
        summary();
        const Booking request = withStatus(QStringLiteral("REQUESTED")).first();
        QVERIFY(!failure(stay->confirm(request.id)));
        // The second confirm of the same booking is refused, and the refusal too travels over an
        // existing connection.
        QVERIFY(failure(stay->confirm(request.id)));
        QCOMPARE(byId(withStatus(QStringLiteral("CONFIRMED")), request.id)->id, request.id);
        // A read, a write, a refusal and more reads later, there is still no new connection.
        QCOMPARE(server->http().connectionCount(), signedIn);
    }

    void unknownPathsAndProperties()
    {
        startServer();
        startClient();
        signIn();
        // A property the user does not belong to answers 404.
        const auto other = failure(stay->summary(QStringLiteral("org-other")));
        QVERIFY(other);
        QCOMPARE(other->status, 404);
        // A booking id that does not exist is NOT_FOUND.
        const auto missing = failure(stay->confirm(QStringLiteral("bk-0")));
        QVERIFY(missing);
        QCOMPARE(missing->code, QStringLiteral("NOT_FOUND"));
        // A hostile id stays one path segment.
        const auto hostile = failure(stay->confirm(QStringLiteral("../../organizations/mine")));
        // The slashes must travel percent-encoded inside one segment. The id then names no booking
        // and gets 404, instead of reaching another path.
        QVERIFY(hostile);
        QCOMPARE(hostile->status, 404);
    }

    void geocodeSearch_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("texts");
        // A query matching several places returns all of them, in the server's order.
        QTest::newRow("several, in order")
            << "tipaza"
            << QStringList{"Dar El Yasmine, Route de Cherchell, Tipaza", "Port de Tipaza, Tipaza",
                           QString::fromUtf8("Parc archéologique de Tipaza, Tipaza"),
                           "Résidence A+B, Rue du Port, Tipaza"};
        // The query has to be percent-encoded: a raw plus would arrive as a space and match
        // nothing.
        QTest::newRow("plus sign arrives as a plus")
            << "A+B" << QStringList{"Résidence A+B, Rue du Port, Tipaza"};
        // A space is sent as a space, and so does not match the place whose name has a plus.
        QTest::newRow("a space is not a plus") << "A B" << QStringList{};
        // An encoded ampersand stays part of the query, so nothing contains the whole text;
        // unencoded, it would split the query down to the accented name alone.
        QTest::newRow("accents and ampersand") << QString::fromUtf8("Sétif&x") << QStringList{};
        QTest::newRow("accented") << QString::fromUtf8("sétif")
                                  << QStringList{QString::fromUtf8("Ain El Fouara, Sétif")};
    }
    void geocodeSearch()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, texts);
        startServer(QStringLiteral("123456"));
        startClient();
        signIn();
        // Uses the same client, so the lookup carries the signed-in token.
        GeocodeApi geo(client.get());
        const QList<GeoPlace> places = testing::run(geo.search(query, QStringLiteral("fr")));
        QStringList got;
        for (const GeoPlace &p : places)
            got << p.text;
        // Compares the texts in order, so both the matches and their ranking are checked.
        QCOMPARE(got, texts);
    }

    void geocodeReverse()
    {
        startServer(QStringLiteral("123456"));
        startClient();
        signIn();
        GeocodeApi geo(client.get());
        // Coordinates near the port resolve to it, and the reply echoes the coordinates it was
        // asked for.
        const auto near = testing::run(geo.reverse(QStringLiteral("ar"), 36.59, 2.449));
        QVERIFY(near);
        QCOMPARE(near->text, QStringLiteral("Port de Tipaza, Tipaza"));
        QCOMPARE(near->lat, 36.59);
        QCOMPARE(near->lng, 2.449);
        // A point far from any demo place yields no result rather than an error.
        QVERIFY(!testing::run(geo.reverse(QStringLiteral("ar"), 48.85, 2.35)));
        // Without a token the lookup is refused, like every member path.
        client.reset();
        // The client is reset before the store it holds a pointer to; startClient then builds a
        // fresh, empty store.
        store.reset();
        startClient();
        GeocodeApi anonymous(client.get());
        // Without a token the reverse lookup returns nothing, which is the same outcome the client
        // gives for no match.
        QVERIFY(!testing::run(anonymous.reverse(QStringLiteral("ar"), 36.59, 2.449)));
    }

    void mapTiles_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        // Paths are zoom/x/y.png; a tile within range at zoom 13 is served.
        QTest::newRow("Tipaza z13") << "/map-tiles/13/4151/3205.png" << 200;
        QTest::newRow("whole world") << "/map-tiles/0/0/0.png" << 200;
        // At zoom 5 there are 2^5 = 32 tiles per axis, numbered 0 to 31, so x = 32 is past the
        // edge.
        QTest::newRow("x past the edge") << "/map-tiles/5/32/3.png" << 404;
        // Zoom 19 is deeper than the server serves.
        QTest::newRow("too deep") << "/map-tiles/19/0/0.png" << 404;
        QTest::newRow("not a png") << "/map-tiles/5/1/1.jpg" << 404;
        // A negative index is refused, not wrapped around.
        QTest::newRow("negative") << "/map-tiles/5/-1/1.png" << 404;
    }
    void mapTiles()
    {
        QFETCH(QString, path);
        QFETCH(int, status);
        startServer();
        // Tiles need no token: the request carries none.
        QNetworkAccessManager manager;
        // A bare network manager sends no Authorization header. The reply is declared after the
        // manager so it is destroyed first.
        std::unique_ptr<QNetworkReply> reply(
            manager.get(QNetworkRequest(QUrl(server->baseUrl() + path))));
        // The request runs on the event loop, which QTRY spins for up to five seconds.
        QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 5000);
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), status);
        if (status != 200)
            return;
        QCOMPARE(reply->header(QNetworkRequest::ContentTypeHeader).toString(),
                 QStringLiteral("image/png"));
        const QImage image = QImage::fromData(reply->readAll(), "PNG");
        // A served tile decodes as a 256 by 256 PNG.
        QCOMPARE(image.size(), QSize(256, 256));
    }
};

// Runs the tests under QCoreApplication, with no GUI application.
QTEST_GUILESS_MAIN(TestDevServer)
#include "tst_dev_server.moc"
