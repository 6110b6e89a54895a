#pragma once

#include <QString>

#include <optional>

// Amounts are integer minor units of the Algerian dinar (100 to the dinar).
inline constexpr qint64 kMaxInputMinor = 100000000;

// "12 345,67": U+202F between thousands from 10 000 dinars up, centimes only when not zero.
QString formatDinarAmount(qint64 minor);

// The amount as an input field shows it: dinars, and ",cc" only when the centimes are not zero.
QString dinarInputText(qint64 minor);

// Reads what the user typed; nothing when it is not an amount from 0 to 1 000 000 dinars.
std::optional<qint64> parseDinarToMinor(const QString &text);

// "دج" in Arabic, "DA" in any other language.
QString currencyUnit(const QString &language);

// The isolated amount, one space and the unit of the language: "\u20662500\u2069 DA".
QString moneyText(const QString &language, qint64 minor);
