/*
 * Reads the per-user AppsUseLightTheme registry value. A missing value, or one that is not a
 * DWORD, gives -1, and any nonzero value counts as light.
 */
#ifdef _WIN32
#include "platform/win/theme_mode_win.h"

#include <windows.h>

int windowsAppsUseLightTheme()
{
    DWORD value = 0;
    DWORD size = sizeof(value);
    const LSTATUS status = RegGetValueW(
        HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
        L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size);
    if (status != ERROR_SUCCESS)
        return -1;
    return value != 0 ? 1 : 0;
}
#endif
