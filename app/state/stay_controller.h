#pragma once

#include "data/stay_api.h"
#include "domain/alert_item.h"
#include "domain/alert_memory.h"
#include "domain/new_order_tracker.h"
#include "domain/ops_records.h"
#include "domain/property_records.h"
#include "domain/settings_records.h"
#include "state/alert_source.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

class GeocodeApi;
class HelpApi;
class InviteApi;
class OpsApi;
class PointsApi;
class QTimer;
class WriteOnce;

// None on success, else the server's error code ("NETWORK" when no reply arrived).
using ActionCode = std::optional<QString>;

// A value on success, else the error code; exactly one of the two is present.
template <typename T> struct ActionResult
{
    std::optional<T> value;
    ActionCode error;
};

// The live state of the signed-in partner's selected property: its records, kept fresh by a
// poll, and the front desk's actions, each ending in an error code. One per session.
//
// Results are tied to the property they were loaded for: whatever arrives after a switch of
// property, or after dispose(), is dropped. Nothing here ever throws out of start(), select(),
// reloadCalendar(), loadOlderPast() or a tick; a reply that does not read counts as a server
// failure with the code kBadReply.
class StayController : public AlertSource
{
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    // The code of a reply that did not read.
    static constexpr char kBadReply[] = "BAD_REPLY";
    // The code of an action asked for while no property is selected, or after dispose (the
    // screens never do).
    static constexpr char kNoProperty[] = "NO_PROPERTY";

    // Neither `api` nor the memory's owner is taken over. The clock gives the current time
    // (the system's by default).
    StayController(StayApi *api, std::shared_ptr<AlertMemory> memory,
                   std::chrono::milliseconds pollInterval = std::chrono::seconds(8),
                   Clock clock = {}, QObject *parent = nullptr);
    ~StayController() override;

    // Request wrappers for the screens.
    StayApi *api() const { return m_api; }
    OpsApi *ops() const;
    GeocodeApi *geo() const;
    HelpApi *helpApi() const;
    PointsApi *pointsApi() const;
    InviteApi *inviteApi() const;

    std::chrono::milliseconds pollInterval() const { return m_pollInterval; }
    // The member's role and permissions on the selected property: none at all until the server
    // has told them (meKnown), and none while it refuses to (meRefused).
    const Me &me() const { return m_me; }
    bool meKnown() const { return m_meState == MeState::known; }
    bool meRefused() const { return m_meState == MeState::refused; }
    qint64 unread() const { return m_unread; }
    const QList<PropertyRef> &properties() const { return m_properties; }
    const QList<PropertyRef> &pendingProperties() const { return m_pendingProperties; }
    // The server has told which properties the partner has (they may be none): until then an
    // empty list means nothing.
    bool propertiesRead() const { return m_propertiesRead; }
    const std::optional<PropertyRef> &current() const { return m_current; }
    const std::optional<Summary> &summary() const { return m_summary; }
    const QList<StayUnit> &units() const { return m_units; }
    const QList<Booking> &calendarBookings() const { return m_calendarBookings; }
    const QList<Booking> &upcoming() const { return m_upcoming; }
    const QList<Booking> &confirmed() const { return m_confirmed; }
    const QList<Booking> &inHouse() const { return m_inHouse; }
    const QList<Booking> &past() const { return m_past; }
    qint64 pastDays() const { return m_pastDays; }
    const QList<Booking> &pending() const { return m_pending; }
    const QList<GuestPhoneUnlock> &phoneUnlocks() const { return m_phoneUnlocks; }
    const QHash<QString, QList<StayBlock>> &blocks() const { return m_blocks; }
    const std::optional<StaySettings> &settings() const { return m_settings; }
    const std::optional<PropertyProfile> &profile() const { return m_profile; }
    bool settingsLoaded() const { return m_settingsLoaded; }
    const StayCatalog &catalog() const { return m_catalog; }
    const QList<RuleSel> &rules() const { return m_rules; }
    bool catalogLoaded() const { return m_catalogLoaded; }
    bool loading() const { return m_loading; }
    bool online() const { return m_online; }
    const std::optional<QString> &error() const { return m_error; }
    // The first day of the month the calendar shows.
    QDate calendarMonth() const;
    int tick() const { return m_tick; }
    // Moves on with every change told to the listeners; a notice that repeats the state (a
    // reload whose replies all repeated the last ones) leaves it.
    quint64 revision() const { return m_revision; }
    bool disposed() const { return m_disposed; }

    // Today in property time, by this controller's clock.
    QString propertyToday() const;
    // The summary's day when one is held, else property today.
    QString day() const;
    QList<Booking> todayArrivals() const;
    // Confirmed guests whose arrival day has passed without check-in.
    QList<Booking> notArrived() const;
    // In-house guests leaving today, then guests who checked out today.
    QList<Booking> todayDepartures() const;
    // The member may not see bookings: nothing of them is loaded or polled.
    bool limited() const;
    QString unitName(const QString &unitId, const QString &fallback, const QString &lang) const;
    qsizetype alertCount() const { return m_tracker.pendingCount(); }

    // AlertSource
    bool hasAlert() const override { return m_tracker.hasPending(); }
    QList<AlertItem> pendingAlerts() const override;
    void acknowledgeAll() override;
    QDateTime now() const override;

    // Called once per loss of the connection by a tick.
    void setOnConnectionLost(std::function<void()> callback);

    // Loads the properties, selects one, loads it and starts the poll (again: replaces it).
    QCoro::Task<> start();
    // Reloads the selected property. Throws ApiException or FormatError; results that arrive
    // for a property that is no longer selected are dropped silently.
    QCoro::Task<> refresh();
    // Shows nothing of the former property from now on, then loads this one.
    QCoro::Task<> select(PropertyRef property);
    QCoro::Task<> reloadCalendar(QDate date);
    // Reaches 90 more days back in the closed bookings.
    QCoro::Task<> loadOlderPast();
    // Stops the poll and every callback; loads under way end without touching anything.
    void dispose();

    // Actions: a write, then a reload of the property. A write that succeeded is a success
    // even when the reload after it fails (the next tick brings the state back).
    QCoro::Task<ActionCode> confirm(Booking booking);
    QCoro::Task<ActionCode> decline(Booking booking, QString reason);
    QCoro::Task<ActionCode> checkIn(Booking booking);
    QCoro::Task<ActionCode> noShow(Booking booking);
    QCoro::Task<ActionCode> complete(Booking booking);
    QCoro::Task<ActionCode> ownerCancel(Booking booking, QString reason);
    // `once` (when given): the dialog's key, carried as for saveUnit.
    QCoro::Task<ActionCode> addBlock(StayUnit unit, QString from, QString to, qint64 units,
                                     QString reason, std::shared_ptr<WriteOnce> once = {});
    QCoro::Task<ActionCode> removeBlock(StayUnit unit, StayBlock block);
    QCoro::Task<ActionCode> earlyDeparture(Booking booking, std::optional<QString> departure,
                                           std::optional<QString> waiveReason);
    QCoro::Task<ActionCode> setHousekeeping(StayUnit unit, qint64 cleaning, qint64 dirty);
    QCoro::Task<ActionCode> createOwnerBooking(QJsonObject body);
    // No id creates the unit. `once` (when given) carries the form's key and learns whether the
    // outcome is unknown; after any failure of such a write the live state is read again.
    QCoro::Task<ActionCode> saveUnit(std::optional<QString> unitId, QJsonObject body,
                                     std::shared_ptr<WriteOnce> once = {});
    QCoro::Task<ActionCode> saveSettings(QString cancellationPolicy, qint64 depositBp,
                                         QString checkInTime, QString checkOutTime);
    // The rules the server returns are shown before the reload ends.
    QCoro::Task<ActionCode> saveOrgRules(QList<RuleSel> rules);
    QCoro::Task<ActionCode> saveLocation(GeoPlace place);
    QCoro::Task<ActionCode> requestNames(QString english, QString french,
                                         std::shared_ptr<WriteOnce> once = {});
    QCoro::Task<ActionCode> cancelNameRequest(QString requestId);

    // Questions with a value; no reload.
    QCoro::Task<ActionResult<EarlyDeparturePreview>>
    earlyDeparturePreview(Booking booking, std::optional<QString> departure, bool waive);
    QCoro::Task<ActionResult<ReceptionQuote>> receptionQuote(QJsonObject body);
    // The address of the uploaded photo.
    QCoro::Task<ActionResult<QString>> uploadPhoto(QString fileName, QByteArray bytes,
                                                   QString writeKey = {});

    // None on any failure, and at once without a selected property.
    QCoro::Task<std::optional<QList<Booking>>> searchBookings(QString query);
    QCoro::Task<std::optional<QList<Booking>>> bookingsBetween(QString from, QString to);
    // Failures pass to the caller.
    QCoro::Task<QList<StayBlock>> blocksOf(StayUnit unit);
    QCoro::Task<NameRequests> nameRequests();
    // Creates a property for review and lists it first among those awaiting review; it is not
    // selected. Failures pass to the caller; a failed location step is in the result.
    // `write`: the form's one key for the property (none: one of its own); after an unknown
    // outcome a property with the name that was not there before the first sending is this one.
    QCoro::Task<RegisteredProperty> registerProperty(NewProperty property,
                                                     std::shared_ptr<WriteOnce> write = {});

Q_SIGNALS:
    // After changed(), when the revision moved: what a screen that only shows the state follows,
    // so a notice that repeats the state costs it nothing.
    void revised();

private:
    struct Failure
    {
        int status = -1; // -1: not a server reply (a reply that did not read, or worse)
        QString code;
    };
    static Failure classify(std::exception_ptr failure);
    static bool live(const QPointer<StayController> &self, quint64 generation);

    // `same`: nothing changed since the last notice (the caller still wants listeners told).
    void notify(bool same = false);
    void fail(const Failure &failure);
    // A tick's load, or the reload after a write, failed; `applied`: it still took something.
    void loadFailed(const Failure &failure, bool applied);
    void resetFor(const PropertyRef &property);
    BookingQuery pastQuery(qint64 days) const;

    // The loads return false when their results were dropped (another property selected, or
    // disposed); failures are thrown.
    // `always`: notify even when nothing changed (a caller that asked for it waits to see it).
    QCoro::Task<bool> reload(bool always = true);
    QCoro::Task<bool> loadPending(QString org, quint64 generation);
    QCoro::Task<bool> loadLists(QString org, quint64 generation);
    QCoro::Task<> watchApproval();
    QCoro::Task<> poll();

    QCoro::Task<ActionCode> run(QCoro::Task<> write, std::shared_ptr<WriteOnce> once = {});
    QCoro::Task<> saveRulesStep(QString org, QList<RuleSel> rules);
    template <typename T> static QCoro::Task<ActionResult<T>> resultOf(QCoro::Task<T> request);
    static QCoro::Task<std::optional<QList<Booking>>> listOrNone(QCoro::Task<QList<Booking>> r);
    std::optional<QString> selectedId() const;
    // The mark of the body behind what `what` holds, none when nothing read fills it.
    std::optional<QByteArray> lastMark(const QString &what) const;
    // Takes a read into `field` and keeps its body's mark, unless the reply repeated what it holds.
    template <typename T> void take(const QString &what, Fresh<T> &read, T &field);

    enum class MeState { unknown, known, refused };

    StayApi *m_api;
    std::chrono::milliseconds m_pollInterval;
    NewOrderTracker m_tracker;
    Clock m_clock;
    std::function<void()> m_onConnectionLost;
    Me m_me;
    MeState m_meState = MeState::unknown;
    qint64 m_unread = 0;
    QList<PropertyRef> m_properties;
    QList<PropertyRef> m_pendingProperties;
    bool m_propertiesRead = false;
    std::optional<PropertyRef> m_current;
    std::optional<Summary> m_summary;
    QList<StayUnit> m_units;
    QList<Booking> m_calendarBookings;
    QList<Booking> m_upcoming;
    QList<Booking> m_confirmed;
    QList<Booking> m_inHouse;
    QList<Booking> m_past;
    qint64 m_pastDays = 90;
    QList<Booking> m_pending;
    QList<GuestPhoneUnlock> m_phoneUnlocks;
    QHash<QString, QList<StayBlock>> m_blocks;
    std::optional<StaySettings> m_settings;
    std::optional<PropertyProfile> m_profile;
    bool m_settingsLoaded = false;
    StayCatalog m_catalog;
    QList<RuleSel> m_rules;
    bool m_catalogLoaded = false;
    bool m_loading = true;
    bool m_online = true;
    std::optional<QString> m_error;
    mutable std::optional<QDate> m_calendarMonth; // set at first use
    QTimer *m_timer;
    int m_tick = 0;
    bool m_disposed = false;
    // The summary figures the booking lists were last loaded for (empty: not loaded yet).
    QString m_listsSignature;
    // A load failed: the next tick loads everything again.
    bool m_reloadDue = false;
    // The error shown came from a tick (or the reload after a write): the next good tick clears it.
    bool m_tickError = false;
    // Changes on every switch of property and on dispose: loads begun before are dropped.
    quint64 m_generation = 0;
    // The marks of the reply bodies behind what is held, by what they fill ("summary", "pending",
    // ...), and the blocks' by unit: a read whose reply repeats its body is neither parsed nor
    // applied. Each is written together with what it fills, and dropped when that is set otherwise.
    QHash<QString, QByteArray> m_marks;
    QHash<QString, QByteArray> m_blockMarks;
    // Counts the values the loads took: a tick that took none and changed no flag is silent.
    quint64 m_applied = 0;
    quint64 m_revision = 0;
    // The day `m_upcoming` was sorted out for.
    QString m_upcomingDay;
};
