#pragma once

class QWidget;

// Takes a widget that is being replaced out of its page, hidden, and deletes it once control is
// back in the event loop: it may hold the control whose signal led to the replacement, and
// nothing must find its stale controls meanwhile.
void retire(QWidget *old);
