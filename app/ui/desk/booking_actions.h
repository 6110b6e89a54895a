#pragma once

#include "state/stay_controller.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>

#include <optional>

class BusyKeys;
class QWidget;

// Steps that every front-desk screen shares around the live state's actions.

// Asks for a reason in a dialog: the trimmed reason (at least 2 characters), or none when the
// user cancels or dismisses it. `warning` shows in bold danger above the field.
QCoro::Task<std::optional<QString>> askReason(QWidget *context, QString title,
                                              std::optional<QString> warning = std::nullopt);

// True only when the user confirms the no-show.
QCoro::Task<bool> confirmNoShow(QWidget *context, Booking booking);

// True only when the user confirms checking the guest out before the booked day.
QCoro::Task<bool> confirmEarlyCheckout(QWidget *context, StayController *stay, Booking booking);

// The bookings whose action is on its way: every action button of a booking, on any view and on
// views rebuilt meanwhile, stays disabled until that action has ended.
BusyKeys &bookingLocks();

// The front desk's actions on a booking, for the pending card, the day lists and the booking
// sheet alike. Each keeps the booking busy while it runs, asks what it needs (a reason, a
// confirmation) over `context`, sends the action with what was taken at the start and shows a
// failure in `context`'s window, or in the window behind it once that has gone. True when the
// server took it.
namespace deskActions {
QCoro::Task<bool> accept(QWidget *context, QPointer<StayController> stay, Booking booking);
QCoro::Task<bool> decline(QWidget *context, QPointer<StayController> stay, Booking booking);
QCoro::Task<bool> cancel(QWidget *context, QPointer<StayController> stay, Booking booking);
QCoro::Task<bool> checkIn(QWidget *context, QPointer<StayController> stay, Booking booking);
QCoro::Task<bool> noShow(QWidget *context, QPointer<StayController> stay, Booking booking);
// Asks first when the guest leaves before the booked day.
QCoro::Task<bool> checkOut(QWidget *context, QPointer<StayController> stay, Booking booking);
} // namespace deskActions
