/*
 * Gives the server an empty desk state and registers no desk routes.
 */
#include "dev_server/dev_server.h"

namespace devserver {

struct DevServer::DeskState
{
};

void DevServer::addDeskRoutes()
{
    m_desk = std::make_shared<DeskState>();
}

} // namespace devserver
