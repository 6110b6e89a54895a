#pragma once

#include "domain/property_records.h"
#include "ui/kit/page_frame.h"

#include <QCoro/QCoroTask>
#include <QList>

#include <functional>

class QPushButton;
class QToolButton;
class StayController;

// Opens the booking's file over the window; completes when it is closed.
QCoro::Task<> openBookingFile(QWidget *context, StayController *stay, Booking booking);

// One booking's file: a tab for each part of the work that the member may do (payments, guests,
// invoice, messages, changes), each made the first time it is chosen, and the button that
// reports the guest. The booking is the one given when the page opened; it is not read again.
class BookingFilePage : public PageFrame
{
    Q_OBJECT
public:
    BookingFilePage(StayController *stay, Booking booking, QWidget *parent = nullptr);

    // The tabs' keys ("bf-tab-" and the label shown), in order.
    QStringList tabKeys() const;

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    struct Tab
    {
        QString labelKey;
        QPushButton *button = nullptr;
        std::function<QWidget *()> make;
        QWidget *view = nullptr;
    };

    void choose(int index);
    void retext();
    void recolour();

    StayController *m_stay;
    Booking m_booking;
    QList<Tab> m_tabs;
    QWidget *m_views;
    QToolButton *m_complain = nullptr;
};
