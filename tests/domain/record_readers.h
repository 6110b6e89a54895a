/*
 * Builds the table that drives the reader tests. Each ReaderCase couples a named reader with a
 * sample object that reads, plus lists of key paths sorted by how the reader must react to a bad
 * value at that path. readerCases assembles the stay, operations and property cases itself, then
 * lets appendMoneyAndSignIn add the money, rewards, invitation, help and sign-in cases, and
 * returns a fresh list on each call. parseObject and words turn the raw JSON literals and
 * space-separated key lists into Qt values. reader and valueReader hide each record type behind
 * one callable, and sampleOf finds a case's sample by name.
 */
#pragma once

// Every record reader with a complete sample and the reading rule of each of its keys, for the
// table tests and for the random-input tests. Header only: the fuzz target shares it.

#include "data/auth_api.h"
#include "data/auth_v2_records.h"
#include "domain/help_records.h"
#include "domain/invite_records.h"
#include "domain/ops_records.h"
#include "domain/ops_report_records.h"
#include "domain/partner_pay_records.h"
#include "domain/points_records.h"
#include "domain/property_records.h"
#include "domain/settings_records.h"
#include "domain/setup_records.h"
#include "packages/rewards/rewards_account.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QStringList>

#include <functional>

namespace records {

// One row of the table; aggregate initialisation fills the fields in declaration order, so every
// case literal lists name, reader, sample, then required, typed, lenient and whole.
struct ReaderCase
{
    // Unique across the table and looked up by sampleOf; it matches the record type except where
    // one type has two samples, as VerifyStatus and VerifyStatusPending do.
    const char *name;
    // Reads the object and drops the result, so a case passes or fails only by whether it throws;
    // exerciseEverything treats FormatError as a rejection and anything else as a fault.
    std::function<void(const QJsonObject &)> read;
    QJsonObject sample; // holds every key, each with a valid value
    // Dotted paths reach into nested objects ("settings.replyTargetMinutes").
    QStringList required;   // missing, null or another type fails
    QStringList typed;      // may be missing or null; another type fails
    QStringList lenient;    // any value reads (flags, name maps, values not kept)
    // Defaulted, so the cases written with only three lists leave it empty. In every case here
    // each key listed in whole is also required, so a fractional count such as 2.5 is rejected,
    // while a fractional amount outside this list reads truncated.
    QStringList whole = {}; // numbers that must be whole; the others are truncated
};

// Parse failures are silent: QJsonDocument::fromJson returns a null document for bad text, and
// object() of it, or of a top-level array, is empty, so a broken sample literal shows up as an
// empty object rather than an error.
inline QJsonObject parseObject(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// Splits on single spaces and skips empty pieces, so trailing or doubled spaces between joined
// literals add no empty key; for example "a  b " yields a and b.
inline QStringList words(const char *text)
{
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Erases the type of T::fromJson so cases of different record types share one list; the result is
// discarded because only a throw or a return is tested.
template <typename T> std::function<void(const QJsonObject &)> reader()
{
    return [](const QJsonObject &o) { (void)T::fromJson(o); };
}

// A reader of a value that may be any JSON (the payment account).
template <typename T> std::function<void(const QJsonObject &)> valueReader()
{
    // Wraps the object as a QJsonValue so T::fromValue gets the same input the fromJson readers
    // get; PaymentAccount is the one case built this way.
    return [](const QJsonObject &o) { (void)T::fromValue(QJsonValue(o)); };
}

// Every key named in the Booking case appears here with a valid value, and the timestamps cover
// three shapes: UTC, a numeric offset and fractional seconds.
inline const char *kBooking = R"({
 "id": "b1", "number": 12, "unitId": "u1", "unitName": "غرفة مزدوجة",
 "checkIn": "2026-03-10", "checkOut": "2026-03-12", "guests": 2, "periods": 2,
 "totalMinor": 500000, "listPriceMinor": 550000, "discountKind": "FIXED",
 "discountValue": 50000, "discountMinor": 50000, "payPlan": "FULL",
 "originalCheckOut": "2026-03-13", "originalTotalMinor": 750000, "earlyRetainedMinor": 1000,
 "earlyWaivedMinor": 500, "earlyWaiveReason": "family", "depositMinor": 100000,
 "balanceDueMinor": 400000, "status": "CONFIRMED", "guestName": "Amina",
 "guestPhone": "+213555123456", "guestPhoneHidden": true,
 "guestPhoneUnlockedUntil": "2026-03-10T12:00:00Z", "note": "late arrival",
 "reason": "none", "respondBy": "2026-03-09T10:00:00+01:00",
 "createdAt": "2026-03-01T09:30:00.250Z", "source": "REQUEST",
 "cancellationPolicy": "FLEXIBLE", "depositRefunded": true, "commissionMinor": 40000,
 "commissionWaived": false})";

// Also the base unit that exerciseEverything builds once and reuses, so it must keep reading; its
// rules hold one entry with a value and one without.
inline const char *kUnit = R"({
 "id": "u1", "name": "غرفة", "category": "HOTEL", "maxGuests": 3, "quantity": 4,
 "priceMinor": 800000, "minNights": 1, "bookingMode": "INSTANT", "active": true,
 "description": "وصف", "address": "Rue 1", "photos": ["https://img/1.jpg"],
 "housekeeping": {"clean": 1, "cleaning": 1, "dirty": 1, "maintenance": 1},
 "amenities": ["WIFI"], "rules": [{"code": "NO_SMOKING"}, {"code": "MAX_PETS", "value": "2"}],
 "baseGuests": 2, "extraGuestFeeMinor": 100000, "weeklyDiscountBp": 1000,
 "taxPerGuestNightMinor": 5000, "descriptionI18n": {"fr": "Description"},
 "nameI18n": {"fr": "Chambre", "en": "Room"}})";

// Declared ahead so readerCases can call it before its definition, which is marked inline like the
// rest of this header so that several translation units may include it.
inline void appendMoneyAndSignIn(QList<ReaderCase> &c);

// Returns a new list and reparses every sample on each call, so loops should keep one copy, as
// exerciseEverything does with its static.
inline QList<ReaderCase> readerCases()
{
    QList<ReaderCase> c;
    // number, guests and periods must be whole, while the *Minor amounts are left out of whole and
    // so are truncated: a totalMinor of 500000.9 reads as 500000.
    c.append({"Booking", reader<Booking>(), parseObject(kBooking),
              words("id number unitId checkIn checkOut guests periods totalMinor depositMinor "
                    "balanceDueMinor status"),
              words("unitName listPriceMinor discountKind discountValue discountMinor payPlan "
                    "originalCheckOut originalTotalMinor earlyRetainedMinor earlyWaivedMinor "
                    "earlyWaiveReason guestName guestPhone guestPhoneUnlockedUntil note reason "
                    "respondBy createdAt source cancellationPolicy commissionMinor"),
              words("guestPhoneHidden depositRefunded commissionWaived"),
              words("number guests periods")});
    // housekeeping itself is typed, yet its four counts are required. The object may be missing
    // entirely, but a housekeeping object that lacks one count, or holds a fractional one, fails.
    // nameI18n is lenient while name is required.
    c.append({"StayUnit", reader<StayUnit>(), parseObject(kUnit),
              words("id name category maxGuests quantity priceMinor minNights bookingMode active "
                    "housekeeping.clean housekeeping.cleaning housekeeping.dirty "
                    "housekeeping.maintenance"),
              words("description address photos housekeeping amenities rules baseGuests "
                    "extraGuestFeeMinor weeklyDiscountBp taxPerGuestNightMinor descriptionI18n"),
              words("nameI18n"),
              words("maxGuests quantity minNights housekeeping.clean housekeeping.cleaning "
                    "housekeeping.dirty housekeeping.maintenance")});
    // No optional keys: all four counts are required and whole, so 3 reads, while 3.5 or the
    // string "3" fails.
    c.append({"Housekeeping",
              reader<Housekeeping>(),
              parseObject(R"({"clean": 3, "cleaning": 1, "dirty": 2, "maintenance": 0})"),
              words("clean cleaning dirty maintenance"),
              {},
              {},
              words("clean cleaning dirty maintenance")});
    // Same housekeeping rule as StayUnit. ownerCancellations and both of its counts are typed, so
    // the nested object and each count may be missing or null. monthRevenueMinor is required but,
    // being outside whole, is truncated.
    c.append({"Summary",
              reader<Summary>(),
              parseObject(R"({
 "date": "2026-03-10", "arrivals": 2, "departures": 1, "occupiedUnits": 5, "totalUnits": 8,
 "occupancyBp": 6250, "pendingRequests": 1, "newBookings": 3, "monthRevenueMinor": 9000000,
 "monthCashReceivedMinor": 100, "todayReceivedMinor": 50,
 "ownerCancellations": {"total": 4, "last30Days": 1},
 "housekeeping": {"clean": 4, "cleaning": 1, "dirty": 2, "maintenance": 1}})"),
              words("date arrivals departures occupiedUnits totalUnits occupancyBp "
                    "pendingRequests newBookings monthRevenueMinor housekeeping.clean "
                    "housekeeping.cleaning housekeeping.dirty housekeeping.maintenance"),
              words("monthCashReceivedMinor todayReceivedMinor ownerCancellations "
                    "ownerCancellations.total ownerCancellations.last30Days housekeeping"),
              {},
              words("arrivals departures occupiedUnits totalUnits occupancyBp pendingRequests "
                    "newBookings housekeeping.clean housekeeping.cleaning housekeeping.dirty "
                    "housekeeping.maintenance")});
    // Only id is required, so an object holding just an id reads; kind is lenient, so an unknown
    // or non-string kind does not fail.
    c.append({"PropertyRef", reader<PropertyRef>(), parseObject(R"({
 "id": "org1", "kind": "PROPERTY", "displayName": "فندق", "status": "PENDING_REVIEW",
 "wilayaCode": "16", "displayNameI18n": {"fr": "Hôtel"}})"),
              words("id"), words("displayName status wilayaCode"), words("displayNameI18n kind")});
    // No required key, so an empty object reads; lat and lng carry fractional values and are not
    // in whole.
    c.append({"PropertyProfile",
              reader<PropertyProfile>(),
              parseObject(R"({
 "name": "فندق", "wilayaCode": "16", "status": "ACTIVE", "address": "Alger",
 "lat": 36.75, "lng": 3.06})"),
              {},
              words("name wilayaCode status address lat lng"),
              {}});
    // bookingId, number and until are required; number is not in whole here, unlike Booking's
    // number.
    c.append({"GuestPhoneUnlock",
              reader<GuestPhoneUnlock>(),
              parseObject(R"({
 "bookingId": "b1", "number": 12, "guestName": "Amina", "guestPhone": "+213555123456",
 "until": "2026-03-10T12:00:00Z"})"),
              words("bookingId number until"),
              words("guestName guestPhone"),
              {}});
    // A block needs id, both bounds and units; only reason may be missing.
    c.append({"StayBlock",
              reader<StayBlock>(),
              parseObject(R"({
 "id": "k1", "from": "2026-03-10", "to": "2026-03-12", "units": 1, "reason": "paint"})"),
              words("id from to units"),
              words("reason"),
              {}});
    // Same shape as the entries of kUnit's rules; value is typed, so the entry without one reads.
    c.append({"RuleSel",
              reader<RuleSel>(),
              parseObject(R"({"code": "PETS", "value": "2"})"),
              words("code"),
              words("value"),
              {}});
    // configured is lenient; depositBp is required and whole, so 3000.5 fails while 3000 reads.
    c.append({"StaySettings", reader<StaySettings>(), parseObject(R"({
 "configured": true, "cancellationPolicy": "MEDIUM", "depositBp": 3000,
 "checkInTime": "15:00", "checkOutTime": "11:00"})"),
              words("cancellationPolicy depositBp"), words("checkInTime checkOutTime"),
              words("configured"), words("depositBp")});
    // name is required although it is an object of per-language strings; valueKind is typed, so
    // catalog entries may omit it.
    c.append({"CatalogItem",
              reader<CatalogItem>(),
              parseObject(R"({
 "code": "WIFI", "name": {"ar": "واي فاي", "fr": "Wifi", "en": "Wi-Fi"}, "category": "BASIC",
 "icon": "wifi", "valueKind": "NONE"})"),
              words("code name category icon"),
              words("valueKind"),
              {}});
    // The nested entries rely on CatalogItem's rules: the amenity omits valueKind, which may be
    // missing, and the rule's name is an empty object, which still has the required type.
    c.append({"StayCatalog",
              reader<StayCatalog>(),
              parseObject(R"({
 "amenities": [{"code": "WIFI", "name": {"fr": "Wifi"}, "category": "B", "icon": "wifi"}],
 "rules": [{"code": "PETS", "name": {}, "category": "R", "icon": "paw",
            "valueKind": "NUMBER"}]})"),
              words("amenities rules"),
              {},
              {}});
    // Sixteen required keys; waivableMinor may be missing and waived is lenient. whole is empty,
    // so even the night counts are truncated rather than rejected.
    c.append({"EarlyDeparturePreview", reader<EarlyDeparturePreview>(), parseObject(R"({
 "departure": "2026-03-11", "checkIn": "2026-03-10", "originalCheckOut": "2026-03-14",
 "originalNights": 4, "originalTotalMinor": 400000, "policy": "FLEXIBLE",
 "releasedRefundable": true, "consumedNights": 1, "releasedNights": 3,
 "consumedMinor": 100000, "releasedMinor": 300000, "retainedMinor": 50000,
 "newTotalMinor": 150000, "paidMinor": 200000, "refundMinor": 50000, "dueMinor": 0,
 "waivableMinor": 50000, "waived": false})"),
              words("departure checkIn originalCheckOut originalNights originalTotalMinor policy "
                    "releasedRefundable consumedNights releasedNights consumedMinor "
                    "releasedMinor retainedMinor newTotalMinor paidMinor refundMinor dueMinor"),
              words("waivableMinor"), words("waived")});
    // The two sample nights have priceMinor values summing to totalMinor; firstNightMinor and
    // nights may be missing.
    c.append({"ReceptionQuote",
              reader<ReceptionQuote>(),
              parseObject(R"({
 "periods": 2, "maxGuests": 3, "listMinor": 200000, "discountMinor": 0, "totalMinor": 200000,
 "firstNightMinor": 100000,
 "nights": [{"date": "2026-03-10", "priceMinor": 100000},
            {"date": "2026-03-11", "priceMinor": 100000}]})"),
              words("periods maxGuests listMinor discountMinor totalMinor"),
              words("firstNightMinor nights"),
              {}});
    // Nothing is required; pending and the two current names are lenient, while current and
    // requests must hold their types when present. The second request has no changes key.
    c.append({"NameRequests",
              reader<NameRequests>(),
              parseObject(R"({
 "current": {"displayNameFr": "Hôtel", "displayNameEn": "Hotel"},
 "pending": "r2",
 "requests": [{"id": "r2", "status": "PENDING", "changes": {"displayNameFr": "Nouveau"}},
              {"id": "r1", "status": "REJECTED", "reviewReason": "too long"}]})"),
              {},
              words("current requests"),
              words("pending current.displayNameFr current.displayNameEn")});
    // Both keys are required; permissions is a list of strings.
    c.append({"Me",
              reader<Me>(),
              parseObject(R"({"role": "RECEPTION", "permissions": ["bookings.view"]})"),
              words("role permissions"),
              {},
              {}});
    // Every key is typed, so an empty object reads; payments holds one complete Payment.
    c.append({"Folio",
              reader<Folio>(),
              parseObject(R"({
 "totalMinor": 500000, "depositPaidMinor": 100000, "ownerReceivedMinor": 200000,
 "paidMinor": 300000, "dueMinor": 200000,
 "payments": [{"id": "p1", "kind": "PAYMENT", "amountMinor": 200000, "method": "CASH",
               "note": "front desk"}]})"),
              {},
              words("totalMinor depositPaidMinor ownerReceivedMinor paidMinor dueMinor "
                    "payments"),
              {}});
    // id, kind and method are required; amountMinor and note may be missing.
    c.append({"Payment",
              reader<Payment>(),
              parseObject(R"({
 "id": "p1", "kind": "REFUND", "amountMinor": 1500, "method": "CASH", "note": "x"})"),
              words("id kind method"),
              words("amountMinor note"),
              {}});
    // id is the only typed key, so an entry without one reads; the five identity fields are
    // required and idMasked is lenient.
    c.append({"GuestEntry", reader<GuestEntry>(), parseObject(R"({
 "id": "g1", "fullName": "Amina B", "birthDate": "1990-01-02", "nationality": "DZ",
 "idType": "PASSPORT", "idNumber": "****1234", "idMasked": true})"),
              words("fullName birthDate nationality idType idNumber"), words("id"),
              words("idMasked")});
    // createdAt is lenient, so a message whose timestamp is missing or not a string still reads.
    c.append({"ChatMessage",
              reader<ChatMessage>(),
              parseObject(R"({
 "id": "m1", "sender": "GUEST", "body": "Hello", "createdAt": "2026-03-10T10:00:00Z"})"),
              words("id sender body"),
              {},
              words("createdAt")});
    // kind may be missing; id, title and body are required.
    c.append({"Template",
              reader<Template>(),
              parseObject(R"({
 "id": "t1", "title": "Welcome", "body": "Hello {guest}", "kind": "ARRIVAL"})"),
              words("id title body"),
              words("kind"),
              {}});
    // Nothing is required. Dotted paths reach the values inside settings and stats, and
    // notifyOverdue is the one lenient flag. conversations holds a single entry with only
    // bookingId, the one key Conversation requires.
    c.append({"Inbox",
              reader<Inbox>(),
              parseObject(R"({
 "settings": {"replyTargetMinutes": 30, "notifyOverdue": false},
 "stats": {"awaiting": 2, "overdue": 1, "avgReplyMinutes": 14},
 "conversations": [{"bookingId": "b1"}]})"),
              {},
              words("settings stats settings.replyTargetMinutes stats.awaiting stats.overdue "
                    "stats.avgReplyMinutes conversations"),
              words("settings.notifyOverdue")});
    // Only bookingId is required; lastMessage, its sender and its body are typed, and the name map
    // and the two flags are lenient.
    c.append({"Conversation", reader<Conversation>(), parseObject(R"({
 "bookingId": "b1", "number": 7, "guestName": "Amina", "unitName": "غرفة",
 "unitNameI18n": {"fr": "Chambre"}, "lastMessage": {"sender": "HOST", "body": "ok"},
 "unread": 2, "awaiting": true, "overdue": true, "minutesLeft": 12})"),
              words("bookingId"),
              words("number guestName unitName lastMessage lastMessage.sender "
                    "lastMessage.body unread minutesLeft"),
              words("unitNameI18n awaiting overdue")});
    // guestKey is required; the counts and spentMinor are typed and not in whole, and the three
    // flags are lenient.
    c.append({"DirectoryEntry", reader<DirectoryEntry>(), parseObject(R"({
 "guestKey": "k1", "name": "Amina", "phone": "+213555123456", "hasAccount": true,
 "stays": 3, "nights": 7, "spentMinor": 900000, "lastStay": "2026-01-10",
 "returning": true, "viaInvite": true, "note": "VIP"})"),
              words("guestKey"), words("name phone stays nights spentMinor lastStay note"),
              words("hasAccount returning viaInvite")});
    // All four keys are typed, so an empty object reads; average is fractional.
    c.append({"ReviewsSummary",
              reader<ReviewsSummary>(),
              parseObject(R"({
 "count": 2, "average": 4.5, "unanswered": 1, "reviews": [{"id": "r1"}]})"),
              {},
              words("count average unanswered reviews"),
              {}});
    // Only id is required; rating and the texts are typed, and unitNameI18n is lenient.
    c.append({"Review", reader<Review>(), parseObject(R"({
 "id": "r1", "unitName": "غرفة", "guestName": "Amina", "rating": 5, "comment": "Great",
 "hostReply": "Thanks", "unitNameI18n": {"en": "Room"}})"),
              words("id"), words("unitName guestName rating comment hostReply"),
              words("unitNameI18n")});
    // All keys are typed; in the sample the single byCategory amount equals totalMinor.
    c.append({"ExpensesList",
              reader<ExpensesList>(),
              parseObject(R"({
 "totalMinor": 300, "byCategory": [{"category": "FOOD", "amountMinor": 300}],
 "expenses": [{"id": "e1", "category": "FOOD", "spentOn": "2026-03-01"}]})"),
              {},
              words("totalMinor byCategory expenses"),
              {}});
    // id, category and spentOn are required; amountMinor may be missing.
    c.append({"Expense", reader<Expense>(), parseObject(R"({
 "id": "e1", "category": "FOOD", "amountMinor": 300, "spentOn": "2026-03-01",
 "unitName": "غرفة", "note": "bread", "unitNameI18n": {"fr": "Chambre"}})"),
              words("id category spentOn"), words("amountMinor unitName note"),
              words("unitNameI18n")});
    // Only date is required; the lists and texts are typed, and every count and amount is lenient.
    // unpaidDepartures holds an empty object and overstays an empty list.
    c.append({"NightAudit", reader<NightAudit>(), parseObject(R"({
 "date": "2026-03-10", "closed": true, "occupancyBp": 5000, "nightRevenueMinor": 100,
 "cashReceivedMinor": 50, "pendingRequests": 1, "dirtyRooms": 2, "openMaintenance": 1,
 "urgentMaintenance": 0, "checkedInWithoutRegistry": 1,
 "arrivalsNotCheckedIn": [{"number": 3}], "overstays": [], "unpaidDepartures": [{}],
 "note": "ok", "closedBy": "Karim"})"),
              words("date"), words("arrivalsNotCheckedIn overstays unpaidDepartures note closedBy"),
              words("closed occupancyBp nightRevenueMinor cashReceivedMinor pendingRequests "
                    "dirtyRooms openMaintenance urgentMaintenance checkedInWithoutRegistry")});
    // No required keys, and byUnit is lenient; exerciseEverything asks the report for each input
    // key as a number, a list and a map.
    c.append({"StayReport",
              reader<StayReport>(),
              parseObject(R"({
 "revenueMinor": 1000, "expensesMinor": 200, "platformFeesMinor": 100, "profitMinor": 700,
 "adrMinor": 500, "revparMinor": 250, "occupancyBp": 5000, "byUnit": [{"unit": "u1"}]})"),
              {},
              words("revenueMinor expensesMinor platformFeesMinor profitMinor adrMinor "
                    "revparMinor occupancyBp"),
              words("byUnit")});
    // days and units are required and from and to are lenient; the unit's lanes are a list of
    // lists, the second lane empty.
    c.append({"Timeline",
              reader<Timeline>(),
              parseObject(R"({
 "from": "2026-03-01", "to": "2026-03-31", "days": ["2026-03-01", "2026-03-02"],
 "units": [{"id": "u1", "name": "Room", "lanes": [[{"type": "BOOKING", "id": "b1",
            "from": "2026-03-01", "to": "2026-03-02"}], []]}]})"),
              words("days units"),
              {},
              words("from to")});
    // quantity may be missing; lanes is required.
    c.append({"TimelineUnit",
              reader<TimelineUnit>(),
              parseObject(R"({
 "id": "u1", "name": "Room", "quantity": 2,
 "lanes": [[{"type": "BLOCK", "id": "k1", "from": "2026-03-01", "to": "2026-03-03"}]]})"),
              words("id name lanes"),
              words("quantity"),
              {}});
    // type, id and both bounds are required; the rest are typed.
    c.append({"TimelineItem",
              reader<TimelineItem>(),
              parseObject(R"({
 "type": "BOOKING", "id": "b1", "from": "2026-03-01", "to": "2026-03-03", "label": "Amina",
 "status": "CONFIRMED", "source": "OWNER", "number": 12})"),
              words("type id from to"),
              words("label status source number"),
              {}});
    // Every key, down to three levels, is typed, so an empty object reads and each nested object
    // may be missing. exerciseEverything walks the keys of total and asks each for occupancyBp.
    c.append({"Portfolio",
              reader<Portfolio>(),
              parseObject(R"({
 "date": "2026-03-10", "properties": [{"organizationId": "o1", "name": "Hotel"}],
 "total": {"today": {"occupancyBp": 5000},
           "month": {"occupancyBp": 4000, "revenueMinor": 100, "adrMinor": 50},
           "alerts": {"pendingRequests": 1, "openConflicts": 2, "unreadMessages": 3}}})"),
              {},
              words("date properties total total.today total.month total.alerts "
                    "total.today.occupancyBp total.month.occupancyBp "
                    "total.month.revenueMinor total.month.adrMinor "
                    "total.alerts.pendingRequests total.alerts.openConflicts "
                    "total.alerts.unreadMessages"),
              {}});
    // Only organizationId and name are required; every nested count and figure is typed,
    // rating.average is fractional, and no count is in whole.
    c.append({"PortfolioProperty",
              reader<PortfolioProperty>(),
              parseObject(R"({
 "organizationId": "o1", "name": "Hotel", "wilayaCode": "16", "units": 2, "quantity": 9,
 "today": {"occupied": 5, "occupancyBp": 5555, "arrivals": 2, "departures": 1},
 "month": {"soldNights": 10, "availableNights": 20, "occupancyBp": 5000,
           "revenueMinor": 100, "adrMinor": 10},
 "alerts": {"pendingRequests": 1, "openConflicts": 0, "unreadMessages": 4},
 "rating": {"count": 3, "average": 4.2}})"),
              words("organizationId name"),
              words("wilayaCode units quantity today month alerts rating today.occupied "
                    "today.occupancyBp today.arrivals today.departures month.soldNights "
                    "month.availableNights month.occupancyBp month.revenueMinor month.adrMinor "
                    "alerts.pendingRequests alerts.openConflicts alerts.unreadMessages "
                    "rating.count rating.average"),
              {}});
    // The reverse of StayUnit: housekeeping is required while its four counts are typed, so the
    // object must be present but each count may be missing.
    c.append({"Room",
              reader<Room>(),
              parseObject(R"({
 "id": "u1", "name": "Room", "quantity": 4,
 "housekeeping": {"clean": 1, "cleaning": 1, "dirty": 1, "maintenance": 1},
 "arrivalsToday": 1, "departuresToday": 2, "occupiedNow": 3, "openTasks": 1,
 "openIssues": 0})"),
              words("id name housekeeping"),
              words("quantity housekeeping.clean housekeeping.cleaning housekeeping.dirty "
                    "housekeeping.maintenance arrivalsToday departuresToday occupiedNow "
                    "openTasks openIssues"),
              {}});
    // unitName and the assignee fields may be missing; auto and unitNameI18n are lenient.
    c.append({"StayTask", reader<StayTask>(), parseObject(R"({
 "id": "t1", "kind": "CLEANING", "title": "Clean 12", "status": "TODO", "unitName": "غرفة",
 "assigneeUserId": "usr1", "assigneeName": "Karim", "dueDate": "2026-03-10", "auto": true,
 "unitNameI18n": {"fr": "Chambre"}})"),
              words("id kind title status"), words("unitName assigneeUserId assigneeName dueDate"),
              words("auto unitNameI18n")});
    // unitNameI18n is an empty object here, which the lenient rule accepts.
    c.append({"MaintenanceReport", reader<MaintenanceReport>(), parseObject(R"({
 "id": "m1", "title": "Leak", "description": "bathroom", "priority": "HIGH",
 "status": "OPEN", "unitName": "غرفة", "photos": ["https://img/2.jpg"],
 "reportedBy": "Karim", "resolutionNote": "fixed", "unitNameI18n": {}})"),
              words("id title priority status"),
              words("description unitName photos reportedBy resolutionNote"),
              words("unitNameI18n")});
    // userId and role are required, phone and fullName are typed, and both PIN flags are lenient.
    c.append({"StaffMember", reader<StaffMember>(), parseObject(R"({
 "userId": "usr1", "phone": "+213555000111", "fullName": "Karim", "role": "RECEPTION",
 "hasPin": true, "pinLocked": false})"),
              words("userId role"), words("phone fullName"), words("hasPin pinLocked")});
    // Only id and kind are required; weekdays is a list of numbers.
    c.append({"PriceRule",
              reader<PriceRule>(),
              parseObject(R"({
 "id": "pr1", "kind": "WEEKEND", "label": "Weekend", "from": "2026-03-01",
 "to": "2026-03-31", "weekdays": [5, 6], "priceMinor": 900000, "minNights": 2})"),
              words("id kind"),
              words("label from to weekdays priceMinor minNights"),
              {}});
    // Only date is required.
    c.append({"PriceDay",
              reader<PriceDay>(),
              parseObject(R"({
 "date": "2026-03-01", "priceMinor": 800000, "rule": "WEEKEND"})"),
              words("date"),
              words("priceMinor rule"),
              {}});
    // active is lenient; the sample sets lastError and consecutiveFailures alongside an ERROR
    // status.
    c.append({"IcalFeed", reader<IcalFeed>(), parseObject(R"({
 "id": "f1", "unitId": "u1", "name": "Other site", "url": "https://cal/x.ics",
 "platform": "BOOKING", "intervalMinutes": 30, "active": false,
 "lastSyncAt": "2026-03-10T10:00:00Z", "lastStatus": "ERROR", "lastError": "timeout",
 "consecutiveFailures": 2, "events": 5, "skipped": 1})"),
              words("id unitId name"),
              words("url platform intervalMinutes lastSyncAt lastStatus lastError "
                    "consecutiveFailures events skipped"),
              words("active")});
    // trigger and status are required; the counts, error and at are typed.
    c.append({"IcalSyncLog",
              reader<IcalSyncLog>(),
              parseObject(R"({
 "trigger": "AUTO", "status": "OK", "added": 1, "removed": 2, "conflicts": 0,
 "error": "none", "at": "2026-03-10T10:00:00Z"})"),
              words("trigger status"),
              words("added removed conflicts error at"),
              {}});
    // events and skipped may be missing.
    c.append({"IcalImport",
              reader<IcalImport>(),
              parseObject(R"({
 "id": "i1", "name": "export.ics", "events": 4, "skipped": 1})"),
              words("id name"),
              words("events skipped"),
              {}});
    // path is required alongside id and name; fetchCount may be missing.
    c.append({"IcalExport",
              reader<IcalExport>(),
              parseObject(R"({
 "id": "x1", "name": "Other site", "path": "/ical/abc.ics",
 "lastFetchedAt": "2026-03-10T10:00:00Z", "fetchCount": 9})"),
              words("id name path"),
              words("lastFetchedAt fetchCount"),
              {}});
    // bookingNumber and status are typed; unitNameI18n is lenient.
    c.append({"IcalConflict", reader<IcalConflict>(), parseObject(R"({
 "id": "c1", "unitName": "غرفة", "feed": "Other site", "from": "2026-03-10",
 "to": "2026-03-12", "bookingNumber": 12, "status": "RESOLVED",
 "unitNameI18n": {"fr": "Chambre"}})"),
              words("id from to"), words("unitName feed bookingNumber status"),
              words("unitNameI18n")});
    // Appended last, so the money and sign-in cases follow the stay cases in table order.
    appendMoneyAndSignIn(c);
    return c;
}

// The readers of the money screens, the invoice, help, invitations and sign-in.
inline void appendMoneyAndSignIn(QList<ReaderCase> &c)
{
    // The three totals are required and stayTaxMinor is typed; code is in the sample but in none
    // of the lists.
    c.append({"InvoiceFigures",
              reader<InvoiceFigures>(),
              parseObject(R"({
 "code": "INV-7", "totalMinor": 500000, "paidMinor": 100000, "dueMinor": 400000,
 "stayTaxMinor": 2000})"),
              words("totalMinor paidMinor dueMinor"),
              words("stayTaxMinor"),
              {}});
    // customers and both of its counts are typed, so replies without them read.
    c.append({"PointsSummary",
              reader<PointsSummary>(),
              parseObject(R"({
 "pointsMinor": 250050, "pendingPointsMinor": 1000, "customers": {"total": 14, "active": 3}})"),
              words("pointsMinor pendingPointsMinor"),
              words("customers customers.total customers.active"),
              {}});
    // amountMinor is negative in the sample; postingId is a number and required.
    c.append({"PointsEntry",
              reader<PointsEntry>(),
              parseObject(R"({
 "postingId": 7, "type": "POINTS_GIFT", "reference": "op:stay:B12:x", "refNumber": 12,
 "amountMinor": -1000, "createdAt": "2026-03-10T10:00:00Z"})"),
              words("postingId amountMinor createdAt"),
              words("type reference refNumber"),
              {}});
    // All four keys are required; nothing is optional.
    c.append({"WithdrawalRequest",
              reader<WithdrawalRequest>(),
              parseObject(R"({
 "id": "w1", "amountMinor": 5000, "status": "PENDING", "createdAt": "2026-03-10T10:00:00Z"})"),
              words("id amountMinor status createdAt"),
              {},
              {}});
    // enabled is lenient and the rest are typed, so an empty object reads; the nested request
    // carries every key WithdrawalRequest requires.
    c.append({"WithdrawalStatus",
              reader<WithdrawalStatus>(),
              parseObject(R"({
 "enabled": true, "remainingLimitMinor": 100000, "balanceMinor": 5000,
 "requests": [{"id": "w1", "amountMinor": 5000, "status": "PAID",
               "createdAt": "2026-03-10T10:00:00Z"}]})"),
              {},
              words("remainingLimitMinor balanceMinor requests"),
              words("enabled")});
    // All keys are typed; balanceMinor is negative in the sample.
    c.append({"PartnerBalance",
              reader<PartnerBalance>(),
              parseObject(R"({"balanceMinor": -5000, "maxDebtMinor": 20000, "status": "WARNING"})"),
              {},
              words("balanceMinor maxDebtMinor status"),
              {}});
    // confirmedAmountMinor differs from amountMinor in the sample; both it and rejectReason may be
    // missing.
    c.append({"PaymentProof",
              reader<PaymentProof>(),
              parseObject(R"({
 "id": "pp1", "method": "CCP", "amountMinor": 150050, "paidOn": "2026-03-09",
 "status": "REJECTED", "confirmedAmountMinor": 150000, "rejectReason": "blurred"})"),
              words("id method amountMinor paidOn status"),
              words("confirmedAmountMinor rejectReason"),
              {}});
    // The only case using valueReader; every key is typed, so an empty object reads.
    c.append({"PaymentAccount",
              valueReader<PaymentAccount>(),
              parseObject(R"({
 "methods": ["CCP", "BARIDIMOB"], "accountNumber": "0079999900", "accountHolder": "Quelmar"})"),
              {},
              words("methods accountNumber accountHolder"),
              {}});
    // account itself is lenient while its three keys are typed by dotted path.
    c.append({"PaymentView",
              reader<PaymentView>(),
              parseObject(R"({
 "account": {"methods": ["CCP"], "accountNumber": "0079999900", "accountHolder": "Quelmar"},
 "proofs": [{"id": "pp1", "method": "CCP", "amountMinor": 100, "paidOn": "2026-03-09",
             "status": "PENDING"}]})"),
              {},
              words("proofs account.methods account.accountNumber account.accountHolder"),
              words("account")});
    // All four keys are typed, so an empty line reads.
    c.append({"StatementLine",
              reader<StatementLine>(),
              parseObject(R"({
 "number": 12, "at": "2026-03-01", "orderMinor": 500000, "commissionMinor": 40000})"),
              {},
              words("number at orderMinor commissionMinor"),
              {}});
    // commissions.truncated is lenient, while commissions, its items and the other figures are
    // typed.
    c.append({"PartnerStatement",
              reader<PartnerStatement>(),
              parseObject(R"({
 "commissions": {"items": [{"number": 1, "commissionMinor": 10}], "truncated": true},
 "dueMinor": 100, "paidMinor": 50, "gift": {"usedMinor": 10}, "balanceMinor": 50})"),
              {},
              words("commissions commissions.items dueMinor paidMinor gift gift.usedMinor "
                    "balanceMinor"),
              words("commissions.truncated")});
    // Every key, nested ones included, is lenient, so any object reads; exerciseEverything passes
    // the read tiers to bonus and percent.
    c.append({"RewardsAccount",
              reader<RewardsAccount>(),
              parseObject(R"({
 "featureEnabled": true, "eligibleKind": false,
 "acceptance": {"enabled": true, "maxPercent": 50}, "canEdit": true,
 "tiers": {"underHalfBp": 2000, "halfToFullBp": 4000, "fullBp": 10000},
 "partnerMonthlyCapMinor": 500000, "balanceMinor": 1200,
 "month": {"rewardsMinor": 3000, "bonusMinor": 600, "count": 2},
 "recent": [{"sector": "STAY", "amountMinor": 1000, "bonusMinor": 200, "status": "HELD"}]})"),
              {},
              {},
              words("featureEnabled eligibleKind acceptance acceptance.enabled "
                    "acceptance.maxPercent canEdit tiers tiers.underHalfBp tiers.halfToFullBp "
                    "tiers.fullBp partnerMonthlyCapMinor balanceMinor month month.rewardsMinor "
                    "month.bonusMinor month.count recent")});
    // All five keys are lenient, so any object reads.
    c.append({"RewardsOperation",
              reader<RewardsOperation>(),
              parseObject(R"({
 "sector": "FOOD", "amountMinor": 1000, "bonusMinor": 200, "bonusCapped": true,
 "status": "SETTLED"})"),
              {},
              {},
              words("sector amountMinor bonusMinor bonusCapped status")});
    // welcomeDefaults is required and welcomeMessage is typed; exerciseEverything asks for the fr
    // welcome.
    c.append({"InviteInfo",
              reader<InviteInfo>(),
              parseObject(R"({
 "code": "ABC123", "url": "https://quelmar.example/i/ABC123",
 "displayUrl": "quelmar.example/i/ABC123", "welcomeMessage": {"fr": "Bienvenue"},
 "welcomeDefaults": {"ar": "مرحبا", "fr": "Bienvenue", "en": "Welcome"}})"),
              words("code url displayUrl welcomeDefaults"),
              words("welcomeMessage"),
              {}});
    // All three counts are required and whole.
    c.append({"InviteStats",
              reader<InviteStats>(),
              parseObject(R"({"scanned": 10, "registered": 4, "ordered": 2})"),
              words("scanned registered ordered"),
              {},
              {},
              words("scanned registered ordered")});
    // Only id is required.
    c.append({"HelpRequest",
              reader<HelpRequest>(),
              parseObject(R"({
 "id": "h1", "topic": "PAYMENT", "message": "Where is my payment?", "status": "ANSWERED",
 "response": "Sent today", "createdAt": "2026-03-10T10:00:00Z"})"),
              words("id"),
              words("topic message status response createdAt"),
              {}});
    // agentName has surrounding spaces and phone has inner spaces. agent, support and
    // support.source are lenient, while the other support fields are typed. exerciseEverything
    // calls telUri and whatsappUri on this support block.
    c.append({"HelpState",
              reader<HelpState>(),
              parseObject(R"({
 "agent": {"name": "Karim"}, "requests": [{"id": "h1"}],
 "support": {"source": "AGENT", "agentName": " Karim ", "phone": "+213 555 12 34 56",
             "whatsapp": "https://wa.me/213555123456"}})"),
              {},
              words("agent.name requests support.agentName support.phone support.whatsapp"),
              words("agent support support.source")});
    // Every key is lenient, so any object reads.
    c.append({"AuthMethods",
              reader<AuthMethods>(),
              parseObject(R"({
 "verification": "reverse_sms", "phoneChange": true, "emergency": {"active": true},
 "environment": "test"})"),
              {},
              {},
              words("verification phoneChange emergency emergency.active environment")});
    // Only challengeId is required; devSms is lenient.
    c.append({"EnterCodeChallenge", reader<EnterCodeChallenge>(), parseObject(R"({
 "challengeId": "ch-1", "phone": "+213555123456", "resendAfterSeconds": 30, "devSms": true})"),
              words("challengeId"), words("phone resendAfterSeconds"), words("devSms")});
    // receiver, links and their sub-keys are required, except receiver.operator, which is lenient
    // alongside mode and failover.
    c.append({"ReverseChallenge", reader<ReverseChallenge>(), parseObject(R"({
 "mode": "send_sms", "requestId": "r1", "pollToken": "t1", "phone": "+213555123456",
 "receiver": {"phone": "+213770000000", "operator": "DJEZZY"}, "code": "QX7",
 "smsBody": "QX7", "links": {"android": "sms:+213770000000?body=QX7",
 "ios": "sms:+213770000000&body=QX7", "smsto": "smsto:+213770000000:QX7"},
 "expiresAt": "2026-03-10T10:05:00Z", "pollIntervalSeconds": 3, "manualAfterSeconds": 120,
 "failover": false})"),
              words("requestId pollToken phone receiver receiver.phone code smsBody links "
                    "links.android links.ios links.smsto expiresAt"),
              words("pollIntervalSeconds manualAfterSeconds"),
              words("mode receiver.operator failover")});
    // One reader with two samples: each lists only the keys present for its status, so session and
    // lastMismatch are each typed in one case, and status is lenient in both.
    c.append({"VerifyStatus",
              reader<VerifyStatus>(),
              parseObject(R"({"status": "VERIFIED", "session": {"accessToken": "a"}})"),
              {},
              words("session"),
              words("status")});
    // The second VerifyStatus sample, carrying lastMismatch instead of session.
    c.append({"VerifyStatusPending",
              reader<VerifyStatus>(),
              parseObject(R"({"status": "PENDING", "lastMismatch": "+213555000111"})"),
              {},
              words("lastMismatch"),
              words("status")});
    // phoneReassigned is lenient; phone and phoneVerification are typed.
    c.append({"PhoneTrustStatus",
              reader<PhoneTrustStatus>(),
              parseObject(R"({
 "phone": "+213555123456", "phoneVerification": "SIM_VERIFIED", "phoneReassigned": true})"),
              {},
              words("phone phoneVerification"),
              words("phoneReassigned")});
    // Every key is required, including the user's id and phone.
    c.append({"SessionReply",
              reader<SessionReply>(),
              parseObject(R"({
 "accessToken": "acc-1", "refreshToken": "ref-1",
 "user": {"id": "usr1", "phone": "+213555123456"}})"),
              words("accessToken refreshToken user user.id user.phone"),
              {},
              {}});
}

// The sample of the reader called `name`.
inline QJsonObject sampleOf(const char *name)
{
    // Calls readerCases on each lookup, so every call rebuilds and reparses the table; the first
    // case whose name matches by qstrcmp wins.
    for (const ReaderCase &c : readerCases()) {
        if (qstrcmp(c.name, name) == 0)
            return c.sample;
    }
    // qFatal ends the process, so an unknown name stops the run rather than returning an empty
    // sample.
    qFatal("no sample %s", name);
}

} // namespace records
