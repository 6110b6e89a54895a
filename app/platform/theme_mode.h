#pragma once

#include <QObject>

#include <functional>
#include <optional>

// Whether the operating system asks applications for dark colours. Qt 6.4 cannot tell, so this
// reads the setting itself: the user's app theme in the Windows registry, the desktop portal's
// colour scheme on Linux. Light whenever the setting cannot be read.
bool systemPrefersDark();

// The same without waiting on the desktop: `answer` gets the setting in a later turn of the event
// loop (light when it cannot be read), unless `context` is gone by then. Reaching the session
// bus may itself wait on it, so a window asks after its first frame.
void askSystemPrefersDark(QObject *context, std::function<void(bool)> answer);

// The last answer this process had, none before the first.
std::optional<bool> knownPrefersDark();
