/*
 * Builds the counted "nights" and "guests" phrases that front-desk screens show, each as a thin
 * wrapper that hands `pluralIn` one set of plural forms per language, with `{n}` marking where the
 * count goes.
 */
#include "ui/desk/dialogs/stay_phrases.h"

#include "l10n/plural.h"

QString nightsPhrase(const QString &lang, qint64 n)
{
    // The form sets go in the order Arabic, French, English; only the Arabic set fills `two` and
    // `few`, since the other two languages need just `one` and `other`.
    return pluralIn(lang, n,
                    {.one = QStringLiteral("ليلة"),
                     .two = QStringLiteral("ليلتان"),
                     .few = QStringLiteral("{n} ليالٍ"),
                     .other = QStringLiteral("{n} ليلة")},
                    {.one = QStringLiteral("{n} nuit"), .other = QStringLiteral("{n} nuits")},
                    {.one = QStringLiteral("1 night"), .other = QStringLiteral("{n} nights")});
}

QString guestsPhrase(const QString &lang, qint64 n)
{
    return pluralIn(lang, n,
                    {.one = QStringLiteral("ضيف واحد"),
                     .two = QStringLiteral("ضيفان"),
                     .few = QStringLiteral("{n} ضيوف"),
                     .other = QStringLiteral("{n} ضيفاً")},
                    {.one = QStringLiteral("{n} invité"), .other = QStringLiteral("{n} invités")},
                    {.one = QStringLiteral("1 guest"), .other = QStringLiteral("{n} guests")});
}
