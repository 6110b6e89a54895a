/*
 * Picks the display name for a language from a base name and its translations, and reads a raw
 * object's unit name under that rule.
 */
#include "domain/localized_name.h"

QString localizedName(const QString &base, const json::NameMap &names, const QString &lang)
{
    if (lang == QLatin1String("ar"))
        return base;
    const QString translated = names.value(lang).trimmed();
    return translated.isEmpty() ? base : translated;
}

std::optional<QString> unitFor(const std::optional<QString> &base, const json::NameMap &names,
                               const QString &lang)
{
    if (!base)
        return std::nullopt;
    return localizedName(*base, names, lang);
}

QString unitLabelOf(const QJsonObject &o, const QString &lang)
{
    const QJsonValue name = o.value(QLatin1String("unitName"));
    // The text form of whatever the server put there; absent or null reads as empty.
    QString base;
    // A number or boolean becomes text through QVariant, so a unit name sent as 12 reads "12"; any
    // other type leaves the base empty.
    if (name.isString())
        base = name.toString();
    else if (name.isDouble() || name.isBool())
        base = name.toVariant().toString();
    return localizedName(base, json::stringMap(o.value(QLatin1String("unitNameI18n"))), lang);
}
