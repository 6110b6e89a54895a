#pragma once

#include "domain/ops_records.h"
#include "domain/property_records.h"
#include "ui/kit/load_view.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class StayController;
class WriteOnce;

// What the invoice read gave: the booking's invoice and its figures, or none when none has been
// issued yet. An invoice whose figures do not read is a failed read.
struct InvoiceState
{
    std::optional<QJsonObject> invoice;
    std::optional<InvoiceFigures> figures;
};

// The booking's invoice: issue it when there is none, then its figures and printing. A read
// that fails shows its failure and Retry; only the server's "not found" means no invoice yet.
class InvoiceTab : public QWidget
{
    Q_OBJECT
public:
    InvoiceTab(StayController *stay, Booking booking, QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *event) override;

private:
    QWidget *build(QWidget *current, const InvoiceState &state);
    static QCoro::Task<> issue(QPointer<InvoiceTab> self);
    static QCoro::Task<> print(QPointer<InvoiceTab> self);

    StayController *m_stay;
    Booking m_booking;
    // The invoice the issue request answered: shown without asking the server again.
    std::shared_ptr<std::optional<QJsonObject>> m_issued;
    // The tab's one key for the issue, kept while its outcome is unknown.
    std::shared_ptr<WriteOnce> m_issueWrite;
    LoadView<InvoiceState> *m_view;
    bool m_printing = false; // one page at a time: the print button is off meanwhile
};
