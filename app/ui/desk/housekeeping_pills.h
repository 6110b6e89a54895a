#pragma once

#include "domain/property_records.h"

class QWidget;

// A wrapping row of pills, each a label and a count: clean, being cleaned, dirty, and the
// maintenance count (under `maintenanceLabel`) only when above 0. The pills carry the keys
// "hk-clean", "hk-cleaning", "hk-dirty" and "hk-maintenance".
QWidget *housekeepingPills(const QWidget *context, const Housekeeping &counts,
                           const QString &maintenanceLabel);
