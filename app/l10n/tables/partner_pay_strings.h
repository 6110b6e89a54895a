#pragma once

#include "l10n/string_table.h"

#include <QString>

#include <optional>

// The partner account screens' texts in one language ("fr", "en"; Arabic for any other code). A
// key missing in that language falls back to Arabic, then to the key itself.
class PartnerPayStrings : public StringTable<PartnerPayStrings>
{
public:
    static const TextTable &texts();
    // The message of a server error code: "err." + code of the language's table, else the
    // generic one ("NETWORK" included).
    QString error(const QString &code) const;
};

// The text between left-to-right isolate marks.
QString payLtr(const QString &text);
// "BaridiMob" for "BARIDIMOB", "CCP" for any other code.
QString paymentMethodLabel(const QString &code);
// The amount typed in dinars as minor units: spaces (also no-break and narrow ones) dropped, a
// comma read as the decimal point, up to twelve digits and two decimals, at most one million
// dinars; none otherwise. Zero reads as 0.
std::optional<qint64> parseDinarsToMinor(const QString &text);
