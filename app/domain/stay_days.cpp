#include "domain/stay_days.h"

#include "domain/format_error.h"

#include <QMap>
#include <QStringList>

#include <algorithm>

namespace {

// Proleptic Gregorian calendar, after Howard Hinnant's days_from_civil and civil_from_days.
qint64 daysFromCivil(qint64 y, qint64 m, qint64 d)
{
    y -= m <= 2;
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const qint64 yoe = y - era * 400;
    const qint64 doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const qint64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

struct Civil
{
    qint64 y;
    qint64 m;
    qint64 d;
};

Civil civilFromDays(qint64 z)
{
    z += 719468;
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const qint64 doe = z - era * 146097;
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const qint64 mp = (5 * doy + 2) / 153;
    const qint64 d = doy - (153 * mp + 2) / 5 + 1;
    const qint64 m = mp < 10 ? mp + 3 : mp - 9;
    return {yoe + era * 400 + (m <= 2), m, d};
}

// The digits of `n` (0 <= n < 10^width) into `out`, padded with zeros.
void putDigits(QChar *out, qint64 n, int width)
{
    for (int i = width - 1; i >= 0; --i, n /= 10)
        out[i] = QLatin1Char(char('0' + n % 10));
}

QString ymdText(qint64 y, qint64 m, qint64 d)
{
    // Every day the server speaks of: written directly, as the general form below would.
    if (y >= 0 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= 31) {
        QString text(10, QLatin1Char('-'));
        QChar *out = text.data();
        putDigits(out, y, 4);
        putDigits(out + 5, m, 2);
        putDigits(out + 8, d, 2);
        return text;
    }
    const QString year = QStringLiteral("%1").arg(y < 0 ? -y : y, 4, 10, QLatin1Char('0'));
    return QStringLiteral("%1%2-%3-%4")
        .arg(y < 0 ? QStringLiteral("-") : QString(), year)
        .arg(m, 2, 10, QLatin1Char('0'))
        .arg(d, 2, 10, QLatin1Char('0'));
}

// Up to nine ASCII digits: enough for any day and small enough for exact arithmetic.
std::optional<qint64> decimalPart(QStringView part)
{
    if (part.isEmpty() || part.size() > 9)
        return std::nullopt;
    qint64 n = 0;
    for (QChar c : part) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        n = n * 10 + (c.unicode() - '0');
    }
    return n;
}

// Far beyond any real count of copies, yet sums of many of them stay inside 64 bits.
constexpr qint64 kCopiesLimit = qint64(1) << 40;

} // namespace

QString dayText(const QDate &date)
{
    return ymdText(date.year(), date.month(), date.day());
}

QString dayOf(const QDateTime &t)
{
    return dayText(t.date());
}

QDate propertyDate(const QDateTime &now)
{
    return now.toUTC().addSecs(3600).date();
}

QString propertyToday(const QDateTime &now)
{
    return dayText(propertyDate(now));
}

QString propertyShift(qint64 days, const QDateTime &now)
{
    return ymdOf(dayNumber(propertyToday(now)) + days);
}

// "YYYY-MM-DD" exactly, the form every day travels in, read without splitting it.
bool fixedDay(QStringView day, std::optional<qint64> &y, std::optional<qint64> &m,
              std::optional<qint64> &d)
{
    if (day.size() != 10 || day[4] != QLatin1Char('-') || day[7] != QLatin1Char('-'))
        return false;
    y = decimalPart(day.first(4));
    m = decimalPart(day.sliced(5, 2));
    d = decimalPart(day.sliced(8, 2));
    return true;
}

namespace {
// The three parts of a day text, none of them when it has not three decimal parts.
void dayParts(const QString &day, std::optional<qint64> &y, std::optional<qint64> &m,
              std::optional<qint64> &d)
{
    if (fixedDay(day, y, m, d))
        return;
    const QList<QStringView> parts = QStringView(day).split(QLatin1Char('-'));
    if (parts.size() == 3) {
        y = decimalPart(parts[0]);
        m = decimalPart(parts[1]);
        d = decimalPart(parts[2]);
    }
}
} // namespace

qint64 dayNumber(const QString &day)
{
    std::optional<qint64> y, m, d;
    dayParts(day, y, m, d);
    if (!y || !m || !d)
        throw FormatError(QStringLiteral("day: expected YYYY-MM-DD"));
    // Month 0 is December of the year before, month 13 January of the next; day 0 is the last
    // day of the month before.
    const qint64 months = *m - 1;
    const qint64 year = *y + (months >= 0 ? months / 12 : -1);
    const qint64 month = (months % 12 + 12) % 12 + 1;
    return daysFromCivil(year, month, 1) + *d - 1;
}

std::optional<qint64> calendarDayNumber(const QString &day)
{
    std::optional<qint64> y, m, d;
    dayParts(day, y, m, d);
    // Year 0 is none either: the calendar of dates goes from 1 BC to AD 1.
    if (!y || !m || !d || *y < 1 || *m < 1 || *m > 12 || *d < 1)
        return std::nullopt;
    const qint64 first = daysFromCivil(*y, *m, 1);
    const qint64 next = *m == 12 ? daysFromCivil(*y + 1, 1, 1) : daysFromCivil(*y, *m + 1, 1);
    if (*d > next - first)
        return std::nullopt;
    return first + *d - 1;
}

QString ymdOf(qint64 n)
{
    const Civil c = civilFromDays(n);
    return ymdText(c.y, c.m, c.d);
}

NightSet::NightSet(const QList<Range> &ranges)
{
    for (const Range &r : ranges) {
        if (!m_ranges.isEmpty() && m_ranges.last().second == r.first)
            m_ranges.last().second = r.second;
        else
            m_ranges.append(r);
    }
}

QList<NightSet::Range>::const_iterator NightSet::firstEndingAfter(qint64 night) const
{
    return std::upper_bound(m_ranges.cbegin(), m_ranges.cend(), night,
                            [](qint64 n, const Range &r) { return n < r.second; });
}

bool NightSet::contains(qint64 night) const
{
    auto it = firstEndingAfter(night);
    return it != end() && it->first <= night;
}

NightSet fullNights(const StayUnit &unit, const QList<Booking> &bookings,
                    const QList<StayBlock> &blocks)
{
    // Changes of (copies taken, ranges covering) at each day where they change.
    QMap<qint64, std::pair<qint64, qint64>> steps;
    auto take = [&steps](qint64 from, qint64 to, qint64 copies) {
        if (from >= to)
            return;
        copies = std::clamp(copies, -kCopiesLimit, kCopiesLimit);
        steps[from].first += copies;
        steps[from].second += 1;
        steps[to].first -= copies;
        steps[to].second -= 1;
    };
    // A stay or block whose days name no day has no nights to take (the server refuses a
    // booking over nights that are taken all the same).
    const auto range = [&take](const QString &from, const QString &to, qint64 copies) {
        const std::optional<qint64> first = calendarDayNumber(from);
        const std::optional<qint64> end = calendarDayNumber(to);
        if (first && end)
            take(*first, *end, copies);
    };
    for (const Booking &b : bookings) {
        if (b.unitId == unit.id && occupiesUnit(b.status))
            range(b.checkIn, b.checkOut, 1);
    }
    for (const StayBlock &b : blocks)
        range(b.from, b.to, b.units);

    QList<NightSet::Range> full;
    qint64 copies = 0;
    qint64 covering = 0;
    for (auto it = steps.cbegin(); it != steps.cend(); ++it) {
        copies += it->first;
        covering += it->second;
        auto next = std::next(it);
        if (next != steps.cend() && covering > 0 && copies >= unit.quantity)
            full.append({it.key(), next.key()});
    }
    return NightSet(full);
}

bool rangeFree(qint64 first, qint64 end, const NightSet &full)
{
    if (first >= end)
        return false;
    auto it = full.firstEndingAfter(first);
    return it == full.end() || it->first >= end;
}

std::optional<qint64> lastCheckOut(qint64 arrival, const NightSet &full)
{
    auto it = full.firstEndingAfter(arrival);
    if (it == full.end())
        return std::nullopt;
    return std::max(it->first, arrival);
}

QList<CalendarBar> layoutBars(const QList<BarSpec> &bars)
{
    QList<BarSpec> sorted = bars;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const BarSpec &a, const BarSpec &b) { return a.start < b.start; });
    QList<qint64> laneEnds;
    QList<CalendarBar> out;
    out.reserve(sorted.size());
    for (const BarSpec &bar : sorted) {
        int lane = 0;
        while (lane < laneEnds.size() && laneEnds[lane] > bar.start)
            ++lane;
        if (lane == laneEnds.size())
            laneEnds.append(bar.end);
        else
            laneEnds[lane] = bar.end;
        out.append({bar.start, bar.end, lane, bar.label, bar.booking, bar.blocked});
    }
    return out;
}
