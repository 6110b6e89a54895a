#pragma once

#include "domain/setup_records.h"
#include "ui/kit/busy_keys.h"
#include "ui/ops/rooms/rooms_common.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

class StayController;
template <typename T> class LoadView;

// The housekeeping state of every unit: a card per unit with its counts and three buttons that
// move one room between the states. Every change is sent as the unit's new absolute counts and
// followed by a fresh load, so the counts shown are always the server's.
class RoomsTab : public QWidget
{
    Q_OBJECT
public:
    explicit RoomsTab(StayController *stay, QWidget *parent = nullptr);

    // Grows after each successful change.
    int version() const { return m_version; }

private:
    QWidget *build(QWidget *current, const QList<Room> &rooms);
    QWidget *card(const Room &room);
    void press(const Room &room, RoomMove move);
    static QCoro::Task<> sendStep(QPointer<RoomsTab> self, QPointer<StayController> stay, Room room,
                                  RoomMove move, RoomCounts counts);

    StayController *m_stay;
    LoadView<QList<Room>> *m_view;
    // Units whose change is on its way, or held after it until the counts after it are in.
    BusyKeys *m_sending = new BusyKeys(this);
    int m_version = 0;
};
