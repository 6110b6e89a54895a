/*
 * Reads the partner's points records from server replies, mapping wire texts onto the
 * PointsEntryKind and PointsService enums through one table lookup. An entry's service and short
 * label come from its reference text rather than from separate keys. An unknown type or service
 * falls back to other or unknown instead of failing the entry.
 */
#include "domain/points_records.h"

#include "domain/json_read.h"

#include <iterator>

using namespace json;

namespace {
// Wire types in the order of PointsEntryKind; anything else is `other`.
constexpr const char *kKindWire[] = {"REWARD_GRANT", "POINTS_REDEEM", "POINTS_GIFT", "PAYOUT",
                                     "REVERSAL"};
// Service words in the order of PointsService; anything else is `unknown`.
constexpr const char *kServiceWire[] = {"order", "delivery", "trip", "stay"};
constexpr qsizetype kLabelLength = 8;

// Returns the enum whose value equals the text's index in the table, so each table must list its
// texts in the enum's order. With the kinds table, POINTS_GIFT at index 2 gives gift. A text not
// in the table, including an empty one, gives the fallback.
template <typename E, std::size_t N>
E fromWire(const char *const (&wire)[N], const QString &text, E fallback)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (text == QLatin1String(wire[i]))
            return E(i);
    }
    return fallback;
}
} // namespace

PointsSummary PointsSummary::fromJson(const QJsonObject &o)
{
    PointsSummary s;
    s.pointsMinor = requiredNumber(o, "pointsMinor");
    s.pendingPointsMinor = requiredNumber(o, "pendingPointsMinor");
    const QJsonObject customers = objectOrEmpty(o, "customers");
    s.customersTotal = numberOr(customers, "total", 0);
    s.customersActive = numberOr(customers, "active", 0);
    return s;
}

PointsEntry PointsEntry::fromJson(const QJsonObject &o)
{
    PointsEntry e;
    e.postingId = requiredNumber(o, "postingId");
    // A missing type reads as an empty text and so becomes other.
    e.kind = fromWire(kKindWire, stringOr(o, "type", QString()), PointsEntryKind::other);
    // "op:<service>:<id>[:...]"
    const QString reference = stringOr(o, "reference", QString());
    // Example: op:trip:abc123456789 gives service trip and label abc12345. Any other prefix leaves
    // the service unknown and no label. split always yields at least one part, so parts.at(0)
    // exists even for op: alone, which gives unknown.
    if (reference.startsWith(QLatin1String("op:"))) {
        const QStringList parts = reference.mid(3).split(QLatin1Char(':'));
        e.service = fromWire(kServiceWire, parts.at(0), PointsService::unknown);
        if (parts.size() >= 2 && !parts.at(1).isEmpty())
            e.label = parts.at(1).left(kLabelLength);
    }
    e.refNumber = optionalNumber(o, "refNumber");
    e.amountMinor = requiredNumber(o, "amountMinor");
    e.createdAt = requiredInstant(o, "createdAt");
    return e;
}

WithdrawalRequest WithdrawalRequest::fromJson(const QJsonObject &o)
{
    WithdrawalRequest r;
    r.id = requiredString(o, "id");
    r.amountMinor = requiredNumber(o, "amountMinor");
    r.status = requiredString(o, "status");
    r.createdAt = requiredInstant(o, "createdAt");
    return r;
}

WithdrawalStatus WithdrawalStatus::fromJson(const QJsonObject &o)
{
    WithdrawalStatus s;
    // Enabled only when the key holds true, so a missing key keeps withdrawals disabled.
    s.enabled = flagWhenTrue(o, "enabled");
    s.remainingLimitMinor = optionalNumber(o, "remainingLimitMinor");
    s.balanceMinor = numberOr(o, "balanceMinor", 0);
    s.requests = readAll<WithdrawalRequest>(objectsOrEmpty(o, "requests"));
    return s;
}
