#pragma once

// Window placement arithmetic shared by the program and its tests. Plain C++ on purpose: no Qt,
// no <windows.h>, so the same file builds into the Windows console test.

struct WindowRect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    friend bool operator==(const WindowRect &, const WindowRect &) = default;
};

// The main window, in logical pixels (1/96 inch): origin (10, 10), 1366 x 820.
inline constexpr WindowRect kMainWindowRect{10, 10, 1366, 820};

// The DPI at which one logical pixel is one physical pixel.
inline constexpr unsigned kBaseDpi = 96;

// The rectangle in physical pixels on a monitor of the given DPI. Each value is truncated toward
// zero, as the window is created: 1366 logical pixels at 120 DPI are 1707, not 1708.
WindowRect scaleToDpi(const WindowRect &logical, unsigned dpi);
