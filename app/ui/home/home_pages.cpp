#include "ui/home/home_pages.h"

#include "ui/desk/today_page.h"
#include "ui/frontdesk/bookings_page.h"
#include "ui/frontdesk/calendar_page.h"
#include "ui/frontdesk/housekeeping_page.h"
#include "ui/home/home_strings.h"
#include "ui/home/placeholder_page.h"
#include "ui/more/more_page.h"
#include "ui/ops/audit/night_audit_page.h"
#include "ui/ops/expenses/expenses_page.h"
#include "ui/ops/guests/guests_hub.h"
#include "ui/ops/portfolio/portfolio_page.h"
#include "ui/ops/prices/prices_page.h"
#include "ui/ops/reports/stay_reports_page.h"
#include "ui/ops/timeline/timeline_page.h"

QWidget *makeHomePage(StayPage page, const HomeContext &home, QWidget *parent)
{
    switch (page) {
    case StayPage::today:
        return new TodayPage(home.stay, home.openByName, parent);
    case StayPage::calendar:
        return new CalendarPage(home.stay, parent);
    case StayPage::bookings:
        return new BookingsPage(home.stay, parent);
    case StayPage::housekeeping:
        return new HousekeepingPage(home.stay, parent);
    case StayPage::prices:
        return new PricesPage(home.stay, parent);
    case StayPage::reports:
        return new StayReportsPage(home.stay, parent);
    case StayPage::guests:
        return new GuestsHub(home.stay, GuestsHub::directory, parent);
    case StayPage::reviews:
        return new GuestsHub(home.stay, GuestsHub::reviews, parent);
    case StayPage::invoices:
        return new GuestsHub(home.stay, GuestsHub::invoices, parent);
    case StayPage::timeline:
        return new TimelinePage(home.stay, parent);
    case StayPage::audit:
        return new NightAuditPage(home.stay, parent);
    case StayPage::expenses:
        return new ExpensesPage(home.stay, parent);
    case StayPage::portfolio:
        return new PortfolioPage(home.stay, home.openByName, parent);
    case StayPage::more:
        return new MorePage(home.stay, home.alerts, home.auth, home.locale, home.open, parent);
    default:
        break;
    }
    const HomeStrings texts = HomeStrings::of(parent);
    return new PlaceholderPage(texts.pageTitle(page), texts.notBuiltYet(), parent);
}
