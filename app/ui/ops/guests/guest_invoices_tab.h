#pragma once

#include <QCoro/QCoroTask>
#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QWidget>

template <typename T> class LoadView;
class StayController;

// The invoices issued in one month, each printable; opens on the property's current month.
class GuestInvoicesTab : public QWidget
{
    Q_OBJECT
public:
    explicit GuestInvoicesTab(StayController *stay, QWidget *parent = nullptr);

    // The first day of the month shown.
    QDate month() const { return m_month; }

private:
    static QCoro::Task<> print(QPointer<GuestInvoicesTab> self, QPointer<QWidget> button,
                               QString bookingId);
    void showMonth(QDate month);
    QWidget *build(const QList<QJsonObject> &invoices);
    QWidget *card(const QJsonObject &invoice);

    QPointer<StayController> m_stay;
    QDate m_month;
    LoadView<QList<QJsonObject>> *m_view;
};
