#pragma once

#include "domain/property_records.h"

#include <QCoro/QCoroTask>

#include <optional>

class QWidget;
class StayController;

// Blocks copies of one unit for a run of nights and lists the unit's blocks, each with a button
// to lift it. Without a unit the first unit of the property is chosen. Completes when it closes.
QCoro::Task<> showBlockDialog(QWidget *context, StayController *stay,
                              std::optional<StayUnit> unit = std::nullopt);
