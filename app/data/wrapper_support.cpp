/*
 * Checks the shape of a JSON reply before the wrappers parse it, throwing FormatError when it is
 * not an object, a list, or a list of objects as asked.
 */
#include "data/wrapper_support.h"

#include "domain/format_error.h"

namespace reply {

QJsonObject object(const QJsonValue &v)
{
    if (!v.isObject())
        throw FormatError(QStringLiteral("reply: expected an object"));
    return v.toObject();
}

QJsonArray array(const QJsonValue &v)
{
    if (!v.isArray())
        throw FormatError(QStringLiteral("reply: expected a list"));
    return v.toArray();
}

QList<QJsonObject> objects(const QJsonValue &v)
{
    return json::objectsOf(array(v), "reply");
}

} // namespace reply
