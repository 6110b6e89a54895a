#pragma once

#include "l10n/string_table.h"

#include <QString>

// The rewards screens' texts in one language ("fr", "en"; Arabic for any other code). A key
// missing in that language falls back to Arabic, then to the key itself.
class RewardsStrings : public StringTable<RewardsStrings>
{
public:
    static const TextTable &texts();
};
