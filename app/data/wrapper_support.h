#pragma once

#include "data/url_helpers.h"
#include "domain/json_read.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

// Shared steps of the request wrappers.

// "/a/b/c": every segment goes through pathSegment, so an id stays inside its own segment.
// (Separate arguments, not a braced list: GCC 12 cannot keep the list of a braced initializer
// of literals in a coroutine frame.)
template <typename... Segments> QString apiPath(const Segments &...segments)
{
    QString path;
    ((path += QLatin1Char('/') + pathSegment(QString(segments))), ...);
    return path;
}

namespace reply {
// The reply as an object; anything else is a FormatError.
QJsonObject object(const QJsonValue &v);
// The reply as a list; anything else is a FormatError.
QJsonArray array(const QJsonValue &v);
// The reply as a list of objects; anything else is a FormatError.
QList<QJsonObject> objects(const QJsonValue &v);

template <typename T> QList<T> list(const QJsonValue &v)
{
    // Read in place: a list of the objects first would cost a copy of each. Every element is
    // checked before the first is read, so a list that holds a non-object fails as a whole.
    if (!v.isArray())
        return json::readAll<T>(objects(v));
    const QJsonArray a = v.toArray();
    for (auto it = a.constBegin(); it != a.constEnd(); ++it) {
        if (it->type() != QJsonValue::Object)
            return json::readAll<T>(objects(v));
    }
    QList<T> out;
    out.reserve(a.size());
    for (auto it = a.constBegin(); it != a.constEnd(); ++it)
        out.emplaceBack(T::fromJson(it->toObject()));
    return out;
}

// The records of a list reply, named `list` in the log: a row that does not read is left out and
// the others stand (see json::eachRow); a reply that is not a list is a FormatError.
template <typename T> QList<T> rows(const QJsonValue &v, const char *list)
{
    return json::readRows<T>(array(v), list);
}

// The list of objects under `key` of the reply object (required).
template <typename T> QList<T> listUnder(const QJsonValue &v, const char *key)
{
    return json::readAll<T>(json::requiredObjects(object(v), key));
}
} // namespace reply
