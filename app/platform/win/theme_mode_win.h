#pragma once

// 1 when the user's Windows app theme is light, 0 when it is dark, -1 when it cannot be read.
int windowsAppsUseLightTheme();
