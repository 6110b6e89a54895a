/*
 * Answers questions about home-screen pages (names, permissions, and whether the member may open
 * one) by reading the page table and the member the stay controller holds.
 */
#include "ui/home/stay_page.h"

#include "state/stay_controller.h"
#include "ui/home/page_table.h"

const std::array<StayPage, kStayPageCount> &allStayPages()
{
    // Filled once by a lambda that runs on the spot, putting value i at slot i; this holds because
    // the enum counts up from 0 without gaps.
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
    return QString::fromLatin1(pageFacts(page).name);
}

std::optional<StayPage> stayPageNamed(const QString &name)
{
    // Searches in enum order with a case-sensitive compare, so "rooms" gives StayPage::rooms and
    // "Rooms" gives none.
    for (StayPage page : allStayPages()) {
        if (stayPageName(page) == name)
            return page;
    }
    return std::nullopt;
}

QString stayPagePermission(StayPage page)
{
    return QString::fromLatin1(pageFacts(page).permission);
}

bool pageAllowed(const StayController &stay, StayPage page)
{
    const Me &me = stay.me();
    // The role test is an exact, case-sensitive match.
    if (page == StayPage::points || page == StayPage::rewards)
        return me.role == QLatin1String("OWNER") || me.role == QLatin1String("MANAGER");
    if (page == StayPage::more)
        return true;
    return me.can(stayPagePermission(page));
}
