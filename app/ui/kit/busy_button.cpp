#include "ui/kit/busy_button.h"

#include "ui/kit/dialog_wait.h"
#include "ui/kit/scroll_area.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>

BusyButton::BusyButton(const QString &key, QWidget *parent, const char *variant)
    : QPushButton(parent), m_spin(new QTimer(this))
{
    setObjectName(key);
    if (variant)
        setProperty("qmVariant", QString::fromLatin1(variant));
    setCursor(Qt::PointingHandCursor);
    m_spin->setInterval(50);
    connect(m_spin, &QTimer::timeout, this, [this] {
        m_angle = (m_angle + 30) % 360;
        update();
    });
}

void BusyButton::setLabel(const QString &label)
{
    m_label = label;
    setAccessibleName(label);
    setText(m_busy ? QString() : label);
}

namespace {

// The place in the Tab order of a control that set the keyboard down while it was off: the next
// Tab or Shift+Tab of its window goes on from there, not from the window's first control. A
// control made again under the same key (a list row answered) stands in for the one that went.
class HeldPlace : public QObject
{
public:
    static void hold(QWidget *control)
    {
        if (!s_place) {
            s_place = new HeldPlace(qApp);
            qApp->installEventFilter(s_place);
        }
        s_place->m_control = control;
        s_place->m_window = control->window();
        s_place->m_key = control->objectName();
    }

    // The control that set the keyboard down in `window`, while the keyboard is nowhere else.
    static QWidget *in(const QWidget *window)
    {
        return s_place && window && s_place->m_window == window ? s_place->m_control.data()
                                                                : nullptr;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn && watched->isWidgetType()) {
            // The keyboard is somewhere again: the place is no longer wanted.
            forget();
            return false;
        }
        if (event->type() != QEvent::KeyPress || !m_window)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool tab = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
        const bool backtab = key->key() == Qt::Key_Backtab ||
                             (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier));
        if ((!tab && !backtab) || QApplication::focusWidget() ||
            watched != QApplication::activeWindow() || watched != m_window)
            return false;
        QWidget *place = m_control;
        if (!place && !m_key.isEmpty()) {
            for (QWidget *w : m_window->findChildren<QWidget *>(m_key)) {
                if (w->isVisible())
                    place = w;
            }
        }
        if (!place || !place->isVisible())
            return false;
        forget();
        if (place->isEnabled() && (place->focusPolicy() & Qt::TabFocus)) {
            // From the control itself, as if it had kept the keyboard: its lists and scroll
            // areas move on and bring the next one into view as for any Tab.
            place->setFocus(Qt::OtherFocusReason);
            QKeyEvent again(key->type(), key->key(), key->modifiers(), key->text());
            QCoreApplication::sendEvent(place, &again);
            return true;
        }
        // Still off, or back but no Tab stop: the control next to it among those around it
        // (its row, then what holds the row). A control that is off has no place of its own in
        // the order Tab follows.
        if (QWidget *next = neighbour(place, tab)) {
            next->setFocus(tab ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            ScrollArea::showKeyboardFocus(next);
            return true;
        }
        return false;
    }

private:
    using QObject::QObject;
    ~HeldPlace() override { s_place = nullptr; }

    static QWidget *neighbour(QWidget *place, bool forward)
    {
        const auto usable = [place](const QWidget *w) {
            return w != place && w->window() == place->window() && w->isEnabled() &&
                   w->isVisible() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy();
        };
        for (QWidget *around = place->parentWidget(); around; around = around->parentWidget()) {
            // In the order they were made in, which is the order they are seen in.
            const QList<QWidget *> all = around->findChildren<QWidget *>();
            const qsizetype at = all.indexOf(place);
            for (qsizetype i = at + (forward ? 1 : -1); at >= 0 && i >= 0 && i < all.size();
                 i += forward ? 1 : -1) {
                if (usable(all.at(i)))
                    return all.at(i);
            }
            if (around->isWindow())
                break;
        }
        return nullptr;
    }

    void forget()
    {
        m_control = nullptr;
        m_window = nullptr;
        m_key.clear();
    }

    static inline HeldPlace *s_place = nullptr;
    QPointer<QWidget> m_control;
    QPointer<QWidget> m_window;
    QString m_key;
};

} // namespace

QWidget *keyboardSetDownBy(const QWidget *window)
{
    return HeldPlace::in(window);
}

void setFocusAsideWhileOff(QWidget *control)
{
    if (!control->hasFocus())
        return;
    control->clearFocus();
    HeldPlace::hold(control);
}

void BusyButton::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    setText(busy ? QString() : m_label);
    if (busy) {
        m_enabledBefore = isEnabled();
        m_hadFocus = hasFocus();
        setFocusAsideWhileOff(this);
        setEnabled(false);
        m_spin->start();
    } else {
        setEnabled(m_enabledBefore);
        m_spin->stop();
        // Once the caller has settled the button's state (a form emptied by its success
        // disables it again).
        if (m_hadFocus)
            QTimer::singleShot(0, this, &BusyButton::takeFocusBack);
        m_hadFocus = false;
    }
    update();
}

void BusyButton::takeFocusBack()
{
    if (m_busy)
        return;
    // Only when nobody moved the keyboard meanwhile.
    if (QApplication::focusWidget())
        return;
    if (isEnabled() && isVisible()) {
        setFocus(Qt::OtherFocusReason);
        return;
    }
    // Not pressable again (a form emptied by its success): the field before it, where the next
    // text is typed.
    for (QWidget *w = previousInFocusChain(); w && w != this; w = w->previousInFocusChain()) {
        if (isInputField(w) && w->window() == window() && w->isEnabled() && w->isVisible() &&
            (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::BacktabFocusReason);
            return;
        }
    }
}

void BusyButton::paintEvent(QPaintEvent *event)
{
    QPushButton::paintEvent(event);
    if (!m_busy)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(palette().color(QPalette::ButtonText), 2, Qt::SolidLine, Qt::RoundCap));
    const QRectF ring(width() / 2.0 - 9, height() / 2.0 - 9, 18, 18);
    p.drawArc(ring, -m_angle * 16, 270 * 16);
}
