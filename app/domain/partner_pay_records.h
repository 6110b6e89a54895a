#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <exception>
#include <optional>
#include <string>

// The partner's account with the marketplace as the server sends it. Amounts in minor units of
// the dinar.

struct PartnerBalance
{
    qint64 balanceMinor = 0; // negative: the partner owes the marketplace
    qint64 maxDebtMinor = 0;
    QString status = QStringLiteral("OK"); // "OK", "LOW_BALANCE" or "BLOCKED"

    static PartnerBalance fromJson(const QJsonObject &o);
    qint64 dueMinor() const { return balanceMinor < 0 ? -balanceMinor : 0; }
};

// Where to transfer: always a number and at least one method.
struct PaymentAccount
{
    QStringList methods; // "BARIDIMOB", "CCP"
    QString accountNumber;
    QString accountHolder;

    // None unless `v` is an object with a non-empty number and a non-empty method list.
    static std::optional<PaymentAccount> fromValue(const QJsonValue &v);
};

struct PaymentProof
{
    QString id;
    QString method;
    qint64 amountMinor = 0;
    QString paidOn;
    QString status; // "CONFIRMED", "REJECTED", else under review
    std::optional<qint64> confirmedAmountMinor;
    std::optional<QString> rejectReason;

    static PaymentProof fromJson(const QJsonObject &o);
};

struct PaymentView
{
    std::optional<PaymentAccount> account;
    QList<PaymentProof> proofs;

    static PaymentView fromJson(const QJsonObject &o);
};

struct StatementLine
{
    std::optional<qint64> number;
    QString at;
    std::optional<qint64> orderMinor;
    qint64 commissionMinor = 0;

    static StatementLine fromJson(const QJsonObject &o);
};

struct PartnerStatement
{
    QList<StatementLine> lines;
    bool truncated = false;
    qint64 dueMinor = 0;
    qint64 paidMinor = 0;
    qint64 usedMinor = 0;
    qint64 balanceMinor = 0;

    static PartnerStatement fromJson(const QJsonObject &o);
};

// A picked receipt image.
struct ReceiptFile
{
    QByteArray bytes;
    QString name; // without folder
};

// A proof upload that failed: the server's error code, or "NETWORK" without a reply.
class PartnerPayError : public std::exception
{
public:
    // `status`: the HTTP status of the refusal, 0 when no usable reply came.
    explicit PartnerPayError(QString code, int status = 0);
    QString code;
    int status = 0;
    const char *what() const noexcept override { return m_what.c_str(); }

private:
    std::string m_what;
};
