#include "dev_server/dev_server.h"

namespace devserver {

struct DevServer::MoreState
{
};

void DevServer::addMoreRoutes()
{
    m_more = std::make_shared<MoreState>();
}

} // namespace devserver
