/*
 * Turns the prices page's field texts into values to send: the unit price in minor units, a
 * 24-hour clock time and the deposit in basis points. settingsToSave returns the policy card's
 * settings only when the policy is chosen and every field reads.
 */
#include "ui/ops/prices/prices_logic.h"

#include "l10n/money.h"

#include <QRegularExpression>

std::optional<qint64> unitPriceToSave(const QString &text)
{
    const std::optional<qint64> price = parseDinarToMinor(text);
    // A parsed 99 minor units is rejected and 100 is accepted.
    if (!price || *price < kMinUnitPriceMinor)
        return std::nullopt;
    return price;
}

bool validStayTime(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^([01][0-9]|2[0-3]):[0-5][0-9]$"));
    // The text is trimmed, so " 09:30 " passes; "24:00" fails.
    return pattern.match(text.trimmed()).hasMatch();
}

QString depositFieldText(const std::optional<StaySettings> &settings)
{
    // Integer division cuts toward zero, so 2550 shows as "25".
    return settings ? QString::number(settings->depositBp / 100) : QStringLiteral("0");
}

std::optional<qint64> depositToSave(const QString &text, const DepositField &field)
{
    const QString trimmed = text.trimmed();
    // Unchanged text keeps a fractional stored percent exactly.
    if (trimmed == field.shown)
        return field.storedBp;
    // Nine digits at most, so toLongLong cannot overflow; "+50" gives 5000 and "101" is rejected.
    static const QRegularExpression pattern(QStringLiteral("^[+-]?[0-9]{1,9}$"));
    if (!pattern.match(trimmed).hasMatch())
        return std::nullopt;
    const qint64 percent = trimmed.toLongLong();
    if (percent < 0 || percent > 100)
        return std::nullopt;
    return percent * 100;
}

std::optional<SettingsToSave> settingsToSave(const PolicyForm &form, const DepositField &deposit)
{
    if (!form.policy)
        return std::nullopt;
    const std::optional<qint64> bp = depositToSave(form.deposit, deposit);
    if (!bp || !validStayTime(form.checkIn) || !validStayTime(form.checkOut))
        return std::nullopt;
    return SettingsToSave{*form.policy, *bp, form.checkIn.trimmed(), form.checkOut.trimmed()};
}
