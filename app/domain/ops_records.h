#pragma once

#include "domain/json_read.h"

#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// Front-office records of the operations endpoints: the member's rights, folios, the guest
// register, messages, the inbox, the guest directory and reviews.

// The signed-in member's role and permissions on the selected property.
struct Me
{
    // Every permission the server knows, in their fixed order. (A function, so that other
    // static values may use it safely.)
    static const QStringList &allPermissions();

    QString role;
    QSet<QString> permissions;

    static Me fromJson(const QJsonObject &o);
    // An owner with every permission.
    static Me fullAccess();
    bool can(const QString &permission) const { return permissions.contains(permission); }
};

struct Payment
{
    QString id;
    QString kind;
    qint64 amountMinor = 0;
    QString method;
    std::optional<QString> note;

    static Payment fromJson(const QJsonObject &o);
};

struct Folio
{
    qint64 totalMinor = 0;
    qint64 depositPaidMinor = 0;
    qint64 ownerReceivedMinor = 0;
    qint64 dueMinor = 0;
    QList<Payment> payments;

    static Folio fromJson(const QJsonObject &o);
};

// What the invoice tab shows of a booking's invoice; the printed invoice reads the rest of the
// object. The code is a text or a number, kept in its text form.
struct InvoiceFigures
{
    QString code;
    qint64 totalMinor = 0;
    qint64 paidMinor = 0;
    qint64 dueMinor = 0;
    qint64 stayTaxMinor = 0;

    static InvoiceFigures fromJson(const QJsonObject &o);
};

// One registered guest of a stay; the only operations record that is sent back.
struct GuestEntry
{
    std::optional<QString> id; // none for an entry still to be added
    QString fullName;
    QString birthDate;
    QString nationality;
    QString idType;
    QString idNumber;

    static GuestEntry fromJson(const QJsonObject &o);
    // The body of a new entry: the five fields, never the id.
    QJsonObject toJson() const;
};

struct ChatMessage
{
    QString id;
    QString sender;
    QString body;

    static ChatMessage fromJson(const QJsonObject &o);
};

struct Template
{
    QString id;
    QString title;
    QString body;

    static Template fromJson(const QJsonObject &o);
};

struct Conversation
{
    QString bookingId;
    qint64 number = 0;
    std::optional<QString> guestName;
    QString unitName;
    json::NameMap unitNameI18n;
    QString lastSender;
    QString lastBody;
    qint64 unread = 0;
    bool awaiting = false;
    bool overdue = false;
    std::optional<qint64> minutesLeft;

    static Conversation fromJson(const QJsonObject &o);
    QString unitNameFor(const QString &lang) const;
};

struct Inbox
{
    qint64 replyTargetMinutes = 60;
    bool notifyOverdue = true;
    qint64 awaiting = 0;
    qint64 overdue = 0;
    std::optional<qint64> avgReplyMinutes;
    QList<Conversation> conversations;

    static Inbox fromJson(const QJsonObject &o);
};

struct DirectoryEntry
{
    QString guestKey;
    std::optional<QString> name;
    std::optional<QString> phone;
    qint64 stays = 0;
    qint64 nights = 0;
    qint64 spentMinor = 0;
    bool returning = false;
    bool viaInvite = false;
    std::optional<QString> note;

    static DirectoryEntry fromJson(const QJsonObject &o);
    bool operator==(const DirectoryEntry &) const = default;
};

struct Review
{
    QString id;
    std::optional<QString> unitName;
    std::optional<QString> guestName;
    qint64 rating = 0;
    std::optional<QString> comment;
    std::optional<QString> hostReply;
    json::NameMap unitNameI18n;

    static Review fromJson(const QJsonObject &o);
    bool operator==(const Review &) const = default;
};

struct ReviewsSummary
{
    qint64 count = 0;
    std::optional<double> average;
    qint64 unanswered = 0;
    QList<Review> reviews;

    static ReviewsSummary fromJson(const QJsonObject &o);
};
