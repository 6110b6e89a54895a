#pragma once

#include <QCoro/QCoroTask>

class QDialog;
class QWidget;

// Opens `dialog` (window modal) and completes with its result once it is finished; Rejected when
// it is deleted first (its window closed). The caller still owns the dialog. The dialog keeps
// inside its screen and opens with the keyboard in its first field.
QCoro::Task<int> waitForDialog(QDialog *dialog);

// Puts the keyboard in the first field of `dialog` (or of a page: a text, number, date or
// drop-down), unless the dialog already put it in a field; a suggested value in it is selected,
// so that typing replaces it. False when the dialog has no field to take it.
bool focusFirstField(QWidget *dialog);
// Whether `widget` takes typing: an editable text, a number, a date or a drop-down.
bool isInputField(const QWidget *widget);
// Puts the keyboard on `control` with the mark a Tab gives it, also each time its window is
// shown (showing a window clears that mark): a question with nothing to fill opens on Cancel.
void focusMarked(QWidget *control);
// Paints the keyboard's mark in `window` each time it is shown, as after a Tab (showing a window
// clears that state): a dialog that opens on a button shows which one a key would press.
void keepKeyboardMark(QWidget *window);

// A dialog's filled main button and its outlined or plain companions: at least 96 by 44.
inline constexpr int kDialogButtonMinWidth = 96;
inline constexpr int kDialogButtonMinHeight = 44;
