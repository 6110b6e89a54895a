#pragma once

#include "domain/invite_records.h"

#include <QCoro/QCoroTask>
#include <QString>

class ApiClient;

// The property's invitation and its counters. Failures reach the caller as ApiException.
class InviteApi
{
public:
    explicit InviteApi(ApiClient *client);

    QCoro::Task<InviteInfo> info(QString orgId);
    QCoro::Task<InviteStats> stats(QString orgId);

private:
    ApiClient *m_client;
};
