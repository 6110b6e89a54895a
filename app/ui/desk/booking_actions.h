#pragma once

#include "state/stay_controller.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

class QWidget;

// Steps that every front-desk screen shares around the live state's actions.

// Runs an action; on an error code shows its localised text in the window's transient message
// (replacing the one shown) and gives false. None means success: true, nothing shown.
QCoro::Task<bool> runAction(QWidget *context, QCoro::Task<ActionCode> action);

// Asks for a reason in a dialog: the trimmed reason (at least 2 characters), or none when the
// user cancels or dismisses it. `warning` shows in bold danger above the field.
QCoro::Task<std::optional<QString>> askReason(QWidget *context, QString title,
                                              std::optional<QString> warning = std::nullopt);

// True only when the user confirms the no-show.
QCoro::Task<bool> confirmNoShow(QWidget *context, Booking booking);

// True only when the user confirms checking the guest out before the booked day.
QCoro::Task<bool> confirmEarlyCheckout(QWidget *context, StayController *stay, Booking booking);
