/*
 * Reads one text from a table: it picks the column for a language code and falls back to the
 * Arabic column, then to the key itself. It then fills {name} placeholders from a map.
 */
#include "l10n/text_table.h"

int textColumn(const QString &language)
{
    if (language == QLatin1String("fr"))
        return 1;
    if (language == QLatin1String("en"))
        return 2;
    return 0;
}

// A null or empty entry in the chosen column counts as missing and falls back to column 0. If both
// are empty, the key is returned.
QString lookupText(const TextTable &table, int column, const QString &key,
                   const QMap<QString, QString> &values)
{
    QString text = key;
    const auto it = table.constFind(key);
    if (it != table.cend()) {
        const char16_t *chosen = (*it)[static_cast<std::size_t>(column)];
        const char16_t *fallback = (*it)[0];
        if (chosen && *chosen)
            text = QString::fromUtf16(chosen);
        else if (fallback && *fallback)
            text = QString::fromUtf16(fallback);
    }
    // Placeholders are filled only when values are given, so braces pass through unchanged
    // otherwise.
    return values.isEmpty() ? text : fillPlaceholders(text, values);
}

// For example, "{n} rules" with n = 3 gives "3 rules". An unknown name keeps its braces as
// written. A '{' with no '}' after it ends the loop, and the rest of the text is copied as it is.
QString fillPlaceholders(const QString &text, const QMap<QString, QString> &values)
{
    QString out;
    qsizetype position = 0;
    while (position < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('{'), position);
        const qsizetype close = open < 0 ? -1 : text.indexOf(QLatin1Char('}'), open + 1);
        if (close < 0)
            break;
        const auto match = values.constFind(text.mid(open + 1, close - open - 1));
        if (match == values.constEnd()) {
            // Not ours: keep the brace and look again from the next character, so that "{{a}"
            // still finds "{a}".
            out += QStringView(text).mid(position, open + 1 - position);
            position = open + 1;
            continue;
        }
        out += QStringView(text).mid(position, open - position);
        out += *match;
        position = close + 1;
    }
    out += QStringView(text).mid(position);
    return out;
}
