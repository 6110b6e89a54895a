#include "ui/home/home_pages.h"

#include "ui/desk/today_page.h"
#include "ui/frontdesk/bookings_page.h"
#include "ui/frontdesk/calendar_page.h"
#include "ui/frontdesk/housekeeping_page.h"
#include "ui/home/home_strings.h"
#include "ui/home/placeholder_page.h"
#include "ui/more/more_page.h"
#include "ui/ops/prices/prices_page.h"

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
    case StayPage::more:
        return new MorePage(home.stay, home.alerts, home.auth, home.locale, home.open, parent);
    default:
        break;
    }
    const HomeStrings texts = HomeStrings::of(parent);
    return new PlaceholderPage(texts.pageTitle(page), texts.notBuiltYet(), parent);
}
