#pragma once

// Name of the environment variable that puts the client in test mode (any value).
inline constexpr char kTestModeVariable[] = "QUELMAR_TEST_MODE";

// True when the client runs in test mode: no update check, no notifications, no image picking,
// no file export and no printing. Every feature asks here.
bool isTestMode();
