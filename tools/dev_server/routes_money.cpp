/*
 * Holds one property's ledger, proofs, points and rewards settings in MoneyState and serves them
 * through routes that share that state by reference. addMoneyRoutes fills the state with proofs,
 * history and withdrawals dated from the market's today and now, then registers the routes. Every
 * route except the invitation ones runs the money guard first; the withdrawal routes and the
 * rewards update also run the owner guard. Withdrawals, gifts and redeems share one references
 * set, and redeeming moves points into the ledger balance.
 */
#include "dev_server/dev_server.h"

#include "domain/stay_days.h"

#include <QDate>
#include <QJsonArray>
#include <QSet>

#include <algorithm>

// The partner's money with the marketplace: the ledger balance and the payment proofs (a proof
// arrives as a multipart upload), the monthly statement, the rewards setting, the points with
// their actions, and the property's invitation. Owners and managers see the money; only the
// owner changes the rewards setting or asks for a cash withdrawal; the invitation needs
// "settings.edit".
namespace devserver {

namespace {
// Uploads larger than 5 MiB, 5242880 bytes, are refused with 413.
constexpr qint64 kMaxProofBytes = 5 * 1024 * 1024;
// A new proof is refused once five proofs are neither confirmed nor rejected.
constexpr int kMaxPending = 5;
// The statement of the month two back always holds exactly this many lines and is marked
// truncated.
constexpr int kTruncatedLines = 500;

Refusal refuse(int status, const char *code, const char *message)
{
    return Refusal{status, QString::fromLatin1(code), QString::fromLatin1(message)};
}

// Checks only the leading signature bytes for PNG, JPEG, or a RIFF container with WEBP at offset
// 8; nothing past the header is read.
bool isImage(const QByteArray &bytes)
{
    return bytes.startsWith("\x89PNG") || bytes.startsWith("\xFF\xD8\xFF") ||
           (bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP");
}

// A whole number in the body; anything else is refused.
qint64 positiveAmount(const QJsonObject &body)
{
    // Must be a JSON number equal to its whole-number reading and at least 1: 1.5, 0, -3 and the
    // string "100" are all refused.
    const QJsonValue v = body.value(QLatin1String("amountMinor"));
    if (!v.isDouble() || v.toDouble() != double(v.toInteger()) || v.toInteger() < 1)
        throw refuse(400, "VALIDATION", "amountMinor must be a whole number above zero");
    return v.toInteger();
}

QString referenceOf(const QJsonObject &body)
{
    // A missing or non-text reference reads as empty text and is refused.
    const QString ref = body.value(QLatin1String("reference")).toString();
    if (ref.isEmpty())
        throw refuse(400, "VALIDATION", "reference is required");
    return ref;
}

// Counts only ASCII 0 to 9, so digits of other scripts do not help a phone pass the eight-digit
// check.
int asciiDigits(const QString &text)
{
    return int(
        std::count_if(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }));
}
} // namespace

struct DevServer::MoneyState
{
    // Ledger.
    qint64 balanceMinor = -150000;
    // balanceMinor below zero is money owed; maxDebtMinor is the owed amount at which the balance
    // route reports BLOCKED.
    qint64 maxDebtMinor = 500000;
    // Uploads start PENDING with no confirmed amount or reason; confirmedMinor may differ from
    // amountMinor, as in the first starting proof.
    struct Proof
    {
        QString id;
        QString method;
        qint64 amountMinor = 0;
        QString paidOn;
        QString status;
        std::optional<qint64> confirmedMinor;
        std::optional<QString> reason;
        // Kept from the upload but never sent back by proofJson.
        QString fileName;
    };
    QList<Proof> proofs;
    int nextProof = 1;

    // Points.
    qint64 pointsMinor = 250050;
    // Gifts and redeems clamp withdrawableMinor to pointsMinor, so the withdrawable part never
    // exceeds the points after them.
    qint64 pendingMinor = 120000;
    qint64 withdrawableMinor = 150000;
    // Remaining withdrawal allowance; when empty there is no limit and remainingLimitMinor is left
    // out of the answer.
    std::optional<qint64> withdrawLimitMinor = 5000000;
    bool withdrawEnabled = true;
    // An empty reference or refNumber is left out of the history JSON.
    struct Entry
    {
        qint64 postingId;
        QString type;
        QString reference;
        std::optional<qint64> refNumber;
        qint64 amountMinor;
        QDateTime at;
    };
    QList<Entry> history; // newest first
    // Starts above the starting postings 1 to 7, so new ids stay clear of them.
    qint64 nextPosting = 100;
    struct Withdrawal
    {
        QString id;
        qint64 amountMinor;
        QString status;
        QDateTime at;
    };
    QList<Withdrawal> withdrawals;
    // A reference used by any of withdrawal, gift or redeem makes the other two treat it as
    // already done.
    QSet<QString> references; // actions already carried out, by reference

    // Rewards.
    bool rewardsEnabled = true;
    qint64 rewardsPercent = 50;

    QJsonObject proofJson(const Proof &p) const
    {
        QJsonObject o{{QStringLiteral("id"), p.id},
                      {QStringLiteral("method"), p.method},
                      {QStringLiteral("amountMinor"), p.amountMinor},
                      {QStringLiteral("paidOn"), p.paidOn},
                      {QStringLiteral("status"), p.status}};
        if (p.confirmedMinor)
            o.insert(QStringLiteral("confirmedAmountMinor"), *p.confirmedMinor);
        if (p.reason)
            o.insert(QStringLiteral("rejectReason"), *p.reason);
        return o;
    }

    // Prepends so history stays newest first; postings made here carry no reference or refNumber.
    void post(const QString &type, qint64 amountMinor, const QDateTime &at)
    {
        history.prepend(Entry{nextPosting++, type, QString(), std::nullopt, amountMinor, at});
    }
};

bool DevServer::ownerOrManager() const
{
    const QString role = member().value(QLatin1String("role")).toString();
    return role == QLatin1String("OWNER") || role == QLatin1String("MANAGER");
}

void DevServer::addMoneyRoutes()
{
    m_money = std::make_shared<MoneyState>();
    MoneyState &st = *m_money;
    Market &m = m_market;
    const QDate today = QDate::fromString(m.today(), Qt::ISODate);

    using P = MoneyState::Proof;
    st.proofs = {
        P{QStringLiteral("proof-1"),
          QStringLiteral("BARIDIMOB"),
          200000,
          dayText(today.addDays(-40)),
          QStringLiteral("CONFIRMED"),
          195000,
          std::nullopt,
          {}},
        P{QStringLiteral("proof-2"),
          QStringLiteral("CCP"),
          80000,
          dayText(today.addDays(-12)),
          QStringLiteral("REJECTED"),
          std::nullopt,
          QStringLiteral("<b>Unreadable</b> receipt."),
          {}},
        P{QStringLiteral("proof-3"),
          QStringLiteral("CCP"),
          50000,
          dayText(today.addDays(-2)),
          QStringLiteral("PENDING"),
          std::nullopt,
          std::nullopt,
          {}},
    };
    // The next upload becomes proof-4, after the three starting proofs.
    st.nextProof = 4;

    const QDateTime now = m.now();
    using E = MoneyState::Entry;
    // Newest first with descending ids, the order post keeps.
    st.history = {
        E{7, QStringLiteral("REWARD_GRANT"), QStringLiteral("op:stay:a1b2c3d4e5f6"), 1042, 35050,
          now.addDays(-1)},
        E{6, QStringLiteral("POINTS_REDEEM"), {}, std::nullopt, -100000, now.addDays(-3)},
        E{5, QStringLiteral("REWARD_GRANT"), QStringLiteral("op:order:98765"), std::nullopt, 12000,
          now.addDays(-5)},
        E{4, QStringLiteral("POINTS_GIFT"), {}, std::nullopt, -20000, now.addDays(-8)},
        E{3, QStringLiteral("PAYOUT"), {}, std::nullopt, -50000, now.addDays(-15)},
        E{2, QStringLiteral("REVERSAL"), {}, std::nullopt, -1500, now.addDays(-20)},
        E{1, QStringLiteral("REWARD_GRANT"), QStringLiteral("op:trip"), std::nullopt, 250,
          now.addDays(-30)},
    };
    // Neither starting withdrawal is waiting, so a first request passes the pending check; new ids
    // are wd- plus list size plus one, so the next is wd-3.
    st.withdrawals = {
        {QStringLiteral("wd-2"), 50000, QStringLiteral("PAID"), now.addDays(-15)},
        {QStringLiteral("wd-1"), 30000, QStringLiteral("REJECTED"), now.addDays(-45)},
    };

    // Called at the start of a handler; each throws 403, so nothing else runs.
    auto money = [this] {
        if (!ownerOrManager())
            throw refuse(403, "FORBIDDEN", "owners and managers only");
    };
    auto owner = [this] {
        if (member().value(QLatin1String("role")).toString() != QLatin1String("OWNER"))
            throw refuse(403, "FORBIDDEN", "the owner only");
    };

    // Ledger balance and payment proofs.
    route("GET", "organizations/{}/balance", [&st, money](const Call &) {
        money();
        // Integer math puts LOW_BALANCE from 80 percent of maxDebtMinor: with 150000 owed and
        // 500000 allowed, 1500000 < 4000000, so OK; 400000 owed gives LOW_BALANCE and 500000 gives
        // BLOCKED.
        const qint64 owed = st.balanceMinor < 0 ? -st.balanceMinor : 0;
        const QString status = owed >= st.maxDebtMinor            ? QStringLiteral("BLOCKED")
                               : owed * 10 >= st.maxDebtMinor * 8 ? QStringLiteral("LOW_BALANCE")
                                                                  : QStringLiteral("OK");
        return QJsonObject{{QStringLiteral("balanceMinor"), st.balanceMinor},
                           {QStringLiteral("maxDebtMinor"), st.maxDebtMinor},
                           {QStringLiteral("status"), status}};
    });
    route("GET", "organizations/{}/payment-proofs", [&st, money](const Call &) {
        money();
        QJsonArray proofs;
        // Uploads are prepended, so they come ahead of the three starting proofs, newest first.
        for (const P &p : std::as_const(st.proofs))
            proofs.append(st.proofJson(p));
        return QJsonObject{
            {QStringLiteral("account"),
             QJsonObject{{QStringLiteral("methods"),
                          QJsonArray{QStringLiteral("BARIDIMOB"), QStringLiteral("CCP")}},
                         {QStringLiteral("accountNumber"), QStringLiteral("00799999001234567890")},
                         {QStringLiteral("accountHolder"), QStringLiteral("Quelmar SPA")}}},
            {QStringLiteral("proofs"), proofs}};
    });
    route("POST", "organizations/{}/payment-proofs", [&st, &m, money](const Call &c) {
        money();
        QHash<QString, QString> fields;
        const RecordedRequest::Part *file = nullptr;
        // A part named file is the upload, the last one if repeated; every other part becomes a
        // text field, and a later duplicate overwrites an earlier one.
        for (const RecordedRequest::Part &part : c.parts) {
            if (part.name() == "file")
                file = &part;
            else
                fields.insert(QString::fromUtf8(part.name()), QString::fromUtf8(part.body));
        }
        const QString method = fields.value(QStringLiteral("method"));
        // Checks run in a fixed order, so a request with several faults gets the first one's code:
        // method, amount, date, file presence, size, image type, then the pending count.
        if (method != QLatin1String("BARIDIMOB") && method != QLatin1String("CCP"))
            throw refuse(400, "PAYMENT_METHOD_DISABLED", "unknown method");
        bool ok = false;
        // A non-numeric amount leaves ok false and is refused.
        const qint64 amount = fields.value(QStringLiteral("amountMinor")).toLongLong(&ok);
        if (!ok || amount < 1)
            throw refuse(400, "VALIDATION", "amountMinor");
        const QDate paidOn = QDate::fromString(fields.value(QStringLiteral("paidOn")), Qt::ISODate);
        const QDate day = QDate::fromString(m.today(), Qt::ISODate);
        if (!paidOn.isValid())
            throw refuse(400, "VALIDATION", "paidOn");
        if (paidOn > day)
            throw refuse(400, "PAID_ON_FUTURE", "paidOn is in the future");
        // Exactly 90 days before today still passes.
        if (paidOn < day.addDays(-90))
            throw refuse(400, "PAID_ON_TOO_OLD", "paidOn is more than 90 days back");
        if (!file)
            throw refuse(400, "UNSUPPORTED_FILE", "no file part");
        if (file->body.size() > kMaxProofBytes)
            throw refuse(413, "FILE_TOO_LARGE", "5 MB at most");
        if (!isImage(file->body))
            throw refuse(400, "UNSUPPORTED_FILE", "not an image");
        // Any status other than CONFIRMED or REJECTED counts as waiting.
        const auto pending = std::count_if(st.proofs.cbegin(), st.proofs.cend(), [](const P &p) {
            return p.status != QLatin1String("CONFIRMED") && p.status != QLatin1String("REJECTED");
        });
        if (pending >= kMaxPending)
            throw refuse(409, "TOO_MANY_PENDING", "five proofs are under review");
        // nextProof advances only after every check has passed, so refused uploads leave no gap in
        // ids.
        P p{QStringLiteral("proof-%1").arg(st.nextProof++),
            method,
            amount,
            dayText(paidOn),
            QStringLiteral("PENDING"),
            std::nullopt,
            std::nullopt,
            QString::fromUtf8(file->fileName())};
        // The note field is read but not kept.
        const QString note = fields.value(QStringLiteral("note"));
        Q_UNUSED(note)
        st.proofs.prepend(p);
        return QJsonObject{{QStringLiteral("id"), p.id}};
    });

    // The statement of one month: from its first to its last day. Two months back the month is
    // long and cut at 500 lines; a booking may have two lines, and a line may lack its number.
    route("GET", "organizations/{}/account-statement", [&st, &m, money](const Call &c) {
        money();
        const QDate from = QDate::fromString(c.query.value(QStringLiteral("from")), Qt::ISODate);
        const QDate to = QDate::fromString(c.query.value(QStringLiteral("to")), Qt::ISODate);
        // to must be the day before the same date one month later, that is the month's last day;
        // any other span is refused.
        if (!from.isValid() || !to.isValid() || from.day() != 1 ||
            to != from.addMonths(1).addDays(-1))
            throw refuse(400, "VALIDATION", "from and to: the first and last day of a month");
        const QDate day = QDate::fromString(m.today(), Qt::ISODate);
        // Whole months from the requested month to today's: today in March and from in January of
        // the same year gives 2, and a later month gives a negative value.
        const int back = (day.year() - from.year()) * 12 + day.month() - from.month();
        QJsonArray items;
        qint64 due = 0;
        auto line = [&](std::optional<qint64> number, const QDate &at, std::optional<qint64> order,
                        qint64 commission) {
            // Every line is stamped 10:15 UTC on its day; an empty number or orderMinor is left
            // out, and each commission adds to dueMinor.
            QJsonObject o{{QStringLiteral("at"), dayText(at) + QStringLiteral("T10:15:00Z")},
                          {QStringLiteral("commissionMinor"), commission}};
            if (number)
                o.insert(QStringLiteral("number"), *number);
            if (order)
                o.insert(QStringLiteral("orderMinor"), *order);
            items.append(o);
            due += commission;
        };
        bool truncated = false;
        if (back < 0) {
            // A month still to come has nothing.
        } else if (back == 2) {
            // Numbers 5000 to 5499, with days cycling through the month by i modulo its length;
            // 500 lines of 64000 make dueMinor 32000000.
            for (int i = 0; i < kTruncatedLines; ++i)
                line(5000 + i, from.addDays(i % from.daysInMonth()), 800000, 64000);
            truncated = true;
        } else {
            // seed varies the numbers by month; the second and third lines share 1010 + seed, one
            // booking with two lines.
            const int seed = from.month() + from.year() % 100;
            // The current month only uses days up to today, and each offset is clamped to last -
            // 1, so on the 3rd all five lines land on the 3rd. In this branch the five commissions
            // sum to 261650.
            const int last = back == 0 ? day.day() : from.daysInMonth();
            line(1000 + seed, from.addDays(std::min(2, last - 1)), 1800000, 144000);
            line(1010 + seed, from.addDays(std::min(6, last - 1)), 950000, 76000);
            line(1010 + seed, from.addDays(std::min(7, last - 1)), std::nullopt, 4000);
            line(std::nullopt, from.addDays(std::min(9, last - 1)), std::nullopt, 12050);
            line(std::nullopt, from.addDays(std::min(11, last - 1)), 320000, 25600);
        }
        // Paid is 100000 this month, 0 for a future month and 250000 for any earlier one; only the
        // current month reports a gift.
        const qint64 paid = back == 0 ? 100000 : back < 0 ? 0 : 250000;
        const qint64 used = back == 0 ? 20000 : 0;
        QJsonObject o{
            {QStringLiteral("commissions"), QJsonObject{{QStringLiteral("items"), items},
                                                        {QStringLiteral("truncated"), truncated}}},
            {QStringLiteral("dueMinor"), due},
            {QStringLiteral("paidMinor"), paid},
            {QStringLiteral("balanceMinor"), st.balanceMinor}};
        if (used > 0)
            o.insert(QStringLiteral("gift"), QJsonObject{{QStringLiteral("usedMinor"), used}});
        return o;
    });

    // Rewards acceptance.
    route("GET", "organizations/{}/rewards", [this, &st, money](const Call &) {
        money();
        // Only canEdit and the acceptance block come from state; every other figure is fixed.
        const bool canEdit =
            member().value(QLatin1String("role")).toString() == QLatin1String("OWNER");
        return QJsonObject{
            {QStringLiteral("featureEnabled"), false},
            {QStringLiteral("eligibleKind"), true},
            {QStringLiteral("acceptance"),
             QJsonObject{{QStringLiteral("enabled"), st.rewardsEnabled},
                         {QStringLiteral("maxPercent"), st.rewardsPercent}}},
            {QStringLiteral("canEdit"), canEdit},
            {QStringLiteral("tiers"), QJsonObject{{QStringLiteral("underHalfBp"), 2000},
                                                  {QStringLiteral("halfToFullBp"), 4000},
                                                  {QStringLiteral("fullBp"), 10000}}},
            {QStringLiteral("partnerMonthlyCapMinor"), 2000000},
            {QStringLiteral("balanceMinor"), 350000},
            {QStringLiteral("month"), QJsonObject{{QStringLiteral("rewardsMinor"), 120000},
                                                  {QStringLiteral("bonusMinor"), 30000},
                                                  {QStringLiteral("count"), 4}}},
            {QStringLiteral("recent"),
             QJsonArray{QJsonObject{{QStringLiteral("sector"), QStringLiteral("STAY")},
                                    {QStringLiteral("amountMinor"), 60000},
                                    {QStringLiteral("bonusMinor"), 24000},
                                    {QStringLiteral("status"), QStringLiteral("SETTLED")}},
                        QJsonObject{{QStringLiteral("sector"), QStringLiteral("STAY")},
                                    {QStringLiteral("amountMinor"), 40000},
                                    {QStringLiteral("bonusMinor"), 0},
                                    {QStringLiteral("bonusCapped"), true},
                                    {QStringLiteral("status"), QStringLiteral("HELD")}},
                        QJsonObject{{QStringLiteral("sector"), QStringLiteral("FOOD")},
                                    {QStringLiteral("amountMinor"), 20000},
                                    {QStringLiteral("bonusMinor"), 6000},
                                    {QStringLiteral("status"), QStringLiteral("RETURNED")}}}}};
    });
    route("PUT", "organizations/{}/rewards", [&st, money, owner](const Call &c) {
        money();
        owner();
        const QJsonValue enabled = c.body.value(QLatin1String("enabled"));
        const QJsonValue percent = c.body.value(QLatin1String("maxPercent"));
        // enabled must be a JSON bool and maxPercent a whole number from 1 to 100; 50.5 reads as 0
        // through toInteger and is refused.
        if (!enabled.isBool() || !percent.isDouble() || percent.toInteger() < 1 ||
            percent.toInteger() > 100 || percent.toDouble() != double(percent.toInteger()))
            throw refuse(400, "VALIDATION", "enabled and maxPercent (1 to 100)");
        // Both values change together and only after validation, so a refused request changes
        // nothing.
        st.rewardsEnabled = enabled.toBool();
        st.rewardsPercent = percent.toInteger();
        return QJsonObject{{QStringLiteral("enabled"), st.rewardsEnabled},
                           {QStringLiteral("maxPercent"), st.rewardsPercent}};
    });

    // Points.
    route("GET", "organizations/{}/points", [&st, money](const Call &) {
        money();
        return QJsonObject{
            {QStringLiteral("pointsMinor"), st.pointsMinor},
            {QStringLiteral("pendingPointsMinor"), st.pendingMinor},
            {QStringLiteral("customers"),
             QJsonObject{{QStringLiteral("total"), 14}, {QStringLiteral("active"), 6}}},
            {QStringLiteral("registeredPartners"), 2}};
    });
    route("GET", "organizations/{}/points/history", [&st, money](const Call &c) {
        money();
        // A non-numeric or missing limit reads as 0 and is raised to 1; anything over 100 is cut
        // to 100.
        const int limit = std::clamp(c.query.value(QStringLiteral("limit")).toInt(), 1, 100);
        QJsonArray list;
        for (const MoneyState::Entry &e : std::as_const(st.history)) {
            if (list.size() >= limit)
                break;
            QJsonObject o{{QStringLiteral("postingId"), e.postingId},
                          {QStringLiteral("type"), e.type},
                          {QStringLiteral("amountMinor"), e.amountMinor},
                          {QStringLiteral("createdAt"), e.at.toString(Qt::ISODate)}};
            if (!e.reference.isEmpty())
                o.insert(QStringLiteral("reference"), e.reference);
            if (e.refNumber)
                o.insert(QStringLiteral("refNumber"), *e.refNumber);
            list.append(o);
        }
        return list;
    });
    route("GET", "organizations/{}/points/withdrawals", [&st, money, owner](const Call &) {
        money();
        owner();
        QJsonArray requests;
        for (const MoneyState::Withdrawal &w : std::as_const(st.withdrawals)) {
            requests.append(QJsonObject{{QStringLiteral("id"), w.id},
                                        {QStringLiteral("amountMinor"), w.amountMinor},
                                        {QStringLiteral("status"), w.status},
                                        {QStringLiteral("createdAt"), w.at.toString(Qt::ISODate)}});
        }
        QJsonObject o{{QStringLiteral("enabled"), st.withdrawEnabled},
                      {QStringLiteral("balanceMinor"), st.withdrawableMinor},
                      {QStringLiteral("requests"), requests}};
        if (st.withdrawLimitMinor)
            o.insert(QStringLiteral("remainingLimitMinor"), *st.withdrawLimitMinor);
        return o;
    });
    route("POST", "organizations/{}/points/withdrawals", [&st, &m, money, owner](const Call &c) {
        money();
        owner();
        // Amount and reference are validated before the repeat check, so even a resent request
        // needs both; a known reference then succeeds without touching any balance.
        const qint64 amount = positiveAmount(c.body);
        const QString ref = referenceOf(c.body);
        if (st.references.contains(ref))
            return QJsonValue(QJsonValue::Undefined);
        if (!st.withdrawEnabled)
            throw refuse(403, "WITHDRAWAL_DISABLED", "withdrawals are closed");
        // Any withdrawal neither PAID nor REJECTED blocks a new one; the REQUESTED entry added
        // below counts as waiting, so later requests are refused while it stays so.
        for (const MoneyState::Withdrawal &w : std::as_const(st.withdrawals)) {
            if (w.status != QLatin1String("PAID") && w.status != QLatin1String("REJECTED"))
                throw refuse(409, "WITHDRAWAL_PENDING", "a request is waiting");
        }
        // The amount may exceed neither the withdrawable part nor the points; the limit check
        // comes after.
        if (amount > st.withdrawableMinor || amount > st.pointsMinor)
            throw refuse(409, "INSUFFICIENT_BALANCE", "more than the balance");
        if (st.withdrawLimitMinor && amount > *st.withdrawLimitMinor)
            throw refuse(409, "WITHDRAWAL_LIMIT", "over the limit");
        // The reference is recorded only after every check has passed, so a refused request may be
        // retried with the same reference.
        st.references.insert(ref);
        st.withdrawals.prepend({QStringLiteral("wd-%1").arg(st.withdrawals.size() + 1), amount,
                                QStringLiteral("REQUESTED"), m.now()});
        // Withdrawable, points and any remaining limit drop by the same amount, and a negative
        // PAYOUT is posted.
        st.withdrawableMinor -= amount;
        st.pointsMinor -= amount;
        if (st.withdrawLimitMinor)
            *st.withdrawLimitMinor -= amount;
        st.post(QStringLiteral("PAYOUT"), -amount, m.now());
        return QJsonValue(QJsonValue::Undefined);
    });
    route("POST", "organizations/{}/points/gifts", [&st, &m, money](const Call &c) {
        money();
        const qint64 amount = positiveAmount(c.body);
        const QString ref = referenceOf(c.body);
        const QString phone = c.body.value(QLatin1String("phone")).toString();
        // The repeat check runs before the phone check, so a resent reference succeeds even with a
        // phone that would now be refused.
        if (st.references.contains(ref))
            return QJsonValue(QJsonValue::Undefined);
        // The phone needs at least eight ASCII digits anywhere in it; separators are allowed.
        if (asciiDigits(phone) < 8)
            throw refuse(400, "INVALID_PHONE", "phone");
        // Numbers ending in 0000 belong to nobody here.
        if (phone.endsWith(QLatin1String("0000")))
            throw refuse(404, "RECIPIENT_NOT_FOUND", "no active account with this number");
        if (amount > st.pointsMinor)
            throw refuse(409, "INSUFFICIENT_BALANCE", "more than the points");
        st.references.insert(ref);
        st.pointsMinor -= amount;
        // Clamps withdrawable to the remaining points: with 250050 points and 150000 withdrawable,
        // a 200000 gift leaves 50050 of each.
        st.withdrawableMinor = std::min(st.withdrawableMinor, st.pointsMinor);
        st.post(QStringLiteral("POINTS_GIFT"), -amount, m.now());
        return QJsonValue(QJsonValue::Undefined);
    });
    // Redeeming turns points into ledger credit: 100000 redeemed from the starting state lifts
    // balanceMinor from -150000 to -50000.
    route("POST", "organizations/{}/points/redeem", [&st, &m, money](const Call &c) {
        money();
        const qint64 amount = positiveAmount(c.body);
        const QString ref = referenceOf(c.body);
        if (st.references.contains(ref))
            return QJsonValue(QJsonValue::Undefined);
        if (amount > st.pointsMinor)
            throw refuse(409, "INSUFFICIENT_BALANCE", "more than the points");
        st.references.insert(ref);
        st.pointsMinor -= amount;
        st.withdrawableMinor = std::min(st.withdrawableMinor, st.pointsMinor);
        st.balanceMinor += amount;
        st.post(QStringLiteral("POINTS_REDEEM"), -amount, m.now());
        return QJsonValue(QJsonValue::Undefined);
    });

    // The invitation and its counters.
    route("GET", "organizations/{}/invite", [this](const Call &) {
        // Needs settings.edit instead of the money guard; the answer is fixed.
        requirePermission(QStringLiteral("settings.edit"));
        return QJsonObject{
            {QStringLiteral("code"), QStringLiteral("YASMINE-42")},
            {QStringLiteral("url"), QStringLiteral("https://quelmar.example/i/YASMINE-42")},
            {QStringLiteral("displayUrl"), QStringLiteral("quelmar.example/i/YASMINE-42")},
            {QStringLiteral("welcomeMessage"),
             QJsonObject{{QStringLiteral("ar"), QStringLiteral("أهلاً بك في دار الياسمين!")},
                         {QStringLiteral("en"), QStringLiteral("Welcome to Dar El Yasmine!")}}},
            {QStringLiteral("welcomeDefaults"),
             QJsonObject{{QStringLiteral("ar"), QStringLiteral("مرحباً بك في Quelmar")},
                         {QStringLiteral("fr"), QStringLiteral("Bienvenue sur Quelmar")},
                         {QStringLiteral("en"), QStringLiteral("Welcome to Quelmar")}}},
            {QStringLiteral("reward"),
             QJsonObject{{QStringLiteral("status"), QStringLiteral("ACTIVE")}}}};
    });
    route("GET", "organizations/{}/invite/stats", [this](const Call &) {
        // Fixed counters behind the same permission.
        requirePermission(QStringLiteral("settings.edit"));
        return QJsonObject{{QStringLiteral("scanned"), 37},
                           {QStringLiteral("registered"), 12},
                           {QStringLiteral("ordered"), 5}};
    });
}

} // namespace devserver
