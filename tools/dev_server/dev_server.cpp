#include "dev_server/dev_server.h"

#include "dev_server/geo.h"
#include "support/fake_server.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>

namespace devserver {

namespace {
// Only these methods get the catch-all handler, so a request with any other method is not answered
// by dispatch().
constexpr const char *kMethods[] = {"GET", "POST", "PUT", "DELETE"};

QString textOf(const QJsonObject &body, const char *key)
{
    return body.value(QLatin1String(key)).toString();
}

// Turns a thrown Refusal into an error reply carrying its status, code and message.
CannedReply refusal(const Refusal &r)
{
    return CannedReply::error(r.status, r.code, r.message);
}

// A handler that returns this value gets a 204 reply with an empty body, not a JSON 200.
const QJsonValue kNoContent = QJsonValue(QJsonValue::Undefined);

// The unit is named by its "en" entry; a unit without one shows an empty name in the line.
QString announceOf(const Stay &s, const Market &market)
{
    return QStringLiteral("[dev] new booking request #%1: %2, %3 to %4")
        .arg(QString::number(s.number),
             market.unitNames(s.unitId).value(QLatin1String("en")).toString(), s.checkIn,
             s.checkOut);
}
} // namespace

// Every option-derived member is built from m_options after it has been moved in, so the clock and
// say callbacks come from the stored copy.
DevServer::DevServer(DevServerOptions options, QObject *parent)
    : QObject(parent), m_options(std::move(options)), m_market(m_options.clock),
      m_signIn(m_options.clock, m_options.signIn, m_options.say),
      m_http(std::make_unique<FakeServer>(m_options.port, nullptr)), m_requests(new QTimer(this))
{
    m_http->setLogging(false);
    addRoutes();
    for (const char *method : kMethods) {
        // One wildcard pattern per method sends every path through once() and then dispatch(), so
        // the route table, not FakeServer, decides what is served.
        m_http->onHandler(method, QStringLiteral("/*"), [this](const RecordedRequest &request) {
            return once(request, [this](const RecordedRequest &r) { return dispatch(r); });
        });
    }
    connect(m_requests, &QTimer::timeout, this, &DevServer::addRequest);
    // With a zero or negative interval the timer never starts, and booking requests come only from
    // explicit addRequest() calls.
    if (m_options.requestEvery.count() > 0)
        m_requests->start(m_options.requestEvery);
}

DevServer::~DevServer() = default;

bool DevServer::isListening() const
{
    return m_http->isListening();
}

QString DevServer::errorString() const
{
    return m_http->errorString();
}

quint16 DevServer::port() const
{
    return m_http->port();
}

QString DevServer::baseUrl() const
{
    return m_http->baseUrl();
}

void DevServer::addRequest()
{
    // Settling first brings the market up to the clock before the new request is added; a request
    // is announced only when the market hands one back.
    m_market.settle();
    if (const auto s = m_market.addRequest())
        m_options.say(announceOf(*s, m_market));
}

// Queues one dropped reply for the next request with exactly this method and path; several calls
// queue several drops.
void DevServer::dropNextReply(const QByteArray &method, const QString &path)
{
    m_drops.append({method, path});
}

// Like a drop, but the client gets a 200 whose body is cut-off JSON.
void DevServer::breakNextReply(const QByteArray &method, const QString &path)
{
    m_breaks.append({method, path});
}

// Cancels every pending drop and break, for example between tests.
void DevServer::keepReplies()
{
    m_drops.clear();
    m_breaks.clear();
}

CannedReply DevServer::once(const RecordedRequest &request,
                            const std::function<CannedReply(const RecordedRequest &)> &answer)
{
    // At most this many keyed answers are kept; the oldest is forgotten first.
    constexpr qsizetype kRemembered = 1000;
    const QByteArray key = request.header("idempotency-key");
    // A key is scoped by method and path, so the same key sent to two paths gives two separate
    // answers.
    const QByteArray scope = request.method + ' ' + request.path.toUtf8() + ' ' + key;
    // GETs and requests without the header are never replayed; they are always answered afresh.
    const bool keyed = m_honourKeys && request.method != "GET" && !key.isEmpty();
    // The two guards exclude each other: with keys honoured there is no content check, and without
    // them only the content hash stops a repeated create.
    const QByteArray created = m_honourKeys ? QByteArray() : contentOf(request);
    CannedReply reply;
    // A failed lookup and an unkeyed request both end on constEnd(), so both fall through to the
    // checks below.
    const auto it = keyed ? m_answered.constFind(scope) : m_answered.constEnd();
    if (it != m_answered.constEnd()) {
        ++m_repeatsAnswered;
        m_options.say(QStringLiteral("[dev] repeated %1 %2 answered with its first reply")
                          .arg(QString::fromLatin1(request.method), request.path));
        // The stored reply is given back as it was, including an error, and the handler does not
        // run again.
        reply = *it;
    } else if (!created.isEmpty() && m_created.contains(created)) {
        // A create whose path and content match an earlier successful create is refused, even when
        // the client sent it on purpose.
        reply = CannedReply::error(409, QStringLiteral("DUPLICATE"),
                                   QStringLiteral("this was created already"));
    } else {
        reply = answer(request);
        // A request that was not let in was not carried out: its key is still free, for the same
        // write sent again with a renewed token.
        if (keyed && reply.status != 401) {
            // The scope cannot already be present here because the lookup above missed, so the
            // order list holds each scope once and eviction stays in step with the map.
            m_answered.insert(scope, reply);
            m_answeredOrder.append(scope);
            if (m_answeredOrder.size() > kRemembered)
                m_answered.remove(m_answeredOrder.takeFirst());
        }
        // Only a 2xx marks the content as created, so a create that failed can be sent again
        // unchanged.
        if (!created.isEmpty() && reply.status >= 200 && reply.status < 300)
            m_created.insert(created);
    }
    // Drops and breaks are applied after the handler has run and its answer is stored. The change
    // takes effect on the server, but the client loses the reply; a retry with the same key then
    // gets the stored first answer.
    const std::pair<QByteArray, QString> target(request.method, request.path);
    if (m_drops.removeOne(target))
        return CannedReply::dropped();
    if (m_breaks.removeOne(target))
        return CannedReply::raw(200, QByteArrayLiteral("{\"id\": \"x"));
    return reply;
}

// Returns a SHA-256 over the path and content, or an empty array when the request is not a create.
// Two identical JSON POSTs to the same path give the same hash.
QByteArray DevServer::contentOf(const RecordedRequest &request)
{
    // Creates only: a POST that carries something (an action without a body may repeat).
    if (request.method != "POST" || request.body.trimmed().isEmpty())
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(request.path.toUtf8());
    if (request.header("content-type").startsWith("multipart/form-data")) {
        // The boundary differs from one sending to the next; the parts do not.
        for (const RecordedRequest::Part &part : request.multipart()) {
            // Hashing the disposition too keeps two uploads apart when they share bytes but differ
            // in field or file name.
            hash.addData(part.disposition);
            hash.addData(part.body);
        }
    } else {
        hash.addData(request.body);
    }
    return hash.result();
}

void DevServer::route(const char *method, const char *pattern, Handler handler)
{
    // The pattern is split like a request path, so "a/{}/b" becomes three segments and leading or
    // trailing slashes do not matter.
    m_routes.append(Route{method,
                          QString::fromLatin1(pattern).split(QLatin1Char('/'), Qt::SkipEmptyParts),
                          false, std::move(handler), false});
}

void DevServer::open(const char *method, const char *pattern, Handler handler)
{
    // The route is appended last, so marking the last entry marks exactly this route.
    route(method, pattern, std::move(handler));
    m_routes.last().open = true;
}

CannedReply DevServer::dispatch(const RecordedRequest &request)
{
    // Segments are percent-decoded before matching, so an id containing an encoded slash or space
    // is compared and captured in its decoded form.
    QStringList segments;
    for (const QString &s : request.path.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        segments.append(QUrl::fromPercentEncoding(s.toUtf8()));
    // Map tiles are images, fetched without a token (the tile layer never carries one).
    if (request.method == "GET" && segments.size() == 4 &&
        segments.first() == QLatin1String("map-tiles")) {
        // Tiles are served from geo by their three segments, so this check comes before the route
        // table and before any sign-in.
        if (const std::optional<QByteArray> png =
                geo::tile(segments[1], segments[2], segments[3])) {
            CannedReply reply = CannedReply::raw(200, *png);
            reply.headers.append(std::pair<QByteArray, QByteArray>("Content-Type", "image/png"));
            return reply;
        }
        return CannedReply::error(404, QStringLiteral("NOT_FOUND"), QStringLiteral("no such tile"));
    }
    // Routes are tried in the order they were added, and the first one that matches answers. Later
    // registrations cannot override an earlier identical pattern.
    for (const Route &r : std::as_const(m_routes)) {
        if (r.method != request.method || r.pattern.size() != segments.size())
            continue;
        Call call;
        bool matched = true;
        // "{}" captures the segment in order. For "organizations/{}/stay/units/{}" and
        // "/organizations/org-a/stay/units/u1", args is ["org-a", "u1"], and handlers read the
        // unit id at index 1.
        for (int i = 0; i < segments.size() && matched; ++i) {
            if (r.pattern.at(i) == QLatin1String("{}"))
                call.args.append(segments.at(i));
            else
                matched = r.pattern.at(i) == segments.at(i);
        }
        if (!matched)
            continue;
        try {
            call.authorization = request.header("authorization");
            // Routes registered with open() skip the user lookup, so their handlers get an empty
            // userId.
            if (!r.open)
                call.userId = m_signIn.userOf(call.authorization);
            // Every organisation path names the demo property; no other one exists.
            if (!r.anyOrg && r.pattern.value(0) == QLatin1String("organizations") &&
                r.pattern.value(1) == QLatin1String("{}") && call.args.value(0) != Market::kOrgId)
                throw Refusal{404, QStringLiteral("NOT_FOUND"), QStringLiteral("no such property")};
            // A multipart body is passed as parts and never parsed as JSON.
            if (request.header("content-type").startsWith("multipart/form-data")) {
                call.parts = request.multipart();
            } else if (!request.body.trimmed().isEmpty()) {
                const QJsonDocument doc = QJsonDocument::fromJson(request.body);
                // A JSON array or scalar body is refused, while an empty or whitespace-only body
                // leaves call.body empty.
                if (!doc.isObject())
                    throw Refusal{400, QStringLiteral("VALIDATION"),
                                  QStringLiteral("the body must be a JSON object")};
                call.body = doc.object();
            }
            const QUrlQuery query(request.query);
            for (const auto &[key, value] : query.queryItems(QUrl::FullyDecoded))
                call.query.insert(key, value);
            // Settling runs before every routed handler, so each reply reflects the market at the
            // current clock time.
            m_market.settle();
            // The handler's Refusal is caught below, so it reaches the client as an error reply
            // rather than leaving the server loop.
            const QJsonValue reply = r.handler(call);
            if (reply.isUndefined())
                return CannedReply::raw(204, {});
            return CannedReply::ok(reply);
        } catch (const Refusal &e) {
            return refusal(e);
        }
    }
    // This is reached only when no route has the same method, segment count and literal segments.
    return CannedReply::error(404, QStringLiteral("NOT_FOUND"),
                              QStringLiteral("the development server does not serve this path"));
}

void DevServer::addRoutes()
{
    Market &m = m_market;
    SignIn &auth = m_signIn;

    // Sign-in.
    open("GET", "auth/methods", [](const Call &) { return SignIn::methods(); });
    // The open routes are the ones a client calls before it has a token, plus the settings GET
    // below.
    open("POST", "auth/otp/request",
         [&auth](const Call &c) { return auth.requestCode(textOf(c.body, "phone")); });
    open("POST", "auth/otp/verify", [&auth](const Call &c) {
        return auth.verify(textOf(c.body, "challengeId"), textOf(c.body, "code"));
    });
    open("POST", "auth/refresh",
         [&auth](const Call &c) { return auth.refresh(textOf(c.body, "refreshToken")); });
    route("POST", "auth/logout", [&auth](const Call &c) {
        auth.logout(c.authorization);
        return kNoContent;
    });
    route("GET", "me", [&auth](const Call &c) { return auth.me(c.userId); });
    // Sign-in by reverse SMS, staff codes and emergency access are not offered here
    // ("/auth/methods" announces none of them); phone change and deletion are account routes.
    for (const char *path : {"auth/verify/start", "auth/partner-code", "auth/emergency/start"}) {
        // These stubs always throw, so a client that calls them anyway gets a clear 501.
        open("POST", path, [](const Call &) -> QJsonValue {
            throw Refusal{501, QStringLiteral("NOT_AVAILABLE"),
                          QStringLiteral("not offered by the development server")};
        });
    }

    // Address search and reverse geocoding for the map picker.
    route("GET", "geocode/search",
          [](const Call &c) { return geo::search(c.query.value(QStringLiteral("q"))); });
    route("GET", "geocode/reverse", [](const Call &c) {
        return geo::reverse(c.query.value(QStringLiteral("lat")),
                            c.query.value(QStringLiteral("lng")));
    });

    // The partner's property.
    route("GET", "organizations/{}/stay/profile", [&m](const Call &) { return m.profile(); });
    route("GET", "organizations/{}/stay/summary", [&m](const Call &) { return m.summary(); });
    route("GET", "organizations/{}/stay/me", [&m](const Call &) { return m.member(); });
    route("GET", "organizations/{}/stay/messages/unread", [](const Call &) {
        return QJsonObject{{QStringLiteral("total"), 0}};
    });
    route("GET", "organizations/{}/stay/guest-phone-unlocks",
          [](const Call &) { return QJsonArray(); });
    // Settings can be read without signing in, but saving them needs a signed-in user.
    open("GET", "organizations/{}/stay-settings", [&m](const Call &) { return m.settings(); });
    route("PUT", "organizations/{}/stay-settings", [&m](const Call &c) {
        m.saveSettings(c.body);
        return QJsonObject();
    });
    route("GET", "organizations/{}/stay/rules", [&m](const Call &) { return m.rules(); });
    route("PUT", "organizations/{}/stay/rules", [&m](const Call &c) {
        return QJsonObject{{QStringLiteral("rules"), m.saveRules(c.body)}};
    });

    // Units, blocks and housekeeping.
    route("GET", "organizations/{}/stay/units", [&m](const Call &) { return m.units(); });
    route("PUT", "organizations/{}/stay/units/{}",
          [&m](const Call &c) { return m.updateUnit(c.args.at(1), c.body); });
    route("PUT", "organizations/{}/stay/units/{}/housekeeping", [&m](const Call &c) {
        m.require(QStringLiteral("housekeeping.work"));
        // A missing or non-integer field reaches setHousekeeping as -1.
        m.setHousekeeping(c.args.at(1), c.body.value(QLatin1String("cleaning")).toInteger(-1),
                          c.body.value(QLatin1String("dirty")).toInteger(-1));
        return QJsonObject();
    });
    route("GET", "organizations/{}/stay/rooms", [&m](const Call &) { return m.rooms(); });
    route("GET", "organizations/{}/stay/units/{}/blocks",
          [&m](const Call &c) { return m.blocks(c.args.at(1)); });
    route("POST", "organizations/{}/stay/units/{}/blocks", [&m](const Call &c) {
        m.require(QStringLiteral("calendar.block"));
        return m.addBlock(c.args.at(1), c.body);
    });
    route("DELETE", "organizations/{}/stay/units/{}/blocks/{}", [&m](const Call &c) {
        m.require(QStringLiteral("calendar.block"));
        m.removeBlock(c.args.at(1), c.args.at(2));
        return QJsonObject();
    });

    // Bookings.
    route("GET", "organizations/{}/stay/bookings", [&m](const Call &c) {
        StayFilter f;
        f.from = c.query.value(QStringLiteral("from"));
        f.to = c.query.value(QStringLiteral("to"));
        // Both ends of the range are required; a request missing either is refused before the
        // market is asked.
        if (f.from.isEmpty() || f.to.isEmpty())
            throw Refusal{400, QStringLiteral("VALIDATION"), QStringLiteral("from and to")};
        // Both parameters add to the same list. "status=pending&statuses=confirmed,checked_in"
        // filters on three statuses.
        if (c.query.contains(QStringLiteral("status")))
            f.statuses.append(c.query.value(QStringLiteral("status")));
        if (c.query.contains(QStringLiteral("statuses")))
            f.statuses.append(c.query.value(QStringLiteral("statuses")).split(QLatin1Char(',')));
        // Only the exact value "desc" reverses the order; any other value, or none, keeps it
        // ascending.
        f.desc = c.query.value(QStringLiteral("order")) == QLatin1String("desc");
        f.q = c.query.value(QStringLiteral("q")).trimmed();
        return m.stays(f);
    });
    // Every change of a booking needs bookings.manage.
    const QString manage = QStringLiteral("bookings.manage");
    route("POST", "organizations/{}/stay/bookings", [&m, manage](const Call &c) {
        m.require(manage);
        return m.createOwnerBooking(c.body);
    });
    route("POST", "organizations/{}/stay/bookings/reception-quote",
          [&m](const Call &c) { return m.quote(c.body); });
    route("POST", "organizations/{}/stay/bookings/{}/early-departure/preview",
          [&m](const Call &c) { return m.earlyDeparturePreview(c.args.at(1), c.body); });
    route("POST", "organizations/{}/stay/bookings/{}/early-departure", [&m, manage](const Call &c) {
        m.require(manage);
        m.earlyDeparture(c.args.at(1), c.body);
        return QJsonObject();
    });
    using Action = void (Market::*)(const QString &);
    // These paths do not start with "organizations", so the property check in dispatch() does not
    // apply to them, and the booking id is the first capture.
    const std::pair<const char *, Action> plain[] = {
        {"stay/bookings/{}/confirm", &Market::confirm},
        {"stay/bookings/{}/check-in", &Market::checkIn},
        {"stay/bookings/{}/no-show", &Market::noShow},
        {"stay/bookings/{}/complete", &Market::complete}};
    for (const auto &[path, action] : plain) {
        route("POST", path, [&m, action, manage](const Call &c) {
            m.require(manage);
            (m.*action)(c.args.at(0));
            return QJsonObject();
        });
    }
    route("POST", "stay/bookings/{}/decline", [&m, manage](const Call &c) {
        m.require(manage);
        m.decline(c.args.at(0), textOf(c.body, "reason"));
        return QJsonObject();
    });
    route("POST", "stay/bookings/{}/owner-cancel", [&m, manage](const Call &c) {
        m.require(manage);
        m.ownerCancel(c.args.at(0), textOf(c.body, "reason"));
        return QJsonObject();
    });

    // Each group appends to the same table, so a later group cannot override a pattern that an
    // earlier group already registered.
    addAccountRoutes();
    addDeskRoutes();
    addMoreRoutes();
    addBookingFileRoutes();
    addPricesRoutes();
    addTimelineRoutes();
    addAuditRoutes();
    addExpensesRoutes();
    addPortfolioRoutes();
    // After the booking file: the hub lists the invoices that it keeps.
    addReportsRoutes();
    addGuestsRoutes();
    addChannelsRoutes();
    addMoneyRoutes();
    addRoomsRoutes();
    addStaffRoutes();
    addSettingsRoutes();
    // After the More area: the unit form's routes wrap the units routes it set.
    addUnitsRoutes();
}

void DevServer::requirePermission(const QString &permission) const
{
    // A member without a permissions array holds nothing, so every check made through this method
    // is refused with 403.
    const QJsonArray held = member().value(QLatin1String("permissions")).toArray();
    if (!held.contains(permission))
        throw Refusal{403, QStringLiteral("FORBIDDEN"),
                      QStringLiteral("the member lacks %1").arg(permission)};
}

} // namespace devserver
