#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

// Where the keyboard goes when the control holding it goes away (a row removed or made again,
// Retry once its read lands) or when a dialog or a page opened from it closes: back on that
// control when it is still there and takes keys, else on a place where a key changes nothing
// (its list, or its page), never on another record's button.

// `control` and its parents up to its window, noted while they are there: a place is still found
// once the control itself is gone.
using KeyboardTrail = QList<QPointer<QWidget>>;
KeyboardTrail keyboardTrail(QWidget *control);

// The innermost list or page of `trail` (past the control itself) still shown in its window;
// the window when none is; none when the window went too.
QWidget *keyboardRest(const KeyboardTrail &trail);

// Puts the keyboard back on the trail's control when it is still shown and on, else on
// keyboardRest(trail). False when neither is there.
bool giveKeyboardBack(const KeyboardTrail &trail);

// Sets the keyboard down as `control`, which has it, goes off or away (off while its request
// runs, hidden, taken out of its list): on keyboardRest(keyboardTrail(control)), where a key
// changes nothing, not on the next control, where Qt would hand it on (another record's button).
// Tab and Shift+Tab pressed there go on from the control's place, in reading order: from the
// control itself once it takes keys again (or one made again under its name), else from the
// controls after or before it, in its list from the rows after or before its row, which may be
// gone too. Nothing when `control` has not the keyboard, or nothing of its trail is shown.
void setKeyboardDown(QWidget *control);

// Qt passes the keyboard on through `asker`'s focusNextPrevChild: when the window's focus widget
// went off or hidden, the keyboard is set down at its place instead. True when it was.
bool setKeyboardDownIfGone(const QWidget *asker);

// Whether the keyboard still rests where it was set down for `control`: nobody moved it since.
bool keyboardSetDownFor(const QWidget *control);

// Starts watching the keyboard in every window, so that a control with the keyboard that is
// hidden, or deleted, sets it down at its place: from the first list, loading view or scroll area
// made, or from this call.
void watchKeyboardPlace();

// Where the keyboard is in the window of `widget`: the control that has it, or the control that
// set it down while it is off (a button held while the dialog it opened is up). Empty when
// neither.
KeyboardTrail keyboardPlace(QWidget *widget);

// giveKeyboardBack once what runs now has run (the caller of a dialog ends its wait and lets
// go of its control first), unless a dialog or a page opened since has the keyboard.
void giveKeyboardBackSoon(const KeyboardTrail &trail);
