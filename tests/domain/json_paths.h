#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>

#include <optional>

// Changes one value of a JSON object at a dotted path ("total.alerts.pendingRequests").
// With no value the key is removed.
namespace records {

inline QJsonObject withPath(QJsonObject o, QStringView path, const std::optional<QJsonValue> &v)
{
    const qsizetype dot = path.indexOf(QLatin1Char('.'));
    if (dot < 0) {
        if (v)
            o.insert(path.toString(), *v);
        else
            o.remove(path.toString());
        return o;
    }
    const QString head = path.first(dot).toString();
    o.insert(head, withPath(o.value(head).toObject(), path.sliced(dot + 1), v));
    return o;
}

inline QJsonValue atPath(const QJsonObject &o, QStringView path)
{
    const qsizetype dot = path.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return o.value(path.toString());
    return atPath(o.value(path.first(dot).toString()).toObject(), path.sliced(dot + 1));
}

} // namespace records
