#pragma once

#include <QString>

// Counted phrases that every front-desk screen shares, by the plural rules of the language
// ("ar", "fr", "en"; any other code reads as Arabic), with ASCII digits.

// French "one" covers 0 too, hence "{n} nuit" rather than a fixed "1 nuit".
// "1 night", "3 nights"; "ليلة", "ليلتان", "3 ليالٍ", "11 ليلة".
QString nightsPhrase(const QString &lang, qint64 n);
// "1 guest", "3 guests"; "ضيف واحد", "ضيفان", "3 ضيوف", "11 ضيفاً".
QString guestsPhrase(const QString &lang, qint64 n);
