/*
 * Holds the home screen's pages as one static table and turns its text keys into words for a
 * language. pageTable builds the rows once, in StayPage order, so pageFacts finds a page's row by
 * its enum value. Titles and tile texts go through PageText::in, which picks one of four string
 * tables. Sidebar and floating-bar labels are chosen by their own switches rather than from the
 * table, with the home table as the sidebar's fallback and the More entry's text as the floating
 * bar's.
 */
#include "ui/home/page_table.h"

#include "l10n/tables/home_strings.h"
#include "l10n/tables/more_strings.h"
#include "l10n/tables/ops_strings.h"
#include "l10n/tables/rewards_strings.h"

namespace {

using T = PageText;
// Marks the rows with no More-page tile; only today, calendar, units, prices and more carry it.
constexpr int kNoTile = -1;

// Home-table key of a page's sidebar entry. Housekeeping and settings reuse their title keys, and
// every page not listed yields nullptr, which sidebarLabel turns into an empty text.
const char *sidebarKey(StayPage page)
{
    switch (page) {
    case StayPage::calendar:
        return "side.calendar";
    case StayPage::today:
        return "side.today";
    case StayPage::bookings:
        return "side.bookings";
    case StayPage::units:
        return "side.units";
    case StayPage::invite:
        return "side.invite";
    case StayPage::points:
        return "side.points";
    case StayPage::prices:
        return "side.prices";
    case StayPage::guests:
        return "side.guests";
    case StayPage::invoices:
        return "side.invoices";
    case StayPage::channels:
        return "side.channels";
    case StayPage::reports:
        return "side.reports";
    case StayPage::staff:
        return "side.staff";
    case StayPage::more:
        return "side.more";
    case StayPage::housekeeping:
        return "title.housekeeping";
    case StayPage::settings:
        return "title.settings";
    default:
        return nullptr;
    }
}

} // namespace

// Builds the key string once and passes it to the chosen table for the language, whose object is
// called with the key. A table value outside the four cases falls through to return the bare key.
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

// The rows are built on the first call and kept for the program's life. Row i must describe
// StayPage value i, since pageFacts indexes by the enum; the 23 rows match the enum's 23 values,
// and the 18 tile numbers run from 0 to 17 with no repeats. An empty permission (more, points,
// rewards) leaves the decision to pageAllowed.
const QList<PageFacts> &pageTable()
{
    // One row a page: name, permission, title, icon, More-page tile.
    static const QList<PageFacts> rows{
        {StayPage::today,
         "today",
         "bookings.view",
         {T::home, "side.today"},
         "today",
         kNoTile,
         {T::home, "side.today"}},
        {StayPage::calendar,
         "calendar",
         "bookings.view",
         {T::home, "side.calendar"},
         "calendar_month",
         kNoTile,
         {T::home, "side.calendar"}},
        {StayPage::units,
         "units",
         "units.edit",
         {T::home, "side.units"},
         "apartment",
         kNoTile,
         {T::home, "side.units"}},
        {StayPage::prices,
         "prices",
         "pricing.edit",
         {T::home, "side.prices"},
         "sell",
         kNoTile,
         {T::home, "side.prices"}},
        {StayPage::more,
         "more",
         "",
         {T::home, "side.more"},
         "more_horiz",
         kNoTile,
         {T::home, "side.more"}},
        {StayPage::bookings,
         "bookings",
         "bookings.view",
         {T::home, "side.bookings"},
         "event_note",
         2,
         {T::more, "bookings"}},
        {StayPage::housekeeping,
         "housekeeping",
         "rooms.view",
         {T::home, "title.housekeeping"},
         "cleaning_services",
         4,
         {T::more, "housekeeping"}},
        {StayPage::reports,
         "reports",
         "reports.view",
         {T::home, "side.reports"},
         "bar_chart",
         14,
         {T::more, "reports"}},
        {StayPage::settings,
         "settings",
         "settings.edit",
         {T::home, "title.settings"},
         "settings",
         13,
         {T::more, "settings"}},
        {StayPage::invite,
         "invite",
         "settings.edit",
         {T::home, "side.invite"},
         "qr_code",
         15,
         {T::more, "invite"}},
        {StayPage::points,
         "points",
         "",
         {T::home, "side.points"},
         "stars",
         16,
         {T::more, "points"}},
        {StayPage::rewards,
         "rewards",
         "",
         {T::rewards, "title"},
         "redeem",
         17,
         {T::rewards, "title"}},
        {StayPage::rooms,
         "rooms",
         "rooms.view",
         {T::ops, "nav_rooms"},
         "cleaning_services",
         3,
         {T::ops, "nav_rooms"}},
        {StayPage::timeline,
         "timeline",
         "bookings.view",
         {T::ops, "nav_timeline"},
         "view_timeline",
         5,
         {T::ops, "nav_timeline"}},
        {StayPage::audit,
         "audit",
         "audit.close",
         {T::ops, "nav_audit"},
         "fact_check",
         6,
         {T::ops, "nav_audit"}},
        {StayPage::expenses,
         "expenses",
         "expenses.manage",
         {T::ops, "nav_expenses"},
         "payments",
         10,
         {T::ops, "nav_expenses"}},
        {StayPage::guests,
         "guests",
         "guests.view",
         {T::home, "side.guests"},
         "groups",
         7,
         {T::ops, "nav_guests"}},
        {StayPage::reviews,
         "reviews",
         "guests.view",
         {T::ops, "nav_reviews"},
         "star_rate",
         8,
         {T::ops, "nav_reviews"}},
        {StayPage::invoices,
         "invoices",
         "invoices.issue",
         {T::home, "side.invoices"},
         "receipt",
         9,
         {T::ops, "nav_invoices"}},
        {StayPage::channels,
         "channels",
         "units.edit",
         {T::home, "side.channels"},
         "sync_alt",
         11,
         {T::ops, "nav_channels"}},
        {StayPage::staff,
         "staff",
         "staff.manage",
         {T::home, "side.staff"},
         "badge",
         12,
         {T::ops, "nav_staff"}},
        {StayPage::portfolio,
         "portfolio",
         "reports.view",
         {T::ops, "nav_portfolio"},
         "dashboard",
         0,
         {T::ops, "nav_portfolio"}},
        {StayPage::inbox,
         "inbox",
         "messages.use",
         {T::ops, "nav_inbox"},
         "forum",
         1,
         {T::ops, "nav_inbox"}},
    };
    return rows;
}

const PageFacts &pageFacts(StayPage page)
{
    // Casts the enum to its index: StayPage::bookings is 5, so this reads the sixth row, named
    // "bookings", whose tile is 2.
    return pageTable().at(static_cast<int>(page));
}

QString pageTitle(StayPage page, const QString &language)
{
    // Reads the title column, so guests, invoices, channels and staff take their home-table
    // sidebar key here, while their tiles use the ops table.
    return pageFacts(page).title.in(language);
}

QString sidebarLabel(StayPage page, const QString &language)
{
    // The ops table is built up front since four of the cases read it; the rewards case reads its
    // own table.
    const OpsStrings ops = OpsStrings::forLanguage(language);
    switch (page) {
    case StayPage::timeline:
        return ops(QStringLiteral("nav_timeline"));
    case StayPage::rooms:
        return ops(QStringLiteral("nav_rooms"));
    case StayPage::expenses:
        return ops(QStringLiteral("nav_expenses"));
    case StayPage::audit:
        return ops(QStringLiteral("nav_audit"));
    case StayPage::rewards:
        return RewardsStrings::forLanguage(language)(QStringLiteral("title"));
    default:
        break;
    }
    // Any page the switch left out falls to the home table; reviews, portfolio and inbox have no
    // key there and get an empty string.
    const char *key = sidebarKey(page);
    return key ? HomeStrings::forLanguage(language)(QString::fromLatin1(key)) : QString();
}

QString floatingLabel(StayPage page, const QString &language)
{
    // Only today, calendar, units, prices and rooms get their own entry text; every other page,
    // including those reached through More, is labelled with the More entry's text.
    const HomeStrings home = HomeStrings::forLanguage(language);
    switch (page) {
    case StayPage::today:
        return home(QStringLiteral("nav.today"));
    case StayPage::calendar:
        return home(QStringLiteral("nav.calendar"));
    case StayPage::units:
        return home(QStringLiteral("nav.units"));
    case StayPage::prices:
        return home(QStringLiteral("nav.prices"));
    case StayPage::rooms:
        return OpsStrings::forLanguage(language)(QStringLiteral("nav_rooms"));
    default:
        return home(QStringLiteral("side.more"));
    }
}
