/*
 * The early-departure coroutine ends at once and always yields false.
 */
#include "ui/dialogs/early_departure_dialog.h"

QCoro::Task<bool> showEarlyDeparture(QWidget *, StayController *, Booking)
{
    co_return false;
}
