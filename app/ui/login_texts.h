#pragma once

#include "state/auth_controller.h"

#include <QString>
#include <QStringView>

// The login screen's own texts in one language (the sign-in package's shared texts are in
// AuthV2Strings).
struct LoginTexts
{
    QStringView heading;
    QStringView codeSentTo; // followed by the isolated phone
    QStringView phoneIntro;
    QStringView codeLabel;
    QStringView verify;
    QStringView resend;
    QStringView resendInBefore; // the seconds go between the two
    QStringView resendInAfter;
    QStringView changeNumber;
    QStringView phoneLabel;
    QStringView sendCode;
    QStringView devHint;
    // In the order of AuthError.
    QStringView errors[8];

    // "fr" and "en" give their texts; any other code Arabic.
    static const LoginTexts &of(const QString &language);

    QString resendIn(int seconds) const;
    QString error(AuthError error) const;
};
