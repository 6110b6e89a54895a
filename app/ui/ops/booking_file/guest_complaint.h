#pragma once

#include "domain/property_records.h"
#include "ui/kit/dialog_frame.h"

#include <QCoro/QCoroTask>
#include <QDialog>
#include <QPointer>

#include <memory>
#include <optional>

class BusyButton;
class ErrorLine;
class QButtonGroup;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class StayController;
class WriteOnce;

// Whether the property may report the guest of a booking: never a front-desk guest; otherwise
// once the guest has arrived (checked in, completed or no-show). The server holds the rest of the
// rule (one report per booking, up to 7 days after check-out).
bool canComplainAboutGuest(const Booking &booking);

// Reads whether the guest was already reported: tells so, or opens the report dialog and waits
// for it. A failed read counts as no report.
QCoro::Task<> showGuestComplaint(QWidget *context, StayController *stay, Booking booking);

// The report-a-guest dialog: a reason, details (required for "Other"), Send once. When the
// outcome of a send is unknown, or the server refuses it, the report the server holds is read:
// one found there is the outcome shown.
class ComplaintDialog : public DialogFrame
{
    Q_OBJECT
public:
    ComplaintDialog(StayController *stay, Booking booking, QWidget *parent);

private:
    bool valid() const;
    void refresh();
    static QCoro::Task<> send(QPointer<ComplaintDialog> self);

    StayController *m_stay;
    Booking m_booking;
    QButtonGroup *m_reasons;
    QPlainTextEdit *m_note;
    ErrorLine *m_error;
    QPushButton *m_cancel;
    BusyButton *m_send;
    bool m_sending = false;
    std::optional<QString> m_failure;
    // The dialog's one key for its report.
    std::shared_ptr<WriteOnce> m_write;
};
