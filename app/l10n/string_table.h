#pragma once

#include "l10n/language.h"
#include "l10n/plural.h"
#include "l10n/text_table.h"

#include <QMap>
#include <QString>

class QWidget;

// The one face of a table of texts. A table maps a key to three texts (Arabic, French,
// English); a view of it is bound to one language code, and reads French for "fr", English for
// "en", Arabic for any other code (language() gives the code as it was given).
// Lookup gives the language's text, else the Arabic one, else the key itself, with every
// "{name}" replaced in one pass; counted texts go through plural(); has() tells whether the table
// holds a key. A table class derives from StringTable<itself> and gives its texts with
// `static const TextTable &texts()`.
template <typename Table> class StringTable
{
public:
    static Table forLanguage(const QString &code)
    {
        Table view;
        view.m_language = code;
        return view;
    }
    // In the language of the view.
    static Table of(const QWidget *context) { return forLanguage(uiLang(context)); }
    // One shared view per language ("ar" for any code but "fr" and "en"), for callers that keep
    // a reference.
    static const Table &shared(const QString &code)
    {
        static const Table ar = forLanguage(QStringLiteral("ar"));
        static const Table fr = forLanguage(QStringLiteral("fr"));
        static const Table en = forLanguage(QStringLiteral("en"));
        const int column = textColumn(code);
        return column == 1 ? fr : column == 2 ? en : ar;
    }
    static bool has(const QString &key) { return Table::texts().contains(key); }

    QString language() const { return m_language; }
    QString operator()(const QString &key, const QMap<QString, QString> &values = {}) const
    {
        return lookupText(Table::texts(), textColumn(m_language), key, values);
    }
    // The phrase of n among the language's own phrases, by its plural rules.
    QString plural(qint64 n, const PluralPhrases &ar, const PluralPhrases &fr,
                   const PluralPhrases &en) const
    {
        return pluralIn(m_language, n, ar, fr, en);
    }

protected:
    StringTable() = default;

private:
    QString m_language = QStringLiteral("ar");
};
