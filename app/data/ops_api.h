#pragma once

#include "data/fresh_read.h"
#include "domain/ops_records.h"
#include "domain/ops_report_records.h"
#include "domain/settings_records.h"
#include "domain/setup_records.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

class ApiClient;

// The operations endpoints of one property, all under "/organizations/<org>/stay" but the
// portfolio, all with the user's token. Bodies marked "caller's body" are sent unchanged.
// Nothing is caught: ApiException and FormatError reach the caller.
class OpsApi
{
public:
    explicit OpsApi(ApiClient *client);

    // Member and messages
    QCoro::Task<Me> me(QString orgId);
    QCoro::Task<qint64> unreadMessages(QString orgId);
    // The same, skipped when the reply repeats `last` (see Fresh).
    QCoro::Task<Fresh<Me>> me(QString orgId, std::optional<QByteArray> last);
    QCoro::Task<Fresh<qint64>> unreadMessages(QString orgId, std::optional<QByteArray> last);

    // Booking file
    QCoro::Task<Folio> folio(QString orgId, QString bookingId);
    QCoro::Task<Folio> addPayment(QString orgId, QString bookingId, QJsonObject body);
    QCoro::Task<QJsonObject> invoice(QString orgId, QString bookingId);
    QCoro::Task<QJsonObject> issueInvoice(QString orgId, QString bookingId, QString writeKey = {});
    QCoro::Task<QList<ChatMessage>> messages(QString orgId, QString bookingId);
    // `writeKey`: the composer's one key for this message (none: one of its own).
    QCoro::Task<> sendMessage(QString orgId, QString bookingId, QString text,
                              QString writeKey = {});
    QCoro::Task<QString> previewTemplate(QString orgId, QString bookingId, QString templateId);
    // No note clears it (JSON null).
    QCoro::Task<> setNote(QString orgId, QString bookingId, std::optional<QString> note);
    QCoro::Task<> modify(QString orgId, QString bookingId, QJsonObject body);
    QCoro::Task<EarlyDeparturePreview> earlyDeparturePreview(QString orgId, QString bookingId,
                                                             std::optional<QString> departure,
                                                             bool waive);
    // A waive reason waives what the policy would retain.
    QCoro::Task<> earlyDeparture(QString orgId, QString bookingId, std::optional<QString> departure,
                                 std::optional<QString> waiveReason);
    QCoro::Task<QList<GuestEntry>> guests(QString orgId, QString bookingId, bool reveal);
    QCoro::Task<> addGuest(QString orgId, QString bookingId, GuestEntry entry,
                           QString writeKey = {});
    QCoro::Task<> removeGuest(QString orgId, QString bookingId, QString guestId);
    // The guest register's entries, raw.
    QCoro::Task<QList<QJsonObject>> guestRegister(QString orgId, QString from, QString to);
    QCoro::Task<QList<QJsonObject>> invoices(QString orgId, QString from, QString to);

    // Guests, reviews and inbox
    QCoro::Task<QList<DirectoryEntry>> directory(QString orgId);
    QCoro::Task<> setGuestNote(QString orgId, QString guestKey, std::optional<QString> note);
    QCoro::Task<ReviewsSummary> reviews(QString orgId);
    QCoro::Task<> reply(QString orgId, QString reviewId, QString text, QString writeKey = {});
    QCoro::Task<QList<Template>> templates(QString orgId);
    QCoro::Task<> saveTemplate(QString orgId, QString title, QString text, QString writeKey = {});
    QCoro::Task<Inbox> inbox(QString orgId, bool awaitingOnly);
    QCoro::Task<> saveMessageSettings(QString orgId, bool notifyOverdue, qint64 replyTargetMinutes);

    // Expenses, night audit, reports, timeline, portfolio
    QCoro::Task<ExpensesList> expenses(QString orgId, QString from, QString to);
    QCoro::Task<> addExpense(QString orgId, QJsonObject body, QString writeKey = {});
    QCoro::Task<> removeExpense(QString orgId, QString expenseId);
    QCoro::Task<NightAudit> nightAudit(QString orgId);
    QCoro::Task<> closeNight(QString orgId, QString day, QString note);
    QCoro::Task<StayReport> report(QString orgId, QString from, QString to);
    QCoro::Task<Timeline> timeline(QString orgId, QString from, QString to);
    QCoro::Task<Portfolio> portfolio();

    // Rooms, tasks, issues, images
    QCoro::Task<QList<Room>> rooms(QString orgId);
    QCoro::Task<> setRoomStatus(QString orgId, QString unitId, qint64 cleaning, qint64 dirty);
    QCoro::Task<QList<StayTask>> tasks(QString orgId);
    QCoro::Task<> createTask(QString orgId, QJsonObject body, QString writeKey = {});
    QCoro::Task<> updateTask(QString orgId, QString taskId, QJsonObject body);
    QCoro::Task<QList<MaintenanceReport>> maintenance(QString orgId);
    QCoro::Task<> reportIssue(QString orgId, QJsonObject body, QString writeKey = {});
    QCoro::Task<> updateIssue(QString orgId, QString issueId, QJsonObject body);
    // The address of the stored image. The file name is cleaned by the upload itself. An upload
    // sent again after an unknown outcome goes with the key of its first sending.
    QCoro::Task<QString> uploadImage(QString orgId, QByteArray bytes, QString fileName,
                                     QString writeKey = {});

    // Staff and pricing
    QCoro::Task<QList<StaffMember>> staff(QString orgId);
    QCoro::Task<> addStaff(QString orgId, QJsonObject body, QString writeKey = {});
    QCoro::Task<> updateStaff(QString orgId, QString userId, QJsonObject body);
    QCoro::Task<> removeStaff(QString orgId, QString userId);
    QCoro::Task<QList<PriceRule>> priceRules(QString orgId, QString unitId);
    QCoro::Task<PriceRule> addPriceRule(QString orgId, QString unitId, QJsonObject body,
                                        QString writeKey = {});
    QCoro::Task<> removePriceRule(QString orgId, QString unitId, QString ruleId);
    QCoro::Task<> setPricing(QString orgId, QString unitId, QJsonObject body);
    QCoro::Task<QList<PriceDay>> priceCalendar(QString orgId, QString unitId, QString from,
                                               QString to);

    // Calendar synchronisation
    QCoro::Task<QList<IcalFeed>> icalFeeds(QString orgId, QString unitId);
    QCoro::Task<> addIcalFeed(QString orgId, QString unitId, QJsonObject body,
                              QString writeKey = {});
    QCoro::Task<> updateIcalFeed(QString orgId, QString feedId, QJsonObject body);
    QCoro::Task<> syncIcalFeed(QString orgId, QString feedId);
    QCoro::Task<QList<IcalSyncLog>> icalLog(QString orgId, QString feedId);
    QCoro::Task<QList<IcalImport>> icalImports(QString orgId, QString unitId);
    QCoro::Task<IcalImport> importIcal(QString orgId, QString unitId, QString name, QString ics,
                                       QString writeKey = {});
    QCoro::Task<> removeIcalImport(QString orgId, QString unitId, QString importId);
    QCoro::Task<QList<IcalExport>> icalExports(QString orgId, QString unitId);
    QCoro::Task<> addIcalExport(QString orgId, QString unitId, QString name, QString writeKey = {});
    QCoro::Task<> removeIcalExport(QString orgId, QString unitId, QString exportId);
    // The feed's path; `rotate` replaces it with a new one first.
    QCoro::Task<QString> icalPath(QString orgId, QString unitId, bool rotate = false,
                                  QString writeKey = {});
    QCoro::Task<QList<IcalConflict>> icalConflicts(QString orgId);
    QCoro::Task<> resolveIcalConflict(QString orgId, QString conflictId);

private:
    ApiClient *m_client;
};
