#pragma once

#include "l10n/language.h"
#include "l10n/money.h"
#include "l10n/text_format.h"

class QWidget;

// Display helpers that take their language from the view they are shown in.

// The isolated amount and the currency unit of the view's language.
QString money(const QWidget *context, qint64 minor);
QString longDay(const QWidget *context, const QString &day);
QString shortDay(const QWidget *context, const QString &day);
QString rangeLabel(const QWidget *context, const QString &first, const QString &last);
QString longDayOrText(const QWidget *context, const QString &day);
QString shortDayOrText(const QWidget *context, const QString &day);
QString rangeLabelOrText(const QWidget *context, const QString &first, const QString &last);
QString monthYear(const QWidget *context, const QDate &date);
QString weekdayShort(const QWidget *context, int weekday);
