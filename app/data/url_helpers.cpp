#include "data/url_helpers.h"

#include "domain/format_error.h"

#include <QByteArray>

namespace {
QString encodeComponent(const QString &value)
{
    return QString::fromLatin1(value.toUtf8().toPercentEncoding());
}
} // namespace

QString pathSegment(const QString &value)
{
    // A lone "." or ".." would be folded away as a dot segment even when percent-encoded
    // (QUrl decodes "%2E"), moving the request to another path: no id can be one of them.
    if (value == QLatin1String(".") || value == QLatin1String(".."))
        throw FormatError(QStringLiteral("a path segment cannot be a dot segment"));
    return encodeComponent(value);
}

QString encodeQuery(const QueryPairs &pairs)
{
    QStringList parts;
    parts.reserve(pairs.size());
    for (const auto &[key, value] : pairs)
        parts << encodeComponent(key) + QLatin1Char('=') + encodeComponent(value);
    return parts.join(QLatin1Char('&'));
}
