#pragma once

#include "domain/property_records.h"

#include <QCoro/QCoroTask>

class QWidget;
class StayController;

// Everything about one booking and its actions, in a modal sheet at the bottom of the window.
// Completes when the sheet is closed, whatever closed it.
QCoro::Task<> showBookingSheet(QWidget *context, StayController *stay, Booking booking);
