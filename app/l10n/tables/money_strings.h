#pragma once

#include "l10n/string_table.h"

#include <QString>

// The texts of the points and invitation pages in one language ("fr", "en"; Arabic for any
// other code).
class MoneyStrings : public StringTable<MoneyStrings>
{
public:
    static const TextTable &texts();
};

// The message of a points action's error code in a language; "An unexpected error occurred."
// for a code the table lacks ("BUSY" included).
QString pointsErrorText(const QString &language, const QString &code);

// The isolated amount of points (1 point is 1 dinar) and " pts", or " نقطة" in Arabic.
QString pointsText(const QString &language, qint64 minor);
