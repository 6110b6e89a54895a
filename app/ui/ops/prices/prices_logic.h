#pragma once

#include "domain/settings_records.h"

#include <QString>

#include <optional>

// What the prices page reads and checks before it sends, apart from its widgets.

// The policies in the order the page offers them.
inline const QStringList kCancellationPolicies{QStringLiteral("FLEXIBLE"), QStringLiteral("MEDIUM"),
                                               QStringLiteral("STRICT")};
// The lowest nightly price of a unit: one dinar.
inline constexpr qint64 kMinUnitPriceMinor = 100;

// The price field read as minor units; none when it is not an amount or below one dinar.
std::optional<qint64> unitPriceToSave(const QString &text);

// A clock time "HH:MM" of the 24-hour day, two digits each ("9:00" and "24:00" are not).
bool validStayTime(const QString &text);

// What the deposit field shows for the stored settings: whole per cent, cut toward zero;
// "0" without settings.
QString depositFieldText(const std::optional<StaySettings> &settings);

// The deposit field with what it was last filled with or saved as.
struct DepositField
{
    QString shown;       // the text the field was given
    qint64 storedBp = 0; // the basis points that text stands for
};

// The deposit to send in basis points. A field that still holds what it was given sends the
// stored value unchanged, so 2550 shown as "25" stays 2550; any other text must be a whole per
// cent from 0 to 100.
std::optional<qint64> depositToSave(const QString &text, const DepositField &field);

struct PolicyForm
{
    std::optional<QString> policy;
    QString deposit;
    QString checkIn;
    QString checkOut;
};

struct SettingsToSave
{
    QString policy;
    qint64 depositBp = 0;
    QString checkIn; // trimmed
    QString checkOut;
};

// The settings to send, or none when a policy is missing or a field does not read.
std::optional<SettingsToSave> settingsToSave(const PolicyForm &form, const DepositField &deposit);
