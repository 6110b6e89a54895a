#include "ui/kit/keyboard_rest.h"

#include "ui/kit/busy_button.h"
#include "ui/kit/keyed_rows.h"
#include "ui/kit/lazy_rows.h"
#include "ui/kit/load_view.h"
#include "ui/kit/navigator.h"
#include "ui/kit/page_frame.h"

#include <QApplication>
#include <QTimer>

namespace {

// A place that holds rows or a whole page: a key pressed there moves nothing.
bool isRest(const QWidget *w)
{
    return w->isWindow() || qobject_cast<const LazyRows *>(w) ||
           qobject_cast<const KeyedRows *>(w) || qobject_cast<const LoadViewBase *>(w) ||
           qobject_cast<const PageFrame *>(w) || pushedPageOf(const_cast<QWidget *>(w)) == w;
}

} // namespace

KeyboardTrail keyboardTrail(QWidget *control)
{
    KeyboardTrail trail;
    for (QWidget *w = control; w; w = w->parentWidget()) {
        trail << w;
        if (w->isWindow())
            break;
    }
    return trail;
}

QWidget *keyboardRest(const KeyboardTrail &trail)
{
    for (qsizetype i = 1; i < trail.size(); ++i) {
        QWidget *w = trail.at(i);
        if (w && w->isVisible() && w->isEnabled() && isRest(w))
            return w;
    }
    return nullptr;
}

bool giveKeyboardBack(const KeyboardTrail &trail)
{
    if (trail.isEmpty())
        return false;
    QWidget *control = trail.first();
    if (control && control->isVisible() && control->isEnabled() &&
        (control->focusPolicy() & Qt::TabFocus)) {
        control->setFocus(Qt::OtherFocusReason);
        return true;
    }
    QWidget *rest = keyboardRest(trail);
    if (!rest)
        return false;
    rest->setFocus(Qt::OtherFocusReason);
    return true;
}

KeyboardTrail keyboardPlace(QWidget *widget)
{
    QWidget *window = widget ? widget->window() : nullptr;
    if (!window)
        return {};
    QWidget *control = window->focusWidget();
    if (!control)
        control = keyboardSetDownBy(window);
    return control ? keyboardTrail(control) : KeyboardTrail();
}

void giveKeyboardBackSoon(const KeyboardTrail &trail)
{
    // The window outlives the control: the call is kept while there is a place to give to.
    QWidget *window = trail.isEmpty() ? nullptr : trail.last().data();
    if (!window)
        return;
    QTimer::singleShot(0, window, [trail] {
        QWidget *here = nullptr;
        for (const QPointer<QWidget> &w : trail) {
            if ((here = w))
                break;
        }
        if (!here)
            return;
        if (QWidget *modal = QApplication::activeModalWidget(); modal && modal != here->window())
            return;
        if (QWidget *top = topPage(here); top && top != here && !top->isAncestorOf(here))
            return;
        giveKeyboardBack(trail);
    });
}
