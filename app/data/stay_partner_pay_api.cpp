/*
 * Reads the partner's balance, payment view and statement, and sends a payment proof, all over the
 * shared ApiClient. Balance parses the reply in place, while the view and the statement go through
 * getRead with a parser that requires an object reply. Submitting uploads the receipt file with
 * the proof's fields and write key, and reports server refusals as PartnerPayError.
 */
#include "data/stay_partner_pay_api.h"

#include "data/api_client.h"
#include "data/api_exception.h"
#include "data/aside_read.h"
#include "data/wrapper_support.h"
#include "domain/format_error.h"

StayPartnerPayApi::StayPartnerPayApi(ApiClient *client) : m_client(client) {}

QCoro::Task<PartnerBalance> StayPartnerPayApi::balance(QString orgId)
{
    const QJsonValue v = co_await m_client->getJson(balancePath(orgId));
    co_return PartnerBalance::fromJson(reply::object(v));
}

QCoro::Task<PaymentView> StayPartnerPayApi::view(QString orgId)
{
    co_return co_await getRead<PaymentView>(
        m_client, paymentProofsPath(orgId),
        [](const QJsonValue &v) { return PaymentView::fromJson(reply::object(v)); });
}

QCoro::Task<> StayPartnerPayApi::submit(QString orgId, ProofSubmission proof)
{
    const QString path = paymentProofsPath(orgId);
    const QueryPairs fields = paymentProofFields(proof);
    // A server refusal becomes PartnerPayError with the same code and status, so callers of submit
    // see only that type for a refusal.
    try {
        co_await m_client->uploadFile(path, proof.receipt.bytes, proof.receipt.name, fields,
                                      proof.writeKey);
    } catch (const ApiException &e) {
        throw PartnerPayError(e.code, e.status);
    } catch (const FormatError &) {
        // Only a success reply gets this far: the proof was taken, whatever its body says.
    }
}

QCoro::Task<PartnerStatement> StayPartnerPayApi::statement(QString orgId, QString from, QString to)
{
    // The pairs go on the wire in this order, from before to.
    const QueryPairs query{{QStringLiteral("from"), from}, {QStringLiteral("to"), to}};
    co_return co_await getRead<PartnerStatement>(
        m_client, accountStatementPath(orgId), query,
        [](const QJsonValue &v) { return PartnerStatement::fromJson(reply::object(v)); });
}
