#pragma once

#include "domain/partner_pay_records.h"
#include "ui/kit/ops_page.h"

#include <QColor>
#include <QCoro/QCoroTask>
#include <QDate>
#include <QPointer>

#include <functional>
#include <optional>

class PartnerPayApi;
class PartnerStatementApi;

// The four colours the partner-pay pages are handed by their opener.
struct PartnerPayColors
{
    QColor positive; // credit, paid, confirmed, a picked receipt
    QColor negative; // owed, the limit reached, rejected, error lines
    QColor muted;    // secondary text, proofs under review
    QColor warning;  // close to the debt limit
};

namespace partnerpay {
using MoneyFormat = std::function<QString(qint64 minor)>;
// Completes with the picked receipt, or none when the person cancelled or picking failed.
using ReceiptPicker = std::function<QCoro::Task<std::optional<ReceiptFile>>()>;
// Today's date in property time, the days the server judges the transfer date and the
// statement's months by; the system clock unless a test gives another.
using Today = std::function<QDate()>;

// Paints a widget's text in one of the handed colours.
void paintText(QWidget *widget, const QColor &colour);
} // namespace partnerpay

// What one load of the account page holds.
struct PartnerAccountData
{
    PartnerBalance balance;
    PaymentView view;
};

// The partner's account with the marketplace: the ledger balance and the debt limit, how to pay
// what is owed with the proofs already sent, the proof dialog, and the way to the monthly
// statement. It reaches the server only through the two interfaces it is handed. It loads when
// first shown, and again on Retry and after a proof was accepted; an older load's answer that
// arrives late is dropped.
class PartnerAccountPage : public OpsPage
{
    Q_OBJECT
public:
    using MoneyFormat = partnerpay::MoneyFormat;
    using ReceiptPicker = partnerpay::ReceiptPicker;

    // An empty `pickReceipt`: no receipt can be picked, so no proof can be sent.
    PartnerAccountPage(PartnerPayApi *api, QString orgId, MoneyFormat money,
                       PartnerPayColors colors, ReceiptPicker pickReceipt,
                       PartnerStatementApi *statement, QWidget *parent = nullptr,
                       partnerpay::Today today = {});

    void reload();
    bool isLoading() const { return m_loading; }
    bool canPickReceipt() const { return bool(m_pickReceipt); }

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    static QCoro::Task<> load(QPointer<PartnerAccountPage> self, quint64 ticket);
    static QCoro::Task<> openForm(QPointer<PartnerAccountPage> self);
    void showState();
    QWidget *buildBody(const PartnerAccountData &data);
    QWidget *balanceCard(const PartnerBalance &balance);
    QWidget *paySection(const PaymentView &view);
    QWidget *proofRow(const PaymentProof &p);

    PartnerPayApi *m_api;
    QString m_orgId;
    MoneyFormat m_money;
    PartnerPayColors m_colors;
    ReceiptPicker m_pickReceipt;
    PartnerStatementApi *m_statement;
    partnerpay::Today m_today;
    std::optional<PartnerAccountData> m_data;
    quint64 m_ticket = 0;
    bool m_started = false;
    bool m_loading = true;
    QWidget *m_content = nullptr;
};
