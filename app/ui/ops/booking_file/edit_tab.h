#pragma once

#include "domain/property_records.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>

class BusyButton;
class TextField;
class QComboBox;
class QPushButton;
class StayController;

// Changes of a running booking (dates, unit and, for front-desk bookings, the total) and the
// property's internal note on it. After a change the booking file closes, so the next opening
// starts from the booking as the server now has it.
class EditTab : public QWidget
{
    Q_OBJECT
public:
    EditTab(StayController *stay, Booking booking, QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *event) override;

private:
    void retext();
    static QCoro::Task<> pick(QPointer<EditTab> self, bool checkIn);
    static QCoro::Task<> apply(QPointer<EditTab> self);
    static QCoro::Task<> saveNote(QPointer<EditTab> self);

    StayController *m_stay;
    Booking m_booking;
    bool m_changeable;
    QString m_checkIn;
    QString m_checkOut;
    // The note as the page last knew it from the server (at opening, then each one saved).
    std::optional<QString> m_knownNote;
    QWidget *m_hint = nullptr;
    QPushButton *m_in = nullptr;
    QPushButton *m_out = nullptr;
    QComboBox *m_unit = nullptr;
    QWidget *m_unitCaption = nullptr;
    TextField *m_total = nullptr;
    BusyButton *m_apply = nullptr;
    TextField *m_note;
    BusyButton *m_saveNote;
};
