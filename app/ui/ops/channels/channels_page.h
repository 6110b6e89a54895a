#pragma once

#include <QPointer>
#include <QString>

#include "ui/kit/page_frame.h"

class IcalConflictsBanner;
class LazyRows;
class StayController;

// The property's channels: the calendar conflicts banner, then one card per active unit (its
// secret export address, its calendar synchronisation and a one-off import). The cards follow
// the live state's units and keep their state while their unit stays.
//
// Each part loads its own data; the page shows a spinner until every part has had its first
// answer and then lays out once, so nothing moves under the pointer while the answers come in.
class ChannelsPage : public PageFrame
{
    Q_OBJECT
public:
    explicit ChannelsPage(StayController *stay, QWidget *parent = nullptr);

    // True once the page shows its parts (every first load has ended).
    bool isShown() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void sync();
    // Shows the parts once every one of them has had its first answer.
    void showWhenSettled();

    QPointer<StayController> m_stay;
    QString m_org; // the property the banner and the cards belong to
    IcalConflictsBanner *m_banner = nullptr;
    LazyRows *m_cards;
    QWidget *m_content;
    QWidget *m_waiting;
};
