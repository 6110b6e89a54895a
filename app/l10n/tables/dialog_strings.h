#pragma once

#include "l10n/string_table.h"

#include <QString>

class QWidget;

// The texts of the front desk's dialogs (date range, early departure, blocks, front-desk
// booking), bound to one language: French for "fr", English for "en", Arabic otherwise.
class DialogStrings : public StringTable<DialogStrings>
{
public:
    static const TextTable &texts();

    // "This unit sleeps 3 guests at most", by the plural rules.
    QString capacity(qint64 maxGuests) const;
};
