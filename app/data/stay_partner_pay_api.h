#pragma once

#include "data/partner_pay_api.h"

class ApiClient;

// The partner's account with the marketplace over the shared ApiClient: one object serves the
// account page and its statement.
class StayPartnerPayApi : public PartnerPayApi, public PartnerStatementApi
{
public:
    explicit StayPartnerPayApi(ApiClient *client);

    QCoro::Task<PartnerBalance> balance(QString orgId) override;
    QCoro::Task<PaymentView> view(QString orgId) override;
    // The receipt's file name is cleaned by the upload itself (no line breaks, quotes escaped).
    QCoro::Task<> submit(QString orgId, ProofSubmission proof) override;
    QCoro::Task<PartnerStatement> statement(QString orgId, QString from, QString to) override;

private:
    ApiClient *m_client;
};
