/*
 * Joins the prefix, the current epoch milliseconds and a random 32-bit unsigned number, separated
 * by hyphens.
 */
#include "ui/kit/new_ref.h"

#include <QDateTime>
#include <QRandomGenerator>

QString newRef(const QString &prefix)
{
    return prefix + QLatin1Char('-') + QString::number(QDateTime::currentMSecsSinceEpoch()) +
           QLatin1Char('-') + QString::number(QRandomGenerator::global()->generate());
}
