#pragma once

#include "domain/property_records.h"

#include <QWidget>

#include <functional>

class StayController;

// Opens a home page by its name ("bookings", "rooms"...); any other text opens today.
using OpenPageByName = std::function<void(const QString &name)>;

// The front desk's day at the selected property: figures, phones opened by the admin, the day's
// cash, requests awaiting a reply, arrivals and departures (wide windows), room status and the
// day's extras. Rebuilt whenever the live state changes.
class TodayPage : public QWidget
{
    Q_OBJECT
public:
    TodayPage(StayController *stay, OpenPageByName openByName, QWidget *parent = nullptr);

private:
    void rebuild();

    StayController *m_stay;
    OpenPageByName m_openByName;
};

// A booking request awaiting a reply: its stay, total, the reply countdown, Accept and Decline.
class PendingCard : public QWidget
{
    Q_OBJECT
public:
    PendingCard(StayController *stay, Booking booking, QWidget *parent = nullptr);

private:
    StayController *m_stay;
    Booking m_booking;
};

// Today's arrivals, departures and the guests whose arrival day passed, with their actions.
class DayLists : public QWidget
{
    Q_OBJECT
public:
    explicit DayLists(StayController *stay, QWidget *parent = nullptr);

private:
    StayController *m_stay;
};

// The housekeeping state of each active unit.
class RoomStatusSection : public QWidget
{
    Q_OBJECT
public:
    explicit RoomStatusSection(const QList<StayUnit> &units, QWidget *parent = nullptr);
};
