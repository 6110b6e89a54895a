#pragma once

#include "packages/rewards/rewards_account.h"
#include "ui/kit/busy_keys.h"
#include "ui/kit/page_frame.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QPointer>

#include <functional>
#include <utility>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QPushButton;
class QSlider;
template <typename T> class LoadView;

// The owner's page to accept payment with rewards: on or off and the largest share of an amount
// (1 to 100 %), the bonus explained with an example that follows the chosen share, the rewards
// balance and the month's figures, and the latest operations. It reaches the server only
// through the two callbacks it is handed.
class RewardsAcceptancePage : public PageFrame
{
    Q_OBJECT
public:
    using Load = std::function<QCoro::Task<QJsonObject>()>;
    using Save = std::function<QCoro::Task<>(bool enabled, int maxPercent)>;
    using MoneyFormat = std::function<QString(qint64 minor)>;

    RewardsAcceptancePage(Load load, Save save, MoneyFormat money, QWidget *parent = nullptr);

    // Drops what is shown and loads again (the spinner shows meanwhile).
    void reload();
    void setMoney(MoneyFormat money) { m_money = std::move(money); }
    bool isLoading() const;
    bool isSaving() const { return m_saving->busy(kSaving); }
    bool chosenSwitch() const { return m_switch; }
    int chosenShare() const { return m_share; }
    // The example's figures for a share: what the customer pays in rewards and what the
    // partner gets, on an order of 100000 minor units.
    static std::pair<qint64, qint64> example(const RewardsTiers &tiers, int share);

protected:
    void changeEvent(QEvent *event) override;

private:
    static QCoro::Task<> save(QPointer<RewardsAcceptancePage> self);
    // The account held, if any.
    const RewardsAccount *account() const;
    QWidget *buildBody(const RewardsAccount &account);
    // Brings the controls in line with the chosen switch and share.
    void applyChoice();
    void choose(bool on, int share);

    Load m_load;
    Save m_save;
    MoneyFormat m_money;
    LoadView<RewardsAccount> *m_view;
    int m_attempt = 0;
    // The form is held while its choice is on its way, across a rebuild of the body.
    static constexpr QLatin1String kSaving{"rewards-save"};
    BusyKeys *m_saving = new BusyKeys(this);
    bool m_switch = false;
    int m_share = 100;
    QPointer<QCheckBox> m_switchBox;
    QPointer<QLabel> m_switchSub;
    QPointer<QWidget> m_shareBox;
    QPointer<QSlider> m_slider;
    QPointer<QLabel> m_sliderLabel;
    QList<QPointer<QPushButton>> m_chips;
    QPointer<QLabel> m_percentHelp;
    QPointer<QPushButton> m_saveButton;
    QPointer<QLabel> m_example;
};
