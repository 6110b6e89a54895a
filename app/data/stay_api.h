#pragma once

#include "data/fresh_read.h"
#include "domain/geo_place.h"
#include "domain/property_records.h"
#include "domain/settings_records.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <exception>
#include <memory>
#include <optional>

class ApiClient;
class GeocodeApi;
class HelpApi;
class InviteApi;
class OpsApi;
class PointsApi;
class RuvoRadoApi;
class StayPartnerPayApi;

// The bookings of a window, optionally filtered; the query keeps this order.
struct BookingQuery
{
    QString from;
    QString to;
    std::optional<QString> status = std::nullopt;
    QStringList statuses = {}; // sent joined by "," when not empty
    bool desc = false;
    std::optional<QString> q = std::nullopt;
};

// Dates closed on one unit: nights from `from` up to the day before `to`.
struct NewBlock
{
    QString unitId;
    QString from;
    QString to;
    qint64 units = 1;
    std::optional<QString> reason = std::nullopt; // sent only when not empty
};

struct NewProperty
{
    QString displayName; // sent as typed
    QString wilayaCode;
    GeoPlace location;
};

// A property is created before its location is saved. When the location step fails the
// property still exists: the caller retries saveLocation for it rather than registering again.
struct RegisteredProperty
{
    PropertyRef property;
    std::exception_ptr locationFailure; // null when the location was saved
};

struct DisplayNames
{
    QString fr;
    QString en;
};

// The one entry to the property endpoints, created once at start-up over the shared ApiClient.
// The other request wrappers are made on first use and kept. Nothing is caught here: failures
// reach the caller as ApiException or FormatError, except that a booking, unit or block that does
// not read is left out of its list (and logged): one never hides the others. The properties and
// the rules are read whole (see their reads).
class StayApi
{
public:
    explicit StayApi(ApiClient *client);
    ~StayApi();
    StayApi(const StayApi &) = delete;
    StayApi &operator=(const StayApi &) = delete;

    ApiClient *client() const { return m_client; }

    OpsApi *ops();
    GeocodeApi *geocode();
    InviteApi *invite();
    PointsApi *points();
    StayPartnerPayApi *pay();
    HelpApi *help();
    RuvoRadoApi *gaps();

    // The partner's organisations that are properties, in the server's order.
    QCoro::Task<QList<PropertyRef>> myProperties();
    QCoro::Task<PropertyProfile> profile(QString orgId);
    QCoro::Task<Summary> summary(QString orgId);
    QCoro::Task<QList<StayUnit>> units(QString orgId);
    // The polled reads, skipped when the reply repeats `last` (see Fresh).
    QCoro::Task<Fresh<PropertyProfile>> profile(QString orgId, std::optional<QByteArray> last);
    QCoro::Task<Fresh<Summary>> summary(QString orgId, std::optional<QByteArray> last);
    QCoro::Task<Fresh<QList<StayUnit>>> units(QString orgId, std::optional<QByteArray> last);
    QCoro::Task<Fresh<QList<StayBlock>>> blocks(QString orgId, QString unitId,
                                                std::optional<QByteArray> last);
    QCoro::Task<Fresh<QList<Booking>>> bookings(QString orgId, BookingQuery query,
                                                std::optional<QByteArray> last);
    QCoro::Task<Fresh<QList<RuleSel>>> orgRules(QString orgId, std::optional<QByteArray> last);
    QCoro::Task<StayUnit> createUnit(QString orgId, QJsonObject body, QString writeKey = {});
    QCoro::Task<StayUnit> updateUnit(QString orgId, QString unitId, QJsonObject body);
    QCoro::Task<QList<StayBlock>> blocks(QString orgId, QString unitId);
    QCoro::Task<> addBlock(QString orgId, NewBlock block, QString writeKey = {});
    QCoro::Task<> removeBlock(QString orgId, QString unitId, QString blockId);
    QCoro::Task<QList<Booking>> bookings(QString orgId, BookingQuery query);

    QCoro::Task<> confirm(QString bookingId);
    QCoro::Task<> decline(QString bookingId, QString reason);
    QCoro::Task<> checkIn(QString bookingId);
    QCoro::Task<> noShow(QString bookingId);
    QCoro::Task<> complete(QString bookingId);
    QCoro::Task<> ownerCancel(QString bookingId, QString reason);
    QCoro::Task<> createOwnerBooking(QString orgId, QJsonObject body);
    QCoro::Task<ReceptionQuote> receptionQuote(QString orgId, QJsonObject body);
    // The address of the stored image. The file name is cleaned by the upload itself.
    QCoro::Task<QString> uploadImage(QString orgId, QByteArray bytes, QString fileName,
                                     QString writeKey = {});

    // Public read (no token): none while the property is not configured.
    QCoro::Task<std::optional<StaySettings>> settings(QString orgId);
    QCoro::Task<> saveSettings(QString orgId, StaySettings settings);
    // Public read (no token).
    QCoro::Task<StayCatalog> catalog();
    QCoro::Task<QList<RuleSel>> orgRules(QString orgId);
    QCoro::Task<QList<RuleSel>> saveOrgRules(QString orgId, QList<RuleSel> rules);
    QCoro::Task<> saveLocation(QString orgId, GeoPlace place);
    QCoro::Task<RegisteredProperty> registerProperty(NewProperty property, QString writeKey = {});
    QCoro::Task<NameRequests> nameRequests(QString orgId);
    QCoro::Task<> requestNames(QString orgId, DisplayNames names, QString writeKey = {});
    QCoro::Task<> cancelNameRequest(QString orgId, QString requestId);

private:
    QCoro::Task<> action(QString bookingId, QString word, QJsonObject body = {});

    ApiClient *m_client;
    std::unique_ptr<OpsApi> m_ops;
    std::unique_ptr<GeocodeApi> m_geocode;
    std::unique_ptr<InviteApi> m_invite;
    std::unique_ptr<PointsApi> m_points;
    std::unique_ptr<StayPartnerPayApi> m_pay;
    std::unique_ptr<HelpApi> m_help;
    std::unique_ptr<RuvoRadoApi> m_gaps;
};
