#pragma once

#include "domain/json_read.h"

#include <QJsonObject>
#include <QString>

// The property's invitation for new guests and how many used it.

struct InviteInfo
{
    QString code;
    QString url;                   // what the QR code holds and what is copied or shared
    QString displayUrl;            // the link as shown
    json::NameMap welcomeMessage;  // the partner's own texts by language; empty when none
    json::NameMap welcomeDefaults; // the marketplace's texts by language

    static InviteInfo fromJson(const QJsonObject &o);
    // The partner's text for the language, else for "ar", "fr", "en"; without texts of its own,
    // the default for the language, else for "ar"; else "". A present empty text is kept.
    QString welcomeFor(const QString &lang) const;
};

struct InviteStats
{
    qint64 scanned = 0;
    qint64 registered = 0;

    static InviteStats fromJson(const QJsonObject &o);
};
