// Every request wrapper against the scripted server: method, path, query, parsed body and the
// bearer token, one row per endpoint. Each row runs twice: with plain ids and with ids holding
// "/", "?", "#", "..", "%" and non-Latin letters, which must stay inside their path segment.

#include "data/api_client.h"
#include "data/api_exception.h"
#include "data/aside_read.h"
#include "data/geocode_api.h"
#include "data/help_api.h"
#include "data/invite_api.h"
#include "data/ops_api.h"
#include "data/points_api.h"
#include "data/ruvo_rado_api.h"
#include "data/stay_api.h"
#include "data/stay_partner_pay_api.h"
#include "data/wrapper_support.h"
#include "domain/format_error.h"
#include "domain/record_readers.h"
#include "stay/stay_script.h"
#include "support/api_rig.h"
#include "support/async_test.h"
#include "support/fake_server.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace std::chrono_literals;
using records::kBooking;
using records::kUnit;
using records::sampleOf;

namespace {

// The three ids a row can use. Each fills the placeholder of the same name in paths, queries,
// bodies, replies and expected digests.
struct Ids
{
    // Fills {org}, the organization segment most routes start with.
    QString org;
    // Fills {a}, usually the booking, unit, feed or other record the call acts on.
    QString a;
    // Fills {b}, the second record id in routes that nest two, such as a block under a unit.
    QString b;
};

// The ids as given and as they must appear in a path or a query.
struct IdSet
{
    // Appended to each row name to form the data tag, so a failure names both the endpoint and the
    // id set.
    const char *name;
    // Handed to the wrapper call and put into bodies, replies and expected digests, since JSON
    // carries the id unencoded.
    Ids raw;
    // Used for paths and queries, because that is how the id must appear on the wire; recorded
    // requests are compared against these.
    Ids encoded;
};

// Built once on first use and kept for the run; the index of each set is the "set" data column, so
// the order must stay fixed.
const QList<IdSet> &idSets()
{
    // In the hostile set "o/1?x#y" becomes "o%2F1%3Fx%23y", so the slash, question mark and hash
    // cannot end the segment. "../a b" becomes "..%2Fa%20b": the dots stay as text because they
    // are not a whole segment. The raw "%2F" becomes "%252F" because the percent sign itself is
    // encoded as %25, and the final non-Latin letter becomes its two UTF-8 bytes, D8 and BA,
    // percent-encoded.
    static const QList<IdSet> sets{
        {"plain ids", {"org-1", "a-2", "b-3"}, {"org-1", "a-2", "b-3"}},
        {"hostile ids",
         {"o/1?x#y", "../a b", QStringLiteral("b..c%2F\u063A")},
         {"o%2F1%3Fx%23y", "..%2Fa%20b", "b..c%252F%D8%BA"}},
    };
    // The reference stays valid for the whole run because the list is a function-local static.
    return sets;
}

// Takes the text by value so the chained replace calls change only this copy. Every occurrence of
// each placeholder is replaced, first {org}, then {a}, then {b}; no id holds braces, so a replaced
// id is never matched again.
QString expand(QString text, const Ids &ids)
{
    // Example: "/organizations/{org}/stay/units/{a}" with the plain encoded ids gives
    // "/organizations/org-1/stay/units/a-2".
    return text.replace(QLatin1String("{org}"), ids.org)
        .replace(QLatin1String("{a}"), ids.a)
        .replace(QLatin1String("{b}"), ids.b);
}

// The ids go into JSON texts as they are (none of them needs escaping).
QJsonValue expandJson(const QJsonValue &v, const Ids &ids)
{
    // An undefined value marks "no body". It is returned as it is because it cannot survive the
    // trip through a JSON text below.
    if (v.isUndefined())
        return v;
    // The value is wrapped in a one-element array so that scalars, lists and objects all serialize
    // the same way as a document.
    const QByteArray text = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
    // Substitution is done on the JSON text and the result parsed back. Example: {"unitId": "{a}"}
    // with the plain ids gives {"unitId": "a-2"}; the hostile "o/1?x#y" goes into the string
    // verbatim.
    return QJsonDocument::fromJson(expand(QString::fromUtf8(text), ids).toUtf8()).array().at(0);
}

// Parses a JSON fragment written in a row. Wrapping it in brackets lets a bare scalar, an object
// or a list all parse as the single element of an array.
QJsonValue J(const char *json)
{
    // Any text that does not form an array after wrapping is a broken row, not a broken wrapper.
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray("[") + json + "]");
    // qFatal aborts the whole run, so a typo in a row stops the tests instead of quietly testing
    // against a null value.
    if (!doc.isArray())
        qFatal("bad JSON in a row: %s", json);
    // Returns the one element inside the wrapping brackets.
    return doc.array().at(0);
}

// Used where a list endpoint should answer with a single sample record, so the digest can read the
// record at index 0.
QJsonArray listOf(const QJsonValue &v)
{
    return QJsonArray{v};
}

// One request a row expects plus the reply the scripted server gives it. Rows with several
// exchanges expect the requests in exactly that order.
struct Exchange
{
    // Compared byte for byte with the method the server recorded.
    QByteArray method;
    QString path;                                        // with {org}, {a}, {b}
    QString query;                                       // as sent
    QJsonValue body = QJsonValue(QJsonValue::Undefined); // undefined: no body
    bool multipart = false; // body is a list of [name, file name or null, content]
    // When true, the request must carry "Bearer acc-1" as its authorization header; when false, it
    // must carry no authorization header at all.
    bool bearer = true;
    // Expanded with raw ids before it is served, so ids placed in replies come back to the wrapper
    // unencoded.
    QJsonValue reply = QJsonObject();
};

// A GET with no body that needs the bearer token. The query is given exactly as it must be sent,
// already encoded, and defaults to no query.
Exchange get(const char *path, QJsonValue reply, const char *query = "")
{
    return {"GET",
            QString::fromUtf8(path),
            QString::fromUtf8(query),
            QJsonValue(QJsonValue::Undefined),
            false,
            true,
            reply};
}

// Used for the public endpoints: the same GET, except that the request must not carry an
// authorization header.
Exchange publicGet(const char *path, QJsonValue reply)
{
    // The GET is built first and then only the token expectation is switched off.
    Exchange e = get(path, reply);
    // The check then asserts the header is absent, not merely left unchecked.
    e.bearer = false;
    // Method, path, body and reply are the same as the GET built above.
    return e;
}

// A JSON request with a body, no query and the bearer token. The default reply is a null value and
// is served as an empty object, so a null reply cannot be expressed through this helper.
Exchange send(QByteArray method, const char *path, QJsonValue body, QJsonValue reply = {})
{
    return {method,
            QString::fromUtf8(path),
            QString(),
            body,
            false,
            true,
            reply.isNull() ? QJsonValue(QJsonObject()) : reply};
}

// A request that must carry an empty body, used for DELETEs and for the POSTs to the sync and
// rotate routes.
Exchange bare(QByteArray method, const char *path, QJsonValue reply = QJsonObject())
{
    return {
        method, QString::fromUtf8(path), QString(), QJsonValue(QJsonValue::Undefined), false, true,
        reply};
}

// A multipart POST. The expected parts are written as JSON text, [[name, file name or null,
// content], ...], and compared with partsOf() of the recorded request.
Exchange upload(const char *path, const char *parts, QJsonValue reply, const char *query = "")
{
    return {"POST", QString::fromUtf8(path), QString::fromUtf8(query), J(parts), true, true, reply};
}

using Task = QCoro::Task<QString>;
using Call = Task (*)(StayApi &, Ids);

// One endpoint case: the call to make, the requests it must send, and a text digest of what it
// returned.
struct Row
{
    // Also the first half of the data tag in everyEndpoint and the dot-segment test.
    const char *name;
    // A coroutine taking the API and the raw ids and returning a digest string; an empty digest
    // means only the requests are checked.
    Call call;
    // Listed in the order the requests must arrive; the count must match the recorded requests
    // exactly.
    QList<Exchange> exchanges;
    QString result; // a digest of what the call returned, with {org}, {a}, {b}
};

// Makes a captureless lambda, which converts to the plain function pointer Call. Being variadic,
// the macro accepts bodies that contain commas. The id parameter is marked maybe_unused because
// some calls take no ids.
#define CALL(...) [](StayApi &api, [[maybe_unused]] Ids id) -> Task { __VA_ARGS__ }

// Renders an absent optional as "none", so a digest tells an absent value apart from an empty one.
QString opt(const std::optional<QString> &s)
{
    return s.value_or(QStringLiteral("none"));
}

const QString kP = QStringLiteral("/organizations/{org}/stay");

// The row list is built once in an immediately invoked lambda and kept as a static. The row index
// is the data column, so rows must not be reordered between building the data and running.
const QList<Row> &rows()
{
    // All rows are appended in one pass; a malformed J() text here aborts the run before any test
    // starts.
    static const QList<Row> all = [] {
        // The first row expects myProperties to keep only PROPERTY entries: from the three listed,
        // the RESTAURANT entry r1 is dropped and the digest is "p1,p2".
        QList<Row> r;
        // ---- property
        r.append({
            "myProperties",
                CALL(const auto list = co_await api.myProperties(); QStringList ids;
                     for (const auto &p
                          : list) ids
                     << p.id;
                     co_return ids.join(',');),
                {get("/organizations/mine",
                     J(R"([{"id": "p1", "kind": "PROPERTY", "displayName": "A"},
                             {"id": "r1", "kind": "RESTAURANT", "displayName": "R"},
                             {"id": "p2", "kind": "PROPERTY", "displayName": "B"}])"))},
                "p1,p2"
        });
        // The digest is the wilaya code read from the sample profile; the row expects "16".
        r.append({
            "profile", CALL(const auto p = co_await api.profile(id.org); co_return p.wilayaCode;),
                {get("/organizations/{org}/stay/profile", sampleOf("PropertyProfile"))}, "16"
        });
        // The date is read from the sample Summary record.
        r.append({
            "summary", CALL(const auto s = co_await api.summary(id.org); co_return s.date;),
                {get("/organizations/{org}/stay/summary", sampleOf("Summary"))}, "2026-03-10"
        });
        // A list reply holding one kUnit record; the digest is the id of its first unit.
        r.append({
            "units", CALL(const auto u = co_await api.units(id.org); co_return u.at(0).id;),
                {get("/organizations/{org}/stay/units", listOf(J(kUnit)))}, "u1"
        });
        // The body object passes through unchanged, and the created unit is read from the reply.
        r.append({
            "createUnit",
                CALL(const QJsonObject body{{"name", "Room"}};
                     const auto u = co_await api.createUnit(id.org, body); co_return u.id;),
                {send("POST", "/organizations/{org}/stay/units", J(R"({"name": "Room"})"),
                      J(kUnit))},
                "u1"
        });
        // The unit id goes in the path after units; the body passed in is sent exactly as given.
        r.append({
            "updateUnit",
                CALL(const QJsonObject body{{"active", false}};
                     const auto u = co_await api.updateUnit(id.org, id.a, body); co_return u.id;),
                {send("PUT", "/organizations/{org}/stay/units/{a}", J(R"({"active": false})"),
                      J(kUnit))},
                "u1"
        });
        // Blocks are listed under a unit, so id.a forms the second path segment.
        r.append({
            "blocks", CALL(const auto b = co_await api.blocks(id.org, id.a); co_return b.at(0).id;),
                {get("/organizations/{org}/stay/units/{a}/blocks", listOf(sampleOf("StayBlock")))},
                "k1"
        });
        // The unit id from NewBlock goes into the path, not the body. The body has exactly from,
        // to, units and reason, because it is compared as a whole.
        r.append({
            "addBlock with a reason",
                CALL(const NewBlock block{.unitId = id.a,
                                          .from = "2026-03-10",
                                          .to = "2026-03-12",
                                          .units = 2,
                                          .reason = QStringLiteral("paint")};
                     co_await api.addBlock(id.org, block); co_return QString();),
                {send("POST", "/organizations/{org}/stay/units/{a}/blocks",
                      J(R"({"from": "2026-03-10", "to": "2026-03-12", "units": 2,
                              "reason": "paint"})"))},
                ""
        });
        // An empty reason removes the "reason" key entirely instead of sending an empty string.
        r.append({
            "addBlock with an empty reason",
                CALL(const NewBlock block{.unitId = id.a,
                                          .from = "2026-03-10",
                                          .to = "2026-03-11",
                                          .units = 1,
                                          .reason = QString()};
                     co_await api.addBlock(id.org, block); co_return QString();),
                {send("POST", "/organizations/{org}/stay/units/{a}/blocks",
                      J(R"({"from": "2026-03-10", "to": "2026-03-11", "units": 1})"))},
                ""
        });
        // Two ids in the path and no body; the digest is empty, so only the request is checked.
        r.append({
            "removeBlock", CALL(co_await api.removeBlock(id.org, id.a, id.b); co_return QString();),
                {bare("DELETE", "/organizations/{org}/stay/units/{a}/blocks/{b}")}, ""
        });
        // With only a window given, the query holds just from and to, in that order.
        r.append({
            "bookings of a window",
                CALL(const BookingQuery query{.from = "2026-03-01", .to = "2026-04-02"};
                     const auto b = co_await api.bookings(id.org, query); co_return b.at(0).id;),
                {get("/organizations/{org}/stay/bookings", listOf(J(kBooking)),
                     "from=2026-03-01&to=2026-04-02")},
                "b1"
        });
        // statuses are joined with a comma, which is sent as %2C; desc adds order=desc; q encodes
        // "&", "=", "#" and "+" and sends a space as %20, so "a&b=c#d+e f" becomes
        // "a%26b%3Dc%23d%2Be%20f". The empty list reply gives the digest "0".
        r.append({
            "bookings filtered",
                CALL(const BookingQuery query{.from = "2026-03-01",
                                              .to = "2026-04-02",
                                              .status = QStringLiteral("REQUESTED"),
                                              .statuses = {"COMPLETED", "NO_SHOW"},
                                              .desc = true,
                                              .q = QStringLiteral("a&b=c#d+e f")};
                     const auto b = co_await api.bookings(id.org, query);
                     co_return QString::number(b.size());),
                {get("/organizations/{org}/stay/bookings", QJsonArray(),
                     "from=2026-03-01&to=2026-04-02&status=REQUESTED&statuses=COMPLETED%2CNO_SHOW"
                     "&order=desc&q=a%26b%3Dc%23d%2Be%20f")},
                "0"
        });
        // Booking actions use a route without the organization and send an empty object body, not
        // an empty body.
        r.append({
            "confirm", CALL(co_await api.confirm(id.a); co_return QString();),
                {send("POST", "/stay/bookings/{a}/confirm", J("{}"))}, ""
        });
        // The decline reason is the only field in the body.
        r.append({
            "decline", CALL(co_await api.decline(id.a, "full"); co_return QString();),
                {send("POST", "/stay/bookings/{a}/decline", J(R"({"reason": "full"})"))}, ""
        });
        // Like confirm, check-in posts an empty object to a hyphenated action route.
        r.append({
            "checkIn", CALL(co_await api.checkIn(id.a); co_return QString();),
                {send("POST", "/stay/bookings/{a}/check-in", J("{}"))}, ""
        });
        // no-show follows the same pattern: an empty object body, no organization in the path.
        r.append({
            "noShow", CALL(co_await api.noShow(id.a); co_return QString();),
                {send("POST", "/stay/bookings/{a}/no-show", J("{}"))}, ""
        });
        // complete posts an empty object and returns nothing the row checks.
        r.append({
            "complete", CALL(co_await api.complete(id.a); co_return QString();),
                {send("POST", "/stay/bookings/{a}/complete", J("{}"))}, ""
        });
        // The owner-cancel reason is sent as "reason", as in decline.
        r.append({
            "ownerCancel", CALL(co_await api.ownerCancel(id.a, "flood"); co_return QString();),
                {send("POST", "/stay/bookings/{a}/owner-cancel", J(R"({"reason": "flood"})"))}, ""
        });
        // The raw id put into the body is compared against the expected body, which is also
        // expanded with raw ids.
        r.append({
            "createOwnerBooking",
                CALL(const QJsonObject body{{"unitId", id.a}};
                     co_await api.createOwnerBooking(id.org, body); co_return QString();),
                {send("POST", "/organizations/{org}/stay/bookings", J(R"({"unitId": "{a}"})"))}, ""
        });
        // The quote reply's totalMinor is rendered as an integer; the sample gives 200000.
        r.append({
            "receptionQuote",
                CALL(const QJsonObject body{{"unitId", "u1"}};
                     const auto q = co_await api.receptionQuote(id.org, body);
                     co_return QString::number(q.totalMinor);),
                {send("POST", "/organizations/{org}/stay/bookings/reception-quote",
                      J(R"({"unitId": "u1"})"), sampleOf("ReceptionQuote"))},
                "200000"
        });
        // The first argument is the file content and the second its file name; they become the
        // single multipart part named "file", and the digest is the url from the reply.
        r.append({
            "uploadImage",
                CALL(const QString url = co_await api.uploadImage(id.org, "JPEG", "photo.jpg");
                     co_return url;),
                {upload("/organizations/{org}/stay/images", R"([["file", "photo.jpg", "JPEG"]])",
                        J(R"({"url": "/img/1.jpg"})"))},
                "/img/1.jpg"
        });
        // Public route: no authorization header is allowed. A configured settings object yields a
        // value, and its cancellation policy is the digest.
        r.append({
            "settings (public)",
                CALL(const auto s = co_await api.settings(id.org);
                     co_return s ? s->cancellationPolicy : "none";),
                {publicGet("/organizations/{org}/stay-settings", sampleOf("StaySettings"))},
                "MEDIUM"
        });
        // A reply of {"configured": false} yields an empty optional instead of a settings record
        // with defaults.
        r.append({
            "settings not configured",
                CALL(const auto s = co_await api.settings(id.org);
                     co_return s ? s->cancellationPolicy : "none";),
                {publicGet("/organizations/{org}/stay-settings", J(R"({"configured": false})"))},
                "none"
        });
        // The whole body is compared, so saveSettings must send exactly these four fields and
        // nothing more.
        r.append({
            "saveSettings",
                CALL(StaySettings s; s.cancellationPolicy = "STRICT"; s.depositBp = 2000;
                     s.checkInTime = "14:00"; s.checkOutTime = "12:00";
                     co_await api.saveSettings(id.org, s); co_return QString();),
                {send("PUT", "/organizations/{org}/stay-settings",
                      J(R"({"cancellationPolicy": "STRICT", "depositBp": 2000,
                              "checkInTime": "14:00", "checkOutTime": "12:00"})"))},
                ""
        });
        // The catalog is public; the digest joins the first amenity code and the first rule code,
        // "WIFI" and "PETS".
        r.append({
            "catalog (public)",
                CALL(const auto c = co_await api.catalog();
                     co_return c.amenities.at(0).code + c.rules.at(0).code;),
                {publicGet("/stay/catalog", sampleOf("StayCatalog"))}, "WIFIPETS"
        });
        // A rule without a value reads as an absent optional, rendered "none"; the digest is
        // "PETS=2,QUIET=none".
        r.append({
            "orgRules",
                CALL(const auto rules = co_await api.orgRules(id.org); QStringList out;
                     for (const auto &x
                          : rules) out
                     << x.code + "=" + opt(x.value);
                     co_return out.join(',');),
                {get("/organizations/{org}/stay/rules",
                     J(R"([{"code": "PETS", "value": "2"}, {"code": "QUIET"}])"))},
                "PETS=2,QUIET=none"
        });
        // An empty value removes the "value" key from that rule in the body. The digest joins the
        // first returned code and the returned count; the reply holds one rule, so it is "PETS1".
        r.append({
            "saveOrgRules",
                CALL(const QList<RuleSel> given{RuleSel{"PETS", QStringLiteral("2")},
                                                RuleSel{"QUIET", QString()}};
                     const auto rules = co_await api.saveOrgRules(id.org, given);
                     co_return rules.at(0).code + QString::number(rules.size());),
                {send("PUT", "/organizations/{org}/stay/rules",
                      J(R"({"rules": [{"code": "PETS", "value": "2"}, {"code": "QUIET"}]})"),
                      J(R"({"rules": [{"code": "PETS", "value": "2"}]})"))},
                "PETS1"
        });
        // An empty selection still sends the rules key, as an empty list.
        r.append({
            "saveOrgRules with no rules",
                CALL(const auto rules = co_await api.saveOrgRules(id.org, QList<RuleSel>());
                     co_return QString::number(rules.size());),
                {send("PUT", "/organizations/{org}/stay/rules", J(R"({"rules": []})"),
                      J(R"({"rules": []})"))},
                "0"
        });
        // GeoPlace is sent as lat, lng and address; the address keeps its accented letter as it
        // is.
        r.append({
            "saveLocation",
                CALL(const GeoPlace place{36.1898, 5.4108, "Rue 1, Sétif"};
                     co_await api.saveLocation(id.org, place); co_return QString();),
                {send("PUT", "/organizations/{org}/location",
                      J(R"({"lat": 36.1898, "lng": 5.4108, "address": "Rue 1, Sétif"})"))},
                ""
        });
        // Two steps in order: the organization is created with kind PROPERTY and the name sent
        // untrimmed, then the location is PUT under the id the reply gave. The reply has no
        // status, so the digest's PENDING_REVIEW does not come from the server, and the name in
        // the digest is the one sent.
        r.append({
            "registerProperty",
                CALL(const NewProperty property{.displayName = " Dar ",
                                                .wilayaCode = "19",
                                                .location = {36.19, 5.41, "Centre"}};
                     const auto reg = co_await api.registerProperty(property);
                     co_return reg.property.id + "|" + reg.property.displayName + "|" +
                     reg.property.status + "|" + (reg.locationFailure ? "failed" : "saved");),
                {send("POST", "/organizations",
                      J(R"({"kind": "PROPERTY", "displayName": " Dar ", "wilayaCode": "19"})"),
                      J(R"({"id": "{org}"})")),
                 send("PUT", "/organizations/{org}/location",
                      J(R"({"lat": 36.19, "lng": 5.41, "address": "Centre"})"))},
                "{org}| Dar |PENDING_REVIEW|saved"
        });
        // The digest concatenates two optionals from the sample, giving "r2Nouveau"; an absent one
        // would render as "none".
        r.append({
            "nameRequests",
                CALL(const auto n = co_await api.nameRequests(id.org);
                     co_return opt(n.pending) + opt(n.pendingFr);),
                {get("/organizations/{org}/profile-requests", sampleOf("NameRequests"))},
                "r2Nouveau"
        });
        // Both names are trimmed before sending: " Hôtel " becomes "Hôtel" and "Hotel  " becomes
        // "Hotel".
        r.append({
            "requestNames",
                CALL(const DisplayNames names{.fr = " Hôtel ", .en = "Hotel  "};
                     co_await api.requestNames(id.org, names); co_return QString();),
                {send("POST", "/organizations/{org}/profile-requests",
                      J(R"({"displayNameFr": "Hôtel", "displayNameEn": "Hotel"})"))},
                ""
        });
        // Cancelling a name request is a DELETE with the request id as the last segment.
        r.append({
            "cancelNameRequest",
                CALL(co_await api.cancelNameRequest(id.org, id.a); co_return QString();),
                {bare("DELETE", "/organizations/{org}/profile-requests/{a}")}, ""
        });

        // ---- brand images, phone reveals, complaints
        r.append({
            "brand",
                CALL(const auto b = co_await api.gaps()->brand(id.org);
                     co_return opt(b.cover) + "|" + opt(b.logo);),
                {get("/organizations/{org}/images/brand", J(R"({"cover": "c.jpg"})"))}, "c.jpg|none"
        });
        // Two steps: the file is uploaded with the query kind=LOGO, then the id from that reply is
        // PUT as imageId under images/logo.
        r.append({
            "uploadBrand logo",
                CALL(co_await api.gaps()->uploadBrand(id.org, BrandKind::logo, "PNG", "l.png");
                     co_return QString();),
                {upload("/organizations/{org}/images", R"([["file", "l.png", "PNG"]])",
                        J(R"({"id": "img-9"})"), "kind=LOGO"),
                 send("PUT", "/organizations/{org}/images/logo", J(R"({"imageId": "img-9"})"))},
                ""
        });
        // A numeric image id passes to the second step as a number, 42, not as the text "42".
        r.append({
            "uploadBrand cover with a numeric id",
                CALL(co_await api.gaps()->uploadBrand(id.org, BrandKind::cover, "PNG", "c.png");
                     co_return QString();),
                {upload("/organizations/{org}/images", R"([["file", "c.png", "PNG"]])",
                        J(R"({"id": 42})"), "kind=COVER"),
                 send("PUT", "/organizations/{org}/images/cover", J(R"({"imageId": 42})"))},
                ""
        });
        // Removal sends an explicit null imageId to the same route the upload's second step uses.
        r.append({
            "removeBrand",
                CALL(co_await api.gaps()->removeBrand(id.org, BrandKind::cover);
                     co_return QString();),
                {send("PUT", "/organizations/{org}/images/cover", J(R"({"imageId": null})"))}, ""
        });
        // The digest is the number field of the first unlock; the sample gives 12.
        r.append({
            "guestPhoneUnlocks",
                CALL(const auto u = co_await api.gaps()->guestPhoneUnlocks(id.org);
                     co_return QString::number(u.at(0).number);),
                {get("/organizations/{org}/stay/guest-phone-unlocks",
                     listOf(sampleOf("GuestPhoneUnlock")))},
                "12"
        });
        // The filed reason is read from the nested complaint object; a number in the reasons list
        // is rendered as text, so the digest is "NOISE|NOISE,DAMAGE,3".
        r.append({
            "complaint",
                CALL(const auto c = co_await api.gaps()->complaint(id.a);
                     co_return opt(c.filedReason) + "|" + c.reasons.join(',');),
                {get(
                    "/stay/bookings/{a}/property-complaint",
                    J(R"({"complaint": {"reason": "NOISE"}, "reasons": ["NOISE", "DAMAGE", 3]})"))},
                "NOISE|NOISE,DAMAGE,3"
        });
        // A null complaint gives no filed reason, and a missing reasons list gives an empty one:
        // "none|".
        r.append({
            "complaint none filed",
                CALL(const auto c = co_await api.gaps()->complaint(id.a);
                     co_return opt(c.filedReason) + "|" + c.reasons.join(',');),
                {get("/stay/bookings/{a}/property-complaint", J(R"({"complaint": null})"))}, "none|"
        });
        // The note is trimmed, so "  loud music " is sent as "loud music".
        r.append({
            "complain with a note",
                CALL(co_await api.gaps()->complain(id.a, "NOISE", "  loud music ");
                     co_return QString();),
                {send("POST", "/stay/bookings/{a}/property-complaint",
                      J(R"({"reason": "NOISE", "note": "loud music"})"))},
                ""
        });
        // A note that trims to nothing drops the "note" key entirely.
        r.append({
            "complain with a blank note",
                CALL(co_await api.gaps()->complain(id.a, "NOISE", "   "); co_return QString();),
                {send("POST", "/stay/bookings/{a}/property-complaint",
                      J(R"({"reason": "NOISE"})"))},
                ""
        });

        // ---- help
        r.append({
            "help load",
                CALL(const auto h = co_await api.help()->load(id.org); co_return opt(h.agentName) +
                                                                       "|" + h.requests.at(0).id +
                                                                       "|" + h.support.source;),
                {get("/organizations/{org}/help-requests",
                     J(R"({"agent": {"name": "Samir"}, "requests": [{"id": "h1"}],
                             "support": {"source": "AGENT", "phone": "0555 12 34 56"}})"))},
                "Samir|h1|AGENT"
        });
        // Topic and message are sent as given, under the organization's help-requests route.
        r.append({
            "help send",
                CALL(co_await api.help()->send(id.org, "PAYMENT", "Hello"); co_return QString();),
                {send("POST", "/organizations/{org}/help-requests",
                      J(R"({"topic": "PAYMENT", "message": "Hello"})"))},
                ""
        });

        // ---- operations
        r.append({
            "ops me", CALL(const auto m = co_await api.ops()->me(id.org); co_return m.role;),
                {get("/organizations/{org}/stay/me", sampleOf("Me"))}, "RECEPTION"
        });
        // The fraction in the total is dropped: 7.9 reads as 7.
        r.append({
            "ops unreadMessages",
                CALL(const qint64 n = co_await api.ops()->unreadMessages(id.org);
                     co_return QString::number(n);),
                {get("/organizations/{org}/stay/messages/unread", J(R"({"total": 7.9})"))}, "7"
        });
        // The folio total is read from the sample Folio record.
        r.append({
            "ops folio",
                CALL(const auto f = co_await api.ops()->folio(id.org, id.a);
                     co_return QString::number(f.totalMinor);),
                {get("/organizations/{org}/stay/bookings/{a}/folio", sampleOf("Folio"))}, "500000"
        });
        // addPayment returns the updated folio; the sample holds one payment, so the digest is
        // "1".
        r.append({
            "ops addPayment",
                CALL(const QJsonObject body{{"kind", "PAYMENT"}, {"amountMinor", 500}};
                     const auto f = co_await api.ops()->addPayment(id.org, id.a, body);
                     co_return QString::number(f.payments.size());),
                {send("POST", "/organizations/{org}/stay/bookings/{a}/payments",
                      J(R"({"kind": "PAYMENT", "amountMinor": 500})"), sampleOf("Folio"))},
                "1"
        });
        // The invoice comes back as a plain JSON object, read here by key.
        r.append({
            "ops invoice",
                CALL(const auto i = co_await api.ops()->invoice(id.org, id.a);
                     co_return i.value("code").toString();),
                {get("/organizations/{org}/stay/bookings/{a}/invoice", J(R"({"code": "F-1"})"))},
                "F-1"
        });
        // Issuing an invoice posts an empty object to the same path that invoice() reads.
        r.append({
            "ops issueInvoice",
                CALL(const auto i = co_await api.ops()->issueInvoice(id.org, id.a);
                     co_return i.value("code").toString();),
                {send("POST", "/organizations/{org}/stay/bookings/{a}/invoice", J("{}"),
                      J(R"({"code": "F-2"})"))},
                "F-2"
        });
        // The reply wraps the list under a "messages" key; the wrapper unwraps it.
        r.append({
            "ops messages",
                CALL(const auto m = co_await api.ops()->messages(id.org, id.a);
                     co_return m.at(0).body;),
                {get("/organizations/{org}/stay/bookings/{a}/messages",
                     QJsonObject{{"messages", listOf(sampleOf("ChatMessage"))}})},
                "Hello"
        });
        // The message text is sent under "body".
        r.append({
            "ops sendMessage",
                CALL(co_await api.ops()->sendMessage(id.org, id.a, "Hi"); co_return QString();),
                {send("POST", "/organizations/{org}/stay/bookings/{a}/messages",
                      J(R"({"body": "Hi"})"))},
                ""
        });
        // The template id goes into the body as a raw id, not into the path.
        r.append({
            "ops previewTemplate",
                CALL(const QString t = co_await api.ops()->previewTemplate(id.org, id.a, id.b);
                     co_return t;),
                {send("POST", "/organizations/{org}/stay/bookings/{a}/messages/preview",
                      J(R"({"templateId": "{b}"})"), J(R"({"text": "Hello Amina"})"))},
                "Hello Amina"
        });
        // A note value is sent as a string under "note".
        r.append({
            "ops setNote",
                CALL(co_await api.ops()->setNote(id.org, id.a, QStringLiteral("VIP"));
                     co_return QString();),
                {send("PUT", "/organizations/{org}/stay/bookings/{a}/note",
                      J(R"({"note": "VIP"})"))},
                ""
        });
        // Clearing sends an explicit null note rather than omitting the key.
        r.append({
            "ops setNote cleared",
                CALL(co_await api.ops()->setNote(id.org, id.a, std::nullopt); co_return QString();),
                {send("PUT", "/organizations/{org}/stay/bookings/{a}/note",
                      J(R"({"note": null})"))},
                ""
        });
        // The modify body is passed through unchanged.
        r.append({
            "ops modify",
                CALL(const QJsonObject body{{"checkOut", "2026-03-14"}};
                     co_await api.ops()->modify(id.org, id.a, body); co_return QString();),
                {send("POST", "/organizations/{org}/stay/bookings/{a}/modify",
                      J(R"({"checkOut": "2026-03-14"})"))},
                ""
        });
        // With no day and no waive, the body is an empty object.
        r.append({
            "ops earlyDeparturePreview without day or waive",
                CALL(const auto p = co_await api.ops()->earlyDeparturePreview(id.org, id.a,
                                                                              std::nullopt, false);
                     co_return p.departure;),
                {send("POST", "/organizations/{org}/stay/bookings/{a}/early-departure/preview",
                      J("{}"), sampleOf("EarlyDeparturePreview"))},
                "2026-03-11"
        });
        // With both given, the body holds the departure day and waive set to true.
        r.append({
            "ops earlyDeparturePreview with day and waive",
                CALL(const auto p = co_await api.ops()->earlyDeparturePreview(
                         id.org, id.a, QStringLiteral("2026-03-11"), true);
                     co_return p.policy;),
                {send("POST", "/organizations/{org}/stay/bookings/{a}/early-departure/preview",
                      J(R"({"departure": "2026-03-11", "waive": true})"),
                      sampleOf("EarlyDeparturePreview"))},
                "FLEXIBLE"
        });
        // A reason alone sends waive true together with waiveReason, and no departure.
        r.append({
            "ops earlyDeparture with a reason only",
                CALL(co_await api.ops()->earlyDeparture(id.org, id.a, std::nullopt,
                                                        QStringLiteral("illness"));
                     co_return QString();),
                {send("POST", "/organizations/{org}/stay/bookings/{a}/early-departure",
                      J(R"({"waive": true, "waiveReason": "illness"})"))},
                ""
        });
        // A day alone sends only the departure; no waive key appears.
        r.append({
            "ops earlyDeparture with a day only",
                CALL(co_await api.ops()->earlyDeparture(id.org, id.a, QStringLiteral("2026-03-12"),
                                                        std::nullopt);
                     co_return QString();),
                {send("POST", "/organizations/{org}/stay/bookings/{a}/early-departure",
                      J(R"({"departure": "2026-03-12"})"))},
                ""
        });
        // Without reveal no query is sent; the guests sit under a "guests" key.
        r.append({
            "ops guests",
                CALL(const auto g = co_await api.ops()->guests(id.org, id.a, false);
                     co_return g.at(0).fullName;),
                {get("/organizations/{org}/stay/bookings/{a}/guests",
                     QJsonObject{{"guests", listOf(sampleOf("GuestEntry"))}})},
                "Amina B"
        });
        // reveal=true adds the query reveal=1.
        r.append({
            "ops guests revealed",
                CALL(const auto g = co_await api.ops()->guests(id.org, id.a, true);
                     co_return QString::number(g.size());),
                {get("/organizations/{org}/stay/bookings/{a}/guests", J(R"({"guests": []})"),
                     "reveal=1")},
                "0"
        });
        // The entry's absent id is left out of the body; the reply is a list the row does not
        // read.
        r.append({
            "ops addGuest",
                CALL(const GuestEntry entry{std::nullopt, "Amina B", "1990-01-02", "DZ", "ID",
                                            "123"};
                     co_await api.ops()->addGuest(id.org, id.a, entry); co_return QString();),
                {send("POST", "/organizations/{org}/stay/bookings/{a}/guests",
                      J(R"({"fullName": "Amina B", "birthDate": "1990-01-02", "nationality": "DZ",
                              "idType": "ID", "idNumber": "123"})"),
                      J(R"([{"id": "g1"}])"))},
                ""
        });
        // Removing a guest uses two ids in the path and sends no body.
        r.append({
            "ops removeGuest",
                CALL(co_await api.ops()->removeGuest(id.org, id.a, id.b); co_return QString();),
                {bare("DELETE", "/organizations/{org}/stay/bookings/{a}/guests/{b}")}, ""
        });
        // The register reply nests its rows under "entries"; they are read as plain JSON objects.
        r.append({
            "ops guestRegister",
                CALL(const auto e =
                         co_await api.ops()->guestRegister(id.org, "2026-03-01", "2026-03-31");
                     co_return e.at(0).value("fullName").toString();),
                {get("/organizations/{org}/stay/guest-register",
                     J(R"({"entries": [{"fullName": "Amina B"}]})"),
                     "from=2026-03-01&to=2026-03-31")},
                "Amina B"
        });
        // The invoices list is read from a bare array of objects.
        r.append({
            "ops invoices",
                CALL(const auto i =
                         co_await api.ops()->invoices(id.org, "2026-03-01", "2026-03-31");
                     co_return i.at(0).value("code").toString();),
                {get("/organizations/{org}/stay/invoices", J(R"([{"code": "F-1"}])"),
                     "from=2026-03-01&to=2026-03-31")},
                "F-1"
        });
        // The digest is the guest key of the first directory entry.
        r.append({
            "ops directory",
                CALL(const auto d = co_await api.ops()->directory(id.org);
                     co_return d.at(0).guestKey;),
                {get("/organizations/{org}/stay/guests", listOf(sampleOf("DirectoryEntry")))}, "k1"
        });
        // The guest key travels in the body, not in the path, and a cleared note is an explicit
        // null.
        r.append({
            "ops setGuestNote",
                CALL(co_await api.ops()->setGuestNote(id.org, id.a, std::nullopt);
                     co_return QString();),
                {send("PUT", "/organizations/{org}/stay/guests/note",
                      J(R"({"guestKey": "{a}", "note": null})"))},
                ""
        });
        // The review count is read from the sample summary.
        r.append({
            "ops reviews",
                CALL(const auto s = co_await api.ops()->reviews(id.org);
                     co_return QString::number(s.count);),
                {get("/organizations/{org}/stay/reviews", sampleOf("ReviewsSummary"))}, "2"
        });
        // The reply text is sent under "reply"; the review id is in the path.
        r.append({
            "ops reply",
                CALL(co_await api.ops()->reply(id.org, id.a, "Thanks"); co_return QString();),
                {send("POST", "/organizations/{org}/stay/reviews/{a}/reply",
                      J(R"({"reply": "Thanks"})"))},
                ""
        });
        // The digest is the title of the first template.
        r.append({
            "ops templates",
                CALL(const auto t = co_await api.ops()->templates(id.org);
                     co_return t.at(0).title;),
                {get("/organizations/{org}/stay/message-templates", listOf(sampleOf("Template")))},
                "Welcome"
        });
        // Title and body are sent as given.
        r.append({
            "ops saveTemplate",
                CALL(co_await api.ops()->saveTemplate(id.org, "Welcome", "Hi");
                     co_return QString();),
                {send("POST", "/organizations/{org}/stay/message-templates",
                      J(R"({"title": "Welcome", "body": "Hi"})"))},
                ""
        });
        // Without the awaiting filter no query is sent.
        r.append({
            "ops inbox",
                CALL(const auto i = co_await api.ops()->inbox(id.org, false);
                     co_return QString::number(i.awaiting);),
                {get("/organizations/{org}/stay/inbox", sampleOf("Inbox"))}, "2"
        });
        // The awaiting filter adds filter=AWAITING. An empty reply still gives replyTargetMinutes
        // 60, so that value is filled in when the key is missing.
        r.append({
            "ops inbox awaiting only",
                CALL(const auto i = co_await api.ops()->inbox(id.org, true);
                     co_return QString::number(i.replyTargetMinutes);),
                {get("/organizations/{org}/stay/inbox", J("{}"), "filter=AWAITING")}, "60"
        });
        // The arguments come as (notify, minutes), while the body keys are replyTargetMinutes and
        // notifyOverdue; the whole body is compared.
        r.append({
            "ops saveMessageSettings",
                CALL(co_await api.ops()->saveMessageSettings(id.org, false, 45);
                     co_return QString();),
                {send("PUT", "/organizations/{org}/stay/message-settings",
                      J(R"({"replyTargetMinutes": 45, "notifyOverdue": false})"))},
                ""
        });
        // The expenses total is read from the sample list reply.
        r.append({
            "ops expenses",
                CALL(const auto e =
                         co_await api.ops()->expenses(id.org, "2026-03-01", "2026-03-31");
                     co_return QString::number(e.totalMinor);),
                {get("/organizations/{org}/stay/expenses", sampleOf("ExpensesList"),
                     "from=2026-03-01&to=2026-03-31")},
                "300"
        });
        // The expense body is passed through unchanged.
        r.append({
            "ops addExpense",
                CALL(const QJsonObject body{{"category", "FOOD"}};
                     co_await api.ops()->addExpense(id.org, body); co_return QString();),
                {send("POST", "/organizations/{org}/stay/expenses", J(R"({"category": "FOOD"})"))},
                ""
        });
        // Removing an expense sends no body.
        r.append({
            "ops removeExpense",
                CALL(co_await api.ops()->removeExpense(id.org, id.a); co_return QString();),
                {bare("DELETE", "/organizations/{org}/stay/expenses/{a}")}, ""
        });
        // The audit date is read from the sample record.
        r.append({
            "ops nightAudit",
                CALL(const auto n = co_await api.ops()->nightAudit(id.org); co_return n.date;),
                {get("/organizations/{org}/stay/night-audit", sampleOf("NightAudit"))}, "2026-03-10"
        });
        // An empty note removes the "note" key, leaving only the date.
        r.append({
            "ops closeNight without a note",
                CALL(co_await api.ops()->closeNight(id.org, "2026-03-10", "");
                     co_return QString();),
                {send("POST", "/organizations/{org}/stay/night-audit/close",
                      J(R"({"date": "2026-03-10"})"))},
                ""
        });
        // A non-empty note is added next to the date.
        r.append({
            "ops closeNight with a note",
                CALL(co_await api.ops()->closeNight(id.org, "2026-03-10", "calm");
                     co_return QString();),
                {send("POST", "/organizations/{org}/stay/night-audit/close",
                      J(R"({"date": "2026-03-10", "note": "calm"})"))},
                ""
        });
        // revenueMinor is derived by the report type from the sample; the row expects 1000.
        r.append({
            "ops report",
                CALL(const auto s = co_await api.ops()->report(id.org, "2026-03-01", "2026-03-31");
                     co_return QString::number(s.revenueMinor());),
                {get("/organizations/{org}/stay/reports", sampleOf("StayReport"),
                     "from=2026-03-01&to=2026-03-31")},
                "1000"
        });
        // The timeline's days are joined in order.
        r.append({
            "ops timeline",
                CALL(const auto t =
                         co_await api.ops()->timeline(id.org, "2026-03-01", "2026-03-31");
                     co_return t.days.join(',');),
                {get("/organizations/{org}/stay/timeline", sampleOf("Timeline"),
                     "from=2026-03-01&to=2026-03-31")},
                "2026-03-01,2026-03-02"
        });
        // The portfolio has no organization in its path, so the ids are unused.
        r.append({
            "ops portfolio (no property scope)",
                CALL(const auto p = co_await api.ops()->portfolio();
                     co_return p.properties().at(0).organizationId;),
                {get("/stay-portfolio", sampleOf("Portfolio"))}, "o1"
        });
        // The digest is the name of the first room.
        r.append({
            "ops rooms",
                CALL(const auto x = co_await api.ops()->rooms(id.org); co_return x.at(0).name;),
                {get("/organizations/{org}/stay/rooms", listOf(sampleOf("Room")))}, "Room"
        });
        // The two counts are sent as cleaning and dirty, in argument order.
        r.append({
            "ops setRoomStatus",
                CALL(co_await api.ops()->setRoomStatus(id.org, id.a, 1, 2); co_return QString();),
                {send("PUT", "/organizations/{org}/stay/units/{a}/housekeeping",
                      J(R"({"cleaning": 1, "dirty": 2})"))},
                ""
        });
        // The task list always asks for open tasks with open=1.
        r.append({
            "ops tasks",
                CALL(const auto t = co_await api.ops()->tasks(id.org); co_return t.at(0).title;),
                {get("/organizations/{org}/stay/tasks", listOf(sampleOf("StayTask")), "open=1")},
                "Clean 12"
        });
        // The task body is passed through unchanged.
        r.append({
            "ops createTask",
                CALL(const QJsonObject body{{"title", "Clean"}};
                     co_await api.ops()->createTask(id.org, body); co_return QString();),
                {send("POST", "/organizations/{org}/stay/tasks", J(R"({"title": "Clean"})"))}, ""
        });
        // Updates address the task by id in the path.
        r.append({
            "ops updateTask",
                CALL(const QJsonObject body{{"status", "DONE"}};
                     co_await api.ops()->updateTask(id.org, id.a, body); co_return QString();),
                {send("PUT", "/organizations/{org}/stay/tasks/{a}", J(R"({"status": "DONE"})"))}, ""
        });
        // The digest is the title of the first maintenance report.
        r.append({
            "ops maintenance",
                CALL(const auto m = co_await api.ops()->maintenance(id.org);
                     co_return m.at(0).title;),
                {get("/organizations/{org}/stay/maintenance",
                     listOf(sampleOf("MaintenanceReport")))},
                "Leak"
        });
        // The issue body is passed through unchanged.
        r.append({
            "ops reportIssue",
                CALL(const QJsonObject body{{"title", "Leak"}};
                     co_await api.ops()->reportIssue(id.org, body); co_return QString();),
                {send("POST", "/organizations/{org}/stay/maintenance", J(R"({"title": "Leak"})"))},
                ""
        });
        // Updates address the issue by id in the path.
        r.append({
            "ops updateIssue",
                CALL(const QJsonObject body{{"status", "RESOLVED"}};
                     co_await api.ops()->updateIssue(id.org, id.a, body); co_return QString();),
                {send("PUT", "/organizations/{org}/stay/maintenance/{a}",
                      J(R"({"status": "RESOLVED"})"))},
                ""
        });
        // The operations upload uses the same route and part layout as the property uploadImage.
        r.append({
            "ops uploadImage",
                CALL(const QString url = co_await api.ops()->uploadImage(id.org, "GIF", "a.gif");
                     co_return url;),
                {upload("/organizations/{org}/stay/images", R"([["file", "a.gif", "GIF"]])",
                        J(R"({"url": "/img/2.gif"})"))},
                "/img/2.gif"
        });
        // The digest is the user id of the first staff member.
        r.append({
            "ops staff",
                CALL(const auto s = co_await api.ops()->staff(id.org); co_return s.at(0).userId;),
                {get("/organizations/{org}/stay/staff", listOf(sampleOf("StaffMember")))}, "usr1"
        });
        // The staff body is passed through unchanged.
        r.append({
            "ops addStaff",
                CALL(const QJsonObject body{{"role", "RECEPTION"}};
                     co_await api.ops()->addStaff(id.org, body); co_return QString();),
                {send("POST", "/organizations/{org}/stay/staff", J(R"({"role": "RECEPTION"})"))}, ""
        });
        // Updates address the staff member by id in the path.
        r.append({
            "ops updateStaff",
                CALL(const QJsonObject body{{"pin", "1234"}};
                     co_await api.ops()->updateStaff(id.org, id.a, body); co_return QString();),
                {send("PUT", "/organizations/{org}/stay/staff/{a}", J(R"({"pin": "1234"})"))}, ""
        });
        // Removing staff sends no body.
        r.append({
            "ops removeStaff",
                CALL(co_await api.ops()->removeStaff(id.org, id.a); co_return QString();),
                {bare("DELETE", "/organizations/{org}/stay/staff/{a}")}, ""
        });
        // Price rules are listed per unit.
        r.append({
            "ops priceRules",
                CALL(const auto p = co_await api.ops()->priceRules(id.org, id.a);
                     co_return p.at(0).id;),
                {get("/organizations/{org}/stay/units/{a}/price-rules",
                     listOf(sampleOf("PriceRule")))},
                "pr1"
        });
        // The created rule is read from the reply; the sample's kind gives "WEEKEND".
        r.append({
            "ops addPriceRule",
                CALL(const QJsonObject body{{"kind", "WEEKEND"}};
                     const auto p = co_await api.ops()->addPriceRule(id.org, id.a, body);
                     co_return p.kind;),
                {send("POST", "/organizations/{org}/stay/units/{a}/price-rules",
                      J(R"({"kind": "WEEKEND"})"), sampleOf("PriceRule"))},
                "WEEKEND"
        });
        // The rule is removed under its unit, with no body.
        r.append({
            "ops removePriceRule",
                CALL(co_await api.ops()->removePriceRule(id.org, id.a, id.b); co_return QString();),
                {bare("DELETE", "/organizations/{org}/stay/units/{a}/price-rules/{b}")}, ""
        });
        // Pricing is set per unit with a PUT of the given body.
        r.append({
            "ops setPricing",
                CALL(const QJsonObject body{{"baseGuests", 2}};
                     co_await api.ops()->setPricing(id.org, id.a, body); co_return QString();),
                {send("PUT", "/organizations/{org}/stay/units/{a}/pricing",
                      J(R"({"baseGuests": 2})"))},
                ""
        });
        // Calendar days sit under a "days" key; the digest is the first day's price.
        r.append({
            "ops priceCalendar",
                CALL(const auto d = co_await api.ops()->priceCalendar(id.org, id.a, "2026-03-01",
                                                                      "2026-03-31");
                     co_return QString::number(d.at(0).priceMinor);),
                {get("/organizations/{org}/stay/units/{a}/price-calendar",
                     QJsonObject{{"days", listOf(sampleOf("PriceDay"))}},
                     "from=2026-03-01&to=2026-03-31")},
                "800000"
        });
        // The unit id goes into the query as unitId, encoded like a path id, not into the path.
        r.append({
            "ops icalFeeds",
                CALL(const auto f = co_await api.ops()->icalFeeds(id.org, id.a);
                     co_return f.at(0).id;),
                {get("/organizations/{org}/stay/ical/feeds", listOf(sampleOf("IcalFeed")),
                     "unitId={a}")},
                "f1"
        });
        // Adding a feed goes under the unit in the path.
        r.append({
            "ops addIcalFeed",
                CALL(const QJsonObject body{{"name", "Site"}};
                     co_await api.ops()->addIcalFeed(id.org, id.a, body); co_return QString();),
                {send("POST", "/organizations/{org}/stay/units/{a}/ical/feeds",
                      J(R"({"name": "Site"})"))},
                ""
        });
        // Updating a feed goes under ical/feeds with the feed id, without the unit.
        r.append({
            "ops updateIcalFeed",
                CALL(const QJsonObject body{{"active", false}};
                     co_await api.ops()->updateIcalFeed(id.org, id.a, body); co_return QString();),
                {send("PUT", "/organizations/{org}/stay/ical/feeds/{a}",
                      J(R"({"active": false})"))},
                ""
        });
        // A sync is a POST with an empty body.
        r.append({
            "ops syncIcalFeed (no body)",
                CALL(co_await api.ops()->syncIcalFeed(id.org, id.a); co_return QString();),
                {bare("POST", "/organizations/{org}/stay/ical/feeds/{a}/sync")}, ""
        });
        // The digest is the status of the first log entry.
        r.append({
            "ops icalLog",
                CALL(const auto l = co_await api.ops()->icalLog(id.org, id.a);
                     co_return l.at(0).status;),
                {get("/organizations/{org}/stay/ical/feeds/{a}/log",
                     listOf(sampleOf("IcalSyncLog")))},
                "OK"
        });
        // Imports are listed per unit.
        r.append({
            "ops icalImports",
                CALL(const auto i = co_await api.ops()->icalImports(id.org, id.a);
                     co_return i.at(0).id;),
                {get("/organizations/{org}/stay/units/{a}/ical/imports",
                     listOf(sampleOf("IcalImport")))},
                "i1"
        });
        // The digest "export.ics" comes from the reply's sample record, not from the name sent,
        // which shows the reply is read.
        r.append({
            "ops importIcal",
                CALL(const auto i =
                         co_await api.ops()->importIcal(id.org, id.a, "x.ics", "BEGIN:VCALENDAR");
                     co_return i.name;),
                {send("POST", "/organizations/{org}/stay/units/{a}/ical/import",
                      J(R"({"name": "x.ics", "ics": "BEGIN:VCALENDAR"})"), sampleOf("IcalImport"))},
                "export.ics"
        });
        // Two ids in the path and no body.
        r.append({
            "ops removeIcalImport",
                CALL(co_await api.ops()->removeIcalImport(id.org, id.a, id.b);
                     co_return QString();),
                {bare("DELETE", "/organizations/{org}/stay/units/{a}/ical/imports/{b}")}, ""
        });
        // Exports are listed per unit.
        r.append({
            "ops icalExports",
                CALL(const auto x = co_await api.ops()->icalExports(id.org, id.a);
                     co_return x.at(0).id;),
                {get("/organizations/{org}/stay/units/{a}/ical/exports",
                     listOf(sampleOf("IcalExport")))},
                "x1"
        });
        // Only the name is sent in the body.
        r.append({
            "ops addIcalExport",
                CALL(co_await api.ops()->addIcalExport(id.org, id.a, "Site"); co_return QString();),
                {send("POST", "/organizations/{org}/stay/units/{a}/ical/exports",
                      J(R"({"name": "Site"})"))},
                ""
        });
        // Two ids in the path and no body.
        r.append({
            "ops removeIcalExport",
                CALL(co_await api.ops()->removeIcalExport(id.org, id.a, id.b);
                     co_return QString();),
                {bare("DELETE", "/organizations/{org}/stay/units/{a}/ical/exports/{b}")}, ""
        });
        // Without rotation, the path is read by a GET.
        r.append({
            "ops icalPath",
                CALL(const QString p = co_await api.ops()->icalPath(id.org, id.a); co_return p;),
                {get("/organizations/{org}/stay/units/{a}/ical", J(R"({"path": "/ical/k.ics"})"))},
                "/ical/k.ics"
        });
        // Rotation is a POST with an empty body, and the new path is read from its reply.
        r.append({
            "ops icalPath rotated",
                CALL(const QString p = co_await api.ops()->icalPath(id.org, id.a, true);
                     co_return p;),
                {bare("POST", "/organizations/{org}/stay/units/{a}/ical/rotate",
                      J(R"({"path": "/ical/n.ics"})"))},
                "/ical/n.ics"
        });
        // The digest is the id of the first conflict.
        r.append({
            "ops icalConflicts",
                CALL(const auto c = co_await api.ops()->icalConflicts(id.org);
                     co_return c.at(0).id;),
                {get("/organizations/{org}/stay/ical/conflicts", listOf(sampleOf("IcalConflict")))},
                "c1"
        });
        // Resolving posts an empty object.
        r.append({
            "ops resolveIcalConflict",
                CALL(co_await api.ops()->resolveIcalConflict(id.org, id.a); co_return QString();),
                {send("POST", "/organizations/{org}/stay/ical/conflicts/{a}/resolve", J("{}"))}, ""
        });

        // ---- geocoding
        r.append({
            "geocode reverse",
                CALL(const auto p = co_await api.geocode()->reverse("fr", 36.1898, 5.0);
                     co_return p ? p->text : "none";),
                {get("/geocode/reverse",
                     J(R"({"result": {"lat": 36.1898, "lng": 5.0, "text": "Rue 1"}})"),
                     "lat=36.1898&lng=5.0&lang=fr")},
                "Rue 1"
        });
        // The search entry {"lat": 1}, which lacks lng and text, is left out, giving "A|B". The
        // query encodes "é" as its UTF-8 bytes %C3%A9, "&" as %26 and the space as %20.
        r.append({
            "geocode search",
                CALL(const auto list = co_await api.geocode()->search("Sétif & co", "ar");
                     QStringList out; for (const auto &p
                                           : list) out
                                      << p.text;
                     co_return out.join('|');),
                {get("/geocode/search",
                     J(R"({"results": [{"lat": 36.19, "lng": 5.41, "text": "A"}, {"lat": 1},
                                         {"lat": 36.2, "lng": 5.4, "text": "B"}]})"),
                     "q=S%C3%A9tif%20%26%20co&lang=ar")},
                "A|B"
        });

        // ---- points
        r.append({
            "points summary",
                CALL(const auto s = co_await api.points()->summary(id.org);
                     co_return QString::number(s.pointsMinor);),
                {get("/organizations/{org}/points",
                     J(R"({"pointsMinor": 1500, "pendingPointsMinor": 20})"))},
                "1500"
        });
        // History always asks for limit=100; the digest is the first posting id.
        r.append({
            "points history",
                CALL(const auto h = co_await api.points()->history(id.org);
                     co_return QString::number(h.at(0).postingId);),
                {get("/organizations/{org}/points/history",
                     J(R"([{"postingId": 9, "amountMinor": -5,
                              "createdAt": "2026-03-01T10:00:00Z"}])"),
                     "limit=100")},
                "9"
        });
        // The digest is the withdrawal balance from the reply.
        r.append({
            "points withdrawals",
                CALL(const auto w = co_await api.points()->withdrawals(id.org);
                     co_return QString::number(w.balanceMinor);),
                {get("/organizations/{org}/points/withdrawals",
                     J(R"({"enabled": true, "balanceMinor": 700})"))},
                "700"
        });
        // Amount and reference are sent as given.
        r.append({
            "points requestWithdrawal",
                CALL(co_await api.points()->requestWithdrawal(id.org, 500, "ref-1");
                     co_return QString();),
                {send("POST", "/organizations/{org}/points/withdrawals",
                      J(R"({"amountMinor": 500, "reference": "ref-1"})"))},
                ""
        });
        // The phone goes in the body next to the amount and reference.
        r.append({
            "points gift",
                CALL(co_await api.points()->gift(id.org, "0555123456", 300, "ref-2");
                     co_return QString();),
                {send("POST", "/organizations/{org}/points/gifts",
                      J(R"({"phone": "0555123456", "amountMinor": 300, "reference": "ref-2"})"))},
                ""
        });
        // A redemption sends amount and reference only.
        r.append({
            "points redeem",
                CALL(co_await api.points()->redeem(id.org, 200, "ref-3"); co_return QString();),
                {send("POST", "/organizations/{org}/points/redeem",
                      J(R"({"amountMinor": 200, "reference": "ref-3"})"))},
                ""
        });
        // QString::number of a bool gives "1" for true.
        r.append({
            "points rewards",
                CALL(const auto o = co_await api.points()->rewards(id.org);
                     co_return QString::number(o.value("canEdit").toBool());),
                {get("/organizations/{org}/rewards", J(R"({"canEdit": true})"))}, "1"
        });
        // The arguments map to enabled and maxPercent.
        r.append({
            "points setRewards",
                CALL(co_await api.points()->setRewards(id.org, true, 30); co_return QString();),
                {send("PUT", "/organizations/{org}/rewards",
                      J(R"({"enabled": true, "maxPercent": 30})"))},
                ""
        });

        // ---- invitations
        r.append({
            "invite info",
                CALL(const auto i = co_await api.invite()->info(id.org); co_return i.code;),
                {get("/organizations/{org}/invite",
                     J(R"({"code": "DAR1", "url": "u", "displayUrl": "d",
                             "welcomeDefaults": {"ar": "x"}})"))},
                "DAR1"
        });
        // The digest joins scanned and registered; ordered is not read.
        r.append({
            "invite stats",
                CALL(const auto s = co_await api.invite()->stats(id.org);
                     co_return QString::number(s.scanned) + "/" + QString::number(s.registered);),
                {get("/organizations/{org}/invite/stats",
                     J(R"({"scanned": 10, "registered": 4, "ordered": 1})"))},
                "10/4"
        });

        // ---- partner pay
        r.append({
            "pay balance",
                CALL(const auto b = co_await api.pay()->balance(id.org);
                     co_return QString::number(b.dueMinor());),
                {get("/organizations/{org}/balance", J(R"({"balanceMinor": -1200})"))}, "1200"
        });
        // A present account gives its account number; "none" would mean the optional is empty.
        r.append({
            "pay view",
                CALL(const auto v = co_await api.pay()->view(id.org);
                     co_return v.account ? v.account->accountNumber : "none";),
                {get("/organizations/{org}/payment-proofs",
                     J(R"({"account": {"methods": ["CCP"], "accountNumber": "0079"},
                             "proofs": []})"))},
                "0079"
        });
        // The parts come in a fixed order: method, amountMinor as decimal text, paidOn as an ISO
        // date, the trimmed note, then the file. The text fields carry no file name, so their
        // second element is null.
        r.append({
            "pay submit",
                CALL(const ProofSubmission proof{.amountMinor = 150000,
                                                 .method = "BARIDIMOB",
                                                 .note = "  March ",
                                                 .paidOn = QDate(2025, 3, 7),
                                                 .receipt = {"JPG", "r.jpg"}};
                     co_await api.pay()->submit(id.org, proof); co_return QString();),
                {upload("/organizations/{org}/payment-proofs",
                        R"([["method", null, "BARIDIMOB"], ["amountMinor", null, "150000"],
                              ["paidOn", null, "2025-03-07"], ["note", null, "March"],
                              ["file", "r.jpg", "JPG"]])",
                        J("{}"))},
                ""
        });
        // A note that trims to nothing removes the "note" part entirely; the other parts keep
        // their order.
        r.append({
            "pay submit with a blank note",
                CALL(const ProofSubmission proof{.amountMinor = 5,
                                                 .method = "CCP",
                                                 .note = "   ",
                                                 .paidOn = QDate(2025, 12, 31),
                                                 .receipt = {"JPG", "r.jpg"}};
                     co_await api.pay()->submit(id.org, proof); co_return QString();),
                {upload("/organizations/{org}/payment-proofs",
                        R"([["method", null, "CCP"], ["amountMinor", null, "5"],
                              ["paidOn", null, "2025-12-31"], ["file", "r.jpg", "JPG"]])",
                        J("{}"))},
                ""
        });
        // The window ends on a leap day; the negative balance is passed through unchanged.
        r.append({
            "pay statement",
                CALL(const auto s =
                         co_await api.pay()->statement(id.org, "2024-02-01", "2024-02-29");
                     co_return QString::number(s.balanceMinor);),
                {get("/organizations/{org}/account-statement", J(R"({"balanceMinor": -300})"),
                     "from=2024-02-01&to=2024-02-29")},
                "-300"
        });
        // The list goes into the static once and is not changed afterwards.
        return r;
    }();
    return all;
}

// Rebuilds the recorded multipart body in the same shape the upload rows use, so the two compare
// as JSON values.
QJsonArray partsOf(const RecordedRequest &request)
{
    // One element per part, in the order the parts were recorded.
    QJsonArray parts;
    // Part order matters: the comparison with the expected list is positional.
    for (const RecordedRequest::Part &p : request.multipart()) {
        // An empty file name marks a plain form field.
        const QByteArray file = p.fileName();
        // An empty file name becomes null, matching the null written in the rows for text fields;
        // the body is read as UTF-8.
        parts.append(QJsonArray{QString::fromUtf8(p.name()),
                                file.isEmpty() ? QJsonValue() : QJsonValue(QString::fromUtf8(file)),
                                QString::fromUtf8(p.body)});
    }
    // Returned as a JSON array to be wrapped as a QJsonValue by the caller.
    return parts;
}

} // namespace

// Lets function pointers of type Call, and CannedReply values, travel through QTest data columns
// and QFETCH.
Q_DECLARE_METATYPE(Call)
Q_DECLARE_METATYPE(CannedReply)

class TestRequestWrappers : public QObject, private ApiRig
{
    Q_OBJECT

    std::unique_ptr<StayApi> api;

private Q_SLOTS:
    // Each test function gets a fresh rig and a fresh StayApi, so canned routes and recorded
    // requests never leak between tests.
    void init()
    {
        // Starts from the rig's quick options and narrows two of them.
        ApiClientOptions options = quickOptions();
        // Each attempt is capped at three seconds, so a reply that never comes ends the call.
        options.attemptLimit = 3s;
        // Read retry delays are cleared; the tests below then count exactly one recorded request
        // for each call.
        options.readRetryDelays = {};
        // The rig must be started first, since the API below is built on its client.
        startRig(options);
        // The StayApi is built on the rig's client.
        api = std::make_unique<StayApi>(client.get());
    }

    // The order matters: testing::drain runs while the API and the rig still exist, the API goes
    // next, and the rig, whose client the API used, is stopped last.
    void cleanup()
    {
        // Runs before anything is torn down, while the API and the rig are still alive.
        testing::drain();
        // Released before stopRig, because the API was built on the rig's client.
        api.reset();
        // Last step, once nothing still holds the rig's client.
        stopRig();
    }

    // Every row crosses every id set, so each endpoint is checked with plain ids and with hostile
    // ids; the tag reads "row name, set name".
    void everyEndpoint_data()
    {
        // Indices, not rows, are passed, since rows() and idSets() are stable statics.
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("set");
        // The outer loop runs over the id sets, so all plain-id rows come before all hostile-id
        // rows.
        for (int s = 0; s < idSets().size(); ++s) {
            for (int i = 0; i < rows().size(); ++i)
                QTest::addRow("%s, %s", rows().at(i).name, idSets().at(s).name) << i << s;
        }
    }

    // Runs one row against one id set: it registers the replies, runs the call, compares the
    // digest, then checks every recorded request against its exchange.
    void everyEndpoint()
    {
        // Index into rows().
        QFETCH(int, row);
        // Index into idSets().
        QFETCH(int, set);
        // A reference into the static list, valid for the whole run.
        const Row &r = rows().at(row);
        // A reference into the static id sets, valid for the whole run.
        const IdSet &ids = idSets().at(set);
        // Registers one canned reply per expected exchange, keyed by the encoded path the wrapper
        // must produce. Replies carry raw ids, so an id the server hands back, as in the
        // registerProperty row, is raw and must be encoded again by the wrapper when it builds the
        // next path.
        for (const Exchange &e : r.exchanges)
            server->on(e.method, expand(e.path, ids.encoded),
                       CannedReply::ok(expandJson(e.reply, ids.raw)));

        // Stays empty if the call throws; the QFAIL in each catch stops the test first.
        QString result;
        // The known failures are turned into QFAIL with their message, so the report shows why
        // instead of an uncaught exception.
        try {
            // testing::run drives the coroutine to completion and returns its digest.
            result = testing::run(r.call(*api, ids.raw));
        } catch (const ApiException &e) {
            // An unexpected server or transport failure ends the test with its text.
            QFAIL(qPrintable(e.toString()));
        } catch (const FormatError &e) {
            // A reply the wrapper could not read ends the test with its message.
            QFAIL(e.what());
        }
        // Digests use raw ids, since ids come back from JSON unencoded.
        QCOMPARE(result, expand(r.result, ids.raw));

        // The requests the server recorded, in arrival order.
        const QList<RecordedRequest> log = server->requests();
        // An extra or a missing request fails here, before the pairwise checks.
        QCOMPARE(log.size(), r.exchanges.size());
        // Requests are compared with exchanges position by position, so the order of steps is
        // checked too.
        for (int i = 0; i < log.size(); ++i) {
            // The expected exchange at this position.
            const Exchange &e = r.exchanges.at(i);
            // The request recorded at the same position.
            const RecordedRequest &got = log.at(i);
            // Compared byte for byte.
            QCOMPARE(got.method, e.method);
            // The path must match the encoded form exactly, so a raw "/" or "?" in an id splits
            // the path and fails here.
            QCOMPARE(got.path, expand(e.path, ids.encoded));
            // The query is compared as one string, so the order of its parameters and their
            // encoding both count.
            QCOMPARE(got.query, expand(e.query, ids.encoded));
            // Public endpoints must send no token at all, not merely a different one.
            if (e.bearer)
                QCOMPARE(got.header("authorization"), QByteArray("Bearer acc-1"));
            else
                QVERIFY(!got.hasHeader("authorization"));
            // Multipart bodies are compared part by part, bodyless requests must have an empty
            // body, and everything else is parsed as JSON and compared as a whole value.
            if (e.multipart)
                QCOMPARE(QJsonValue(partsOf(got)), expandJson(e.body, ids.raw));
            else if (e.body.isUndefined())
                QVERIFY2(got.body.isEmpty(), got.body.constData());
            else
                QCOMPARE(got.json(), expandJson(e.body, ids.raw));
        }
    }

    // A lone "." or ".." cannot be carried in a path: the call fails before anything is sent.
    void dotSegmentIdsAreRefused_data()
    {
        // The row index into rows().
        QTest::addColumn<int>("row");
        // The dot text used as every id in that entry.
        QTest::addColumn<QString>("dots");
        // Only rows whose first request path holds a placeholder are used; the others put no id
        // into their first path.
        for (int i = 0; i < rows().size(); ++i) {
            // Only the first exchange is checked, because the call must fail before sending
            // anything.
            const QString &path = rows().at(i).exchanges.at(0).path;
            // Rows such as myProperties, catalog, registerProperty, portfolio and the geocoding
            // ones are skipped here.
            if (!path.contains(QLatin1Char('{')))
                continue;
            // One entry with a lone dot.
            QTest::addRow("%s, .", rows().at(i).name) << i << QStringLiteral(".");
            // One entry with two dots, so both segment forms are covered.
            QTest::addRow("%s, ..", rows().at(i).name) << i << QStringLiteral("..");
        }
    }

    // All three ids are set to the same dots, so whichever id reaches the path first is the one
    // refused.
    void dotSegmentIdsAreRefused()
    {
        // Selects the row to run.
        QFETCH(int, row);
        // "." or "..", used for every id.
        QFETCH(QString, dots);
        // The wrapper must throw FormatError while it builds the path.
        QVERIFY_THROWS_EXCEPTION(FormatError,
                                 testing::run(rows().at(row).call(*api, {dots, dots, dots})));
        // Nothing may reach the server: the refusal happens before the request is sent.
        QCOMPARE(server->requests().size(), 0);
    }

    // The property exists once created: a failed location step is reported beside it, so the
    // caller retries the location alone and never creates a second property.
    void registerPropertyKeepsTheCreatedPropertyWhenTheLocationFails()
    {
        // The create step succeeds with an explicit ACTIVE status, which is kept instead of the
        // PENDING_REVIEW seen when the reply has none.
        server->on("POST", "/organizations",
                   CannedReply::ok(J(R"({"id": "p9", "status": "ACTIVE"})")));
        // The location step fails with a server error.
        server->on("PUT", "/organizations/p9/location",
                   CannedReply::error(500, "INTERNAL", "boom"));
        // The call completes instead of throwing, even though its second step failed.
        const RegisteredProperty reg = testing::run(api->registerProperty(
            {.displayName = "Dar", .wilayaCode = "19", .location = {36.19, 5.41, "Centre"}}));
        // The created property's id is kept although a later step failed.
        QCOMPARE(reg.property.id, QStringLiteral("p9"));
        // The status comes from the create reply.
        QCOMPARE(reg.property.status, QStringLiteral("ACTIVE"));
        // The failure is carried as an exception_ptr in the result.
        QVERIFY(reg.locationFailure);
        // The stored failure is rethrown so its type and fields can be checked; an exception of
        // another type would escape the catch and fail the test.
        try {
            std::rethrow_exception(reg.locationFailure);
        } catch (const ApiException &e) {
            // The server's status is carried unchanged.
            QCOMPARE(e.status, 500);
            // The server's code is carried unchanged.
            QCOMPARE(e.code, QStringLiteral("INTERNAL"));
        }
        // Exactly one organization was created.
        QCOMPARE(server->count("POST", "/organizations"), 1);

        // A new reply for the same route, so the retried location step succeeds.
        server->on("PUT", "/organizations/p9/location", CannedReply::ok(QJsonObject()));
        // Retrying only the location under the returned id.
        testing::run(api->saveLocation(reg.property.id, {36.19, 5.41, "Centre"}));
        // Still one organization: the retry created no second property.
        QCOMPARE(server->count("POST", "/organizations"), 1);
        // Two PUTs in total: the failed one and the retry.
        QCOMPARE(server->count("PUT", "/organizations/p9/location"), 2);
    }

    // When the create step fails, the failure is thrown and no location step follows.
    void registerPropertyThatIsNotCreatedSendsNoLocation()
    {
        // The create step is refused with a conflict.
        server->on("POST", "/organizations", CannedReply::error(409, "NAME_TAKEN"));
        // The failure must reach the caller as an exception.
        try {
            testing::run(api->registerProperty(
                {.displayName = "Dar", .wilayaCode = "19", .location = {36.19, 5.41, "C"}}));
            // Reached only if the call returned normally.
            QFAIL("no failure");
        } catch (const ApiException &e) {
            // The server's code reaches the caller.
            QCOMPARE(e.code, QStringLiteral("NAME_TAKEN"));
        }
        // Only the POST was recorded.
        QCOMPARE(server->requests().size(), 1);
    }

    // Without an image id the second step would clear the current logo: nothing is sent.
    void uploadBrandWithoutAnImageIdChangesNothing_data()
    {
        // Each reply lacks a usable image id.
        QTest::addColumn<QJsonValue>("reply");
        // The reply has no id key.
        QTest::newRow("no id") << J("{}");
        // The id is null.
        QTest::newRow("null id") << J(R"({"id": null})");
        // The id is an object, neither a text nor a number.
        QTest::newRow("id an object") << J(R"({"id": {}})");
    }

    // Each of these replies must fail as FormatError and stop before the second step.
    void uploadBrandWithoutAnImageIdChangesNothing()
    {
        // The upload reply under test.
        QFETCH(QJsonValue, reply);
        // Only the upload route is given a reply.
        server->on("POST", "/organizations/o1/images", CannedReply::ok(reply));
        // The upload reply is read before the PUT would be sent, so the missing id fails the call.
        QVERIFY_THROWS_EXCEPTION(FormatError, testing::run(api->gaps()->uploadBrand(
                                                  "o1", BrandKind::logo, "PNG", "l.png")));
        // No PUT to the logo route, so the current logo is left alone.
        QCOMPARE(server->count("PUT", "/organizations/o1/images/logo"), 0);
    }

    // Every upload goes through the client's file-name cleaning.
    void uploadFileNamesAreCleaned_data()
    {
        // The POST route each upload should hit.
        QTest::addColumn<QString>("route");
        // The call that performs the upload.
        QTest::addColumn<Call>("call");
        // Every case uses the file name a"b followed by CR, LF and ".png".
        QTest::newRow("property image")
            << "/organizations/o1/stay/images"
            << Call(
                   CALL(co_await api.uploadImage("o1", "X", "a\"b\r\n.png"); co_return QString();));
        // The operations upload posts to the same route as the property upload.
        QTest::newRow("operations image")
            << "/organizations/o1/stay/images"
            << Call(CALL(co_await api.ops()->uploadImage("o1", "X", "a\"b\r\n.png");
                         co_return QString();));
        // The brand upload also triggers a PUT to images/cover, registered in the test body.
        QTest::newRow("brand image") << "/organizations/o1/images"
                                     << Call(CALL(co_await api.gaps()->uploadBrand(
                                            "o1", BrandKind::cover, "X", "a\"b\r\n.png");
                                                  co_return QString();));
        // The payment proof puts the file last, after its text fields.
        QTest::newRow("payment proof")
            << "/organizations/o1/payment-proofs"
            << Call(CALL(const ProofSubmission proof{.amountMinor = 1,
                                                     .method = "CCP",
                                                     .note = "",
                                                     .paidOn = QDate(2025, 1, 1),
                                                     .receipt = {"X", "a\"b\r\n.png"}};
                         co_await api.pay()->submit("o1", proof); co_return QString();));
    }

    // Each upload must send a file name with CR and LF removed and the quote escaped.
    void uploadFileNamesAreCleaned()
    {
        // The POST route for this case.
        QFETCH(QString, route);
        // The upload call for this case.
        QFETCH(Call, call);
        // The reply has both a url and an id, so it satisfies each kind of upload reader.
        server->on("POST", route, CannedReply::ok(J(R"({"url": "u", "id": "i"})")));
        // Lets the brand upload's second step succeed; the other cases never use this route.
        server->on("PUT", "/organizations/o1/images/cover", CannedReply::ok(QJsonObject()));
        // The ids are empty because every route in these cases names o1 directly.
        testing::run(call(*api, {}));
        // Only the first POST to the route is inspected.
        const RecordedRequest upload = server->requestsTo("POST", route).at(0);
        // The parts as recorded.
        const QList<RecordedRequest::Part> parts = upload.multipart();
        // Guards the last() calls that follow.
        QVERIFY(!parts.isEmpty());
        // The file part is last in every case, including the payment proof.
        const QByteArray disposition = parts.last().disposition;
        // No raw CR or LF may remain in the part header.
        QVERIFY2(!disposition.contains('\r') && !disposition.contains('\n'), disposition);
        // The expected bytes are a, backslash, quote, b, ".png": the quote is escaped and the line
        // breaks are dropped.
        QCOMPARE(parts.last().fileName(), QByteArray("a\\\"b.png"));
        // The content argument, "X", is the part body.
        QCOMPARE(parts.last().body, QByteArray("X"));
    }

    // Replies of the wrong shape fail as FormatError, never as a partial result.
    void malformedRepliesFail_data()
    {
        // Method of the single request the call sends.
        QTest::addColumn<QByteArray>("method");
        // Route given the malformed reply.
        QTest::addColumn<QString>("route");
        // The reply of the wrong shape.
        QTest::addColumn<QJsonValue>("reply");
        // The call that reads it.
        QTest::addColumn<Call>("call");
        // A list endpoint answered with an object.
        QTest::newRow("list endpoint answering an object")
            << QByteArray("GET") << "/organizations/o1/stay/units" << J("{}")
            << Call(CALL(co_await api.units("o1"); co_return QString();));
        // A list with a non-object element fails as a whole here.
        QTest::newRow("list holding a text")
            << QByteArray("GET") << "/organizations/o1/stay/rooms" << J(R"([{"id": "x"}, "y"])")
            << Call(CALL(co_await api.ops()->rooms("o1"); co_return QString();));
        // An object endpoint answered with a list.
        QTest::newRow("object endpoint answering a list")
            << QByteArray("GET") << "/organizations/o1/stay/summary" << J("[]")
            << Call(CALL(co_await api.summary("o1"); co_return QString();));
        // The unread count requires its total key.
        QTest::newRow("unread without total")
            << QByteArray("GET") << "/organizations/o1/stay/messages/unread" << J("{}")
            << Call(CALL(co_await api.ops()->unreadMessages("o1"); co_return QString();));
        // An upload reply must carry a url.
        QTest::newRow("upload without url")
            << QByteArray("POST") << "/organizations/o1/stay/images" << J("{}")
            << Call(
                   CALL(co_await api.ops()->uploadImage("o1", "X", "x.png"); co_return QString();));
        // The calendar path must be present in the reply.
        QTest::newRow("calendar path missing")
            << QByteArray("GET") << "/organizations/o1/stay/units/u1/ical" << J("{}")
            << Call(CALL(co_await api.ops()->icalPath("o1", "u1"); co_return QString();));
        // The messages must sit under their key; a bare list is refused.
        QTest::newRow("messages without their key")
            << QByteArray("GET") << "/organizations/o1/stay/bookings/b1/messages" << J("[]")
            << Call(CALL(co_await api.ops()->messages("o1", "b1"); co_return QString();));
        // The saved rules must come back under "rules".
        QTest::newRow("saved rules without rules")
            << QByteArray("PUT") << "/organizations/o1/stay/rules" << J("{}")
            << Call(CALL(co_await api.saveOrgRules("o1", QList<RuleSel>()); co_return QString();));
        // A created property without an id fails the call, so no location step follows.
        QTest::newRow("created property without id")
            << QByteArray("POST") << "/organizations" << J(R"({"status": "ACTIVE"})")
            << Call(CALL(const NewProperty p{
                   .displayName = "D", .wilayaCode = "19", .location = {1, 2, "x"}};
                         co_await api.registerProperty(p); co_return QString();));
        // A count with a fraction is refused here, unlike the unread total, which drops it.
        QTest::newRow("stats with a fraction")
            << QByteArray("GET") << "/organizations/o1/invite/stats"
            << J(R"({"scanned": 1.5, "registered": 1, "ordered": 0})")
            << Call(CALL(co_await api.invite()->stats("o1"); co_return QString();));
        // One proof missing its amount fails the whole view; it is not dropped.
        QTest::newRow("a proof without its amount")
            << QByteArray("GET") << "/organizations/o1/payment-proofs"
            << J(R"({"proofs": [{"id": "p", "method": "CCP", "paidOn": "2025-01-01",
                                 "status": "CONFIRMED"}]})")
            << Call(CALL(co_await api.pay()->view("o1"); co_return QString();));
    }

    // Each malformed reply must throw FormatError after exactly one request.
    void malformedRepliesFail()
    {
        // Method of the request.
        QFETCH(QByteArray, method);
        // Route of the request.
        QFETCH(QString, route);
        // Reply to serve.
        QFETCH(QJsonValue, reply);
        // Call to make.
        QFETCH(Call, call);
        // Only this route has a reply.
        server->on(method, route, CannedReply::ok(reply));
        // Rethrown out of testing::run and matched by type.
        QVERIFY_THROWS_EXCEPTION(FormatError, testing::run(call(*api, {})));
        // Exactly one request: the failure comes from reading the reply, not from a retry or a
        // second step.
        QCOMPARE(server->requests().size(), 1);
    }

    // A large body is parsed and read away from the caller's thread: the same records, the same
    // rows left out and the same failures as a small body gives, and a repeat of it is not read
    // at all.
    void largeRepliesReadAsSmallOnes_data()
    {
        // Which damage, if any, is done to the body.
        QTest::addColumn<QString>("fault");
        // Expected count of readable bookings.
        QTest::addColumn<int>("read"); // bookings read; -1: the reply fails
        // An intact body: all 400 bookings are read.
        QTest::newRow("whole") << "" << 400;
        // Only the damaged last booking is left out.
        QTest::newRow("last booking of the wrong shape") << "shape" << 399;
        // Invalid JSON fails the whole reply.
        QTest::newRow("cut short") << "cut" << -1;
        // A stray number among the bookings is skipped, leaving all 400 bookings.
        QTest::newRow("a number among the bookings") << "number" << 400;
    }

    // Checks that the large-body path reads the same records as the small-body reader, and that
    // the mark lets an unchanged body be skipped.
    void largeRepliesReadAsSmallOnes()
    {
        // The damage to apply.
        QFETCH(QString, fault);
        // The expected result.
        QFETCH(int, read);
        // The bookings list to serve.
        QJsonArray list;
        // 400 bookings with ids b0 to b399, all CONFIRMED over the same dates.
        for (int i = 0; i < 400; ++i)
            list.append(stayscript::booking(QStringLiteral("b%1").arg(i), i, "CONFIRMED",
                                            "2026-03-10", "2026-03-12"));
        // A numeric checkIn makes the last booking unreadable, so 399 are read.
        if (fault == "shape") {
            // A copy of the last booking.
            QJsonObject last = list.last().toObject();
            // The wrong type for checkIn.
            last.insert("checkIn", 5);
            // The damaged copy goes back in its place.
            list.replace(list.size() - 1, last);
        } else if (fault == "number") {
            // A bare number at index 200 makes 401 elements, of which 400 are still bookings.
            list.insert(200, 7);
        }
        // Serialized compactly, as a server would send it.
        QByteArray body = QJsonDocument(list).toJson(QJsonDocument::Compact);
        // Dropping the last three bytes leaves invalid JSON.
        if (fault == "cut")
            body.chop(3);
        // The body must reach the aside-read threshold, or only the small-body path would be
        // tested.
        QVERIFY(body.size() >= kAsideReadBytes);
        // The body is served raw, with no re-serializing.
        server->on("GET", "/organizations/o1/stay/bookings", CannedReply::raw(200, body));
        // A cut body must fail, not return a partial list.
        if (read < 0) {
            // The third argument is the previous mark; an empty one means nothing was read before.
            QVERIFY_THROWS_EXCEPTION(FormatError,
                                     testing::run(api->bookings("o1", BookingQuery{}, {})));
            // Nothing more to check for a failing body.
            return;
        }
        // The first read, with no mark.
        const Fresh<QList<Booking>> first = testing::run(api->bookings("o1", BookingQuery{}, {}));
        // With no mark, a value is always returned.
        QVERIFY(first.value);
        // The number of bookings that could be read.
        QCOMPARE(int(first.value->size()), read);
        // Compared with reply::rows over the same list, so the large-body path keeps and drops the
        // same rows as the ordinary reader.
        QVERIFY(*first.value == reply::rows<Booking>(list, "bookings"));
        // What is kept is a short mark, not the body.
        QCOMPARE(first.mark, replyMark(body));
        // Under 64 bytes.
        QVERIFY(first.mark.size() < 64);
        // Passing the mark back for an unchanged body gives no value, so the body is not read
        // again.
        const Fresh<QList<Booking>> again =
            testing::run(api->bookings("o1", BookingQuery{}, first.mark));
        // No value, because the body matches the mark.
        QVERIFY(!again.value);
        // A body of the same length that differs in one byte (of a booking that reads) is read
        // again.
        QByteArray changed = body;
        // The offset of the quoted id "b100".
        const qsizetype at = changed.indexOf("\"b100\"");
        // The id must be found.
        QVERIFY(at > 0);
        // The byte at that offset plus four is the last "0" of b100, so the id becomes "b109" and
        // the length does not change.
        changed[at + 4] = '9';
        // The route now serves the changed body.
        server->on("GET", "/organizations/o1/stay/bookings", CannedReply::raw(200, changed));
        // The same mark as before.
        const Fresh<QList<Booking>> third =
            testing::run(api->bookings("o1", BookingQuery{}, first.mark));
        // Same length but different bytes: the mark no longer matches, so the body is read again.
        QVERIFY(third.value);
        // The new read equals the ordinary reader's output for the changed body.
        QVERIFY(*third.value ==
                reply::rows<Booking>(QJsonDocument::fromJson(changed).array(), "bookings"));
        // It differs from the first read.
        QVERIFY(!(*third.value == *first.value));
    }

    // A server refusal reaches the caller as ApiException, with the status and code intact.
    void serverFailuresReachTheCallerUnchanged()
    {
        // The folio route is refused with 403.
        server->on("GET", "/organizations/o1/stay/bookings/b1/folio",
                   CannedReply::error(403, "FORBIDDEN", "no"));
        // The failure must reach the caller as an exception.
        try {
            testing::run(api->ops()->folio("o1", "b1"));
            // Reached only if the call returned normally.
            QFAIL("no failure");
        } catch (const ApiException &e) {
            // The HTTP status is passed through.
            QCOMPARE(e.status, 403);
            // The server's code is passed through.
            QCOMPARE(e.code, QStringLiteral("FORBIDDEN"));
        }
    }

    // Reverse geocoding has no failure: anything unusable is no answer. Search failures pass.
    void reverseGeocodingGivesNoneForAnythingUnusable_data()
    {
        // Each reply must leave reverse geocoding with no answer.
        QTest::addColumn<CannedReply>("reply");
        // A server error.
        QTest::newRow("server error") << CannedReply::error(502, "UPSTREAM");
        // The connection is dropped without a reply.
        QTest::newRow("no reply") << CannedReply::dropped();
        // A body that is not JSON.
        QTest::newRow("not JSON") << CannedReply::raw(200, "<html>");
        // A list instead of an object.
        QTest::newRow("a list") << CannedReply::ok(J("[]"));
        // An object without a result.
        QTest::newRow("no result") << CannedReply::ok(J("{}"));
        // A result without text.
        QTest::newRow("result without text")
            << CannedReply::ok(J(R"({"result": {"lat": 1, "lng": 2}})"));
        // Empty text counts as no answer.
        QTest::newRow("result with empty text")
            << CannedReply::ok(J(R"({"result": {"lat": 1, "lng": 2, "text": ""}})"));
        // Coordinates sent as texts are refused.
        QTest::newRow("coordinates as texts")
            << CannedReply::ok(J(R"({"result": {"lat": "1", "lng": "2", "text": "x"}})"));
    }

    // None of these replies throws; each gives an empty optional.
    void reverseGeocodingGivesNoneForAnythingUnusable()
    {
        // The reply under test.
        QFETCH(CannedReply, reply);
        // Only the reverse route has a reply.
        server->on("GET", "/geocode/reverse", reply);
        // Every case gives nullopt.
        QCOMPARE(testing::run(api->geocode()->reverse("ar", 36.0, 5.0)), std::nullopt);
        // The request is still sent correctly: 36.0 and 5.0 keep their ".0", and lang comes last.
        QCOMPARE(server->requestsTo("GET", "/geocode/reverse").at(0).query,
                 QStringLiteral("lat=36.0&lng=5.0&lang=ar"));
    }

    // Unlike reverse geocoding, a search failure is thrown to the caller, while odd successful
    // replies give an empty list.
    void addressSearchFailuresPassAndOddRepliesGiveNothing()
    {
        // First case: a server error.
        server->on("GET", "/geocode/search", CannedReply::error(503, "UNAVAILABLE"));
        // The error reaches the caller as ApiException.
        QVERIFY_THROWS_EXCEPTION(ApiException, testing::run(api->geocode()->search("Alger", "fr")));
        // Second case: results is an object, not a list.
        server->on("GET", "/geocode/search", CannedReply::ok(J(R"({"results": {}})")));
        // No results and no exception.
        QVERIFY(testing::run(api->geocode()->search("Alger", "fr")).isEmpty());
        // Third case: a bare list instead of an object.
        server->on("GET", "/geocode/search", CannedReply::ok(J("[]")));
        // Also read as no results.
        QVERIFY(testing::run(api->geocode()->search("Alger", "fr")).isEmpty());
    }

    void proofUploadFailuresCarryTheServerCode_data()
    {
        // The failure to serve.
        QTest::addColumn<CannedReply>("reply");
        // The code expected on the thrown error.
        QTest::addColumn<QString>("code");
        // A refusal keeps the server's code.
        QTest::newRow("refused") << CannedReply::error(413, "FILE_TOO_LARGE") << "FILE_TOO_LARGE";
        // A dropped connection is reported with the code NETWORK.
        QTest::newRow("no reply") << CannedReply::dropped() << "NETWORK";
    }

    // Proof upload failures are thrown as PartnerPayError, not ApiException, and carry a code.
    void proofUploadFailuresCarryTheServerCode()
    {
        // The failure to serve.
        QFETCH(CannedReply, reply);
        // The expected code.
        QFETCH(QString, code);
        // Only the proof route has a reply.
        server->on("POST", "/organizations/o1/payment-proofs", reply);
        // An empty note, so that part is left out.
        const ProofSubmission proof{.amountMinor = 100,
                                    .method = "CCP",
                                    .note = "",
                                    .paidOn = QDate(2025, 1, 1),
                                    .receipt = {"X", "r.jpg"}};
        // The failure must reach the caller.
        try {
            // Must throw.
            testing::run(api->pay()->submit("o1", proof));
            // Reached only if the call returned normally.
            QFAIL("no failure");
        } catch (const PartnerPayError &e) {
            // The code on the PartnerPayError.
            QCOMPARE(e.code, code);
        }
    }

    // The reply to an accepted proof is not read: an odd body is no failure.
    void acceptedProofWithAnOddReplyIsNoFailure()
    {
        // A 201 with a non-JSON body.
        server->on("POST", "/organizations/o1/payment-proofs", CannedReply::raw(201, "Created"));
        // The same minimal proof as above.
        const ProofSubmission proof{.amountMinor = 100,
                                    .method = "CCP",
                                    .note = "",
                                    .paidOn = QDate(2025, 1, 1),
                                    .receipt = {"X", "r.jpg"}};
        // Completes without throwing.
        testing::run(api->pay()->submit("o1", proof));
        // One request and nothing else.
        QCOMPARE(server->requests().size(), 1);
    }

    // Each accessor returns the same pointer on repeated calls, so state a sub-interface holds is
    // kept between uses.
    void subInterfacesAreMadeOnceAndKept()
    {
        // Operations.
        QCOMPARE(api->ops(), api->ops());
        // Geocoding.
        QCOMPARE(api->geocode(), api->geocode());
        // Invitations.
        QCOMPARE(api->invite(), api->invite());
        // Points.
        QCOMPARE(api->points(), api->points());
        // Partner pay.
        QCOMPARE(api->pay(), api->pay());
        // Help.
        QCOMPARE(api->help(), api->help());
        // Brand images, phone reveals and complaints.
        QCOMPARE(api->gaps(), api->gaps());
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, without a GUI application.
QTEST_GUILESS_MAIN(TestRequestWrappers)
#include "tst_request_wrappers.moc"
