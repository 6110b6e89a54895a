#pragma once

class FitScrollArea;
class QWidget;

// Keeps a window inside the available area of its screen (the screen less its task bar), frame
// and all: on showing, and whenever its content grows. `give`, when given, is the part that
// scrolls to make room: it is never taller than what the rest of the window leaves of the
// screen. Once per window; a second call only adds `give` when the first had none.
void fitToScreen(QWidget *window, FitScrollArea *give = nullptr);
