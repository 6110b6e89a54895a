/*
 * The owner-booking coroutine ends at once without opening any window.
 */
#include "ui/dialogs/owner_booking_dialog.h"

QCoro::Task<> showOwnerBookingDialog(QWidget *, StayController *, bool)
{
    co_return;
}
