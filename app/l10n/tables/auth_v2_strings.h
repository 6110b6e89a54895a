#pragma once

#include "l10n/string_table.h"

#include <QString>

#include <optional>

// The sign-in package's own texts (sign-in, reverse SMS verification, phone change), apart from
// the application's texts so that its screens can live in any host. Keys "err." + a server code
// hold its error texts, "pcErr." + a code those of the phone change.
class AuthV2Strings : public StringTable<AuthV2Strings>
{
public:
    static const TextTable &texts();

    // "fr" and "en" give their texts; any other code gives Arabic.
    static const AuthV2Strings &of(const QString &language) { return shared(language); }

    QString title() const { return (*this)(QStringLiteral("title")); }
    QString reverseIntro() const { return (*this)(QStringLiteral("reverseIntro")); }
    QString partnerEmergencyNote() const { return (*this)(QStringLiteral("partnerEmergencyNote")); }
    QString emergencyContinue() const { return (*this)(QStringLiteral("emergencyContinue")); }
    QString staffCodeLink() const { return (*this)(QStringLiteral("staffCodeLink")); }
    QString staffCodeHelp() const { return (*this)(QStringLiteral("staffCodeHelp")); }
    QString staffCodeLabel() const { return (*this)(QStringLiteral("staffCodeLabel")); }
    QString staffCodeSubmit() const { return (*this)(QStringLiteral("staffCodeSubmit")); }
    QString testEnvBanner() const { return (*this)(QStringLiteral("testEnvBanner")); }
    QString help() const { return (*this)(QStringLiteral("help")); }
    QString failover() const { return (*this)(QStringLiteral("failover")); }
    QString send() const { return (*this)(QStringLiteral("send")); }
    QString scan() const { return (*this)(QStringLiteral("scan")); }
    QString to() const { return (*this)(QStringLiteral("to")); }
    QString code() const { return (*this)(QStringLiteral("code")); }
    QString copy() const { return (*this)(QStringLiteral("copy")); }
    QString copied() const { return (*this)(QStringLiteral("copied")); }
    QString waiting() const { return (*this)(QStringLiteral("waiting")); }
    QString notArrived() const { return (*this)(QStringLiteral("notArrived")); }
    QString otherNetwork() const { return (*this)(QStringLiteral("otherNetwork")); }
    QString pickNetwork() const { return (*this)(QStringLiteral("pickNetwork")); }
    QString verified() const { return (*this)(QStringLiteral("verified")); }
    QString expired() const { return (*this)(QStringLiteral("expired")); }
    QString locked() const { return (*this)(QStringLiteral("locked")); }
    QString retry() const { return (*this)(QStringLiteral("retry")); }
    QString back() const { return (*this)(QStringLiteral("back")); }
    QString changePhone() const { return (*this)(QStringLiteral("changePhone")); }
    QString changePhoneHelp() const { return (*this)(QStringLiteral("changePhoneHelp")); }
    QString currentPhone() const { return (*this)(QStringLiteral("currentPhone")); }
    QString newPhone() const { return (*this)(QStringLiteral("newPhone")); }
    QString continueLabel() const { return (*this)(QStringLiteral("continueLabel")); }
    QString codeLabel() const { return (*this)(QStringLiteral("codeLabel")); }
    QString confirmNew() const { return (*this)(QStringLiteral("confirmNew")); }
    QString signOutOthers() const { return (*this)(QStringLiteral("signOutOthers")); }
    QString done() const { return (*this)(QStringLiteral("done")); }
    QString confirmNow() const { return (*this)(QStringLiteral("confirmNow")); }
    QString later() const { return (*this)(QStringLiteral("later")); }
    QString reassignedTitle() const { return (*this)(QStringLiteral("reassignedTitle")); }
    QString reassignedHelp() const { return (*this)(QStringLiteral("reassignedHelp")); }
    QString partnerConfirmTitle() const { return (*this)(QStringLiteral("partnerConfirmTitle")); }
    QString partnerConfirmHelp() const { return (*this)(QStringLiteral("partnerConfirmHelp")); }
    QString partnerConfirmWaiting() const
    {
        return (*this)(QStringLiteral("partnerConfirmWaiting"));
    }
    QString errNetwork() const { return (*this)(QStringLiteral("errNetwork")); }
    QString errGeneric() const { return (*this)(QStringLiteral("errGeneric")); }

    // Texts with a value; the value goes in left-to-right isolated.
    QString codeSentTo(const QString &phone) const;
    QString phoneConfirmed(const QString &phone) const;
    QString phoneChanged(const QString &phone) const;
    QString simWarn(const QString &phone) const;
    QString expiresIn(const QString &time) const;
    // "WRONG_RECEIVER" names no phone; any other code says the SMS came from another SIM.
    QString mismatch(const QString &code, const QString &phone) const;

    // The "err." text of a server code; none for a code without one.
    std::optional<QString> error(const QString &code) const;
    // The "pcErr." text of a code, else its "err." text, else none.
    std::optional<QString> changeError(const QString &code) const;

private:
    std::optional<QString> text(const QString &key) const;
};
