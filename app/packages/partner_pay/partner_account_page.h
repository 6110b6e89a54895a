#pragma once

#include "domain/partner_pay_records.h"

#include <QColor>
#include <QCoro/QCoroTask>
#include <QWidget>

#include <functional>
#include <optional>

class PartnerPayApi;
class PartnerStatementApi;
class QLabel;
class QPushButton;

// The account page's four colours.
struct PartnerPayColors
{
    QColor positive; // credit, confirmed
    QColor negative; // owed, rejected, errors
    QColor muted;    // secondary text, pending
    QColor warning;  // near the debt limit
};

// The partner's account with the marketplace: balance, payment of what is owed with a proof,
// monthly statement. For now a page with its title and a way back.
class PartnerAccountPage : public QWidget
{
    Q_OBJECT
public:
    using MoneyFormat = std::function<QString(qint64 minor)>;
    // Completes with the picked receipt, or none when the user cancels.
    using ReceiptPicker = std::function<QCoro::Task<std::optional<ReceiptFile>>()>;

    // An empty `pickReceipt`: no receipt can be picked.
    PartnerAccountPage(PartnerPayApi *api, QString orgId, MoneyFormat money,
                       PartnerPayColors colors, ReceiptPicker pickReceipt, bool option,
                       PartnerStatementApi *statement, QWidget *parent = nullptr);

    bool canPickReceipt() const { return bool(m_pickReceipt); }

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    PartnerPayApi *m_api;
    QString m_orgId;
    MoneyFormat m_money;
    PartnerPayColors m_colors;
    ReceiptPicker m_pickReceipt;
    bool m_option;
    PartnerStatementApi *m_statement;
    QPushButton *m_back;
    QLabel *m_title;
};
