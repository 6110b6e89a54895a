#include "state/stay_controller.h"

#include "data/api_exception.h"
#include "data/ops_api.h"
#include "data/ruvo_rado_api.h"
#include "data/start_step.h"
#include "data/write_once.h"
#include "domain/format_error.h"
#include "domain/stay_days.h"

#include <QCoro/QCoroTimer>
#include <QDebug>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <tuple>
#include <utility>
#include <vector>

namespace {
const QString kBookingsView = QStringLiteral("bookings.view");
const QString kMessagesUse = QStringLiteral("messages.use");
const QString kActive = QStringLiteral("ACTIVE");

// What the polled reads fill, for the bodies kept behind them.
const QString kMe = QStringLiteral("me");
const QString kSummary = QStringLiteral("summary");
const QString kUnits = QStringLiteral("units");
const QString kCalendar = QStringLiteral("calendar");
const QString kPending = QStringLiteral("pending");
const QString kConfirmed = QStringLiteral("confirmed");
const QString kInHouse = QStringLiteral("inHouse");
const QString kPast = QStringLiteral("past");
const QString kRules = QStringLiteral("rules");
const QString kUnlocks = QStringLiteral("unlocks");
const QString kUnread = QStringLiteral("unread");
const QString kProfile = QStringLiteral("profile");

// How many days further back each older-past load reaches.
constexpr qint64 kPastStep = 90;
// Every sixth tick reloads the whole property.
constexpr int kFullEvery = 6;
// The per-unit block reads a full reload starts in one turn of the event loop.
constexpr std::size_t kBlockReadsPerTurn = 8;

// The text of the summary's figures that the booking lists depend on.
QString listsSignature(const Summary &s)
{
    return QStringList{s.date,
                       QString::number(s.arrivals),
                       QString::number(s.departures),
                       QString::number(s.occupiedUnits),
                       QString::number(s.newBookings),
                       QString::number(s.pendingRequests)}
        .join(QLatin1Char('|'));
}

AlertItem alertItemOf(const Booking &b)
{
    return AlertItem{b.id, b.number, b.createdAt, b.respondBy};
}

// Requests by answer deadline; one without a deadline comes after every dated one. Equal
// deadlines keep the server's order. (Each deadline becomes a number once: comparing date-times
// of different zones converts them at every comparison.)
void sortByDeadline(QList<Booking> &list)
{
    const qint64 noDeadline = QDateTime(QDate(2100, 1, 1), QTime(0, 0)).toMSecsSinceEpoch();
    QList<std::pair<qint64, qsizetype>> keys;
    keys.reserve(list.size());
    for (qsizetype i = 0; i < list.size(); ++i) {
        const auto &by = list[i].respondBy;
        keys.append({by ? by->toMSecsSinceEpoch() : noDeadline, i});
    }
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto &x, const auto &y) { return x.first < y.first; });
    QList<Booking> sorted;
    sorted.reserve(list.size());
    for (const auto &key : std::as_const(keys))
        sorted.append(list[key.second]);
    list = sorted;
}

// The read's value, or none when the server refused it with a status; a lost connection and a
// reply that does not read still fail.
template <typename T> QCoro::Task<std::optional<T>> unlessRefused(QCoro::Task<T> read)
{
    std::optional<T> value;
    try {
        value = co_await std::move(read);
    } catch (const ApiException &e) {
        if (e.status == 0)
            throw;
    }
    co_return value;
}

// The failure of a task, null when it succeeded. (A task cannot carry an exception_ptr itself.)
struct Caught
{
    std::exception_ptr failure;
};

template <typename T> QCoro::Task<Caught> failureOf(QCoro::Task<T> task)
{
    Caught caught;
    try {
        co_await std::move(task);
    } catch (...) {
        caught.failure = std::current_exception();
    }
    co_return caught;
}

// Active properties first, the others (awaiting review, rejected, suspended) second.
std::pair<QList<PropertyRef>, QList<PropertyRef>> splitActive(const QList<PropertyRef> &all)
{
    std::pair<QList<PropertyRef>, QList<PropertyRef>> out;
    for (const PropertyRef &p : all)
        (p.status == kActive ? out.first : out.second).append(p);
    return out;
}

template <typename T> QCoro::Task<T> noProperty()
{
    throw std::logic_error("no property is selected");
    co_return T{};
}

// A booking is over 600 bytes: a list that keeps every record shares the original (the upcoming
// stays are most of the confirmed ones, thousands on a large property), and any other gets its
// exact room (appending one by one left up to twice the room).
template <typename Keep> QList<Booking> filtered(const QList<Booking> &list, Keep keep)
{
    const qsizetype kept = std::count_if(list.cbegin(), list.cend(), keep);
    if (kept == list.size())
        return list;
    QList<Booking> out;
    out.reserve(kept);
    std::copy_if(list.cbegin(), list.cend(), std::back_inserter(out), keep);
    return out;
}

template <typename T> QCoro::Task<T> ready(T value)
{
    co_return value;
}

QCoro::Task<ActionCode> codeNow(ActionCode code)
{
    return ready(std::move(code));
}

template <typename T> QCoro::Task<ActionResult<T>> noPropertyResult()
{
    return ready(ActionResult<T>{std::nullopt, QString::fromLatin1(StayController::kNoProperty)});
}
} // namespace

StayController::StayController(StayApi *api, std::shared_ptr<AlertMemory> memory,
                               std::chrono::milliseconds pollInterval, Clock clock, QObject *parent)
    : AlertSource(parent), m_api(api), m_pollInterval(pollInterval), m_tracker(std::move(memory)),
      m_clock(std::move(clock)), m_timer(new QTimer(this))
{
    m_timer->setInterval(m_pollInterval);
    connect(m_timer, &QTimer::timeout, this, [this] { startStep(poll()); });
}

StayController::~StayController() = default;

OpsApi *StayController::ops() const
{
    return m_api->ops();
}

GeocodeApi *StayController::geo() const
{
    return m_api->geocode();
}

HelpApi *StayController::helpApi() const
{
    return m_api->help();
}

PointsApi *StayController::pointsApi() const
{
    return m_api->points();
}

InviteApi *StayController::inviteApi() const
{
    return m_api->invite();
}

QDateTime StayController::now() const
{
    return m_clock ? m_clock() : QDateTime::currentDateTime();
}

QString StayController::propertyToday() const
{
    return ::propertyToday(now());
}

QDate StayController::calendarMonth() const
{
    if (!m_calendarMonth) {
        const QDate today = propertyDate(now());
        m_calendarMonth = QDate(today.year(), today.month(), 1);
    }
    return *m_calendarMonth;
}

QString StayController::day() const
{
    return m_summary ? m_summary->date : propertyToday();
}

QList<Booking> StayController::todayArrivals() const
{
    const QString d = day();
    return filtered(m_confirmed, [&](const Booking &b) { return b.checkIn == d; });
}

QList<Booking> StayController::notArrived() const
{
    const QString d = day();
    return filtered(m_confirmed, [&](const Booking &b) { return b.checkIn < d; });
}

QList<Booking> StayController::todayDepartures() const
{
    const QString d = day();
    return filtered(m_inHouse, [&](const Booking &b) { return b.checkOut == d; }) +
           filtered(m_past, [&](const Booking &b) {
               return b.status == BookingStatus::completed && b.checkOut == d;
           });
}

bool StayController::limited() const
{
    return !m_me.can(kBookingsView);
}

QString StayController::unitName(const QString &unitId, const QString &fallback,
                                 const QString &lang) const
{
    for (const StayUnit &u : m_units) {
        if (u.id == unitId)
            return u.nameFor(lang);
    }
    return fallback;
}

QList<AlertItem> StayController::pendingAlerts() const
{
    QList<AlertItem> out;
    for (const Booking &b : m_pending) {
        if (m_tracker.isPending(b.id))
            out.append(alertItemOf(b));
    }
    return out;
}

void StayController::acknowledgeAll()
{
    m_tracker.acknowledgeAll();
    notify();
}

void StayController::setOnConnectionLost(std::function<void()> callback)
{
    m_onConnectionLost = std::move(callback);
}

void StayController::notify(bool same)
{
    if (m_disposed)
        return;
    if (!same)
        ++m_revision;
    QPointer<StayController> self(this);
    Q_EMIT changed();
    if (!same && self)
        Q_EMIT revised();
}

StayController::Failure StayController::classify(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException &e) {
        return {e.status, e.status == 0 ? QStringLiteral("NETWORK") : e.code};
    } catch (const FormatError &e) {
        qWarning().noquote() << "stay: a reply did not read:" << e.what();
        return {-1, QString::fromLatin1(kBadReply)};
    } catch (const std::exception &e) {
        qWarning().noquote() << "stay: unexpected failure:" << e.what();
        return {-1, QString::fromLatin1(kBadReply)};
    } catch (...) {
        qWarning() << "stay: unexpected failure";
        return {-1, QString::fromLatin1(kBadReply)};
    }
}

bool StayController::live(const QPointer<StayController> &self, quint64 generation)
{
    return self && !self->m_disposed && self->m_generation == generation;
}

void StayController::fail(const Failure &failure)
{
    m_error = failure.code;
    if (failure.status == 0)
        m_online = false;
}

std::optional<QString> StayController::selectedId() const
{
    // A disposed controller belongs to a session that ended: it writes nothing any more.
    if (!m_current || m_disposed)
        return std::nullopt;
    return m_current->id;
}

std::optional<QByteArray> StayController::lastMark(const QString &what) const
{
    const auto it = m_marks.constFind(what);
    if (it == m_marks.constEnd())
        return std::nullopt;
    return *it;
}

template <typename T> void StayController::take(const QString &what, Fresh<T> &read, T &field)
{
    if (!read.value)
        return;
    field = std::move(*read.value);
    m_marks.insert(what, read.mark);
    ++m_applied;
}

void StayController::resetFor(const PropertyRef &property)
{
    ++m_generation;
    m_marks.clear();
    m_blockMarks.clear();
    m_upcomingDay.clear();
    ++m_applied;
    m_current = property;
    m_summary.reset();
    m_units = {};
    m_calendarBookings = {};
    m_upcoming = {};
    m_confirmed = {};
    m_inHouse = {};
    m_past = {};
    m_pending = {};
    m_pastDays = kPastStep;
    m_settings.reset();
    m_profile.reset();
    m_me = Me();
    m_meState = MeState::unknown;
    m_settingsLoaded = false;
    // Nothing of the former property may show, or be written back, under this one.
    m_blocks = {};
    m_phoneUnlocks = {};
    m_unread = 0;
    m_rules = {};
    m_listsSignature.clear();
    m_reloadDue = false;
    m_tracker.update({}, now());
    m_loading = true;
}

BookingQuery StayController::pastQuery(qint64 days) const
{
    BookingQuery q;
    const QDateTime t = now();
    q.from = propertyShift(-days, t);
    q.to = propertyShift(800, t);
    q.statuses = {QStringLiteral("COMPLETED"), QStringLiteral("NO_SHOW"),
                  QStringLiteral("CANCELLED"), QStringLiteral("DECLINED"),
                  QStringLiteral("EXPIRED")};
    q.desc = true;
    return q;
}

QCoro::Task<> StayController::start()
{
    if (m_disposed)
        co_return;
    m_loading = true;
    notify();
    QPointer<StayController> self(this);
    quint64 generation = m_generation;
    std::exception_ptr failure;
    bool dropped = false;
    try {
        const QList<PropertyRef> all = co_await m_api->myProperties();
        if (!live(self, generation)) {
            dropped = true;
        } else {
            std::tie(m_properties, m_pendingProperties) = splitActive(all);
            m_propertiesRead = true;
            if (!m_current && !m_properties.isEmpty()) {
                resetFor(m_properties.first());
                generation = m_generation;
            }
            if (m_current) {
                const bool applied = co_await reload();
                dropped = !applied;
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || self->m_disposed)
        co_return;
    // A switch made meanwhile owns the loading flag and the error from now on.
    if (!dropped && m_generation == generation) {
        if (failure) {
            fail(classify(failure));
        } else {
            m_online = true;
            // Also without a property to load: nothing else would clear it.
            m_error.reset();
        }
        m_loading = false;
        notify();
    }
    m_timer->start();
}

QCoro::Task<> StayController::refresh()
{
    co_await reload();
}

QCoro::Task<bool> StayController::reload(bool always)
{
    if (!m_current || m_disposed)
        co_return false;
    QPointer<StayController> self(this);
    const quint64 generation = m_generation;
    const quint64 appliedBefore = m_applied;
    const QString org = m_current->id;
    StayApi *api = m_api;

    // The pending requests are read beside every other read, the member's included, and applied
    // whatever becomes of them: a read that keeps failing, or never answers, must not stop the
    // watch for new requests. Before the member answers, only for a member known to see them.
    std::optional<QCoro::Task<bool>> pendingLoad;
    if (m_meState == MeState::known && m_me.can(kBookingsView))
        pendingLoad.emplace(loadPending(org, generation));

    // A refused member read keeps a member already known; one never known has no rights at all.
    // (A mark is kept only behind a known member.) Any other failure keeps a known member too,
    // and fails the load once the rest is read; rights never widen on a failure.
    std::optional<Fresh<Me>> me;
    std::exception_ptr meFailure;
    try {
        me = co_await unlessRefused(api->ops()->me(org, lastMark(kMe)));
    } catch (...) {
        meFailure = std::current_exception();
    }
    if (!live(self, generation))
        co_return false;
    if (meFailure) {
        // A member never known has no rights to keep: nothing more is read.
        if (m_meState != MeState::known)
            std::rethrow_exception(meFailure);
    } else if (me) {
        take(kMe, *me, m_me);
        m_meState = MeState::known;
    } else if (m_meState != MeState::known) {
        m_me = Me();
        m_meState = MeState::refused;
        m_marks.remove(kMe);
        ++m_applied;
    }
    if (!m_me.can(kBookingsView)) {
        // A pending read begun meanwhile is dropped when it lands (see loadPending).
        if (meFailure)
            std::rethrow_exception(meFailure);
        m_online = true;
        m_error.reset();
        m_tickError = false;
        m_reloadDue = false;
        notify();
        co_return true;
    }
    if (!pendingLoad)
        pendingLoad.emplace(loadPending(org, generation));

    std::exception_ptr readFailure;
    std::optional<Summary> heldSummary;
    try {
        const QDate month = calendarMonth();
        BookingQuery window;
        window.from = dayText(month.addDays(-31));
        window.to = dayText(month.addMonths(1).addDays(1));
        QCoro::Task<Fresh<Summary>> summaryRead = api->summary(org, lastMark(kSummary));
        QCoro::Task<Fresh<QList<StayUnit>>> unitsRead = api->units(org, lastMark(kUnits));
        QCoro::Task<Fresh<QList<Booking>>> calendarRead =
            api->bookings(org, window, lastMark(kCalendar));
        Fresh<Summary> summary = co_await std::move(summaryRead);
        if (!live(self, generation))
            co_return false;
        Fresh<QList<StayUnit>> units = co_await std::move(unitsRead);
        if (!live(self, generation))
            co_return false;
        Fresh<QList<Booking>> calendar = co_await std::move(calendarRead);
        if (!live(self, generation))
            co_return false;
        if (summary.value) {
            m_summary = std::move(*summary.value);
            m_marks.insert(kSummary, summary.mark);
            ++m_applied;
        }
        take(kUnits, units, m_units);
        take(kCalendar, calendar, m_calendarBookings);
        // Held from here on: the lists' signature is of the summary this reload saw.
        heldSummary = m_summary;
        const QList<StayUnit> unitList = m_units;

        // The per-unit reads start a slice at a time, a turn of the event loop between slices:
        // starting a few hundred at once held the window's thread for tens of milliseconds.
        std::vector<QCoro::Task<Fresh<QList<StayBlock>>>> blockReads;
        blockReads.reserve(unitList.size());
        for (const StayUnit &u : unitList) {
            if (!blockReads.empty() && blockReads.size() % kBlockReadsPerTurn == 0) {
                co_await QCoro::sleepFor(std::chrono::milliseconds(0));
                if (!live(self, generation))
                    co_return false;
            }
            const auto mark = m_blockMarks.constFind(u.id);
            blockReads.push_back(api->blocks(
                org, u.id,
                mark == m_blockMarks.constEnd() ? std::nullopt : std::optional<QByteArray>(*mark)));
        }
        std::vector<Fresh<QList<StayBlock>>> blockReplies;
        blockReplies.reserve(unitList.size());
        for (qsizetype i = 0; i < unitList.size(); ++i) {
            blockReplies.push_back(co_await std::move(blockReads[std::size_t(i)]));
            if (!live(self, generation))
                co_return false;
        }
        // A unit whose reply repeated keeps what it holds; the map is made anew only when a unit's
        // blocks changed, or the units did.
        bool blocksChanged = unitList.size() != m_blocks.size();
        QHash<QString, QList<StayBlock>> blocks;
        QHash<QString, QByteArray> blockMarks;
        blocks.reserve(unitList.size());
        blockMarks.reserve(unitList.size());
        for (qsizetype i = 0; i < unitList.size(); ++i) {
            const QString &id = unitList[i].id;
            Fresh<QList<StayBlock>> &reply = blockReplies[std::size_t(i)];
            if (reply.value) {
                blocks.insert(id, std::move(*reply.value));
                blockMarks.insert(id, reply.mark);
                blocksChanged = true;
            } else if (const auto held = m_blocks.constFind(id); held != m_blocks.constEnd()) {
                blocks.insert(id, *held);
                if (const auto mark = m_blockMarks.constFind(id); mark != m_blockMarks.constEnd())
                    blockMarks.insert(id, *mark);
            } else {
                // Another load took this unit's blocks away meanwhile: read them anew next time.
                blocks.insert(id, {});
                blocksChanged = true;
            }
        }
        if (blocksChanged) {
            m_blocks = blocks;
            m_blockMarks = blockMarks;
            ++m_applied;
        }
    } catch (...) {
        readFailure = std::current_exception();
    }
    const Caught pending = co_await failureOf(std::move(*pendingLoad));
    if (!live(self, generation))
        co_return false;
    if (readFailure)
        std::rethrow_exception(readFailure);
    if (pending.failure)
        std::rethrow_exception(pending.failure);
    const bool listsApplied = co_await loadLists(org, generation);
    if (!listsApplied || !live(self, generation))
        co_return false;
    if (heldSummary)
        m_listsSignature = listsSignature(*heldSummary);

    if (!m_settingsLoaded) {
        const std::optional<StaySettings> settings = co_await api->settings(org);
        if (!live(self, generation))
            co_return false;
        m_settings = settings;
        m_settingsLoaded = true;
        ++m_applied;
    }
    if (!m_catalogLoaded) {
        const StayCatalog catalog = co_await api->catalog();
        if (!live(self, generation))
            co_return false;
        m_catalog = catalog;
        m_catalogLoaded = true;
        ++m_applied;
    }
    Fresh<QList<RuleSel>> rules = co_await api->orgRules(org, lastMark(kRules));
    if (!live(self, generation))
        co_return false;
    take(kRules, rules, m_rules);

    // Refused reveals show none; a refused unread count or profile keeps the former one.
    std::optional<Fresh<QList<GuestPhoneUnlock>>> unlocks =
        co_await unlessRefused(api->gaps()->guestPhoneUnlocks(org, lastMark(kUnlocks)));
    if (!live(self, generation))
        co_return false;
    if (unlocks) {
        take(kUnlocks, *unlocks, m_phoneUnlocks);
    } else if (m_marks.remove(kUnlocks) || !m_phoneUnlocks.isEmpty()) {
        m_phoneUnlocks = {};
        ++m_applied;
    }

    if (m_me.can(kMessagesUse)) {
        std::optional<Fresh<qint64>> unread =
            co_await unlessRefused(api->ops()->unreadMessages(org, lastMark(kUnread)));
        if (!live(self, generation))
            co_return false;
        if (unread)
            take(kUnread, *unread, m_unread);
    }

    std::optional<Fresh<PropertyProfile>> profile =
        co_await unlessRefused(api->profile(org, lastMark(kProfile)));
    if (!live(self, generation))
        co_return false;
    if (profile && profile->value) {
        m_profile = std::move(*profile->value);
        m_marks.insert(kProfile, profile->mark);
        ++m_applied;
    }

    if (meFailure)
        std::rethrow_exception(meFailure);
    const bool changed = m_applied != appliedBefore || !m_online || m_error || m_tickError;
    m_online = true;
    m_error.reset();
    m_tickError = false;
    m_reloadDue = false;
    if (always || changed)
        notify(!changed);
    co_return true;
}

QCoro::Task<bool> StayController::loadPending(QString org, quint64 generation)
{
    QPointer<StayController> self(this);
    BookingQuery q;
    const QDateTime t = now();
    q.from = propertyShift(-2, t);
    q.to = propertyShift(400, t);
    q.status = QStringLiteral("REQUESTED");
    Fresh<QList<Booking>> read = co_await m_api->bookings(org, q, lastMark(kPending));
    if (!live(self, generation))
        co_return false;
    // The member read meanwhile may not see bookings: nothing of them is held or rung for.
    if (!m_me.can(kBookingsView))
        co_return true;
    // The same requests as before: nothing to sort, show or ring for anew.
    if (!read.value)
        co_return true;
    QList<Booking> list = std::move(*read.value);
    sortByDeadline(list);
    m_pending = list;
    m_marks.insert(kPending, read.mark);
    ++m_applied;
    QList<AlertItem> items;
    items.reserve(list.size());
    for (const Booking &b : list)
        items.append(alertItemOf(b));
    const QList<AlertItem> fresh = m_tracker.update(items, now());
    if (!fresh.isEmpty() && newOrdersCallback())
        newOrdersCallback()(fresh);
    co_return true;
}

QCoro::Task<bool> StayController::loadLists(QString org, quint64 generation)
{
    QPointer<StayController> self(this);
    const QDateTime t = now();
    BookingQuery confirmedQuery;
    confirmedQuery.from = propertyShift(-40, t);
    confirmedQuery.to = propertyShift(800, t);
    confirmedQuery.statuses = {QStringLiteral("CONFIRMED")};
    BookingQuery inHouseQuery;
    inHouseQuery.from = propertyShift(-400, t);
    inHouseQuery.to = propertyShift(1, t);
    inHouseQuery.statuses = {QStringLiteral("CHECKED_IN")};
    const BookingQuery pastQ = pastQuery(m_pastDays);

    QCoro::Task<Fresh<QList<Booking>>> confirmedRead =
        m_api->bookings(org, confirmedQuery, lastMark(kConfirmed));
    QCoro::Task<Fresh<QList<Booking>>> inHouseRead =
        m_api->bookings(org, inHouseQuery, lastMark(kInHouse));
    QCoro::Task<Fresh<QList<Booking>>> pastRead = m_api->bookings(org, pastQ, lastMark(kPast));
    Fresh<QList<Booking>> confirmed = co_await std::move(confirmedRead);
    if (!live(self, generation))
        co_return false;
    Fresh<QList<Booking>> inHouse = co_await std::move(inHouseRead);
    if (!live(self, generation))
        co_return false;
    Fresh<QList<Booking>> past = co_await std::move(pastRead);
    if (!live(self, generation))
        co_return false;

    const QString today = propertyToday();
    const bool confirmedChanged = confirmed.value.has_value();
    take(kConfirmed, confirmed, m_confirmed);
    take(kInHouse, inHouse, m_inHouse);
    take(kPast, past, m_past);
    if (confirmedChanged || today != m_upcomingDay) {
        m_upcoming = filtered(m_confirmed, [&](const Booking &b) { return b.checkOut > today; });
        m_upcomingDay = today;
        ++m_applied;
    }
    co_return true;
}

QCoro::Task<> StayController::select(PropertyRef property)
{
    if (m_disposed)
        co_return;
    resetFor(property);
    notify();
    QPointer<StayController> self(this);
    const quint64 generation = m_generation;
    const Caught caught = co_await failureOf(reload());
    const std::exception_ptr failure = caught.failure;
    if (!live(self, generation))
        co_return;
    if (failure)
        fail(classify(failure));
    m_loading = false;
    notify();
}

QCoro::Task<> StayController::reloadCalendar(QDate date)
{
    if (m_disposed || !date.isValid())
        co_return;
    m_calendarMonth = QDate(date.year(), date.month(), 1);
    notify();
    QPointer<StayController> self(this);
    const quint64 generation = m_generation;
    const Caught caught = co_await failureOf(reload());
    const std::exception_ptr failure = caught.failure;
    if (!live(self, generation) || !failure)
        co_return;
    fail(classify(failure));
    notify();
}

QCoro::Task<> StayController::loadOlderPast()
{
    if (!m_current || m_disposed)
        co_return;
    QPointer<StayController> self(this);
    const quint64 generation = m_generation;
    m_pastDays += kPastStep;
    const BookingQuery q = pastQuery(m_pastDays);
    std::exception_ptr failure;
    try {
        Fresh<QList<Booking>> past = co_await m_api->bookings(m_current->id, q, std::nullopt);
        if (live(self, generation))
            take(kPast, past, m_past);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!live(self, generation))
        co_return;
    if (failure) {
        m_pastDays -= kPastStep;
        fail(classify(failure));
    }
    notify();
}

void StayController::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    ++m_generation;
    m_timer->stop();
    m_onConnectionLost = {};
    setNewOrdersCallback({});
}

QCoro::Task<> StayController::watchApproval()
{
    QPointer<StayController> self(this);
    const quint64 generation = m_generation;
    std::exception_ptr failure;
    try {
        const QList<PropertyRef> all = co_await m_api->myProperties();
        if (!live(self, generation) || m_current)
            co_return;
        const auto [active, others] = splitActive(all);
        m_pendingProperties = others;
        m_propertiesRead = true;
        if (!active.isEmpty()) {
            m_properties = active;
            co_await select(active.first());
            co_return;
        }
        m_online = true;
        m_error.reset();
        notify();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!live(self, generation) || !failure)
        co_return;
    fail(classify(failure));
    notify();
}

QCoro::Task<> StayController::poll()
{
    if (!m_current) {
        if (!m_disposed && !m_loading)
            co_await watchApproval();
        co_return;
    }
    if (m_disposed)
        co_return;
    // Rights that were never read, or refused, are asked for again at every tick (unless a load
    // under way reads them); a member who may not see bookings is not polled.
    const bool rightsUnknown = m_meState != MeState::known;
    if ((rightsUnknown && m_loading) || (!rightsUnknown && !m_me.can(kBookingsView)))
        co_return;
    if (!rightsUnknown)
        ++m_tick;
    QPointer<StayController> self(this);
    const quint64 generation = m_generation;
    const QString org = m_current->id;
    // A load that failed since the last tick is made again whole, now.
    const bool full = rightsUnknown || m_reloadDue || m_tick % kFullEvery == 0;
    const quint64 appliedBefore = m_applied;
    std::exception_ptr failure;
    if (!full) {
        // The summary and the pending requests are read together, and the requests are applied
        // (and rung for) whatever becomes of the summary.
        QCoro::Task<Fresh<Summary>> summaryRead = m_api->summary(org, lastMark(kSummary));
        QCoro::Task<bool> pendingLoad = loadPending(org, generation);
        std::optional<Fresh<Summary>> read;
        try {
            read = co_await std::move(summaryRead);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!live(self, generation))
            co_return;
        // The tick's summary: the one read, or the one held when the reply repeated its body.
        std::optional<Summary> summary;
        if (read && read->value) {
            m_summary = std::move(*read->value);
            m_marks.insert(kSummary, read->mark);
            ++m_applied;
        }
        if (read)
            summary = m_summary;
        const Caught pending = co_await failureOf(std::move(pendingLoad));
        if (!live(self, generation))
            co_return;
        if (!failure)
            failure = pending.failure;
        // The lists follow the figures they were last loaded for: a change that a failed tick
        // saw is still a change at the next one.
        if (!failure && summary && listsSignature(*summary) != m_listsSignature) {
            const Caught lists = co_await failureOf(loadLists(org, generation));
            if (!live(self, generation))
                co_return;
            if (lists.failure)
                failure = lists.failure;
            else
                m_listsSignature = listsSignature(*summary);
        }
    } else {
        // The reload tells the listeners itself, when anything changed.
        const Caught caught = co_await failureOf(reload(false));
        if (!live(self, generation))
            co_return;
        failure = caught.failure;
        if (!failure)
            co_return;
    }
    if (!failure) {
        // A tick whose replies all repeated the last ones changes nothing: nobody is told.
        bool changed = m_applied != appliedBefore || !m_online;
        m_online = true;
        if (m_tickError) {
            m_tickError = false;
            m_error.reset();
            changed = true;
        }
        if (changed)
            notify();
        co_return;
    }
    loadFailed(classify(failure), m_applied != appliedBefore);
}

void StayController::loadFailed(const Failure &failure, bool applied)
{
    // The next tick loads everything again; meanwhile the failure shows: the loss of the
    // connection once (with its callback), any other failure as the error. What the failed
    // load still took (the pending requests) is told in any case.
    m_reloadDue = true;
    if (failure.status == 0) {
        if (!m_online) { // already told
            if (applied)
                notify();
            return;
        }
        m_online = false;
        QPointer<StayController> self(this);
        if (m_onConnectionLost)
            m_onConnectionLost();
        if (self)
            notify();
        return;
    }
    if (m_error == failure.code) {
        if (applied)
            notify();
        return;
    }
    m_error = failure.code;
    m_tickError = true;
    notify();
}

// --- Actions ---

QCoro::Task<ActionCode> StayController::run(QCoro::Task<> write, std::shared_ptr<WriteOnce> once)
{
    QPointer<StayController> self(this);
    const quint64 generation = m_generation;
    const Caught caught = co_await failureOf(std::move(write));
    const std::exception_ptr failure = caught.failure;
    if (once)
        once->settle(failure);
    if (failure) {
        const Failure f = classify(failure);
        // The server may hold a write its user may send again (its reply was lost, or it
        // refused a repeat it did not know by its key): what it holds is read again, so that
        // the screens show it. The write's failure is the one told.
        if (once && live(self, generation))
            co_await failureOf(reload());
        co_return f.code;
    }
    if (!live(self, generation))
        co_return std::nullopt;
    const quint64 appliedBefore = m_applied;
    const Caught reloaded = co_await failureOf(reload());
    // The write went through; a reload that failed after it shows at once and is made again by
    // the next tick.
    if (reloaded.failure && live(self, generation))
        loadFailed(classify(reloaded.failure), m_applied != appliedBefore);
    co_return std::nullopt;
}

QCoro::Task<ActionCode> StayController::confirm(Booking booking)
{
    if (!selectedId())
        return codeNow(QString::fromLatin1(kNoProperty));
    m_tracker.acknowledge(booking.id);
    notify();
    return run(m_api->confirm(booking.id));
}

QCoro::Task<ActionCode> StayController::decline(Booking booking, QString reason)
{
    if (!selectedId())
        return codeNow(QString::fromLatin1(kNoProperty));
    m_tracker.acknowledge(booking.id);
    notify();
    return run(m_api->decline(booking.id, reason));
}

QCoro::Task<ActionCode> StayController::checkIn(Booking booking)
{
    if (!selectedId())
        return codeNow(QString::fromLatin1(kNoProperty));
    return run(m_api->checkIn(booking.id));
}

QCoro::Task<ActionCode> StayController::noShow(Booking booking)
{
    if (!selectedId())
        return codeNow(QString::fromLatin1(kNoProperty));
    return run(m_api->noShow(booking.id));
}

QCoro::Task<ActionCode> StayController::complete(Booking booking)
{
    if (!selectedId())
        return codeNow(QString::fromLatin1(kNoProperty));
    return run(m_api->complete(booking.id));
}

QCoro::Task<ActionCode> StayController::ownerCancel(Booking booking, QString reason)
{
    if (!selectedId())
        return codeNow(QString::fromLatin1(kNoProperty));
    return run(m_api->ownerCancel(booking.id, reason));
}

QCoro::Task<ActionCode> StayController::addBlock(StayUnit unit, QString from, QString to,
                                                 qint64 units, QString reason,
                                                 std::shared_ptr<WriteOnce> once)
{
    const auto org = selectedId();
    if (!org)
        return codeNow(QString::fromLatin1(kNoProperty));
    NewBlock block;
    block.unitId = unit.id;
    block.from = from;
    block.to = to;
    block.units = units;
    block.reason = reason;
    if (once) {
        once->carry(QJsonObject{{QStringLiteral("unitId"), unit.id},
                                {QStringLiteral("from"), from},
                                {QStringLiteral("to"), to},
                                {QStringLiteral("units"), units},
                                {QStringLiteral("reason"), reason}});
    }
    return run(m_api->addBlock(*org, block, once ? once->key() : QString()), once);
}

QCoro::Task<ActionCode> StayController::removeBlock(StayUnit unit, StayBlock block)
{
    const auto org = selectedId();
    if (!org)
        return codeNow(QString::fromLatin1(kNoProperty));
    return run(m_api->removeBlock(*org, unit.id, block.id));
}

QCoro::Task<ActionCode> StayController::earlyDeparture(Booking booking,
                                                       std::optional<QString> departure,
                                                       std::optional<QString> waiveReason)
{
    const auto org = selectedId();
    if (!org)
        return codeNow(QString::fromLatin1(kNoProperty));
    return run(m_api->ops()->earlyDeparture(*org, booking.id, departure, waiveReason));
}

QCoro::Task<ActionCode> StayController::setHousekeeping(StayUnit unit, qint64 cleaning,
                                                        qint64 dirty)
{
    const auto org = selectedId();
    if (!org)
        return codeNow(QString::fromLatin1(kNoProperty));
    QJsonObject housekeeping;
    housekeeping.insert(QStringLiteral("cleaning"), cleaning);
    housekeeping.insert(QStringLiteral("dirty"), dirty);
    QJsonObject body;
    body.insert(QStringLiteral("housekeeping"), housekeeping);
    return saveUnit(unit.id, body);
}

QCoro::Task<ActionCode> StayController::createOwnerBooking(QJsonObject body)
{
    const auto org = selectedId();
    if (!org)
        return codeNow(QString::fromLatin1(kNoProperty));
    return run(m_api->createOwnerBooking(*org, body));
}

namespace {
// The unit that a save returns is not used: the reload brings the units.
QCoro::Task<> discardUnit(QCoro::Task<StayUnit> save)
{
    co_await std::move(save);
}
} // namespace

QCoro::Task<ActionCode> StayController::saveUnit(std::optional<QString> unitId, QJsonObject body,
                                                 std::shared_ptr<WriteOnce> once)
{
    const auto org = selectedId();
    if (!org)
        return codeNow(QString::fromLatin1(kNoProperty));
    if (unitId)
        return run(discardUnit(m_api->updateUnit(*org, *unitId, body)), once);
    const QString key = once ? once->key() : QString();
    return run(discardUnit(m_api->createUnit(*org, body, key)), once);
}

QCoro::Task<ActionCode> StayController::saveSettings(QString cancellationPolicy, qint64 depositBp,
                                                     QString checkInTime, QString checkOutTime)
{
    const auto org = selectedId();
    if (!org)
        return codeNow(QString::fromLatin1(kNoProperty));
    // Read again by the next full load, whatever becomes of this write.
    m_settingsLoaded = false;
    StaySettings settings;
    settings.cancellationPolicy = cancellationPolicy;
    settings.depositBp = depositBp;
    settings.checkInTime = checkInTime;
    settings.checkOutTime = checkOutTime;
    return run(m_api->saveSettings(*org, settings));
}

QCoro::Task<> StayController::saveRulesStep(QString org, QList<RuleSel> rules)
{
    QPointer<StayController> self(this);
    const quint64 generation = m_generation;
    const QList<RuleSel> saved = co_await m_api->saveOrgRules(org, rules);
    if (!live(self, generation))
        co_return;
    m_rules = saved;
    m_marks.remove(kRules);
    notify();
}

QCoro::Task<ActionCode> StayController::saveOrgRules(QList<RuleSel> rules)
{
    const auto org = selectedId();
    if (!org)
        return codeNow(QString::fromLatin1(kNoProperty));
    return run(saveRulesStep(*org, rules));
}

QCoro::Task<ActionCode> StayController::saveLocation(GeoPlace place)
{
    const auto org = selectedId();
    if (!org)
        return codeNow(QString::fromLatin1(kNoProperty));
    return run(m_api->saveLocation(*org, place));
}

QCoro::Task<ActionCode> StayController::requestNames(QString english, QString french,
                                                     std::shared_ptr<WriteOnce> once)
{
    const auto org = selectedId();
    if (!org)
        return codeNow(QString::fromLatin1(kNoProperty));
    DisplayNames names;
    names.fr = french;
    names.en = english;
    return run(m_api->requestNames(*org, names, once ? once->key() : QString()), once);
}

QCoro::Task<ActionCode> StayController::cancelNameRequest(QString requestId)
{
    const auto org = selectedId();
    if (!org)
        return codeNow(QString::fromLatin1(kNoProperty));
    return run(m_api->cancelNameRequest(*org, requestId));
}

template <typename T> QCoro::Task<ActionResult<T>> StayController::resultOf(QCoro::Task<T> request)
{
    ActionResult<T> result;
    try {
        result.value = co_await std::move(request);
    } catch (...) {
        result.error = classify(std::current_exception()).code;
    }
    co_return result;
}

QCoro::Task<ActionResult<EarlyDeparturePreview>>
StayController::earlyDeparturePreview(Booking booking, std::optional<QString> departure, bool waive)
{
    const auto org = selectedId();
    if (!org)
        return noPropertyResult<EarlyDeparturePreview>();
    return resultOf(m_api->ops()->earlyDeparturePreview(*org, booking.id, departure, waive));
}

QCoro::Task<ActionResult<ReceptionQuote>> StayController::receptionQuote(QJsonObject body)
{
    const auto org = selectedId();
    if (!org)
        return noPropertyResult<ReceptionQuote>();
    return resultOf(m_api->receptionQuote(*org, body));
}

QCoro::Task<ActionResult<QString>> StayController::uploadPhoto(QString fileName, QByteArray bytes,
                                                               QString writeKey)
{
    const auto org = selectedId();
    if (!org)
        return noPropertyResult<QString>();
    StayApi *api = m_api;
    const QString id = *org;
    const std::function<QCoro::Task<QString>(QString, QString)> upload =
        [api, id, bytes](QString name, QString key) {
            return api->uploadImage(id, bytes, name, key);
        };
    return resultOf(uploadOrCopy(upload, fileName, writeKey));
}

QCoro::Task<std::optional<QList<Booking>>>
StayController::listOrNone(QCoro::Task<QList<Booking>> request)
{
    std::optional<QList<Booking>> result;
    try {
        result = co_await std::move(request);
    } catch (...) {
        classify(std::current_exception());
    }
    co_return result;
}

QCoro::Task<std::optional<QList<Booking>>> StayController::searchBookings(QString query)
{
    const auto org = selectedId();
    if (!org)
        return ready(std::optional<QList<Booking>>());
    BookingQuery q;
    q.from = QStringLiteral("2000-01-01");
    q.to = propertyShift(800, now());
    q.desc = true;
    q.q = query;
    return listOrNone(m_api->bookings(*org, q));
}

QCoro::Task<std::optional<QList<Booking>>> StayController::bookingsBetween(QString from, QString to)
{
    const auto org = selectedId();
    if (!org)
        return ready(std::optional<QList<Booking>>());
    BookingQuery q;
    q.from = from;
    q.to = to;
    return listOrNone(m_api->bookings(*org, q));
}

QCoro::Task<QList<StayBlock>> StayController::blocksOf(StayUnit unit)
{
    const auto org = selectedId();
    if (!org)
        return noProperty<QList<StayBlock>>();
    return m_api->blocks(*org, unit.id);
}

QCoro::Task<NameRequests> StayController::nameRequests()
{
    const auto org = selectedId();
    if (!org)
        return noProperty<NameRequests>();
    return m_api->nameRequests(*org);
}

namespace {
// The ids of the partner's properties named `name`; all that were read are kept in `seen`.
QCoro::Task<QSet<QString>> propertiesNamed(StayApi *api, QString name,
                                           std::shared_ptr<QList<PropertyRef>> seen)
{
    *seen = co_await api->myProperties();
    QSet<QString> ids;
    for (const PropertyRef &p : std::as_const(*seen)) {
        if (p.displayName == name)
            ids.insert(p.id);
    }
    co_return ids;
}

QCoro::Task<> registerInto(StayApi *api, NewProperty property, QString key,
                           std::shared_ptr<RegisteredProperty> registered)
{
    *registered = co_await api->registerProperty(property, key);
}
} // namespace

QCoro::Task<RegisteredProperty> StayController::registerProperty(NewProperty property,
                                                                 std::shared_ptr<WriteOnce> write)
{
    QPointer<StayController> self(this);
    StayApi *api = m_api;
    if (!write)
        write = std::make_shared<WriteOnce>();
    const QString key = write->key();
    const QString name = property.displayName.trimmed();
    const auto sent = std::make_shared<RegisteredProperty>();
    const auto seen = std::make_shared<QList<PropertyRef>>();
    const std::function<QCoro::Task<>()> send = [api, property, key, sent] {
        return registerInto(api, property, key, sent);
    };
    // After an unknown outcome a property with the name that was not there before the first
    // sending goes on as registered.
    const std::function<QCoro::Task<QSet<QString>>()> like = [api, name, seen] {
        return propertiesNamed(api, name, seen);
    };
    const std::optional<QString> found = co_await sendOrFind(write, send, like);
    RegisteredProperty registered = *sent;
    if (found) {
        for (const PropertyRef &p : std::as_const(*seen)) {
            if (p.id == *found)
                registered.property = p;
        }
        try {
            co_await api->saveLocation(*found, property.location);
        } catch (...) {
            registered.locationFailure = std::current_exception();
        }
    }
    if (!self || m_disposed)
        co_return registered;
    QList<PropertyRef> pending{registered.property};
    pending.append(m_pendingProperties);
    m_pendingProperties = pending;
    notify();
    co_return registered;
}
