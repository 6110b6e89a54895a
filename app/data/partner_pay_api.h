#pragma once

#include "domain/partner_pay_records.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QList>
#include <QString>

#include <utility>

// What the partner-pay pages ask of the server, through whoever opens them.

// A payment proof to send.
struct ProofSubmission
{
    qint64 amountMinor = 0;
    QString method; // "BARIDIMOB" or "CCP"
    QString note;   // sent trimmed, only when not blank
    QDate paidOn;
    ReceiptFile receipt;
    QString writeKey = {}; // the dialog's one "Idempotency-Key" for this proof
};

class PartnerPayApi
{
public:
    virtual ~PartnerPayApi() = default;
    virtual QCoro::Task<PartnerBalance> balance(QString orgId) = 0;
    virtual QCoro::Task<PaymentView> view(QString orgId) = 0;
    // Fails with PartnerPayError when the server refuses or does not answer.
    virtual QCoro::Task<> submit(QString orgId, ProofSubmission proof) = 0;
};

class PartnerStatementApi
{
public:
    virtual ~PartnerStatementApi() = default;
    // `from` and `to`: the first and last day of a month, "YYYY-MM-DD".
    virtual QCoro::Task<PartnerStatement> statement(QString orgId, QString from, QString to) = 0;
};

QString balancePath(const QString &orgId);
QString paymentProofsPath(const QString &orgId);
QString accountStatementPath(const QString &orgId);

// The text fields of a proof upload, in order: method, amountMinor, paidOn, then note.
QList<std::pair<QString, QString>> paymentProofFields(const ProofSubmission &proof);
