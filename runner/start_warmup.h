#pragma once

#include <thread>

// Start-up work that needs no window and would otherwise hold the window's thread between the
// start frame and the first screen, run on a thread of its own from the process's start so that
// it overlaps the window's set-up: fontconfig's configuration and font caches and the keyring's
// libraries (the secure store's first read opens them); once the application object exists, the
// session bus's connection (the desktop's brightness is asked there after the start frame), Qt's
// list of the installed fonts and the fallback families of the application's font. Each
// is only made earlier; what uses them is unchanged.
class StartWarmUp
{
public:
    // Starts the thread on fontconfig and the keyring's libraries.
    StartWarmUp();
    // Waits for the thread.
    ~StartWarmUp();

    StartWarmUp(const StartWarmUp &) = delete;
    StartWarmUp &operator=(const StartWarmUp &) = delete;

    // Made right after the application object and gone before it: connects the session bus and
    // reads Qt's font list and fallback families on a thread, the fonts once fontconfig is
    // loaded; going, waits for that thread (and the first).
    class WithApplication
    {
    public:
        explicit WithApplication(StartWarmUp &warmUp);
        ~WithApplication();

        WithApplication(const WithApplication &) = delete;
        WithApplication &operator=(const WithApplication &) = delete;

    private:
        std::thread m_thread;
    };

private:
    std::thread m_thread;
};
