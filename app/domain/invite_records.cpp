/*
 * Reads the invitation and its counts; every field is required except the partner's own welcome
 * texts. Also picks the welcome text to show for a language.
 */
#include "domain/invite_records.h"

using namespace json;

InviteInfo InviteInfo::fromJson(const QJsonObject &o)
{
    InviteInfo i;
    i.code = requiredString(o, "code");
    i.url = requiredString(o, "url");
    i.displayUrl = requiredString(o, "displayUrl");
    i.welcomeMessage = stringsByKeyOrEmpty(o, "welcomeMessage");
    i.welcomeDefaults = requiredStringsByKey(o, "welcomeDefaults");
    return i;
}

QString InviteInfo::welcomeFor(const QString &lang) const
{
    // Partner texts win as soon as there is any. With only a "fr" text and lang "en", the French
    // text is shown and never a default.
    if (welcomeMessage.isEmpty())
        return welcomeDefaults.value(lang, welcomeDefaults.value(QStringLiteral("ar")));
    for (const QString &l :
         {lang, QStringLiteral("ar"), QStringLiteral("fr"), QStringLiteral("en")}) {
        const auto it = welcomeMessage.constFind(l);
        if (it != welcomeMessage.constEnd())
            return *it;
    }
    return QString();
}

InviteStats InviteStats::fromJson(const QJsonObject &o)
{
    InviteStats s;
    s.scanned = requiredInt(o, "scanned");
    s.registered = requiredInt(o, "registered");
    (void)requiredInt(o, "ordered"); // not shown, but a reply without it is malformed
    return s;
}
