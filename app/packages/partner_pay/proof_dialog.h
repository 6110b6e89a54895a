#pragma once

#include "data/write_once.h"
#include "packages/partner_pay/partner_pay_parts.h"
#include "ui/kit/dialog_frame.h"

#include <QDialog>

#include <functional>
#include <memory>

class BusyButton;
class ErrorLine;
class PartnerPayApi;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The dialog that sends one payment proof (keyed "pay-dialog"): method (when there is a choice),
// amount, transfer date, note and the receipt photo. It stays open with all its inputs after a
// refusal, showing the server's reason, and closes with true once the server took the proof.
class ProofDialog : public DialogFrame
{
    Q_OBJECT
public:
    ProofDialog(PartnerPayApi *api, QString orgId, PaymentAccount account, PartnerPayColors colors,
                std::optional<qint64> dueMinor, partnerpay::ReceiptPicker pickReceipt,
                partnerpay::Today today, QWidget *parent = nullptr);

    // Shows the dialog and waits: true when a proof was accepted, false on Cancel, none when it
    // was dismissed. The dialog is deleted afterwards.
    static QCoro::Task<std::optional<bool>> run(ProofDialog *dialog);

    // The amount field's first text: the owed amount when it is a whole number of dinars.
    static QString startAmount(std::optional<qint64> dueMinor);

    // Called after a send that failed (its outcome unknown, or refused), for the page to read
    // what the server holds.
    void setOnFailure(std::function<void()> reread) { m_reread = std::move(reread); }

private:
    static constexpr int kCancelled = 2;
    static QCoro::Task<> send(QPointer<ProofDialog> self);
    static QCoro::Task<> pickReceipt(QPointer<ProofDialog> self);
    static QCoro::Task<> pickDate(QPointer<ProofDialog> self);
    void setBusy(bool busy);
    void setError(const QString &text);
    void showDate();
    void showReceipt();

    PartnerPayApi *m_api;
    QString m_orgId;
    PaymentAccount m_account;
    PartnerPayColors m_colors;
    partnerpay::ReceiptPicker m_pick;
    partnerpay::Today m_today;
    QString m_method;
    QDate m_date;
    std::optional<ReceiptFile> m_receipt;
    // The proof's one key while its outcome is unknown.
    std::shared_ptr<WriteOnce> m_write = std::make_shared<WriteOnce>();
    std::function<void()> m_reread;
    QComboBox *m_methods = nullptr;
    QLineEdit *m_amount;
    QPushButton *m_dateButton;
    QLineEdit *m_note;
    QPushButton *m_receiptButton = nullptr;
    ErrorLine *m_error;
    QPushButton *m_cancel;
    BusyButton *m_send;
};
