#pragma once

#include <QMargins>

class QLayout;
class QWidget;

// The room the screens leave between and around their blocks, in one place: a screen names what
// the room is for, never its pixels, so that like things sit alike on every screen.

// Space above and below a block in a column (its sides stay 0), in pixels.
enum class Gap : int {
    none = 0,
    hair = 2,     // between the lines of a list
    tight = 4,    // between a line and its neighbour
    small = 8,    // between the parts of one block
    field = 12,   // below a field of a form, between blocks
    section = 16, // below a section
    wide = 24,    // around the note of an empty list
    wait = 48,    // around a spinner that stands for a whole page
};
void setGaps(QLayout *layout, Gap above, Gap below);
void setGaps(QWidget *widget, Gap above, Gap below);

// The room inside a frame, by what the frame is. The values (start, top, end, bottom) are in
// spacing.cpp.
enum class Pad {
    // the same all round
    ring,    // 6: between a drawn outline and what it rings
    overlay, // 8: controls laid over a map
    note,    // 10: a tinted note
    bubble,  // 12: a message bubble
    panel,   // 16: a panel that fills its page
    screen,  // 24: a screen's own column (sign-in, a page not built yet)
    // boxes and rows
    row,         // 12 by 8: a row that is one button; a bordered box of figures
    reply,       // 10 by 8: a quoted reply under a review
    banner,      // 16 by 8: a banner across a page
    bannerStrip, // 16 by 10: a strip of the home screen's banners
    status,      // 12 by 10: the sidebar's status box
    warning,     // 14 by 12: a box with a red outline
    menuRow,     // 8 by 4: a row of a list of search results
    titleBar,    // 16, 8, 8, 8: the sign-in screen's title bar
    sidebar,     // 16, 20, 16, 16: the sidebar's column
    sheetHeader, // 20, 0, 12, 8: the booking sheet's header
    sheetBody,   // 20, 8, 20, 20: the booking sheet's rows
    headerBand,  // 24, 24, 24, 28: the today screen's header band
    // cards (QmCardOptions::padding)
    card,        // 16: a card of its own (the card's default)
    listCard,    // 16 by 12: a card in a list
    lineCard,    // 12: a card of one line (a guest, a payment, a member, a menu entry)
    actionCard,  // 16, 12, 8, 12: a list card ending in an icon button, whose own room makes up
                 // the end
    ruleCard,    // 14, 10, 10, 10: a pricing rule, ending in its delete button
    requestCard, // 14 by 12: a help request and its answer
    tile,        // 8 by 12: a tile of an icon over its caption
    // pills and badges (around their text)
    pill,       // 10 by 2: an outlined pill in a card
    badge,      // 10 by 3: a status badge
    countBadge, // 8 by 2: a count beside a name
    coverBadge, // 6 by 1: the badge on a cover photo
    chip,       // 4 by 2: the buttons inside a rounded chip
    // sideways only
    textStrip,   // 12 by 0: the text of a thin strip across the window
    buttonRow,   // 16 by 0: an icon and a text inside a button
    besideBar,   // 4 at the end: a list beside its scroll bar
    formColumn,  // 8 at the end: a dialog's form column beside its scroll bar
    sidebarList, // 10 at the end: the sidebar's list beside its scroll bar
};
QMargins padding(Pad pad);
void setPadding(QLayout *layout, Pad pad);
void setPadding(QWidget *widget, Pad pad);
