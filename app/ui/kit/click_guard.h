#pragma once

#include <QStringList>

class QWidget;

// Content that just moved under the pointer takes no click at once: the second press of a double
// click aimed at a row that went would land on the row that took its place. A held area drops
// mouse presses (and their releases) on itself and everything in it for the system's
// double-click interval.
// The same holds for the window under a dialog that has just closed: the press that closed it
// may be the first of a double click, whose second press would land on the window.
namespace clickGuard {

// Watches the whole application from now on: every dialog that hides holds the window under it
// (its parent's window; every other shown window when it has no parent).
void install();

// `area` takes no press from now until the double-click interval has passed.
void hold(QWidget *area);
// Whether a press on `widget` would be dropped now.
bool held(const QWidget *widget);
// Whether going from the rows `before` to `after` (in order, `keyOf` giving a row's key) moves a
// row that was there: a row went, rows changed places, or a new row came before an old one. Rows
// added after the last one (a list filling up) move nothing.
template <typename Rows, typename KeyOf>
bool moves(const Rows &before, const Rows &after, KeyOf keyOf)
{
    // The old rows must open the new list, in their order; new rows may only follow them.
    if (after.size() < before.size())
        return true;
    for (qsizetype i = 0; i < qsizetype(before.size()); ++i) {
        if (keyOf(after[i]) != keyOf(before[i]))
            return true;
    }
    return false;
}
// The same for lists of keys.
inline bool moves(const QStringList &before, const QStringList &after)
{
    return moves(before, after, [](const QString &key) -> const QString & { return key; });
}

} // namespace clickGuard
