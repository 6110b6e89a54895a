#pragma once

#include "domain/property_records.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

// The property's calendar. Its time is UTC+1 all year round, whatever the computer's zone.
// Days travel as "YYYY-MM-DD" (plain text order is day order) and are counted as day numbers,
// 1970-01-01 being 0. A stay or block from A to B occupies the nights A .. B-1.

// "YYYY-MM-DD" with the year padded to at least four digits.
QString dayText(const QDate &date);
// The date of `t` in its own time spec (UTC fields for a UTC value, local fields for a local one).
QString dayOf(const QDateTime &t);

// Today in property time: `now` plus one hour, as a UTC date. The days the server judges
// ("in the future", "too old") are these, whatever the computer's zone.
QDate propertyDate(const QDateTime &now = QDateTime::currentDateTimeUtc());
QString propertyToday(const QDateTime &now = QDateTime::currentDateTimeUtc());
// The day `days` calendar days after property today (negative for the past).
QString propertyShift(qint64 days, const QDateTime &now = QDateTime::currentDateTimeUtc());

// Three hyphen-separated decimal parts (year, month, day) to a day number; out-of-range months
// and days roll over into the next ones. Anything else is a FormatError.
qint64 dayNumber(const QString &day);
QString ymdOf(qint64 dayNumber);
// The day number of a day the calendar has, in the form dayNumber reads, without rolling over:
// none for "2026-02-30", "2026-03-32", "2026-03-xx" or any other text. How the screens read a
// day the server sent, which they show as sent when it names no day.
std::optional<qint64> calendarDayNumber(const QString &day);

// A set of nights, kept as sorted, disjoint, non-adjacent ranges [first, end) so that a record
// with a far-off day costs nothing more than a near one.
class NightSet
{
public:
    using Range = std::pair<qint64, qint64>;

    NightSet() = default;
    // `ranges` must be sorted and disjoint; adjacent ones are merged.
    explicit NightSet(const QList<Range> &ranges);

    bool contains(qint64 night) const;
    bool isEmpty() const { return m_ranges.isEmpty(); }
    const QList<Range> &ranges() const { return m_ranges; }
    // The range that holds `night` or the first one after it, or end().
    QList<Range>::const_iterator firstEndingAfter(qint64 night) const;
    QList<Range>::const_iterator end() const { return m_ranges.cend(); }

    bool operator==(const NightSet &) const = default;

private:
    QList<Range> m_ranges;
};

// Nights on which all copies of `unit` are taken by its requested, confirmed or checked-in
// bookings plus the copies of `blocks` (the caller passes the unit's own blocks). A night that
// nothing touches is never full, whatever the quantity; a stay or block whose days do not read
// (calendarDayNumber) touches none.
NightSet fullNights(const StayUnit &unit, const QList<Booking> &bookings,
                    const QList<StayBlock> &blocks);

// True when [first, end) holds at least one night and none of them is full.
bool rangeFree(qint64 first, qint64 end, const NightSet &full);

// The smallest full night on or after `arrival`: the latest departure for a stay that begins
// that day. None when there is no such night.
std::optional<qint64> lastCheckOut(qint64 arrival, const NightSet &full);

// One bar of the calendar before it has a lane.
struct BarSpec
{
    qint64 start = 0; // first day covered
    qint64 end = 0;   // first day not covered
    QString label;
    std::optional<Booking> booking; // none for a block
    bool blocked = false;
};

struct CalendarBar
{
    qint64 start = 0;
    qint64 end = 0;
    int lane = 0; // 0 is the top lane
    QString label;
    std::optional<Booking> booking;
    bool blocked = false;
};

// Sorts by start (bars with equal starts keep their input order) and puts each bar into the
// first lane that is free from its start day on, opening a new lane when none is.
QList<CalendarBar> layoutBars(const QList<BarSpec> &bars);
