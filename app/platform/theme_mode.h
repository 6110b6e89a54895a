#pragma once

// Whether the operating system asks applications for dark colours. Qt 6.4 cannot tell, so this
// reads the setting itself: the user's app theme in the Windows registry, the desktop portal's
// colour scheme on Linux. Light whenever the setting cannot be read.
bool systemPrefersDark();
