#include "ui/desk/booking_sheet.h"

QCoro::Task<> showBookingSheet(QWidget *, StayController *, Booking)
{
    co_return;
}
