#pragma once

#include <cstdint>

// Win32 calls on the client's own main window, given its handle as an integer (no Qt types).
// A zero handle makes each of them do nothing; failures are ignored.
bool winWindowIsForeground(std::uintptr_t window);
void winBringWindowToFront(std::uintptr_t window);
void winFlashWindow(std::uintptr_t window);
