#include "ui/kit/dialog_wait.h"

#include "data/shared_future.h"
#include "ui/kit/keyboard_rest.h"
#include "ui/kit/screen_fit.h"
#include "ui/kit/scroll_area.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>

namespace {

// Marks the keyboard's place as a Tab does, each time its window shows.
class KeyboardMark : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            static_cast<QWidget *>(watched)->setAttribute(Qt::WA_KeyboardFocusChange);
        return false;
    }
};

} // namespace

void keepKeyboardMark(QWidget *window)
{
    if (!window->property("qmKeyboardMark").toBool()) {
        window->setProperty("qmKeyboardMark", true);
        window->installEventFilter(new KeyboardMark(window));
    }
}

void focusMarked(QWidget *control)
{
    QWidget *window = control->window();
    keepKeyboardMark(window);
    control->setFocus(Qt::TabFocusReason);
    window->setAttribute(Qt::WA_KeyboardFocusChange);
}

bool isInputField(const QWidget *w)
{
    if (auto *line = qobject_cast<const QLineEdit *>(w))
        return !line->isReadOnly();
    if (auto *lines = qobject_cast<const QPlainTextEdit *>(w))
        return !lines->isReadOnly();
    if (auto *rich = qobject_cast<const QTextEdit *>(w))
        return !rich->isReadOnly();
    return qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QComboBox *>(w);
}

namespace {

// A suggested value is replaced by what is typed, as when Tab reaches its field. Qt selects it
// only for a focus that arrives by Tab: a window not active yet gives the focus later, for
// another reason, and the typing went after the suggestion ("38000" + "20000").
void selectSuggestion(QWidget *field)
{
    if (auto *line = qobject_cast<QLineEdit *>(field)) {
        if (!line->text().isEmpty() && !line->hasSelectedText())
            line->selectAll();
    } else if (auto *number = qobject_cast<QAbstractSpinBox *>(field)) {
        number->selectAll();
    }
}

} // namespace

bool focusFirstField(QWidget *dialog)
{
    // A dialog that put the keyboard in a field itself keeps it there.
    if (QWidget *chosen = dialog->focusWidget(); chosen && isInputField(chosen)) {
        selectSuggestion(chosen);
        return true;
    }
    for (QWidget *w = dialog->nextInFocusChain(); w && w != dialog; w = w->nextInFocusChain()) {
        if (isInputField(w) && dialog->isAncestorOf(w) && w->isEnabled() &&
            w->isVisibleTo(dialog) && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::TabFocusReason);
            selectSuggestion(w);
            return true;
        }
    }
    return false;
}

QCoro::Task<int> waitForDialog(QDialog *dialog)
{
    // A signal of an object that may be deleted is not awaited directly (QCoro 0.8 crashes).
    SharedFuture<int> result;
    QObject::connect(dialog, &QDialog::finished, dialog,
                     [result](int code) mutable { result.set(code); });
    QObject::connect(dialog, &QObject::destroyed,
                     [result]() mutable { result.set(QDialog::Rejected); });
    // Where the keyboard goes back to once the dialog closes.
    const KeyboardTrail opener = keyboardPlace(dialog->parentWidget());
    fitToScreen(dialog);
    dialog->open();
    focusFirstField(dialog);
    // Where the keyboard starts is in view (a field far down a long form), now and once the
    // dialog has taken its place on the screen.
    const auto showStart = [dialog] {
        if (QWidget *start = dialog->focusWidget())
            ScrollArea::showKeyboardFocus(start);
    };
    showStart();
    QTimer::singleShot(0, dialog, showStart);
    const int code = co_await result;
    giveKeyboardBackSoon(opener);
    co_return code;
}
