#include "l10n/text_table.h"

int textColumn(const QString &language)
{
    if (language == QLatin1String("fr"))
        return 1;
    if (language == QLatin1String("en"))
        return 2;
    return 0;
}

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
    for (auto v = values.cbegin(); v != values.cend(); ++v)
        text.replace(QLatin1Char('{') + v.key() + QLatin1Char('}'), v.value());
    return text;
}
