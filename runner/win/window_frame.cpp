/*
 * Applies Win32 settings to the main window's frame: a dark or light title bar from the user's app
 * setting, the program's icon on the window class, and a position and size scaled by the DPI of
 * the monitor under the window's origin. That DPI comes from Shcore, otherwise from the screen's
 * device context, otherwise 96.
 */
#ifdef _WIN32

#include "win/window_frame.h"

#include "platform/win/theme_mode_win.h"
#include "win/resource.h"

#include <windows.h>

#include <dwmapi.h>

namespace {
// DWMWA_USE_IMMERSIVE_DARK_MODE; older SDK headers do not name it.
constexpr DWORD kDarkModeAttribute = 20;

HWND toHwnd(std::uintptr_t window)
{
    return reinterpret_cast<HWND>(window);
}

using GetDpiForMonitorFn = HRESULT(WINAPI *)(HMONITOR, int, UINT *, UINT *);
constexpr int kEffectiveDpi = 0; // MDT_EFFECTIVE_DPI

unsigned systemDpi()
{
    HDC screen = GetDC(nullptr);
    // Without a screen device context the base DPI is assumed, so scaling leaves the rectangle as
    // it is.
    if (!screen)
        return kBaseDpi;
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<unsigned>(dpi) : kBaseDpi;
}
} // namespace

void UpdateFrameTheme(std::uintptr_t window)
{
    const int lightTheme = windowsAppsUseLightTheme();
    // A negative value means the setting could not be read.
    if (lightTheme < 0)
        return;
    const BOOL dark = lightTheme == 0 ? TRUE : FALSE;
    // Windows before 10 20H1 does not know the attribute; the frame then stays as it is.
    DwmSetWindowAttribute(toHwnd(window), kDarkModeAttribute, &dark, sizeof(dark));
}

bool IsThemeChangeMessage(const void *nativeMessage)
{
    return nativeMessage &&
           static_cast<const MSG *>(nativeMessage)->message == WM_DWMCOLORIZATIONCOLORCHANGED;
}

void UseProgramIcon(std::uintptr_t window)
{
    const HWND hwnd = toHwnd(window);
    const HINSTANCE program = GetModuleHandleW(nullptr);
    const auto load = [&](int sizeMetricX, int sizeMetricY) {
        // Asking for the system's icon metrics picks the matching image from the icon group; a
        // failed load gives zero, and the class icon then stays as it was.
        return reinterpret_cast<LONG_PTR>(LoadImageW(program, MAKEINTRESOURCEW(IDI_APP_ICON),
                                                     IMAGE_ICON, GetSystemMetrics(sizeMetricX),
                                                     GetSystemMetrics(sizeMetricY), 0));
    };
    if (const LONG_PTR largeIcon = load(SM_CXICON, SM_CYICON))
        SetClassLongPtrW(hwnd, GCLP_HICON, largeIcon);
    if (const LONG_PTR smallIcon = load(SM_CXSMICON, SM_CYSMICON))
        SetClassLongPtrW(hwnd, GCLP_HICONSM, smallIcon);
}

unsigned MonitorDpiAt(int x, int y)
{
    // MONITOR_DEFAULTTONEAREST gives a monitor even for an origin that is off every screen.
    const HMONITOR monitor = MonitorFromPoint(POINT{x, y}, MONITOR_DEFAULTTONEAREST);
    // Per-monitor DPI arrived with Windows 8.1 in Shcore; without it the system DPI applies.
    HMODULE shcore = LoadLibraryW(L"Shcore.dll");
    if (!shcore)
        return systemDpi();
    unsigned dpi = 0;
    // Going through a plain function pointer avoids a cast between unrelated function types.
    const auto getDpiForMonitor = reinterpret_cast<GetDpiForMonitorFn>(
        reinterpret_cast<void (*)()>(GetProcAddress(shcore, "GetDpiForMonitor")));
    UINT dpiX = 0;
    UINT dpiY = 0;
    if (monitor && getDpiForMonitor &&
        SUCCEEDED(getDpiForMonitor(monitor, kEffectiveDpi, &dpiX, &dpiY))) {
        // Effective DPI is the same on both axes, so the horizontal value stands for both.
        dpi = dpiX;
    }
    FreeLibrary(shcore);
    return dpi > 0 ? dpi : systemDpi();
}

void PlaceOnMonitor(std::uintptr_t window, const WindowRect &logical)
{
    // Example: at 120 DPI the factor is 1.25, so (10, 10) becomes (12, 12) and 1366 x 820 becomes
    // 1707 x 1025.
    const WindowRect physical = scaleToDpi(logical, MonitorDpiAt(logical.x, logical.y));
    SetWindowPos(toHwnd(window), nullptr, physical.x, physical.y, physical.width, physical.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

#endif
