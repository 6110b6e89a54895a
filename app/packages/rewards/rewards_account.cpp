/*
 * Turns the rewards endpoint's JSON into RewardsAccount, RewardsTiers and RewardsOperation values,
 * and works out the example bonus and the percent text. Small readers in the unnamed namespace
 * decide how fields are taken: numbers only from JSON numbers, flags only from a literal true, and
 * nested objects as empty when absent, so a missing or mistyped field keeps its default. Tier
 * rates are range-checked and throw FormatError, and RewardsAccount::fromJson builds its tiers and
 * each recent operation through their own fromJson.
 */
#include "packages/rewards/rewards_account.h"

#include "domain/format_error.h"
#include "domain/json_read.h"

#include <QJsonArray>

#include <algorithm>

namespace {
// The highest tier rate read: a bonus of 100 times the amount is far beyond any the marketplace
// gives, and keeps the worked example's arithmetic inside 64 bits.
constexpr qint64 kMaxRateBp = 1000000;

// Any JSON number, truncated; another type is the fallback. A number beyond the 64-bit range is
// a FormatError, as in every other record.
qint64 number(const QJsonObject &o, const char *key, qint64 fallback)
{
    const QJsonValue v = o.value(QLatin1String(key));
    // A string or bool under the key gives the fallback; it is not converted. Only JSON numbers
    // reach json::numberValueOr.
    return v.isDouble() ? json::numberValueOr(v, fallback, key) : fallback;
}

qint64 rate(const QJsonObject &o, const char *key, qint64 fallback)
{
    const qint64 bp = number(o, key, fallback);
    // Zero is accepted and means no bonus for that tier. At the top rate the arithmetic stays
    // small: 100000 * 1000000 = 1e11, well inside 64 bits, and 1000001 throws.
    if (bp < 0 || bp > kMaxRateBp)
        throw FormatError(
            QStringLiteral("rewards tiers: %1 is out of range").arg(QLatin1String(key)));
    return bp;
}

bool onlyTrue(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    // A string "true" or the number 1 counts as false.
    return v.isBool() && v.toBool();
}

QJsonObject object(const QJsonObject &o, const char *key)
{
    // An absent or non-object value gives an empty object, so every read inside it takes its
    // default.
    return o.value(QLatin1String(key)).toObject();
}
} // namespace

RewardsTiers RewardsTiers::fromJson(const QJsonObject &o)
{
    RewardsTiers t;
    // Each rate falls back to the struct's own default, so an empty or absent tiers object gives
    // 2000, 4000 and 10000.
    t.underHalfBp = rate(o, "underHalfBp", t.underHalfBp);
    t.halfToFullBp = rate(o, "halfToFullBp", t.halfToFullBp);
    t.fullBp = rate(o, "fullBp", t.fullBp);
    return t;
}

qint64 RewardsTiers::bonus(qint64 paidMinor) const
{
    constexpr qint64 kOrder = 100000;
    if (paidMinor < 1)
        return 0;
    // Doubling avoids rounding on odd amounts. Paid 100000 takes fullBp; 50000 gives 2 * 50000 =
    // 100000, so halfToFullBp; 49999 gives 99998, so underHalfBp.
    const qint64 rate = paidMinor >= kOrder       ? fullBp
                        : 2 * paidMinor >= kOrder ? halfToFullBp
                                                  : underHalfBp;
    // For example, 50000 * 4000 / 10000 = 20000. The integer division drops any fraction.
    return paidMinor * rate / 10000;
}

QString RewardsTiers::percent(qint64 basisPoints)
{
    // Whole percents print without decimals: 2000 gives "20". Others print with one decimal: 1250
    // gives "12.5".
    if (basisPoints % 100 == 0)
        return QString::number(basisPoints / 100);
    return QString::number(double(basisPoints) / 100.0, 'f', 1);
}

RewardsOperation RewardsOperation::fromJson(const QJsonObject &o)
{
    RewardsOperation op;
    op.sector = o.value(QLatin1String("sector")).toString();
    op.amountMinor = number(o, "amountMinor", 0);
    op.bonusMinor = number(o, "bonusMinor", 0);
    op.bonusCapped = onlyTrue(o, "bonusCapped");
    op.status = o.value(QLatin1String("status")).toString();
    return op;
}

RewardsAccount RewardsAccount::fromJson(const QJsonObject &o)
{
    RewardsAccount a;
    a.featureEnabled = onlyTrue(o, "featureEnabled");
    const QJsonValue kind = o.value(QLatin1String("eligibleKind"));
    // This is the reverse of onlyTrue: only a literal false turns it off, while absent, null or a
    // string keeps true.
    a.eligibleKind = !(kind.isBool() && !kind.toBool());
    const QJsonObject acceptance = object(o, "acceptance");
    a.enabled = onlyTrue(acceptance, "enabled");
    // The share is forced into 1 to 100: 0 or a negative number gives 1, 250 gives 100, and an
    // absent value gives 100.
    a.maxPercent = int(std::clamp<qint64>(number(acceptance, "maxPercent", 100), 1, 100));
    a.canEdit = onlyTrue(o, "canEdit");
    a.tiers = RewardsTiers::fromJson(object(o, "tiers"));
    a.partnerMonthlyCapMinor = number(o, "partnerMonthlyCapMinor", 0);
    a.balanceMinor = number(o, "balanceMinor", 0);
    const QJsonObject month = object(o, "month");
    a.rewardsMinor = number(month, "rewardsMinor", 0);
    a.bonusMinor = number(month, "bonusMinor", 0);
    a.count = number(month, "count", 0);
    // Entries that are not objects are skipped. A "recent" that is not an array yields an empty
    // list.
    for (const QJsonValue &v : o.value(QLatin1String("recent")).toArray()) {
        if (v.isObject())
            a.recent.append(RewardsOperation::fromJson(v.toObject()));
    }
    return a;
}
