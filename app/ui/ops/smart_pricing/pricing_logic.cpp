/*
 * Turns the smart pricing forms' typed text into request bodies and back into field text, and maps
 * points on the month grid to day indices. The parsers match anchored patterns before converting,
 * so each one yields either a value in range or none. ruleBody and pricingBody build on them and
 * on the dinar parser, and return none as soon as one field fails, so the caller never gets a
 * partial body. The pricegrid functions share one layout: Monday-first columns, rows kRowHeight
 * tall, and `lead` empty cells before day 0.
 */
#include "ui/ops/smart_pricing/pricing_logic.h"

#include "l10n/money.h"
#include "l10n/text_format.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {
// A whole decimal number of ASCII digits with an optional sign; none for anything else.
std::optional<qint64> wholeNumber(const QString &text)
{
    // The anchors reject inner spaces and trailing text, and nine digits at most keep toLongLong
    // far from overflow; "+5" and "-3" pass, "5.0" and "" do not.
    static const QRegularExpression pattern(QStringLiteral("^[+-]?[0-9]{1,9}$"));
    if (!pattern.match(text).hasMatch())
        return std::nullopt;
    return text.toLongLong();
}
} // namespace

std::optional<qint64> parsePercentToBp(const QString &text)
{
    QString s = text.trimmed();
    // Both decimal marks become "." so one pattern serves both.
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    static const QRegularExpression pattern(QStringLiteral("^([0-9]{1,2})(?:\\.([0-9]{1,2}))?$"));
    const QRegularExpressionMatch m = pattern.match(s);
    if (!m.hasMatch())
        return std::nullopt;
    // Missing decimals are padded on the right: "12,5" gives "5" → "50", so 12*100 + 50 = 1250;
    // with no decimal part the empty capture becomes "00", i.e. 0.
    const QString decimals = m.captured(2).leftJustified(2, QLatin1Char('0'));
    const qint64 bp = m.captured(1).toLongLong() * 100 + decimals.toLongLong();
    // The pattern alone allows up to 99,99 % (9999), so this cap is what enforces 90 %.
    if (bp > kMaxWeeklyDiscountBp)
        return std::nullopt;
    return bp;
}

QString bpText(qint64 bp)
{
    // E.g. 1250: whole 12, rest 50 → "12,50"; 5: whole 0, rest 5 → "0,05".
    const qint64 whole = bp / 100;
    const qint64 rest = bp % 100;
    if (rest == 0)
        return QString::number(whole);
    return QString::number(whole) + QLatin1Char(',') +
           QStringLiteral("%1").arg(rest, 2, 10, QLatin1Char('0'));
}

QString minorText(qint64 minor)
{
    // Strips every U+202F from the formatted amount, leaving plain digits the field can parse
    // back.
    return formatDinarAmount(minor).remove(QChar(0x202F));
}

std::optional<QJsonObject> ruleBody(const RuleForm &form)
{
    const std::optional<qint64> price = parseDinarToMinor(form.price);
    if (!price || *price < kMinRulePriceMinor)
        return std::nullopt;
    const QString minText = form.minNights.trimmed();
    std::optional<qint64> minNights;
    // An empty minimum stay stays unset and is left out of the body; "0" or "-2" fail here.
    if (!minText.isEmpty()) {
        minNights = wholeNumber(minText);
        if (!minNights || *minNights < 1)
            return std::nullopt;
    }
    QJsonObject body{{QStringLiteral("kind"), form.kind}, {QStringLiteral("priceMinor"), *price}};
    if (form.kind == kRuleWeekend) {
        if (form.weekdays.isEmpty())
            return std::nullopt;
        // QSet has no fixed order, so the days are copied and sorted: {6, 5} is sent as [5, 6].
        QList<int> days(form.weekdays.cbegin(), form.weekdays.cend());
        std::sort(days.begin(), days.end());
        QJsonArray wire;
        for (int d : days)
            wire.append(d);
        body.insert(QStringLiteral("weekdays"), wire);
    } else {
        // Dates are compared as text, which for the "YYYY-MM-DD" form follows date order.
        if (!form.from || !form.to || *form.to < *form.from)
            return std::nullopt;
        body.insert(QStringLiteral("from"), *form.from);
        body.insert(QStringLiteral("to"), *form.to);
    }
    if (minNights)
        body.insert(QStringLiteral("minNights"), *minNights);
    const QString label = form.label.trimmed();
    if (!label.isEmpty())
        body.insert(QStringLiteral("label"), label);
    return body;
}

std::optional<QJsonObject> pricingBody(const PricingForm &form)
{
    const std::optional<qint64> weekly =
        parsePercentToBp(form.weekly.isEmpty() ? QStringLiteral("0") : form.weekly);
    // A fee or tax that is empty after trimming counts as 0; anything else must parse as dinars.
    auto amount = [](const QString &text) {
        return text.trimmed().isEmpty() ? std::optional<qint64>(0) : parseDinarToMinor(text);
    };
    const std::optional<qint64> extra = amount(form.extraFee);
    const std::optional<qint64> tax = amount(form.tax);
    const QString guestsText = form.baseGuests.trimmed();
    const std::optional<qint64> guests =
        guestsText.isEmpty() ? std::nullopt : wholeNumber(guestsText);
    // An empty guest count is allowed and sent as null, but a typed one must read as a whole
    // number.
    if (!weekly || !extra || !tax || (!guestsText.isEmpty() && !guests))
        return std::nullopt;
    return QJsonObject{
        {QStringLiteral("baseGuests"), guests ? QJsonValue(*guests) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("extraGuestFeeMinor"), *extra},
        {QStringLiteral("weeklyDiscountBp"), *weekly},
        {QStringLiteral("taxPerGuestNightMinor"), *tax},
    };
}

QString ruleDetail(const QString &language, const PriceRule &rule)
{
    if (rule.kind == kRuleWeekend) {
        QStringList names;
        for (qint64 d : rule.weekdays)
            names.append(weekdayShort(language, d == 0 ? 7 : int(d)));
        return names.join(QStringLiteral("، "));
    }
    return rule.from.value_or(QString()) + QStringLiteral(" – ") + rule.to.value_or(QString());
}

namespace pricegrid {

int lead(const QDate &month)
{
    // dayOfWeek gives 1 for Monday to 7 for Sunday, so a month starting on a Wednesday (3) gets
    // lead 2.
    return (QDate(month.year(), month.month(), 1).dayOfWeek() - 1) % 7;
}

int rows(int lead, int count)
{
    // Rounds (lead + count) / 7 up: lead 2 with 31 days is 33 cells, (33 + 6) / 7 = 5 rows.
    return (lead + count + 6) / 7;
}

std::optional<int> indexAt(QPointF point, qreal width, int lead, int count)
{
    if (width <= 0)
        return std::nullopt;
    const int column = int(std::clamp(std::floor(point.x() / (width / 7)), 0.0, 6.0));
    const double row = std::floor(point.y() / kRowHeight);
    // !(row >= 0) also rejects NaN; rows past the last day are left to the index check below.
    if (!(row >= 0) || row > 7)
        return std::nullopt;
    // E.g. width 700, point (250, 130), lead 2: column floor(250 / 100) = 2, row floor(130 / 60) =
    // 2, index 2*7 + 2 - 2 = 14.
    const int index = int(row) * 7 + column - lead;
    if (index < 0 || index >= count)
        return std::nullopt;
    return index;
}

} // namespace pricegrid
