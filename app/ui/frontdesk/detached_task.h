#pragma once

#include <QCoro/QCoroTask>

// Runs a screen's step (a dialog, a sheet, an action) to its end without anyone waiting for it.
// A failure that escapes the step ends there with a diagnostic line: it never reaches the slot
// that started it.
void startDetached(QCoro::Task<> step);
