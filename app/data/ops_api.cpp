/*
 * Wraps the stay-operations endpoints, one method per endpoint, nearly all under
 * "/organizations/<org>/stay". Reads go through getJson and a record's fromJson or a reply list
 * helper, or hand a reading function to getRead. me and unreadMessages also have forms that take
 * the mark of the last applied reply and skip parsing when the body repeats it. Writes send a body
 * with postJson, putJson, postAny or deleteJson, many passing the caller's writeKey, and most
 * discard the reply.
 */
#include "data/ops_api.h"

#include "data/api_client.h"
#include "data/aside_read.h"
#include "data/wrapper_support.h"

using namespace json;

namespace {
const QString kBookings = QStringLiteral("bookings");
const QString kUnits = QStringLiteral("units");
const QString kIcal = QStringLiteral("ical");
const QString kFeeds = QStringLiteral("feeds");

// "/organizations/<org>/stay" followed by the given segments.
template <typename... Rest> QString scoped(const QString &orgId, const Rest &...rest)
{
    return apiPath(QStringLiteral("organizations"), orgId, QStringLiteral("stay"), rest...);
}

// Gives scoped(org, "bookings", bookingId, tail), e.g. the booking's "folio".
QString bookingPath(const QString &orgId, const QString &bookingId, const QString &tail)
{
    return scoped(orgId, kBookings, bookingId, tail);
}

// Both dates go out as they are given, with no check on their format.
QueryPairs range(const QString &from, const QString &to)
{
    return {{QStringLiteral("from"), from}, {QStringLiteral("to"), to}};
}

// A text or JSON null.
QJsonValue textOrNull(const std::optional<QString> &text)
{
    // Lets setNote and setGuestNote send an explicit null when there is no text, instead of
    // leaving the member out.
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}
} // namespace

OpsApi::OpsApi(ApiClient *client) : m_client(client) {}

QCoro::Task<Me> OpsApi::me(QString orgId)
{
    // Passes no last mark and dereferences the value. It relies on a read with no mark never
    // coming back as a repeat.
    Fresh<Me> read = co_await me(orgId, std::nullopt);
    co_return std::move(*read.value);
}

QCoro::Task<Fresh<Me>> OpsApi::me(QString orgId, std::optional<QByteArray> last)
{
    // The empty pair list is the query. `last` lets ApiClient leave a body unparsed when its mark
    // matches.
    Fresh<QJsonValue> r = co_await m_client->getJsonUnlessSame(scoped(orgId, "me"), {}, last);
    // On a repeated body the reading function is not called and the value stays empty. The new
    // mark is carried either way.
    co_return readFresh<Me>(std::move(r),
                            [](const QJsonValue &v) { return Me::fromJson(reply::object(v)); });
}

QCoro::Task<qint64> OpsApi::unreadMessages(QString orgId)
{
    Fresh<qint64> read = co_await unreadMessages(orgId, std::nullopt);
    // As with me, the value is taken to be present because no mark was given.
    co_return *read.value;
}

QCoro::Task<Fresh<qint64>> OpsApi::unreadMessages(QString orgId, std::optional<QByteArray> last)
{
    Fresh<QJsonValue> r =
        co_await m_client->getJsonUnlessSame(scoped(orgId, "messages", "unread"), {}, last);
    co_return readFresh<qint64>(std::move(r), [](const QJsonValue &v) {
        // The count is the reply object's required "total" member.
        return requiredNumber(reply::object(v), "total");
    });
}

QCoro::Task<Folio> OpsApi::folio(QString orgId, QString bookingId)
{
    const QJsonValue v = co_await m_client->getJson(bookingPath(orgId, bookingId, "folio"));
    co_return Folio::fromJson(reply::object(v));
}

QCoro::Task<Folio> OpsApi::addPayment(QString orgId, QString bookingId, QJsonObject body)
{
    const QJsonObject o =
        co_await m_client->postJson(bookingPath(orgId, bookingId, "payments"), body);
    // The payment's reply is read as the booking's Folio.
    co_return Folio::fromJson(o);
}

QCoro::Task<QJsonObject> OpsApi::invoice(QString orgId, QString bookingId)
{
    // Returned as the raw object; no record type parses it here.
    const QJsonValue v = co_await m_client->getJson(bookingPath(orgId, bookingId, "invoice"));
    co_return reply::object(v);
}

QCoro::Task<QJsonObject> OpsApi::issueInvoice(QString orgId, QString bookingId, QString writeKey)
{
    // Issuing posts an empty object with the caller's writeKey and returns the reply unparsed.
    const QJsonObject o = co_await m_client->postJson(bookingPath(orgId, bookingId, "invoice"),
                                                      QJsonObject(), true, writeKey);
    co_return o;
}

QCoro::Task<QList<ChatMessage>> OpsApi::messages(QString orgId, QString bookingId)
{
    const QJsonValue v = co_await m_client->getJson(bookingPath(orgId, bookingId, "messages"));
    // The messages are the "messages" list inside the reply.
    co_return reply::listUnder<ChatMessage>(v, "messages");
}

QCoro::Task<> OpsApi::sendMessage(QString orgId, QString bookingId, QString text, QString writeKey)
{
    const QJsonObject body{{QStringLiteral("body"), text}};
    co_await m_client->postJson(bookingPath(orgId, bookingId, "messages"), body, true, writeKey);
}

QCoro::Task<QString> OpsApi::previewTemplate(QString orgId, QString bookingId, QString templateId)
{
    const QJsonObject body{{QStringLiteral("templateId"), templateId}};
    // A preview is a POST without a writeKey. Its reply must carry a "text" string.
    const QJsonObject o = co_await m_client->postJson(
        scoped(orgId, kBookings, bookingId, "messages", "preview"), body);
    co_return requiredString(o, "text");
}

QCoro::Task<> OpsApi::setNote(QString orgId, QString bookingId, std::optional<QString> note)
{
    // A none note is sent as null, not left out.
    const QJsonObject body{{QStringLiteral("note"), textOrNull(note)}};
    co_await m_client->putJson(bookingPath(orgId, bookingId, "note"), body);
}

QCoro::Task<> OpsApi::modify(QString orgId, QString bookingId, QJsonObject body)
{
    co_await m_client->postJson(bookingPath(orgId, bookingId, "modify"), body);
}

QCoro::Task<EarlyDeparturePreview> OpsApi::earlyDeparturePreview(QString orgId, QString bookingId,
                                                                 std::optional<QString> departure,
                                                                 bool waive)
{
    // Members appear only when given, and waive=false is left out rather than sent as false.
    QJsonObject body;
    if (departure)
        body.insert(QStringLiteral("departure"), *departure);
    if (waive)
        body.insert(QStringLiteral("waive"), true);
    const QJsonObject o = co_await m_client->postJson(
        scoped(orgId, kBookings, bookingId, "early-departure", "preview"), body);
    co_return EarlyDeparturePreview::fromJson(o);
}

QCoro::Task<> OpsApi::earlyDeparture(QString orgId, QString bookingId,
                                     std::optional<QString> departure,
                                     std::optional<QString> waiveReason)
{
    QJsonObject body;
    if (departure)
        body.insert(QStringLiteral("departure"), *departure);
    // "waive" is sent only together with a reason, so a waive cannot be requested here without
    // one.
    if (waiveReason) {
        body.insert(QStringLiteral("waive"), true);
        body.insert(QStringLiteral("waiveReason"), *waiveReason);
    }
    co_await m_client->postJson(bookingPath(orgId, bookingId, "early-departure"), body);
}

QCoro::Task<QList<GuestEntry>> OpsApi::guests(QString orgId, QString bookingId, bool reveal)
{
    QueryPairs query;
    // "reveal=1" is added only when asked for; otherwise the query is empty.
    if (reveal)
        query.append({QStringLiteral("reveal"), QStringLiteral("1")});
    const QJsonValue v = co_await m_client->getJson(bookingPath(orgId, bookingId, "guests"), query);
    co_return reply::listUnder<GuestEntry>(v, "guests");
}

QCoro::Task<> OpsApi::addGuest(QString orgId, QString bookingId, GuestEntry entry, QString writeKey)
{
    // Posted with postAny using the entry's own JSON; the reply is ignored.
    co_await m_client->postAny(bookingPath(orgId, bookingId, "guests"), entry.toJson(), writeKey);
}

QCoro::Task<> OpsApi::removeGuest(QString orgId, QString bookingId, QString guestId)
{
    // The guest's id follows the booking's "guests" segment.
    co_await m_client->deleteJson(scoped(orgId, kBookings, bookingId, "guests", guestId));
}

QCoro::Task<QList<QJsonObject>> OpsApi::guestRegister(QString orgId, QString from, QString to)
{
    const QJsonValue v =
        co_await m_client->getJson(scoped(orgId, "guest-register"), range(from, to));
    // The register is the reply's required "entries" array of objects.
    co_return requiredObjects(reply::object(v), "entries");
}

QCoro::Task<QList<QJsonObject>> OpsApi::invoices(QString orgId, QString from, QString to)
{
    // Read through getRead with the date range as query.
    co_return co_await getRead<QList<QJsonObject>>(
        m_client, scoped(orgId, "invoices"), range(from, to),
        [](const QJsonValue &v) { return reply::objects(v); });
}

QCoro::Task<QList<DirectoryEntry>> OpsApi::directory(QString orgId)
{
    // The organization's "guests" path, not a booking's, gives the guest directory.
    co_return co_await getRead<QList<DirectoryEntry>>(
        m_client, scoped(orgId, "guests"),
        [](const QJsonValue &v) { return reply::list<DirectoryEntry>(v); });
}

QCoro::Task<> OpsApi::setGuestNote(QString orgId, QString guestKey, std::optional<QString> note)
{
    // The guest is named in the body rather than in the path; a none note goes out as null.
    const QJsonObject body{{QStringLiteral("guestKey"), guestKey},
                           {QStringLiteral("note"), textOrNull(note)}};
    co_await m_client->putJson(scoped(orgId, "guests", "note"), body);
}

QCoro::Task<ReviewsSummary> OpsApi::reviews(QString orgId)
{
    co_return co_await getRead<ReviewsSummary>(
        m_client, scoped(orgId, "reviews"),
        [](const QJsonValue &v) { return ReviewsSummary::fromJson(reply::object(v)); });
}

QCoro::Task<> OpsApi::reply(QString orgId, QString reviewId, QString text, QString writeKey)
{
    const QJsonObject body{{QStringLiteral("reply"), text}};
    // The reply text goes under "reply" at "reviews/<id>/reply", with writeKey.
    co_await m_client->postJson(scoped(orgId, "reviews", reviewId, "reply"), body, true, writeKey);
}

QCoro::Task<QList<Template>> OpsApi::templates(QString orgId)
{
    const QJsonValue v = co_await m_client->getJson(scoped(orgId, "message-templates"));
    // The templates reply is read as a plain list.
    co_return reply::list<Template>(v);
}

QCoro::Task<> OpsApi::saveTemplate(QString orgId, QString title, QString text, QString writeKey)
{
    const QJsonObject body{{QStringLiteral("title"), title}, {QStringLiteral("body"), text}};
    co_await m_client->postJson(scoped(orgId, "message-templates"), body, true, writeKey);
}

QCoro::Task<Inbox> OpsApi::inbox(QString orgId, bool awaitingOnly)
{
    QueryPairs query;
    // "filter=AWAITING" narrows the inbox; without it no filter is sent.
    if (awaitingOnly)
        query.append({QStringLiteral("filter"), QStringLiteral("AWAITING")});
    co_return co_await getRead<Inbox>(
        m_client, scoped(orgId, "inbox"), query,
        [](const QJsonValue &v) { return Inbox::fromJson(reply::object(v)); });
}

QCoro::Task<> OpsApi::saveMessageSettings(QString orgId, bool notifyOverdue,
                                          qint64 replyTargetMinutes)
{
    // The target is sent as a number of minutes, together with the overdue flag.
    const QJsonObject body{{QStringLiteral("replyTargetMinutes"), replyTargetMinutes},
                           {QStringLiteral("notifyOverdue"), notifyOverdue}};
    co_await m_client->putJson(scoped(orgId, "message-settings"), body);
}

QCoro::Task<ExpensesList> OpsApi::expenses(QString orgId, QString from, QString to)
{
    // Read through getRead with the date range as query.
    co_return co_await getRead<ExpensesList>(
        m_client, scoped(orgId, "expenses"), range(from, to),
        [](const QJsonValue &v) { return ExpensesList::fromJson(reply::object(v)); });
}

QCoro::Task<> OpsApi::addExpense(QString orgId, QJsonObject body, QString writeKey)
{
    co_await m_client->postJson(scoped(orgId, "expenses"), body, true, writeKey);
}

QCoro::Task<> OpsApi::removeExpense(QString orgId, QString expenseId)
{
    // Deletes by id under "expenses".
    co_await m_client->deleteJson(scoped(orgId, "expenses", expenseId));
}

QCoro::Task<NightAudit> OpsApi::nightAudit(QString orgId)
{
    // A day's lists carry outside names of any length: a long reply is parsed off the window's
    // thread.
    co_return co_await getRead<NightAudit>(
        m_client, scoped(orgId, "night-audit"),
        [](const QJsonValue &v) { return NightAudit::fromJson(reply::object(v)); });
}

QCoro::Task<> OpsApi::closeNight(QString orgId, QString day, QString note)
{
    QJsonObject body{{QStringLiteral("date"), day}};
    // An empty note is left out of the body rather than sent as empty text.
    if (!note.isEmpty())
        body.insert(QStringLiteral("note"), note);
    co_await m_client->postJson(scoped(orgId, "night-audit", "close"), body);
}

QCoro::Task<StayReport> OpsApi::report(QString orgId, QString from, QString to)
{
    // The report and the timeline below both use the same from/to query.
    const QJsonValue v = co_await m_client->getJson(scoped(orgId, "reports"), range(from, to));
    co_return StayReport::fromJson(reply::object(v));
}

QCoro::Task<Timeline> OpsApi::timeline(QString orgId, QString from, QString to)
{
    const QJsonValue v = co_await m_client->getJson(scoped(orgId, "timeline"), range(from, to));
    co_return Timeline::fromJson(reply::object(v));
}

QCoro::Task<Portfolio> OpsApi::portfolio()
{
    // The only path not scoped to one organization.
    const QJsonValue v = co_await m_client->getJson(apiPath("stay-portfolio"));
    co_return Portfolio::fromJson(reply::object(v));
}

QCoro::Task<QList<Room>> OpsApi::rooms(QString orgId)
{
    const QJsonValue v = co_await m_client->getJson(scoped(orgId, "rooms"));
    co_return reply::list<Room>(v);
}

QCoro::Task<> OpsApi::setRoomStatus(QString orgId, QString unitId, qint64 cleaning, qint64 dirty)
{
    // Both counts are sent as given.
    const QJsonObject body{{QStringLiteral("cleaning"), cleaning},
                           {QStringLiteral("dirty"), dirty}};
    co_await m_client->putJson(scoped(orgId, kUnits, unitId, "housekeeping"), body);
}

QCoro::Task<QList<StayTask>> OpsApi::tasks(QString orgId)
{
    // Only open tasks are asked for; no way to list closed ones is offered here.
    const QueryPairs query{{QStringLiteral("open"), QStringLiteral("1")}};
    co_return co_await getRead<QList<StayTask>>(
        m_client, scoped(orgId, "tasks"), query,
        [](const QJsonValue &v) { return reply::list<StayTask>(v); });
}

QCoro::Task<> OpsApi::createTask(QString orgId, QJsonObject body, QString writeKey)
{
    co_await m_client->postJson(scoped(orgId, "tasks"), body, true, writeKey);
}

QCoro::Task<> OpsApi::updateTask(QString orgId, QString taskId, QJsonObject body)
{
    // Updates replace through PUT with the caller's body, with no writeKey.
    co_await m_client->putJson(scoped(orgId, "tasks", taskId), body);
}

QCoro::Task<QList<MaintenanceReport>> OpsApi::maintenance(QString orgId)
{
    co_return co_await getRead<QList<MaintenanceReport>>(
        m_client, scoped(orgId, "maintenance"),
        [](const QJsonValue &v) { return reply::list<MaintenanceReport>(v); });
}

QCoro::Task<> OpsApi::reportIssue(QString orgId, QJsonObject body, QString writeKey)
{
    // Reports post with writeKey; updates (below) use PUT without one.
    co_await m_client->postJson(scoped(orgId, "maintenance"), body, true, writeKey);
}

QCoro::Task<> OpsApi::updateIssue(QString orgId, QString issueId, QJsonObject body)
{
    co_await m_client->putJson(scoped(orgId, "maintenance", issueId), body);
}

QCoro::Task<QString> OpsApi::uploadImage(QString orgId, QByteArray bytes, QString fileName,
                                         QString writeKey)
{
    // The empty argument is passed through to uploadFile. The reply must carry a "url" string,
    // which is returned.
    const QJsonObject o =
        co_await m_client->uploadFile(scoped(orgId, "images"), bytes, fileName, {}, writeKey);
    co_return requiredString(o, "url");
}

QCoro::Task<QList<StaffMember>> OpsApi::staff(QString orgId)
{
    // Staff are listed through getRead; add, update and remove follow, keyed by user id.
    co_return co_await getRead<QList<StaffMember>>(
        m_client, scoped(orgId, "staff"),
        [](const QJsonValue &v) { return reply::list<StaffMember>(v); });
}

QCoro::Task<> OpsApi::addStaff(QString orgId, QJsonObject body, QString writeKey)
{
    co_await m_client->postJson(scoped(orgId, "staff"), body, true, writeKey);
}

QCoro::Task<> OpsApi::updateStaff(QString orgId, QString userId, QJsonObject body)
{
    co_await m_client->putJson(scoped(orgId, "staff", userId), body);
}

QCoro::Task<> OpsApi::removeStaff(QString orgId, QString userId)
{
    co_await m_client->deleteJson(scoped(orgId, "staff", userId));
}

QCoro::Task<QList<PriceRule>> OpsApi::priceRules(QString orgId, QString unitId)
{
    // Price rules belong to one unit, under "units/<unit>/price-rules".
    co_return co_await getRead<QList<PriceRule>>(
        m_client, scoped(orgId, kUnits, unitId, "price-rules"),
        [](const QJsonValue &v) { return reply::list<PriceRule>(v); });
}

QCoro::Task<PriceRule> OpsApi::addPriceRule(QString orgId, QString unitId, QJsonObject body,
                                            QString writeKey)
{
    const QJsonObject o = co_await m_client->postJson(scoped(orgId, kUnits, unitId, "price-rules"),
                                                      body, true, writeKey);
    // The created rule comes back parsed from the reply.
    co_return PriceRule::fromJson(o);
}

QCoro::Task<> OpsApi::removePriceRule(QString orgId, QString unitId, QString ruleId)
{
    co_await m_client->deleteJson(scoped(orgId, kUnits, unitId, "price-rules", ruleId));
}

QCoro::Task<> OpsApi::setPricing(QString orgId, QString unitId, QJsonObject body)
{
    co_await m_client->putJson(scoped(orgId, kUnits, unitId, "pricing"), body);
}

QCoro::Task<QList<PriceDay>> OpsApi::priceCalendar(QString orgId, QString unitId, QString from,
                                                   QString to)
{
    const QJsonValue v = co_await m_client->getJson(scoped(orgId, kUnits, unitId, "price-calendar"),
                                                    range(from, to));
    // The calendar is the "days" list inside the reply.
    co_return reply::listUnder<PriceDay>(v, "days");
}

QCoro::Task<QList<IcalFeed>> OpsApi::icalFeeds(QString orgId, QString unitId)
{
    // Feeds are listed at the organization's "ical/feeds" with the unit as a query. They are added
    // under the unit's path, and updated, synced and logged under the organization's feed path.
    const QueryPairs query{{QStringLiteral("unitId"), unitId}};
    co_return co_await getRead<QList<IcalFeed>>(
        m_client, scoped(orgId, kIcal, kFeeds), query,
        [](const QJsonValue &v) { return reply::list<IcalFeed>(v); });
}

QCoro::Task<> OpsApi::addIcalFeed(QString orgId, QString unitId, QJsonObject body, QString writeKey)
{
    co_await m_client->postJson(scoped(orgId, kUnits, unitId, kIcal, kFeeds), body, true, writeKey);
}

QCoro::Task<> OpsApi::updateIcalFeed(QString orgId, QString feedId, QJsonObject body)
{
    co_await m_client->putJson(scoped(orgId, kIcal, kFeeds, feedId), body);
}

QCoro::Task<> OpsApi::syncIcalFeed(QString orgId, QString feedId)
{
    // Sync posts with no body argument at all.
    co_await m_client->postJson(scoped(orgId, kIcal, kFeeds, feedId, "sync"));
}

QCoro::Task<QList<IcalSyncLog>> OpsApi::icalLog(QString orgId, QString feedId)
{
    co_return co_await getRead<QList<IcalSyncLog>>(
        m_client, scoped(orgId, kIcal, kFeeds, feedId, "log"),
        [](const QJsonValue &v) { return reply::list<IcalSyncLog>(v); });
}

QCoro::Task<QList<IcalImport>> OpsApi::icalImports(QString orgId, QString unitId)
{
    const QJsonValue v =
        co_await m_client->getJson(scoped(orgId, kUnits, unitId, kIcal, "imports"));
    co_return reply::list<IcalImport>(v);
}

QCoro::Task<IcalImport> OpsApi::importIcal(QString orgId, QString unitId, QString name, QString ics,
                                           QString writeKey)
{
    const QJsonObject body{{QStringLiteral("name"), name}, {QStringLiteral("ics"), ics}};
    const QJsonObject o = co_await m_client->postJson(
        scoped(orgId, kUnits, unitId, kIcal, "import"), body, true, writeKey);
    // The created import is parsed from the reply.
    co_return IcalImport::fromJson(o);
}

QCoro::Task<> OpsApi::removeIcalImport(QString orgId, QString unitId, QString importId)
{
    co_await m_client->deleteJson(scoped(orgId, kUnits, unitId, kIcal, "imports", importId));
}

QCoro::Task<QList<IcalExport>> OpsApi::icalExports(QString orgId, QString unitId)
{
    const QJsonValue v =
        co_await m_client->getJson(scoped(orgId, kUnits, unitId, kIcal, "exports"));
    co_return reply::list<IcalExport>(v);
}

QCoro::Task<> OpsApi::addIcalExport(QString orgId, QString unitId, QString name, QString writeKey)
{
    const QJsonObject body{{QStringLiteral("name"), name}};
    // An export is created from its name alone.
    co_await m_client->postJson(scoped(orgId, kUnits, unitId, kIcal, "exports"), body, true,
                                writeKey);
}

QCoro::Task<> OpsApi::removeIcalExport(QString orgId, QString unitId, QString exportId)
{
    co_await m_client->deleteJson(scoped(orgId, kUnits, unitId, kIcal, "exports", exportId));
}

QCoro::Task<QString> OpsApi::icalPath(QString orgId, QString unitId, bool rotate, QString writeKey)
{
    if (rotate) {
        // Rotating posts with no body and with writeKey; its reply gives the new "path".
        const QJsonObject o = co_await m_client->postJson(
            scoped(orgId, kUnits, unitId, kIcal, "rotate"), std::nullopt, true, writeKey);
        co_return requiredString(o, "path");
    }
    // Without rotation the current path is read with a GET, and it must also carry "path".
    const QJsonValue v = co_await m_client->getJson(scoped(orgId, kUnits, unitId, kIcal));
    co_return requiredString(reply::object(v), "path");
}

QCoro::Task<QList<IcalConflict>> OpsApi::icalConflicts(QString orgId)
{
    const QJsonValue v = co_await m_client->getJson(scoped(orgId, kIcal, "conflicts"));
    co_return reply::list<IcalConflict>(v);
}

QCoro::Task<> OpsApi::resolveIcalConflict(QString orgId, QString conflictId)
{
    // Resolving posts an empty object, unlike syncIcalFeed, which passes no body.
    co_await m_client->postJson(scoped(orgId, kIcal, "conflicts", conflictId, "resolve"),
                                QJsonObject());
}
