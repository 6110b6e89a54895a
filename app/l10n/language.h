#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

class QWidget;

// The interface languages, in the order the language choices list them.
inline const QStringList &supportedLanguages()
{
    static const QStringList codes{QStringLiteral("ar"), QStringLiteral("fr"),
                                   QStringLiteral("en")};
    return codes;
}

inline constexpr char kDefaultLanguage[] = "ar";

bool isSupportedLanguage(const QString &code);

// The language code of a locale: "fr" and "en" for French and English, "ar" for anything else.
QString languageOf(const QLocale &locale);

// The language of a view: the locale the widget inherits (the application default when it is not
// placed in a window yet). Defined beside the widgets, in ui_language.cpp.
QString uiLang(const QWidget *widget);

inline bool isRightToLeft(const QString &code)
{
    return code == QLatin1String("ar");
}
