#pragma once

#include <QString>

// Makes `code` the language of the whole interface: the default locale of every window, the
// layout direction (right to left for Arabic) and Qt's own translations of its standard
// controls. Windows get LocaleChange, LanguageChange and LayoutDirectionChange events; their
// contents stay as they are.
void applyUiLanguage(const QString &code);
