#pragma once

#include <QPointer>
#include <QString>

#include "ui/kit/ops_page.h"

class IcalConflictsBanner;
class KeyedRows;
class StayController;

// The property's channels: the calendar conflicts banner, then one card per active unit (its
// secret export address, its calendar synchronisation and a one-off import). The cards follow
// the live state's units and keep their state while their unit stays.
class ChannelsPage : public OpsPage
{
    Q_OBJECT
public:
    explicit ChannelsPage(StayController *stay, QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *event) override;

private:
    void sync();

    QPointer<StayController> m_stay;
    QString m_org; // the property the banner and the cards belong to
    IcalConflictsBanner *m_banner = nullptr;
    KeyedRows *m_cards;
};
