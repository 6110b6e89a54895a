#pragma once

#include <QString>

#include <array>
#include <optional>

class StayController;

// The pages of the home screen. The order is fixed: it is each page's index and the order in
// which a page is looked up by name.
enum class StayPage {
    today,
    calendar,
    units,
    prices,
    more,
    bookings,
    housekeeping,
    reports,
    settings,
    invite,
    points,
    rewards,
    rooms,
    timeline,
    audit,
    expenses,
    guests,
    reviews,
    invoices,
    channels,
    staff,
    portfolio,
    inbox,
};

inline constexpr int kStayPageCount = static_cast<int>(StayPage::inbox) + 1;

// Every page in index order.
const std::array<StayPage, kStayPageCount> &allStayPages();

// The page's name ("today", "calendar", ...).
QString stayPageName(StayPage page);
// The first page with that name; none for any other text.
std::optional<StayPage> stayPageNamed(const QString &name);

// The permission a page needs; empty for the pages that the role or nothing decides.
QString stayPagePermission(StayPage page);

// Whether the member may open the page: points and rewards by role (owner or manager), more
// always, any other by its permission.
bool pageAllowed(const StayController &stay, StayPage page);
