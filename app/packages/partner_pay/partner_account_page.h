#pragma once

#include "packages/partner_pay/partner_pay_parts.h"
#include "ui/kit/page_frame.h"

#include <QCoro/QCoroTask>
#include <QPointer>

class PartnerPayApi;
class PartnerStatementApi;
template <typename T> class LoadView;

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
class PartnerAccountPage : public PageFrame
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

    // Drops what is shown and loads again.
    void reload();
    bool isLoading() const;
    bool canPickReceipt() const { return bool(m_pickReceipt); }

protected:
    void changeEvent(QEvent *event) override;

private:
    static QCoro::Task<> openForm(QPointer<PartnerAccountPage> self);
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
    LoadView<PartnerAccountData> *m_view;
    int m_attempt = 0;
};
