/*
 * Keeps the whole in-memory property: units, stays, payments, blocks, settings and the member's
 * permissions, all seeded once by buildDemo around the clock's current day. Stays move from
 * REQUESTED or CONFIRMED through CHECKED_IN to COMPLETED, or end as NO_SHOW, CANCELLED, DECLINED
 * or EXPIRED. Only the first three hold nights, and taken and isFree count them, with the blocks,
 * against each unit's quantity. Money is never a stored balance: paid sums a booking's Payment
 * rows, and stayJson derives the balance due from that sum. Errors leave as thrown Refusal values
 * carrying an HTTP status and a code.
 */
#include "dev_server/market.h"

#include "domain/format_error.h"
#include "domain/ops_records.h"
#include "domain/stay_days.h"

#include <QDate>

#include <algorithm>

namespace devserver {

const QString Market::kOrgId = QStringLiteral("org-yasmine");

namespace {
const QString kRequested = QStringLiteral("REQUESTED");
const QString kConfirmed = QStringLiteral("CONFIRMED");
const QString kCheckedIn = QStringLiteral("CHECKED_IN");
const QString kCompleted = QStringLiteral("COMPLETED");
const QString kCancelled = QStringLiteral("CANCELLED");
const QString kNoShow = QStringLiteral("NO_SHOW");

// Commission in basis points: 1000 bp is 10%, so a one-night stay at 650000 carries 65000.
constexpr qint64 kCommissionBp = 1000;
// The most nights that price and modify accept for one stay.
constexpr qint64 kLongestStay = 60;

// Name and phone pairs handed out in turn by addStay, wrapping round after the last.
const char *const kGuests[][2] = {
    {"Amine Benali", "+213555104211"},   {"Sara Khelifi", "+213661220934"},
    {"Yacine Haddad", "+213770318845"},  {"Nadia Boudiaf", "+213555407712"},
    {"Karim Mansouri", "+213662519023"}, {"Lina Cherif", "+213771602268"},
    {"Walid Saidi", "+213556730491"},    {"Imane Belkacem", "+213663845107"},
    {"Riad Hamidi", "+213772958336"},    {"Meriem Zeroual", "+213557061480"},
    {"Sofiane Taleb", "+213664173592"},  {"Houda Rahmani", "+213773284615"},
};

Refusal refused(int status, const char *code, const QString &message = {})
{
    return Refusal{status, QString::fromLatin1(code), message};
}

QString instant(const QDateTime &t)
{
    // Every time in the JSON is UTC ISO text with milliseconds.
    return t.toUTC().toString(Qt::ISODateWithMs);
}

// The statuses that hold a unit's nights; a cancelled, completed, declined, expired or no-show
// stay frees them.
bool occupies(const QString &status)
{
    return status == kRequested || status == kConfirmed || status == kCheckedIn;
}

// A day text of the body, as a day number; VALIDATION when it is not one.
qint64 bodyDay(const QJsonObject &body, const char *key)
{
    // Only string values are read, so a number or a missing key is "required". dayNumber's
    // FormatError becomes a 400, so a bad day never leaves this file as a raw parse error.
    const QJsonValue v = body.value(QLatin1String(key));
    if (!v.isString())
        throw refused(400, "VALIDATION", QStringLiteral("%1 is required").arg(QLatin1String(key)));
    try {
        return dayNumber(v.toString());
    } catch (const FormatError &) {
        throw refused(400, "VALIDATION", QStringLiteral("%1 is not a day").arg(QLatin1String(key)));
    }
}

std::optional<QString> text(const QJsonObject &body, const char *key)
{
    const QJsonValue v = body.value(QLatin1String(key));
    // Text that is blank after trimming counts as absent, and the text that is kept is trimmed.
    if (!v.isString() || v.toString().trimmed().isEmpty())
        return std::nullopt;
    return v.toString().trimmed();
}

// With no value the key is left out altogether, so clients see no field rather than null.
void insertIf(QJsonObject &o, const char *key, const std::optional<QString> &value)
{
    if (value)
        o.insert(QLatin1String(key), *value);
}

void insertIf(QJsonObject &o, const char *key, const std::optional<qint64> &value)
{
    if (value)
        o.insert(QLatin1String(key), *value);
}

QJsonObject names(const char *ar, const char *fr, const char *en)
{
    return {{QStringLiteral("ar"), QString::fromUtf8(ar)},
            {QStringLiteral("fr"), QString::fromUtf8(fr)},
            {QStringLiteral("en"), QString::fromUtf8(en)}};
}
} // namespace

// buildDemo reads the clock and the seeded generator, and both are set before the body runs, so
// the same seed lays out the same demo relative to the day of start.
Market::Market(Clock clock, quint32 seed) : m_clock(std::move(clock)), m_random(seed)
{
    buildDemo();
}

QString Market::today() const
{
    // The property's calendar day at this moment, as propertyToday turns the clock's instant into
    // a day text.
    return propertyToday(now());
}

qint64 Market::todayNumber() const
{
    return dayNumber(today());
}

// ---- demo data ---------------------------------------------------------------------------------

void Market::buildDemo()
{
    struct UnitSpec
    {
        const char *id, *ar, *fr, *en, *category, *mode;
        qint64 guests, price;
    };
    // Twelve units: the two suites and two apartments take requests, the eight rooms book at once.
    // Prices are in minor units.
    const UnitSpec specs[] = {
        {"unit-101", "غرفة مزدوجة 101", "Chambre double 101", "Double room 101", "HOTEL", "INSTANT",
         2, 650000},
        {"unit-102", "غرفة مزدوجة 102", "Chambre double 102", "Double room 102", "HOTEL", "INSTANT",
         2, 650000},
        {"unit-103", "غرفة مزدوجة 103", "Chambre double 103", "Double room 103", "HOTEL", "INSTANT",
         2, 650000},
        {"unit-104", "غرفة مزدوجة 104", "Chambre double 104", "Double room 104", "HOTEL", "INSTANT",
         2, 700000},
        {"unit-201", "غرفة عائلية 201", "Chambre familiale 201", "Family room 201", "HOTEL",
         "INSTANT", 4, 950000},
        {"unit-202", "غرفة عائلية 202", "Chambre familiale 202", "Family room 202", "HOTEL",
         "INSTANT", 4, 950000},
        {"unit-203", "غرفة عائلية 203", "Chambre familiale 203", "Family room 203", "HOTEL",
         "INSTANT", 4, 950000},
        {"unit-204", "غرفة عائلية 204", "Chambre familiale 204", "Family room 204", "HOTEL",
         "INSTANT", 4, 1000000},
        {"unit-s1", "جناح الياسمين", "Suite Jasmin", "Jasmine suite", "HOTEL", "REQUEST", 3,
         1450000},
        {"unit-s2", "جناح الزيتون", "Suite Olivier", "Olive suite", "HOTEL", "REQUEST", 3, 1450000},
        {"unit-a1", "شقة البحر", "Appartement Mer", "Sea apartment", "APARTMENT", "REQUEST", 6,
         1800000},
        {"unit-a2", "شقة الحديقة", "Appartement Jardin", "Garden apartment", "APARTMENT", "REQUEST",
         5, 1600000},
    };
    for (const UnitSpec &s : specs) {
        Unit u;
        u.id = QString::fromLatin1(s.id);
        u.nameAr = QString::fromUtf8(s.ar);
        u.nameFr = QString::fromUtf8(s.fr);
        u.nameEn = QString::fromUtf8(s.en);
        u.category = QString::fromLatin1(s.category);
        u.bookingMode = QString::fromLatin1(s.mode);
        u.maxGuests = s.guests;
        u.priceMinor = s.price;
        m_units.append(u);
    }
    m_rules = QJsonArray{QJsonObject{{QStringLiteral("code"), QStringLiteral("NO_SMOKING")}},
                         QJsonObject{{QStringLiteral("code"), QStringLiteral("QUIET_HOURS")},
                                     {QStringLiteral("value"), QStringLiteral("22:00")}}};

    // t is today's day number; morning is 08:00 UTC of today, the base for the made-up creation
    // times.
    const qint64 t = todayNumber();
    const QDate date = QDate::fromString(today(), Qt::ISODate);
    // monthFirst is the day number of the 1st, and monthEnd the day after the month's last, so a
    // 30-day month starting at day N ends at N + 30.
    const qint64 monthFirst = dayNumber(dayText(QDate(date.year(), date.month(), 1)));
    const qint64 monthEnd = monthFirst + date.daysInMonth();
    const QDateTime morning = QDateTime(date, QTime(8, 0), Qt::UTC);
    // The instant `days` days before day `first`, at 08:00 UTC; createdBefore(t, 6) is six
    // mornings ago.
    auto createdBefore = [&](qint64 first, qint64 days) {
        return morning.addDays(first - t - days);
    };
    // bounded's upper limit is left out, hence high + 1: between(0, 1) gives 0 or 1.
    auto between = [this](int low, int high) { return qint64(m_random.bounded(low, high + 1)); };

    for (int i = 0; i < m_units.size(); ++i) {
        const Unit &u = m_units.at(i);
        // Today's picture: arrivals on the first three, departures on the next two, guests in
        // house on three more, the four that take requests free tonight.
        qint64 first = t;
        qint64 end = t;
        // Units 0 to 2 arrive today and leave in 2, 3 or 4 nights.
        if (i < 3) {
            end = t + 2 + i;
            addStay(u, first, end, kConfirmed, QStringLiteral("INSTANT"), createdBefore(t, 6 + i));
        } else if (i < 5) {
            // Units 3 and 4 arrived three and two days ago and leave today, which gives the day's
            // departures.
            first = t - 2 - (i % 2);
            addStay(u, first, end, kCheckedIn, QStringLiteral("INSTANT"), createdBefore(first, 9));
        } else if (i < 8) {
            // Units 5, 6 and 7 arrived 3, 1 and 2 days ago and leave in 2, 1 and 2 days. Unit 7 is
            // a front-desk stay, which addStay pays in full at arrival.
            first = t - 1 - (i % 3);
            end = t + 1 + (i % 2);
            addStay(u, first, end, kCheckedIn,
                    i == 7 ? QStringLiteral("OWNER") : QStringLiteral("INSTANT"),
                    createdBefore(first, 4));
        } else {
            // Units 8 to 11 hold nothing tonight: first and end fall one or two days back, and the
            // loops below fill the time around that gap.
            first = end = t - 1 - between(0, 1);
        }
        // Earlier stays of the month, all over.
        for (qint64 stop = first - between(0, 2); stop > monthFirst - 6;) {
            const qint64 start = stop - between(1, 4);
            const int roll = m_random.bounded(20);
            const QString status = roll == 0 ? kCancelled : roll == 1 ? kNoShow : kCompleted;
            Stay &s = addStay(u, start, stop, status, QStringLiteral("INSTANT"),
                              createdBefore(start, between(3, 20)));
            if (status == kCancelled)
                s.reason = QStringLiteral("Change of plans");
            stop = start - between(0, 2);
        }
        // Later stays up to the first days of next month.
        for (qint64 start = std::max(end, t + 1) + between(0, 3); start < monthEnd + 10;) {
            const qint64 stop = start + between(1, 5);
            // About one in 25 of these was booked 10 to 300 minutes ago, giving the day some new
            // bookings for summary to count.
            const bool today = m_random.bounded(25) == 0;
            addStay(u, start, stop, kConfirmed,
                    u.bookingMode == QLatin1String("REQUEST") ? QStringLiteral("REQUEST")
                                                              : QStringLiteral("INSTANT"),
                    today ? now().addSecs(-60 * between(10, 300))
                          : createdBefore(start, between(2, 25)));
            start = stop + between(0, 4);
        }
    }
    // Housekeeping after this morning's departures and the stays under way.
    for (Unit &u : m_units) {
        // Housekeeping counts are copies of the unit, and a copy counted in none of them is clean.
        if (u.id == QLatin1String("unit-103"))
            u.cleaning = 1;
        else if (u.id == QLatin1String("unit-104") || u.id == QLatin1String("unit-201"))
            u.dirty = 1;
        else if (u.id == QLatin1String("unit-a2"))
            u.maintenance = 1;
    }
    // A two-copy-free painting block on unit-a2, from ten to fourteen days after the month's end,
    // which is in next month.
    m_blocks.append(Block{QStringLiteral("blk-%1").arg(m_nextBlock++), QStringLiteral("unit-a2"),
                          ymdOf(monthEnd + 10), ymdOf(monthEnd + 14), 1,
                          QStringLiteral("Painting")});

    // Two guests waiting for an answer.
    for (int k = 0; k < 2; ++k) {
        // addRequest may find no free nights and return nothing, and then fewer than two requests
        // wait.
        if (auto s = addRequest()) {
            Stay &held = stay(s->id);
            // The first was created 25 minutes ago and the second 10 minutes ago, each with its
            // own deadline kRespondMinutes later.
            held.createdAt = now().addSecs(-60 * (25 - 15 * k));
            held.respondBy = held.createdAt.addSecs(60 * kRespondMinutes);
        }
    }
    // A guest who cancelled a stay that was to begin today, so the month always has one.
    Stay &cancelled = addStay(m_units.at(8), t, t + 2, kCancelled, QStringLiteral("REQUEST"),
                              createdBefore(t, 12));
    cancelled.reason = QStringLiteral("Change of plans");
}

Stay &Market::addStay(const Unit &unit, qint64 first, qint64 end, const QString &status,
                      const QString &source, const QDateTime &createdAt)
{
    // Guests rotate by a counter, so the names follow the order in which stays are added.
    const auto &guest = kGuests[m_guestTurn++ % std::size(kGuests)];
    Stay s;
    // The number and the id grow together: number 17 gets id "bk-17".
    s.number = m_nextNumber++;
    s.id = QStringLiteral("bk-%1").arg(s.number);
    s.unitId = unit.id;
    s.checkIn = ymdOf(first);
    s.checkOut = ymdOf(end);
    // A party of 1 to maxGuests, since bounded(n) gives 0 to n - 1.
    s.guests = std::min<qint64>(unit.maxGuests, 1 + m_random.bounded(int(unit.maxGuests)));
    // The list price is the nightly price times the nights; 650000 over 3 nights is 1950000.
    s.listMinor = unit.priceMinor * (end - first);
    s.totalMinor = s.listMinor;
    s.status = status;
    s.source = source;
    s.guestName = QString::fromUtf8(guest[0]);
    s.guestPhone = QString::fromLatin1(guest[1]);
    s.createdAt = createdAt;
    // An instant booking pays its deposit when made; a request is paid on arrival, so neither it
    // nor the stay it becomes holds a deposit.
    if (source == QLatin1String("INSTANT"))
        s.depositMinor = s.totalMinor * m_depositBp / 10000;
    // Front-desk bookings carry no commission.
    if (source != QLatin1String("OWNER"))
        s.commissionMinor = s.totalMinor * kCommissionBp / 10000;
    m_stays.append(s);
    // A reference into m_stays; callers use it before the next stay is appended, since an append
    // may move the list's items.
    Stay &held = m_stays.last();
    const QString createdDay = propertyToday(createdAt);
    // A request records no payment at all.
    if (status == kRequested)
        return held;
    // The deposit counts as paid on the creation day, except for a no-show, which in the demo paid
    // nothing.
    if (held.depositMinor > 0 && status != kNoShow)
        pay(held, held.depositMinor, createdDay);
    // A cancelled stay is marked refunded when it had a deposit; its payment row stays in the
    // list.
    if (status == kCancelled)
        held.depositRefunded = held.depositMinor > 0;
    // A completed stay pays its balance on the checkout day, so its payments add up to its total.
    if (status == kCompleted)
        pay(held, held.totalMinor - held.depositMinor, held.checkOut);
    // A front-desk guest in the house paid everything on arrival; such a stay has no deposit.
    if (source == QLatin1String("OWNER") && status == kCheckedIn)
        pay(held, held.totalMinor, held.checkIn);
    return held;
}

void Market::pay(const Stay &stay, qint64 amountMinor, const QString &day)
{
    // Zero and negative amounts are dropped here; recordPayment appends signed amounts directly.
    if (amountMinor > 0)
        m_payments.append(Payment{stay.id, day, amountMinor});
}

qint64 Market::paid(const QString &bookingId) const
{
    // Sums every row of the booking, including the negative ones recordPayment may add.
    qint64 sum = 0;
    for (const Payment &p : m_payments) {
        if (p.bookingId == bookingId)
            sum += p.amountMinor;
    }
    return sum;
}

std::optional<Stay> Market::addRequest()
{
    const qint64 t = todayNumber();
    QList<const Unit *> candidates;
    for (const Unit &u : std::as_const(m_units)) {
        if (u.active && u.bookingMode == QLatin1String("REQUEST"))
            candidates.append(&u);
    }
    if (candidates.isEmpty())
        return std::nullopt;
    // Up to 60 random tries: a request unit, a first night 2 to 45 days ahead and 1 to 4 nights.
    // No request is made when every try finds the nights taken.
    for (int attempt = 0; attempt < 60; ++attempt) {
        const Unit &u = *candidates.at(m_random.bounded(int(candidates.size())));
        const qint64 first = t + m_random.bounded(2, 46);
        const qint64 end = first + m_random.bounded(1, 5);
        if (!isFree(u, first, end))
            continue;
        Stay &s = addStay(u, first, end, kRequested, QStringLiteral("REQUEST"), now());
        // The deadline counts from now, as a real guest's would.
        s.respondBy = now().addSecs(60 * kRespondMinutes);
        return s;
    }
    return std::nullopt;
}

// ---- reads -------------------------------------------------------------------------------------

void Market::settle()
{
    const QDateTime t = now();
    for (Stay &s : m_stays) {
        // Marks as EXPIRED each REQUESTED stay whose deadline has passed; awaitingAnswer clears
        // respondBy, so an answered request is never touched here.
        if (s.status == kRequested && s.respondBy && *s.respondBy < t)
            s.status = QStringLiteral("EXPIRED");
    }
}

QJsonArray Market::organizations() const
{
    return {QJsonObject{
        {QStringLiteral("id"), kOrgId},
        {QStringLiteral("kind"), QStringLiteral("PROPERTY")},
        {QStringLiteral("displayName"), QString::fromUtf8("دار الياسمين")},
        {QStringLiteral("displayNameI18n"),
         names("دار الياسمين", "Dar El Yasmine", "Dar El Yasmine")},
        {QStringLiteral("status"), QStringLiteral("ACTIVE")},
        {QStringLiteral("wilayaCode"), QStringLiteral("42")},
    }};
}

QJsonObject Market::profile() const
{
    return {{QStringLiteral("name"), QString::fromUtf8("دار الياسمين")},
            {QStringLiteral("wilayaCode"), QStringLiteral("42")},
            {QStringLiteral("status"), QStringLiteral("ACTIVE")},
            {QStringLiteral("address"), m_address},
            {QStringLiteral("lat"), m_lat},
            {QStringLiteral("lng"), m_lng}};
}

void Market::saveLocation(const QJsonObject &body)
{
    // The permission is checked before the body, so a member without it gets 403 even for a bad
    // body.
    require(QStringLiteral("settings.edit"));
    const QJsonValue lat = body.value(QLatin1String("lat"));
    const QJsonValue lng = body.value(QLatin1String("lng"));
    const QString address = body.value(QLatin1String("address")).toString().trimmed();
    // Algeria's bounds, as the map picker keeps them.
    if (!lat.isDouble() || !lng.isDouble() || lat.toDouble() < 18.9 || lat.toDouble() > 37.2 ||
        lng.toDouble() < -8.7 || lng.toDouble() > 12.0 || address.isEmpty() || address.size() > 300)
        throw Refusal{400, QStringLiteral("VALIDATION"),
                      QStringLiteral("lat and lng within Algeria, and an address")};
    m_lat = lat.toDouble();
    m_lng = lng.toDouble();
    m_address = address;
}

QJsonObject Market::summary() const
{
    const QString day = today();
    // "YYYY-MM", the prefix shared by every day text of this month.
    const QString month = day.left(7);
    const qint64 t = dayNumber(day);
    qint64 arrivals = 0, departures = 0, occupied = 0, pending = 0, created = 0, revenue = 0;
    for (const Stay &s : m_stays) {
        const bool staying = s.status == kConfirmed || s.status == kCheckedIn;
        if (staying && s.checkIn == day)
            ++arrivals;
        // Departures count completed stays too, so a guest already checked out today still counts.
        if ((s.status == kCheckedIn || s.status == kCompleted) && s.checkOut == day)
            ++departures;
        // A stay holds the nights from checkIn up to checkOut, with checkOut left out: a stay from
        // day 10 to day 12 is occupied on days 10 and 11 but not on day 12.
        if (staying && dayNumber(s.checkIn) <= t && t < dayNumber(s.checkOut))
            ++occupied;
        if (s.status == kRequested)
            ++pending;
        // The day's new bookings from the marketplace, as the today page's lists show them:
        // requests still awaiting a reply and bookings that stand. A request that expired or was
        // declined, a cancelled stay and a front-desk booking are not among them.
        if (propertyToday(s.createdAt) == day && s.source != QLatin1String("OWNER") &&
            (s.status == kRequested || staying || s.status == kCompleted))
            ++created;
        // Revenue goes by the month of arrival, with the whole total, even for a stay that runs
        // into next month.
        if ((staying || s.status == kCompleted) && s.checkIn.startsWith(month))
            revenue += s.totalMinor;
    }
    qint64 total = 0, clean = 0, cleaning = 0, dirty = 0, maintenance = 0;
    for (const Unit &u : m_units) {
        // Total units count only the active units' copies, while the housekeeping counts cover
        // every unit.
        if (u.active)
            total += u.quantity;
        clean += u.clean();
        cleaning += u.cleaning;
        dirty += u.dirty;
        maintenance += u.maintenance;
    }
    qint64 monthCash = 0, todayCash = 0;
    for (const Payment &p : m_payments) {
        if (p.day.startsWith(month))
            monthCash += p.amountMinor;
        if (p.day == day)
            todayCash += p.amountMinor;
    }
    qint64 cancels30 = 0;
    for (const QString &d : m_ownerCancellations) {
        // The last 30 days run from t - 29 to t: with t = 100, days 71 to 100 count.
        if (dayNumber(d) > t - 30)
            ++cancels30;
    }
    return {
        {QStringLiteral("date"), day},
        {QStringLiteral("arrivals"), arrivals},
        {QStringLiteral("departures"), departures},
        {QStringLiteral("occupiedUnits"), occupied},
        {QStringLiteral("totalUnits"), total},
        {QStringLiteral("occupancyBp"), total > 0 ? occupied * 10000 / total : 0},
        {QStringLiteral("pendingRequests"), pending},
        {QStringLiteral("newBookings"), created},
        {QStringLiteral("monthRevenueMinor"), revenue},
        {QStringLiteral("monthCashReceivedMinor"), monthCash},
        {QStringLiteral("todayReceivedMinor"), todayCash},
        {QStringLiteral("ownerCancellations"),
         QJsonObject{{QStringLiteral("total"), qint64(m_ownerCancellations.size())},
                     {QStringLiteral("last30Days"), cancels30}}},
        {QStringLiteral("housekeeping"), QJsonObject{{QStringLiteral("clean"), clean},
                                                     {QStringLiteral("cleaning"), cleaning},
                                                     {QStringLiteral("dirty"), dirty},
                                                     {QStringLiteral("maintenance"), maintenance}}},
    };
}

QJsonArray Market::units() const
{
    QJsonArray out;
    for (const Unit &u : m_units) {
        QJsonObject o{
            {QStringLiteral("id"), u.id},
            {QStringLiteral("name"), u.nameAr},
            {QStringLiteral("nameI18n"), unitNames(u.id)},
            {QStringLiteral("category"), u.category},
            {QStringLiteral("maxGuests"), u.maxGuests},
            {QStringLiteral("quantity"), u.quantity},
            {QStringLiteral("priceMinor"), u.priceMinor},
            {QStringLiteral("minNights"), u.minNights},
            {QStringLiteral("bookingMode"), u.bookingMode},
            {QStringLiteral("active"), u.active},
            {QStringLiteral("photos"), QJsonArray()},
            {QStringLiteral("amenities"),
             QJsonArray{QStringLiteral("WIFI"), QStringLiteral("AIR_CONDITIONING")}},
            {QStringLiteral("rules"), QJsonArray()},
            {QStringLiteral("housekeeping"),
             QJsonObject{{QStringLiteral("clean"), u.clean()},
                         {QStringLiteral("cleaning"), u.cleaning},
                         {QStringLiteral("dirty"), u.dirty},
                         {QStringLiteral("maintenance"), u.maintenance}}},
            {QStringLiteral("extraGuestFeeMinor"), u.extraGuestFeeMinor},
            {QStringLiteral("weeklyDiscountBp"), u.weeklyDiscountBp},
            {QStringLiteral("taxPerGuestNightMinor"), u.taxPerGuestNightMinor},
        };
        // baseGuests is sent only when it is set.
        if (u.baseGuests)
            o.insert(QStringLiteral("baseGuests"), *u.baseGuests);
        out.append(o);
    }
    return out;
}

QJsonArray Market::blocks(const QString &unitId) const
{
    // Looked up only for its 404, so an unknown unit is an error rather than an empty list.
    unit(unitId);
    QJsonArray out;
    for (const Block &b : m_blocks) {
        if (b.unitId != unitId)
            continue;
        QJsonObject o{{QStringLiteral("id"), b.id},
                      {QStringLiteral("from"), b.from},
                      {QStringLiteral("to"), b.to},
                      {QStringLiteral("units"), b.units}};
        insertIf(o, "reason", b.reason);
        out.append(o);
    }
    return out;
}

QJsonArray Market::stays(const StayFilter &filter) const
{
    QList<const Stay *> chosen;
    for (const Stay &s : m_stays) {
        // Stays that share at least one day with the window.
        if (!(s.checkIn < filter.to && s.checkOut > filter.from))
            continue;
        if (!filter.statuses.isEmpty() && !filter.statuses.contains(s.status))
            continue;
        // The query matches the guest's name ignoring case, a part of the phone, or the booking
        // number exactly.
        if (!filter.q.isEmpty() && !s.guestName.contains(filter.q, Qt::CaseInsensitive) &&
            !s.guestPhone.contains(filter.q) && QString::number(s.number) != filter.q)
            continue;
        chosen.append(&s);
    }
    // A stable sort keeps the list order among stays that share a check-in day.
    std::stable_sort(chosen.begin(), chosen.end(), [&](const Stay *a, const Stay *b) {
        return filter.desc ? a->checkIn > b->checkIn : a->checkIn < b->checkIn;
    });
    QJsonArray out;
    for (const Stay *s : chosen)
        out.append(stayJson(*s));
    return out;
}

QJsonObject Market::stayJson(const Stay &s) const
{
    // The balance due never goes below zero, even when more than the total was paid.
    const qint64 paidMinor = paid(s.id);
    QJsonObject o{
        {QStringLiteral("id"), s.id},
        {QStringLiteral("number"), s.number},
        {QStringLiteral("unitId"), s.unitId},
        {QStringLiteral("unitName"), unitName(s.unitId)},
        {QStringLiteral("unitNameI18n"), unitNames(s.unitId)},
        {QStringLiteral("checkIn"), s.checkIn},
        {QStringLiteral("checkOut"), s.checkOut},
        {QStringLiteral("guests"), s.guests},
        {QStringLiteral("periods"), dayNumber(s.checkOut) - dayNumber(s.checkIn)},
        {QStringLiteral("totalMinor"), s.totalMinor},
        {QStringLiteral("listPriceMinor"), s.listMinor},
        {QStringLiteral("discountMinor"), s.discountMinor},
        {QStringLiteral("earlyRetainedMinor"), s.earlyRetainedMinor},
        {QStringLiteral("earlyWaivedMinor"), s.earlyWaivedMinor},
        {QStringLiteral("depositMinor"), s.depositMinor},
        {QStringLiteral("balanceDueMinor"), std::max<qint64>(0, s.totalMinor - paidMinor)},
        {QStringLiteral("status"), s.status},
        {QStringLiteral("guestName"), s.guestName},
        {QStringLiteral("guestPhone"), s.guestPhone},
        {QStringLiteral("createdAt"), instant(s.createdAt)},
        {QStringLiteral("source"), s.source},
        {QStringLiteral("cancellationPolicy"), m_policy},
        {QStringLiteral("depositRefunded"), s.depositRefunded},
        {QStringLiteral("commissionMinor"), s.commissionMinor},
    };
    insertIf(o, "discountKind", s.discountKind);
    insertIf(o, "discountValue", s.discountValue);
    insertIf(o, "payPlan", s.payPlan);
    insertIf(o, "reason", s.reason);
    insertIf(o, "originalCheckOut", s.originalCheckOut);
    insertIf(o, "originalTotalMinor", s.originalTotalMinor);
    insertIf(o, "earlyWaiveReason", s.earlyWaiveReason);
    insertIf(o, "note", s.note);
    if (s.respondBy)
        o.insert(QStringLiteral("respondBy"), instant(*s.respondBy));
    return o;
}

QJsonObject Market::settings() const
{
    // An unconfigured property answers with only the flag.
    if (!m_configured)
        return {{QStringLiteral("configured"), false}};
    return {{QStringLiteral("configured"), true},
            {QStringLiteral("cancellationPolicy"), m_policy},
            {QStringLiteral("depositBp"), m_depositBp},
            {QStringLiteral("checkInTime"), m_checkInTime},
            {QStringLiteral("checkOutTime"), m_checkOutTime}};
}

QJsonObject Market::ownerMember()
{
    return {{QStringLiteral("role"), QStringLiteral("OWNER")},
            {QStringLiteral("permissions"), QJsonArray::fromStringList(Me::allPermissions())}};
}

void Market::require(const QString &permission) const
{
    // The member's permissions are exact strings; the member is whatever m_member holds now.
    if (!m_member.value(QLatin1String("permissions")).toArray().contains(permission))
        throw Refusal{403, QStringLiteral("FORBIDDEN"),
                      QStringLiteral("the member may not do this: ") + permission};
}

QJsonArray Market::rooms() const
{
    const QString day = today();
    QJsonArray out;
    // Built from the units() JSON, so the name is the Arabic one. Departures here count only
    // CHECKED_IN stays, unlike summary, which also counts completed ones.
    for (const QJsonValue &v : units()) {
        const QJsonObject u = v.toObject();
        const QString id = u.value(QLatin1String("id")).toString();
        qint64 arrivals = 0, departures = 0;
        for (const Stay &s : m_stays) {
            if (s.unitId != id)
                continue;
            if ((s.status == kConfirmed || s.status == kCheckedIn) && s.checkIn == day)
                ++arrivals;
            if (s.status == kCheckedIn && s.checkOut == day)
                ++departures;
        }
        out.append(
            QJsonObject{{QStringLiteral("id"), id},
                        {QStringLiteral("name"), u.value(QLatin1String("name"))},
                        {QStringLiteral("quantity"), u.value(QLatin1String("quantity"))},
                        {QStringLiteral("housekeeping"), u.value(QLatin1String("housekeeping"))},
                        {QStringLiteral("arrivalsToday"), arrivals},
                        {QStringLiteral("departuresToday"), departures}});
    }
    return out;
}

const Stay *Market::findStay(const QString &id) const
{
    for (const Stay &s : m_stays) {
        if (s.id == id)
            return &s;
    }
    return nullptr;
}

Stay &Market::stay(const QString &id)
{
    if (const Stay *s = findStay(id))
        return const_cast<Stay &>(*s);
    // Throwing rather than returning null lets callers hold a plain reference.
    throw refused(404, "NOT_FOUND", QStringLiteral("no such booking"));
}

const Unit &Market::unit(const QString &id) const
{
    for (const Unit &u : m_units) {
        if (u.id == id)
            return u;
    }
    // A refusal for an unknown id, while unitName and unitNames below answer empty for one.
    throw refused(404, "NOT_FOUND", QStringLiteral("no such unit"));
}

Unit &Market::unit(const QString &id)
{
    return const_cast<Unit &>(std::as_const(*this).unit(id));
}

QString Market::unitName(const QString &unitId) const
{
    for (const Unit &u : m_units) {
        if (u.id == unitId)
            return u.nameAr;
    }
    return {};
}

QJsonObject Market::unitNames(const QString &unitId) const
{
    for (const Unit &u : m_units) {
        if (u.id == unitId)
            return {{QStringLiteral("ar"), u.nameAr},
                    {QStringLiteral("fr"), u.nameFr},
                    {QStringLiteral("en"), u.nameEn}};
    }
    return {};
}

// How many copies of the unit one night holds: each occupying stay counts one and each block its
// units. `except` leaves one booking out, so a stay being moved does not collide with itself.
qint64 Market::taken(const QString &unitId, qint64 night, const QString &except) const
{
    qint64 n = 0;
    for (const Stay &s : m_stays) {
        if (s.unitId == unitId && s.id != except && occupies(s.status) &&
            dayNumber(s.checkIn) <= night && night < dayNumber(s.checkOut))
            ++n;
    }
    for (const Block &b : m_blocks) {
        if (b.unitId == unitId && dayNumber(b.from) <= night && night < dayNumber(b.to))
            n += b.units;
    }
    return n;
}

bool Market::isFree(const Unit &unit, qint64 first, qint64 end, qint64 copies) const
{
    for (qint64 night = first; night < end; ++night) {
        // With a quantity of 1 and one stay on night 5, taken is 1, and 1 + 1 > 1 makes the range
        // busy.
        if (taken(unit.id, night) + copies > unit.quantity)
            return false;
    }
    return true;
}

// ---- actions -----------------------------------------------------------------------------------

void Market::requireStatus(const Stay &s, const QString &status) const
{
    if (s.status != status)
        throw refused(409, "INVALID_STATE",
                      QStringLiteral("the booking is %1, not %2").arg(s.status, status));
}

Stay &Market::awaitingAnswer(const QString &id)
{
    Stay &s = stay(id);
    // Only a stay that settle has already marked EXPIRED gets this code; the check comes first so
    // it is not reported as a plain wrong state.
    if (s.status == QLatin1String("EXPIRED"))
        throw refused(409, "REQUEST_EXPIRED");
    requireStatus(s, kRequested);
    // The deadline is cleared before the caller changes the status, so settle can no longer expire
    // it.
    s.respondBy.reset();
    return s;
}

Stay &Market::arrivingToday(const QString &id)
{
    Stay &s = stay(id);
    requireStatus(s, kConfirmed);
    // Only an arrival still in the future is refused, so a past arrival not yet checked in can
    // still be checked in or marked a no-show.
    if (s.checkIn > today())
        throw refused(409, "TOO_EARLY");
    return s;
}

void Market::confirm(const QString &id)
{
    Stay &s = awaitingAnswer(id);
    s.status = kConfirmed;
    // A request unit's stays hold no deposit, so for them pay records nothing.
    pay(s, s.depositMinor, today());
}

void Market::decline(const QString &id, const QString &reason)
{
    Stay &s = awaitingAnswer(id);
    s.status = QStringLiteral("DECLINED");
    if (!reason.trimmed().isEmpty())
        s.reason = reason.trimmed();
}

void Market::checkIn(const QString &id)
{
    arrivingToday(id).status = kCheckedIn;
}

void Market::noShow(const QString &id)
{
    arrivingToday(id).status = kNoShow;
}

void Market::complete(const QString &id)
{
    Stay &s = stay(id);
    requireStatus(s, kCheckedIn);
    s.status = kCompleted;
    // Pays whatever is still owed: with a total of 1950000 and 585000 paid, 1365000 is recorded
    // today; a stay paid in full adds no row.
    pay(s, s.totalMinor - paid(s.id), today());
    // The room the guest leaves needs cleaning.
    Unit &u = unit(s.unitId);
    // A copy becomes dirty only while a clean one remains, so the housekeeping counts stay within
    // the quantity.
    if (u.clean() > 0)
        ++u.dirty;
}

void Market::ownerCancel(const QString &id, const QString &reason)
{
    Stay &s = stay(id);
    // CONFIRMED and REQUESTED pass; for any other status requireStatus throws, naming CONFIRMED.
    if (s.status != kConfirmed && s.status != kRequested)
        requireStatus(s, kConfirmed);
    s.status = kCancelled;
    s.respondBy.reset();
    // The refunded flag follows whether any money was recorded; no refund row is written.
    s.depositRefunded = paid(s.id) > 0;
    if (!reason.trimmed().isEmpty())
        s.reason = reason.trimmed();
    // Each cancellation adds today to the list that summary counts.
    m_ownerCancellations.append(today());
}

QJsonObject Market::addBlock(const QString &unitId, const QJsonObject &body)
{
    const Unit &u = unit(unitId);
    const qint64 first = bodyDay(body, "from");
    const qint64 end = bodyDay(body, "to");
    // The number of copies defaults to 1 when absent.
    const qint64 copies = body.value(QLatin1String("units")).toInteger(1);
    // The end day is left out, so a block from day 10 to day 10 is refused.
    if (end <= first || copies < 1 || copies > u.quantity)
        throw refused(400, "VALIDATION", QStringLiteral("bad block"));
    if (!isFree(u, first, end, copies))
        throw refused(409, "BLOCK_CONFLICT");
    Block b{QStringLiteral("blk-%1").arg(m_nextBlock++),
            unitId,
            ymdOf(first),
            ymdOf(end),
            copies,
            text(body, "reason")};
    m_blocks.append(b);
    // blocks keeps the order of m_blocks, so the unit's last block is the one just added.
    return blocks(unitId).last().toObject();
}

void Market::removeBlock(const QString &unitId, const QString &blockId)
{
    for (int i = 0; i < m_blocks.size(); ++i) {
        if (m_blocks.at(i).unitId == unitId && m_blocks.at(i).id == blockId) {
            m_blocks.removeAt(i);
            return;
        }
    }
    throw refused(404, "NOT_FOUND", QStringLiteral("no such block"));
}

Market::Priced Market::price(const QJsonObject &body) const
{
    Priced p;
    // The unit is looked up first, so an unknown unit gives 404 before any date error.
    p.unit = &unit(body.value(QLatin1String("unitId")).toString());
    p.first = bodyDay(body, "checkIn");
    p.end = bodyDay(body, "checkOut");
    // A missing guest count reads as 0 and is refused below.
    p.guests = body.value(QLatin1String("guests")).toInteger(0);
    const qint64 nights = p.end - p.first;
    if (nights < 1)
        throw refused(400, "INVALID_STAY");
    if (nights > kLongestStay)
        throw refused(400, "STAY_TOO_LONG");
    if (nights < p.unit->minNights)
        throw refused(400, "MIN_NIGHTS");
    if (p.guests < 1)
        throw refused(400, "VALIDATION", QStringLiteral("guests must be at least 1"));
    if (p.guests > p.unit->maxGuests)
        throw refused(400, "TOO_MANY_GUESTS");
    p.listMinor = nights * p.unit->priceMinor;
    const QJsonValue discount = body.value(QLatin1String("discount"));
    if (discount.isObject()) {
        const QJsonObject d = discount.toObject();
        const QString kind = d.value(QLatin1String("kind")).toString();
        // A missing value reads as -1 and is refused below, as is a kind other than FIXED or
        // PERCENT.
        const qint64 value = d.value(QLatin1String("value")).toInteger(-1);
        // Zero is no discount and is accepted; a discount may not make the stay free.
        if (kind == QLatin1String("FIXED") && value >= 0 && value < p.listMinor)
            p.discountMinor = value;
        else if (kind == QLatin1String("PERCENT") && value >= 0 && value < 10000)
            p.discountMinor = p.listMinor * value / 10000;
        else
            throw refused(400, "INVALID_DISCOUNT");
        p.discountKind = kind;
        p.discountValue = value;
    }
    return p;
}

QJsonObject Market::quote(const QJsonObject &body) const
{
    const Priced p = price(body);
    QJsonArray nights;
    // Each night is priced at the unit's flat rate.
    for (qint64 n = p.first; n < p.end; ++n) {
        nights.append(QJsonObject{{QStringLiteral("date"), ymdOf(n)},
                                  {QStringLiteral("priceMinor"), p.unit->priceMinor}});
    }
    return {{QStringLiteral("periods"), p.end - p.first},
            {QStringLiteral("maxGuests"), p.unit->maxGuests},
            {QStringLiteral("listMinor"), p.listMinor},
            {QStringLiteral("discountMinor"), p.discountMinor},
            {QStringLiteral("totalMinor"), p.listMinor - p.discountMinor},
            {QStringLiteral("firstNightMinor"), p.unit->priceMinor},
            {QStringLiteral("nights"), nights}};
}

QJsonObject Market::createOwnerBooking(const QJsonObject &body)
{
    // A retry of the same dialog sends the same reference: answer with the booking it made.
    const std::optional<QString> reference = text(body, "reference");
    if (reference) {
        // A known reference returns the earlier booking as it stands, without reading the new
        // body.
        for (const Stay &s : std::as_const(m_stays)) {
            if (s.reference == reference)
                return stayJson(s);
        }
    }
    const Priced p = price(body);
    const std::optional<QString> guestName = text(body, "guestName");
    if (!guestName)
        throw refused(400, "VALIDATION", QStringLiteral("guestName is required"));
    const bool present = body.value(QLatin1String("present")).toBool(false);
    const std::optional<QString> plan = text(body, "payPlan");
    // A pay plan is only for a guest who is present now.
    if (plan && !present)
        throw refused(400, "PAY_PLAN_REQUIRES_PRESENT");
    if (plan && *plan != QLatin1String("FULL") && *plan != QLatin1String("PER_NIGHT"))
        throw refused(400, "VALIDATION", QStringLiteral("unknown payPlan"));
    // A present guest must arrive today, and no front-desk booking may start before today.
    if (present && p.first != todayNumber())
        throw refused(400, "PRESENT_NOT_TODAY");
    if (p.first < todayNumber())
        throw refused(400, "INVALID_STAY");
    if (!isFree(*p.unit, p.first, p.end))
        throw refused(409, "NOT_AVAILABLE");

    // A present guest makes the stay CHECKED_IN, for which addStay records the whole list price as
    // paid; that row is erased because the final total and the payment follow the body and the pay
    // plan below.
    Stay &s = addStay(*p.unit, p.first, p.end, present ? kCheckedIn : kConfirmed,
                      QStringLiteral("OWNER"), now());
    m_payments.erase(std::remove_if(m_payments.begin(), m_payments.end(),
                                    [&](const Payment &pm) { return pm.bookingId == s.id; }),
                     m_payments.end());
    // Replaces the random party and the table guest that addStay chose.
    s.guests = p.guests;
    s.guestName = *guestName;
    s.guestPhone = text(body, "guestPhone").value_or(QString());
    s.listMinor = p.listMinor;
    s.discountMinor = p.discountMinor;
    s.discountKind = p.discountKind;
    s.discountValue = p.discountValue;
    s.totalMinor = p.listMinor - p.discountMinor;
    s.reference = reference;
    s.payPlan = plan ? *plan : QStringLiteral("NONE");
    if (plan == QLatin1String("FULL"))
        pay(s, s.totalMinor, today());
    else if (plan == QLatin1String("PER_NIGHT"))
        pay(s, std::min(p.unit->priceMinor, s.totalMinor), today());
    return stayJson(s);
}

Market::EarlyPrice Market::early(const Stay &s, const QJsonObject &body) const
{
    requireStatus(s, kCheckedIn);
    EarlyPrice e;
    // The departure defaults to today.
    e.departure =
        body.contains(QLatin1String("departure")) ? bodyDay(body, "departure") : todayNumber();
    const qint64 first = dayNumber(s.checkIn);
    const qint64 end = dayNumber(s.checkOut);
    // The new departure must come after the first night, before the booked checkout, and not in
    // the past.
    if (e.departure <= first || e.departure >= end || e.departure < todayNumber())
        throw refused(400, "INVALID_DEPARTURE");
    const qint64 nights = end - first;
    const qint64 consumedNights = e.departure - first;
    const qint64 releasedNights = end - e.departure;
    // Pro rata with integer division: a total of 1950000 over 3 nights, leaving after 1, consumes
    // 650000 and releases 1300000.
    const qint64 consumedMinor = s.totalMinor * consumedNights / nights;
    const qint64 releasedMinor = s.totalMinor - consumedMinor;
    // Flexible gives every released night back, medium keeps the first of them, strict all.
    qint64 policyRetained = 0;
    // In that example MEDIUM keeps 1300000 / 2 = 650000 and STRICT keeps 1300000; any other policy
    // keeps nothing.
    if (m_policy == QLatin1String("MEDIUM"))
        policyRetained = releasedMinor / releasedNights;
    else if (m_policy == QLatin1String("STRICT"))
        policyRetained = releasedMinor;
    const bool waive = body.value(QLatin1String("waive")).toBool(false);
    e.retained = waive ? 0 : policyRetained;
    e.waived = waive ? policyRetained : 0;
    e.newTotal = consumedMinor + e.retained;
    const qint64 paidMinor = paid(s.id);
    e.preview = QJsonObject{
        {QStringLiteral("departure"), ymdOf(e.departure)},
        {QStringLiteral("checkIn"), s.checkIn},
        {QStringLiteral("originalCheckOut"), s.checkOut},
        {QStringLiteral("originalNights"), nights},
        {QStringLiteral("originalTotalMinor"), s.totalMinor},
        {QStringLiteral("policy"), m_policy},
        {QStringLiteral("releasedRefundable"), m_policy == QLatin1String("FLEXIBLE")},
        {QStringLiteral("consumedNights"), consumedNights},
        {QStringLiteral("releasedNights"), releasedNights},
        {QStringLiteral("consumedMinor"), consumedMinor},
        {QStringLiteral("releasedMinor"), releasedMinor},
        {QStringLiteral("retainedMinor"), e.retained},
        {QStringLiteral("newTotalMinor"), e.newTotal},
        {QStringLiteral("paidMinor"), paidMinor},
        {QStringLiteral("refundMinor"), std::max<qint64>(0, paidMinor - e.newTotal)},
        {QStringLiteral("dueMinor"), std::max<qint64>(0, e.newTotal - paidMinor)},
        {QStringLiteral("waivableMinor"), policyRetained},
        {QStringLiteral("waived"), waive},
    };
    // Checked after the preview is built, but the throw means no preview leaves with this refusal.
    if (waive && policyRetained == 0)
        throw refused(400, "NOTHING_TO_WAIVE");
    return e;
}

QJsonObject Market::earlyDeparturePreview(const QString &id, const QJsonObject &body) const
{
    // findStay keeps this path const, as a preview changes nothing.
    const Stay *s = findStay(id);
    if (!s)
        throw refused(404, "NOT_FOUND", QStringLiteral("no such booking"));
    return early(*s, body).preview;
}

void Market::earlyDeparture(const QString &id, const QJsonObject &body)
{
    Stay &s = stay(id);
    const std::optional<QString> reason = text(body, "waiveReason");
    // The reason is checked before the pricing, so a missing reason wins over INVALID_DEPARTURE.
    if (body.value(QLatin1String("waive")).toBool(false) && !reason)
        throw refused(400, "WAIVE_REASON_REQUIRED");
    const EarlyPrice e = early(s, body);
    s.originalCheckOut = s.checkOut;
    s.originalTotalMinor = s.totalMinor;
    // The stay is shortened and repriced, but no payment or refund row is written.
    s.checkOut = ymdOf(e.departure);
    s.totalMinor = e.newTotal;
    s.earlyRetainedMinor = e.retained;
    s.earlyWaivedMinor = e.waived;
    if (e.waived > 0)
        s.earlyWaiveReason = reason;
}

QJsonObject Market::updateUnit(const QString &unitId, const QJsonObject &body)
{
    Unit &u = unit(unitId);
    const QJsonValue hk = body.value(QLatin1String("housekeeping"));
    // Any housekeeping key, even null, needs the permission, but only an object changes the
    // counts.
    if (!hk.isUndefined())
        require(QStringLiteral("housekeeping.work"));
    if (hk.isObject()) {
        // A missing count reads as -1, which setHousekeeping refuses.
        setHousekeeping(unitId, hk.toObject().value(QLatin1String("cleaning")).toInteger(-1),
                        hk.toObject().value(QLatin1String("dirty")).toInteger(-1));
    }
    if (const auto name = text(body, "name"))
        u.nameAr = *name;
    // Any JSON number is taken as the price, without the bounds that unitWith applies.
    if (body.value(QLatin1String("priceMinor")).isDouble())
        u.priceMinor = body.value(QLatin1String("priceMinor")).toInteger(u.priceMinor);
    if (body.value(QLatin1String("active")).isBool())
        u.active = body.value(QLatin1String("active")).toBool();
    // The reply is read back through units(), so it has the same shape as the list.
    for (const QJsonValue &v : units()) {
        if (v.toObject().value(QLatin1String("id")) == unitId)
            return v.toObject();
    }
    return {};
}

void Market::setHousekeeping(const QString &unitId, qint64 cleaning, qint64 dirty)
{
    Unit &u = unit(unitId);
    // With a quantity of 1 and one copy in maintenance, only cleaning 0 and dirty 0 pass.
    if (cleaning < 0 || dirty < 0 || cleaning + dirty + u.maintenance > u.quantity)
        throw refused(400, "INVALID_HOUSEKEEPING");
    u.cleaning = cleaning;
    u.dirty = dirty;
}

void Market::saveSettings(const QJsonObject &body)
{
    // The policy and the deposit are required on every save; depositBp runs from 0 to 10000, the
    // whole total.
    const QString policy = body.value(QLatin1String("cancellationPolicy")).toString();
    const qint64 deposit = body.value(QLatin1String("depositBp")).toInteger(-1);
    if ((policy != QLatin1String("FLEXIBLE") && policy != QLatin1String("MEDIUM") &&
         policy != QLatin1String("STRICT")) ||
        deposit < 0 || deposit > 10000)
        throw refused(400, "VALIDATION", QStringLiteral("bad settings"));
    m_configured = true;
    m_policy = policy;
    m_depositBp = deposit;
    // Absent times keep the previous ones.
    m_checkInTime = text(body, "checkInTime").value_or(m_checkInTime);
    m_checkOutTime = text(body, "checkOutTime").value_or(m_checkOutTime);
}

QJsonArray Market::saveRules(const QJsonObject &body)
{
    const QJsonValue rules = body.value(QLatin1String("rules"));
    // The whole list is replaced; an entry that is not an object reads as an empty object and
    // fails the code check.
    if (!rules.isArray())
        throw refused(400, "VALIDATION", QStringLiteral("rules must be a list"));
    QJsonArray kept;
    for (const QJsonValue &v : rules.toArray()) {
        const QJsonObject r = v.toObject();
        if (!r.value(QLatin1String("code")).isString())
            throw refused(400, "VALIDATION", QStringLiteral("a rule needs a code"));
        kept.append(r);
    }
    m_rules = kept;
    return m_rules;
}

void Market::recordPayment(const QString &bookingId, qint64 signedMinor)
{
    // Looked up only for its 404. The sign lets a refund go in as a negative amount.
    stay(bookingId);
    m_payments.append(Payment{bookingId, today(), signedMinor});
}

void Market::modify(const QString &id, const QJsonObject &body)
{
    Stay &s = stay(id);
    if (s.status != kConfirmed && s.status != kCheckedIn)
        throw refused(409, "INVALID_STATE",
                      QStringLiteral("only a confirmed or checked-in booking changes"));
    const bool owner = s.source == QLatin1String("OWNER");
    if (body.isEmpty())
        throw refused(400, "VALIDATION", QStringLiteral("nothing to change"));
    std::optional<qint64> total;
    if (body.contains(QLatin1String("totalMinor"))) {
        const QJsonValue v = body.value(QLatin1String("totalMinor"));
        // Only a front-desk booking takes a new price.
        if (!owner)
            throw refused(400, "VALIDATION", QStringLiteral("a guest booking keeps its price"));
        // The price must be a whole JSON number from 0 to 100000000; 12.5 is refused.
        if (!v.isDouble() || v.toDouble() != double(v.toInteger()) || v.toInteger() < 0 ||
            v.toInteger() > 100000000)
            throw refused(400, "VALIDATION", QStringLiteral("totalMinor must be an amount"));
        total = v.toInteger();
    }
    const qint64 first =
        body.contains(QLatin1String("checkIn")) ? bodyDay(body, "checkIn") : dayNumber(s.checkIn);
    const qint64 end = body.contains(QLatin1String("checkOut")) ? bodyDay(body, "checkOut")
                                                                : dayNumber(s.checkOut);
    // The arrival moves only for a front-desk booking that is still CONFIRMED.
    if (first != dayNumber(s.checkIn) && (!owner || s.status != kConfirmed))
        throw refused(400, "VALIDATION", QStringLiteral("the arrival cannot move"));
    if (first != dayNumber(s.checkIn) && first < todayNumber())
        throw refused(400, "INVALID_STAY");
    const QString unitId = body.contains(QLatin1String("unitId"))
                               ? body.value(QLatin1String("unitId")).toString()
                               : s.unitId;
    const Unit &u = unit(unitId);
    if (!u.active)
        throw refused(409, "NOT_AVAILABLE", QStringLiteral("the unit is not active"));
    // A stay of 1 to 60 nights; a new checkout must fall after today, while one left unchanged may
    // already be past.
    if (end - first < 1 || end - first > kLongestStay ||
        (end != dayNumber(s.checkOut) && end <= todayNumber()))
        throw refused(400, "INVALID_STAY");
    // The party is checked against the target unit.
    if (s.guests > u.maxGuests)
        throw refused(400, "TOO_MANY_GUESTS");
    // Each night is checked with this booking left out.
    for (qint64 night = first; night < end; ++night) {
        if (taken(unitId, night, s.id) + 1 > u.quantity)
            throw refused(409, "NOT_AVAILABLE");
    }
    const bool moved =
        first != dayNumber(s.checkIn) || end != dayNumber(s.checkOut) || unitId != s.unitId;
    s.checkIn = ymdOf(first);
    s.checkOut = ymdOf(end);
    s.unitId = unitId;
    if (total) {
        s.totalMinor = *total;
    } else if (moved) {
        // Repriced at the target unit's rate, keeping the discount in minor units but capped: a
        // 300000 discount on a new list of 650000 leaves 350000.
        s.listMinor = u.priceMinor * (end - first);
        s.totalMinor = s.listMinor - std::min(s.discountMinor, s.listMinor);
    }
}

void Market::setNote(const QString &id, const std::optional<QString> &note)
{
    // An empty optional clears the note.
    stay(id).note = note;
}

void Market::setPricing(const QString &unitId, const QJsonObject &body)
{
    Unit &u = unit(unitId);
    // Changes go to a copy, so a refusal halfway leaves the unit as it was.
    Unit next = u;
    // A whole number within [low, high] under `key`, or a refusal.
    auto amount = [&body](const char *key, qint64 low, qint64 high, qint64 kept) {
        const QJsonValue v = body.value(QLatin1String(key));
        if (v.isUndefined())
            return kept;
        const double d = v.toDouble(-1);
        // Whole numbers only: 2.5 becomes 2, and 2.0 differs from 2.5, so it is refused.
        if (!v.isDouble() || d != double(qint64(d)))
            throw refused(400, "VALIDATION",
                          QStringLiteral("%1 must be a whole number").arg(QLatin1String(key)));
        if (qint64(d) < low || qint64(d) > high)
            throw refused(400, "INVALID_PRICING",
                          QStringLiteral("%1 is out of range").arg(QLatin1String(key)));
        return qint64(d);
    };
    const QJsonValue guests = body.value(QLatin1String("baseGuests"));
    // null clears baseGuests, an absent key keeps it, and a number sets it within 1 to maxGuests.
    if (guests.isNull())
        next.baseGuests.reset();
    else if (!guests.isUndefined())
        next.baseGuests = amount("baseGuests", 1, u.maxGuests, 0);
    next.extraGuestFeeMinor = amount("extraGuestFeeMinor", 0, kMaxPriceMinor, u.extraGuestFeeMinor);
    next.weeklyDiscountBp = amount("weeklyDiscountBp", 0, kMaxWeeklyDiscountBp, u.weeklyDiscountBp);
    next.taxPerGuestNightMinor =
        amount("taxPerGuestNightMinor", 0, kMaxPriceMinor, u.taxPerGuestNightMinor);
    u = next;
}

void Market::setUnitQuantity(const QString &unitId, qint64 quantity)
{
    // Sets the count without range or booking checks.
    unit(unitId).quantity = quantity;
}

void Market::lengthenUnitNames(const QString &unitId)
{
    // Repeats the phrase with spaces until it reaches at least 150 characters, then cuts it to
    // exactly 150; a trailing space becomes a full stop, so the name never ends in a blank.
    const auto longName = [](const char *words) {
        const QString phrase = QString::fromUtf8(words);
        QString name = phrase;
        while (name.size() < 150)
            name += QLatin1Char(' ') + phrase;
        name.truncate(150);
        if (name.back().isSpace())
            name.back() = QLatin1Char('.');
        return name;
    };
    setUnitNames(unitId, longName("جناح عائلي فسيح بإطلالة على البحر وحديقة خاصة وشرفة واسعة"),
                 longName("Suite familiale panoramique avec vue sur la mer, jardin privé et "
                          "grande terrasse"),
                 longName("Panoramic family suite with a sea view, a private garden and a large "
                          "terrace"));
}

void Market::setUnitNames(const QString &unitId, const QString &ar, const QString &fr,
                          const QString &en)
{
    Unit &u = unit(unitId);
    u.nameAr = ar;
    u.nameFr = fr;
    u.nameEn = en;
}

namespace {
// A whole number of at least `low` under `key`, or a VALIDATION refusal; `kept` when absent.
qint64 countOf(const QJsonObject &body, const char *key, qint64 low, qint64 high, qint64 kept)
{
    const QJsonValue v = body.value(QLatin1String(key));
    if (v.isUndefined())
        return kept;
    const double d = v.toDouble(-1);
    // The same whole-number test as setPricing's, but a single VALIDATION code covers both the
    // type and the range.
    if (!v.isDouble() || d != double(qint64(d)) || qint64(d) < low || qint64(d) > high)
        throw refused(400, "VALIDATION",
                      QStringLiteral("%1 must be a whole number from %2 to %3")
                          .arg(QLatin1String(key))
                          .arg(low)
                          .arg(high));
    return qint64(d);
}

// The unit's core fields as the body changes them; refuses a bad value.
Unit unitWith(Unit u, const QJsonObject &body)
{
    // Works on a copy; the caller assigns it only once every field has passed.
    u.maxGuests = countOf(body, "maxGuests", 1, 50, u.maxGuests);
    u.quantity = countOf(body, "quantity", 1, 500, u.quantity);
    u.minNights = countOf(body, "minNights", 1, 365, u.minNights);
    u.priceMinor = countOf(body, "priceMinor", 100, Market::kMaxPriceMinor, u.priceMinor);
    const QJsonValue mode = body.value(QLatin1String("bookingMode"));
    if (!mode.isUndefined()) {
        // A value that is not a string compares unequal and is refused.
        if (mode != QLatin1String("INSTANT") && mode != QLatin1String("REQUEST"))
            throw refused(400, "VALIDATION", QStringLiteral("bookingMode"));
        u.bookingMode = mode.toString();
    }
    const QJsonValue names = body.value(QLatin1String("nameI18n"));
    if (!names.isUndefined()) {
        if (!names.isObject())
            throw refused(400, "VALIDATION", QStringLiteral("nameI18n"));
        const QJsonObject n = names.toObject();
        // fr or en may be absent, and an absent one becomes an empty name, replacing the old one.
        if ((!n.value(QLatin1String("fr")).isUndefined() &&
             !n.value(QLatin1String("fr")).isString()) ||
            (!n.value(QLatin1String("en")).isUndefined() &&
             !n.value(QLatin1String("en")).isString()) ||
            n.value(QLatin1String("fr")).toString().size() > 120 ||
            n.value(QLatin1String("en")).toString().size() > 120)
            throw refused(400, "VALIDATION", QStringLiteral("nameI18n"));
        u.nameFr = n.value(QLatin1String("fr")).toString().trimmed();
        u.nameEn = n.value(QLatin1String("en")).toString().trimmed();
    }
    const QJsonValue active = body.value(QLatin1String("active"));
    if (!active.isUndefined()) {
        if (!active.isBool())
            throw refused(400, "VALIDATION", QStringLiteral("active"));
        u.active = active.toBool();
    }
    return u;
}
} // namespace

QString Market::createUnit(const QJsonObject &body)
{
    const std::optional<QString> name = text(body, "name");
    // A name of 1 to 120 characters after trimming.
    if (!name || name->size() > 120)
        throw refused(400, "VALIDATION", QStringLiteral("name is required"));
    const QString category = body.value(QLatin1String("category")).toString();
    if (category != QLatin1String("HOTEL") && category != QLatin1String("APARTMENT") &&
        category != QLatin1String("TOURIST"))
        throw refused(400, "VALIDATION", QStringLiteral("category"));
    // Presence only; unitWith checks the values.
    for (const char *key : {"maxGuests", "quantity", "priceMinor", "minNights", "bookingMode"}) {
        if (!body.contains(QLatin1String(key)))
            throw refused(400, "VALIDATION",
                          QStringLiteral("%1 is required").arg(QLatin1String(key)));
    }
    Unit u;
    u.nameAr = *name;
    u.category = category;
    u = unitWith(u, body);
    // A new unit is always active, whatever the body says.
    u.active = true;
    for (const Unit &other : std::as_const(m_units)) {
        // Names that differ only in case count as the same.
        if (other.nameAr.compare(u.nameAr, Qt::CaseInsensitive) == 0)
            throw refused(409, "UNIT_EXISTS", QStringLiteral("a unit has this name"));
    }
    // Ids start at the unit count plus one and skip those taken: with the twelve demo units the
    // first is "unit-n13".
    int next = int(m_units.size()) + 1;
    auto taken = [this](const QString &id) {
        return std::any_of(m_units.cbegin(), m_units.cend(),
                           [&id](const Unit &x) { return x.id == id; });
    };
    while (taken(QStringLiteral("unit-n") + QString::number(next)))
        ++next;
    u.id = QStringLiteral("unit-n") + QString::number(next);
    m_units.append(u);
    return u.id;
}

void Market::editUnit(const QString &unitId, const QJsonObject &body)
{
    Unit &u = unit(unitId);
    const Unit next = unitWith(u, body);
    // Deactivation is refused while any stay holding nights ends after today.
    if (u.active && !next.active) {
        const qint64 today = todayNumber();
        for (const Stay &s : std::as_const(m_stays)) {
            if (s.unitId == unitId && occupies(s.status) && dayNumber(s.checkOut) > today)
                throw refused(409, "UNIT_HAS_BOOKINGS",
                              QStringLiteral("the unit has bookings to come"));
        }
    }
    u = next;
}

qint64 queryDay(const QMap<QString, QString> &query, const char *key)
{
    try {
        // A missing key reads as an empty text; anything dayNumber cannot read becomes a 400.
        return dayNumber(query.value(QLatin1String(key)));
    } catch (const FormatError &) {
        throw Refusal{400, QStringLiteral("VALIDATION"),
                      QStringLiteral("%1 must be a day").arg(QLatin1String(key))};
    }
}

} // namespace devserver
