/*
 * Asks for the display and the system to stay on while on is true; ES_CONTINUOUS alone clears
 * those requests.
 */
#ifdef _WIN32
#include "platform/win/wake_lock_win.h"

#include <windows.h>

bool winKeepDisplayOn(bool on)
{
    const EXECUTION_STATE wanted =
        on ? ES_CONTINUOUS | ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED : ES_CONTINUOUS;
    return SetThreadExecutionState(wanted) != 0;
}
#endif
