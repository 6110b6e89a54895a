#pragma once

#include <QCoro/QCoroTask>

class QWidget;
class StayController;

// The front desk's own booking (a walk-in guest, or a booking taken by phone), as a modal
// dialog; completes when it closes.
QCoro::Task<> showOwnerBookingDialog(QWidget *context, StayController *stay, bool walkIn = false);
