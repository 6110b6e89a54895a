#pragma once

#include "l10n/string_table.h"

#include <QString>

class QWidget;

// The front desk's texts (today page, booking sheet and their dialogs) in one language: French
// for "fr", English for "en", Arabic otherwise.
class DeskStrings : public StringTable<DeskStrings>
{
public:
    static const TextTable &texts();

    // Counted texts, by the language's plural rules.
    QString nights(qint64 n) const;
    QString guests(qint64 n) const;
    QString newBookings(qint64 n) const;
};
