#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

class BusyButton;
class QAbstractButton;
class QWidget;

// Whether a person presses or types in `widget`: a button of any kind or an input field.
bool isControl(const QWidget *widget);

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
    // shows its spinner while the item's request runs, not while the item is held after it.
    void bind(QAbstractButton *button, const QString &key);
    // Keeps every control of `row` (its buttons and fields, those added later too) off while its
    // item is busy, for the life of the row: a row held after its removal takes no press
    // anywhere. A control that was off before stays off once the item is free.
    void bindRow(QWidget *row, const QString &key);

    // Marks the item busy for the life of the scope (nested scopes of one item are fine). The
    // scope may outlive the keys (a page closed while its request runs).
    class Scope
    {
    public:
        // `pressed`, when given, spins while the request runs and is given back as it was.
        Scope(BusyKeys &keys, QString key, BusyButton *pressed = nullptr);
        ~Scope();
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;
        // The request has ended but the item stays held (a row removed, until a read drops
        // it): its controls stay off, and nothing of it spins any more.
        void settle();

    private:
        QPointer<BusyKeys> m_keys;
        QString m_key;
        QPointer<BusyButton> m_pressed;
        bool m_running = true;
    };

Q_SIGNALS:
    void changed(const QString &key);

private:
    bool running(const QString &key) const { return m_running.value(key) > 0; }
    // The name of the item's hold on a control.
    QString holder(const QString &key) const;

    QHash<QString, int> m_count;
    QHash<QString, int> m_running; // of those, the scopes whose request still runs
};
