#pragma once

#include <QCoro/QCoroTask>

// The one way to start a coroutine that nobody awaits (from a slot, a timer, a signal): runs the
// step (a screen's dialog, sheet, action or load, or a controller's or the platform's work) to its
// end. A failure that escapes the step ends here with a diagnostic line: it never reaches the code
// that started it, and is never silent. It lives below the screens so that every layer starts
// its tasks the same way.
void startStep(QCoro::Task<> step);
