#pragma once

// A wheel turned over a drop-down, a number, a date or a slider changes it only when it has the
// keyboard focus; otherwise the wheel scrolls what holds it (a form scrolled with the mouse does
// not change the fields that pass under the pointer). Such fields take focus by click or Tab, not
// by the wheel. Installed once for the whole application; later calls do nothing.
void installWheelGuard();
