/*
 * Formats percentages, ratings, countdowns, clock times and calendar days for texts in Arabic,
 * French or English. Month and weekday names come from fixed arrays indexed from 1 through nameIn.
 * Day texts are read by calendarDay, which uses calendarDayNumber's count of days from 1970-01-01.
 * The parse-based functions throw FormatError on a text that names no day, while the OrText
 * variants fall back to the raw text. Numbers, times and raw texts are wrapped in left-to-right
 * isolates, so they keep their order inside Arabic text.
 */
#include "l10n/text_format.h"

#include "domain/format_error.h"
#include "domain/stay_days.h"

#include <QLocale>

#include <array>
#include <cmath>
#include <cstdlib>

namespace {

using Names7 = std::array<const char16_t *, 7>;
using Names12 = std::array<const char16_t *, 12>;

// January is at index 0. nameIn subtracts one, so month 1 reads this entry.
const Names12 kMonthsAr{u"يناير", u"فبراير", u"مارس",   u"أبريل",  u"مايو",   u"يونيو",
                        u"يوليو", u"أغسطس",  u"سبتمبر", u"أكتوبر", u"نوفمبر", u"ديسمبر"};
const Names12 kMonthsFr{u"janvier", u"février", u"mars",      u"avril",   u"mai",      u"juin",
                        u"juillet", u"août",    u"septembre", u"octobre", u"novembre", u"décembre"};
const Names12 kMonthsEn{u"January",   u"February", u"March",    u"April",
                        u"May",       u"June",     u"July",     u"August",
                        u"September", u"October",  u"November", u"December"};

// Monday comes first, matching QDate::dayOfWeek, where 1 is Monday and 7 is Sunday.
const Names7 kWeekdaysAr{u"الاثنين", u"الثلاثاء", u"الأربعاء", u"الخميس",
                         u"الجمعة",  u"السبت",    u"الأحد"};
const Names7 kWeekdaysFr{u"lundi",    u"mardi",  u"mercredi", u"jeudi",
                         u"vendredi", u"samedi", u"dimanche"};
const Names7 kWeekdaysEn{u"Monday", u"Tuesday",  u"Wednesday", u"Thursday",
                         u"Friday", u"Saturday", u"Sunday"};

// The field width is 2 with '0' as the fill, so 7 gives "07" and 12 stays "12". Wider values such
// as 100 are not cut.
QString twoDigits(qint64 n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// Entry `index` (from 1) of the list of a language; Arabic for any code but "fr" and "en".
template <std::size_t N>
QString nameIn(const QString &language, int index, const std::array<const char16_t *, N> &ar,
               const std::array<const char16_t *, N> &fr, const std::array<const char16_t *, N> &en)
{
    // An index outside 1..N gives an empty string, so monthName(language, 0) is "". The language
    // test is exact: "FR" or "fr-DZ" reads as Arabic.
    if (index < 1 || index > int(N))
        return {};
    const auto &names = language == QLatin1String("fr")   ? fr
                        : language == QLatin1String("en") ? en
                                                          : ar;
    return QString::fromUtf16(names[index - 1]);
}

// The day number is not padded, so the 5th gives "5 January". The same day-then-month order is
// used in all three languages.
QString dayAndMonth(const QString &language, const QDate &d)
{
    return QString::number(d.day()) + QLatin1Char(' ') + monthName(language, d.month());
}

} // namespace

QString ltrIsolate(const QString &text)
{
    return kLeftToRightIsolate + text + kPopDirectionalIsolate;
}

QString maskedPhoneLtr(const QString &text)
{
    return kLeftToRightMark + text;
}

QString percentText(qint64 value)
{
    return ltrIsolate(QString::number(value) + QLatin1Char('%'));
}

QString basisPointsPercent(qint64 basisPoints)
{
    // Rounding is applied to the absolute value and the sign is put back afterwards, so halves
    // round away from zero. For example, -7350 gives (7350 + 50) / 100 = 74, which becomes -74. In
    // the other direction, 49 gives 0 and 50 gives 1.
    const qint64 whole = (std::abs(basisPoints) + 50) / 100;
    return percentText(basisPoints < 0 ? -whole : whole);
}

QString averageText(double average)
{
    // 'g' with FloatingPointShortest gives the shortest text that reads back as the same double,
    // so 4.5 gives "4.5" and 4.0 gives "4". isfinite is needed because trunc(inf) equals inf;
    // without it, infinity would come out as "inf.0".
    QString text = QString::number(average, 'g', QLocale::FloatingPointShortest);
    if (std::isfinite(average) && std::trunc(average) == average)
        text += QStringLiteral(".0");
    return text;
}

QString remaining(std::chrono::milliseconds duration)
{
    using namespace std::chrono;
    // duration_cast truncates, so 1999 ms counts as 1 s, and any negative result is raised to 0.
    // For example, 3725 s gives 1 hour, 2 minutes and 5 seconds, which is "1:02:05". Hours are not
    // padded.
    const qint64 total = std::max<qint64>(0, duration_cast<seconds>(duration).count());
    const qint64 hours = total / 3600;
    const qint64 minutes = total / 60 % 60;
    const qint64 secs = total % 60;
    const QString mmss = twoDigits(minutes) + QLatin1Char(':') + twoDigits(secs);
    return hours > 0 ? QString::number(hours) + QLatin1Char(':') + mmss : mmss;
}

QString clockHm(const QDateTime &instant)
{
    // The instant is first converted to local time, so a UTC timestamp shows the wall-clock time
    // of this machine.
    const QTime t = instant.toLocalTime().time();
    return ltrIsolate(twoDigits(t.hour()) + QLatin1Char(':') + twoDigits(t.minute()));
}

QString monthName(const QString &language, int month)
{
    return nameIn(language, month, kMonthsAr, kMonthsFr, kMonthsEn);
}

QString weekdayName(const QString &language, int weekday)
{
    return nameIn(language, weekday, kWeekdaysAr, kWeekdaysFr, kWeekdaysEn);
}

QString weekdayShort(const QString &language, int weekday)
{
    const QString name = weekdayName(language, weekday);
    // For example, "mercredi" gives "mer" and "Wednesday" gives "Wed". An out-of-range weekday
    // stays empty in every language.
    return language == QLatin1String("fr") || language == QLatin1String("en") ? name.left(3) : name;
}

std::optional<QDate> calendarDay(const QString &day)
{
    // The day arithmetic of the property calendar decides what a day text means; a day the
    // calendar does not have ("2025-13-40") is none, never another one.
    const std::optional<qint64> n = calendarDayNumber(day);
    if (!n)
        return std::nullopt;
    // The day count is taken as days after 1970-01-01, so n = 0 is that date itself.
    return QDate(1970, 1, 1).addDays(*n);
}

QDate parseCalendarDay(const QString &day)
{
    const std::optional<QDate> d = calendarDay(day);
    // The strict path: callers that must show a real day get an exception here instead of an
    // invalid QDate.
    if (!d)
        throw FormatError(QStringLiteral("day: not a day of the calendar"));
    return *d;
}

QString longDay(const QString &language, const QString &day)
{
    const QDate d = parseCalendarDay(day);
    // dayOfWeek's Monday=1 numbering matches kWeekdays*, so no shift is needed.
    return weekdayName(language, d.dayOfWeek()) + QLatin1Char(' ') + dayAndMonth(language, d);
}

QString shortDay(const QString &language, const QString &day)
{
    return dayAndMonth(language, parseCalendarDay(day));
}

QString rangeLabel(const QString &language, const QString &first, const QString &last)
{
    const QDate a = parseCalendarDay(first);
    const QDate b = parseCalendarDay(last);
    // Both days must share the month and the year. 2026-01-03 to 2026-01-07 gives "3–7 January"
    // with an unspaced en dash. 2025-01-03 to 2026-01-07 takes the spaced form below, since the
    // label carries no year.
    if (a.year() == b.year() && a.month() == b.month()) {
        return QString::number(a.day()) + QChar(0x2013) + QString::number(b.day()) +
               QLatin1Char(' ') + monthName(language, a.month());
    }
    return dayAndMonth(language, a) + QStringLiteral(" \u2013 ") + dayAndMonth(language, b);
}

QString longDayOrText(const QString &language, const QString &day)
{
    // calendarDay has already accepted the text, so the second parse inside longDay will not
    // throw.
    return calendarDay(day) ? longDay(language, day) : ltrIsolate(day);
}

QString shortDayOrText(const QString &language, const QString &day)
{
    return calendarDay(day) ? shortDay(language, day) : ltrIsolate(day);
}

QString rangeLabelOrText(const QString &language, const QString &first, const QString &last)
{
    // Both ends must name a day. If either fails, both are shown raw, so a formatted day is never
    // paired with a raw one.
    if (calendarDay(first) && calendarDay(last))
        return rangeLabel(language, first, last);
    return ltrIsolate(first) + QStringLiteral(" \u2013 ") + ltrIsolate(last);
}

QString monthYear(const QString &language, const QDate &date)
{
    // The year is written in full with QString::number, with no padding.
    return monthName(language, date.month()) + QLatin1Char(' ') + QString::number(date.year());
}
