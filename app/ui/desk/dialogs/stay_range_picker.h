#pragma once

#include "domain/property_records.h"
#include "domain/stay_days.h"
#include "ui/kit/dialog_frame.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QDialog>
#include <QHash>
#include <QPointer>

#include <optional>

class QGridLayout;
class QLabel;
class QPushButton;
class QToolButton;
class StayController;

// A chosen stay: check-in and the departure day, both "YYYY-MM-DD".
struct StayRange
{
    QString checkIn;
    QString checkOut;
};

// The month grid in which the front desk picks the arrival and departure of a stay in one unit.
// Nights on which every copy is taken (bookings or blocks) cannot start a stay or lie inside one;
// a stay is 29 nights at most and at least the unit's minimum.
class StayRangePicker : public DialogFrame
{
    Q_OBJECT
public:
    static constexpr qint64 kMaxNights = 29;

    StayRangePicker(StayController *stay, StayUnit unit, std::optional<QString> checkIn,
                    std::optional<QString> checkOut, QWidget *parent = nullptr);

    std::optional<StayRange> range() const;

    void done(int result) override;

private:
    void recompute();
    QCoro::Task<> load();
    void go(int step);
    void tap(qint64 day);
    void redraw();
    QWidget *dayCell(qint64 day);
    // The first day of the month shown that can start a stay (today at the earliest).
    qint64 firstFreeDay() const;
    // Gives the keyboard to the day's cell, or to the first free day's when it cannot be chosen.
    void focusDay(qint64 day);
    // The day whose cell has the keyboard; none when it is not on the grid.
    std::optional<qint64> focusedDay() const;
    QString fullDayMessage(qint64 day) const;
    bool tooShort() const;

    QPointer<StayController> m_stay;
    StayUnit m_unit;
    qint64 m_today = 0;
    QDate m_month;
    QHash<QString, Booking> m_bookings;
    QList<StayBlock> m_blocks;
    NightSet m_full;
    std::optional<qint64> m_arrival;
    std::optional<qint64> m_departure;
    bool m_conflict = false;
    std::optional<qint64> m_conflictDay;
    bool m_tooLong = false;
    bool m_closed = false;

    QLabel *m_monthLabel;
    QGridLayout *m_header;
    QWidget *m_days = nullptr;
    QWidget *m_daysHolder;
    QLabel *m_hint;
    QLabel *m_conflictLabel;
    QLabel *m_tooLongLabel;
    QLabel *m_minLabel;
    QPushButton *m_confirm;
};

// Shows the picker over `context`'s window; the chosen range, or none when it was dismissed.
QCoro::Task<std::optional<StayRange>> showStayRangePicker(QWidget *context, StayController *stay,
                                                          StayUnit unit,
                                                          std::optional<QString> checkIn,
                                                          std::optional<QString> checkOut);
