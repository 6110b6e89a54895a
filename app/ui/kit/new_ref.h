#pragma once

#include <QString>

// A client reference for an idempotent create: the prefix, "-", the epoch milliseconds, "-" and a
// random number from 0 to 4294967295. Made once per dialog and resent unchanged on a retry.
QString newRef(const QString &prefix);
