#pragma once

#include "domain/property_records.h"
#include "domain/setup_records.h"
#include "ui/kit/busy_keys.h"
#include "ui/kit/load_view.h"
#include "ui/kit/page_frame.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QPointer>

#include <memory>
#include <optional>

class BusyButton;
class OpsApi;
class StayController;

// One load of the smart pricing page: the unit's rules in the server's order and the month's
// priced nights.
struct PricingData
{
    QDate month; // the first day of the month of `days`
    QList<PriceRule> rules;
    QList<PriceDay> days;
};

// The smart pricing of one unit, opened over the window from its price row: the base price, the
// price rules with their form, the discounts and extras, and the month price calendar computed
// by the server, where dragging across days opens a special-date rule for them. The calendar
// starts at the computer's current month.
class PricingPage : public PageFrame
{
    Q_OBJECT
public:
    PricingPage(StayController *stay, StayUnit unit, QWidget *parent = nullptr);

    // The month asked for last, and the month whose calendar is on screen (the one before
    // until its answer has come: the page keeps its content, and its scroll, meanwhile).
    QDate month() const { return m_month; }
    QDate shownMonth() const { return m_shownMonth; }
    int version() const { return m_version; }
    // Whether a rule form is open (a second one waits until it closes).
    bool formOpen() const { return m_formOpen; }
    // The loaded content's view.
    LoadView<PricingData> *content() const { return m_load; }
    // Opens the rule form of a kind; `from` and `to` preset its dates.
    void addRule(const QString &kind, std::optional<QString> from = std::nullopt,
                 std::optional<QString> to = std::nullopt);

protected:
    void changeEvent(QEvent *event) override;

private:
    void retext();
    QString loadKey() const;
    void showMonth(QDate month);
    QWidget *build(QWidget *current, const PricingData &data,
                   const LoadView<PricingData>::Reload &reload);
    void syncRules(QWidget *content, const QList<PriceRule> &rules,
                   const LoadView<PricingData>::Reload &reload);
    QWidget *ruleCard(const PriceRule &rule, const LoadView<PricingData>::Reload &reload);
    QWidget *discounts();
    QWidget *calendar(const PricingData &data);
    // The month's name between the arrows, and the arrows' names, for `month`.
    void showMonthHeader(QWidget *content, QDate month);
    void removeRule(const PriceRule &rule, const LoadView<PricingData>::Reload &reload);
    void savePricing();

    static QCoro::Task<PricingData> load(OpsApi *ops, QString org, QString unitId, QDate month);
    static QCoro::Task<> ruleForm(QPointer<PricingPage> self, StayController *stay, QString unitId,
                                  QString kind, std::optional<QString> from,
                                  std::optional<QString> to);
    static QCoro::Task<> removeStep(QPointer<PricingPage> self, OpsApi *ops, QString org,
                                    QString unitId, QString ruleId,
                                    LoadView<PricingData>::Reload reload);
    static QCoro::Task<> pricingStep(QPointer<PricingPage> self, StayController *stay,
                                     QString unitId, QJsonObject body);

    StayController *m_stay;
    StayUnit m_unit;
    QDate m_month;
    QDate m_shownMonth;
    // The month the next load asks for, shared with the load so that it holds no page.
    std::shared_ptr<QDate> m_loadMonth;
    int m_version = 0;
    // The discounts and extras as typed: they outlive every reload of the content.
    QString m_weekly;
    QString m_baseGuests;
    QString m_extra;
    QString m_tax;
    BusyKeys *m_removing = new BusyKeys(this); // rule ids
    bool m_formOpen = false;
    BusyKeys *m_saving = new BusyKeys(this); // the pricing form, whose card is made again
    LoadView<PricingData> *m_load;
};

// Opens the smart pricing page of `unit` over the window of `context`; ends when it is closed.
QCoro::Task<> openPricing(QWidget *context, StayController *stay, StayUnit unit);
