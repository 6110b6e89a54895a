/*
 * Tests the date, time and direction-mark helpers. Days are yyyy-mm-dd strings. The plain
 * functions throw FormatError on anything that is not a real calendar day, while the OrText
 * variants show the bad string as sent, wrapped by ltrIsolate. Weekday and month names come per
 * language, and numeric text such as percentages and clock times is wrapped in left-to-right
 * isolates.
 */
#include "domain/format_error.h"
#include "l10n/text_format.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

class TestTextFormat : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void days_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("longText");
        QTest::addColumn<QString>("shortText");
        // The long form is weekday, day and month with no year; the short form drops the weekday.
        QTest::newRow("en") << u"en"_s << u"2026-01-05"_s << u"Monday 5 January"_s
                            << u"5 January"_s;
        QTest::newRow("fr") << u"fr"_s << u"2026-08-16"_s << u"dimanche 16 août"_s << u"16 août"_s;
        QTest::newRow("ar") << u"ar"_s << u"2026-12-31"_s << u"الخميس 31 ديسمبر"_s
                            << u"31 ديسمبر"_s;
        // 2028 is a leap year, so 29 February exists.
        QTest::newRow("leap day") << u"en"_s << u"2028-02-29"_s << u"Tuesday 29 February"_s
                                  << u"29 February"_s;
    }
    void days()
    {
        QFETCH(QString, language);
        QFETCH(QString, day);
        QFETCH(QString, longText);
        QFETCH(QString, shortText);
        QCOMPARE(longDay(language, day), longText);
        QCOMPARE(shortDay(language, day), shortText);
        QCOMPARE(longDayOrText(language, day), longText);
        QCOMPARE(shortDayOrText(language, day), shortText);
    }

    void malformedDay_data()
    {
        QTest::addColumn<QString>("day");
        QTest::newRow("empty") << QString();
        QTest::newRow("two parts") << u"2026-01"_s;
        QTest::newRow("letters") << u"2026-jan-05"_s;
        QTest::newRow("four parts") << u"2026-01-05-01"_s;
        // A full timestamp is refused; only a bare day is taken.
        QTest::newRow("instant") << u"2026-01-05T10:00:00Z"_s;
        // A day the calendar does not have is refused, never shown as another real day.
        QTest::newRow("30 February") << u"2026-02-30"_s;
        QTest::newRow("month 13, day 40") << u"2025-13-40"_s;
        QTest::newRow("month 0") << u"2026-00-10"_s;
        QTest::newRow("day 0") << u"2026-03-00"_s;
        // 2026 is a common year, so 29 February does not exist.
        QTest::newRow("29 February of a common year") << u"2026-02-29"_s;
    }
    void malformedDay()
    {
        QFETCH(QString, day);
        QVERIFY_THROWS_EXCEPTION(FormatError, longDay(u"en"_s, day));
        // A bad last day makes the whole range throw.
        QVERIFY_THROWS_EXCEPTION(FormatError, rangeLabel(u"en"_s, u"2026-01-01"_s, day));
        // calendarDay gives an empty result where the others throw.
        QVERIFY(!calendarDay(day));
        // The live screens show it as sent, isolated, and never as another day.
        const QString asSent = ltrIsolate(day);
        QCOMPARE(longDayOrText(u"en"_s, day), asSent);
        QCOMPARE(shortDayOrText(u"ar"_s, day), asSent);
        // The valid end is isolated on its own and the bad end is shown as sent, joined by a
        // spaced en dash.
        QCOMPARE(rangeLabelOrText(u"en"_s, u"2026-01-01"_s, day),
                 ltrIsolate(u"2026-01-01"_s) + u" \u2013 "_s + asSent);
        QCOMPARE(rangeLabelOrText(u"en"_s, day, u"2026-01-01"_s),
                 asSent + u" \u2013 "_s + ltrIsolate(u"2026-01-01"_s));
    }

    void ranges_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("text");
        QTest::newRow("one month")
            << u"en"_s << u"2026-01-03"_s << u"2026-01-07"_s << u"3\u20137 January"_s;
        QTest::newRow("across months")
            << u"en"_s << u"2026-01-28"_s << u"2026-02-02"_s << u"28 January \u2013 2 February"_s;
        // The same month in two different years still gets the full form on both sides.
        QTest::newRow("same month, other year")
            << u"fr"_s << u"2026-03-03"_s << u"2027-03-07"_s << u"3 mars \u2013 7 mars"_s;
        QTest::newRow("across years")
            << u"ar"_s << u"2026-12-30"_s << u"2027-01-02"_s << u"30 ديسمبر \u2013 2 يناير"_s;
        // A one-day range keeps the compact form, 9–9 May.
        QTest::newRow("one day") << u"en"_s << u"2026-05-09"_s << u"2026-05-09"_s
                                 << u"9\u20139 May"_s;
    }
    void ranges()
    {
        QFETCH(QString, language);
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QString, text);
        QCOMPARE(rangeLabel(language, first, last), text);
    }

    void namesInThreeLanguages_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("weekdaysShort");
        QTest::addColumn<QString>("month9");
        QTest::newRow("ar") << u"ar"_s
                            << QStringList{u"الاثنين"_s, u"الثلاثاء"_s, u"الأربعاء"_s, u"الخميس"_s,
                                           u"الجمعة"_s,  u"السبت"_s,    u"الأحد"_s}
                            << u"سبتمبر"_s;
        QTest::newRow("fr") << u"fr"_s << QStringList{u"lun"_s, u"mar"_s, u"mer"_s, u"jeu"_s,
                                                      u"ven"_s, u"sam"_s, u"dim"_s}
                            << u"septembre"_s;
        QTest::newRow("en") << u"en"_s << QStringList{u"Mon"_s, u"Tue"_s, u"Wed"_s, u"Thu"_s,
                                                      u"Fri"_s, u"Sat"_s, u"Sun"_s}
                            << u"September"_s;
    }
    void namesInThreeLanguages()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, weekdaysShort);
        QFETCH(QString, month9);
        // Weekdays run from 1 for Monday to 7 for Sunday.
        for (int d = 1; d <= 7; ++d)
            QCOMPARE(weekdayShort(language, d), weekdaysShort.at(d - 1));
        QCOMPARE(monthName(language, 9), month9);
        QCOMPARE(monthYear(language, QDate(2026, 9, 1)), month9 + u" 2026"_s);
        // Numbers out of range give an empty string and do not throw.
        QCOMPARE(weekdayShort(language, 0), QString());
        QCOMPARE(monthName(language, 13), QString());
    }

    void remainingTime_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        QTest::newRow("59:59") << qint64((59min + 59s) / 1ms) << u"59:59"_s;
        // Under an hour the text is mm:ss; from one hour on it is h:mm:ss with the hours unpadded.
        QTest::newRow("one hour") << qint64(1h / 1ms) << u"1:00:00"_s;
        QTest::newRow("1:02:03") << qint64((1h + 2min + 3s) / 1ms) << u"1:02:03"_s;
        // Hours do not wrap at 24: 25 hours and 5 seconds gives 25:00:05.
        QTest::newRow("more than a day") << qint64((25h + 5s) / 1ms) << u"25:00:05"_s;
        // 61999 ms is 61 whole seconds; the leftover 999 ms is dropped, not rounded.
        QTest::newRow("part of a second is cut") << qint64(61999) << u"01:01"_s;
        QTest::newRow("zero") << qint64(0) << u"00:00"_s;
        // -90000 ms would be minus a minute and a half; it shows as 00:00.
        QTest::newRow("negative counts as zero") << qint64(-90000) << u"00:00"_s;
    }
    void remainingTime()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, text);
        QCOMPARE(remaining(std::chrono::milliseconds(ms)), text);
    }

    void marks()
    {
        QCOMPARE(ltrIsolate(u"+213 555"_s), u"\u2066+213 555\u2069"_s);
        QCOMPARE(percentText(75), u"\u206675%\u2069"_s);
        QCOMPARE(percentText(-5), u"\u2066-5%\u2069"_s);
        // The masked phone gets a single left-to-right mark, U+200E, in front and no closing mark.
        QCOMPARE(maskedPhoneLtr(u"05** ** 56"_s), u"\u200E05** ** 56"_s);
    }

    void clockUsesLocalTimeAndAsciiDigits()
    {
        // The process time zone is set to UTC+1 before the calls, so 23:05 UTC shows as 00:05 and
        // 07:09 UTC as 08:09.
        qputenv("TZ", "Africa/Algiers");
        const QDateTime utc(QDate(2026, 3, 1), QTime(23, 5), Qt::UTC);
        QCOMPARE(clockHm(utc), u"\u206600:05\u2069"_s);
        QCOMPARE(clockHm(QDateTime(QDate(2026, 3, 1), QTime(7, 9), Qt::UTC)),
                 u"\u206608:09\u2069"_s);
    }
};

QTEST_GUILESS_MAIN(TestTextFormat)
#include "tst_text_format.moc"
