#pragma once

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
