#include "data/wrapper_support.h"

#include "domain/format_error.h"

namespace reply {

QJsonObject object(const QJsonValue &v)
{
    if (!v.isObject())
        throw FormatError(QStringLiteral("reply: expected an object"));
    return v.toObject();
}

QList<QJsonObject> objects(const QJsonValue &v)
{
    if (!v.isArray())
        throw FormatError(QStringLiteral("reply: expected a list"));
    return json::objectsOf(v.toArray(), "reply");
}

} // namespace reply
