// The development server's booking file, inbox and complaint routes, through the client's own
// request wrappers: what the screens rely on (balances, refusals, masking, the reply clock).

#include "data/api_exception.h"
#include "data/ops_api.h"
#include "data/ruvo_rado_api.h"
#include "data/stay_api.h"
#include "dev_server/dev_server.h"
#include "domain/stay_days.h"
#include "support/async_test.h"
#include "support/screen_rig.h"

#include <QJsonArray>
#include <QTest>

#include <functional>
#include <memory>

namespace {
// Every ops call below goes to this organization on the development server.
const QString kOrg = QStringLiteral("org-yasmine");

// The code of the ApiException that `task` fails with, or "" when it succeeds.
template <typename T> QString failureOf(QCoro::Task<T> task)
{
    // Only ApiException is caught, so any other failure escapes and fails the test instead of
    // reading as a code.
    try {
        testing::run(std::move(task));
    } catch (const ApiException &e) {
        return e.code;
    }
    return {};
}

// Builds a payment or refund body. The server records a reference only once, so tests that expect
// two records use different references.
QJsonObject pay(const QString &kind, qint64 amount, const QString &reference,
                const QString &method = QStringLiteral("CASH"))
{
    return {{QStringLiteral("kind"), kind},
            {QStringLiteral("amountMinor"), amount},
            {QStringLiteral("method"), method},
            {QStringLiteral("reference"), reference}};
}
} // namespace

// init gives each test a new rig and cleanup destroys it, so payments, guests, notes and member
// changes never carry over between tests. The rig's clock reads the `now` member, so a test moves
// server time just by assigning it.
class TestBookingFileServer : public QObject
{
    Q_OBJECT

    QDateTime now;
    std::unique_ptr<testrig::ScreenRig> rig;

    // Valid only between init and cleanup, while the rig exists.
    OpsApi &ops() { return *rig->api->ops(); }
    devserver::Market &market() { return rig->server->market(); }

    // The first demo booking that `keep` accepts.
    QJsonObject bookingWhere(const std::function<bool(const QJsonObject &)> &keep)
    {
        // Searches stays from 60 days before to 90 days after the market's today. If none match,
        // the result is an empty object, so callers check isEmpty before using it.
        devserver::StayFilter all;
        all.from = ymdOf(dayNumber(market().today()) - 60);
        all.to = ymdOf(dayNumber(market().today()) + 90);
        for (const QJsonValue &v : market().stays(all)) {
            if (keep(v.toObject()))
                return v.toObject();
        }
        return {};
    }

    // A booking with the given status whose source is anything but OWNER.
    static bool guestBooking(const QJsonObject &b, const char *status)
    {
        return b.value(QLatin1String("status")).toString() == QLatin1String(status) &&
               b.value(QLatin1String("source")).toString() != QLatin1String("OWNER");
    }

    QString id(const QJsonObject &b) { return b.value(QLatin1String("id")).toString(); }

    // Replaces the signed-in member's role and permissions for the rest of the current test, so
    // later calls show what that role is refused.
    void setMember(const QString &role, const QStringList &permissions)
    {
        testing::run(rig->client->putJson(
            QStringLiteral("/dev/member"),
            QJsonObject{{QStringLiteral("role"), role},
                        {QStringLiteral("permissions"), QJsonArray::fromStringList(permissions)}}));
    }

private slots:
    // The development server on 18 March 2026, the partner signed in; the live state is not
    // loaded.
    void init()
    {
        // The clock is fixed at 09:00 UTC, and the reply-clock minutes in inboxClock are counted
        // from this instant.
        now = QDateTime(QDate(2026, 3, 18), QTime(9, 0), Qt::UTC);
        rig = std::make_unique<testrig::ScreenRig>(
            testrig::Options{.start = false, .clock = [this] { return now; }});
        QVERIFY(rig->server->isListening());
    }

    void cleanup() { rig.reset(); }

    // A payment and a refund move the balance; a retried reference records once.
    void paymentsMoveTheBalance()
    {
        // At least 20000 must be due, so the 15000 payment below cannot be refused as an
        // overpayment.
        const QJsonObject b = bookingWhere([](const QJsonObject &o) {
            return guestBooking(o, "CHECKED_IN") &&
                   o.value(QLatin1String("balanceDueMinor")).toInteger() >= 20000;
        });
        QVERIFY(!b.isEmpty());
        const Folio before = testing::run(ops().folio(kOrg, id(b)));
        QCOMPARE(before.totalMinor, b.value(QLatin1String("totalMinor")).toInteger());
        QVERIFY(before.depositPaidMinor > 0);
        // The due is the total less the deposit paid and what the owner has received.
        QCOMPARE(before.dueMinor,
                 before.totalMinor - before.depositPaidMinor - before.ownerReceivedMinor);

        const Folio paid =
            testing::run(ops().addPayment(kOrg, id(b), pay("PAYMENT", 15000, "pay-1")));
        QCOMPARE(paid.dueMinor, before.dueMinor - 15000);
        QCOMPARE(paid.ownerReceivedMinor, before.ownerReceivedMinor + 15000);
        // The same reference "pay-1" again leaves the due and the number of payments unchanged: a
        // retry is not counted twice.
        const Folio again =
            testing::run(ops().addPayment(kOrg, id(b), pay("PAYMENT", 15000, "pay-1")));
        QCOMPARE(again.dueMinor, paid.dueMinor);
        QCOMPARE(again.payments.size(), paid.payments.size());

        // A refund lowers what was received, so the due grows by its amount: a due of D after the
        // payment becomes D + 5000.
        const Folio refunded =
            testing::run(ops().addPayment(kOrg, id(b), pay("REFUND", 5000, "pay-2")));
        QCOMPARE(refunded.dueMinor, paid.dueMinor + 5000);
        QCOMPARE(refunded.payments.last().kind, QStringLiteral("REFUND"));
        QCOMPARE(refunded.payments.last().amountMinor, 5000);
        // The booking list's balance follows.
        const QJsonObject listed =
            bookingWhere([&](const QJsonObject &o) { return id(o) == id(b); });
        QCOMPARE(listed.value(QLatin1String("balanceDueMinor")).toInteger(), refunded.dueMinor);
    }

    void paymentRefusals_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<qint64>("overDue"); // added to the due (payment) or received (refund)
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("code");
        QTest::newRow("more than due") << "PAYMENT" << qint64(1) << "CASH"
                                       << "OVERPAID";
        QTest::newRow("refund over received") << "REFUND" << qint64(1) << "CASH"
                                              << "REFUND_TOO_LARGE";
        QTest::newRow("unknown method") << "PAYMENT" << qint64(0) << "CHEQUE"
                                        << "VALIDATION";
        QTest::newRow("unknown kind") << "GIFT" << qint64(0) << "CASH"
                                      << "VALIDATION";
    }

    void paymentRefusals()
    {
        QFETCH(QString, kind);
        QFETCH(qint64, overDue);
        QFETCH(QString, method);
        QFETCH(QString, code);
        // A completed stay is picked because it owes nothing but has received money that can be
        // refunded.
        const QJsonObject b =
            bookingWhere([](const QJsonObject &o) { return guestBooking(o, "COMPLETED"); });
        QVERIFY(!b.isEmpty());
        // A completed stay owes nothing but has received its balance.
        const Folio f = testing::run(ops().folio(kOrg, id(b)));
        QVERIFY(f.ownerReceivedMinor > 100);
        // Refunding 100 opens a due of 100 so the payment rows have something to exceed. The check
        // above makes sure more than 100 was received.
        testing::run(ops().addPayment(kOrg, id(b), pay("REFUND", 100, "pay-open")));
        const Folio open = testing::run(ops().folio(kOrg, id(b)));
        // Refunds are measured against what was received and payments against what is due. Adding
        // overDue of 1 goes one minor unit over the limit; rows with 0 fail only on their method
        // or kind.
        const qint64 base =
            kind == QLatin1String("REFUND") ? open.ownerReceivedMinor : open.dueMinor;
        QCOMPARE(
            failureOf(ops().addPayment(kOrg, id(b), pay(kind, base + overDue, "pay-x", method))),
            code);
        // A refused request must leave the due as it was.
        QCOMPARE(testing::run(ops().folio(kOrg, id(b))).dueMinor, open.dueMinor);
    }

    void invoiceIssuedOnce()
    {
        const QJsonObject b =
            bookingWhere([](const QJsonObject &o) { return guestBooking(o, "CHECKED_IN"); });
        // No invoice exists before one is issued.
        QCOMPARE(failureOf(ops().invoice(kOrg, id(b))), QStringLiteral("NOT_FOUND"));
        const QJsonObject issued = testing::run(ops().issueInvoice(kOrg, id(b)));
        QVERIFY(issued.value(QLatin1String("code")).toString().startsWith(QLatin1String("INV-")));
        for (const char *key : {"issuedAt", "organization", "booking", "guest", "lines",
                                "totalMinor", "paidMinor", "dueMinor"})
            QVERIFY2(issued.contains(QLatin1String(key)), key);
        // Issuing a second time returns the same invoice code rather than a new one.
        QCOMPARE(testing::run(ops().issueInvoice(kOrg, id(b))).value(QLatin1String("code")),
                 issued.value(QLatin1String("code")));
        QCOMPARE(testing::run(ops().invoice(kOrg, id(b))).value(QLatin1String("code")),
                 issued.value(QLatin1String("code")));
    }

    void guestsRegister()
    {
        // The booking must hold at least 2 guests, so one registered guest stays within it.
        const QJsonObject b = bookingWhere([](const QJsonObject &o) {
            return guestBooking(o, "CONFIRMED") &&
                   o.value(QLatin1String("guests")).toInteger() >= 2;
        });
        QVERIFY(!b.isEmpty());
        GuestEntry e;
        e.fullName = QStringLiteral("Nour Haddad");
        e.birthDate = QStringLiteral("1992-05-30");
        e.nationality = QStringLiteral("DZ");
        e.idType = QStringLiteral("PASSPORT");
        e.idNumber = QStringLiteral("P1234567");
        testing::run(ops().addGuest(kOrg, id(b), e));
        // A different name with "p123 4567" is still refused as a duplicate of "P1234567", so the
        // match ignores case and spaces in the number but not the name.
        GuestEntry same = e;
        same.fullName = QStringLiteral("Someone Else");
        same.idNumber = QStringLiteral("p123 4567");
        QCOMPARE(failureOf(ops().addGuest(kOrg, id(b), same)), QStringLiteral("GUEST_DUPLICATE"));
        GuestEntry bad = e;
        bad.idNumber = QStringLiteral("P12#");
        QCOMPARE(failureOf(ops().addGuest(kOrg, id(b), bad)), QStringLiteral("VALIDATION"));

        // Without reveal, all but the last three characters are masked: the 8-character number is
        // shown as "*****567".
        const QList<GuestEntry> shown = testing::run(ops().guests(kOrg, id(b), false));
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().idNumber, QStringLiteral("*****567"));
        QCOMPARE(testing::run(ops().guests(kOrg, id(b), true)).first().idNumber, e.idNumber);

        // A member with only guests.view may list guests masked, but revealing the numbers is
        // refused.
        setMember(QStringLiteral("RECEPTION"), {QStringLiteral("guests.view")});
        QCOMPARE(failureOf(ops().guests(kOrg, id(b), true)), QStringLiteral("FORBIDDEN_REVEAL"));
        QCOMPARE(testing::run(ops().guests(kOrg, id(b), false)).size(), 1);

        // The entry is removed through the id from the masked list, and masking does not hide that
        // id.
        testing::run(ops().removeGuest(kOrg, id(b), *shown.first().id));
        QVERIFY(testing::run(ops().guests(kOrg, id(b), false)).isEmpty());
    }

    void modifyRefusals_data()
    {
        QTest::addColumn<QString>("which"); // the booking picked
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("code");
        // A guest booking may not move its arrival or set a price. An owner booking refuses a null
        // total. An empty body is refused. A completed booking refuses any change with
        // INVALID_STATE.
        QTest::newRow("guest arrival moves")
            << "guest" << QJsonObject{{QStringLiteral("checkIn"), QStringLiteral("2026-03-30")}}
            << "VALIDATION";
        QTest::newRow("guest price set")
            << "guest" << QJsonObject{{QStringLiteral("totalMinor"), 100}} << "VALIDATION";
        QTest::newRow("owner total not an amount")
            << "owner" << QJsonObject{{QStringLiteral("totalMinor"), QJsonValue::Null}}
            << "VALIDATION";
        QTest::newRow("nothing") << "guest" << QJsonObject() << "VALIDATION";
        QTest::newRow("closed booking")
            << "completed"
            << QJsonObject{{QStringLiteral("checkOut"), QStringLiteral("2026-04-30")}}
            << "INVALID_STATE";
    }

    void modifyRefusals()
    {
        QFETCH(QString, which);
        QFETCH(QJsonObject, body);
        QFETCH(QString, code);
        // "owner" takes the first OWNER booking whatever its status, "guest" a checked-in guest
        // booking, and anything else a completed one.
        const QJsonObject b = bookingWhere([&](const QJsonObject &o) {
            if (which == QLatin1String("owner"))
                return o.value(QLatin1String("source")).toString() == QLatin1String("OWNER");
            return guestBooking(o, which == QLatin1String("guest") ? "CHECKED_IN" : "COMPLETED");
        });
        QVERIFY(!b.isEmpty());
        QCOMPARE(failureOf(ops().modify(kOrg, id(b), body)), code);
    }

    void modifyMovesTheStay()
    {
        const qint64 today = dayNumber(market().today());
        // The check-out must be at least two days ahead, so ending one night earlier still leaves
        // it after today.
        const QJsonObject b = bookingWhere([&](const QJsonObject &o) {
            return guestBooking(o, "CHECKED_IN") &&
                   dayNumber(o.value(QLatin1String("checkOut")).toString()) >= today + 2;
        });
        QVERIFY(!b.isEmpty());
        // The other stay may be of any source. It holds a different unit still occupied after
        // today, so moving b there must fail with NOT_AVAILABLE.
        const QJsonObject other = bookingWhere([&](const QJsonObject &o) {
            return o.value(QLatin1String("status")).toString() == QLatin1String("CHECKED_IN") &&
                   o.value(QLatin1String("unitId")) != b.value(QLatin1String("unitId")) &&
                   dayNumber(o.value(QLatin1String("checkOut")).toString()) > today;
        });
        QVERIFY(!other.isEmpty());
        QCOMPARE(
            failureOf(ops().modify(
                kOrg, id(b), {{QStringLiteral("unitId"), other.value(QLatin1String("unitId"))}})),
            QStringLiteral("NOT_AVAILABLE"));

        const qint64 first = dayNumber(b.value(QLatin1String("checkIn")).toString());
        const qint64 end = dayNumber(b.value(QLatin1String("checkOut")).toString()) - 1;
        testing::run(ops().modify(kOrg, id(b), {{QStringLiteral("checkOut"), ymdOf(end)}}));
        // The stay is read straight from the server's state, and the same pointer is read again
        // after the note calls below.
        const devserver::Stay *s = market().findStay(id(b));
        QCOMPARE(s->checkOut, ymdOf(end));
        // The new total is the nightly list price times the remaining nights. For example, 60000
        // over 3 periods is 20000 a night, so after shortening to 2 nights the total is 40000.
        const qint64 nightly = b.value(QLatin1String("listPriceMinor")).toInteger() /
                               b.value(QLatin1String("periods")).toInteger();
        QCOMPARE(s->totalMinor, nightly * (end - first));

        testing::run(ops().setNote(kOrg, id(b), QStringLiteral("Late arrival")));
        QCOMPARE(s->note, std::optional(QStringLiteral("Late arrival")));
        // Sending no note clears the stored one rather than leaving it.
        testing::run(ops().setNote(kOrg, id(b), std::nullopt));
        QCOMPARE(s->note, std::nullopt);
    }

    void conversationAndTemplates()
    {
        const QJsonObject b =
            bookingWhere([](const QJsonObject &o) { return guestBooking(o, "CONFIRMED"); });
        const int before = int(testing::run(ops().messages(kOrg, id(b))).size());
        // The server trims the text and records it as sent by HOST.
        testing::run(ops().sendMessage(kOrg, id(b), QStringLiteral("  Welcome!  ")));
        const QList<ChatMessage> after = testing::run(ops().messages(kOrg, id(b)));
        QCOMPARE(after.size(), before + 1);
        QCOMPARE(after.last().sender, QStringLiteral("HOST"));
        QCOMPARE(after.last().body, QStringLiteral("Welcome!"));

        // An OWNER booking has no guest account, so it cannot be messaged.
        const QJsonObject owner = bookingWhere([](const QJsonObject &o) {
            return o.value(QLatin1String("source")).toString() == QLatin1String("OWNER");
        });
        QCOMPARE(failureOf(ops().sendMessage(kOrg, id(owner), QStringLiteral("Hi"))),
                 QStringLiteral("NO_GUEST_ACCOUNT"));

        // The preview fills {guest} with the booking's guestName and {number} with its number.
        testing::run(ops().saveTemplate(kOrg, QStringLiteral("Key"),
                                        QStringLiteral("{guest}: booking #{number}")));
        const QList<Template> templates = testing::run(ops().templates(kOrg));
        QCOMPARE(templates.last().title, QStringLiteral("Key"));
        QCOMPARE(testing::run(ops().previewTemplate(kOrg, id(b), templates.last().id)),
                 b.value(QLatin1String("guestName")).toString() + QStringLiteral(": booking #") +
                     QString::number(b.value(QLatin1String("number")).toInteger()));

        // messages.use alone does not allow saving templates.
        setMember(QStringLiteral("RECEPTION"), {QStringLiteral("messages.use")});
        QCOMPARE(failureOf(ops().saveTemplate(kOrg, QStringLiteral("T"), QStringLiteral("B"))),
                 QStringLiteral("FORBIDDEN"));
    }

    // The reply clock runs on the server's time.
    void inboxClock()
    {
        // The reply target is 60 minutes. The first conversation's minutesLeft is 60 − 95 = −35,
        // which marks it overdue, and the second's is 60 − 25 = 35. Three messages are unread in
        // all.
        const Inbox first = testing::run(ops().inbox(kOrg, false));
        QCOMPARE(first.replyTargetMinutes, 60);
        QCOMPARE(first.awaiting, 2);
        QCOMPARE(first.overdue, 1);
        QVERIFY(first.avgReplyMinutes.has_value());
        QCOMPARE(first.conversations.first().minutesLeft, std::optional<qint64>(60 - 95));
        QVERIFY(first.conversations.first().overdue);
        QCOMPARE(first.conversations.first().unread, 2);
        QCOMPARE(first.conversations.at(1).minutesLeft, std::optional<qint64>(60 - 25));
        QVERIFY(!first.conversations.at(1).overdue);
        QCOMPARE(testing::run(ops().unreadMessages(kOrg)), 3);

        // Passing true lists only the 2 conversations awaiting a reply, out of more.
        const Inbox awaiting = testing::run(ops().inbox(kOrg, true));
        QCOMPARE(awaiting.conversations.size(), 2);
        QVERIFY(first.conversations.size() > 2);

        // Forty minutes later, with the target raised to 90, the second conversation has 90 − 65 =
        // 25 minutes left, and one conversation is still overdue.
        now = now.addSecs(40 * 60);
        testing::run(ops().saveMessageSettings(kOrg, false, 90));
        const Inbox later = testing::run(ops().inbox(kOrg, false));
        QVERIFY(!later.notifyOverdue);
        QCOMPARE(later.conversations.at(1).minutesLeft, std::optional<qint64>(90 - 65));
        QCOMPARE(later.overdue, 1);

        // Reading a conversation clears its unread count; answering ends the wait.
        const QString bookingId = first.conversations.first().bookingId;
        testing::run(ops().messages(kOrg, bookingId));
        testing::run(ops().sendMessage(kOrg, bookingId, QStringLiteral("On our way.")));
        const Inbox answered = testing::run(ops().inbox(kOrg, false));
        QCOMPARE(answered.awaiting, 1);
        QCOMPARE(answered.overdue, 0);
        QCOMPARE(testing::run(ops().unreadMessages(kOrg)), 1);

        // Reply targets of 4 and 1441 minutes are both refused.
        for (qint64 refused : {4, 1441})
            QCOMPARE(failureOf(ops().saveMessageSettings(kOrg, true, refused)),
                     QStringLiteral("VALIDATION"));
    }

    void complaintWindow()
    {
        RuvoRadoApi &gaps = *rig->api->gaps();
        const QJsonObject b =
            bookingWhere([](const QJsonObject &o) { return guestBooking(o, "CHECKED_IN"); });
        // A checked-in stay has no complaint filed yet and offers six reasons.
        QVERIFY(!testing::run(gaps.complaint(id(b))).filedReason);
        QCOMPARE(testing::run(gaps.complaint(id(b))).reasons.size(), 6);
        // OTHER needs a note, and one letter wrapped in spaces is refused as missing.
        QCOMPARE(failureOf(gaps.complain(id(b), QStringLiteral("OTHER"), QStringLiteral(" a "))),
                 QStringLiteral("NOTE_REQUIRED"));
        testing::run(gaps.complain(id(b), QStringLiteral("DAMAGE"), QString()));
        QCOMPARE(testing::run(gaps.complaint(id(b))).filedReason,
                 std::optional(QStringLiteral("DAMAGE")));
        // A stay takes only one complaint.
        QCOMPARE(failureOf(gaps.complain(id(b), QStringLiteral("DAMAGE"), QString())),
                 QStringLiteral("ALREADY_COMPLAINED"));

        const QJsonObject confirmed =
            bookingWhere([](const QJsonObject &o) { return guestBooking(o, "CONFIRMED"); });
        // A confirmed stay that has not begun cannot take a complaint.
        QCOMPARE(failureOf(gaps.complain(id(confirmed), QStringLiteral("DAMAGE"), QString())),
                 QStringLiteral("COMPLAINT_NOT_OPEN"));

        const QJsonObject done =
            bookingWhere([](const QJsonObject &o) { return guestBooking(o, "COMPLETED"); });
        // The clock is set to noon eight days after the completed stay's check-out, which is past
        // the complaint window.
        now = QDateTime(
                  QDate::fromString(done.value(QLatin1String("checkOut")).toString(), Qt::ISODate),
                  QTime(12, 0), Qt::UTC)
                  .addDays(8);
        QCOMPARE(failureOf(gaps.complain(id(done), QStringLiteral("DAMAGE"), QString())),
                 QStringLiteral("COMPLAINT_WINDOW_CLOSED"));
    }
};

// Unlike the rules test, this one starts a full application object for the rig.
QTEST_MAIN(TestBookingFileServer)
#include "tst_booking_file_server.moc"
