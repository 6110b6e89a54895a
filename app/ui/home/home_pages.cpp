/*
 * Maps each `StayPage` to the widget that shows it, and builds the lookup table of page facts with
 * their builders. `build` is one switch creating the page from the shared `HomeContext`, handing
 * each page only the controllers and callbacks it uses. `homePages` builds its table once, on
 * first call, from `pageTable()`, giving each row a closure that calls `build` for its page.
 * `homePage` indexes that table by the enum's value, so `pageTable()` must list every page in
 * `StayPage` order with no gaps. `makeHomePage` calls `build` directly, without the table.
 */
#include "ui/home/home_pages.h"

#include "ui/desk/bookings_page.h"
#include "ui/desk/calendar_page.h"
#include "ui/desk/housekeeping_page.h"
#include "ui/desk/today_page.h"
#include "ui/more/more_page.h"
#include "ui/ops/audit/night_audit_page.h"
#include "ui/ops/channels/channels_page.h"
#include "ui/ops/expenses/expenses_page.h"
#include "ui/ops/guests/guests_hub.h"
#include "ui/ops/inbox/inbox_page.h"
#include "ui/ops/money/money_pages.h"
#include "ui/ops/portfolio/portfolio_page.h"
#include "ui/ops/prices/prices_page.h"
#include "ui/ops/reports/stay_reports_page.h"
#include "ui/ops/rooms/rooms_page.h"
#include "ui/ops/settings/settings_page.h"
#include "ui/ops/staff/staff_page.h"
#include "ui/ops/timeline/timeline_page.h"
#include "ui/ops/units/units_page.h"

namespace {

// Each page built from the one context: a case a page, so a page left out is a compiler warning.
QWidget *build(StayPage page, const HomeContext &h, QWidget *p)
{
    switch (page) {
    case StayPage::today:
        return new TodayPage(h.stay, h.openByName, p);
    case StayPage::calendar:
        return new CalendarPage(h.stay, p);
    case StayPage::units:
        return new UnitsPage(h.stay, p);
    case StayPage::prices:
        return new PricesPage(h.stay, p);
    case StayPage::more:
        return new MorePage(h.stay, h.alerts, h.auth, h.locale, h.open, p);
    case StayPage::bookings:
        return new BookingsPage(h.stay, p);
    case StayPage::housekeeping:
        return new HousekeepingPage(h.stay, p);
    case StayPage::reports:
        return new StayReportsPage(h.stay, p);
    case StayPage::settings:
        return new SettingsPage(h.stay, h.alerts, h.open, p);
    case StayPage::invite:
        return makeInvitePage(h.stay, p);
    case StayPage::points:
        return makePointsPage(h.stay, p);
    case StayPage::rewards:
        return makeRewardsPage(h.stay, p);
    case StayPage::rooms:
        return new RoomsPage(h.stay, p);
    case StayPage::timeline:
        return new TimelinePage(h.stay, p);
    case StayPage::audit:
        return new NightAuditPage(h.stay, p);
    case StayPage::expenses:
        return new ExpensesPage(h.stay, p);
    case StayPage::guests:
        // Guests, reviews and invoices share one hub widget, opened on a different section each.
        return new GuestsHub(h.stay, GuestsHub::directory, p);
    case StayPage::reviews:
        return new GuestsHub(h.stay, GuestsHub::reviews, p);
    case StayPage::invoices:
        return new GuestsHub(h.stay, GuestsHub::invoices, p);
    case StayPage::channels:
        return new ChannelsPage(h.stay, p);
    case StayPage::staff:
        return new StaffPage(h.stay, h.auth, p);
    case StayPage::portfolio:
        return new PortfolioPage(h.stay, h.openByName, p);
    case StayPage::inbox:
        return new InboxPage(h.stay, p);
    }
    // Only reached for a value outside the enum, since every case returns.
    Q_UNREACHABLE();
    return nullptr;
}

} // namespace

const QList<PageRow> &homePages()
{
    // The lambda runs once, on first call, and later calls return the same rows.
    static const QList<PageRow> rows = [] {
        QList<PageRow> list;
        for (const PageFacts &facts : pageTable()) {
            const StayPage page = facts.page;
            list.append(
                {facts, [page](const HomeContext &h, QWidget *p) { return build(page, h, p); }});
        }
        return list;
    }();
    return rows;
}

const PageRow &homePage(StayPage page)
{
    // `at` asserts the index is in range in debug builds; correct rows rely on the table order
    // matching the enum.
    return homePages().at(static_cast<int>(page));
}

QWidget *makeHomePage(StayPage page, const HomeContext &home, QWidget *parent)
{
    return build(page, home, parent);
}
