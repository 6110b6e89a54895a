/*
 * Turns the per-language tables into lookup objects and fills in their texts. of() builds one
 * AuthV2Strings per language on first use, and each one indexes its table into a hash. _t() and
 * the named accessors go through lookup(), which tries this object's index and then the Arabic
 * one, before fillPlaceholders() runs. The error lookups stop at none instead of falling back to
 * the key, so a caller can tell when a server code has no text.
 */
#include "packages/auth/auth_v2_strings.h"

#include "l10n/bidi_runs.h"

#include <algorithm>

AuthV2Strings::AuthV2Strings(QString language, const Table *table)
    : m_language(std::move(language)), m_table(table)
{
    // QHash::insert replaces an existing key, so if a table held a key twice, lookups find the
    // later row while table() still lists both.
    for (const auto &[key, text] : *table)
        m_index.insert(key, text);
}

const AuthV2Strings &AuthV2Strings::of(const QString &language)
{
    // These are function-local statics, so each object is built once, on its first use. m_table
    // points at a table that is itself a function-local static and stays valid after construction.
    static const AuthV2Strings ar(QStringLiteral("ar"), &authV2TableAr());
    static const AuthV2Strings fr(QStringLiteral("fr"), &authV2TableFr());
    static const AuthV2Strings en(QStringLiteral("en"), &authV2TableEn());
    if (language == QLatin1String("fr"))
        return fr;
    if (language == QLatin1String("en"))
        return en;
    return ar;
}

std::optional<QString> AuthV2Strings::lookup(const QString &key) const
{
    // The Arabic object is searched second. When this object is the Arabic one, it is simply
    // searched twice.
    for (const AuthV2Strings *strings : {this, &of(QStringLiteral("ar"))}) {
        const auto it = strings->m_index.constFind(key);
        if (it != strings->m_index.constEnd())
            return *it;
    }
    return std::nullopt;
}

QString AuthV2Strings::_t(const QString &key, const Placeholders &values) const
{
    // A missing key comes back as the key text itself, so _t("noSuchKey") gives "noSuchKey".
    return fillPlaceholders(lookup(key).value_or(key), values);
}

QString AuthV2Strings::codeSentTo(const QString &phone) const
{
    // The phone passes through ltrPart before substitution, so "{phone}" is replaced by the
    // wrapped form, not the raw number.
    return _t(QStringLiteral("codeSentTo"), {{QStringLiteral("phone"), ltrPart(phone)}});
}

QString AuthV2Strings::phoneConfirmed(const QString &phone) const
{
    return _t(QStringLiteral("phoneConfirmed"), {{QStringLiteral("phone"), ltrPart(phone)}});
}

QString AuthV2Strings::phoneChanged(const QString &phone) const
{
    return _t(QStringLiteral("phoneChanged"), {{QStringLiteral("phone"), ltrPart(phone)}});
}

QString AuthV2Strings::simWarn(const QString &phone) const
{
    return _t(QStringLiteral("simWarn"), {{QStringLiteral("phone"), ltrPart(phone)}});
}

QString AuthV2Strings::expiresIn(const QString &time) const
{
    return _t(QStringLiteral("expiresIn"), {{QStringLiteral("t"), ltrPart(time)}});
}

QString AuthV2Strings::mismatch(const QString &code, const QString &phone) const
{
    // In the three tables, the "wrongReceiver" text has no "{phone}", so for that code the phone
    // is passed but nothing uses it.
    const QString key = code == QLatin1String("WRONG_RECEIVER") ? QStringLiteral("wrongReceiver")
                                                                : QStringLiteral("senderMismatch");
    return _t(key, {{QStringLiteral("phone"), ltrPart(phone)}});
}

std::optional<QString> AuthV2Strings::error(const QString &code) const
{
    return lookup(QStringLiteral("err.") + code);
}

std::optional<QString> AuthV2Strings::changeError(const QString &code) const
{
    // "OTP_INVALID" finds "pcErr.OTP_INVALID". "PHONE_IN_USE" has no "pcErr." row, so it falls
    // through to "err.PHONE_IN_USE".
    if (auto text = lookup(QStringLiteral("pcErr.") + code))
        return text;
    return error(code);
}

QString fillPlaceholders(const QString &text, const AuthV2Strings::Placeholders &values)
{
    QString out;
    qsizetype position = 0;
    while (position < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('{'), position);
        const qsizetype close = open < 0 ? -1 : text.indexOf(QLatin1Char('}'), open + 1);
        // With no '{' left, or a '{' without a later '}', the rest of the text is copied unchanged
        // after the loop.
        if (close < 0)
            break;
        const QStringView name = QStringView(text).mid(open + 1, close - open - 1);
        const auto match = std::find_if(values.begin(), values.end(),
                                        [&](const auto &value) { return value.first == name; });
        if (match == values.end()) {
            // Not ours: keep the brace and look again from the next character, so that "{{a}"
            // still finds "{a}".
            out += QStringView(text).mid(position, open + 1 - position);
            position = open + 1;
            continue;
        }
        // Example: "Expires in {t}" with t = "5 min" gives open 11, close 13 and name "t". The
        // output becomes "Expires in 5 min", and position 14 ends the loop.
        out += QStringView(text).mid(position, open - position);
        out += match->second;
        position = close + 1;
    }
    out += QStringView(text).mid(position);
    return out;
}

AuthV2Strings::Table authV2Table(std::span<const AuthV2Row> rows)
{
    AuthV2Strings::Table table;
    table.reserve(qsizetype(rows.size()));
    for (const AuthV2Row &row : rows)
        table.append({QString::fromLatin1(row.key), QString::fromUtf16(row.text)});
    return table;
}
