#pragma once

#include "l10n/language.h"

#include <QString>

class QWidget;

// The settings page's texts, written where they are used (Arabic, French, English), in the
// language of `context`.
QString settingsText(const QString &lang, const char *key);
// Inline: the language of a widget is read beside the widgets, and the texts build without them.
inline QString settingsText(const QWidget *context, const char *key)
{
    return settingsText(uiLang(context), key);
}
