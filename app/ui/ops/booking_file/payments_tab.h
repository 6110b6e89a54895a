#pragma once

#include "domain/ops_records.h"
#include "domain/property_records.h"
#include "ui/kit/load_view.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

class StayController;

// The money of one booking: the folio's figures, the payments and refunds recorded at the desk,
// and the buttons that record another. The folio is read again only after a recorded payment.
class PaymentsTab : public QWidget
{
    Q_OBJECT
public:
    PaymentsTab(StayController *stay, Booking booking, QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *event) override;

private:
    QWidget *build(QWidget *current, const Folio &folio);
    static QCoro::Task<> record(QPointer<PaymentsTab> self, bool refund);

    StayController *m_stay;
    Booking m_booking;
    LoadView<Folio> *m_view;
};

// The record-payment (or refund) dialog. Its reference is made once, so pressing Save again
// after a failure sends the same payment. True when a payment was recorded.
QCoro::Task<bool> payDialog(QWidget *context, StayController *stay, Booking booking, Folio folio,
                            bool refund);
