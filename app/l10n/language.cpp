/*
 * Checks codes against supportedLanguages and maps a QLocale's language to "fr", "en" or the
 * default.
 */
#include "l10n/language.h"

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
