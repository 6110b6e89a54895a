#include "ui/kit/keyboard_rest.h"

#include "ui/kit/keyed_rows.h"
#include "ui/kit/lazy_rows.h"
#include "ui/kit/load_view.h"
#include "ui/kit/navigator.h"
#include "ui/kit/page_frame.h"
#include "ui/kit/scroll_area.h"

#include <QApplication>
#include <QKeyEvent>
#include <QSet>
#include <QTimer>

#include <optional>

namespace {

// A place that holds rows or a whole page: a key pressed there moves nothing.
bool isRest(const QWidget *w)
{
    return w->isWindow() || qobject_cast<const LazyRows *>(w) ||
           qobject_cast<const KeyedRows *>(w) || qobject_cast<const LoadViewBase *>(w) ||
           qobject_cast<const PageFrame *>(w) || pushedPageOf(const_cast<QWidget *>(w)) == w;
}

// A Tab stop of `window` now.
bool takesTab(const QWidget *w, const QWidget *window)
{
    return w->window() == window && w->isEnabled() && w->isVisible() &&
           (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy();
}

// Where `rect` (in the window) comes in reading order: its top, then its start edge.
std::pair<int, int> readingKey(const QRect &rect, bool rightToLeft)
{
    return {rect.top(), rightToLeft ? -rect.right() : rect.left()};
}

// The place of the control the keyboard was set down for, and what Tab goes on from.
class KeyboardPlace : public QObject
{
public:
    static KeyboardPlace *get()
    {
        if (!s_place) {
            s_place = new KeyboardPlace(qApp);
            qApp->installEventFilter(s_place);
            connect(qApp, &QApplication::focusChanged, s_place, &KeyboardPlace::focusChanged);
        }
        return s_place;
    }

    bool setDown(QWidget *control, const KeyboardTrail &trail)
    {
        QWidget *rest = keyboardRest(trail);
        if (!rest)
            return false;
        m_control = control;
        m_trail = trail;
        m_name = control ? control->objectName() : m_lastName;
        m_window = rest->window();
        m_rest = rest;
        m_lazy = nullptr;
        m_rowKey.clear();
        m_rowAt = -1;
        m_at.reset();
        // The list it is on and its row there, which may go with it.
        for (qsizetype i = 1; i < trail.size(); ++i) {
            if (auto *rows = qobject_cast<LazyRows *>(trail.at(i).data())) {
                m_lazy = rows;
                if (const QWidget *row = trail.at(i - 1)) {
                    m_rowKey = rows->rowKeyOf(row);
                    m_rowAt = rows->keys().indexOf(m_rowKey);
                }
                break;
            }
        }
        // Where it is in its rest, which scrolls with it.
        if (control && rest->isAncestorOf(control))
            m_at = QRect(control->mapTo(rest, QPoint()), control->size());
        m_settingDown = true;
        rest->setFocus(Qt::OtherFocusReason);
        m_settingDown = false;
        return true;
    }

    bool holds(const QWidget *control) const
    {
        return m_rest && m_control == control && QApplication::focusWidget() == m_rest;
    }

    // The control set down in `window`, while the keyboard rests for it there.
    QWidget *controlIn(const QWidget *window) const
    {
        return m_rest && m_window == window && window->focusWidget() == m_rest ? m_control.data()
                                                                               : nullptr;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::FocusIn:
            if (!m_settingDown && watched->isWidgetType())
                focusIn(static_cast<QWidget *>(watched));
            return false;
        case QEvent::Hide:
            if (watched->isWidgetType())
                hidden(static_cast<QWidget *>(watched));
            return false;
        case QEvent::KeyPress:
            // At the rest, or at its window (which a press there would reach too).
            return m_rest && (watched == m_rest || watched == m_window) &&
                   QApplication::focusWidget() == m_rest &&
                   keyPressed(static_cast<QKeyEvent *>(event));
        default:
            return false;
        }
    }

private:
    using QObject::QObject;
    ~KeyboardPlace() override { s_place = nullptr; }

    void focusIn(QWidget *widget)
    {
        // The keyboard is somewhere again: the place is no longer wanted.
        if (widget != m_rest)
            forget();
        m_last = widget;
        m_lastTrail = keyboardTrail(widget);
        m_lastName = widget->objectName();
    }

    // Hidden before Qt hands the keyboard on to the next control: it is set down first.
    void hidden(QWidget *widget)
    {
        QWidget *focus = QApplication::focusWidget();
        if (!focus || widget->isWindow() || focus->window() != widget->window() ||
            (focus != widget && !widget->isAncestorOf(focus)))
            return;
        if (focus == m_rest) {
            // The rest itself goes: the next one out along the control's trail.
            if (QWidget *rest = keyboardRest(m_trail); rest && rest != focus) {
                m_settingDown = true;
                m_rest = rest;
                rest->setFocus(Qt::OtherFocusReason);
                m_settingDown = false;
            } else {
                forget();
            }
            return;
        }
        setDown(focus, keyboardTrail(focus));
    }

    // A control deleted with the keyboard (or the rest it was set down on) leaves it on
    // nothing: set down once it is gone.
    void focusChanged(QWidget *old, QWidget *now)
    {
        if (now || !old || (old != m_last && old != m_rest))
            return;
        const bool rest = old == m_rest;
        const KeyboardTrail trail = rest ? m_trail : m_lastTrail;
        QTimer::singleShot(0, this, [this, rest, trail] {
            if ((rest ? bool(m_rest) : bool(m_last)) || QApplication::focusWidget() ||
                trail.isEmpty() || !trail.last() || !trail.last()->isActiveWindow())
                return;
            setDown(nullptr, trail);
        });
    }

    bool keyPressed(const QKeyEvent *key)
    {
        const bool tab = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
        const bool backtab = key->key() == Qt::Key_Backtab ||
                             (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier));
        if (!tab && !backtab)
            return false;
        QWidget *window = m_window;
        QWidget *control = m_control;
        if (!control || !control->isVisible() || control->window() != window)
            control = named();
        if (control && takesTab(control, window)) {
            // Back, or made again: from the control itself, as if it had kept the keyboard; its
            // lists and scroll areas move on and bring the next one into view as for any Tab.
            forget();
            control->setFocus(Qt::OtherFocusReason);
            QKeyEvent again(key->type(), key->key(), key->modifiers(), key->text());
            QCoreApplication::sendEvent(control, &again);
            return true;
        }
        // In its list, the rows in their order: those not made yet are made, one gone is
        // passed.
        if (QPointer<LazyRows> rows = m_lazy;
            rows && rows->isVisible() && rows->window() == window) {
            QWidget *from = control && rows->isAncestorOf(control) ? control : nullptr;
            const QString rowKey = m_rowKey;
            const int rowAt = m_rowAt;
            if (rows->focusFrom(rowKey, rowAt, from, tab))
                return true;
        }
        if (QWidget *next = neighbour(control, tab)) {
            next->setFocus(tab ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            ScrollArea::showKeyboardFocus(next);
            return true;
        }
        return false;
    }

    // A control of the window made again under the control's name (a row answered).
    QWidget *named() const
    {
        if (m_name.isEmpty() || !m_window)
            return nullptr;
        for (QWidget *w : m_window->findChildren<QWidget *>(m_name)) {
            if (w->isVisible())
                return w;
        }
        return nullptr;
    }

    // The control next to the place in reading order, in its innermost rest that has one.
    QWidget *neighbour(QWidget *control, bool forward) const
    {
        QWidget *window = m_window;
        std::optional<QRect> at;
        if (control && control->isVisible())
            at = QRect(control->mapTo(window, QPoint()), control->size());
        else if (m_at && m_rest && m_rest->isVisible())
            at = m_at->translated(m_rest->mapTo(window, QPoint()));
        if (!at)
            return nullptr;
        const bool rtl = window->isRightToLeft();
        const auto place = readingKey(*at, rtl);
        for (qsizetype i = 1; i < m_trail.size(); ++i) {
            QWidget *scope = m_trail.at(i);
            if (!scope || !scope->isVisible() || !isRest(scope))
                continue;
            QWidget *best = nullptr;
            std::pair<int, int> bestKey;
            QSet<const QWidget *> stops;
            for (QWidget *w : scope->findChildren<QWidget *>()) {
                if (w == control || !takesTab(w, window))
                    continue;
                stops.insert(w);
                // A control's own parts go with it.
                bool part = false;
                for (const QWidget *p = w->parentWidget(); p && p != scope && !part;
                     p = p->parentWidget())
                    part = stops.contains(p);
                if (part)
                    continue;
                const auto key = readingKey(QRect(w->mapTo(window, QPoint()), w->size()), rtl);
                if (forward ? key <= place : key >= place)
                    continue;
                if (!best || (forward ? key < bestKey : key > bestKey)) {
                    best = w;
                    bestKey = key;
                }
            }
            if (best)
                return best;
        }
        return nullptr;
    }

    void forget()
    {
        m_rest = nullptr;
        m_control = nullptr;
        m_lazy = nullptr;
        m_trail.clear();
        m_name.clear();
        m_rowKey.clear();
        m_at.reset();
    }

    static inline KeyboardPlace *s_place = nullptr;
    bool m_settingDown = false;
    // The place set down, while the keyboard rests there.
    QPointer<QWidget> m_rest;
    QPointer<QWidget> m_control;
    QPointer<QWidget> m_window;
    KeyboardTrail m_trail;
    QString m_name;
    QPointer<LazyRows> m_lazy;
    QString m_rowKey;
    int m_rowAt = -1;
    std::optional<QRect> m_at; // in m_rest
    // The control that took the keyboard last, and its trail while it was there.
    QPointer<QWidget> m_last;
    KeyboardTrail m_lastTrail;
    QString m_lastName;
};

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

void setKeyboardDown(QWidget *control)
{
    if (!control || !control->hasFocus())
        return;
    KeyboardPlace::get()->setDown(control, keyboardTrail(control));
}

bool setKeyboardDownIfGone(const QWidget *asker)
{
    QWidget *focus = asker->window()->focusWidget();
    if (!focus || (focus->isEnabled() && focus->isVisible()) || !focus->hasFocus())
        return false;
    return KeyboardPlace::get()->setDown(focus, keyboardTrail(focus));
}

bool keyboardSetDownFor(const QWidget *control)
{
    return KeyboardPlace::get()->holds(control);
}

void watchKeyboardPlace()
{
    KeyboardPlace::get();
}

KeyboardTrail keyboardPlace(QWidget *widget)
{
    QWidget *window = widget ? widget->window() : nullptr;
    if (!window)
        return {};
    // A button held off while the dialog it opened is up set the keyboard down for itself: it
    // is the one to come back to, not the list it rests on.
    QWidget *control = KeyboardPlace::get()->controlIn(window);
    if (!control)
        control = window->focusWidget();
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
