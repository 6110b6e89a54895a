#pragma once

#include <thread>

// Start-up work that needs no window and would otherwise hold the window's thread between the
// start frame and the first screen, run on a thread of its own from the process's start so that
// it overlaps the window's set-up: fontconfig's configuration and font caches (the first screen
// is the first to draw text) and the keyring's libraries (the secure store's first read opens
// them). Each is only loaded earlier; what uses them is unchanged.
class StartWarmUp
{
public:
    // Starts the thread.
    StartWarmUp();
    // Waits for the thread.
    ~StartWarmUp();

    StartWarmUp(const StartWarmUp &) = delete;
    StartWarmUp &operator=(const StartWarmUp &) = delete;

private:
    std::thread m_thread;
};
