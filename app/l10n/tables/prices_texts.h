#pragma once

#include "l10n/string_table.h"

// The texts of the price list page (each unit's price per night, the cancellation policy and the
// deposit): Arabic, French, English.
class PricesTexts : public StringTable<PricesTexts>
{
public:
    static const TextTable &texts();
};
