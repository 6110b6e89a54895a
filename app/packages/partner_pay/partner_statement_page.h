#pragma once

#include "packages/partner_pay/partner_pay_parts.h"
#include "ui/kit/page_frame.h"

#include <QDate>
#include <QStringList>

#include <utility>

class PartnerStatementApi;
struct KeyedStatement;
class QLabel;
class QToolButton;
template <typename T> class LoadView;

// The first and last day of `date`'s month as "YYYY-MM-DD" (the last is 28 to 31; December's is
// the 31st of that same year).
std::pair<QString, QString> monthRange(const QDate &date);

// One key per statement line: "st-line-" and the booking number, "none" for a line without one;
// a number seen before gets "-2", "-3"... so that no two lines share a key.
QStringList statementLineKeys(const QList<StatementLine> &lines);

// The statement of one month: the commission of each completed booking, then what was due,
// taken from the gift, paid, and the balance now. Starts on the current month of the clock,
// steps a month back or forward (not past the current month); each step or Retry replaces the
// load, and an older load's answer that arrives late is dropped.
class PartnerStatementPage : public PageFrame
{
    Q_OBJECT
public:
    PartnerStatementPage(PartnerStatementApi *api, QString orgId, partnerpay::MoneyFormat money,
                         PartnerPayColors colors, QWidget *parent = nullptr,
                         partnerpay::Today today = {});

    QDate month() const { return m_month; }
    bool isLoading() const;
    // One month back (-1) or forward (+1).
    void go(int step);
    // Drops what is shown and loads the shown month again.
    void reload();

protected:
    void changeEvent(QEvent *event) override;

private:
    void retext();
    QWidget *buildStatement(const KeyedStatement &statement);
    QWidget *lineRow(const QString &key, const StatementLine &l, bool last);

    PartnerStatementApi *m_api;
    QString m_orgId;
    partnerpay::MoneyFormat m_money;
    PartnerPayColors m_colors;
    partnerpay::Today m_today;
    QDate m_month;
    int m_attempt = 0;
    QLabel *m_intro;
    QToolButton *m_prev;
    QLabel *m_monthLabel;
    QToolButton *m_next;
    LoadView<KeyedStatement> *m_view;
};
