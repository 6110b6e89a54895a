#include "ui/kit/busy_keys.h"

#include "ui/kit/busy_button.h"
#include "ui/kit/dialog_wait.h"

#include <QAbstractButton>

namespace {

// On a control held off: who holds it (an item of one BusyKeys each), and whether it was on
// before the first of them. It comes back as it was once none holds it.
constexpr char kHeldBy[] = "qmHeldBy";
constexpr char kOnBefore[] = "qmOnBefore";

void holdOff(QWidget *control, const QString &holder, bool off)
{
    QStringList by = control->property(kHeldBy).toStringList();
    if (off) {
        if (by.isEmpty())
            control->setProperty(kOnBefore, control->isEnabled());
        if (!by.contains(holder))
            control->setProperty(kHeldBy, by << holder);
        setFocusAsideWhileOff(control);
        control->setEnabled(false);
        return;
    }
    if (!by.removeOne(holder))
        return;
    control->setProperty(kHeldBy, by.isEmpty() ? QVariant() : QVariant(by));
    if (by.isEmpty())
        control->setEnabled(control->property(kOnBefore).toBool());
}

void show(QAbstractButton *button, const QString &holder, bool off, bool spinning)
{
    if (auto *spinner = qobject_cast<BusyButton *>(button)) {
        spinner->setBusy(spinning);
        if (spinning)
            return;
    }
    holdOff(button, holder, off);
}

} // namespace

bool isControl(const QWidget *widget)
{
    return qobject_cast<const QAbstractButton *>(widget) || isInputField(widget);
}

QString BusyKeys::holder(const QString &key) const
{
    return QString::number(quintptr(this), 16) + QLatin1Char('/') + key;
}

void BusyKeys::bind(QAbstractButton *button, const QString &key)
{
    if (busy(key))
        show(button, holder(key), true, running(key));
    connect(this, &BusyKeys::changed, button, [this, button, key](const QString &id) {
        if (id == key)
            show(button, holder(key), busy(key), running(key));
    });
}

void BusyKeys::bindRow(QWidget *row, const QString &key)
{
    const auto apply = [this, row, key] {
        const bool off = busy(key);
        for (QWidget *w : row->findChildren<QWidget *>()) {
            // A button spinning for its request gives back its own state when it stops.
            auto *spinner = qobject_cast<BusyButton *>(w);
            if (isControl(w) && !(spinner && spinner->isBusy()))
                holdOff(w, holder(key), off);
        }
    };
    if (busy(key))
        apply();
    connect(this, &BusyKeys::changed, row, [apply, key](const QString &id) {
        if (id == key)
            apply();
    });
}

BusyKeys::Scope::Scope(BusyKeys &keys, QString key, BusyButton *pressed)
    : m_keys(&keys), m_key(std::move(key)), m_pressed(pressed)
{
    // Before the item's controls go off: the button keeps what it had (the keyboard) to give it
    // back.
    if (m_pressed)
        m_pressed->setBusy(true);
    ++keys.m_running[m_key];
    if (keys.m_count[m_key]++ == 0 || keys.m_running.value(m_key) == 1)
        Q_EMIT keys.changed(m_key);
}

void BusyKeys::Scope::settle()
{
    if (!m_running)
        return;
    m_running = false;
    if (m_pressed)
        m_pressed->setBusy(false);
    if (!m_keys)
        return;
    if (--m_keys->m_running[m_key] <= 0) {
        m_keys->m_running.remove(m_key);
        Q_EMIT m_keys->changed(m_key);
    }
}

BusyKeys::Scope::~Scope()
{
    if (m_running && m_pressed)
        m_pressed->setBusy(false);
    if (!m_keys)
        return;
    bool changed = false;
    if (m_running && --m_keys->m_running[m_key] <= 0) {
        m_keys->m_running.remove(m_key);
        changed = true;
    }
    if (--m_keys->m_count[m_key] <= 0) {
        m_keys->m_count.remove(m_key);
        changed = true;
    }
    if (changed)
        Q_EMIT m_keys->changed(m_key);
}
