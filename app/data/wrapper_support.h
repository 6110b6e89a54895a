#pragma once

#include "data/url_helpers.h"
#include "domain/json_read.h"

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
// The reply as a list of objects; anything else is a FormatError.
QList<QJsonObject> objects(const QJsonValue &v);

template <typename T> QList<T> list(const QJsonValue &v)
{
    return json::readAll<T>(objects(v));
}

// The list of objects under `key` of the reply object (required).
template <typename T> QList<T> listUnder(const QJsonValue &v, const char *key)
{
    return json::readAll<T>(json::requiredObjects(object(v), key));
}
} // namespace reply
