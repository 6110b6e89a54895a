#pragma once

#include <QHash>
#include <QObject>
#include <QString>

class QAbstractButton;

// The bookings whose action is on its way to the server. Every action button of a booking, on
// any view and on views rebuilt meanwhile, stays disabled until that action has ended, so a
// double click never sends an action twice.
class ActionLock : public QObject
{
    Q_OBJECT
public:
    static ActionLock &instance();

    bool busy(const QString &bookingId) const { return m_count.value(bookingId) > 0; }
    // Keeps `button` disabled while the booking is busy, for the life of the button.
    static void bind(QAbstractButton *button, const QString &bookingId);

    // Marks the booking busy for the life of the scope (nested scopes of one booking are fine).
    class Scope
    {
    public:
        explicit Scope(QString bookingId);
        ~Scope();
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

    private:
        QString m_id;
    };

Q_SIGNALS:
    void changed(const QString &bookingId);

private:
    ActionLock() = default;
    QHash<QString, int> m_count;
};
