#pragma once

#include <QCoro/QCoroTask>
#include <QDate>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

template <typename T> class LoadView;
class StayController;

// What an invoice's card shows: its id, its code, booking number and guest, its total, and the
// booking whose invoice is printed (none: nothing to print).
struct InvoiceRow
{
    QString id;
    QString heading;
    qint64 totalMinor = 0;
    std::optional<QString> bookingId;
    bool operator==(const InvoiceRow &) const = default;
};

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
    QWidget *build(const QList<InvoiceRow> &invoices);
    QWidget *card(const InvoiceRow &invoice);

    QPointer<StayController> m_stay;
    QDate m_month;
    LoadView<QList<InvoiceRow>> *m_view;
};
