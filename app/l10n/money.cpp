/*
 * Formats and parses dinar amounts held as qint64 minor units. Both formatters split the magnitude
 * into dinars and centimes, then put the sign back. The display form also groups thousands with a
 * narrow no-break space. The parser strips spaces, accepts a comma or a dot, and rejects anything
 * above kMaxInputMinor. moneyText combines the isolated display amount with the unit of the
 * language.
 */
#include "l10n/money.h"

#include "l10n/text_format.h"

#include <QRegularExpression>

namespace {

constexpr QChar kNarrowNoBreakSpace(0x202F);

QString centimesSuffix(qint64 centimes)
{
    if (centimes == 0)
        return {};
    // The centimes are padded to two digits, so 5 gives ",05".
    return QLatin1Char(',') + QStringLiteral("%1").arg(centimes, 2, 10, QLatin1Char('0'));
}

// Magnitude of an amount without overflow for the smallest qint64.
quint64 magnitude(qint64 minor)
{
    // Unsigned subtraction wraps modulo 2^64, so the smallest qint64 gives 2^63 rather than
    // overflowing.
    return minor < 0 ? quint64(0) - quint64(minor) : quint64(minor);
}

} // namespace

QString formatDinarAmount(qint64 minor)
{
    const quint64 abs = magnitude(minor);
    const quint64 dinars = abs / 100;
    QString digits = QString::number(dinars);
    // Grouping starts at 10000 dinars: 9999 stays "9999". Inserting from the right, "1234567"
    // becomes "1234 567" and then "1 234 567".
    if (dinars >= 10000) {
        for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
            digits.insert(i, kNarrowNoBreakSpace);
    }
    QString text = digits + centimesSuffix(qint64(abs % 100));
    return minor < 0 ? QLatin1Char('-') + text : text;
}

QString dinarInputText(qint64 minor)
{
    const quint64 abs = magnitude(minor);
    const QString text = QString::number(abs / 100) + centimesSuffix(qint64(abs % 100));
    return minor < 0 ? QLatin1Char('-') + text : text;
}

std::optional<qint64> parseDinarToMinor(const QString &text)
{
    QString s = text.trimmed();
    // Plain, no-break and narrow no-break spaces are removed, and the comma becomes a dot. For
    // example, "12 345,5" becomes "12345.5".
    s.remove(QLatin1Char(' '));
    s.remove(QChar(0x00A0));
    s.remove(kNarrowNoBreakSpace);
    s.replace(QLatin1Char(','), QLatin1Char('.'));

    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("([0-9]{1,12})(?:\\.([0-9]{1,2}))?")));
    const QRegularExpressionMatch m = pattern.match(s);
    if (!m.hasMatch())
        return std::nullopt;
    const qint64 dinars = m.captured(1).toLongLong();
    QString cents = m.captured(2);
    // A single decimal digit means tenths, so "12.5" gives 1250.
    if (cents.size() == 1)
        cents += QLatin1Char('0');
    const qint64 amount = dinars * 100 + (cents.isEmpty() ? 0 : cents.toLongLong());
    // 1000000.00 (100000000) passes, while 1000000.01 is rejected.
    if (amount > kMaxInputMinor)
        return std::nullopt;
    return amount;
}

QString currencyUnit(const QString &language)
{
    return language == QLatin1String("ar") ? QStringLiteral("دج") : QStringLiteral("DA");
}

QString moneyText(const QString &language, qint64 minor)
{
    return ltrIsolate(formatDinarAmount(minor)) + QLatin1Char(' ') + currencyUnit(language);
}
