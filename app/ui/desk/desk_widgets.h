#pragma once

#include "ui/kit/keyed_rows.h"

#include <QColor>
#include <QHash>
#include <QString>

#include <concepts>
#include <functional>

class QAbstractButton;
class StayController;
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

// The units' names in one language, read once for a list: a list of a thousand bookings does not
// search the units for each.
class UnitNames
{
public:
    UnitNames(const StayController &stay, const QString &language);
    // The unit's name, or `fallback` for a unit the property no longer lists.
    QString operator()(const QString &unitId, const QString &fallback) const
    {
        return m_names.value(unitId, fallback);
    }

private:
    QHash<QString, QString> m_names;
};

// One part of a page kept by its input: `make` runs again only when the input is no longer equal
// to the one the part was made from, so a poll that changes nothing keeps the very same widgets.
template <std::equality_comparable T>
void keepPart(KeyedRows *slot, const T &input, const std::function<QWidget *(const T &)> &make)
{
    slot->sync<T>(
        QList<T>{input}, [](const T &) { return QStringLiteral("part"); }, make);
}

// A part that holds one kept part.
inline KeyedRows *partSlot(QWidget *parent = nullptr)
{
    return new KeyedRows(parent, 0);
}

} // namespace desk
