#pragma once

// Keeps the display (and so the machine) awake for as long as `on` holds, for the calling
// thread. False when the system refused.
bool winKeepDisplayOn(bool on);
