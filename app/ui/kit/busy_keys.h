#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

class QAbstractButton;

// The items (rows, bookings) whose request is on its way: the busy button's counterpart for a
// list. Every button bound to an item, on any view and on views rebuilt meanwhile, stays disabled
// until that item's request has ended, so a double click never sends twice.
class BusyKeys : public QObject
{
    Q_OBJECT
public:
    explicit BusyKeys(QObject *parent = nullptr) : QObject(parent) {}

    bool busy(const QString &key) const { return m_count.value(key) > 0; }
    // Keeps `button` disabled while its item is busy, for the life of the button; a busy button
    // shows its spinner meanwhile.
    void bind(QAbstractButton *button, const QString &key);

    // Marks the item busy for the life of the scope (nested scopes of one item are fine). The
    // scope may outlive the keys (a page closed while its request runs).
    class Scope
    {
    public:
        Scope(BusyKeys &keys, QString key);
        ~Scope();
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

    private:
        QPointer<BusyKeys> m_keys;
        QString m_key;
    };

Q_SIGNALS:
    void changed(const QString &key);

private:
    QHash<QString, int> m_count;
};
