/*
 * GuestsHub lays out a chip bar with one checkable button per kTabs entry, in a QButtonGroup whose
 * ids are the indexes into kTabs. Those indexes are also the values of the Tab enum. showTab
 * settles on the requested tab, or the first allowed one, updates every chip's visibility and
 * check state, and replaces the body with a new tab widget. refreshTabs runs on each
 * StayController::revised signal and calls showTab again only when a chip's visibility or the
 * current tab no longer matches the member's rights.
 */
#include "ui/ops/guests/guests_hub.h"

#include "l10n/tables/ops_strings.h"
#include "state/stay_controller.h"
#include "ui/kit/spacing.h"
#include "ui/ops/guests/guest_directory_tab.h"
#include "ui/ops/guests/guest_invoices_tab.h"
#include "ui/ops/guests/guest_reviews_tab.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// key becomes the chip's object name, title is a string key passed to OpsStrings, and permission
// is the right checked by allowed.
struct TabSpec
{
    const char *key;
    const char *title;
    const char *permission;
};
// The order must match the Tab enum, because the switch in showTab maps these indexes to widgets.
constexpr TabSpec kTabs[] = {
    {"tab-directory", "nav_guests", "guests.view"},
    {"tab-reviews", "nav_reviews", "guests.view"},
    {"tab-invoices", "nav_invoices", "invoices.issue"},
};
} // namespace

GuestsHub::GuestsHub(StayController *stay, int tab, QWidget *parent)
    : PageFrame(OpsStrings::of(parent)(QStringLiteral("nav_guests")), parent), m_stay(stay)
{
    const OpsStrings t = OpsStrings::of(parent);
    auto *bar = new QWidget;
    auto *row = new QHBoxLayout(bar);
    setGaps(row, Gap::none, Gap::field);
    row->setSpacing(8);
    auto *group = new QButtonGroup(this);
    for (int i = 0; i < int(std::size(kTabs)); ++i) {
        auto *button = new QPushButton(t(QLatin1String(kTabs[i].title)));
        button->setObjectName(QLatin1String(kTabs[i].key));
        button->setProperty("qmVariant", QStringLiteral("chip"));
        button->setCheckable(true);
        button->setCursor(Qt::PointingHandCursor);
        group->addButton(button, i);
        row->addWidget(button);
        m_tabs.append(button);
    }
    row->addStretch();
    addBody(bar);
    // A click on the chip already shown is ignored, so the tab is not rebuilt.
    connect(group, &QButtonGroup::idClicked, this, [this](int id) {
        if (id != m_tab)
            showTab(id);
    });
    connect(stay, &StayController::revised, this, &GuestsHub::refreshTabs);
    showTab(tab);
}

// Returns false without a controller and for any index outside kTabs, including -1.
bool GuestsHub::allowed(int tab) const
{
    return m_stay && tab >= 0 && tab < int(std::size(kTabs)) &&
           m_stay->me().can(QLatin1String(kTabs[tab].permission));
}

void GuestsHub::showTab(int tab)
{
    // Example: a request for invoices (2) without "invoices.issue" but with "guests.view" falls
    // back to 0. With no rights at all, tab stays -1, every chip is hidden, the old view is
    // deleted and the switch's default leaves no body.
    if (!allowed(tab)) {
        tab = -1;
        for (int i = 0; i < int(std::size(kTabs)) && tab < 0; ++i) {
            if (allowed(i))
                tab = i;
        }
    }
    for (int i = 0; i < m_tabs.size(); ++i) {
        m_tabs.at(i)->setVisible(allowed(i));
        m_tabs.at(i)->setChecked(i == tab);
    }
    // A repeat of the tab already built keeps its widget.
    if (tab == m_tab && m_view)
        return;
    // A tab shown again starts afresh.
    delete m_view;
    m_view = nullptr;
    m_tab = tab;
    switch (tab) {
    case directory:
        m_view = new GuestDirectoryTab(m_stay);
        break;
    case reviews:
        m_view = new GuestReviewsTab(m_stay);
        break;
    case invoices:
        m_view = new GuestInvoicesTab(m_stay);
        break;
    default:
        return;
    }
    addBody(m_view);
}

// isVisibleTo(this) judges each chip relative to the hub, so the check holds even while the hub
// itself is hidden. With m_tab at -1, allowed is false, so every revision retries showTab and
// picks the first tab that has become allowed.
void GuestsHub::refreshTabs()
{
    bool same = true;
    for (int i = 0; i < m_tabs.size(); ++i)
        same = same && m_tabs.at(i)->isVisibleTo(this) == allowed(i);
    if (!same || !allowed(m_tab))
        showTab(m_tab);
}
