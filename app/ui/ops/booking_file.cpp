/*
 * Defines openBookingFile as a coroutine that ends at once, opening nothing.
 */
#include "ui/ops/booking_file.h"

QCoro::Task<> openBookingFile(QWidget *, StayController *, Booking)
{
    co_return;
}
