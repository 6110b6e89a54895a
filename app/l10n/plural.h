#pragma once

#include <QString>

#include <optional>

// The phrases of a counted text, one per plural category that has its own wording. "{n}" in a
// phrase is replaced by the count in ASCII digits.
struct PluralPhrases
{
    std::optional<QString> zero = {};
    std::optional<QString> one = {};
    std::optional<QString> two = {};
    std::optional<QString> few = {};
    std::optional<QString> many = {};
    QString other = {};
};

// The plural category of n under the CLDR rules of a language ("zero", "one", "two", "few",
// "many" or "other").
QString pluralCategory(const QString &language, qint64 n);

// Picks the phrase for n: the "one" phrase for exactly 1 and the "two" phrase for exactly 2 when
// they exist, otherwise the phrase of n's category, and "other" for a category without one.
QString pluralPick(const QString &language, qint64 n, const PluralPhrases &phrases);

// Picks n's phrase among one set per language: French for "fr", English for "en", Arabic (under
// the Arabic rules) for any other code.
QString pluralIn(const QString &language, qint64 n, const PluralPhrases &ar,
                 const PluralPhrases &fr, const PluralPhrases &en);
