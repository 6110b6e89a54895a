/*
 * Keeps each unit's price rules in PricesState and serves routes that list, add and delete them,
 * store a unit's pricing through the market, and read a price calendar. Every new rule, including
 * the demo ones seeded here, passes ruleOf's validation and then add's overlap check. The calendar
 * walks each day from `from` up to the day before `to` and asks night() for its price. In night(),
 * a special date beats a season, a season beats the weekend, and the unit's base price applies
 * when no rule matches. The handlers hold references to the state created in addPricesRoutes.
 */
#include "dev_server/dev_server.h"

#include "domain/format_error.h"
#include "domain/stay_days.h"

#include <QHash>
#include <QJsonArray>

#include <algorithm>

// The pricing side of the development server: each unit's price rules, its discounts and extras,
// and the month price calendar that applies the rules held here. The settings and the unit price
// themselves are the core routes'.
namespace devserver {

namespace {
// WEEKEND rules repeat on weekdays; the other two kinds cover a dated range.
const QString kWeekend = QStringLiteral("WEEKEND");
const QString kSeason = QStringLiteral("SEASON");
const QString kSpecial = QStringLiteral("SPECIAL");
// The longest span one calendar read may ask for.
constexpr qint64 kLongestCalendar = 62;
// Measured on the trimmed label, in QString characters.
constexpr qsizetype kLongestLabel = 60;

// Callers throw the returned refusal, which carries status 400 and code VALIDATION.
Refusal invalid(const QString &message)
{
    return Refusal{400, QStringLiteral("VALIDATION"), message};
}

// Two failures give the same refusal naming the field: dayNumber throwing FormatError, and a text
// that does not come back unchanged from ymdOf. The refusal thrown inside the try is not a
// FormatError, so it passes through the catch.
qint64 dayOrRefuse(const QString &text, const char *what)
{
    try {
        const qint64 n = dayNumber(text);
        // "2026-02-30" rolls over; the marketplace takes only real days.
        if (ymdOf(n) != text)
            throw invalid(QStringLiteral("%1 is not a day").arg(QLatin1String(what)));
        return n;
    } catch (const FormatError &) {
        throw invalid(QStringLiteral("%1 is not a day").arg(QLatin1String(what)));
    }
}

// 0 = Sunday ... 6 = Saturday.
int weekdayOf(qint64 day)
{
    // Qt numbers Monday 1 to Sunday 7, and % 7 moves Sunday to 0.
    return QDate::fromString(ymdOf(day), Qt::ISODate).dayOfWeek() % 7;
}

// One price rule of a unit. dated() decides whether from/to or weekdays is meaningful.
struct Rule
{
    QString id;
    QString kind;
    std::optional<QString> label;
    qint64 from = 0; // day numbers, both included (SEASON and SPECIAL)
    qint64 to = 0;
    // Duplicates are refused by ruleOf, so each weekday appears at most once.
    QList<qint64> weekdays; // as sent (WEEKEND)
    qint64 priceMinor = 0;
    std::optional<qint64> minNights;

    // Any kind other than WEEKEND is treated as a dated range.
    bool dated() const { return kind != kWeekend; }
    bool covers(qint64 day) const
    {
        return dated() ? from <= day && day <= to : weekdays.contains(weekdayOf(day));
    }
    // Only rules of the same kind can clash. Ranges are inclusive, so 10 to 15 and 15 to 20
    // overlap. Weekend rules clash when they share any weekday. A season may sit under a special
    // date, and night's order settles which one applies.
    bool overlaps(const Rule &other) const
    {
        if (kind != other.kind)
            return false;
        if (dated())
            return from <= other.to && other.from <= to;
        return std::any_of(weekdays.cbegin(), weekdays.cend(),
                           [&](qint64 d) { return other.weekdays.contains(d); });
    }

    // Dated rules report from/to and weekend rules report weekdays. Label and minNights appear
    // only when set.
    QJsonObject toJson() const
    {
        QJsonObject o{{QStringLiteral("id"), id},
                      {QStringLiteral("kind"), kind},
                      {QStringLiteral("priceMinor"), priceMinor}};
        if (dated()) {
            o.insert(QStringLiteral("from"), ymdOf(from));
            o.insert(QStringLiteral("to"), ymdOf(to));
        } else {
            QJsonArray days;
            for (qint64 d : weekdays)
                days.append(d);
            o.insert(QStringLiteral("weekdays"), days);
        }
        if (label)
            o.insert(QStringLiteral("label"), *label);
        if (minNights)
            o.insert(QStringLiteral("minNights"), *minNights);
        return o;
    }
};

// A whole JSON number, or none.
std::optional<qint64> whole(const QJsonValue &v)
{
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    if (d != double(qint64(d)))
        return std::nullopt;
    return qint64(d);
}

// The rule a body describes, or a refusal.
Rule ruleOf(const QJsonObject &body)
{
    Rule r;
    r.kind = body.value(QLatin1String("kind")).toString();
    if (r.kind != kWeekend && r.kind != kSeason && r.kind != kSpecial)
        throw invalid(QStringLiteral("kind is WEEKEND, SEASON or SPECIAL"));
    const std::optional<qint64> price = whole(body.value(QLatin1String("priceMinor")));
    // Both bounds are included, so 100 itself is accepted.
    if (!price || *price < 100 || *price > Market::kMaxPriceMinor)
        throw invalid(QStringLiteral("priceMinor from 100 to %1").arg(Market::kMaxPriceMinor));
    r.priceMinor = *price;
    if (r.dated()) {
        r.from = dayOrRefuse(body.value(QLatin1String("from")).toString(), "from");
        r.to = dayOrRefuse(body.value(QLatin1String("to")).toString(), "to");
        if (r.to < r.from)
            throw invalid(QStringLiteral("to is before from"));
        // A difference of 365 days (366 days counted inclusively) is the longest range allowed.
        if (r.to - r.from >= 366)
            throw invalid(QStringLiteral("a rule covers at most a year"));
    } else {
        const QJsonValue days = body.value(QLatin1String("weekdays"));
        // Must be a non-empty array of whole values from 0 to 6 with no repeats, so [5,5] and [7]
        // are both refused.
        if (!days.isArray() || days.toArray().isEmpty())
            throw invalid(QStringLiteral("weekdays is a list of 0 to 6"));
        for (const QJsonValue &v : days.toArray()) {
            const std::optional<qint64> d = whole(v);
            if (!d || *d < 0 || *d > 6 || r.weekdays.contains(*d))
                throw invalid(QStringLiteral("weekdays is a list of 0 to 6"));
            r.weekdays.append(*d);
        }
    }
    const QJsonValue min = body.value(QLatin1String("minNights"));
    // Checked only when the key is sent. A null value is sent but is not whole, so it is refused.
    if (!min.isUndefined()) {
        r.minNights = whole(min);
        if (!r.minNights || *r.minNights < 1 || *r.minNights > 365)
            throw invalid(QStringLiteral("minNights from 1 to 365"));
    }
    const QJsonValue label = body.value(QLatin1String("label"));
    // A blank or whitespace-only text and null are both dropped silently, while any other non-text
    // value is refused. Length is checked after trimming.
    if (label.isString() && !label.toString().trimmed().isEmpty()) {
        r.label = label.toString().trimmed();
        if (r.label->size() > kLongestLabel)
            throw invalid(QStringLiteral("a label has at most 60 characters"));
    } else if (!label.isUndefined() && !label.isNull() && !label.isString()) {
        throw invalid(QStringLiteral("label is a text"));
    }
    return r;
}
} // namespace

struct DevServer::PricesState
{
    QHash<QString, QList<Rule>> rules; // by unit id, in the order they were added
    // Ids are never reused, even after a rule is deleted.
    int nextRule = 1;

    // Refuses with 409 when any rule already on the unit overlaps. The id is assigned only after
    // that check, so a refusal does not use up a number.
    Rule add(const QString &unitId, Rule r)
    {
        QList<Rule> &list = rules[unitId];
        for (const Rule &other : std::as_const(list)) {
            if (r.overlaps(other))
                throw Refusal{409, QStringLiteral("RULE_OVERLAP"),
                              QStringLiteral("another rule of this kind covers these days")};
        }
        r.id = QStringLiteral("rule-") + QString::number(nextRule++);
        list.append(r);
        return r;
    }

    // The price of one night and the kind of the rule that set it: a special date first, then a
    // season, then the weekend, else the unit's own price.
    std::pair<qint64, QString> night(const QString &unitId, qint64 day, qint64 base) const
    {
        // Overlaps are refused within a kind, so at most one rule of each kind covers a given day.
        for (const QString &kind : {kSpecial, kSeason, kWeekend}) {
            for (const Rule &r : rules.value(unitId)) {
                if (r.kind == kind && r.covers(day))
                    return {r.priceMinor, kind};
            }
        }
        // An empty kind marks the base price; the calendar then omits the "rule" key.
        return {base, {}};
    }
};

void DevServer::addPricesRoutes()
{
    // The handlers below keep a reference to this object, so m_prices must outlive them.
    m_prices = std::make_shared<PricesState>();
    PricesState &st = *m_prices;
    Market &m = m_market;

    // The demo: the Jasmine suite has one rule of each kind, a season and a special date in this
    // month, and its extras set; the Sea apartment a weekend price only; the other units none.
    const qint64 monthFirst = dayNumber(m.today().left(8) + QStringLiteral("01"));
    // Seed rules go through the same validation and overlap check as posted ones, so a bad seed
    // would throw out of addPricesRoutes.
    auto demo = [&st](const QString &unit, const QJsonObject &body) { st.add(unit, ruleOf(body)); };
    demo(QStringLiteral("unit-s1"), {{QStringLiteral("kind"), kWeekend},
                                     {QStringLiteral("priceMinor"), 1750000},
                                     {QStringLiteral("weekdays"), QJsonArray{5, 6}}});
    // Covers the 12th to the 22nd of this month. The special date below, on the 7th and 8th, is of
    // another kind and lies outside it.
    demo(QStringLiteral("unit-s1"), {{QStringLiteral("kind"), kSeason},
                                     {QStringLiteral("priceMinor"), 1650000},
                                     {QStringLiteral("from"), ymdOf(monthFirst + 11)},
                                     {QStringLiteral("to"), ymdOf(monthFirst + 21)},
                                     {QStringLiteral("minNights"), 2},
                                     {QStringLiteral("label"), QStringLiteral("Summer")}});
    demo(QStringLiteral("unit-s1"), {{QStringLiteral("kind"), kSpecial},
                                     {QStringLiteral("priceMinor"), 2200000},
                                     {QStringLiteral("from"), ymdOf(monthFirst + 6)},
                                     {QStringLiteral("to"), ymdOf(monthFirst + 7)},
                                     {QStringLiteral("label"), QStringLiteral("Festival")}});
    demo(QStringLiteral("unit-a1"), {{QStringLiteral("kind"), kWeekend},
                                     {QStringLiteral("priceMinor"), 2100000},
                                     {QStringLiteral("weekdays"), QJsonArray{4, 5, 6}}});
    // Stored through the same market call that the PUT pricing route uses.
    m.setPricing(QStringLiteral("unit-s1"), {{QStringLiteral("baseGuests"), 2},
                                             {QStringLiteral("extraGuestFeeMinor"), 150000},
                                             {QStringLiteral("weeklyDiscountBp"), 1250},
                                             {QStringLiteral("taxPerGuestNightMinor"), 20000}});

    route("GET", "organizations/{}/stay/units/{}/price-rules", [&st, &m](const Call &c) {
        // Called only for its lookup; its result is unused.
        m.unitById(c.args.at(1));
        QJsonArray out;
        // Listed in the order added; a unit with no rules gives an empty array.
        for (const Rule &r : st.rules.value(c.args.at(1)))
            out.append(r.toJson());
        return out;
    });
    route("POST", "organizations/{}/stay/units/{}/price-rules", [&st, &m](const Call &c) {
        m.unitById(c.args.at(1));
        // The reply is the stored rule, including its new id.
        return st.add(c.args.at(1), ruleOf(c.body)).toJson();
    });
    route("DELETE", "organizations/{}/stay/units/{}/price-rules/{}", [&st, &m](const Call &c) {
        m.unitById(c.args.at(1));
        QList<Rule> &list = st.rules[c.args.at(1)];
        // Only this unit's list is searched, so an id belonging to another unit's rule answers
        // 404.
        const auto gone = list.removeIf([&](const Rule &r) { return r.id == c.args.at(2); });
        if (gone == 0)
            throw Refusal{404, QStringLiteral("NOT_FOUND"), QStringLiteral("no such rule")};
        return QJsonObject();
    });
    route("PUT", "organizations/{}/stay/units/{}/pricing", [&m](const Call &c) {
        // The body is handed to the market as it is, with no checks here.
        m.setPricing(c.args.at(1), c.body);
        return QJsonObject();
    });
    route("GET", "organizations/{}/stay/units/{}/price-calendar", [&st, &m](const Call &c) {
        const Unit &unit = m.unitById(c.args.at(1));
        const qint64 from = dayOrRefuse(c.query.value(QStringLiteral("from")), "from");
        const qint64 to = dayOrRefuse(c.query.value(QStringLiteral("to")), "to");
        // `to` is excluded from the calendar: the 1st to the 8th gives 7 days, and at most 62 are
        // allowed.
        if (to <= from || to - from > kLongestCalendar)
            throw invalid(QStringLiteral("from before to, at most 62 days"));
        QJsonArray days;
        for (qint64 d = from; d < to; ++d) {
            // The unit's own price is the fallback when no rule covers the day.
            const auto [price, kind] = st.night(unit.id, d, unit.priceMinor);
            QJsonObject o{{QStringLiteral("date"), ymdOf(d)},
                          {QStringLiteral("priceMinor"), price}};
            if (!kind.isEmpty())
                o.insert(QStringLiteral("rule"), kind);
            days.append(o);
        }
        return QJsonObject{{QStringLiteral("days"), days}};
    });
}

} // namespace devserver
