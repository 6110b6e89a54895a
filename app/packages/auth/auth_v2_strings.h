#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <optional>
#include <span>
#include <utility>

// The sign-in package's own texts (sign-in, reverse SMS verification, phone change), apart from
// the application's texts so that its screens can live in any host. One table per language with
// the same keys in the same order; the Arabic table also stands in for a key another one lacks.
class AuthV2Strings
{
public:
    // (key, text) in table order.
    using Table = QList<std::pair<QString, QString>>;
    // (name, value): "{name}" in a text is replaced by the value.
    using Placeholders = QList<std::pair<QString, QString>>;

    // "fr" and "en" give their tables; any other code gives Arabic.
    static const AuthV2Strings &of(const QString &language);

    QString language() const { return m_language; }
    const Table &table() const { return *m_table; }

    // The text of `key` in this table, else in the Arabic one, else the key itself, with the
    // placeholders filled in.
    QString _t(const QString &key, const Placeholders &values = {}) const;

    QString title() const { return plain("title"); }
    QString reverseIntro() const { return plain("reverseIntro"); }
    QString partnerEmergencyNote() const { return plain("partnerEmergencyNote"); }
    QString emergencyContinue() const { return plain("emergencyContinue"); }
    QString staffCodeLink() const { return plain("staffCodeLink"); }
    QString staffCodeHelp() const { return plain("staffCodeHelp"); }
    QString staffCodeLabel() const { return plain("staffCodeLabel"); }
    QString staffCodeSubmit() const { return plain("staffCodeSubmit"); }
    QString testEnvBanner() const { return plain("testEnvBanner"); }
    QString help() const { return plain("help"); }
    QString failover() const { return plain("failover"); }
    QString send() const { return plain("send"); }
    QString scan() const { return plain("scan"); }
    QString to() const { return plain("to"); }
    QString code() const { return plain("code"); }
    QString copy() const { return plain("copy"); }
    QString copied() const { return plain("copied"); }
    QString waiting() const { return plain("waiting"); }
    QString notArrived() const { return plain("notArrived"); }
    QString otherNetwork() const { return plain("otherNetwork"); }
    QString pickNetwork() const { return plain("pickNetwork"); }
    QString verified() const { return plain("verified"); }
    QString expired() const { return plain("expired"); }
    QString locked() const { return plain("locked"); }
    QString retry() const { return plain("retry"); }
    QString back() const { return plain("back"); }
    QString changePhone() const { return plain("changePhone"); }
    QString changePhoneHelp() const { return plain("changePhoneHelp"); }
    QString currentPhone() const { return plain("currentPhone"); }
    QString newPhone() const { return plain("newPhone"); }
    QString continueLabel() const { return plain("continueLabel"); }
    QString codeLabel() const { return plain("codeLabel"); }
    QString confirmNew() const { return plain("confirmNew"); }
    QString signOutOthers() const { return plain("signOutOthers"); }
    QString done() const { return plain("done"); }
    QString confirmNow() const { return plain("confirmNow"); }
    QString later() const { return plain("later"); }
    QString reassignedTitle() const { return plain("reassignedTitle"); }
    QString reassignedHelp() const { return plain("reassignedHelp"); }
    QString partnerConfirmTitle() const { return plain("partnerConfirmTitle"); }
    QString partnerConfirmHelp() const { return plain("partnerConfirmHelp"); }
    QString partnerConfirmWaiting() const { return plain("partnerConfirmWaiting"); }
    QString errNetwork() const { return plain("errNetwork"); }
    QString errGeneric() const { return plain("errGeneric"); }

    // Texts with a value; the value goes in left-to-right isolated.
    QString codeSentTo(const QString &phone) const;
    QString phoneConfirmed(const QString &phone) const;
    QString phoneChanged(const QString &phone) const;
    QString simWarn(const QString &phone) const;
    QString expiresIn(const QString &time) const;
    // "WRONG_RECEIVER" names no phone; any other code says the SMS came from another SIM.
    QString mismatch(const QString &code, const QString &phone) const;

    // The "err." text of a server code, here or in Arabic; none for a code without one.
    std::optional<QString> error(const QString &code) const;
    // The "pcErr." text of a code, here or in Arabic, else its "err." text, else none.
    std::optional<QString> changeError(const QString &code) const;

private:
    AuthV2Strings(QString language, const Table *table);
    std::optional<QString> lookup(const QString &key) const;
    QString plain(const char *key) const { return _t(QString::fromLatin1(key)); }

    QString m_language;
    const Table *m_table;
    QHash<QString, QString> m_index;
};

// Replaces each "{name}" of `text` that has a value, in one pass: a value that itself holds
// "{other}" is left as it is. Placeholders without a value stay.
QString fillPlaceholders(const QString &text, const AuthV2Strings::Placeholders &values);

// One row of a table as the language files write it.
struct AuthV2Row
{
    const char *key;
    const char16_t *text;
};
AuthV2Strings::Table authV2Table(std::span<const AuthV2Row> rows);

// The three tables (auth_v2_strings_ar.cpp, _fr.cpp, _en.cpp).
const AuthV2Strings::Table &authV2TableAr();
const AuthV2Strings::Table &authV2TableFr();
const AuthV2Strings::Table &authV2TableEn();
