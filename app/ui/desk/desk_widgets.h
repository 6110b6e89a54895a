#pragma once

#include <QColor>
#include <QString>

class QAbstractButton;
class QLabel;
class QWidget;

// Small pieces the front-desk views share.
namespace desk {

// The text with the invisible mark of the UI language's direction in front, for a line that may
// begin with outside data (a guest's name in Latin letters inside Arabic, or the reverse): a
// label takes its direction, order and alignment from its first strong letter.
QString inUiDirection(const QString &text, const QString &language);

// Text on the highlight yellow stays on the light palette's colours, whatever the window's
// brightness: the yellow does not change in the dark. `role` is a palette text role ("ink",
// "muted", "warning", "danger"); it is also kept as the widget's qmColor.
void colorOnYellow(QWidget *widget, const char *role);
// The filled and outlined buttons of a yellow card.
void filledOnYellow(QAbstractButton *button);
void outlinedOnYellow(QAbstractButton *button);

} // namespace desk
