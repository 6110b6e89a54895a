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

namespace {

bool fileNameTakes(char32_t c)
{
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
        return false; // control characters
    switch (c) {
    case U'<':
    case U'>':
    case U':':
    case U'"':
    case U'/':
    case U'\\':
    case U'|':
    case U'?':
    case U'*':
        return false; // refused or meaningful in a path on Windows or Linux
    case 0x061C:
    case 0x200E:
    case 0x200F:
        return false; // the Arabic letter, left-to-right and right-to-left marks
    default:
        break;
    }
    // Embeddings, overrides and isolates would show the name in another order than it has.
    return !(c >= 0x202A && c <= 0x202E) && !(c >= 0x2066 && c <= 0x2069);
}

} // namespace

QString safeFileNamePart(const QString &text)
{
    // Far under the 255 bytes a file name may take, even in letters of two or three bytes.
    constexpr qsizetype kMostCharacters = 64;
    QString safe;
    qsizetype kept = 0;
    for (qsizetype i = 0; i < text.size() && kept < kMostCharacters; ++i) {
        const QChar c = text.at(i);
        char32_t code = c.unicode();
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            code = QChar::surrogateToUcs4(c, text.at(i + 1));
            ++i;
        } else if (c.isSurrogate()) {
            continue; // a half of a pair: no file name can hold it
        }
        if (!fileNameTakes(code))
            continue;
        if (QChar::requiresSurrogates(code)) {
            safe += QChar(QChar::highSurrogate(code));
            safe += QChar(QChar::lowSurrogate(code));
        } else {
            safe += QChar(char16_t(code));
        }
        ++kept;
    }
    return safe;
}
