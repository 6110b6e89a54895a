/*
 * Guests are keyed by the letter g plus the digits of the booking's phone, so the directory,
 * notes, invite flags and past guests all meet on that key. addGuestsRoutes fills GuestsState,
 * issues invoices for completed stays with the oldest checkout first, and builds reviews from the
 * latest ones. It then registers routes that capture the state and the market by reference.
 * reviewFigures reads m_guests, so it needs addGuestsRoutes to have run. Every route except the
 * test aid checks a permission first.
 */
#include "dev_server/dev_server.h"

#include "domain/format_error.h"
#include "domain/stay_days.h"

#include <QDate>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>

// The guests hub's side of the development server: the guest directory with private notes, the
// guest register, reviews with the owner's replies, and the issued invoices. The directory and
// the register follow the bookings at every read; reviews and invoices are made once, from the
// stays completed when the server starts.
namespace devserver {

namespace {
const QString kCompleted = QStringLiteral("COMPLETED");
const QString kCheckedIn = QStringLiteral("CHECKED_IN");
// Length limits count characters after trimming; kLongestRegister caps to - from at 366, so a
// register spans at most 367 days counting both ends.
constexpr qsizetype kMaxNote = 500;
constexpr qsizetype kMaxReply = 1000;
constexpr qint64 kLongestRegister = 366;

Refusal invalid(const QString &message)
{
    return Refusal{400, QStringLiteral("VALIDATION"), message};
}

// Keeps every character QChar::isDigit accepts, non-ASCII digits included; "+1 (23) 4-5" gives
// "12345".
QString digitsOf(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        if (c.isDigit())
            out += c;
    }
    return out;
}

// Phones that differ only in spaces, dashes or a leading + share one key, so their stays merge in
// the directory.
QString guestKeyOf(const Stay &s)
{
    return QStringLiteral("g") + digitsOf(s.guestPhone);
}

// Confirmed, checked-in and completed stays count for the directory and for note lookup; every
// other status is left out.
bool counts(const Stay &s)
{
    return s.status == QLatin1String("CONFIRMED") || s.status == kCheckedIn ||
           s.status == kCompleted;
}

// Listed in the directory after the booking guests, exactly as stored, and never marked returning.
struct PastGuest
{
    QString key;
    std::optional<QString> name;
    QString phone;
    qint64 stays;
    qint64 nights;
    qint64 spentMinor;
};

struct Review
{
    QString id;
    QString unitId;
    QString guestName;
    qint64 rating;
    QString comment;
    std::optional<QString> reply;
    qint64 day; // when it was written
};

// kComments, kRatings and kReplies are parallel, indexed by review position; a null reply leaves
// that review unanswered.
const char *const kComments[] = {
    "Very clean room and a warm welcome. We will come back!",
    "Chambre impeccable, personnel aux petits soins. Le petit-déjeuner était excellent.",
    "إقامة رائعة، الغرفة نظيفة والموقع قريب من البحر.",
    "Good value & quiet nights <3 but the Wi-Fi was slow in the evening.",
    "Séjour correct, un peu de bruit côté rue le week-end.",
    "Lovely view from the terrace; check-in was quick.",
};
constexpr qint64 kRatings[] = {5, 5, 4, 4, 3, 5};
const char *const kReplies[] = {
    "Thank you, see you soon!", nullptr, "شكراً لكم، نتمنى رؤيتكم مجدداً.", nullptr, nullptr, nullptr,
};
} // namespace

struct DevServer::GuestsState
{
    QHash<QString, QString> notes;     // by guest key
    QList<PastGuest> pastGuests;       // guests of earlier seasons, before the bookings kept here
    QSet<QString> viaInvite;           // guest keys
    QList<Review> reviews;             // newest first
    QList<QJsonObject> registerExtras; // test aid: entries added to every register
};

// Counts reviews written strictly before `before` and rounds sum*10/count to get one decimal:
// ratings 5,5,4 give 140/3 = 46.67, rounded to 47, so 4.7. With no such review the average key is
// left out.
QJsonObject DevServer::reviewFigures(const QString &before) const
{
    const qint64 end = dayNumber(before);
    qint64 count = 0, sum = 0;
    for (const Review &r : m_guests->reviews) {
        if (r.day < end) {
            ++count;
            sum += r.rating;
        }
    }
    QJsonObject o{{QStringLiteral("count"), count}};
    if (count > 0)
        o.insert(QStringLiteral("average"), std::round(double(sum) * 10 / double(count)) / 10);
    return o;
}

// True only when the member's permissions array holds this exact string.
bool DevServer::memberCan(const QString &permission) const
{
    return member().value(QLatin1String("permissions")).toArray().contains(permission);
}

void DevServer::addGuestsRoutes()
{
    m_guests = std::make_shared<GuestsState>();
    GuestsState &st = *m_guests;
    Market &m = m_market;

    st.pastGuests = {
        {QStringLiteral("g213550000111"), std::nullopt, QStringLiteral("+213550000111"), 1, 2,
         1300000},
        {QStringLiteral("g213698221470"), QStringLiteral("Omar Ziani"),
         QStringLiteral("+213698221470"), 1, 3, 2850000},
    };
    st.notes.insert(QStringLiteral("g213555104211"), QStringLiteral("Prefers a room on the quiet "
                                                                    "side; arrives late."));
    st.viaInvite = {QStringLiteral("g213661220934"), QStringLiteral("g213698221470")};

    // Reviews of the last completed stays, and an invoice for every completed stay.
    QList<const Stay *> completed;
    for (const Stay &s : m.stayList()) {
        if (s.status == kCompleted)
            completed.append(&s);
    }
    // Ascending by checkout and stable, so equal checkouts keep list order; invoices are issued
    // oldest first.
    std::stable_sort(completed.begin(), completed.end(),
                     [](const Stay *a, const Stay *b) { return a->checkOut < b->checkOut; });
    for (const Stay *s : std::as_const(completed))
        issueDemoInvoice(
            s->id, QDateTime(QDate::fromString(s->checkOut, Qt::ISODate), QTime(10, 30), Qt::UTC));
    // Walks back from the newest checkout, so rv-1 belongs to the latest completed stay and the
    // list comes out newest first; with four completed stays, rv-1 to rv-4 use the first four
    // comments, ratings and replies.
    for (qsizetype i = 0; i < std::min<qsizetype>(std::size(kComments), completed.size()); ++i) {
        const Stay &s = *completed.at(completed.size() - 1 - i);
        // Dated the day after the stay's checkout.
        st.reviews.append(
            Review{QStringLiteral("rv-%1").arg(i + 1), s.unitId, s.guestName, kRatings[i],
                   QString::fromUtf8(kComments[i]),
                   kReplies[i] ? std::optional(QString::fromUtf8(kReplies[i])) : std::nullopt,
                   dayNumber(s.checkOut) + 1});
    }

    // The directory: one entry per guest phone, the latest stay first.
    route("GET", "organizations/{}/stay/guests", [this, &st, &m](const Call &) {
        requirePermission(QStringLiteral("guests.view"));
        struct Entry
        {
            QString name;
            QString phone;
            QString latest;
            qint64 stays = 0, nights = 0, spent = 0;
        };
        QHash<QString, Entry> byKey;
        for (const Stay &s : m.stayList()) {
            if (!counts(s))
                continue;
            // operator[] creates an empty entry on first sight; every counted stay overwrites name
            // and phone, so the last stay in list order supplies them, not the latest.
            Entry &e = byKey[guestKeyOf(s)];
            e.name = s.guestName;
            e.phone = s.guestPhone;
            // The empty starting value loses to any check-in, so the first stay always sets it.
            e.latest = std::max(e.latest, s.checkIn);
            ++e.stays;
            // Nights are checkout minus check-in in day numbers; spent adds what the market
            // records as paid for each stay.
            e.nights += dayNumber(s.checkOut) - dayNumber(s.checkIn);
            e.spent += m.paidFor(s.id);
        }
        QStringList keys = byKey.keys();
        // Latest check-in first; ties fall back to key order, so each read gives the same order.
        std::sort(keys.begin(), keys.end(), [&](const QString &a, const QString &b) {
            return byKey.value(a).latest > byKey.value(b).latest ||
                   (byKey.value(a).latest == byKey.value(b).latest && a < b);
        });
        QJsonArray out;
        // Missing name and note become JSON null rather than being left out.
        auto add = [&](const QString &key, const std::optional<QString> &name, const QString &phone,
                       qint64 stays, qint64 nights, qint64 spent, bool returning) {
            QJsonObject o{{QStringLiteral("guestKey"), key},
                          {QStringLiteral("phone"), phone},
                          {QStringLiteral("stays"), stays},
                          {QStringLiteral("nights"), nights},
                          {QStringLiteral("spentMinor"), spent},
                          {QStringLiteral("returning"), returning},
                          {QStringLiteral("viaInvite"), st.viaInvite.contains(key)}};
            o.insert(QStringLiteral("name"), name ? QJsonValue(*name) : QJsonValue());
            o.insert(QStringLiteral("note"),
                     st.notes.contains(key) ? QJsonValue(st.notes[key]) : QJsonValue());
            out.append(o);
        };
        for (const QString &key : std::as_const(keys)) {
            const Entry &e = byKey.value(key);
            // An empty booking name is sent as null; two or more counted stays mark the guest
            // returning.
            add(key, e.name.isEmpty() ? std::nullopt : std::optional(e.name), e.phone, e.stays,
                e.nights, e.spent, e.stays >= 2);
        }
        // Past guests follow the booking guests in stored order, with no merge against them.
        for (const PastGuest &g : std::as_const(st.pastGuests))
            add(g.key, g.name, g.phone, g.stays, g.nights, g.spentMinor, false);
        return out;
    });

    // A private note on a guest; null or blank clears it.
    route("PUT", "organizations/{}/stay/guests/note", [this, &st, &m](const Call &c) {
        requirePermission(QStringLiteral("guests.view"));
        const QString key = c.body.value(QLatin1String("guestKey")).toString();
        // The key must belong to a past guest or to a counted stay, otherwise 404.
        bool known = std::any_of(st.pastGuests.cbegin(), st.pastGuests.cend(),
                                 [&](const PastGuest &g) { return g.key == key; });
        for (const Stay &s : m.stayList())
            known = known || (counts(s) && guestKeyOf(s) == key);
        if (!known)
            throw Refusal{404, QStringLiteral("NOT_FOUND"), QStringLiteral("no such guest")};
        const QJsonValue note = c.body.value(QLatin1String("note"));
        // A missing note field is neither null nor a string, so it is refused; only an explicit
        // null or text passes.
        if (!note.isNull() && !note.isString())
            throw invalid(QStringLiteral("note must be text or null"));
        // Null reads as empty text, so null and blank both reach the removal below; the length
        // limit applies to the trimmed text.
        const QString text = note.toString().trimmed();
        if (text.size() > kMaxNote)
            throw invalid(QStringLiteral("a note holds at most 500 characters"));
        if (text.isEmpty())
            st.notes.remove(key);
        else
            st.notes.insert(key, text);
        return QJsonObject();
    });

    // The identities of the guests staying between `from` and `to` (both days included).
    route("GET", "organizations/{}/stay/guest-register", [this, &st, &m](const Call &c) {
        requirePermission(QStringLiteral("guests.reveal"));
        const qint64 from = queryDay(c.query, "from");
        const qint64 to = queryDay(c.query, "to");
        if (to < from || to - from > kLongestRegister)
            throw invalid(QStringLiteral("from must not come after to, at most a year apart"));
        QJsonArray entries;
        for (const Stay &s : m.stayList()) {
            if (s.status != kCheckedIn && s.status != kCompleted)
                continue;
            // Overlap test with both ends inclusive: a stay checking out on from, or checking in
            // on to, is listed.
            if (dayNumber(s.checkIn) > to || dayNumber(s.checkOut) < from)
                continue;
            const QString digits = digitsOf(s.guestPhone);
            // Identity fields come from the phone's last four digits. With 4211: 4211 % 5 = 1, so
            // an ID card; birth year 1965 + 11, month 1 + 11 = 12, day 1 + 11 = 12. Years stay
            // within 1965 to 1999 and days at most 28, so the date is always valid.
            const int seed = digits.right(4).toInt();
            const bool passport = seed % 5 == 0;
            // A passport number is P and the last eight digits; an ID card number is 1099 followed
            // by every digit.
            entries.append(QJsonObject{
                {QStringLiteral("bookingNumber"), s.number},
                {QStringLiteral("unitName"), m.unitName(s.unitId)},
                {QStringLiteral("unitNameI18n"), m.unitNames(s.unitId)},
                {QStringLiteral("checkIn"), s.checkIn},
                {QStringLiteral("checkOut"), s.checkOut},
                {QStringLiteral("fullName"), s.guestName},
                {QStringLiteral("birthDate"),
                 dayText(QDate(1965 + seed % 35, 1 + seed % 12, 1 + seed % 28))},
                {QStringLiteral("nationality"),
                 passport ? QStringLiteral("FR") : QStringLiteral("DZ")},
                {QStringLiteral("idType"),
                 passport ? QStringLiteral("PASSPORT") : QStringLiteral("ID_CARD")},
                {QStringLiteral("idNumber"), passport ? QStringLiteral("P") + digits.right(8)
                                                      : QStringLiteral("1099") + digits},
            });
        }
        // Test entries are appended whatever range was asked for.
        for (const QJsonObject &extra : std::as_const(st.registerExtras))
            entries.append(extra);
        return QJsonObject{{QStringLiteral("entries"), entries}};
    });

    // Test aid: entries added to every register answer ({"entries": []} removes them).
    route("PUT", "dev/guest-register", [&st](const Call &c) {
        // No permission check; the list is replaced whole, and any entry that is not an object is
        // stored as an empty object.
        st.registerExtras.clear();
        for (const QJsonValue &v : c.body.value(QLatin1String("entries")).toArray())
            st.registerExtras.append(v.toObject());
        return QJsonObject();
    });

    route("GET", "organizations/{}/stay/reviews", [this, &st, &m](const Call &) {
        requirePermission(QStringLiteral("guests.view"));
        QJsonArray reviews;
        qint64 unanswered = 0;
        for (const Review &r : std::as_const(st.reviews)) {
            QJsonObject o{{QStringLiteral("id"), r.id},
                          {QStringLiteral("unitName"), m.unitName(r.unitId)},
                          {QStringLiteral("unitNameI18n"), m.unitNames(r.unitId)},
                          {QStringLiteral("guestName"), r.guestName},
                          {QStringLiteral("rating"), r.rating},
                          {QStringLiteral("comment"), r.comment},
                          {QStringLiteral("createdAt"), ymdOf(r.day)}};
            // A review without a reply gets no hostReply key and adds to the unanswered count.
            if (r.reply)
                o.insert(QStringLiteral("hostReply"), *r.reply);
            else
                ++unanswered;
            reviews.append(o);
        }
        // Passing tomorrow makes reviewFigures include reviews written today.
        QJsonObject summary = reviewFigures(ymdOf(dayNumber(m.today()) + 1));
        summary.insert(QStringLiteral("unanswered"), unanswered);
        summary.insert(QStringLiteral("reviews"), reviews);
        return summary;
    });

    // The owner's reply to a review; a second reply replaces the first.
    route("POST", "organizations/{}/stay/reviews/{}/reply", [this, &st](const Call &c) {
        requirePermission(QStringLiteral("reviews.reply"));
        const auto it = std::find_if(st.reviews.begin(), st.reviews.end(),
                                     [&](const Review &r) { return r.id == c.args.at(1); });
        if (it == st.reviews.end())
            throw Refusal{404, QStringLiteral("NOT_FOUND"), QStringLiteral("no such review")};
        const QString text = c.body.value(QLatin1String("reply")).toString().trimmed();
        // The trimmed reply must hold 1 to 1000 characters; a non-text reply reads as empty and is
        // refused.
        if (text.isEmpty() || text.size() > kMaxReply)
            throw invalid(QStringLiteral("a reply holds 1 to 1000 characters"));
        // Replacing the reply also keeps the review out of the unanswered count.
        it->reply = text;
        return QJsonObject();
    });

    // The invoices issued between `from` and `to` (both days included); the booking's invoice
    // itself is the booking file's.
    route("GET", "organizations/{}/stay/invoices", [this, &m](const Call &c) {
        requirePermission(QStringLiteral("invoices.issue"));
        const qint64 from = queryDay(c.query, "from");
        const qint64 to = queryDay(c.query, "to");
        if (to < from)
            throw invalid(QStringLiteral("from must not come after to"));
        QJsonArray out;
        for (const IssuedInvoice &inv : issuedInvoices()) {
            // Filtered by the day propertyToday gives for issuedAt; an invoice whose booking can
            // no longer be found is skipped.
            const qint64 day = dayNumber(propertyToday(inv.issuedAt));
            const Stay *s = m.findStay(inv.bookingId);
            if (day < from || day > to || !s)
                continue;
            // The id is inv- plus the booking id; number, guest name and total come from the stay
            // as it is now.
            out.append(QJsonObject{{QStringLiteral("id"), QStringLiteral("inv-") + inv.bookingId},
                                   {QStringLiteral("code"), inv.code},
                                   {QStringLiteral("issuedAt"), inv.issuedAt.toString(Qt::ISODate)},
                                   {QStringLiteral("bookingId"), inv.bookingId},
                                   {QStringLiteral("bookingNumber"), s->number},
                                   {QStringLiteral("guestName"), s->guestName},
                                   {QStringLiteral("totalMinor"), s->totalMinor}});
        }
        return out;
    });
}

} // namespace devserver
