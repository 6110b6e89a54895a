#pragma once

#include "l10n/string_table.h"

#include <QString>

#include <optional>

// The texts of the account deletion flow and of the legal links, in Arabic, French and English;
// the blocker texts sit under "b." followed by the server's blocker code.
// "fr" and "en" give their texts; any other code gives Arabic.
class DeletionStrings : public StringTable<DeletionStrings>
{
public:
    static const TextTable &texts();

    // The text of a blocker code (this language, then Arabic); none when neither has one.
    std::optional<QString> blocker(const QString &code) const;

    QString tile() const { return plain("tile"); }
    QString title() const { return plain("title"); }
    QString intro() const { return plain("intro"); }
    QString erased() const { return plain("erased"); }
    QString kept() const { return plain("kept"); }
    QString ack() const { return plain("ack"); }
    QString start() const { return plain("start"); }
    QString codeLabel() const { return plain("codeLabel"); }
    QString confirm() const { return plain("confirm"); }
    QString openSms() const { return plain("openSms"); }
    QString waiting() const { return plain("waiting"); }
    QString blockedTitle() const { return plain("blockedTitle"); }
    QString expired() const { return plain("expired"); }
    QString again() const { return plain("again"); }
    QString deleted() const { return plain("deleted"); }
    QString noPhone() const { return plain("noPhone"); }
    QString errGeneric() const { return plain("errGeneric"); }
    QString errCode() const { return plain("errCode"); }
    QString cancelApps() const { return plain("cancelApps"); }
    QString lossBody() const { return plain("lossBody"); }
    QString lossConfirm() const { return plain("lossConfirm"); }
    QString googleConfirm() const { return plain("googleConfirm"); }
    QString googleUnsupported() const { return plain("googleUnsupported"); }
    QString errTooSoon() const { return plain("errTooSoon"); }
    QString errGoogle() const { return plain("errGoogle"); }
    QString privacy() const { return plain("privacy"); }
    QString terms() const { return plain("terms"); }
    QString back() const { return plain("back"); }
    QString done() const { return plain("done"); }

    // Texts with values; each value goes in isolated left to right.
    QString codeSent(const QString &phone) const;
    QString sendSms(const QString &smsBody, const QString &to) const;
    QString forfeit(qint64 points) const;
    QString ackPoints(qint64 points) const;
    QString lossTitle(qint64 points) const;

private:
    QString plain(const char *key) const { return (*this)(QString::fromLatin1(key)); }
    QString withPoints(const char *key, qint64 points) const;
};
