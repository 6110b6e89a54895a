#pragma once

#include "domain/property_records.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <functional>

class StayController;

class KeyedRows;
class LazyRows;
class QLabel;

// Opens a home page by its name ("bookings", "rooms"...); any other text opens today.
using OpenPageByName = std::function<void(const QString &name)>;

// The foot of the today page: quick actions, the day's alerts and the guests in house. Follows
// the live state in place (`sync`): a guest's row is made again only when their booking or unit
// changed, so a poll that changes one stay leaves the other rows as they are.
class TodayExtras : public QWidget
{
    Q_OBJECT
public:
    TodayExtras(StayController *stay, OpenPageByName openByName, QWidget *parent = nullptr);

    // Brings the tiles, alerts and guests in house up to the live state.
    void sync();

private:
    struct Alert
    {
        QString key;
        QString text;
        bool urgent = false;
        QString page;
        bool operator==(const Alert &) const = default;
    };
    struct Guest
    {
        Booking booking;
        QString unit;
        bool operator==(const Guest &) const = default;
    };
    QWidget *tiles(const QSet<QString> &permissions);
    QWidget *actionTile(const QString &key, const QString &icon, const QString &text,
                        std::function<void()> onTap);
    QWidget *alertRow(const Alert &alert);
    QWidget *guestRow(const Guest &guest);
    void open(const QString &page) const;
    QCoro::Task<> openSheet(Booking booking);

    StayController *m_stay;
    OpenPageByName m_openByName;
    KeyedRows *m_tiles;
    KeyedRows *m_alerts;
    QLabel *m_alertsNone;
    QLabel *m_inHouseNone;
    LazyRows *m_inHouse;
};

// The front-desk booking dialog in its walk-in form (today to tomorrow, guest present), when at
// least one unit is active; with none it does nothing.
QCoro::Task<> showWalkInDialog(QWidget *context, StayController *stay);
