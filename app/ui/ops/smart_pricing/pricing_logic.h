#pragma once

#include "domain/setup_records.h"

#include <QDate>
#include <QJsonObject>
#include <QPointF>
#include <QSet>
#include <QString>

#include <optional>

// What the smart pricing page reads, checks and sends, apart from its widgets.

// Rule kinds as the server names them.
inline const QString kRuleWeekend = QStringLiteral("WEEKEND");
inline const QString kRuleSeason = QStringLiteral("SEASON");
inline const QString kRuleSpecial = QStringLiteral("SPECIAL");

// The highest weekly discount the page sends: 90 %.
inline constexpr qint64 kMaxWeeklyDiscountBp = 9000;
// The lowest nightly price of a rule: one dinar.
inline constexpr qint64 kMinRulePriceMinor = 100;

// "12,5" or "12.5" to 1250: up to two ASCII digits, then up to two decimals after "," or ".";
// none for anything else or above 90 %.
std::optional<qint64> parsePercentToBp(const QString &text);
// 1250 to "12,50", 1200 to "12", 5 to "0,05": what the discount field shows.
QString bpText(qint64 bp);
// An amount as an editable field holds it: no group spaces, "15,50", "10000", "0".
QString minorText(qint64 minor);

// The rule form as the user left it.
struct RuleForm
{
    QString kind;
    QString price;
    std::optional<QString> from; // "YYYY-MM-DD"; not used for a weekend rule
    std::optional<QString> to;
    QSet<int> weekdays; // 0 = Sunday ... 6 = Saturday
    QString minNights;
    QString label;
};

// The body of a new rule, or none when the form does not hold one (the form then shows its
// error line): a price of at least one dinar; for a weekend rule one weekday at least, sent in
// ascending order; for a season or special date both dates, the last not before the first; a
// minimum stay that is empty or a whole number from 1.
std::optional<QJsonObject> ruleBody(const RuleForm &form);

// The discounts and extras as typed.
struct PricingForm
{
    QString weekly;
    QString baseGuests;
    QString extraFee;
    QString tax;
};

// The pricing body, or none when a field does not read: an empty discount field is 0 % (one
// holding only spaces is not), an empty or blank fee or tax is 0, an empty guest count is null.
std::optional<QJsonObject> pricingBody(const PricingForm &form);

// The line under a rule's name: its weekdays in the stored order (0 counts as Sunday), or its
// dates "from – to".
QString ruleDetail(const QString &language, const PriceRule &rule);

// The month grid of the price calendar: weeks start on Monday, one row of seven cells a week.
namespace pricegrid {
inline constexpr int kRowHeight = 60;
// Empty cells before the 1st of the month of `month` (0 for a Monday ... 6 for a Sunday).
int lead(const QDate &month);
int rows(int lead, int count);
// The day under a point of the day area of width `width`; a point beyond the left or right edge
// counts as the edge column. None above the area, on an empty cell or below the last day.
std::optional<int> indexAt(QPointF point, qreal width, int lead, int count);
} // namespace pricegrid
