#include "ui/kit/busy_button.h"

#include "ui/kit/dialog_wait.h"
#include "ui/kit/keyboard_rest.h"

#include <QApplication>
#include <QPainter>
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

void setFocusAsideWhileOff(QWidget *control)
{
    setKeyboardDown(control);
    // Nothing shown to set it down on: on nothing rather than on the next control.
    if (control->hasFocus())
        control->clearFocus();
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
    if (QApplication::focusWidget() && !keyboardSetDownFor(this))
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
