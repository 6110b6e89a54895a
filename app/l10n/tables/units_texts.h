#pragma once

#include "l10n/language.h"

#include <QString>

class QWidget;

// The texts of the units page, the unit form, the catalogue checklists and the property rules
// dialog, in Arabic, French and English ("fr", "en"; Arabic for any other code).

QString unitsText(const QString &lang, const QString &key);
// Inline: the language of a widget is read beside the widgets, and the texts build without them.
inline QString unitsText(const QWidget *context, const char *key)
{
    return unitsText(uiLang(context), QString::fromLatin1(key));
}

// The title of a catalogue category; a category it does not know shows as its own code.
QString traitCategoryLabel(const QString &lang, const QString &category);
// "Hotel (room)", "Apartment", and "Tourist stay" for any other category.
QString unitCategoryLabel(const QString &lang, const QString &category);
// The form's label of a booking mode ("On request (I reply in time)"), and the card's short one
// ("On request").
QString bookingModeLabel(const QString &lang, const QString &mode);
QString bookingModeShort(const QString &lang, const QString &mode);
// "No rules", "1 rule", "3 rules".
QString ruleCountText(const QString &lang, qint64 count);
