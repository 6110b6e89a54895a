#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <chrono>
#include <optional>

// Left-to-right isolation of numbers, phones and codes placed inside a text of any direction.
inline constexpr QChar kLeftToRightIsolate(0x2066);
inline constexpr QChar kPopDirectionalIsolate(0x2069);
inline constexpr QChar kLeftToRightMark(0x200E);

// U+2066, the text, U+2069.
QString ltrIsolate(const QString &text);
// U+200E followed by the text.
QString maskedPhoneLtr(const QString &text);
// The isolated number followed by "%".
QString percentText(qint64 value);
// percentText of basis points ÷ 100 to the nearest whole number, halves away from zero
// (7350 gives 74 %, 7349 gives 73 %).
QString basisPointsPercent(qint64 basisPoints);
// An average (a rating) in its shortest decimal form, a whole one with ".0" (4.5, 4.0).
QString averageText(double average);
// "mm:ss" below one hour, "h:mm:ss" from one hour; a negative duration shows as zero.
QString remaining(std::chrono::milliseconds duration);
// The isolated local "HH:mm" of an instant.
QString clockHm(const QDateTime &instant);

// Names in a language ("ar", "fr", "en"; any other code reads as Arabic).
// Month 1 is January; weekday 1 is Monday.
QString monthName(const QString &language, int month);
QString weekdayName(const QString &language, int weekday);
// The full name in Arabic, its first three letters in French and English.
QString weekdayShort(const QString &language, int weekday);

// Calendar day texts "YYYY-MM-DD" as the server sends them (read as the property calendar
// reads them); a text that is not three hyphen-separated numbers naming a real day ("2026-02-30"
// is none) throws FormatError.
QDate parseCalendarDay(const QString &day);
// The same reading, none for a text that names no day.
std::optional<QDate> calendarDay(const QString &day);
// "Monday 5 January".
QString longDay(const QString &language, const QString &day);
// "5 January".
QString shortDay(const QString &language, const QString &day);
// "3–7 January" within one month of one year, else "28 January – 2 February"; no year.
QString rangeLabel(const QString &language, const QString &first, const QString &last);
// As the three above for the days of the live state, which the front desk shows whatever the
// server sent: a text that names no day is shown as sent (isolated), never as another day.
QString longDayOrText(const QString &language, const QString &day);
QString shortDayOrText(const QString &language, const QString &day);
QString rangeLabelOrText(const QString &language, const QString &first, const QString &last);
// "January 2026".
QString monthYear(const QString &language, const QDate &date);
