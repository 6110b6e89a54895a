#pragma once

#include <QList>
#include <QString>

#include <utility>

// Ordered query pairs: the order is kept on the wire.
using QueryPairs = QList<std::pair<QString, QString>>;

// Percent-encodes one path segment: every character but the unreserved ones, so an id holding
// "/", "?", "#" or ".." stays inside its segment. A lone "." or ".." throws FormatError.
QString pathSegment(const QString &value);

// Builds "k=v&k=v" with keys and values percent-encoded ("+", "&", "=", "#" included).
QString encodeQuery(const QueryPairs &pairs);
