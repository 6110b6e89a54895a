/*
 * Gathers a property's stay endpoints behind one object: units, blocks, bookings and their
 * actions, settings, rules, registration and name requests all go through one ApiClient, and the
 * narrower APIs (ops, geocode, invites, points, pay, help, brand and complaints) are built from
 * that same client on first use. Most reads come in two forms: a plain one, which calls the Fresh
 * form with no previous reply and unwraps its value, and a Fresh one, which fetches the raw body
 * with getBodyUnlessSame and hands it with a parser to readFreshAside. Booking actions post to
 * stay/bookings/<id>/<word>, without the organisation.
 */
#include "data/stay_api.h"

#include "data/api_client.h"
#include "data/aside_read.h"
#include "data/geocode_api.h"
#include "data/help_api.h"
#include "data/invite_api.h"
#include "data/ops_api.h"
#include "data/points_api.h"
#include "data/ruvo_rado_api.h"
#include "data/stay_partner_pay_api.h"
#include "data/wrapper_support.h"

#include <QJsonArray>

using namespace json;

namespace {
// Path segments shared by the calls below.
const QString kOrganizations = QStringLiteral("organizations");
const QString kStay = QStringLiteral("stay");
const QString kUnits = QStringLiteral("units");
const QString kBookings = QStringLiteral("bookings");

// Builds the object in its slot on the first call and returns the same pointer on each later one;
// the slot owns it, so the pointer lives as long as this StayApi.
template <typename T> T *lazy(std::unique_ptr<T> &slot, ApiClient *client)
{
    if (!slot)
        slot = std::make_unique<T>(client);
    return slot.get();
}
} // namespace

// The client is kept as a plain pointer and not owned; every sub-API built later receives this
// same pointer.
StayApi::StayApi(ApiClient *client) : m_client(client) {}

// Defaulted here, after the sub-API headers are included, so the unique_ptr members are destroyed
// with their types complete.
StayApi::~StayApi() = default;

OpsApi *StayApi::ops()
{
    return lazy(m_ops, m_client);
}

GeocodeApi *StayApi::geocode()
{
    return lazy(m_geocode, m_client);
}

InviteApi *StayApi::invite()
{
    return lazy(m_invite, m_client);
}

PointsApi *StayApi::points()
{
    return lazy(m_points, m_client);
}

StayPartnerPayApi *StayApi::pay()
{
    return lazy(m_pay, m_client);
}

HelpApi *StayApi::help()
{
    return lazy(m_help, m_client);
}

// Hands out the RuvoRadoApi object, under this name.
RuvoRadoApi *StayApi::gaps()
{
    return lazy(m_gaps, m_client);
}

QCoro::Task<QList<PropertyRef>> StayApi::myProperties()
{
    // The list comes from the user's own organisations, not from the stay paths.
    const QJsonValue value = co_await m_client->getJson(QStringLiteral("/organizations/mine"));
    // Read whole: a property left out could pass for none, and the partner register it again.
    QList<PropertyRef> out;
    for (const QJsonObject &o : reply::objects(value)) {
        // Only organisations whose kind is exactly "PROPERTY" are kept; other kinds the user
        // belongs to are skipped.
        if (o.value(QLatin1String("kind")) == QJsonValue(QStringLiteral("PROPERTY")))
            out.append(PropertyRef::fromJson(o));
    }
    co_return out;
}

QCoro::Task<PropertyProfile> StayApi::profile(QString orgId)
{
    // No previous reply is passed, so the read is not skipped and its value is moved out.
    Fresh<PropertyProfile> read = co_await profile(orgId, std::nullopt);
    co_return std::move(*read.value);
}

QCoro::Task<Fresh<PropertyProfile>> StayApi::profile(QString orgId, std::optional<QByteArray> last)
{
    // The raw body is fetched rather than parsed JSON, and the lambda turns it into the profile
    // inside readFreshAside.
    Fresh<QByteArray> r = co_await m_client->getBodyUnlessSame(
        apiPath(kOrganizations, orgId, kStay, "profile"), {}, last);
    co_return co_await readFreshAside<PropertyProfile>(std::move(r), [](const QJsonValue &v) {
        return PropertyProfile::fromJson(reply::object(v));
    });
}

QCoro::Task<Summary> StayApi::summary(QString orgId)
{
    Fresh<Summary> read = co_await summary(orgId, std::nullopt);
    co_return std::move(*read.value);
}

QCoro::Task<Fresh<Summary>> StayApi::summary(QString orgId, std::optional<QByteArray> last)
{
    Fresh<QByteArray> r = co_await m_client->getBodyUnlessSame(
        apiPath(kOrganizations, orgId, kStay, "summary"), {}, last);
    co_return co_await readFreshAside<Summary>(
        std::move(r), [](const QJsonValue &v) { return Summary::fromJson(reply::object(v)); });
}

QCoro::Task<QList<StayUnit>> StayApi::units(QString orgId)
{
    Fresh<QList<StayUnit>> read = co_await units(orgId, std::nullopt);
    co_return std::move(*read.value);
}

QCoro::Task<Fresh<QList<StayUnit>>> StayApi::units(QString orgId, std::optional<QByteArray> last)
{
    Fresh<QByteArray> r = co_await m_client->getBodyUnlessSame(
        apiPath(kOrganizations, orgId, kStay, kUnits), {}, last);
    co_return co_await readFreshAside<QList<StayUnit>>(
        std::move(r), [](const QJsonValue &v) { return reply::rows<StayUnit>(v, "units"); });
}

QCoro::Task<StayUnit> StayApi::createUnit(QString orgId, QJsonObject body, QString writeKey)
{
    // The write key goes with the creation; the reply is read as the new unit.
    const QJsonObject o = co_await m_client->postJson(apiPath(kOrganizations, orgId, kStay, kUnits),
                                                      body, true, writeKey);
    co_return StayUnit::fromJson(o);
}

QCoro::Task<StayUnit> StayApi::updateUnit(QString orgId, QString unitId, QJsonObject body)
{
    // An update is a PUT on the unit's own path, and the reply is read back as the stored unit.
    const QJsonObject o =
        co_await m_client->putJson(apiPath(kOrganizations, orgId, kStay, kUnits, unitId), body);
    co_return StayUnit::fromJson(o);
}

QCoro::Task<QList<StayBlock>> StayApi::blocks(QString orgId, QString unitId)
{
    Fresh<QList<StayBlock>> read = co_await blocks(orgId, unitId, std::nullopt);
    co_return std::move(*read.value);
}

QCoro::Task<Fresh<QList<StayBlock>>> StayApi::blocks(QString orgId, QString unitId,
                                                     std::optional<QByteArray> last)
{
    Fresh<QByteArray> r = co_await m_client->getBodyUnlessSame(
        apiPath(kOrganizations, orgId, kStay, kUnits, unitId, "blocks"), {}, last);
    co_return co_await readFreshAside<QList<StayBlock>>(
        std::move(r), [](const QJsonValue &v) { return reply::rows<StayBlock>(v, "blocks"); });
}

QCoro::Task<> StayApi::addBlock(QString orgId, NewBlock block, QString writeKey)
{
    // from, to and the unit count are sent as given; the unit whose blocks change comes from
    // block.unitId, in the path.
    QJsonObject body{{QStringLiteral("from"), block.from},
                     {QStringLiteral("to"), block.to},
                     {QStringLiteral("units"), block.units}};
    // An empty reason is left out just like no reason, so the server never gets a blank one.
    if (block.reason && !block.reason->isEmpty())
        body.insert(QStringLiteral("reason"), *block.reason);
    co_await m_client->postJson(
        apiPath(kOrganizations, orgId, kStay, kUnits, block.unitId, "blocks"), body, true,
        writeKey);
}

QCoro::Task<> StayApi::removeBlock(QString orgId, QString unitId, QString blockId)
{
    co_await m_client->deleteJson(
        apiPath(kOrganizations, orgId, kStay, kUnits, unitId, "blocks", blockId));
}

QCoro::Task<QList<Booking>> StayApi::bookings(QString orgId, BookingQuery query)
{
    Fresh<QList<Booking>> read = co_await bookings(orgId, query, std::nullopt);
    co_return std::move(*read.value);
}

QCoro::Task<Fresh<QList<Booking>>> StayApi::bookings(QString orgId, BookingQuery query,
                                                     std::optional<QByteArray> last)
{
    // from and to are always sent; each other filter is added only when set, in this order. E.g.
    // statuses {"CONFIRMED","CHECKED_IN"} goes as statuses=CONFIRMED,CHECKED_IN, and desc false
    // sends no order at all.
    QueryPairs pairs{{QStringLiteral("from"), query.from}, {QStringLiteral("to"), query.to}};
    if (query.status)
        pairs.append({QStringLiteral("status"), *query.status});
    if (!query.statuses.isEmpty())
        pairs.append({QStringLiteral("statuses"), query.statuses.join(QLatin1Char(','))});
    if (query.desc)
        pairs.append({QStringLiteral("order"), QStringLiteral("desc")});
    if (query.q)
        pairs.append({QStringLiteral("q"), *query.q});
    Fresh<QByteArray> r = co_await m_client->getBodyUnlessSame(
        apiPath(kOrganizations, orgId, kStay, kBookings), pairs, last);
    co_return co_await readFreshAside<QList<Booking>>(
        std::move(r), [](const QJsonValue &v) { return reply::rows<Booking>(v, "bookings"); });
}

// Every booking action posts here with only the path and body, without the write key the creation
// calls pass.
QCoro::Task<> StayApi::action(QString bookingId, QString word, QJsonObject body)
{
    co_await m_client->postJson(apiPath(kStay, kBookings, bookingId, word), body);
}

QCoro::Task<> StayApi::confirm(QString bookingId)
{
    // Not a coroutine: it returns action's task directly; action takes its arguments by value, so
    // they live in that task's own frame.
    return action(bookingId, QStringLiteral("confirm"));
}

QCoro::Task<> StayApi::decline(QString bookingId, QString reason)
{
    // Decline and owner-cancel are the two actions that carry a body, the reason as given.
    return action(bookingId, QStringLiteral("decline"), {{QStringLiteral("reason"), reason}});
}

QCoro::Task<> StayApi::checkIn(QString bookingId)
{
    return action(bookingId, QStringLiteral("check-in"));
}

QCoro::Task<> StayApi::noShow(QString bookingId)
{
    return action(bookingId, QStringLiteral("no-show"));
}

QCoro::Task<> StayApi::complete(QString bookingId)
{
    return action(bookingId, QStringLiteral("complete"));
}

QCoro::Task<> StayApi::ownerCancel(QString bookingId, QString reason)
{
    return action(bookingId, QStringLiteral("owner-cancel"), {{QStringLiteral("reason"), reason}});
}

QCoro::Task<> StayApi::createOwnerBooking(QString orgId, QJsonObject body)
{
    // An owner booking posts to the organisation's bookings list, unlike the per-booking actions.
    co_await m_client->postJson(apiPath(kOrganizations, orgId, kStay, kBookings), body);
}

QCoro::Task<ReceptionQuote> StayApi::receptionQuote(QString orgId, QJsonObject body)
{
    // A quote is a POST of the draft booking body; the reply is read as the quote.
    const QJsonObject o = co_await m_client->postJson(
        apiPath(kOrganizations, orgId, kStay, kBookings, "reception-quote"), body);
    co_return ReceptionQuote::fromJson(o);
}

QCoro::Task<QString> StayApi::uploadImage(QString orgId, QByteArray bytes, QString fileName,
                                          QString writeKey)
{
    const QJsonObject o = co_await m_client->uploadFile(
        apiPath(kOrganizations, orgId, kStay, "images"), bytes, fileName, {}, writeKey);
    // The address comes from the reply's "url" field, read with requiredString.
    co_return requiredString(o, "url");
}

QCoro::Task<std::optional<StaySettings>> StayApi::settings(QString orgId)
{
    const QJsonValue value =
        co_await m_client->getJson(apiPath(kOrganizations, orgId, "stay-settings"), {}, false);
    // Whether the optional comes back empty rests on StaySettings::fromJson.
    co_return StaySettings::fromJson(reply::object(value));
}

QCoro::Task<> StayApi::saveSettings(QString orgId, StaySettings settings)
{
    // The four settings are replaced together; depositBp is sent as stored, with no conversion
    // here.
    const QJsonObject body{{QStringLiteral("cancellationPolicy"), settings.cancellationPolicy},
                           {QStringLiteral("depositBp"), settings.depositBp},
                           {QStringLiteral("checkInTime"), settings.checkInTime},
                           {QStringLiteral("checkOutTime"), settings.checkOutTime}};
    co_await m_client->putJson(apiPath(kOrganizations, orgId, "stay-settings"), body);
}

QCoro::Task<StayCatalog> StayApi::catalog()
{
    // The catalog is shared by all properties, so its path has no organisation.
    const QJsonValue value = co_await m_client->getJson(apiPath(kStay, "catalog"), {}, false);
    co_return StayCatalog::fromJson(reply::object(value));
}

QCoro::Task<QList<RuleSel>> StayApi::orgRules(QString orgId)
{
    Fresh<QList<RuleSel>> read = co_await orgRules(orgId, std::nullopt);
    co_return std::move(*read.value);
}

QCoro::Task<Fresh<QList<RuleSel>>> StayApi::orgRules(QString orgId, std::optional<QByteArray> last)
{
    Fresh<QByteArray> r = co_await m_client->getBodyUnlessSame(
        apiPath(kOrganizations, orgId, kStay, "rules"), {}, last);
    // Read whole: the rules are saved back as one list, and a rule left out would be erased.
    co_return co_await readFreshAside<QList<RuleSel>>(std::move(r), reply::list<RuleSel>);
}

QCoro::Task<QList<RuleSel>> StayApi::saveOrgRules(QString orgId, QList<RuleSel> rules)
{
    // The whole list is sent in order under "rules", each entry as its own toJson gives it.
    QJsonArray list;
    for (const RuleSel &r : rules)
        list.append(r.toJson());
    const QJsonObject body{{QStringLiteral("rules"), list}};
    const QJsonObject o =
        co_await m_client->putJson(apiPath(kOrganizations, orgId, kStay, "rules"), body);
    // The rules in the reply are read back and returned, so the caller holds the list as the
    // server stored it.
    co_return readAll<RuleSel>(requiredObjects(o, "rules"));
}

QCoro::Task<> StayApi::saveLocation(QString orgId, GeoPlace place)
{
    // The place's text is sent under "address", next to its coordinates.
    const QJsonObject body{{QStringLiteral("lat"), place.lat},
                           {QStringLiteral("lng"), place.lng},
                           {QStringLiteral("address"), place.text}};
    co_await m_client->putJson(apiPath(kOrganizations, orgId, "location"), body);
}

QCoro::Task<RegisteredProperty> StayApi::registerProperty(NewProperty property, QString writeKey)
{
    // The kind is fixed to "PROPERTY", the same value myProperties filters on.
    const QJsonObject body{{QStringLiteral("kind"), QStringLiteral("PROPERTY")},
                           {QStringLiteral("displayName"), property.displayName},
                           {QStringLiteral("wilayaCode"), property.wilayaCode}};
    const QJsonObject o =
        co_await m_client->postJson(QStringLiteral("/organizations"), body, true, writeKey);
    RegisteredProperty result;
    // The new id must be in the reply; without it the call throws before any location is saved.
    result.property.id = requiredString(o, "id");
    // The display name is the one sent, not read from the reply.
    result.property.displayName = property.displayName;
    // A reply without a status gives "PENDING_REVIEW".
    result.property.status = stringOr(o, "status", QStringLiteral("PENDING_REVIEW"));
    // The location is saved second, since it needs the new id; its failure is kept in
    // locationFailure instead of thrown, so the caller still learns of the property that now
    // exists and can save the location again.
    try {
        co_await saveLocation(result.property.id, property.location);
    } catch (...) {
        result.locationFailure = std::current_exception();
    }
    co_return result;
}

QCoro::Task<NameRequests> StayApi::nameRequests(QString orgId)
{
    const QJsonValue value =
        co_await m_client->getJson(apiPath(kOrganizations, orgId, "profile-requests"));
    co_return NameRequests::fromJson(reply::object(value));
}

QCoro::Task<> StayApi::requestNames(QString orgId, DisplayNames names, QString writeKey)
{
    // Both names are trimmed before sending; a name left empty is still sent, as empty text.
    const QJsonObject body{{QStringLiteral("displayNameFr"), names.fr.trimmed()},
                           {QStringLiteral("displayNameEn"), names.en.trimmed()}};
    co_await m_client->postJson(apiPath(kOrganizations, orgId, "profile-requests"), body, true,
                                writeKey);
}

QCoro::Task<> StayApi::cancelNameRequest(QString orgId, QString requestId)
{
    // Cancelling deletes the request by its id under the organisation's profile requests.
    co_await m_client->deleteJson(apiPath(kOrganizations, orgId, "profile-requests", requestId));
}
