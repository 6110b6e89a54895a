#include "dev_server/dev_server.h"

namespace devserver {

struct DevServer::AccountState
{
};

void DevServer::addAccountRoutes()
{
    m_account = std::make_shared<AccountState>();
}

} // namespace devserver
