#pragma once

#include "domain/help_records.h"

#include <QCoro/QCoroTask>
#include <QString>

class ApiClient;

// Help requests to the property's agent or to the platform's support.
class HelpApi
{
public:
    explicit HelpApi(ApiClient *client);

    QCoro::Task<HelpState> load(QString orgId);
    QCoro::Task<> send(QString orgId, QString topic, QString message, QString writeKey = {});

private:
    ApiClient *m_client;
};
