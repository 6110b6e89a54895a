/*
 * Declares the login screen's texts: fixed labels, each read inline by its key through the
 * StringTable call operator, and two texts that take a value and are built in the source file.
 */
#pragma once

#include "domain/auth_error.h"
#include "l10n/string_table.h"

#include <QString>

// The login screen's own texts (the sign-in package's shared texts are in AuthV2Strings).
class LoginTexts : public StringTable<LoginTexts>
{
public:
    static const TextTable &texts();

    QString heading() const { return (*this)(QStringLiteral("heading")); }
    // Followed by the isolated phone.
    QString codeSentTo() const { return (*this)(QStringLiteral("codeSentTo")); }
    QString phoneIntro() const { return (*this)(QStringLiteral("phoneIntro")); }
    QString codeLabel() const { return (*this)(QStringLiteral("codeLabel")); }
    QString verify() const { return (*this)(QStringLiteral("verify")); }
    QString resend() const { return (*this)(QStringLiteral("resend")); }
    QString changeNumber() const { return (*this)(QStringLiteral("changeNumber")); }
    QString phoneLabel() const { return (*this)(QStringLiteral("phoneLabel")); }
    QString sendCode() const { return (*this)(QStringLiteral("sendCode")); }
    QString devHint() const { return (*this)(QStringLiteral("devHint")); }

    // Fills the countdown's {s} placeholder with the given seconds.
    QString resendIn(int seconds) const;
    // Maps the error to its error.* entry, and uses the Generic text for any value outside the
    // known list.
    QString error(AuthError error) const;
};
