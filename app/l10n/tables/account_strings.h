#pragma once

#include "l10n/string_table.h"

#include <QString>

// The texts of the property registration screen and of the update bar, in Arabic, French and
// English ("fr" and "en" give their texts; any other code gives Arabic).
class AccountStrings : public StringTable<AccountStrings>
{
public:
    static const TextTable &texts();

    // "A new Quelmar Stay version is available: " and the version.
    QString updateAvailable(const QString &version) const;
};
