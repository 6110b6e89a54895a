#pragma once

#include "ui/home/home_nav.h"
#include "ui/kit/page_frame.h"

#include <QCoro/QCoroTask>
#include <QPointer>

class AlertController;
class BusyButton;
class KV;
class NameTranslationsCard;
class PaletteIcon;
class QLabel;
class QmCard;
class StayController;

// The property's identity and set-up on one scrolling page: its name, wilaya and status, its
// brand images, its French and English names, its place on the map, a summary of its
// cancellation policy and deposit that leads to the prices page, and this computer's sound
// alerts. It holds no data of its own: it shows the live state and the alert controller as they
// are, and follows their changes in place.
class SettingsPage : public PageFrame
{
    Q_OBJECT
public:
    SettingsPage(StayController *stay, AlertController *alerts, OpenPage open,
                 QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *event) override;

private:
    QWidget *buildPropertyCard();
    QWidget *buildLocationCard();
    QWidget *buildPolicyCard();
    QWidget *buildAlertsCard();
    void refresh();
    static QCoro::Task<> locateStep(QPointer<SettingsPage> self);
    static QCoro::Task<> enableStep(QPointer<SettingsPage> self);
    static QCoro::Task<> testStep(QPointer<SettingsPage> self);

    StayController *m_stay;
    QPointer<AlertController> m_alerts;
    OpenPage m_open;

    QLabel *m_name = nullptr;
    KV *m_wilaya = nullptr;
    KV *m_status = nullptr;
    NameTranslationsCard *m_names = nullptr;
    QmCard *m_locationCard = nullptr;
    PaletteIcon *m_pinnedIcon = nullptr;
    PaletteIcon *m_unpinnedIcon = nullptr;
    QLabel *m_locationHeading = nullptr;
    QLabel *m_locationMissing = nullptr;
    QLabel *m_address = nullptr;
    BusyButton *m_locate = nullptr;
    QmCard *m_policyCard = nullptr;
    QLabel *m_policyHeading = nullptr;
    QLabel *m_policyLine = nullptr;
    QLabel *m_deposit = nullptr;
    QLabel *m_policyLink = nullptr;
    PaletteIcon *m_chevronRight = nullptr;
    PaletteIcon *m_chevronLeft = nullptr;
    QLabel *m_alertsHeading = nullptr;
    PaletteIcon *m_soundOnIcon = nullptr;
    PaletteIcon *m_soundOffIcon = nullptr;
    QLabel *m_soundState = nullptr;
    BusyButton *m_enable = nullptr;
    BusyButton *m_test = nullptr;
};
