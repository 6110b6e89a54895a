#pragma once

#include "domain/property_records.h"
#include "ui/kit/busy_keys.h"
#include "ui/kit/page_frame.h"
#include "ui/ops/prices/prices_logic.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QSet>

class BusyButton;
class LazyRows;
class TextField;
class QButtonGroup;
class QGridLayout;
class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;
class StayController;

// One unit's price row: its name, the nightly price as typed, the way to its smart pricing and
// its Save. The row keeps what is typed until the unit's price changes on the server.
class PriceRow : public QWidget
{
    Q_OBJECT
public:
    PriceRow(const StayUnit &unit, QWidget *parent = nullptr);

    QString unitId() const { return m_unitId; }
    QString price() const;
    void setName(const QString &name);
    BusyButton *saveButton() const { return m_save; }
    QToolButton *smartButton() const { return m_smart; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void arrange(bool wide);

    QString m_unitId;
    QGridLayout *m_grid;
    QLabel *m_name;
    QWidget *m_field;
    QLineEdit *m_edit;
    QToolButton *m_smart;
    BusyButton *m_save;
    bool m_wide = false;
    bool m_arranged = false;
};

// The "prices" page of the home screen: one price row per unit, then the card of the stay
// settings (cancellation policy, deposit, check-in and check-out times), filled once from the
// first settings read and the user's from then on. A Save is disabled while its request runs.
class PricesPage : public PageFrame
{
    Q_OBJECT
public:
    explicit PricesPage(StayController *stay, QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *event) override;

private:
    struct RowItem
    {
        QString id;
        qint64 priceMinor = 0;
        QString name;
        bool operator==(const RowItem &) const = default;
    };

    void refresh();
    void retext();
    void fillPolicyOnce();
    void updatePolicySave();
    PriceRow *makeRow(const StayUnit &unit);
    void savePrice(const QString &unitId, const QString &text);
    void saveSettings();
    static QCoro::Task<> sendPrice(QPointer<PricesPage> self, StayController *stay, QString unitId,
                                   qint64 priceMinor);
    static QCoro::Task<> sendSettings(QPointer<PricesPage> self, StayController *stay,
                                      SettingsToSave settings, QString depositText);

    StayController *m_stay;
    LazyRows *m_rows;
    BusyKeys *m_savingPrice = new BusyKeys(this); // unit ids
    // The policy card.
    QLabel *m_policyHeading;
    QLabel *m_notSet;
    QButtonGroup *m_policies;
    QList<QRadioButton *> m_policyButtons;
    TextField *m_deposit;
    QLabel *m_hoursHeading;
    TextField *m_checkIn;
    TextField *m_checkOut;
    BusyButton *m_policySave;
    bool m_filled = false;
    DepositField m_depositShown;
};
