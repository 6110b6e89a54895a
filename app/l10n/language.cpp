#include "l10n/language.h"

#include <QWidget>

bool isSupportedLanguage(const QString &code)
{
    return supportedLanguages().contains(code);
}

QString languageOf(const QLocale &locale)
{
    switch (locale.language()) {
    case QLocale::French:
        return QStringLiteral("fr");
    case QLocale::English:
        return QStringLiteral("en");
    default:
        return QString::fromLatin1(kDefaultLanguage);
    }
}

QString uiLang(const QWidget *widget)
{
    return languageOf(widget ? widget->locale() : QLocale());
}
