/*
 * Builds the server paths for one organisation's balance, payment proofs and account statement,
 * all on a common prefix of "/organizations/" plus the id through pathSegment, and lists the
 * ordered text fields of a proof upload.
 */
#include "data/partner_pay_api.h"

#include "data/url_helpers.h"
#include "domain/stay_days.h"

namespace {
QString organisationPath(const QString &orgId, const char *tail)
{
    return QStringLiteral("/organizations/") + pathSegment(orgId) + QLatin1String(tail);
}
} // namespace

QString balancePath(const QString &orgId)
{
    return organisationPath(orgId, "/balance");
}

QString paymentProofsPath(const QString &orgId)
{
    return organisationPath(orgId, "/payment-proofs");
}

QString accountStatementPath(const QString &orgId)
{
    return organisationPath(orgId, "/account-statement");
}

QList<std::pair<QString, QString>> paymentProofFields(const ProofSubmission &proof)
{
    QList<std::pair<QString, QString>> fields{
        {QStringLiteral("method"), proof.method},
        {QStringLiteral("amountMinor"), QString::number(proof.amountMinor)},
        {QStringLiteral("paidOn"), dayText(proof.paidOn)},
    };
    // The note is trimmed before the check, so a note of only spaces adds no field and the list
    // keeps three entries; amountMinor goes as decimal text, e.g. 1500 becomes "1500".
    const QString note = proof.note.trimmed();
    if (!note.isEmpty())
        fields.append({QStringLiteral("note"), note});
    return fields;
}
