#pragma once

#include "domain/property_records.h"

#include <QCoro/QCoroTask>

class QWidget;
class StayController;

// Records a guest's departure before the booked day; true only when it was recorded.
QCoro::Task<bool> showEarlyDeparture(QWidget *context, StayController *stay, Booking booking);
