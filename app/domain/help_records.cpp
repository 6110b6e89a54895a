/*
 * Reads the agent help page reply into records. HelpState takes the agent, the request list and
 * the support contact; each request is read by HelpRequest::fromJson and the contact by
 * SupportContact::fromValue. The contact is cleaned while it is read: texts are trimmed, an empty
 * phone is dropped and the chat link is checked. telUri and whatsappUri then give launchable
 * addresses only for what passed.
 */
#include "domain/help_records.h"

#include "domain/json_read.h"

using namespace json;

namespace {
const QLatin1String kClickToChatHost("wa.me");

bool isClickToChatLink(const QString &text)
{
    // Strict parsing refuses malformed text outright. The host must match exactly, so a subdomain
    // or a look-alike host is refused, and so is any explicit port, even 443.
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && url.scheme() == QLatin1String("https") &&
           url.host() == kClickToChatHost && url.userInfo().isEmpty() && url.port() == -1;
}

std::optional<QString> trimmed(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    return text->trimmed();
}
} // namespace

HelpRequest HelpRequest::fromJson(const QJsonObject &o)
{
    HelpRequest r;
    r.id = requiredString(o, "id");
    // Only an absent or null topic or status falls back to OTHER or OPEN; a non-text value there
    // still throws.
    r.topic = stringOr(o, "topic", QStringLiteral("OTHER"));
    r.message = stringOr(o, "message", QString());
    r.status = stringOr(o, "status", QStringLiteral("OPEN"));
    r.response = optionalString(o, "response");
    // A createdAt text that is not a readable instant leaves createdAt empty rather than failing
    // the request, but a non-text createdAt throws from optionalString.
    if (const std::optional<QString> created = optionalString(o, "createdAt")) {
        if (const std::optional<QDateTime> t = parseInstant(*created))
            r.createdAt = t->toLocalTime();
    }
    return r;
}

SupportContact SupportContact::fromValue(const QJsonValue &v)
{
    SupportContact c;
    if (!v.isObject())
        return c;
    const QJsonObject o = v.toObject();
    const QJsonValue source = o.value(QLatin1String("source"));
    if (source != QJsonValue(QStringLiteral("AGENT")) &&
        source != QJsonValue(QStringLiteral("PLATFORM")))
        return c;
    c.source = source.toString();
    c.agentName = trimmed(optionalString(o, "agentName"));
    c.phone = trimmed(optionalString(o, "phone"));
    // A phone that trims to nothing is dropped, so hasPhone and telUri see no phone at all.
    if (c.phone && c.phone->isEmpty())
        c.phone.reset();
    c.whatsapp = optionalString(o, "whatsapp");
    if (c.whatsapp && !isClickToChatLink(*c.whatsapp))
        c.whatsapp.reset();
    return c;
}

bool SupportContact::hasPhone() const
{
    return phone && !phone->trimmed().isEmpty();
}

bool SupportContact::hasWhatsapp() const
{
    return whatsapp && !whatsapp->isEmpty();
}

std::optional<QUrl> SupportContact::telUri() const
{
    if (!hasPhone())
        return std::nullopt;
    // Numbers are often written in groups: blanks, "-", "." and parentheses are dropped.
    QString number;
    for (const QChar ch : *phone) {
        if (!ch.isSpace() && ch != QLatin1Char('-') && ch != QLatin1Char('.') &&
            ch != QLatin1Char('(') && ch != QLatin1Char(')'))
            number.append(ch);
    }
    // Only digits may remain, with "+" allowed just in first place. "+213 (0)5-55" becomes
    // "+2130555" and passes, while "12+3" or "ext 5" give none.
    for (qsizetype i = 0; i < number.size(); ++i) {
        const QChar ch = number.at(i);
        const bool digit = ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
        if (!digit && !(i == 0 && ch == QLatin1Char('+')))
            return std::nullopt;
    }
    // A phone made only of separators, such as "( )", ends up empty here, and a lone "+" has no
    // digits; both give none.
    if (number.isEmpty() || number == QLatin1String("+"))
        return std::nullopt;
    return QUrl(QStringLiteral("tel:") + number);
}

std::optional<QUrl> SupportContact::whatsappUri() const
{
    if (!hasWhatsapp())
        return std::nullopt;
    return QUrl(*whatsapp, QUrl::StrictMode);
}

HelpState HelpState::fromJson(const QJsonObject &o)
{
    HelpState s;
    const QJsonValue agent = o.value(QLatin1String("agent"));
    s.hasAgent = agent.isObject();
    if (s.hasAgent)
        s.agentName = optionalString(agent.toObject(), "name");
    s.requests = readAll<HelpRequest>(objectsOrEmpty(o, "requests"));
    s.support = SupportContact::fromValue(o.value(QLatin1String("support")));
    return s;
}
