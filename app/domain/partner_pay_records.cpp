/*
 * Builds the partner's marketplace account records from server replies and defines the error
 * raised when a proof upload fails. Absent optional fields take defaults instead of failing: a
 * missing status reads as OK, and an unusable payment account becomes none, so a PaymentView still
 * loads its proofs. Statements take their lines and flags from nested objects in the reply.
 */
#include "domain/partner_pay_records.h"

#include "domain/json_read.h"
#include "domain/json_text.h"

using namespace json;

PartnerBalance PartnerBalance::fromJson(const QJsonObject &o)
{
    PartnerBalance b;
    b.balanceMinor = numberOr(o, "balanceMinor", 0);
    b.maxDebtMinor = numberOr(o, "maxDebtMinor", 0);
    b.status = stringOr(o, "status", QStringLiteral("OK"));
    return b;
}

std::optional<PaymentAccount> PaymentAccount::fromValue(const QJsonValue &v)
{
    // Any value that is not an object, including a missing or null one, gives no account rather
    // than an error.
    if (!v.isObject())
        return std::nullopt;
    const QJsonObject o = v.toObject();
    PaymentAccount a;
    a.methods = textForms(arrayOrEmpty(o, "methods"));
    a.accountNumber = stringOr(o, "accountNumber", QString());
    a.accountHolder = stringOr(o, "accountHolder", QString());
    // An account with no number or no methods is dropped entirely, while an empty account holder
    // is kept.
    if (a.accountNumber.isEmpty() || a.methods.isEmpty())
        return std::nullopt;
    return a;
}

PaymentProof PaymentProof::fromJson(const QJsonObject &o)
{
    PaymentProof p;
    p.id = requiredString(o, "id");
    p.method = requiredString(o, "method");
    p.amountMinor = requiredNumber(o, "amountMinor");
    p.paidOn = requiredString(o, "paidOn");
    p.status = requiredString(o, "status");
    p.confirmedAmountMinor = optionalNumber(o, "confirmedAmountMinor");
    p.rejectReason = optionalString(o, "rejectReason");
    return p;
}

PaymentView PaymentView::fromJson(const QJsonObject &o)
{
    PaymentView v;
    v.account = PaymentAccount::fromValue(o.value(QLatin1String("account")));
    v.proofs = readAll<PaymentProof>(objectsOrEmpty(o, "proofs"));
    return v;
}

StatementLine StatementLine::fromJson(const QJsonObject &o)
{
    StatementLine l;
    l.number = optionalNumber(o, "number");
    l.at = stringOr(o, "at", QString());
    l.orderMinor = optionalNumber(o, "orderMinor");
    l.commissionMinor = numberOr(o, "commissionMinor", 0);
    return l;
}

PartnerStatement PartnerStatement::fromJson(const QJsonObject &o)
{
    PartnerStatement s;
    // The commission lines and the truncated flag come from a nested commissions object, and the
    // used amount from a nested gift object. Each nested object is read with objectOrEmpty.
    const QJsonObject commissions = objectOrEmpty(o, "commissions");
    s.lines = readAll<StatementLine>(objectsOrEmpty(commissions, "items"));
    s.truncated = flagWhenTrue(commissions, "truncated");
    s.dueMinor = numberOr(o, "dueMinor", 0);
    s.paidMinor = numberOr(o, "paidMinor", 0);
    s.usedMinor = numberOr(objectOrEmpty(o, "gift"), "usedMinor", 0);
    s.balanceMinor = numberOr(o, "balanceMinor", 0);
    return s;
}

PartnerPayError::PartnerPayError(QString code, int status)
    : code(std::move(code)), status(status),
      m_what("PartnerPayError(" + this->code.toStdString() + ")")
{}
