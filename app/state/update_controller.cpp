#include "state/update_controller.h"

UpdateController::UpdateController(QUrl manifest, QObject *parent)
    : QObject(parent), m_manifest(std::move(manifest))
{
}

UpdateController::~UpdateController() = default;

QCoro::Task<> UpdateController::start()
{
    co_return;
}

QCoro::Task<> UpdateController::check()
{
    co_return;
}

bool UpdateController::show() const
{
    return false;
}

QCoro::Task<> UpdateController::later()
{
    co_return;
}

void UpdateController::dispose() {}
