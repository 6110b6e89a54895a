#pragma once

// The main window's frame on Windows: its theme and its place on the monitor. Win32 only; plain
// types (a window is its handle as an integer, as Qt's WId), no Qt.

#ifdef _WIN32

#include "window_geometry.h"

#include <cstdint>
#include <optional>

// A dark frame when the user prefers dark apps (the setting is 0), a light one for any other
// value; the frame keeps the system default when the setting cannot be read.
void UpdateFrameTheme(std::uintptr_t window);

// True for the message the system sends when the user's colours or theme change.
bool IsThemeChangeMessage(const void *nativeMessage);

// Gives the window's class the program's icon (icon group 101), large and small. Qt registers
// its window classes with an icon it looks up by another name.
void UseProgramIcon(std::uintptr_t window);

// The DPI of the monitor that holds the point, or of the nearest one; 96 when it cannot be read.
unsigned MonitorDpiAt(int x, int y);

// Moves and sizes the outer window to a rectangle given in logical pixels, scaled to the DPI of
// the monitor that holds its (unscaled) origin. Does not show or activate the window.
void PlaceOnMonitor(std::uintptr_t window, const WindowRect &logical);

#endif
