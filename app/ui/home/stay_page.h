#pragma once

#include "ui/home/stay_page_id.h"

#include <QString>

#include <array>
#include <optional>

class StayController;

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
