/*
 * Keeps the in-memory state behind the booking file routes of the development server and answers
 * those routes from it. BookingFileState pairs its own lists (file payments, invoices, guest
 * records, messages, templates, complaints, reply settings) with the shared Market, which holds
 * the stays and the running paid total. Recording a payment writes to both, and the folio splits
 * the market's paid total back into deposit, earlier money and this file's records. Most handlers
 * first check a permission through the `can` predicate and then look the booking up, refusing with
 * 403 or 404 before anything else. addBookingFileRoutes builds the state, seeds the demo, then
 * registers the routes; issuedInvoices and issueDemoInvoice share the same invoice table and
 * counter.
 */
#include "dev_server/dev_server.h"

#include "domain/stay_days.h"

#include <QHash>
#include <QJsonArray>
#include <QRegularExpression>

#include <algorithm>
#include <tuple>

// The booking file's side of the development server: the folio and its payments, the invoice,
// the guests register with masked ID numbers, changes and the internal note, the conversation
// with the guest and its quick replies, the inbox with its reply clock, and the complaint about
// a guest. Demo conversations and register entries are made from the demo's bookings at start.
namespace devserver {

namespace {
// The payment methods a file payment may name; anything else is refused as VALIDATION.
const QStringList kMethods{QStringLiteral("CASH"), QStringLiteral("CARD_ON_SITE"),
                           QStringLiteral("TRANSFER"), QStringLiteral("OTHER")};
const QStringList kIdTypes{QStringLiteral("NATIONAL_ID"), QStringLiteral("PASSPORT"),
                           QStringLiteral("DRIVING_LICENSE"), QStringLiteral("RESIDENCE_PERMIT")};
// Returned as the choice list by complaint() and checked on filing; OTHER also needs a note.
const QStringList kReasons{QStringLiteral("DAMAGE"),          QStringLiteral("NO_SHOW_NO_NOTICE"),
                           QStringLiteral("RULES_VIOLATION"), QStringLiteral("UNPAID_BALANCE"),
                           QStringLiteral("RUDE_BEHAVIOUR"),  QStringLiteral("OTHER")};
// Shown as the organization name on invoices and put in for {property} in templates.
const QString kPropertyName = QString::fromUtf8("دار الياسمين");
// Days after check-out during which a complaint may still be filed.
constexpr qint64 kComplaintDays = 7;
// Upper bound on one payment or refund, in minor units.
constexpr qint64 kMaxAmountMinor = 100000000;
// Stay tax per guest and night for units of category APARTMENT, in minor units.
constexpr qint64 kApartmentTaxPerGuestNight = 5000;
// Longest message or template body, counted in characters after trimming.
constexpr qsizetype kMaxMessage = 1000;
// Length in days of the window averageReply looks back over.
constexpr qint64 kAverageDays = 30;

// Handlers throw the result to answer with that HTTP status and code.
Refusal refusal(int status, const char *code, const QString &message = {})
{
    return Refusal{status, QString::fromLatin1(code), message};
}

// Timestamps are sent in UTC with milliseconds, whatever the zone of the stored time.
QString isoUtc(const QDateTime &t)
{
    return t.toUTC().toString(Qt::ISODateWithMs);
}

// The trimmed text under `key`, or none when it is missing, not a text or blank.
std::optional<QString> trimmed(const QJsonObject &body, const char *key)
{
    const QJsonValue v = body.value(QLatin1String(key));
    if (!v.isString() || v.toString().trimmed().isEmpty())
        return std::nullopt;
    return v.toString().trimmed();
}

// A whole number under `key`, or none.
std::optional<qint64> whole(const QJsonObject &body, const char *key)
{
    const QJsonValue v = body.value(QLatin1String(key));
    // Accepts only JSON numbers holding an exact integer: toInteger gives 0 for 2.5, which then
    // differs from 2.5, so fractions are refused as well as texts and booleans; 150 passes.
    if (!v.isDouble() || v.toDouble() != double(v.toInteger()))
        return std::nullopt;
    return v.toInteger();
}

// Statuses without a stay to serve: such bookings take no payments and no guest records. NO_SHOW
// is not among them.
bool closed(const QString &status)
{
    return status == QLatin1String("REQUESTED") || status == QLatin1String("DECLINED") ||
           status == QLatin1String("EXPIRED") || status == QLatin1String("CANCELLED");
}

// The ID number as the register shows it without reveal: its last characters only.
QString masked(const QString &idNumber)
{
    // At most three characters are shown, and never more than half: a 9-character number keeps its
    // last 3, a 5-character one its last 2, and an empty one stays empty.
    const qsizetype shown = std::min<qsizetype>(3, idNumber.size() / 2);
    return QString(idNumber.size() - shown, QLatin1Char('*')) + idNumber.right(shown);
}

// Used only to compare ID numbers, so "ab-12 34" and "AB1234" count as the same number; the stored
// value keeps the form it was entered in.
QString normalisedId(const QString &idNumber)
{
    QString out = idNumber.toUpper();
    out.remove(QLatin1Char(' '));
    out.remove(QLatin1Char('-'));
    return out;
}

// One payment or refund recorded through the booking file. amountMinor is always positive and kind
// gives the sign; reference is the per-booking key that turns a retried record into a no-op.
struct FilePayment
{
    QString id;
    QString bookingId;
    QString kind;
    qint64 amountMinor = 0;
    QString method;
    std::optional<QString> note;
    QString reference;
};

struct GuestRecord
{
    QString id;
    QString fullName;
    QString birthDate;
    QString nationality;
    QString idType;
    QString idNumber;
};

struct Message
{
    QString id;
    QString sender; // HOST or GUEST
    QString body;
    QDateTime at;
    // False only for seeded guest messages; readMessages sets it true and sent host messages start
    // true.
    bool read = true;
};

struct Template
{
    QString id;
    QString title;
    QString body;
};

struct Complaint
{
    QString reason;
    std::optional<QString> note;
    QDateTime at;
};

struct Invoice
{
    QString code;
    QDateTime issuedAt;
};
} // namespace

struct DevServer::BookingFileState
{
    // `allowed` answers whether the current caller holds a permission; require asks it at each
    // check.
    BookingFileState(Market &m, std::function<bool(const QString &)> allowed)
        : market(m), can(std::move(allowed))
    {}

    // Not owned. It is written through recordPayment here, and through modify and setNote from the
    // routes.
    Market &market;
    std::function<bool(const QString &)> can;
    QList<FilePayment> payments;
    // Id counters only grow, so an id is never reused, even after a guest record is removed.
    int nextPayment = 1;
    QHash<QString, Invoice> invoices; // by booking id
    int nextInvoice = 1;
    QHash<QString, QList<GuestRecord>> guests; // by booking id
    int nextGuest = 1;
    QHash<QString, QList<Message>> messages; // by booking id, oldest first
    int nextMessage = 1;
    QList<Template> templates;
    int nextTemplate = 1;
    // Minutes a guest may wait for a reply before the conversation counts as overdue; saveSettings
    // keeps it within 5 to 1440.
    qint64 replyTargetMinutes = 60;
    bool notifyOverdue = true;
    // At most one complaint per booking; complain refuses a second.
    QHash<QString, Complaint> complaints; // by booking id

    void require(const char *permission) const
    {
        if (!can(QString::fromLatin1(permission)))
            throw refusal(403, "FORBIDDEN", QStringLiteral("not allowed"));
    }

    // Handlers call this early, so an unknown booking answers 404 before any check but the
    // permission.
    const Stay &stay(const QString &id) const
    {
        const Stay *s = market.findStay(id);
        if (!s)
            throw refusal(404, "NOT_FOUND", QStringLiteral("no such booking"));
        return *s;
    }

    // ---- folio -----------------------------------------------------------------------------

    qint64 fileNet(const QString &bookingId) const
    {
        // Net sum of this file's records for the booking: payments add and refunds subtract.
        qint64 net = 0;
        for (const FilePayment &p : payments) {
            if (p.bookingId == bookingId)
                net += p.kind == QLatin1String("REFUND") ? -p.amountMinor : p.amountMinor;
        }
        return net;
    }

    struct Money
    {
        // The booking's money split four ways, in minor units; money() never lets any of them go
        // negative.
        qint64 deposit = 0;
        qint64 received = 0;
        qint64 opening = 0; // received before the booking file (the demo's own payments)
        qint64 due = 0;
    };

    // The market's paid total already includes this file's records, so subtracting fileNet leaves
    // the money paid elsewhere. That money fills the deposit up to depositMinor and the rest is
    // opening. Example: total 60000, deposit 10000, market paid 25000 of which 5000 came from this
    // file: before 20000, deposit 10000, opening 10000, received 15000, due 35000.
    Money money(const Stay &s) const
    {
        Money m;
        const qint64 net = fileNet(s.id);
        const qint64 before = market.paidMinor(s.id) - net;
        const bool depositTaken =
            s.status != QLatin1String("REQUESTED") && s.status != QLatin1String("NO_SHOW") &&
            s.status != QLatin1String("DECLINED") && s.status != QLatin1String("EXPIRED");
        // For statuses without a taken deposit, deposit is 0 and all earlier money goes to
        // opening.
        m.deposit = depositTaken ? std::clamp<qint64>(before, 0, s.depositMinor) : 0;
        m.opening = std::max<qint64>(0, before - m.deposit);
        m.received = std::max<qint64>(0, m.opening + net);
        m.due = std::max<qint64>(0, s.totalMinor - m.deposit - m.received);
        return m;
    }

    QJsonObject folio(const Stay &s) const
    {
        const Money m = money(s);
        QJsonArray list;
        // Earlier money shows as one CASH payment with id pm-<booking id>, followed by this file's
        // records in the order they were made. The deposit is reported apart, not as a payment.
        if (m.opening > 0) {
            list.append(QJsonObject{{QStringLiteral("id"), QStringLiteral("pm-") + s.id},
                                    {QStringLiteral("kind"), QStringLiteral("PAYMENT")},
                                    {QStringLiteral("amountMinor"), m.opening},
                                    {QStringLiteral("method"), QStringLiteral("CASH")}});
        }
        for (const FilePayment &p : payments) {
            if (p.bookingId != s.id)
                continue;
            QJsonObject o{{QStringLiteral("id"), p.id},
                          {QStringLiteral("kind"), p.kind},
                          {QStringLiteral("amountMinor"), p.amountMinor},
                          {QStringLiteral("method"), p.method}};
            if (p.note)
                o.insert(QStringLiteral("note"), *p.note);
            list.append(o);
        }
        return {{QStringLiteral("totalMinor"), s.totalMinor},
                {QStringLiteral("depositPaidMinor"), m.deposit},
                {QStringLiteral("ownerReceivedMinor"), m.received},
                {QStringLiteral("dueMinor"), m.due},
                {QStringLiteral("payments"), list}};
    }

    // Order of refusals: permission, booking, status (409), field checks (400), then balance
    // checks (409).
    QJsonObject addPayment(const QString &bookingId, const QJsonObject &body)
    {
        require("payments.record");
        const Stay &s = stay(bookingId);
        if (closed(s.status))
            throw refusal(409, "INVALID_STATE", QStringLiteral("the booking takes no payments"));
        const QString kind = body.value(QLatin1String("kind")).toString();
        const std::optional<qint64> amount = whole(body, "amountMinor");
        const QString method = body.value(QLatin1String("method")).toString();
        const std::optional<QString> reference = trimmed(body, "reference");
        const std::optional<QString> note = trimmed(body, "note");
        if ((kind != QLatin1String("PAYMENT") && kind != QLatin1String("REFUND")) || !amount ||
            *amount < 100 || *amount > kMaxAmountMinor || !kMethods.contains(method) ||
            !reference || (note && note->size() > 500))
            throw refusal(400, "VALIDATION",
                          QStringLiteral("kind, amountMinor, method, reference"));
        // The same dialog retried: the payment is already there.
        for (const FilePayment &p : std::as_const(payments)) {
            // Checked before the balance checks, so a retry made after the first call used up the
            // balance still returns the folio instead of OVERPAID. The retry's other fields are
            // not compared.
            if (p.bookingId == bookingId && p.reference == *reference)
                return folio(s);
        }
        const Money m = money(s);
        const bool refund = kind == QLatin1String("REFUND");
        // A payment may not exceed what is due; a refund may not exceed received, which excludes
        // the deposit.
        if (!refund && *amount > m.due)
            throw refusal(409, "OVERPAID", QStringLiteral("more than the balance due"));
        if (refund && *amount > m.received)
            throw refusal(409, "REFUND_TOO_LARGE", QStringLiteral("more than was received"));
        // The id is taken only here, after every check, so refused calls use no number.
        payments.append(FilePayment{QStringLiteral("pay-%1").arg(nextPayment++), bookingId, kind,
                                    *amount, method, note, *reference});
        // The market gets the signed amount, so its paid total stays equal to the earlier money
        // plus fileNet, which money() relies on.
        market.recordPayment(bookingId, refund ? -*amount : *amount);
        // Looks the stay up again rather than reusing s, since the market has just been written.
        return folio(stay(bookingId));
    }

    // ---- invoice ---------------------------------------------------------------------------

    QJsonObject invoiceJson(const Stay &s, const Invoice &inv) const
    {
        // Nights as the difference of day numbers; the same count feeds the stay tax.
        const qint64 nights = dayNumber(s.checkOut) - dayNumber(s.checkIn);
        const QJsonObject unitNames = market.unitNames(s.unitId);
        // The unit price is found by whole division, so quantity times unit may fall short of the
        // total: a list price of 25000 over 3 nights shows 8333 per night and 25000 in total.
        QJsonArray lines{QJsonObject{
            {QStringLiteral("description"), market.unitName(s.unitId)},
            {QStringLiteral("quantity"), QString::number(nights)},
            {QStringLiteral("unitMinor"), nights > 0 ? s.listMinor / nights : s.listMinor},
            {QStringLiteral("totalMinor"), s.listMinor}}};
        // A total that differs from the list price adds one adjustment line for the difference,
        // negative for a reduction: total 22000 against list 25000 gives -3000.
        if (s.totalMinor != s.listMinor) {
            const qint64 change = s.totalMinor - s.listMinor;
            lines.append(QJsonObject{{QStringLiteral("description"), QString::fromUtf8("تعديل")},
                                     {QStringLiteral("quantity"), QStringLiteral("1")},
                                     {QStringLiteral("unitMinor"), change},
                                     {QStringLiteral("totalMinor"), change}});
        }
        const Money m = money(s);
        bool apartment = false;
        // Scans every unit; if several share the id, the last one decides.
        for (const QJsonValue &u : market.units()) {
            if (u.toObject().value(QLatin1String("id")).toString() == s.unitId)
                apartment = u.toObject().value(QLatin1String("category")).toString() ==
                            QLatin1String("APARTMENT");
        }
        QJsonObject o{
            {QStringLiteral("code"), inv.code},
            {QStringLiteral("issuedAt"), isoUtc(inv.issuedAt)},
            {QStringLiteral("organization"),
             QJsonObject{
                 {QStringLiteral("name"), kPropertyName},
                 {QStringLiteral("address"), market.profile().value(QLatin1String("address"))}}},
            {QStringLiteral("booking"),
             QJsonObject{{QStringLiteral("number"), s.number},
                         {QStringLiteral("checkIn"), s.checkIn},
                         {QStringLiteral("checkOut"), s.checkOut},
                         {QStringLiteral("unitName"), market.unitName(s.unitId)},
                         {QStringLiteral("unitNameI18n"), unitNames}}},
            {QStringLiteral("guest"), QJsonObject{{QStringLiteral("name"), s.guestName}}},
            {QStringLiteral("lines"), lines},
            {QStringLiteral("totalMinor"), s.totalMinor},
            {QStringLiteral("paidMinor"), m.deposit + m.received},
            {QStringLiteral("dueMinor"), m.due},
        };
        // Apartments only: 2 guests for 3 nights give 5000 × 2 × 3 = 30000. The tax is reported
        // apart and is not part of totalMinor or dueMinor.
        if (apartment)
            o.insert(QStringLiteral("stayTaxMinor"),
                     kApartmentTaxPerGuestNight * s.guests * nights);
        return o;
    }

    QJsonObject invoice(const QString &bookingId) const
    {
        // Reading also needs invoices.issue. The booking is checked before the invoice, so an
        // unknown booking answers "no such booking".
        require("invoices.issue");
        const Stay &s = stay(bookingId);
        const auto found = invoices.constFind(bookingId);
        if (found == invoices.cend())
            throw refusal(404, "NOT_FOUND", QStringLiteral("no invoice yet"));
        return invoiceJson(s, *found);
    }

    QJsonObject issueInvoice(const QString &bookingId)
    {
        require("invoices.issue");
        const Stay &s = stay(bookingId);
        if (s.status != QLatin1String("CONFIRMED") && s.status != QLatin1String("CHECKED_IN") &&
            s.status != QLatin1String("COMPLETED"))
            throw refusal(409, "INVALID_STATE", QStringLiteral("nothing to invoice"));
        // Issuing again returns the same invoice with its first code and time.
        if (!invoices.contains(bookingId)) {
            const QDateTime now = market.now();
            // The code is INV-, the year of issue, and the shared counter padded to four digits (7
            // becomes 0007); the counter does not restart with the year.
            invoices.insert(bookingId, Invoice{QStringLiteral("INV-%1-%2")
                                                   .arg(now.date().year())
                                                   .arg(nextInvoice++, 4, 10, QLatin1Char('0')),
                                               now});
        }
        return invoiceJson(s, invoices.value(bookingId));
    }

    // ---- guests register -------------------------------------------------------------------

    QJsonObject guestList(const QString &bookingId, bool reveal) const
    {
        require("guests.view");
        stay(bookingId);
        // Checked after the booking lookup, so an unknown booking still answers 404.
        if (reveal && !can(QStringLiteral("guests.reveal")))
            throw refusal(403, "FORBIDDEN_REVEAL", QStringLiteral("owner or manager only"));
        QJsonArray list;
        for (const GuestRecord &g : guests.value(bookingId)) {
            list.append(QJsonObject{
                {QStringLiteral("id"), g.id},
                {QStringLiteral("fullName"), g.fullName},
                {QStringLiteral("birthDate"), g.birthDate},
                {QStringLiteral("nationality"), g.nationality},
                {QStringLiteral("idType"), g.idType},
                {QStringLiteral("idNumber"), reveal ? g.idNumber : masked(g.idNumber)}});
        }
        return {{QStringLiteral("guests"), list}};
    }

    void addGuest(const QString &bookingId, const QJsonObject &body)
    {
        // Adding a guest needs only guests.view.
        require("guests.view");
        const Stay &s = stay(bookingId);
        if (closed(s.status))
            throw refusal(409, "INVALID_STATE", QStringLiteral("no stay to register"));
        // The date pattern checks only the shape, so 1990-13-45 passes; the ID pattern allows 4 to
        // 30 letters, digits, spaces and hyphens.
        static const QRegularExpression day(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
        static const QRegularExpression idNo(QStringLiteral("^[A-Za-z0-9 -]{4,30}$"));
        // Missing or blank fields become empty texts and then fail the checks below; idType is
        // taken untrimmed.
        const GuestRecord g{QString(),
                            trimmed(body, "fullName").value_or(QString()),
                            trimmed(body, "birthDate").value_or(QString()),
                            trimmed(body, "nationality").value_or(QString()),
                            body.value(QLatin1String("idType")).toString(),
                            trimmed(body, "idNumber").value_or(QString())};
        if (g.fullName.size() < 2 || g.fullName.size() > 120 ||
            !day.match(g.birthDate).hasMatch() || g.nationality.size() < 2 ||
            !kIdTypes.contains(g.idType) || !idNo.match(g.idNumber).hasMatch())
            throw refusal(400, "VALIDATION", QStringLiteral("check the guest's fields"));
        QList<GuestRecord> &list = guests[bookingId];
        // Duplicates are checked before capacity, so a repeated guest on a full list answers
        // GUEST_DUPLICATE.
        for (const GuestRecord &other : std::as_const(list)) {
            if (other.idType == g.idType &&
                normalisedId(other.idNumber) == normalisedId(g.idNumber))
                throw refusal(409, "GUEST_DUPLICATE", QStringLiteral("already registered"));
        }
        // The register holds at most the booking's guest count.
        if (list.size() >= s.guests)
            throw refusal(400, "TOO_MANY_GUESTS", QStringLiteral("every guest is registered"));
        GuestRecord stored = g;
        // The id is taken only after every check passed.
        stored.id = QStringLiteral("gst-%1").arg(nextGuest++);
        list.append(stored);
    }

    void removeGuest(const QString &bookingId, const QString &guestId)
    {
        require("guests.view");
        stay(bookingId);
        QList<GuestRecord> &list = guests[bookingId];
        for (qsizetype i = 0; i < list.size(); ++i) {
            // Removes the first record with that id; any other id answers 404.
            if (list.at(i).id == guestId) {
                list.removeAt(i);
                return;
            }
        }
        throw refusal(404, "NOT_FOUND", QStringLiteral("no such guest"));
    }

    // ---- messages --------------------------------------------------------------------------

    QJsonObject messageJson(const Message &msg) const
    {
        // The read flag is not sent.
        return {{QStringLiteral("id"), msg.id},
                {QStringLiteral("sender"), msg.sender},
                {QStringLiteral("body"), msg.body},
                {QStringLiteral("createdAt"), isoUtc(msg.at)}};
    }

    // A read that writes: each message of the conversation is marked read, which clears its unread
    // count in the inbox and in unreadTotal.
    QJsonObject readMessages(const QString &bookingId)
    {
        require("messages.use");
        stay(bookingId);
        QJsonArray list;
        auto found = messages.find(bookingId);
        if (found != messages.end()) {
            for (Message &msg : *found) {
                msg.read = true;
                list.append(messageJson(msg));
            }
        }
        return {{QStringLiteral("messages"), list}};
    }

    QJsonObject send(const QString &bookingId, const QJsonObject &body)
    {
        require("messages.use");
        const Stay &s = stay(bookingId);
        const std::optional<QString> text = trimmed(body, "body");
        // The length is measured after trimming.
        if (!text || text->size() > kMaxMessage)
            throw refusal(400, "VALIDATION", QStringLiteral("1 to 1000 characters"));
        // Checked after the text, so an invalid body answers 400 even for an OWNER booking.
        if (s.source == QLatin1String("OWNER"))
            throw refusal(409, "NO_GUEST_ACCOUNT", QStringLiteral("the guest has no account"));
        const Message msg{QStringLiteral("msg-%1").arg(nextMessage++), QStringLiteral("HOST"),
                          *text, market.now(), true};
        // Stamped with the current time and appended last, which keeps the list oldest first; a
        // host message also ends any open wait in clockOf.
        messages[bookingId].append(msg);
        return messageJson(msg);
    }

    // Seeding helper: the message is stamped minutesAgo minutes before now. Callers add each
    // conversation oldest first, since clockOf and averageReply walk the list in order.
    void add(const QString &bookingId, const char *sender, const QString &body, qint64 minutesAgo,
             bool read = true)
    {
        messages[bookingId].append(Message{QStringLiteral("msg-%1").arg(nextMessage++),
                                           QString::fromLatin1(sender), body,
                                           market.now().addSecs(-60 * minutesAgo), read});
    }

    QString filled(const Stay &s, QString text) const
    {
        // Each placeholder is replaced everywhere it occurs; braces naming no key here are left as
        // they are.
        const QMap<QString, QString> values{
            {QStringLiteral("{guest}"), s.guestName},
            {QStringLiteral("{unit}"), market.unitName(s.unitId)},
            {QStringLiteral("{property}"), kPropertyName},
            {QStringLiteral("{checkin}"), s.checkIn},
            {QStringLiteral("{checkout}"), s.checkOut},
            {QStringLiteral("{nights}"),
             QString::number(dayNumber(s.checkOut) - dayNumber(s.checkIn))},
            {QStringLiteral("{number}"), QString::number(s.number)}};
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            text.replace(it.key(), it.value());
        return text;
    }

    QJsonObject preview(const QString &bookingId, const QJsonObject &body) const
    {
        require("messages.use");
        const Stay &s = stay(bookingId);
        const QString id = body.value(QLatin1String("templateId")).toString();
        // Templates are matched by id; an unknown or missing templateId answers 404.
        for (const Template &t : templates) {
            if (t.id == id)
                return {{QStringLiteral("text"), filled(s, t.body)}};
        }
        throw refusal(404, "NOT_FOUND", QStringLiteral("no such template"));
    }

    QJsonArray templateList() const
    {
        require("messages.use");
        QJsonArray list;
        // Every template is reported as CUSTOM, the seeded ones included.
        for (const Template &t : templates) {
            list.append(QJsonObject{{QStringLiteral("id"), t.id},
                                    {QStringLiteral("title"), t.title},
                                    {QStringLiteral("body"), t.body},
                                    {QStringLiteral("kind"), QStringLiteral("CUSTOM")}});
        }
        return list;
    }

    QJsonObject addTemplate(const QJsonObject &body)
    {
        require("settings.edit");
        const std::optional<QString> title = trimmed(body, "title");
        const std::optional<QString> text = trimmed(body, "body");
        if (!title || title->size() > 80 || !text || text->size() > kMaxMessage)
            throw refusal(400, "VALIDATION", QStringLiteral("a title and a text"));
        // Ids continue from nextTemplate, which buildDemo leaves at 4 so new ones do not clash
        // with the seeded ones.
        templates.append(Template{QStringLiteral("tpl-%1").arg(nextTemplate++), *title, *text});
        return {{QStringLiteral("id"), templates.last().id}};
    }

    // ---- inbox -----------------------------------------------------------------------------

    struct Wait
    {
        bool awaiting = false;
        // Negative once the reply target has passed.
        qint64 minutesLeft = 0;
        // Counts every unread guest message in the list, not only those of the open wait.
        qint64 unread = 0;
    };

    // A conversation awaits a reply from its first guest message after the last host one.
    Wait clockOf(const QList<Message> &list) const
    {
        // A host message closes the wait, and the next guest message opens a new one. Example:
        // with a target of 60, a wait opened 95 minutes ago leaves 60 − 95 = −35, which is
        // overdue; one opened 25 minutes ago leaves 35. Elapsed seconds are cut to whole minutes.
        Wait c;
        std::optional<QDateTime> since;
        for (const Message &msg : list) {
            if (msg.sender == QLatin1String("HOST")) {
                since.reset();
            } else {
                if (!since)
                    since = msg.at;
                if (!msg.read)
                    ++c.unread;
            }
        }
        if (since) {
            c.awaiting = true;
            c.minutesLeft = replyTargetMinutes - since->secsTo(market.now()) / 60;
        }
        return c;
    }

    // Minutes from each guest message that opened a wait to the reply, over the last 30 days.
    std::optional<qint64> averageReply() const
    {
        // Each wait counts as the minutes from the first guest message to the next host message.
        // With all the seeded exchanges present, the waits are 12, 40, 5 and 18, averaging 75 / 4
        // = 18.
        const QDateTime start = market.now().addDays(-kAverageDays);
        qint64 sum = 0;
        qint64 count = 0;
        for (const QList<Message> &list : messages) {
            std::optional<QDateTime> since;
            for (const Message &msg : list) {
                if (msg.sender != QLatin1String("HOST")) {
                    if (!since)
                        since = msg.at;
                } else if (since) {
                    // A wait counts only if it opened inside the window; waits still open at the
                    // end of a list are left out.
                    if (*since >= start) {
                        sum += since->secsTo(msg.at) / 60;
                        ++count;
                    }
                    since.reset();
                }
            }
        }
        if (count == 0)
            return std::nullopt;
        // Whole division: the average is cut to whole minutes.
        return sum / count;
    }

    QJsonObject inbox(bool awaitingOnly) const
    {
        // Builds one row per conversation and the inbox statistics.
        require("messages.use");
        struct Row
        {
            QJsonObject json;
            Wait clock;
            QDateTime last;
        };
        QList<Row> rows;
        qint64 awaiting = 0;
        qint64 overdue = 0;
        for (auto it = messages.cbegin(); it != messages.cend(); ++it) {
            const Stay *s = market.findStay(it.key());
            // Conversations whose booking the market no longer finds, and empty ones, are skipped.
            if (!s || it->isEmpty())
                continue;
            const Wait c = clockOf(*it);
            // Counted before the filter, so the stats are the same with or without it.
            if (c.awaiting) {
                ++awaiting;
                if (c.minutesLeft < 0)
                    ++overdue;
            }
            if (awaitingOnly && !c.awaiting)
                continue;
            const Message &last = it->last();
            QJsonObject o{{QStringLiteral("bookingId"), s->id},
                          {QStringLiteral("number"), s->number},
                          {QStringLiteral("guestName"), s->guestName},
                          {QStringLiteral("unitName"), market.unitName(s->unitId)},
                          {QStringLiteral("unitNameI18n"), market.unitNames(s->unitId)},
                          {QStringLiteral("lastMessage"),
                           QJsonObject{{QStringLiteral("sender"), last.sender},
                                       {QStringLiteral("body"), last.body},
                                       {QStringLiteral("createdAt"), isoUtc(last.at)}}},
                          {QStringLiteral("unread"), c.unread},
                          {QStringLiteral("awaiting"), c.awaiting},
                          {QStringLiteral("overdue"), c.awaiting && c.minutesLeft < 0}};
            if (c.awaiting)
                o.insert(QStringLiteral("minutesLeft"), c.minutesLeft);
            rows.append(Row{o, c, last.at});
        }
        // Waiting conversations first, the most urgent on top; then the latest first.
        std::sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) {
            // Example: an awaiting row at −35 comes before one at 35, and both come before any
            // answered row, whose order is by last message time.
            if (a.clock.awaiting != b.clock.awaiting)
                return a.clock.awaiting;
            if (a.clock.awaiting && a.clock.minutesLeft != b.clock.minutesLeft)
                return a.clock.minutesLeft < b.clock.minutesLeft;
            return a.last > b.last;
        });
        QJsonArray list;
        for (const Row &r : rows)
            list.append(r.json);
        QJsonObject stats{{QStringLiteral("awaiting"), awaiting},
                          {QStringLiteral("overdue"), overdue}};
        // avgReplyMinutes is left out when no answered wait falls in the window.
        if (const auto avg = averageReply())
            stats.insert(QStringLiteral("avgReplyMinutes"), *avg);
        return {{QStringLiteral("settings"),
                 QJsonObject{{QStringLiteral("replyTargetMinutes"), replyTargetMinutes},
                             {QStringLiteral("notifyOverdue"), notifyOverdue}}},
                {QStringLiteral("stats"), stats},
                {QStringLiteral("conversations"), list}};
    }

    void saveSettings(const QJsonObject &body)
    {
        require("settings.edit");
        const std::optional<qint64> target = whole(body, "replyTargetMinutes");
        const QJsonValue notify = body.value(QLatin1String("notifyOverdue"));
        // Both fields are required together; a missing notifyOverdue is refused even when the
        // target is valid.
        if (!target || *target < 5 || *target > 1440 || !notify.isBool())
            throw refusal(400, "VALIDATION", QStringLiteral("5 to 1440 minutes"));
        replyTargetMinutes = *target;
        notifyOverdue = notify.toBool();
    }

    qint64 unreadTotal() const
    {
        qint64 n = 0;
        // Sums the unread guest messages of every stored conversation.
        for (const QList<Message> &list : messages)
            n += clockOf(list).unread;
        return n;
    }

    // ---- complaint about a guest -----------------------------------------------------------

    QJsonObject complaint(const QString &bookingId) const
    {
        // Needs only an existing booking. The answer pairs the filed complaint, or null, with the
        // reasons to choose from.
        stay(bookingId);
        QJsonValue filed = QJsonValue::Null;
        if (const auto found = complaints.constFind(bookingId); found != complaints.cend()) {
            QJsonObject o{{QStringLiteral("reason"), found->reason},
                          {QStringLiteral("createdAt"), isoUtc(found->at)}};
            if (found->note)
                o.insert(QStringLiteral("note"), *found->note);
            filed = o;
        }
        return {{QStringLiteral("complaint"), filed},
                {QStringLiteral("reasons"), QJsonArray::fromStringList(kReasons)}};
    }

    void complain(const QString &bookingId, const QJsonObject &body)
    {
        require("bookings.manage");
        const Stay &s = stay(bookingId);
        // Only guest bookings that reached check-in or were a no-show can be complained about.
        if (s.source == QLatin1String("OWNER") ||
            (s.status != QLatin1String("CHECKED_IN") && s.status != QLatin1String("COMPLETED") &&
             s.status != QLatin1String("NO_SHOW")))
            throw refusal(409, "COMPLAINT_NOT_OPEN", QStringLiteral("only after check-in"));
        // The last allowed day is check-out plus 7: with check-out on day N, day N+7 still passes
        // and N+8 is refused.
        if (dayNumber(market.today()) > dayNumber(s.checkOut) + kComplaintDays)
            throw refusal(409, "COMPLAINT_WINDOW_CLOSED", QStringLiteral("7 days after check-out"));
        if (complaints.contains(bookingId))
            throw refusal(409, "ALREADY_COMPLAINED", QStringLiteral("one per booking"));
        const QString reason = body.value(QLatin1String("reason")).toString();
        const std::optional<QString> note = trimmed(body, "note");
        if (!kReasons.contains(reason) || (note && note->size() > 300))
            throw refusal(400, "VALIDATION", QStringLiteral("a known reason"));
        // OTHER needs a note of at least 3 characters after trimming.
        if (reason == QLatin1String("OTHER") && (!note || note->size() < 3))
            throw refusal(400, "NOTE_REQUIRED", QStringLiteral("write the details"));
        complaints.insert(bookingId, Complaint{reason, note, market.now()});
    }

    // ---- demo ------------------------------------------------------------------------------

    void buildDemo()
    {
        // Replaces any templates already present with the three seeded ones.
        templates = {
            {QStringLiteral("tpl-1"), QString::fromUtf8("ترحيب"),
             QString::fromUtf8("مرحباً {guest}، أهلاً بك في {property}! وحدتك {unit} جاهزة من "
                               "الساعة 14:00 يوم {checkin}.")},
            {QStringLiteral("tpl-2"), QStringLiteral("Welcome"),
             QStringLiteral("Hello {guest}, welcome to {property}! Your {unit} is ready from "
                            "14:00 on {checkin}.")},
            {QStringLiteral("tpl-3"), QStringLiteral("Check-out"),
             QStringLiteral("Dear {guest}, check-out is on {checkout} before 12:00. Thank you "
                            "for your {nights} nights with us (booking #{number}).")},
        };
        nextTemplate = 4;

        const QString today = market.today();
        StayFilter window;
        // Looks at stays from 40 days back to 60 days ahead; with an empty market only the
        // templates are seeded.
        window.from = ymdOf(dayNumber(today) - 40);
        window.to = ymdOf(dayNumber(today) + 60);
        QStringList inHouse, arriving, later;
        for (const QJsonValue &v : market.stays(window)) {
            const QJsonObject b = v.toObject();
            // OWNER bookings are skipped, since send refuses them for lacking a guest account.
            if (b.value(QLatin1String("source")).toString() == QLatin1String("OWNER"))
                continue;
            const QString id = b.value(QLatin1String("id")).toString();
            const QString status = b.value(QLatin1String("status")).toString();
            const QString checkIn = b.value(QLatin1String("checkIn")).toString();
            if (status == QLatin1String("CHECKED_IN"))
                inHouse.append(id);
            else if (status == QLatin1String("CONFIRMED") && checkIn == today)
                arriving.append(id);
            else if (status == QLatin1String("CONFIRMED") && checkIn > today)
                later.append(id);
        }
        // Waiting for an answer: one past the target, one with time left.
        if (!inHouse.isEmpty()) {
            const QString id = inHouse.at(0);
            // The towel request was answered 12 minutes later. The two unread messages 95 and 80
            // minutes ago then open a wait from 95 minutes ago, which with the default target of
            // 60 leaves −35: overdue.
            add(id, "GUEST", QStringLiteral("Hello, could we have two more towels please?"),
                26 * 60);
            add(id, "HOST", QStringLiteral("Of course, they are on their way."), 26 * 60 - 12);
            add(id, "GUEST", QStringLiteral("The air conditioning in the room does not start."), 95,
                false);
            add(id, "GUEST", QStringLiteral("Could someone come and look at it?"), 80, false);
        }
        if (!arriving.isEmpty()) {
            // An unread message 25 minutes old, leaving 35 minutes with the default target.
            add(arriving.at(0), "GUEST",
                QString::fromUtf8("السلام عليكم، سنصل حوالي الساعة الرابعة مساءً. هل يوجد موقف "
                                  "للسيارات؟"),
                25, false);
        }
        // Answered.
        if (inHouse.size() > 1) {
            const QString id = inHouse.at(1);
            // Two answered waits, of 40 and 5 minutes.
            add(id, "GUEST", QStringLiteral("Is breakfast included?"), 3 * 24 * 60);
            add(id, "HOST", QStringLiteral("Yes, from 7:30 to 10:00 on the terrace."),
                3 * 24 * 60 - 40);
            add(id, "GUEST", QStringLiteral("Thank you!"), 3 * 24 * 60 - 45);
            add(id, "HOST", QStringLiteral("Enjoy your stay."), 3 * 24 * 60 - 50);
        }
        if (!later.isEmpty()) {
            const QString id = later.at(0);
            // One answered wait of 18 minutes.
            add(id, "GUEST", QStringLiteral("Can we bring a baby cot?"), 2 * 24 * 60);
            add(id, "HOST", QStringLiteral("We have one for you, free of charge."),
                2 * 24 * 60 - 18);
        }
        // The register of the guests in house: complete for one stay, partial for another.
        static const char *const kPeople[][5] = {
            {"Amine Benali", "1988-04-12", "DZ", "NATIONAL_ID", "109880412345678"},
            {"Leila Benali", "1990-09-03", "DZ", "NATIONAL_ID", "109900903876543"},
            {"Sara Khelifi", "1995-01-27", "DZ", "PASSPORT", "PA4419087"},
            {"Marc Dubois", "1979-06-15", "FR", "PASSPORT", "19AV56213"},
        };
        // The first stay in house gets one record per guest, the second one fewer, and the rows of
        // the table run out after four. Example: guests 2 and 3 take rows 0–1 and 2–3.
        int person = 0;
        for (int k = 0; k < std::min<int>(2, int(inHouse.size())); ++k) {
            const Stay &s = stay(inHouse.at(k));
            const qint64 count = k == 0 ? s.guests : std::max<qint64>(0, s.guests - 1);
            for (qint64 i = 0; i < count && person < int(std::size(kPeople)); ++i, ++person) {
                const auto &p = kPeople[person];
                guests[s.id].append(GuestRecord{
                    QStringLiteral("gst-%1").arg(nextGuest++), QString::fromLatin1(p[0]),
                    QString::fromLatin1(p[1]), QString::fromLatin1(p[2]), QString::fromLatin1(p[3]),
                    QString::fromLatin1(p[4])});
            }
        }
    }
};

// Needs addBookingFileRoutes to have run first, since it dereferences m_bookingFile.
QList<DevServer::IssuedInvoice> DevServer::issuedInvoices() const
{
    QList<IssuedInvoice> out;
    for (auto it = m_bookingFile->invoices.cbegin(); it != m_bookingFile->invoices.cend(); ++it)
        out.append(IssuedInvoice{it.key(), it->code, it->issuedAt});
    // Hash order is arbitrary, so the code breaks ties between equal issue times and keeps the
    // order fixed.
    std::sort(out.begin(), out.end(), [](const IssuedInvoice &a, const IssuedInvoice &b) {
        return std::tie(a.issuedAt, a.code) < std::tie(b.issuedAt, b.code);
    });
    return out;
}

// Same numbering as issueInvoice, but stamped with the given time; a booking that already has an
// invoice is left alone. Needs addBookingFileRoutes to have run first.
void DevServer::issueDemoInvoice(const QString &bookingId, const QDateTime &at)
{
    BookingFileState &st = *m_bookingFile;
    if (st.invoices.contains(bookingId))
        return;
    st.invoices.insert(bookingId, Invoice{QStringLiteral("INV-%1-%2")
                                              .arg(at.date().year())
                                              .arg(st.nextInvoice++, 4, 10, QLatin1Char('0')),
                                          at});
}

void DevServer::addBookingFileRoutes()
{
    // Reads the caller's permissions array from member() at each check.
    m_bookingFile = std::make_shared<BookingFileState>(m_market, [this](const QString &permission) {
        return member()
            .value(QLatin1String("permissions"))
            .toArray()
            .contains(QJsonValue(permission));
    });
    BookingFileState &st = *m_bookingFile;
    // Seeds before any route is registered; it reads the market's stays.
    st.buildDemo();
    // Copied into the guests route to log each full reveal of ID numbers.
    auto say = m_options.say;

    // The unread count follows the conversations (matched before the core route).
    route("GET", "organizations/{}/stay/messages/unread", [&st](const Call &) {
        return QJsonObject{{QStringLiteral("total"), st.unreadTotal()}};
    });
    // route() appends, so this moves the route just added to the front of the list; it must stay
    // right after that call.
    m_routes.prepend(m_routes.takeLast());

    route("GET", "organizations/{}/stay/bookings/{}/folio", [&st](const Call &c) {
        // Reading the folio needs payments.record too.
        st.require("payments.record");
        return st.folio(st.stay(c.args.at(1)));
    });
    route("POST", "organizations/{}/stay/bookings/{}/payments",
          [&st](const Call &c) { return st.addPayment(c.args.at(1), c.body); });
    route("GET", "organizations/{}/stay/bookings/{}/invoice",
          [&st](const Call &c) { return st.invoice(c.args.at(1)); });
    route("POST", "organizations/{}/stay/bookings/{}/invoice",
          [&st](const Call &c) { return st.issueInvoice(c.args.at(1)); });

    route("GET", "organizations/{}/stay/bookings/{}/guests", [&st, say](const Call &c) {
        // Only reveal=1 shows full numbers; any other value masks them.
        const bool reveal = c.query.value(QStringLiteral("reveal")) == QLatin1String("1");
        QJsonObject list = st.guestList(c.args.at(1), reveal);
        if (reveal)
            say(QStringLiteral("[dev] ID numbers of booking %1 shown in full").arg(c.args.at(1)));
        return list;
    });
    route("POST", "organizations/{}/stay/bookings/{}/guests", [&st](const Call &c) {
        st.addGuest(c.args.at(1), c.body);
        return QJsonObject();
    });
    route("DELETE", "organizations/{}/stay/bookings/{}/guests/{}", [&st](const Call &c) {
        st.removeGuest(c.args.at(1), c.args.at(2));
        return QJsonObject();
    });

    // Validation and changes of the booking are left to Market::modify.
    route("POST", "organizations/{}/stay/bookings/{}/modify", [&st](const Call &c) {
        st.require("bookings.manage");
        st.market.modify(c.args.at(1), c.body);
        return QJsonObject();
    });
    route("PUT", "organizations/{}/stay/bookings/{}/note", [&st](const Call &c) {
        st.require("bookings.manage");
        st.stay(c.args.at(1));
        const QJsonValue note = c.body.value(QLatin1String("note"));
        // A null or missing note clears it, because toString gives an empty text and an empty text
        // is stored as none.
        if (!note.isNull() && !note.isString())
            throw refusal(400, "VALIDATION", QStringLiteral("note is a text or null"));
        const QString text = note.toString().trimmed();
        if (text.size() > 2000)
            throw refusal(400, "VALIDATION", QStringLiteral("2000 characters at most"));
        st.market.setNote(c.args.at(1), text.isEmpty() ? std::nullopt : std::optional(text));
        return QJsonObject();
    });

    route("GET", "organizations/{}/stay/bookings/{}/messages",
          [&st](const Call &c) { return st.readMessages(c.args.at(1)); });
    route("POST", "organizations/{}/stay/bookings/{}/messages",
          [&st](const Call &c) { return st.send(c.args.at(1), c.body); });
    route("POST", "organizations/{}/stay/bookings/{}/messages/preview",
          [&st](const Call &c) { return st.preview(c.args.at(1), c.body); });
    route("GET", "organizations/{}/stay/message-templates",
          [&st](const Call &) { return st.templateList(); });
    route("POST", "organizations/{}/stay/message-templates",
          [&st](const Call &c) { return st.addTemplate(c.body); });
    route("GET", "organizations/{}/stay/inbox", [&st](const Call &c) {
        // Only filter=AWAITING narrows the list; any other value returns every conversation.
        return st.inbox(c.query.value(QStringLiteral("filter")) == QLatin1String("AWAITING"));
    });
    route("PUT", "organizations/{}/stay/message-settings", [&st](const Call &c) {
        st.saveSettings(c.body);
        return QJsonObject();
    });

    // These paths carry no organization, so the booking id is the first argument.
    route("GET", "stay/bookings/{}/property-complaint",
          [&st](const Call &c) { return st.complaint(c.args.at(0)); });
    route("POST", "stay/bookings/{}/property-complaint", [&st](const Call &c) {
        st.complain(c.args.at(0), c.body);
        return QJsonObject();
    });
}

} // namespace devserver
