#pragma once

#include "l10n/string_table.h"

#include <QStringList>

// The operations screens' texts, bound to one language. The table holds, for every key, the
// same text in Arabic, French and English; "fr" reads French, "en" English, any other code
// Arabic.
class OpsStrings : public StringTable<OpsStrings>
{
public:
    static const TextTable &texts();
    // Every key, in table order.
    static QStringList keys();
};
