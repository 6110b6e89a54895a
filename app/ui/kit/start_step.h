#pragma once

#include <QCoro/QCoroTask>

// The one way to start a coroutine from a slot: runs a screen's step (a dialog, a sheet, an
// action, a load) to its end without anyone waiting for it. A failure that escapes the step ends
// here with a diagnostic line: it never reaches the slot that started it, and is never silent.
void startStep(QCoro::Task<> step);
