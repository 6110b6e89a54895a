/*
 * Turns the named gaps and paddings into QMargins and applies them to layouts or widgets. A Gap
 * supplies its own pixel count as the top or bottom margin, with both sides left at zero. A Pad is
 * looked up in one switch. Each value is given as left, top, right, bottom. The setters replace
 * the target's whole margins.
 */
#include "ui/kit/spacing.h"

#include <QLayout>
#include <QWidget>

namespace {

// Casts each Gap to its pixel count: Gap::small above and Gap::field below give margins 0, 8, 0,
// 12.
QMargins gaps(Gap above, Gap below)
{
    return {0, static_cast<int>(above), 0, static_cast<int>(below)};
}

} // namespace

// The layout's earlier margins are all overwritten, sides included, which become 0.
void setGaps(QLayout *layout, Gap above, Gap below)
{
    layout->setContentsMargins(gaps(above, below));
}

void setGaps(QWidget *widget, Gap above, Gap below)
{
    widget->setContentsMargins(gaps(above, below));
}

QMargins padding(Pad pad)
{
    // The cases follow the header's order and return QMargins in left, top, right, bottom order.
    // For example, Pad::actionCard gives 16, 12, 8, 12.
    switch (pad) {
    case Pad::ring:
        return {6, 6, 6, 6};
    case Pad::overlay:
        return {8, 8, 8, 8};
    case Pad::note:
        return {10, 10, 10, 10};
    case Pad::bubble:
        return {12, 12, 12, 12};
    case Pad::panel:
        return {16, 16, 16, 16};
    case Pad::screen:
        return {24, 24, 24, 24};
    case Pad::row:
        return {12, 8, 12, 8};
    case Pad::reply:
        return {10, 8, 10, 8};
    case Pad::banner:
        return {16, 8, 16, 8};
    case Pad::bannerStrip:
        return {16, 10, 16, 10};
    case Pad::status:
        return {12, 10, 12, 10};
    case Pad::warning:
        return {14, 12, 14, 12};
    case Pad::menuRow:
        return {8, 4, 8, 4};
    case Pad::titleBar:
        return {16, 8, 8, 8};
    case Pad::sidebar:
        return {16, 20, 16, 16};
    case Pad::sheetHeader:
        return {20, 0, 12, 8};
    case Pad::sheetBody:
        return {20, 8, 20, 20};
    case Pad::headerBand:
        return {24, 24, 24, 28};
    case Pad::card:
        return {16, 16, 16, 16};
    case Pad::listCard:
        return {16, 12, 16, 12};
    case Pad::lineCard:
        return {12, 12, 12, 12};
    case Pad::actionCard:
        return {16, 12, 8, 12};
    case Pad::ruleCard:
        return {14, 10, 10, 10};
    case Pad::requestCard:
        return {14, 12, 14, 12};
    case Pad::tile:
        return {8, 12, 8, 12};
    case Pad::pill:
        return {10, 2, 10, 2};
    case Pad::badge:
        return {10, 3, 10, 3};
    case Pad::countBadge:
        return {8, 2, 8, 2};
    case Pad::coverBadge:
        return {6, 1, 6, 1};
    case Pad::chip:
        return {4, 2, 4, 2};
    case Pad::textStrip:
        return {12, 0, 12, 0};
    case Pad::buttonRow:
        return {16, 0, 16, 0};
    case Pad::besideBar:
        return {0, 0, 4, 0};
    case Pad::formColumn:
        return {0, 0, 8, 0};
    case Pad::sidebarList:
        return {0, 0, 10, 0};
    }
    // Reached only for a value outside the named ones, since every named case returns above. It
    // gives zero margins.
    return {};
}

// Replaces the layout's whole margins, so any margin set on it earlier is lost.
void setPadding(QLayout *layout, Pad pad)
{
    layout->setContentsMargins(padding(pad));
}

void setPadding(QWidget *widget, Pad pad)
{
    widget->setContentsMargins(padding(pad));
}
