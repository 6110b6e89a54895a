/*
 * Reads the account-deletion replies into plain records: the preview's cost figures, the outcome
 * of a deletion request and the points-loss question. The outcome and the question both go through
 * unwrapped, so a verified reply is read from its nested result. Previews and blocked outcomes
 * read their blocker lists the same way. Malformed numbers fall back to zero and malformed blocker
 * entries are skipped; nothing here throws.
 */
#include "domain/deletion_records.h"

#include <QJsonArray>

#include <cmath>

namespace {

// A number field truncated toward zero: 3.9 gives 3 and -2.5 gives -2. A missing key, a
// non-number, or a value beyond 9.0e15 either way gives 0.
qint64 wholeOrZero(const QJsonObject &json, const char *key)
{
    const QJsonValue value = json.value(QLatin1String(key));
    if (!value.isDouble())
        return 0;
    const double number = std::trunc(value.toDouble());
    if (!std::isfinite(number) || std::abs(number) > 9.0e15)
        return 0;
    return qint64(number);
}

// The object that carries the outcome: a verified status carries it in `result`.
QJsonObject unwrapped(const QJsonObject &outcome)
{
    const QJsonValue result = outcome.value(QLatin1String("result"));
    if (outcome.value(QLatin1String("status")) == QLatin1String("VERIFIED") && result.isObject())
        return result.toObject();
    return outcome;
}

QStringList blockerCodes(const QJsonObject &json)
{
    QStringList codes;
    const QJsonValue blockers = json.value(QLatin1String("blockers"));
    if (!blockers.isArray())
        return codes;
    for (const QJsonValue &entry : blockers.toArray()) {
        const QJsonValue code = entry.toObject().value(QLatin1String("code"));
        // An entry that is not an object, or whose code is absent or not a string, is skipped
        // without failing the rest of the list.
        if (entry.isObject() && code.isString())
            codes.append(code.toString());
    }
    return codes;
}

} // namespace

DeletionPreviewInfo DeletionPreviewInfo::parse(const QJsonObject &reply,
                                               const std::optional<QString> &phone)
{
    DeletionPreviewInfo info;
    const QJsonValue confirmWith = reply.value(QLatin1String("confirmWith"));
    if (confirmWith.isString())
        info.confirmWith = confirmWith.toString();
    else
        info.confirmWith =
            phone && !phone->isEmpty() ? QStringLiteral("PHONE") : QStringLiteral("SUPPORT");
    info.forfeitPoints = wholeOrZero(reply, "forfeitPoints");
    info.forfeitPointsMinor = wholeOrZero(reply, "forfeitPointsMinor");
    info.cancelledApplications = wholeOrZero(reply, "cancelledApplications");
    return info;
}

std::optional<DeletionOutcome> parseDeletionOutcome(const QJsonObject &outcome)
{
    const QJsonValue status = outcome.value(QLatin1String("status"));
    // The outer status is checked before unwrapping. A pending request gives none, and a consumed,
    // expired or locked one is reported as expired whatever else it carries.
    if (status == QLatin1String("PENDING"))
        return std::nullopt;
    if (status == QLatin1String("CONSUMED") || status == QLatin1String("EXPIRED") ||
        status == QLatin1String("LOCKED"))
        return DeletionOutcome{DeletionResult::expired, {}};
    const QJsonObject json = unwrapped(outcome);
    const QJsonValue inner = json.value(QLatin1String("status"));
    if (inner == QLatin1String("DELETED") || inner == QLatin1String("NO_ACCOUNT"))
        return DeletionOutcome{DeletionResult::deleted, {}};
    if (inner == QLatin1String("CONFIRM_POINTS_LOSS"))
        return DeletionOutcome{DeletionResult::confirmPointsLoss, {}};
    // Any other inner status, a missing one included, counts as blocked, with whatever blocker
    // codes the unwrapped object lists, possibly none.
    return DeletionOutcome{DeletionResult::blocked, blockerCodes(json)};
}

QStringList previewBlockers(const QJsonObject &preview)
{
    return blockerCodes(preview);
}

std::optional<PointsLossQuestion> PointsLossQuestion::parse(const QJsonObject &outcome)
{
    const QJsonObject json = unwrapped(outcome);
    const QJsonValue ticket = json.value(QLatin1String("ticket"));
    if (!ticket.isString())
        return std::nullopt;
    return PointsLossQuestion{wholeOrZero(json, "points"), ticket.toString()};
}
