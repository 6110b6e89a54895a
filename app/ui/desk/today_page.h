#pragma once

#include "domain/property_records.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>

class QScrollArea;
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

    // Windows at least this wide (logical pixels) show the day lists.
    static constexpr int kWideWidth = 900;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void rebuild();
    bool wide() const;
    // Follows the resizes of the page's window; true when that window changed.
    bool watchWindow();
    QWidget *header();
    QWidget *phoneUnlockCard(const GuestPhoneUnlock &unlock);
    QWidget *ownerCancelsCard(const Summary &summary);
    void copyPhone(const QString &phone);

    StayController *m_stay;
    OpenPageByName m_openByName;
    QScrollArea *m_scroll;
    QPointer<QWidget> m_window;
    bool m_builtWide = false;
};

// A booking request awaiting a reply: its stay, total, the reply countdown, Accept and Decline.
// A tap outside the buttons opens the booking sheet.
class PendingCard : public QWidget
{
    Q_OBJECT
public:
    PendingCard(StayController *stay, Booking booking, QWidget *parent = nullptr);

    // Time left of at least this much shows the countdown in warning, less in danger.
    static constexpr qint64 kCalmMs = 30 * 60 * 1000;

private:
    QCoro::Task<> openSheet();
    QCoro::Task<> accept();
    QCoro::Task<> decline();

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
    enum class Act { checkIn, checkOut, noShow };
    struct ListSpec
    {
        QString title;
        QString emptyText; // empty: nothing shown for an empty list
        QString actionLabel;
        Act act;
        std::function<bool(const Booking &)> applies;
        QString key;
    };
    QWidget *dayList(const ListSpec &spec, const QList<Booking> &bookings);
    QCoro::Task<> openSheet(Booking booking);
    QCoro::Task<> run(Booking booking, Act act);

    StayController *m_stay;
};

// The housekeeping state of each active unit.
class RoomStatusSection : public QWidget
{
    Q_OBJECT
public:
    explicit RoomStatusSection(const QList<StayUnit> &units, QWidget *parent = nullptr);
};
