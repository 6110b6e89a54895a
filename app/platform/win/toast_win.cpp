/*
 * Shows notifications as balloons of a notification-area icon that belongs to a hidden
 * message-only window. winToastInit registers the window class and creates that window once.
 * winToastShow adds the icon on first use and modifies it on later calls. The window procedure
 * removes the icon when the balloon is clicked or times out, and on a click it then runs the
 * stored callback. All of this lives in one file-level State, which winToastShutdown resets.
 */
#ifdef _WIN32
#include "platform/win/toast_win.h"

// Notification area toasts need Windows 7 or later.
#ifndef _WIN32_WINNT
#define _WIN32_WINNT 0x0601
#endif
#include <windows.h>

#include <shellapi.h>
#include <shobjidl.h>

#include <cwchar>

namespace {
constexpr UINT kIconMessage = WM_APP + 17;
constexpr UINT kIconId = 1;
constexpr wchar_t kWindowClass[] = L"QuelmarStayNotificationSink";

// Process-wide state: one sink window and at most one icon, tracked by iconShown.
struct State
{
    HWND window = nullptr;
    bool iconShown = false;
    WinToastClick onClick = nullptr;
    void *context = nullptr;
    wchar_t appName[128] = {};
};
State state;

// Truncates the text to fit and always ends it with a terminator; a null source gives an empty
// text. For example, a 200-character name copied into the 128-entry appName keeps 127 characters.
template <size_t N> void copyText(wchar_t (&target)[N], const wchar_t *source)
{
    std::wcsncpy(target, source ? source : L"", N - 1);
    target[N - 1] = L'\0';
}

// The window handle and the id together name our icon to the shell, so every icon call starts from
// these two fields.
NOTIFYICONDATAW iconData()
{
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof(data);
    data.hWnd = state.window;
    data.uID = kIconId;
    return data;
}

void removeIcon()
{
    if (!state.iconShown)
        return;
    NOTIFYICONDATAW data = iconData();
    Shell_NotifyIconW(NIM_DELETE, &data);
    state.iconShown = false;
}

LRESULT CALLBACK sinkProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kIconMessage) {
        switch (LOWORD(lParam)) {
        case NIN_BALLOONUSERCLICK:
        case WM_LBUTTONUP:
            // The icon is removed before the callback runs, so if the callback shows a new
            // notification, winToastShow adds the icon afresh.
            removeIcon();
            if (state.onClick)
                state.onClick(state.context);
            return 0;
        case NIN_BALLOONTIMEOUT:
            removeIcon();
            return 0;
        default:
            return 0;
        }
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}
} // namespace

bool winToastInit(const wchar_t *appName, const wchar_t *appUserModelId, WinToastClick onClick,
                  void *context)
{
    if (state.window)
        return true;
    SetCurrentProcessExplicitAppUserModelID(appUserModelId);
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = sinkProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kWindowClass;
    // An existing class, for example one left over from an earlier init and shutdown, is reused
    // rather than treated as a failure.
    if (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return false;
    // HWND_MESSAGE makes a message-only window. It is never shown and only receives the icon's
    // callback messages.
    state.window = CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                   instance, nullptr);
    if (!state.window)
        return false;
    state.onClick = onClick;
    state.context = context;
    copyText(state.appName, appName);
    return true;
}

bool winToastShow(const wchar_t *title, const wchar_t *body)
{
    if (!state.window)
        return false;
    NOTIFYICONDATAW data = iconData();
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_INFO | NIF_SHOWTIP;
    data.uCallbackMessage = kIconMessage;
    data.hIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
    if (!data.hIcon)
        data.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    copyText(data.szTip, state.appName);
    copyText(data.szInfoTitle, title);
    copyText(data.szInfo, body);
    data.dwInfoFlags = NIIF_INFO | NIIF_NOSOUND; // the alert tones are the client's own
    // The version is set only after the first add. Click and timeout events then arrive in the
    // version-4 form, with the event in the low word of lParam, which is what sinkProc reads.
    if (!state.iconShown) {
        if (!Shell_NotifyIconW(NIM_ADD, &data))
            return false;
        state.iconShown = true;
        NOTIFYICONDATAW version = iconData();
        version.uVersion = NOTIFYICON_VERSION_4;
        Shell_NotifyIconW(NIM_SETVERSION, &version);
        return true;
    }
    return Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
}

void winToastShutdown()
{
    removeIcon();
    if (state.window)
        DestroyWindow(state.window);
    state = State{};
}
#endif
