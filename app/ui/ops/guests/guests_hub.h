#pragma once

#include "ui/kit/page_frame.h"

#include <QList>
#include <QPointer>

class QPushButton;
class StayController;

// The selected property's guests under three tabs: the directory (with private notes and the
// register export), the reviews with the owner's replies, and the month's invoices. Each tab is
// offered only to a member allowed to open it: "guests.view" for the directory and the reviews,
// "invoices.issue" for the invoices. A tab starts afresh each time it is shown.
class GuestsHub : public PageFrame
{
    Q_OBJECT
public:
    enum Tab { directory = 0, reviews = 1, invoices = 2 };

    GuestsHub(StayController *stay, int tab, QWidget *parent = nullptr);

    // Shows the tab (the first one allowed when that one is not).
    void showTab(int tab);
    // The tab shown, or -1 when the member may see none.
    int tab() const { return m_tab; }
    // Whether the member may see the tab.
    bool allowed(int tab) const;

private:
    // Follows a change of the member's rights.
    void refreshTabs();

    QPointer<StayController> m_stay;
    QList<QPushButton *> m_tabs;
    QWidget *m_view = nullptr;
    int m_tab = -1;
};
