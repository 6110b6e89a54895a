#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// The agent help page's records: the property's help requests and who it can call.

struct HelpRequest
{
    QString id;
    QString topic;
    QString message;
    QString status;
    std::optional<QString> response;
    std::optional<QDateTime> createdAt; // local time; none when absent or not a date

    static HelpRequest fromJson(const QJsonObject &o);
};

// An agent of the marketplace, the platform's own support, or nobody.
struct SupportContact
{
    QString source = QStringLiteral("NONE"); // "AGENT", "PLATFORM" or "NONE"
    std::optional<QString> agentName;
    std::optional<QString> phone;
    std::optional<QString> whatsapp;

    // Anything but an object whose source is "AGENT" or "PLATFORM" gives the "NONE" contact.
    // A WhatsApp link is kept only as https on the click-to-chat host itself, without user
    // information or port: it is opened as it is.
    static SupportContact fromValue(const QJsonValue &v);

    bool hasPhone() const;
    bool hasWhatsapp() const;
    // "tel:" and the phone without white space, only when what is left is digits with an
    // optional leading "+"; otherwise none, so nothing else is ever launched as a call.
    std::optional<QUrl> telUri() const;
    std::optional<QUrl> whatsappUri() const;
};

struct HelpState
{
    bool hasAgent = false;
    std::optional<QString> agentName;
    QList<HelpRequest> requests;
    SupportContact support;

    static HelpState fromJson(const QJsonObject &o);
};
