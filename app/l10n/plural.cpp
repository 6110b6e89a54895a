/*
 * Chooses counted phrases from ICU plural rules. rulesFor keeps one PluralRules per language code
 * in a function-static hash. pluralCategory asks those rules for n's keyword. pluralPick maps the
 * keyword to a phrase, with shortcuts for exactly 1 and 2 and a fallback to "other". pluralIn
 * picks the phrase set by language and always uses the Arabic rules for codes other than "fr" and
 * "en".
 */
#include "l10n/plural.h"

#include <QHash>

#include <unicode/locid.h>
#include <unicode/plurrule.h>

#include <memory>

namespace {

// One rule set per language for the life of the program; ICU builds them slowly.
const icu::PluralRules *rulesFor(const QString &language)
{
    // Entries are never removed, so the raw pointers handed out stay valid for the life of the
    // program.
    static QHash<QString, std::shared_ptr<icu::PluralRules>> cache;
    auto it = cache.constFind(language);
    if (it != cache.constEnd())
        return it->get();
    UErrorCode status = U_ZERO_ERROR;
    std::shared_ptr<icu::PluralRules> rules(
        icu::PluralRules::forLocale(icu::Locale(language.toLatin1().constData()), status));
    // A failure caches a null entry. That language is not retried, and pluralCategory answers
    // "other" for it.
    if (U_FAILURE(status))
        rules.reset();
    cache.insert(language, rules);
    return rules.get();
}

} // namespace

QString pluralCategory(const QString &language, qint64 n)
{
    const icu::PluralRules *rules = rulesFor(language);
    if (!rules)
        return QStringLiteral("other");
    const icu::UnicodeString keyword = rules->select(static_cast<double>(n));
    // Copies the keyword's UTF-16 buffer into a QString.
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(keyword.getBuffer()),
                              keyword.length());
}

QString pluralPick(const QString &language, qint64 n, const PluralPhrases &phrases)
{
    const std::optional<QString> *chosen = nullptr;
    // When the phrase exists, an exact 1 or 2 uses it without consulting ICU.
    if (n == 1 && phrases.one) {
        chosen = &phrases.one;
    } else if (n == 2 && phrases.two) {
        chosen = &phrases.two;
    } else {
        const QString category = pluralCategory(language, n);
        if (category == QLatin1String("zero"))
            chosen = &phrases.zero;
        else if (category == QLatin1String("one"))
            chosen = &phrases.one;
        else if (category == QLatin1String("two"))
            chosen = &phrases.two;
        else if (category == QLatin1String("few"))
            chosen = &phrases.few;
        else if (category == QLatin1String("many"))
            chosen = &phrases.many;
    }
    // A category whose phrase is absent, and the "other" keyword itself (chosen stays null), both
    // use phrases.other.
    QString phrase = chosen && chosen->has_value() ? **chosen : phrases.other;
    // Every "{n}" is replaced with the decimal count, so 5 with "{n} nuits" gives "5 nuits".
    return phrase.replace(QLatin1String("{n}"), QString::number(n));
}

QString pluralIn(const QString &language, qint64 n, const PluralPhrases &ar,
                 const PluralPhrases &fr, const PluralPhrases &en)
{
    if (language == QLatin1String("fr"))
        return pluralPick(language, n, fr);
    if (language == QLatin1String("en"))
        return pluralPick(language, n, en);
    // Any other code is passed to the rules as "ar", not as the code given.
    return pluralPick(QStringLiteral("ar"), n, ar);
}
