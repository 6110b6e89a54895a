#include "ui/kit/busy_keys.h"

#include "ui/kit/busy_button.h"

#include <QAbstractButton>

namespace {

void show(QAbstractButton *button, bool busy)
{
    if (auto *spinning = qobject_cast<BusyButton *>(button))
        spinning->setBusy(busy);
    else {
        if (busy)
            setFocusAsideWhileOff(button);
        button->setEnabled(!busy);
    }
}

} // namespace

void BusyKeys::bind(QAbstractButton *button, const QString &key)
{
    if (busy(key))
        show(button, true);
    connect(this, &BusyKeys::changed, button, [this, button, key](const QString &id) {
        if (id == key)
            show(button, busy(key));
    });
}

BusyKeys::Scope::Scope(BusyKeys &keys, QString key) : m_keys(&keys), m_key(std::move(key))
{
    if (keys.m_count[m_key]++ == 0)
        Q_EMIT keys.changed(m_key);
}

BusyKeys::Scope::~Scope()
{
    if (!m_keys)
        return;
    if (--m_keys->m_count[m_key] <= 0) {
        m_keys->m_count.remove(m_key);
        Q_EMIT m_keys->changed(m_key);
    }
}
