#include "ui/home/stay_page.h"

#include "state/stay_controller.h"

const std::array<StayPage, kStayPageCount> &allStayPages()
{
    static const std::array<StayPage, kStayPageCount> pages = [] {
        std::array<StayPage, kStayPageCount> all{};
        for (int i = 0; i < kStayPageCount; ++i)
            all[static_cast<std::size_t>(i)] = static_cast<StayPage>(i);
        return all;
    }();
    return pages;
}

QString stayPageName(StayPage page)
{
    static const std::array<const char *, kStayPageCount> names{
        "today",        "calendar", "units",    "prices",    "more",   "bookings",
        "housekeeping", "reports",  "settings", "invite",    "points", "rewards",
        "rooms",        "timeline", "audit",    "expenses",  "guests", "reviews",
        "invoices",     "channels", "staff",    "portfolio", "inbox"};
    return QString::fromLatin1(names[static_cast<std::size_t>(page)]);
}

std::optional<StayPage> stayPageNamed(const QString &name)
{
    for (StayPage page : allStayPages()) {
        if (stayPageName(page) == name)
            return page;
    }
    return std::nullopt;
}

QString stayPagePermission(StayPage page)
{
    switch (page) {
    case StayPage::today:
    case StayPage::calendar:
    case StayPage::bookings:
    case StayPage::timeline:
        return QStringLiteral("bookings.view");
    case StayPage::units:
    case StayPage::channels:
        return QStringLiteral("units.edit");
    case StayPage::prices:
        return QStringLiteral("pricing.edit");
    case StayPage::housekeeping:
    case StayPage::rooms:
        return QStringLiteral("rooms.view");
    case StayPage::reports:
    case StayPage::portfolio:
        return QStringLiteral("reports.view");
    case StayPage::settings:
    case StayPage::invite:
        return QStringLiteral("settings.edit");
    case StayPage::audit:
        return QStringLiteral("audit.close");
    case StayPage::expenses:
        return QStringLiteral("expenses.manage");
    case StayPage::guests:
    case StayPage::reviews:
        return QStringLiteral("guests.view");
    case StayPage::invoices:
        return QStringLiteral("invoices.issue");
    case StayPage::staff:
        return QStringLiteral("staff.manage");
    case StayPage::inbox:
        return QStringLiteral("messages.use");
    case StayPage::more:
    case StayPage::points:
    case StayPage::rewards:
        return {};
    }
    return QStringLiteral("rooms.view");
}

bool pageAllowed(const StayController &stay, StayPage page)
{
    const Me &me = stay.me();
    if (page == StayPage::points || page == StayPage::rewards)
        return me.role == QLatin1String("OWNER") || me.role == QLatin1String("MANAGER");
    if (page == StayPage::more)
        return true;
    return me.can(stayPagePermission(page));
}
