/*
 * Builds the operations screens' records from server JSON objects through the json readers:
 * required keys throw FormatError, while optional ones give none or a default. Nested lists go
 * through readAll, so one element that does not read fails its whole parent record. Me can also be
 * built as a full-access profile from a fixed permission list. Unit names keep their translation
 * map, so localizedName can choose one later.
 */
#include "domain/ops_records.h"

#include "domain/format_error.h"
#include "domain/json_text.h"
#include "domain/localized_name.h"

using namespace json;

const QStringList &Me::allPermissions()
{
    // The permission names that fullAccess grants; the static is built on the first call and
    // shared by every later one.
    static const QStringList all = {
        QStringLiteral("bookings.view"),      QStringLiteral("bookings.manage"),
        QStringLiteral("guests.view"),        QStringLiteral("guests.reveal"),
        QStringLiteral("payments.record"),    QStringLiteral("invoices.issue"),
        QStringLiteral("messages.use"),       QStringLiteral("pricing.edit"),
        QStringLiteral("units.edit"),         QStringLiteral("calendar.block"),
        QStringLiteral("rooms.view"),         QStringLiteral("housekeeping.work"),
        QStringLiteral("tasks.manage"),       QStringLiteral("maintenance.report"),
        QStringLiteral("maintenance.manage"), QStringLiteral("expenses.manage"),
        QStringLiteral("reports.view"),       QStringLiteral("audit.close"),
        QStringLiteral("reviews.reply"),      QStringLiteral("staff.manage"),
        QStringLiteral("settings.edit"),
    };
    return all;
}

Me Me::fromJson(const QJsonObject &o)
{
    Me m;
    m.role = requiredString(o, "role");
    const QStringList permissions = requiredStrings(o, "permissions");
    // Duplicate permission names collapse into one set entry.
    m.permissions = QSet<QString>(permissions.cbegin(), permissions.cend());
    return m;
}

Me Me::fullAccess()
{
    Me m;
    // Owner role with every permission in allPermissions, built without reading any JSON.
    m.role = QStringLiteral("OWNER");
    m.permissions = QSet<QString>(allPermissions().cbegin(), allPermissions().cend());
    return m;
}

Payment Payment::fromJson(const QJsonObject &o)
{
    Payment p;
    p.id = requiredString(o, "id");
    p.kind = requiredString(o, "kind");
    // An absent or null amount reads as 0, while id, kind and method must be present strings.
    p.amountMinor = numberOr(o, "amountMinor", 0);
    p.method = requiredString(o, "method");
    p.note = optionalString(o, "note");
    return p;
}

Folio Folio::fromJson(const QJsonObject &o)
{
    Folio f;
    f.totalMinor = numberOr(o, "totalMinor", 0);
    f.depositPaidMinor = numberOr(o, "depositPaidMinor", 0);
    f.ownerReceivedMinor = numberOr(o, "ownerReceivedMinor", 0);
    numberOr(o, "paidMinor", 0);
    f.dueMinor = numberOr(o, "dueMinor", 0);
    // Each payment must read, else the whole folio fails with that payment's FormatError.
    f.payments = readAll<Payment>(objectsOrEmpty(o, "payments"));
    return f;
}

InvoiceFigures InvoiceFigures::fromJson(const QJsonObject &o)
{
    InvoiceFigures f;
    // code may be a text or a number: textForm keeps "A12" as it is and turns 1042 into "1042",
    // while an absent or null code throws.
    const std::optional<QJsonValue> code = present(o, "code");
    if (!code)
        throw FormatError(QStringLiteral("code: expected a value"));
    f.code = textForm(*code);
    // Total, paid and due are required here, unlike the folio's, while an absent stay tax reads as
    // 0.
    f.totalMinor = requiredNumber(o, "totalMinor");
    f.paidMinor = requiredNumber(o, "paidMinor");
    f.dueMinor = requiredNumber(o, "dueMinor");
    f.stayTaxMinor = numberOr(o, "stayTaxMinor", 0);
    return f;
}

GuestEntry GuestEntry::fromJson(const QJsonObject &o)
{
    GuestEntry g;
    g.id = optionalString(o, "id");
    g.fullName = requiredString(o, "fullName");
    g.birthDate = requiredString(o, "birthDate");
    g.nationality = requiredString(o, "nationality");
    g.idType = requiredString(o, "idType");
    g.idNumber = requiredString(o, "idNumber");
    return g;
}

// The id read by fromJson is not written back; only the five identity fields are sent.
QJsonObject GuestEntry::toJson() const
{
    return {{QStringLiteral("fullName"), fullName},
            {QStringLiteral("birthDate"), birthDate},
            {QStringLiteral("nationality"), nationality},
            {QStringLiteral("idType"), idType},
            {QStringLiteral("idNumber"), idNumber}};
}

ChatMessage ChatMessage::fromJson(const QJsonObject &o)
{
    // createdAt is neither kept nor able to fail the message.
    return {requiredString(o, "id"), requiredString(o, "sender"), requiredString(o, "body")};
}

Template Template::fromJson(const QJsonObject &o)
{
    // Braced initialization runs the reads left to right, so a failure names the first bad key in
    // the order id, title, body.
    Template t{requiredString(o, "id"), requiredString(o, "title"), requiredString(o, "body")};
    optionalString(o, "kind");
    return t;
}

Conversation Conversation::fromJson(const QJsonObject &o)
{
    Conversation c;
    c.bookingId = requiredString(o, "bookingId");
    c.number = numberOr(o, "number", 0);
    c.guestName = optionalString(o, "guestName");
    c.unitName = stringOr(o, "unitName", QString());
    // Any value that is not an object gives an empty map, so a malformed translation never fails
    // the conversation.
    c.unitNameI18n = stringMap(o.value(QLatin1String("unitNameI18n")));
    const QJsonObject last = objectOrEmpty(o, "lastMessage");
    // Without a lastMessage object, the last sender reads as GUEST and the body as empty.
    c.lastSender = stringOr(last, "sender", QStringLiteral("GUEST"));
    c.lastBody = stringOr(last, "body", QString());
    c.unread = numberOr(o, "unread", 0);
    c.awaiting = flagWhenTrue(o, "awaiting");
    c.overdue = flagWhenTrue(o, "overdue");
    // minutesLeft stays none when absent or null, unlike the counters, which fall back to 0.
    c.minutesLeft = optionalNumber(o, "minutesLeft");
    return c;
}

QString Conversation::unitNameFor(const QString &lang) const
{
    return localizedName(unitName, unitNameI18n, lang);
}

Inbox Inbox::fromJson(const QJsonObject &o)
{
    const QJsonObject settings = objectOrEmpty(o, "settings");
    const QJsonObject stats = objectOrEmpty(o, "stats");
    Inbox i;
    // Absent settings give a 60-minute reply target with overdue notices on; absent stats give
    // zero counts and no average.
    i.replyTargetMinutes = numberOr(settings, "replyTargetMinutes", 60);
    i.notifyOverdue = flagUnlessFalse(settings, "notifyOverdue");
    i.awaiting = numberOr(stats, "awaiting", 0);
    i.overdue = numberOr(stats, "overdue", 0);
    i.avgReplyMinutes = optionalNumber(stats, "avgReplyMinutes");
    i.conversations = readAll<Conversation>(objectsOrEmpty(o, "conversations"));
    return i;
}

DirectoryEntry DirectoryEntry::fromJson(const QJsonObject &o)
{
    DirectoryEntry d;
    d.guestKey = requiredString(o, "guestKey");
    d.name = optionalString(o, "name");
    d.phone = optionalString(o, "phone");
    d.stays = numberOr(o, "stays", 0);
    d.nights = numberOr(o, "nights", 0);
    d.spentMinor = numberOr(o, "spentMinor", 0);
    optionalString(o, "lastStay");
    // returning and viaInvite are true only for the boolean true.
    d.returning = flagWhenTrue(o, "returning");
    d.viaInvite = flagWhenTrue(o, "viaInvite");
    d.note = optionalString(o, "note");
    return d;
}

Review Review::fromJson(const QJsonObject &o)
{
    Review r;
    r.id = requiredString(o, "id");
    r.unitName = optionalString(o, "unitName");
    r.guestName = optionalString(o, "guestName");
    r.rating = numberOr(o, "rating", 0);
    r.comment = optionalString(o, "comment");
    r.hostReply = optionalString(o, "hostReply");
    r.unitNameI18n = stringMap(o.value(QLatin1String("unitNameI18n")));
    return r;
}

ReviewsSummary ReviewsSummary::fromJson(const QJsonObject &o)
{
    ReviewsSummary s;
    s.count = numberOr(o, "count", 0);
    // average is kept as a double and stays none when absent or null, unlike the integer counters.
    s.average = optionalReal(o, "average");
    s.unanswered = numberOr(o, "unanswered", 0);
    s.reviews = readAll<Review>(objectsOrEmpty(o, "reviews"));
    return s;
}
