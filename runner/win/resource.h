#pragma once

// Resource ids of the program, shared by runner.rc and the code that loads them.
#define IDI_APP_ICON 101
