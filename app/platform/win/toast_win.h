#pragma once

// Desktop notifications on Windows, shown by the shell for a notification-area icon of ours that
// exists only while a notification is on screen (Windows 10 and later show it as a toast).
// Plain types only; all calls come from the UI thread.

using WinToastClick = void (*)(void *context);

// Sets the process's application user model id and creates the hidden window that receives the
// clicks; `onClick` runs (with `context`) when the user clicks a notification. False on failure.
bool winToastInit(const wchar_t *appName, const wchar_t *appUserModelId, WinToastClick onClick,
                  void *context);
// Shows one silent notification. False when the shell refused it or winToastInit did not succeed.
bool winToastShow(const wchar_t *title, const wchar_t *body);
// Removes the icon and the hidden window.
void winToastShutdown();
