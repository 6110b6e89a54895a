#include "domain/safe_text.h"

QString escapeHtml(const QString &text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    escaped.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    escaped.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    escaped.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    return escaped;
}

QString safeFileNamePart(const QString &text)
{
    // Far under the 255 bytes a file name may take, even in letters of two or three bytes.
    constexpr qsizetype kMostCharacters = 64;
    QString safe;
    for (const QChar c : text) {
        if (safe.size() == kMostCharacters)
            break;
        if (c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_'))
            safe += c;
    }
    return safe;
}
