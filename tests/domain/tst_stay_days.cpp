// The property's calendar: today in property time, day numbers, full nights, free ranges and
// the calendar's lanes.

#include "domain/format_error.h"
#include "domain/stay_days.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimeZone>

namespace {

// Booking of `unitId` with arrival and departure taken as raw text, id "b", confirmed unless told
// otherwise; the days are not checked here, so malformed ones reach the code under test.
Booking booking(const QString &unitId, const char *in, const char *out,
                BookingStatus status = BookingStatus::confirmed)
{
    Booking b;
    b.id = QStringLiteral("b");
    b.unitId = unitId;
    b.checkIn = QLatin1String(in);
    b.checkOut = QLatin1String(out);
    b.status = status;
    return b;
}

// Block with id "k" holding `units` copies from `from` to `to`, both given as raw text.
StayBlock block(const char *from, const char *to, qint64 units)
{
    StayBlock b;
    b.id = QStringLiteral("k");
    b.from = QLatin1String(from);
    b.to = QLatin1String(to);
    b.units = units;
    return b;
}

// Unit "u1" with `quantity` copies; bookings made with unit id "u1" belong to it.
StayUnit unit(qint64 quantity)
{
    StayUnit u;
    u.id = QStringLiteral("u1");
    u.quantity = quantity;
    return u;
}

// Expands each half-open range [first, end) into day texts, in the order ranges() gives them; {10,
// 12} gives nights 10 and 11.
QStringList nightsOf(const NightSet &set)
{
    QStringList out;
    for (const auto &[first, end] : set.ranges()) {
        for (qint64 d = first; d < end; ++d)
            out.append(ymdOf(d));
    }
    return out;
}

// Day number of a YYYY-MM-DD text, counted from 1970-01-01 as 0.
qint64 d(const char *day)
{
    return dayNumber(QLatin1String(day));
}

// NightSet built directly from half-open ranges.
NightSet nights(std::initializer_list<NightSet::Range> ranges)
{
    return NightSet(QList<NightSet::Range>(ranges));
}

} // namespace

// Lets statuses and night sets serve as test data columns.
Q_DECLARE_METATYPE(BookingStatus)
Q_DECLARE_METATYPE(NightSet)

class TestStayDays : public QObject
{
    Q_OBJECT

private slots:
    void propertyToday_data();
    void propertyToday();
    void shift_data();
    void shift();
    void dayNumbers_data();
    void dayNumbers();
    void dayNumbersAgreeWithTheCalendar();
    void rollover_data();
    void rollover();
    void badDays_data();
    void badDays();
    void dayWriting();
    void activeStatuses_data();
    void activeStatuses();
    void fullNights_data();
    void fullNights();
    void farDepartureStaysCheap();
    void stayWithoutDaysTakesNoNights_data();
    void stayWithoutDaysTakesNoNights();
    void calendarDays_data();
    void calendarDays();
    void rangeFree_data();
    void rangeFree();
    void lastCheckOut_data();
    void lastCheckOut();
    void lanes_data();
    void lanes();
    void lanesCarryTheirBars();
};

// The rows put the property's midnight at 23:00 UTC both on 31 December and in July, whatever zone
// `now` is expressed in.
void TestStayDays::propertyToday_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("today");

    const QDate eve(2026, 12, 31);
    QTest::newRow("23:30 UTC on 31 December")
        << QDateTime(eve, QTime(23, 30), Qt::UTC) << "2027-01-01";
    // 22:59:59 is the last second of the old day; 23:00 exactly, in the next row, is already the
    // new one.
    QTest::newRow("22:59 UTC on 31 December")
        << QDateTime(eve, QTime(22, 59, 59), Qt::UTC) << "2026-12-31";
    QTest::newRow("23:00 UTC exactly") << QDateTime(eve, QTime(23, 0), Qt::UTC) << "2027-01-01";
    QTest::newRow("end of February in a leap year")
        << QDateTime(QDate(2028, 2, 28), QTime(23, 15), Qt::UTC) << "2028-02-29";
    QTest::newRow("end of a 30-day month")
        << QDateTime(QDate(2026, 4, 30), QTime(23, 0), Qt::UTC) << "2026-05-01";
    // The same instants given in other zones.
    QTest::newRow("UTC+3 after local midnight")
        << QDateTime(QDate(2027, 1, 1), QTime(1, 59), QTimeZone(3 * 3600)) << "2026-12-31";
    // 02:00 at UTC+3 is 23:00 UTC, exactly the boundary.
    QTest::newRow("UTC+3 past the boundary")
        << QDateTime(QDate(2027, 1, 1), QTime(2, 0), QTimeZone(3 * 3600)) << "2027-01-01";
    // 00:30 in Paris summer time is 22:30 UTC, so the property is still on 30 June although Paris
    // is already on 1 July.
    QTest::newRow("summer time in Paris")
        << QDateTime(QDate(2026, 7, 1), QTime(0, 30), QTimeZone("Europe/Paris")) << "2026-06-30";
    // Relies on main setting TZ to New York: 18:30 there in July is 22:30 UTC, one minute-range
    // short of the boundary.
    QTest::newRow("machine's local zone (New York, daylight saving)")
        << QDateTime(QDate(2026, 7, 1), QTime(18, 30), Qt::LocalTime) << "2026-07-01";
    // 19:00 in New York in July is 23:00 UTC, so the property has moved to 2 July.
    QTest::newRow("machine's local zone past the boundary")
        << QDateTime(QDate(2026, 7, 1), QTime(19, 0), Qt::LocalTime) << "2026-07-02";
}

void TestStayDays::propertyToday()
{
    QFETCH(QDateTime, now);
    QFETCH(QString, today);
    QCOMPARE(::propertyToday(now), today);
}

// Most rows start at noon UTC, well clear of the 23:00 boundary, so they test only the day
// arithmetic; the last row starts past the boundary.
void TestStayDays::shift_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<qint64>("days");
    QTest::addColumn<QString>("expected");

    auto at = [](int y, int m, int day) {
        return QDateTime(QDate(y, m, day), QTime(12, 0), Qt::UTC);
    };
    QTest::newRow("40 days back") << at(2026, 3, 10) << qint64(-40) << "2026-01-29";
    QTest::newRow("into 29 February") << at(2028, 2, 28) << qint64(1) << "2028-02-29";
    QTest::newRow("over 28 February") << at(2027, 2, 28) << qint64(1) << "2027-03-01";
    QTest::newRow("into the next year") << at(2026, 12, 31) << qint64(1) << "2027-01-01";
    QTest::newRow("a year back") << at(2026, 3, 1) << qint64(-365) << "2025-03-01";
    QTest::newRow("none") << at(2026, 3, 10) << qint64(0) << "2026-03-10";
    // 23:30 UTC on 31 March is already 1 April for the property, so one day on gives 2 April.
    QTest::newRow("from property today, not the UTC date")
        << QDateTime(QDate(2026, 3, 31), QTime(23, 30), Qt::UTC) << qint64(1) << "2026-04-02";
}

void TestStayDays::shift()
{
    QFETCH(QDateTime, now);
    QFETCH(qint64, days);
    QFETCH(QString, expected);
    QCOMPARE(propertyShift(days, now), expected);
}

// Day numbers count from 1970-01-01 as 0 and go negative before it; the 2000 and 2100 rows check
// the century leap rules in both directions.
void TestStayDays::dayNumbers_data()
{
    QTest::addColumn<QString>("day");
    QTest::addColumn<qint64>("number");

    QTest::newRow("epoch") << "1970-01-01" << qint64(0);
    QTest::newRow("day after") << "1970-01-02" << qint64(1);
    QTest::newRow("day before") << "1969-12-31" << qint64(-1);
    QTest::newRow("1 March 2000") << "2000-03-01" << qint64(11017);
    QTest::newRow("29 February 2000") << "2000-02-29" << qint64(11016);
    QTest::newRow("1 March 2100 (no leap day)") << "2100-03-01" << qint64(47541);
    QTest::newRow("31 December 2026") << "2026-12-31" << qint64(20818);
    QTest::newRow("1 January 2027") << "2027-01-01" << qint64(20819);
    // Year 1 and a five-digit year must both convert and be written back exactly, with the year
    // padded to four digits.
    QTest::newRow("year 1") << "0001-01-01" << qint64(-719162);
    QTest::newRow("five-digit year") << "10000-01-01" << qint64(2932897);
}

// Checks both directions, so ymdOf must also reproduce the text exactly as written.
void TestStayDays::dayNumbers()
{
    QFETCH(QString, day);
    QFETCH(qint64, number);
    QCOMPARE(dayNumber(day), number);
    QCOMPARE(ymdOf(number), day);
}

void TestStayDays::dayNumbersAgreeWithTheCalendar()
{
    // Every day from 1900 to 2200 against Qt's own calendar, both ways.
    const QDate epoch(1970, 1, 1);
    // Compares against QDate::addDays and its ISO text; the first day that disagrees stops the
    // test.
    for (qint64 n = -25567; n <= 84006; ++n) {
        const QString text = epoch.addDays(n).toString(Qt::ISODate);
        if (ymdOf(n) != text || dayNumber(text) != n)
            QFAIL(qPrintable(QStringLiteral("day %1 (%2)").arg(n).arg(text)));
    }
}

// dayNumber does not refuse months or days out of range but carries them over: 30 February 2026 is
// 2 March (28 days in February, then 2), month 0 is December of the year before, and day 0 is the
// month's previous last day.
void TestStayDays::rollover_data()
{
    QTest::addColumn<QString>("day");
    QTest::addColumn<QString>("same");

    QTest::newRow("30 February") << "2026-02-30"
                                 << "2026-03-02";
    QTest::newRow("month 13") << "2026-13-01"
                              << "2027-01-01";
    QTest::newRow("month 0") << "2026-00-10"
                             << "2025-12-10";
    QTest::newRow("day 0") << "2026-03-00"
                           << "2026-02-28";
    QTest::newRow("day 32 of December") << "2026-12-32"
                                        << "2027-01-01";
    // Single-digit months and days are accepted.
    QTest::newRow("short parts") << "2026-3-1"
                                 << "2026-03-01";
}

void TestStayDays::rollover()
{
    QFETCH(QString, day);
    QFETCH(QString, same);
    QCOMPARE(dayNumber(day), dayNumber(same));
}

// Texts dayNumber refuses with FormatError: the wrong number of parts, other separators, signs,
// leading space, non-ASCII digits, a time part and an oversized year.
void TestStayDays::badDays_data()
{
    QTest::addColumn<QString>("day");
    QTest::newRow("empty") << "";
    QTest::newRow("two parts") << "2026-03";
    QTest::newRow("four parts") << "2026-03-10-01";
    QTest::newRow("slashes") << "2026/03/10";
    QTest::newRow("letters") << "2026-0a-10";
    QTest::newRow("empty part") << "2026--10";
    QTest::newRow("negative year") << "-2026-03-10";
    QTest::newRow("plus sign") << "+2026-03-10";
    QTest::newRow("space") << " 2026-03-10";
    QTest::newRow("instant") << "2026-03-10T10:00:00Z";
    QTest::newRow("Arabic-Indic digits") << QString::fromUtf8("٢٠٢٦-03-10");
    QTest::newRow("huge year") << "99999999999999999999-01-01";
}

void TestStayDays::badDays()
{
    QFETCH(QString, day);
    QVERIFY_THROWS_EXCEPTION(FormatError, dayNumber(day));
}

// dayText pads the year to four digits; dayOf uses the date in the zone the value carries, not the
// property's day.
void TestStayDays::dayWriting()
{
    QCOMPARE(dayText(QDate(999, 1, 5)), QStringLiteral("0999-01-05"));
    QCOMPARE(dayText(QDate(2026, 3, 9)), QStringLiteral("2026-03-09"));
    const QDateTime utc(QDate(2026, 12, 31), QTime(23, 30), Qt::UTC);
    QCOMPARE(dayOf(utc), QStringLiteral("2026-12-31"));
    // One hour ahead of UTC, 23:30 becomes 00:30 on 1 January.
    QCOMPARE(dayOf(utc.toOffsetFromUtc(3600)), QStringLiteral("2027-01-01"));
    QCOMPARE(dayOf(utc.toLocalTime()), QStringLiteral("2026-12-31")); // New York: 18:30
}

// Only requested, confirmed and checked-in bookings hold a copy; every other status leaves its
// nights free.
void TestStayDays::activeStatuses_data()
{
    QTest::addColumn<BookingStatus>("status");
    QTest::addColumn<bool>("takesACopy");
    QTest::newRow("requested") << BookingStatus::requested << true;
    QTest::newRow("confirmed") << BookingStatus::confirmed << true;
    QTest::newRow("checked in") << BookingStatus::checkedIn << true;
    QTest::newRow("declined") << BookingStatus::declined << false;
    QTest::newRow("expired") << BookingStatus::expired << false;
    QTest::newRow("cancelled") << BookingStatus::cancelled << false;
    QTest::newRow("completed") << BookingStatus::completed << false;
    QTest::newRow("no show") << BookingStatus::noShow << false;
}

void TestStayDays::activeStatuses()
{
    QFETCH(BookingStatus, status);
    QFETCH(bool, takesACopy);
    // With one copy, a holding booking fills 10 and 11 March; the departure day, 12 March, stays
    // out.
    const NightSet full =
        ::fullNights(unit(1), {booking("u1", "2026-03-10", "2026-03-12", status)}, {});
    const QStringList expected =
        takesACopy ? QStringList{"2026-03-10", "2026-03-11"} : QStringList{};
    QCOMPARE(nightsOf(full), expected);
}

// A night is full once the bookings and blocks on it take at least the unit's quantity; departure
// days and block ends are exclusive.
void TestStayDays::fullNights_data()
{
    QTest::addColumn<qint64>("quantity");
    QTest::addColumn<QList<Booking>>("bookings");
    QTest::addColumn<QList<StayBlock>>("blocks");
    QTest::addColumn<QStringList>("full");

    QTest::newRow("departure day stays free")
        << qint64(1) << QList<Booking>{booking("u1", "2026-03-10", "2026-03-12")}
        << QList<StayBlock>{} << QStringList{"2026-03-10", "2026-03-11"};
    QTest::newRow("another unit's booking")
        << qint64(1) << QList<Booking>{booking("u2", "2026-03-10", "2026-03-12")}
        << QList<StayBlock>{} << QStringList{};
    // 1 booked plus 2 blocked is 3, the full quantity; in the next row, with 1 blocked, only 2 of
    // 3 copies are taken.
    QTest::newRow("booking and block of 2 fill 3 copies")
        << qint64(3) << QList<Booking>{booking("u1", "2026-03-10", "2026-03-11")}
        << QList<StayBlock>{block("2026-03-10", "2026-03-11", 2)} << QStringList{"2026-03-10"};
    QTest::newRow("booking and block of 1 leave a copy")
        << qint64(3) << QList<Booking>{booking("u1", "2026-03-10", "2026-03-11")}
        << QList<StayBlock>{block("2026-03-10", "2026-03-11", 1)} << QStringList{};
    // On two copies, nights 10, 11, 14 and 15 hold one booking each, while 12 and 13 hold both and
    // fill up.
    QTest::newRow("overlap of two bookings on 2 copies")
        << qint64(2)
        << QList<Booking>{booking("u1", "2026-03-10", "2026-03-14"),
                          booking("u1", "2026-03-12", "2026-03-16")}
        << QList<StayBlock>{} << QStringList{"2026-03-12", "2026-03-13"};
    // The bookings are given out of order, yet the result comes back sorted, and day 12 appears
    // only once.
    QTest::newRow("back to back on 1 copy")
        << qint64(1)
        << QList<Booking>{booking("u1", "2026-03-12", "2026-03-13"),
                          booking("u1", "2026-03-10", "2026-03-12")}
        << QList<StayBlock>{} << QStringList{"2026-03-10", "2026-03-11", "2026-03-12"};
    QTest::newRow("across the year end")
        << qint64(1) << QList<Booking>{booking("u1", "2026-12-30", "2027-01-02")}
        << QList<StayBlock>{} << QStringList{"2026-12-30", "2026-12-31", "2027-01-01"};
    QTest::newRow("across a leap day")
        << qint64(1) << QList<Booking>{booking("u1", "2028-02-28", "2028-03-01")}
        << QList<StayBlock>{} << QStringList{"2028-02-28", "2028-02-29"};
    // With quantity 0 a night is full as soon as any booking or block covers it, even a block of 0
    // copies; nights nothing covers stay free.
    QTest::newRow("quantity 0: touched days only")
        << qint64(0) << QList<Booking>{booking("u1", "2026-03-10", "2026-03-11")}
        << QList<StayBlock>{block("2026-03-20", "2026-03-21", 0)}
        << QStringList{"2026-03-10", "2026-03-20"};
    QTest::newRow("a block of 0 copies takes nothing")
        << qint64(1) << QList<Booking>{} << QList<StayBlock>{block("2026-03-20", "2026-03-21", 0)}
        << QStringList{};
    QTest::newRow("block over the whole unit")
        << qint64(4) << QList<Booking>{} << QList<StayBlock>{block("2026-03-30", "2026-04-02", 4)}
        << QStringList{"2026-03-30", "2026-03-31", "2026-04-01"};
    // An arrival after the departure, or on the same day as it, covers no nights.
    QTest::newRow("inverted stay adds nothing")
        << qint64(1) << QList<Booking>{booking("u1", "2026-03-12", "2026-03-10")}
        << QList<StayBlock>{} << QStringList{};
    QTest::newRow("empty stay adds nothing")
        << qint64(1) << QList<Booking>{booking("u1", "2026-03-12", "2026-03-12")}
        << QList<StayBlock>{} << QStringList{};
    // Adding two blocks of the largest qint64 would overflow a qint64; the set must still hold
    // just the one night they cover.
    QTest::newRow("absurd block counts stay sane")
        << qint64(2) << QList<Booking>{booking("u1", "2026-03-10", "2026-03-11")}
        << QList<StayBlock>{block("2026-03-10", "2026-03-11", std::numeric_limits<qint64>::max()),
                            block("2026-03-10", "2026-03-11", std::numeric_limits<qint64>::max())}
        << QStringList{"2026-03-10"};
}

// Besides comparing the expansion, this checks contains() for each night and that the days just
// before the first and after the last night are not in the set.
void TestStayDays::fullNights()
{
    QFETCH(qint64, quantity);
    QFETCH(QList<Booking>, bookings);
    QFETCH(QList<StayBlock>, blocks);
    QFETCH(QStringList, full);
    const NightSet set = ::fullNights(unit(quantity), bookings, blocks);
    QCOMPARE(nightsOf(set), full);
    for (const QString &night : full)
        QVERIFY(set.contains(dayNumber(night)));
    if (!full.isEmpty()) {
        QVERIFY(!set.contains(dayNumber(full.first()) - 1));
        QVERIFY(!set.contains(dayNumber(full.last()) + 1));
    }
}

// A stay that ends in year 999999999 must remain a single range rather than one entry per night,
// and the whole test gets one second.
void TestStayDays::farDepartureStaysCheap()
{
    // A departure thousands of years away must not freeze the calendar.
    QElapsedTimer timer;
    timer.start();
    const NightSet set =
        ::fullNights(unit(1), {booking("u1", "2026-03-10", "999999999-12-31")}, {});
    QVERIFY(set.contains(d("5000-06-01")));
    QVERIFY(!set.contains(d("2026-03-09")));
    QCOMPARE(set.ranges().size(), 1);
    // lastCheckOut from 1 January returns the first full night on or after that arrival, here 10
    // March.
    QCOMPARE(::lastCheckOut(d("2026-01-01"), set), std::optional<qint64>(d("2026-03-10")));
    QVERIFY(timer.elapsed() < 1000);
}

// A stay or block whose days name no day takes no night; the others still count.
void TestStayDays::stayWithoutDaysTakesNoNights_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::newRow("departure as a word") << "2026-03-10"
                                         << "soon";
    QTest::newRow("arrival in another form") << "10/03/2026"
                                             << "2026-03-12";
    QTest::newRow("30 February") << "2026-02-27"
                                 << "2026-02-30";
    QTest::newRow("32 March") << "2026-03-10"
                              << "2026-03-32";
    QTest::newRow("letters for the day") << "2026-03-10"
                                         << "2026-03-xx";
}

// Each bad stay is paired with a good one on 20 or 25 March; only the good one's night may show,
// checked once for bookings and once for blocks.
void TestStayDays::stayWithoutDaysTakesNoNights()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    // The helpers take const char *, so the fetched texts pass through Latin-1 byte arrays that
    // live until the test ends.
    const QByteArray a = from.toLatin1();
    const QByteArray b = to.toLatin1();
    const QList<Booking> bookings{booking("u1", a.constData(), b.constData()),
                                  booking("u1", "2026-03-20", "2026-03-21")};
    const QList<StayBlock> blocks{block(a.constData(), b.constData(), 1),
                                  block("2026-03-25", "2026-03-26", 1)};
    QCOMPARE(nightsOf(::fullNights(unit(1), bookings, {})), QStringList{"2026-03-20"});
    QCOMPARE(nightsOf(::fullNights(unit(1), {}, blocks)), QStringList{"2026-03-25"});
}

// calendarDayNumber accepts only real calendar days and returns no value for the rest, where
// dayNumber would carry over; year 0, letters, empty text and instants are refused too.
void TestStayDays::calendarDays_data()
{
    QTest::addColumn<QString>("day");
    QTest::addColumn<QString>("read"); // empty: names no day
    QTest::newRow("plain") << "2026-03-10"
                           << "2026-03-10";
    QTest::newRow("short parts") << "2026-3-1"
                                 << "2026-03-01";
    QTest::newRow("leap day") << "2028-02-29"
                              << "2028-02-29";
    QTest::newRow("31 December") << "2026-12-31"
                                 << "2026-12-31";
    QTest::newRow("29 February of a common year") << "2026-02-29" << QString();
    QTest::newRow("30 February") << "2026-02-30" << QString();
    QTest::newRow("32 March") << "2026-03-32" << QString();
    QTest::newRow("31 April") << "2026-04-31" << QString();
    QTest::newRow("month 13") << "2026-13-01" << QString();
    QTest::newRow("month 0") << "2026-00-10" << QString();
    QTest::newRow("day 0") << "2026-03-00" << QString();
    QTest::newRow("year 0") << "0000-03-10" << QString();
    QTest::newRow("letters") << "2026-03-xx" << QString();
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("instant") << "2026-03-10T10:00:00Z" << QString();
}

// For days that read, the number must match dayNumber and be written back in padded form.
void TestStayDays::calendarDays()
{
    QFETCH(QString, day);
    QFETCH(QString, read);
    const std::optional<qint64> n = calendarDayNumber(day);
    if (read.isEmpty()) {
        QCOMPARE(n, std::nullopt);
        return;
    }
    QVERIFY(n);
    QCOMPARE(ymdOf(*n), read);
    QCOMPARE(*n, dayNumber(day));
}

// A stay from first to end needs nights first to end-1 free, because the end day is the departure;
// an empty or inverted range is never free.
void TestStayDays::rangeFree_data()
{
    QTest::addColumn<qint64>("first");
    QTest::addColumn<qint64>("end");
    QTest::addColumn<NightSet>("full");
    QTest::addColumn<bool>("free");

    const NightSet full = nights({{10, 12}, {20, 21}}); // nights 10, 11 and 20
    QTest::newRow("same day") << qint64(5) << qint64(5) << NightSet() << false;
    QTest::newRow("inverted") << qint64(6) << qint64(5) << NightSet() << false;
    QTest::newRow("nothing full") << qint64(1) << qint64(30) << NightSet() << true;
    // Uses nights 5 to 9; day 10 is the departure, so it may be full.
    QTest::newRow("ends on the first full night") << qint64(5) << qint64(10) << full << true;
    // Nights 5 to 10 include full night 10.
    QTest::newRow("last night full") << qint64(5) << qint64(11) << full << false;
    QTest::newRow("first night full") << qint64(11) << qint64(15) << full << false;
    // Arriving on 12, the first day after full nights 10 and 11, leaves 12 to 19, all of them
    // free.
    QTest::newRow("starts on the day after") << qint64(12) << qint64(20) << full << true;
    QTest::newRow("spans a full night") << qint64(15) << qint64(25) << full << false;
    QTest::newRow("after everything") << qint64(21) << qint64(40) << full << true;
    QTest::newRow("one night, full") << qint64(20) << qint64(21) << full << false;
}

void TestStayDays::rangeFree()
{
    QFETCH(qint64, first);
    QFETCH(qint64, end);
    QFETCH(NightSet, full);
    QFETCH(bool, free);
    QCOMPARE(::rangeFree(first, end, full), free);
}

// The latest departure is the first full night on or after the arrival, with no value when no full
// night lies ahead.
void TestStayDays::lastCheckOut_data()
{
    QTest::addColumn<qint64>("arrival");
    QTest::addColumn<NightSet>("full");
    QTest::addColumn<std::optional<qint64>>("latest");

    const NightSet full = nights({{10, 12}, {20, 21}});
    QTest::newRow("before everything") << qint64(3) << full << std::optional<qint64>(10);
    // Arriving on full night 11 gives 11, a departure on the arrival day itself.
    QTest::newRow("arrival night full") << qint64(11) << full << std::optional<qint64>(11);
    QTest::newRow("between") << qint64(12) << full << std::optional<qint64>(20);
    // Arrival 21 is after the last full night, 20, so nothing limits the stay.
    QTest::newRow("after every full night") << qint64(21) << full << std::optional<qint64>();
    QTest::newRow("nothing full") << qint64(3) << NightSet() << std::optional<qint64>();
}

void TestStayDays::lastCheckOut()
{
    QFETCH(qint64, arrival);
    QFETCH(NightSet, full);
    QFETCH(std::optional<qint64>, latest);
    QCOMPARE(::lastCheckOut(arrival, full), latest);
}

using Span = std::pair<qint64, qint64>;

// layoutBars sorts bars by start, keeping input order for equal starts, and gives each bar the
// lowest lane whose bars have all ended by that start; an end equal to a start does not clash.
void TestStayDays::lanes_data()
{
    QTest::addColumn<QList<Span>>("bars");
    QTest::addColumn<QList<Span>>("sorted");
    QTest::addColumn<QList<int>>("lanes");

    QTest::newRow("overlap sorted in between")
        << QList<Span>{{1, 3}, {3, 5}, {2, 4}} << QList<Span>{{1, 3}, {2, 4}, {3, 5}}
        << QList<int>{0, 1, 0};
    QTest::newRow("departure and arrival share a lane")
        << QList<Span>{{5, 8}, {1, 5}, {8, 9}} << QList<Span>{{1, 5}, {5, 8}, {8, 9}}
        << QList<int>{0, 0, 0};
    QTest::newRow("three at once, then room again")
        << QList<Span>{{1, 10}, {2, 4}, {3, 6}, {4, 7}, {6, 8}}
        << QList<Span>{{1, 10}, {2, 4}, {3, 6}, {4, 7}, {6, 8}} << QList<int>{0, 1, 2, 1, 2};
    // {5, 30} finds lane 0 busy until 20 and lane 1 until 6, so it takes lane 2; {7, 8} then
    // reuses lane 1.
    QTest::newRow("upper lane first")
        << QList<Span>{{1, 20}, {2, 3}, {5, 6}, {5, 30}, {7, 8}}
        << QList<Span>{{1, 20}, {2, 3}, {5, 6}, {5, 30}, {7, 8}} << QList<int>{0, 1, 1, 2, 1};
    // Bars that share a start stay in input order rather than being sorted by end, and each one
    // opens a new lane.
    QTest::newRow("same start keeps input order")
        << QList<Span>{{4, 6}, {4, 9}, {4, 5}} << QList<Span>{{4, 6}, {4, 9}, {4, 5}}
        << QList<int>{0, 1, 2};
    QTest::newRow("nested") << QList<Span>{{1, 30}, {10, 12}, {12, 14}}
                            << QList<Span>{{1, 30}, {10, 12}, {12, 14}} << QList<int>{0, 1, 1};
    QTest::newRow("none") << QList<Span>{} << QList<Span>{} << QList<int>{};
}

void TestStayDays::lanes()
{
    QFETCH(QList<Span>, bars);
    QFETCH(QList<Span>, sorted);
    QFETCH(QList<int>, lanes);
    QList<BarSpec> specs;
    // Each spec gets an empty label, no booking and no block flag; only start, end and lane are
    // read back.
    for (const auto &[start, end] : bars)
        specs.append({start, end, QString(), std::nullopt, false});
    const QList<CalendarBar> out = layoutBars(specs);
    QList<Span> gotSpans;
    QList<int> gotLanes;
    for (const CalendarBar &b : out) {
        gotSpans.append({b.start, b.end});
        gotLanes.append(b.lane);
    }
    QCOMPARE(gotSpans, sorted);
    QCOMPARE(gotLanes, lanes);
}

// Label, booking and block flag must travel with their bar through the sort: the booking starts a
// day earlier, so it comes first in lane 0, and the overlapping block goes to lane 1.
void TestStayDays::lanesCarryTheirBars()
{
    const Booking b = booking("u1", "2026-03-10", "2026-03-12");
    const QList<CalendarBar> out = layoutBars(
        {{d("2026-03-11"), d("2026-03-14"), QStringLiteral("Blocked"), std::nullopt, true},
         {d("2026-03-10"), d("2026-03-12"), QStringLiteral("Amina"), b, false}});
    QCOMPARE(out.size(), 2);
    QCOMPARE(out[0].label, QStringLiteral("Amina"));
    QVERIFY(out[0].booking && out[0].booking->checkIn == b.checkIn);
    QVERIFY(!out[0].blocked);
    QCOMPARE(out[0].lane, 0);
    QCOMPARE(out[1].label, QStringLiteral("Blocked"));
    QVERIFY(!out[1].booking);
    QVERIFY(out[1].blocked);
    QCOMPARE(out[1].lane, 1);
}

// A hand-written main, so that TZ is set before the application object exists and before any local
// time is read; the "machine's local zone" rows and dayWriting's New York check depend on it.
int main(int argc, char **argv)
{
    // A zone with daylight saving far from the property's: local time must play no part.
    qputenv("TZ", "America/New_York");
    QCoreApplication app(argc, argv);
    TestStayDays test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_stay_days.moc"
