#pragma once

#include "domain/property_records.h"
#include "ui/desk/today_extras.h"
#include "ui/kit/keyed_rows.h"
#include "ui/kit/page_frame.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class DayLists;
struct QmColors;
class LazyRows;
class QScrollArea;
class RoomStatusSection;
class StayController;

// The front desk's day at the selected property: figures, phones opened by the admin, the day's
// cash, requests awaiting a reply, arrivals and departures (wide windows), room status and the
// day's extras. Follows the live state in place: only the parts whose data changed are made again,
// so focus and a half-done press survive a poll.
class TodayPage : public PageFrame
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
    // Makes every part anew (first build, language change).
    void build();
    // Brings the parts up to the live state; parts whose input did not change stay as they are.
    void sync();
    bool wide() const;
    // Follows the resizes of the page's window; true when that window changed.
    bool watchWindow();
    QWidget *header(const QString &name, const std::optional<Summary> &summary);
    QWidget *phoneUnlockCard(const GuestPhoneUnlock &unlock);
    QWidget *ownerCancelsCard(const Summary &summary);
    void copyPhone(const QString &phone);

    StayController *m_stay;
    OpenPageByName m_openByName;
    QPointer<QWidget> m_window;
    QWidget *m_content = nullptr;
    KeyedRows *m_header = nullptr;
    KeyedRows *m_unlocks = nullptr;
    KeyedRows *m_received = nullptr;
    KeyedRows *m_cancels = nullptr;
    QWidget *m_pendingNone = nullptr;
    LazyRows *m_pending = nullptr;
    DayLists *m_dayLists = nullptr;
    RoomStatusSection *m_rooms = nullptr;
    TodayExtras *m_extras = nullptr;
    // The palette the parts were made in: a switch between light and dark makes them again.
    const QmColors *m_colors = nullptr;
};

// A booking request awaiting a reply: its stay, total, the reply countdown, Accept and Decline.
// A tap outside the buttons opens the booking sheet.
class PendingCard : public QWidget
{
    Q_OBJECT
public:
    PendingCard(StayController *stay, Booking booking, QWidget *parent = nullptr);

    // Shows a changed version of the same request in place: its texts and reply countdown, and
    // what its buttons and a tap act on.
    void setBooking(const Booking &booking);

    // Time left of at least this much shows the countdown in warning, less in danger.
    static constexpr qint64 kCalmMs = 30 * 60 * 1000;

private:
    QString stayLine() const;
    // The reply countdown inside `m_deadline` (none without a reply-by time).
    void showDeadline();
    QCoro::Task<> openSheet();
    QCoro::Task<> accept();
    QCoro::Task<> decline();

    StayController *m_stay;
    Booking m_booking;
    QWidget *m_deadline = nullptr;
};

// Today's arrivals, departures and the guests whose arrival day passed, with their actions.
// Follows the live state in place: a booking's card is made again only when it changed.
class DayLists : public QWidget
{
    Q_OBJECT
public:
    explicit DayLists(StayController *stay, QWidget *parent = nullptr);

    void sync();
    // Syncs in a later turn of the event loop (once for any number of calls before it): a page
    // that follows the live state with a large chart as well shows its change over two turns.
    void syncLater();
    // Whether a sync or cards near the view still wait for their turn.
    bool updating() const;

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
    // What a card shows: made again only when one of these changed.
    struct Card
    {
        Booking booking;
        QString unit;
        bool action = false;
        bool operator==(const Card &) const = default;
    };
    struct List
    {
        ListSpec spec;
        QWidget *box = nullptr;
        QWidget *empty = nullptr;
        LazyRows *rows = nullptr;
    };
    void addList(ListSpec spec);
    void syncList(List &list, const QList<Booking> &bookings);
    QWidget *card(const ListSpec &spec, const Card &card);
    // Brings a card to a changed booking in place: its text, and its button or status pill.
    void updateCard(const ListSpec &spec, QWidget *card, const Card &item);
    // The button of the list's action, or the booking's status pill when the action does not
    // apply.
    QWidget *cardEnd(const ListSpec &spec, const Card &card, QWidget *parent);
    QString cardText(const Card &card) const;
    // The booking a card acts on: as the live state holds it now, or as the card shows it when
    // the state lists it no more; none for a card not shown.
    std::optional<Booking> actedOn(const QString &id) const;
    QCoro::Task<> openSheet(QString id);
    QCoro::Task<> run(QString id, Act act);

    StayController *m_stay;
    QList<List> m_lists;
    // The booking each card shows, by id: a card updated in place acts on its latest booking.
    QHash<QString, Booking> m_shown;
    bool m_syncDue = false;
};

// The housekeeping state of each active unit, a card per unit kept while the unit is unchanged.
class RoomStatusSection : public QWidget
{
    Q_OBJECT
public:
    explicit RoomStatusSection(const QList<StayUnit> &units, QWidget *parent = nullptr);

    void sync(const QList<StayUnit> &units);

private:
    QWidget *unitCard(const StayUnit &unit);

    QWidget *m_empty;
    LazyRows *m_rows;
};
