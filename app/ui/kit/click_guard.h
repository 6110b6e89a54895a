#pragma once

#include <QStringList>

class QWidget;

// Content that just moved under the pointer takes no click at once: the second press of a double
// click aimed at a row that went would land on the row that took its place. A held area drops
// mouse presses (and their releases) on itself and everything in it for the system's
// double-click interval.
namespace clickGuard {

// `area` takes no press from now until the double-click interval has passed.
void hold(QWidget *area);
// Whether a press on `widget` would be dropped now.
bool held(const QWidget *widget);
// Whether going from the rows `before` to `after` (keys in order) moves a row that was there: a
// row went, rows changed places, or a new row came before an old one. Rows added after the last
// one (a list filling up) move nothing.
bool moves(const QStringList &before, const QStringList &after);

} // namespace clickGuard
