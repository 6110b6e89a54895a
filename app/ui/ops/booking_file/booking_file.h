#pragma once

#include "domain/property_records.h"

#include <QCoro/QCoroTask>

class QWidget;
class StayController;

// Opens the booking's file over the window; completes when it is closed.
QCoro::Task<> openBookingFile(QWidget *context, StayController *stay, Booking booking);
