/*
 * Win32 window calls on a handle given as an integer. Each one turns the integer back into an HWND
 * and does nothing when it is zero or no longer names a window.
 */
#ifdef _WIN32
#include "platform/win/app_window_win.h"

#include <windows.h>

namespace {
HWND handleOf(std::uintptr_t window)
{
    return reinterpret_cast<HWND>(window);
}
} // namespace

bool winWindowIsForeground(std::uintptr_t window)
{
    const HWND hwnd = handleOf(window);
    // The window counts as in front only when it is the active window and is not minimized.
    return hwnd && IsWindow(hwnd) && GetForegroundWindow() == hwnd && !IsIconic(hwnd);
}

void winBringWindowToFront(std::uintptr_t window)
{
    const HWND hwnd = handleOf(window);
    if (!hwnd || !IsWindow(hwnd))
        return;
    if (IsIconic(hwnd))
        ShowWindow(hwnd, SW_RESTORE);
    SetForegroundWindow(hwnd);
}

void winFlashWindow(std::uintptr_t window)
{
    const HWND hwnd = handleOf(window);
    if (!hwnd || !IsWindow(hwnd))
        return;
    FLASHWINFO info{};
    info.cbSize = sizeof(info);
    info.hwnd = hwnd;
    info.dwFlags = FLASHW_ALL | FLASHW_TIMERNOFG; // caption and button, until it is in front
    // With a zero count and the no-foreground timer flag, the flashing goes on until the window
    // comes to the front.
    info.uCount = 0;
    info.dwTimeout = 0;
    FlashWindowEx(&info);
}
#endif
