/*
 * Serves a development server's calendar-synchronisation routes for stay units from one in-memory
 * ChannelsState that every route lambda shares by reference. The state holds feeds and pasted
 * imports in one calendar list (a feed has an address, an import has none), the named export
 * links, each unit's main export secret and the overlap conflicts. Setup must run before the
 * routes are used: it creates the state, seeds it with sample feeds, exports and conflicts
 * relative to the market's clock, and then registers the handlers. Changing routes check the
 * units.edit permission and, where a unit is in the path, look the unit up before they change
 * anything.
 */
#include "dev_server/dev_server.h"

#include "domain/stay_days.h"

#include <QJsonArray>
#include <QRandomGenerator>
#include <QUrl>

#include <algorithm>

// Calendar synchronisation of the units: the other platforms' feeds that the server fetches
// (here a fetch is simulated: an address on a ".invalid" host fails, any other one brings two
// events), the calendars imported once from pasted text, the unit's secret export address with
// its rotation, the named export links, and the conflicts between imported events and bookings.
namespace devserver {

namespace {

// Accepted values for a new feed's platform; the body's string must match one of these exactly,
// including case.
const QStringList kPlatforms{QStringLiteral("BOOKING"), QStringLiteral("AIRBNB"),
                             QStringLiteral("EXPEDIA"), QStringLiteral("VRBO"),
                             QStringLiteral("GOOGLE"),  QStringLiteral("OTHER")};
// Accepted sync intervals in minutes for a new feed, from a quarter hour up to a day (1440); any
// other number, such as 45, is refused.
const QList<qint64> kIntervals{15, 30, 60, 180, 720, 1440};

// Converts to UTC before formatting, so every timestamp in the answers carries the same offset and
// has millisecond precision.
QString isoAt(const QDateTime &at)
{
    return at.toUTC().toString(Qt::ISODateWithMs);
}

// A secret of 24 hex digits: export addresses cannot be guessed.
QString secret()
{
    // Each pass adds one random 32-bit value in hex, left-padded with zeros to eight digits, so a
    // value such as 0x1a becomes "0000001a" and the length stays fixed.
    QString s;
    for (int i = 0; i < 3; ++i)
        s += QString::number(QRandomGenerator::global()->generate(), 16).rightJustified(8, u'0');
    return s;
}

// Builds a 400 VALIDATION refusal; the routes throw it rather than return it.
Refusal invalid(const QString &message)
{
    return Refusal{400, QStringLiteral("VALIDATION"), message};
}

// Builds a 404 refusal whose message names the missing thing, e.g. "no such feed".
Refusal notFound(const QString &what)
{
    return Refusal{404, QStringLiteral("NOT_FOUND"), QStringLiteral("no such ") + what};
}

} // namespace

// All mutable state of these routes; the handlers hold a reference to it, so it must stay owned by
// m_channels for as long as the routes can run.
struct DevServer::ChannelsState
{
    // One entry of a feed's sync log: what started it, OK or ERROR, the counts it changed, and an
    // error text only on failure.
    struct Run
    {
        QString trigger;
        QString status;
        qint64 added = 0;
        qint64 removed = 0;
        qint64 conflicts = 0;
        std::optional<QString> error;
        QDateTime at;
    };
    // A feed (with an address) or a calendar imported once (without one).
    struct Calendar
    {
        // Made by newId with prefix "feed" for feeds and "imp" for imports.
        QString id;
        QString unitId;
        QString name;
        std::optional<QString> url;
        QString platform = QStringLiteral("OTHER");
        // Only meaningful for feeds; imports keep 0.
        qint64 intervalMinutes = 0;
        // Only the PUT route changes this; a manual sync still fetches a paused feed.
        bool active = true;
        std::optional<QDateTime> lastSyncAt;
        std::optional<QString> lastStatus;
        std::optional<QString> lastError;
        qint64 events = 0;
        qint64 skipped = 0;
        QList<Run> log; // newest first
    };
    struct Export
    {
        QString id;
        QString unitId;
        QString name;
        QString secret;
        std::optional<QDateTime> lastFetchedAt;
        qint64 fetchCount = 0;
    };
    struct Conflict
    {
        QString id;
        QString unitId;
        QString feed;
        QString from;
        QString to;
        std::optional<qint64> bookingNumber;
        bool open = true;
    };
    QList<Calendar> calendars;
    QList<Export> exports;
    // Maps a unit id to its secret; rotate replaces the entry, which changes the unit's main path.
    QHash<QString, QString> unitSecrets; // the unit's main export, made when first asked
    QList<Conflict> conflicts;
    // One counter shared by every prefix, so the seeded objects are feed-1 to feed-3, imp-4,
    // exp-5, exp-6, cf-7 and cf-8, and the next created object gets 9 whatever its kind.
    int next = 1;

    QString newId(const char *prefix) { return QStringLiteral("%1-%2").arg(prefix).arg(next++); }

    // Linear search by id over feeds and imports alike; the returned pointer is valid only until
    // the calendar list is next changed, so callers use it at once.
    Calendar *calendar(const QString &id)
    {
        for (Calendar &c : calendars) {
            if (c.id == id)
                return &c;
        }
        return nullptr;
    }

    // One simulated fetch of a feed.
    void fetch(Calendar &c, const QString &trigger, const QDateTime &now)
    {
        Run run{trigger, QStringLiteral("OK"), 0, 0, 0, {}, now};
        // A missing address becomes an empty host, which does not end in ".invalid" and so counts
        // as a success.
        const QString host = QUrl(c.url.value_or(QString())).host();
        if (host.endsWith(QLatin1String(".invalid"))) {
            run.status = QStringLiteral("ERROR");
            run.error = QStringLiteral("The platform did not answer (host not found)");
        } else {
            run.added = c.log.isEmpty() ? 2 : 0;
            c.events += run.added;
        }
        c.lastSyncAt = now;
        c.lastStatus = run.status;
        // Copies the run's error, so a successful run clears any earlier error text.
        c.lastError = run.error;
        // Prepending keeps the log newest first, the order the log route returns.
        c.log.prepend(run);
    }

    static QJsonObject feedJson(const Calendar &c)
    {
        // consecutiveFailures is computed by counting every ERROR run in the whole log; for the
        // seeded Booking feed (one ERROR, one OK) it is 1.
        QJsonObject o{{QStringLiteral("id"), c.id},
                      {QStringLiteral("unitId"), c.unitId},
                      {QStringLiteral("name"), c.name},
                      {QStringLiteral("platform"), c.platform},
                      {QStringLiteral("intervalMinutes"), c.intervalMinutes},
                      {QStringLiteral("active"), c.active},
                      {QStringLiteral("consecutiveFailures"),
                       qint64(std::count_if(
                           c.log.begin(), c.log.end(),
                           [](const Run &r) { return r.status == QLatin1String("ERROR"); }))},
                      {QStringLiteral("events"), c.events},
                      {QStringLiteral("skipped"), c.skipped}};
        // Optional fields are left out rather than sent as null, so an import's entry has no url
        // key.
        if (c.url)
            o.insert(QStringLiteral("url"), *c.url);
        if (c.lastSyncAt)
            o.insert(QStringLiteral("lastSyncAt"), isoAt(*c.lastSyncAt));
        if (c.lastStatus)
            o.insert(QStringLiteral("lastStatus"), *c.lastStatus);
        if (c.lastError)
            o.insert(QStringLiteral("lastError"), *c.lastError);
        return o;
    }

    static QJsonObject runJson(const Run &r)
    {
        QJsonObject o{
            {QStringLiteral("trigger"), r.trigger},     {QStringLiteral("status"), r.status},
            {QStringLiteral("added"), r.added},         {QStringLiteral("removed"), r.removed},
            {QStringLiteral("conflicts"), r.conflicts}, {QStringLiteral("at"), isoAt(r.at)}};
        if (r.error)
            o.insert(QStringLiteral("error"), *r.error);
        return o;
    }

    static QJsonObject importJson(const Calendar &c)
    {
        return QJsonObject{{QStringLiteral("id"), c.id},
                           {QStringLiteral("name"), c.name},
                           {QStringLiteral("events"), c.events},
                           {QStringLiteral("skipped"), c.skipped}};
    }

    static QJsonObject exportJson(const Export &e)
    {
        // The path is built from the secret on each call, so it follows the stored secret.
        QJsonObject o{{QStringLiteral("id"), e.id},
                      {QStringLiteral("name"), e.name},
                      {QStringLiteral("path"),
                       QStringLiteral("/v1/ical/links/") + e.secret + QStringLiteral(".ics")},
                      {QStringLiteral("fetchCount"), e.fetchCount}};
        if (e.lastFetchedAt)
            o.insert(QStringLiteral("lastFetchedAt"), isoAt(*e.lastFetchedAt));
        return o;
    }

    // Creates the unit's secret on first request, so even a GET of the main address changes state;
    // later calls return the same path until rotate.
    QString mainPath(const QString &unitId)
    {
        if (!unitSecrets.contains(unitId))
            unitSecrets.insert(unitId, secret());
        return QStringLiteral("/v1/ical/units/") + unitSecrets.value(unitId) +
               QStringLiteral(".ics");
    }
};

void DevServer::addChannelsRoutes()
{
    // Replaces any earlier state; the lambdas below bind to this object.
    m_channels = std::make_shared<ChannelsState>();
    ChannelsState &st = *m_channels;
    Market &m = m_market;
    using Calendar = ChannelsState::Calendar;
    using Run = ChannelsState::Run;
    // The clock is read once, so all seeded times are fixed offsets from setup time; minutesAgo(5)
    // is now minus 300 seconds.
    const QDateTime now = m.now();
    const auto minutesAgo = [now](qint64 minutes) { return now.addSecs(-60 * minutes); };

    // Start: the sea apartment follows Airbnb (working) and Booking (failing since yesterday);
    // room 101 has a paused Expedia feed whose last run failed, and a calendar imported once.
    Calendar airbnb;
    airbnb.id = st.newId("feed");
    airbnb.unitId = QStringLiteral("unit-a1");
    airbnb.name = QStringLiteral("Airbnb");
    airbnb.url = QStringLiteral("https://www.airbnb.com/calendar/ical/48213377.ics?s=5f1c");
    airbnb.platform = QStringLiteral("AIRBNB");
    airbnb.intervalMinutes = 60;
    airbnb.events = 3;
    // Newest first, like the runs fetch prepends; the CREATED run brought the 3 events this feed
    // reports.
    airbnb.log = {
        Run{QStringLiteral("SCHEDULED"), QStringLiteral("OK"), 0, 0, 0, {}, minutesAgo(5)},
        Run{QStringLiteral("SCHEDULED"), QStringLiteral("OK"), 1, 1, 1, {}, minutesAgo(65)},
        Run{QStringLiteral("CREATED"), QStringLiteral("OK"), 3, 0, 0, {}, minutesAgo(2 * 1440)}};
    airbnb.lastSyncAt = minutesAgo(5);
    airbnb.lastStatus = QStringLiteral("OK");
    st.calendars.append(airbnb);

    Calendar booking;
    booking.id = st.newId("feed");
    booking.unitId = QStringLiteral("unit-a1");
    booking.name = QStringLiteral("Booking.com");
    // The ".invalid" host makes every manual sync of this feed fail as well.
    booking.url = QStringLiteral("https://admin.booking.invalid/hotel/ical/export/9921.ics");
    booking.platform = QStringLiteral("BOOKING");
    booking.intervalMinutes = 180;
    const QString lost = QStringLiteral("The platform did not answer (host not found)");
    booking.log = {
        Run{QStringLiteral("SCHEDULED"), QStringLiteral("ERROR"), 0, 0, 0, lost, minutesAgo(180)},
        Run{QStringLiteral("CREATED"), QStringLiteral("OK"), 2, 0, 0, {}, minutesAgo(3 * 1440)}};
    booking.events = 2;
    booking.lastSyncAt = minutesAgo(180);
    booking.lastStatus = QStringLiteral("ERROR");
    booking.lastError = lost;
    st.calendars.append(booking);

    Calendar expedia;
    expedia.id = st.newId("feed");
    expedia.unitId = QStringLiteral("unit-101");
    expedia.name = QStringLiteral("Expedia");
    expedia.url = QStringLiteral("https://calendars.expedia.invalid/ical/101.ics");
    expedia.platform = QStringLiteral("EXPEDIA");
    expedia.intervalMinutes = 720;
    expedia.active = false;
    expedia.log = {Run{QStringLiteral("SCHEDULED"), QStringLiteral("ERROR"), 0, 0, 0, lost,
                       minutesAgo(4 * 1440)}};
    expedia.lastSyncAt = minutesAgo(4 * 1440);
    expedia.lastStatus = QStringLiteral("ERROR");
    expedia.lastError = lost;
    st.calendars.append(expedia);

    Calendar pasted;
    pasted.id = st.newId("imp");
    pasted.unitId = QStringLiteral("unit-101");
    pasted.name = QStringLiteral("Old agenda");
    pasted.events = 4;
    pasted.skipped = 1;
    st.calendars.append(pasted);

    st.exports.append(ChannelsState::Export{st.newId("exp"), QStringLiteral("unit-a1"),
                                            QStringLiteral("Booking.com"), secret(), minutesAgo(40),
                                            57});
    st.exports.append(ChannelsState::Export{
        st.newId("exp"), QStringLiteral("unit-a1"), QStringLiteral("Vrbo"), secret(), {}, 0});

    // Two overlaps found by the feeds of the sea apartment: one with a booking of the desk.
    std::optional<qint64> bookingNumber;
    // Links the first conflict to the first CONFIRMED stay of unit-a1 in the market's list; with
    // none found the conflict has no booking number.
    for (const Stay &s : m.stayList()) {
        if (s.unitId == QLatin1String("unit-a1") && s.status == QLatin1String("CONFIRMED")) {
            bookingNumber = s.number;
            break;
        }
    }
    // Conflict dates are day numbers relative to today converted back to dates, e.g. from today
    // plus 6 days to today plus 9.
    const qint64 t = dayNumber(m.today());
    st.conflicts.append(ChannelsState::Conflict{st.newId("cf"), QStringLiteral("unit-a1"),
                                                QStringLiteral("Booking.com"), ymdOf(t + 6),
                                                ymdOf(t + 9), bookingNumber, true});
    st.conflicts.append(ChannelsState::Conflict{st.newId("cf"), QStringLiteral("unit-a1"),
                                                QStringLiteral("Airbnb"), ymdOf(t + 20),
                                                ymdOf(t + 22), std::nullopt, true});

    const QString edit = QStringLiteral("units.edit");
    // Calls m.unitById and discards what it returns; every route with a unit in its path calls it
    // before touching state.
    const auto knownUnit = [&m](const QString &unitId) { m.unitById(unitId); };

    route("GET", "organizations/{}/stay/ical/feeds", [&st](const Call &c) {
        // Without a unitId query every calendar is listed; this route checks no permission.
        const QString unitId = c.query.value(QStringLiteral("unitId"));
        QJsonArray list;
        for (const Calendar &cal : std::as_const(st.calendars)) {
            if (unitId.isEmpty() || cal.unitId == unitId)
                list.append(ChannelsState::feedJson(cal)); // imports too, without a url
        }
        return list;
    });

    route("POST", "organizations/{}/stay/units/{}/ical/feeds",
          [this, &st, &m, edit, knownUnit](const Call &c) {
              requirePermission(edit);
              knownUnit(c.args.at(1));
              const QString name = c.body.value(QLatin1String("name")).toString().trimmed();
              const QString url = c.body.value(QLatin1String("url")).toString().trimmed();
              const QString platform = c.body.value(QLatin1String("platform")).toString();
              // A missing or non-integer interval becomes -1, which kIntervals never contains, so
              // it fails validation like 45 would.
              const qint64 interval = c.body.value(QLatin1String("intervalMinutes")).toInteger(-1);
              if (name.isEmpty() || !url.startsWith(QLatin1String("https://")) ||
                  !QUrl(url).isValid() || !kPlatforms.contains(platform) ||
                  !kIntervals.contains(interval))
                  throw invalid(QStringLiteral("a name, an https address, a known platform and "
                                               "interval"));
              // Duplicates are judged per unit on the trimmed address; imports have no address and
              // never match, and the same address on another unit is accepted.
              for (const Calendar &cal : std::as_const(st.calendars)) {
                  if (cal.unitId == c.args.at(1) && cal.url == url)
                      throw Refusal{409, QStringLiteral("ICAL_FEED_EXISTS"),
                                    QStringLiteral("this unit already follows this address")};
              }
              Calendar cal;
              cal.id = st.newId("feed");
              cal.unitId = c.args.at(1);
              cal.name = name;
              cal.url = url;
              cal.platform = platform;
              cal.intervalMinutes = interval;
              // The first fetch happens before the feed is stored, and an unreachable host still
              // creates the feed, with lastStatus ERROR.
              st.fetch(cal, QStringLiteral("CREATED"), m.now());
              st.calendars.append(cal);
              return ChannelsState::feedJson(cal);
          });

    route("PUT", "organizations/{}/stay/ical/feeds/{}", [this, &st, edit](const Call &c) {
        requirePermission(edit);
        Calendar *cal = st.calendar(c.args.at(1));
        // Imports have no address, so their ids get 404 here, as in sync and log.
        if (!cal || !cal->url)
            throw notFound(QStringLiteral("feed"));
        const QJsonValue active = c.body.value(QLatin1String("active"));
        // Only a JSON boolean is accepted; a string "true" or a number is refused, and other body
        // fields are ignored.
        if (!active.isBool())
            throw invalid(QStringLiteral("active must be true or false"));
        cal->active = active.toBool();
        return ChannelsState::feedJson(*cal);
    });

    route("POST", "organizations/{}/stay/ical/feeds/{}/sync", [this, &st, &m, edit](const Call &c) {
        requirePermission(edit);
        Calendar *cal = st.calendar(c.args.at(1));
        if (!cal || !cal->url)
            throw notFound(QStringLiteral("feed"));
        // Fetches whether or not the feed is active.
        st.fetch(*cal, QStringLiteral("MANUAL"), m.now());
        return ChannelsState::feedJson(*cal);
    });

    route("GET", "organizations/{}/stay/ical/feeds/{}/log", [&st](const Call &c) {
        const Calendar *cal = st.calendar(c.args.at(1));
        if (!cal || !cal->url)
            throw notFound(QStringLiteral("feed"));
        QJsonArray list;
        for (const Run &r : cal->log)
            list.append(ChannelsState::runJson(r));
        return list;
    });

    // Lists only address-less calendars of the unit, with their event counts.
    route("GET", "organizations/{}/stay/units/{}/ical/imports", [&st, knownUnit](const Call &c) {
        knownUnit(c.args.at(1));
        QJsonArray list;
        for (const Calendar &cal : std::as_const(st.calendars)) {
            if (cal.unitId == c.args.at(1) && !cal.url)
                list.append(ChannelsState::importJson(cal));
        }
        return list;
    });

    route("POST", "organizations/{}/stay/units/{}/ical/import",
          [this, &st, edit, knownUnit](const Call &c) {
              requirePermission(edit);
              knownUnit(c.args.at(1));
              const QString name = c.body.value(QLatin1String("name")).toString().trimmed();
              const QString ics = c.body.value(QLatin1String("ics")).toString();
              if (name.isEmpty())
                  throw invalid(QStringLiteral("a name"));
              // Only checks for the BEGIN:VCALENDAR marker; the text is not otherwise parsed.
              if (!ics.contains(QLatin1String("BEGIN:VCALENDAR")))
                  throw Refusal{400, QStringLiteral("INVALID_ICS"),
                                QStringLiteral("this is not an iCal calendar")};
              Calendar cal;
              cal.id = st.newId("imp");
              cal.unitId = c.args.at(1);
              cal.name = name;
              // Events with a start become blocks; the others are left aside.
              const QStringList events = ics.split(QStringLiteral("BEGIN:VEVENT")).mid(1);
              for (const QString &e : events) {
                  if (e.contains(QLatin1String("DTSTART")))
                      ++cal.events;
                  else
                      ++cal.skipped;
              }
              st.calendars.append(cal);
              return ChannelsState::importJson(cal);
          });

    route("DELETE", "organizations/{}/stay/units/{}/ical/imports/{}",
          [this, &st, edit](const Call &c) {
              requirePermission(edit);
              for (qsizetype i = 0; i < st.calendars.size(); ++i) {
                  const Calendar &cal = st.calendars.at(i);
                  // The id must belong to the unit in the path; the id of another unit's calendar
                  // gives 404.
                  if (cal.id == c.args.at(2) && cal.unitId == c.args.at(1)) {
                      st.calendars.removeAt(i);
                      // Answers with an undefined JSON value rather than an object.
                      return QJsonValue(QJsonValue::Undefined);
                  }
              }
              throw notFound(QStringLiteral("calendar"));
          });

    route("GET", "organizations/{}/stay/units/{}/ical/exports", [&st, knownUnit](const Call &c) {
        knownUnit(c.args.at(1));
        QJsonArray list;
        for (const ChannelsState::Export &e : std::as_const(st.exports)) {
            if (e.unitId == c.args.at(1))
                list.append(ChannelsState::exportJson(e));
        }
        return list;
    });

    route("POST", "organizations/{}/stay/units/{}/ical/exports",
          [this, &st, edit, knownUnit](const Call &c) {
              requirePermission(edit);
              knownUnit(c.args.at(1));
              const QString name = c.body.value(QLatin1String("name")).toString().trimmed();
              if (name.isEmpty())
                  throw invalid(QStringLiteral("a name"));
              // Each link gets its own new secret and starts with no fetch time and a count of 0.
              st.exports.append(ChannelsState::Export{st.newId("exp"), c.args.at(1), name, secret(),
                                                      std::nullopt, 0});
              // The appended link is last in the list, so this is the one just made.
              return ChannelsState::exportJson(st.exports.last());
          });

    route("DELETE", "organizations/{}/stay/units/{}/ical/exports/{}",
          [this, &st, edit](const Call &c) {
              requirePermission(edit);
              for (qsizetype i = 0; i < st.exports.size(); ++i) {
                  const ChannelsState::Export &e = st.exports.at(i);
                  // Both id and unit must match, as for imports.
                  if (e.id == c.args.at(2) && e.unitId == c.args.at(1)) {
                      st.exports.removeAt(i);
                      return QJsonValue(QJsonValue::Undefined);
                  }
              }
              throw notFound(QStringLiteral("export link"));
          });

    route("GET", "organizations/{}/stay/units/{}/ical", [&st, knownUnit](const Call &c) {
        knownUnit(c.args.at(1));
        return QJsonObject{{QStringLiteral("path"), st.mainPath(c.args.at(1))}};
    });

    route("POST", "organizations/{}/stay/units/{}/ical/rotate",
          [this, &st, edit, knownUnit](const Call &c) {
              requirePermission(edit);
              knownUnit(c.args.at(1));
              // insert overwrites the existing secret, and mainPath then finds it present and
              // returns the new path.
              st.unitSecrets.insert(c.args.at(1), secret()); // the old address stops here
              return QJsonObject{{QStringLiteral("path"), st.mainPath(c.args.at(1))}};
          });

    route("GET", "organizations/{}/stay/ical/conflicts", [&st, &m](const Call &) {
        QJsonArray list;
        for (const ChannelsState::Conflict &cf : std::as_const(st.conflicts)) {
            // Resolved conflicts stay stored but are never listed again.
            if (!cf.open)
                continue;
            // Unit names come from the market on each call; status is always OPEN because closed
            // entries were skipped.
            QJsonObject o{{QStringLiteral("id"), cf.id},
                          {QStringLiteral("unitName"), m.unitName(cf.unitId)},
                          {QStringLiteral("unitNameI18n"), m.unitNames(cf.unitId)},
                          {QStringLiteral("feed"), cf.feed},
                          {QStringLiteral("from"), cf.from},
                          {QStringLiteral("to"), cf.to},
                          {QStringLiteral("status"), QStringLiteral("OPEN")}};
            if (cf.bookingNumber)
                o.insert(QStringLiteral("bookingNumber"), *cf.bookingNumber);
            list.append(o);
        }
        return list;
    });

    route("POST", "organizations/{}/stay/ical/conflicts/{}/resolve",
          [this, &st, edit](const Call &c) {
              requirePermission(edit);
              for (ChannelsState::Conflict &cf : st.conflicts) {
                  // Only an open conflict is resolved, so resolving the same id twice gives 404
                  // the second time.
                  if (cf.id == c.args.at(1) && cf.open) {
                      cf.open = false;
                      // Answers with an empty object.
                      return QJsonObject();
                  }
              }
              throw notFound(QStringLiteral("open conflict"));
          });
}

} // namespace devserver
