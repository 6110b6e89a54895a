/*
 * Turns any JSON value into text, so code lists sent as texts or numbers can be compared as
 * strings; textForms does this for each element in order.
 */
#include "domain/json_text.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <limits>

QString textForm(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double: {
        // toInteger gives the sentinel for a fraction or a value outside qint64, so 3 and 3.0 both
        // become "3", while 2.5 takes the shortest double form, "2.5".
        const qint64 whole = value.toInteger(std::numeric_limits<qint64>::min());
        if (whole != std::numeric_limits<qint64>::min())
            return QString::number(whole);
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    }
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("null");
}

QStringList textForms(const QJsonArray &values)
{
    QStringList out;
    out.reserve(values.size());
    for (const QJsonValue &v : values)
        out.append(textForm(v));
    return out;
}
