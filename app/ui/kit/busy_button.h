#pragma once

#include <QPushButton>
#include <QString>

class QTimer;

// Sets the keyboard down before a control that has it is disabled. Qt would hand it on to the
// next control, where the second Space or Enter of a double press lands: another row's delete,
// another guest's Accept. It rests on the control's list or page (setKeyboardDown) until Tab or
// a click; Tab (or Shift+Tab) then goes on from the control's place in reading order, not from
// the window's start.
void setFocusAsideWhileOff(QWidget *control);
// The control of `window` that set the keyboard down so, until the keyboard is somewhere again;
// none otherwise.
QWidget *keyboardSetDownBy(const QWidget *window);

// The one busy button: a button that shows a spinner in place of its label while its request
// runs, and cannot be pressed meanwhile (a double click never sends twice). `variant` is one of
// the theme's button variants ("outlined", "text"), none for a filled button. The keyboard it
// had when it turned busy comes back to it when the request ends.
class BusyButton : public QPushButton
{
    Q_OBJECT
public:
    explicit BusyButton(const QString &key, QWidget *parent = nullptr,
                        const char *variant = nullptr);

    void setLabel(const QString &label);
    QString label() const { return m_label; }
    // Busy disables the button; idle again gives back the enabled state it had before.
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void takeFocusBack();

    QString m_label;
    bool m_busy = false;
    bool m_enabledBefore = true;
    // The keyboard it had when it turned busy comes back to it (or to the field before it).
    bool m_hadFocus = false;
    int m_angle = 0;
    QTimer *m_spin;
};
