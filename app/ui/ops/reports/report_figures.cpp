/*
 * Formats report figures: basis points rounded to a whole percent, and ratings in their shortest
 * decimal form.
 */
#include "ui/ops/reports/report_figures.h"

#include "l10n/text_format.h"

#include <QLocale>

#include <cmath>

QString wholePercent(qint64 basisPoints)
{
    const qint64 magnitude = (std::abs(basisPoints) + 50) / 100;
    return percentText(basisPoints < 0 ? -magnitude : magnitude);
}

QString ratingText(double average)
{
    QString text = QString::number(average, 'g', QLocale::FloatingPointShortest);
    // Shortest form prints 4.0 as "4", so a finite whole value gets ".0" appended.
    if (std::isfinite(average) && std::trunc(average) == average)
        text += QStringLiteral(".0");
    return ltrIsolate(text);
}
