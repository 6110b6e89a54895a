/*
 * Each helper reads the given widget's interface language with uiLang and forwards to the
 * same-named overload that takes a language code, so the formatting follows the view it appears
 * in.
 */
#include "ui/format.h"

QString money(const QWidget *context, qint64 minor)
{
    return moneyText(uiLang(context), minor);
}

QString longDay(const QWidget *context, const QString &day)
{
    return longDay(uiLang(context), day);
}

QString shortDay(const QWidget *context, const QString &day)
{
    return shortDay(uiLang(context), day);
}

QString rangeLabel(const QWidget *context, const QString &first, const QString &last)
{
    return rangeLabel(uiLang(context), first, last);
}

QString longDayOrText(const QWidget *context, const QString &day)
{
    return longDayOrText(uiLang(context), day);
}

QString shortDayOrText(const QWidget *context, const QString &day)
{
    return shortDayOrText(uiLang(context), day);
}

QString rangeLabelOrText(const QWidget *context, const QString &first, const QString &last)
{
    return rangeLabelOrText(uiLang(context), first, last);
}

// monthYear and weekdayShort take a date or a weekday number instead of a day string; the language
// lookup is the same.
QString monthYear(const QWidget *context, const QDate &date)
{
    return monthYear(uiLang(context), date);
}

QString weekdayShort(const QWidget *context, int weekday)
{
    return weekdayShort(uiLang(context), weekday);
}
