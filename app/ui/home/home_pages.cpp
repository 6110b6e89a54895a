#include "ui/home/home_pages.h"

#include "packages/rewards/rewards_strings.h"
#include "ui/desk/bookings_page.h"
#include "ui/desk/calendar_page.h"
#include "ui/desk/housekeeping_page.h"
#include "ui/desk/today_page.h"
#include "ui/home/home_strings.h"
#include "ui/home/placeholder_page.h"
#include "ui/more/more_page.h"
#include "ui/more/more_strings.h"
#include "ui/ops/audit/night_audit_page.h"
#include "ui/ops/channels/channels_page.h"
#include "ui/ops/expenses/expenses_page.h"
#include "ui/ops/guests/guests_hub.h"
#include "ui/ops/inbox/inbox_page.h"
#include "ui/ops/money/money_pages.h"
#include "ui/ops/ops_strings.h"
#include "ui/ops/portfolio/portfolio_page.h"
#include "ui/ops/prices/prices_page.h"
#include "ui/ops/reports/stay_reports_page.h"
#include "ui/ops/rooms/rooms_page.h"
#include "ui/ops/settings/settings_page.h"
#include "ui/ops/staff/staff_page.h"
#include "ui/ops/timeline/timeline_page.h"
#include "ui/ops/units/units_page.h"

namespace {

using T = PageText;
constexpr int kNoTile = -1;

} // namespace

QString PageText::in(const QString &language) const
{
    const QString k = QString::fromLatin1(key);
    switch (table) {
    case home:
        return HomeStrings::forLanguage(language)(k);
    case ops:
        return OpsStrings::forLanguage(language)(k);
    case more:
        return MoreStrings::forLanguage(language)(k);
    case rewards:
        return RewardsStrings::forLanguage(language)(k);
    }
    return k;
}

const QList<PageRow> &homePages()
{
    // One row a page: name, permission, title, icon, More-page tile, factory.
    static const QList<PageRow> rows{
        {StayPage::today,
         "today",
         "bookings.view",
         {T::home, "side.today"},
         "today",
         kNoTile,
         {T::home, "side.today"},
         [](const HomeContext &h, QWidget *p) { return new TodayPage(h.stay, h.openByName, p); }},
        {StayPage::calendar,
         "calendar",
         "bookings.view",
         {T::home, "side.calendar"},
         "calendar_month",
         kNoTile,
         {T::home, "side.calendar"},
         [](const HomeContext &h, QWidget *p) { return new CalendarPage(h.stay, p); }},
        {StayPage::units,
         "units",
         "units.edit",
         {T::home, "side.units"},
         "apartment",
         kNoTile,
         {T::home, "side.units"},
         [](const HomeContext &h, QWidget *p) { return new UnitsPage(h.stay, p); }},
        {StayPage::prices,
         "prices",
         "pricing.edit",
         {T::home, "side.prices"},
         "sell",
         kNoTile,
         {T::home, "side.prices"},
         [](const HomeContext &h, QWidget *p) { return new PricesPage(h.stay, p); }},
        {StayPage::more,
         "more",
         "",
         {T::home, "side.more"},
         "more_horiz",
         kNoTile,
         {T::home, "side.more"},
         [](const HomeContext &h, QWidget *p) {
             return new MorePage(h.stay, h.alerts, h.auth, h.locale, h.open, p);
         }},
        {StayPage::bookings,
         "bookings",
         "bookings.view",
         {T::home, "side.bookings"},
         "event_note",
         2,
         {T::more, "bookings"},
         [](const HomeContext &h, QWidget *p) { return new BookingsPage(h.stay, p); }},
        {StayPage::housekeeping,
         "housekeeping",
         "rooms.view",
         {T::home, "title.housekeeping"},
         "cleaning_services",
         4,
         {T::more, "housekeeping"},
         [](const HomeContext &h, QWidget *p) { return new HousekeepingPage(h.stay, p); }},
        {StayPage::reports,
         "reports",
         "reports.view",
         {T::home, "side.reports"},
         "bar_chart",
         14,
         {T::more, "reports"},
         [](const HomeContext &h, QWidget *p) { return new StayReportsPage(h.stay, p); }},
        {StayPage::settings,
         "settings",
         "settings.edit",
         {T::home, "title.settings"},
         "settings",
         13,
         {T::more, "settings"},
         [](const HomeContext &h, QWidget *p) {
             return new SettingsPage(h.stay, h.alerts, h.open, p);
         }},
        {StayPage::invite,
         "invite",
         "settings.edit",
         {T::home, "side.invite"},
         "qr_code",
         15,
         {T::more, "invite"},
         [](const HomeContext &h, QWidget *p) { return makeInvitePage(h.stay, p); }},
        {StayPage::points,
         "points",
         "",
         {T::home, "side.points"},
         "stars",
         16,
         {T::more, "points"},
         [](const HomeContext &h, QWidget *p) { return makePointsPage(h.stay, p); }},
        {StayPage::rewards,
         "rewards",
         "",
         {T::rewards, "title"},
         "redeem",
         17,
         {T::rewards, "title"},
         [](const HomeContext &h, QWidget *p) { return makeRewardsPage(h.stay, p); }},
        {StayPage::rooms,
         "rooms",
         "rooms.view",
         {T::ops, "nav_rooms"},
         "cleaning_services",
         3,
         {T::ops, "nav_rooms"},
         [](const HomeContext &h, QWidget *p) { return new RoomsPage(h.stay, p); }},
        {StayPage::timeline,
         "timeline",
         "bookings.view",
         {T::ops, "nav_timeline"},
         "view_timeline",
         5,
         {T::ops, "nav_timeline"},
         [](const HomeContext &h, QWidget *p) { return new TimelinePage(h.stay, p); }},
        {StayPage::audit,
         "audit",
         "audit.close",
         {T::ops, "nav_audit"},
         "fact_check",
         6,
         {T::ops, "nav_audit"},
         [](const HomeContext &h, QWidget *p) { return new NightAuditPage(h.stay, p); }},
        {StayPage::expenses,
         "expenses",
         "expenses.manage",
         {T::ops, "nav_expenses"},
         "payments",
         10,
         {T::ops, "nav_expenses"},
         [](const HomeContext &h, QWidget *p) { return new ExpensesPage(h.stay, p); }},
        {StayPage::guests,
         "guests",
         "guests.view",
         {T::home, "side.guests"},
         "groups",
         7,
         {T::ops, "nav_guests"},
         [](const HomeContext &h, QWidget *p) {
             return new GuestsHub(h.stay, GuestsHub::directory, p);
         }},
        {StayPage::reviews,
         "reviews",
         "guests.view",
         {T::ops, "nav_reviews"},
         "star_rate",
         8,
         {T::ops, "nav_reviews"},
         [](const HomeContext &h, QWidget *p) {
             return new GuestsHub(h.stay, GuestsHub::reviews, p);
         }},
        {StayPage::invoices,
         "invoices",
         "invoices.issue",
         {T::home, "side.invoices"},
         "receipt",
         9,
         {T::ops, "nav_invoices"},
         [](const HomeContext &h, QWidget *p) {
             return new GuestsHub(h.stay, GuestsHub::invoices, p);
         }},
        {StayPage::channels,
         "channels",
         "units.edit",
         {T::home, "side.channels"},
         "sync_alt",
         11,
         {T::ops, "nav_channels"},
         [](const HomeContext &h, QWidget *p) { return new ChannelsPage(h.stay, p); }},
        {StayPage::staff,
         "staff",
         "staff.manage",
         {T::home, "side.staff"},
         "badge",
         12,
         {T::ops, "nav_staff"},
         [](const HomeContext &h, QWidget *p) { return new StaffPage(h.stay, h.auth, p); }},
        {StayPage::portfolio,
         "portfolio",
         "reports.view",
         {T::ops, "nav_portfolio"},
         "dashboard",
         0,
         {T::ops, "nav_portfolio"},
         [](const HomeContext &h, QWidget *p) {
             return new PortfolioPage(h.stay, h.openByName, p);
         }},
        {StayPage::inbox,
         "inbox",
         "messages.use",
         {T::ops, "nav_inbox"},
         "forum",
         1,
         {T::ops, "nav_inbox"},
         [](const HomeContext &h, QWidget *p) { return new InboxPage(h.stay, p); }},
    };
    return rows;
}

const PageRow &homePage(StayPage page)
{
    return homePages().at(static_cast<int>(page));
}

QWidget *makeHomePage(StayPage page, const HomeContext &home, QWidget *parent)
{
    const PageRow &row = homePage(page);
    if (row.make)
        return row.make(home, parent);
    const HomeStrings texts = HomeStrings::of(parent);
    return new PlaceholderPage(texts.pageTitle(page), texts.notBuiltYet(), parent);
}
