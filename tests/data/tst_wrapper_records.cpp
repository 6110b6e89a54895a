// Records of the help, points, invitation and partner-pay replies, the map place, the QR matrix
// and the coordinate texts of the geocoding queries.

#include "data/geocode_api.h"
#include "domain/format_error.h"
#include "domain/geo_place.h"
#include "domain/help_records.h"
#include "domain/invite_records.h"
#include "domain/json_text.h"
#include "domain/partner_pay_records.h"
#include "domain/points_records.h"
#include "domain/qr_matrix.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {
// Parses any JSON value, scalars included, by wrapping the text in an array and taking element 0.
// Text that does not parse gives an empty array, so at(0) yields an undefined value.
QJsonValue J(const char *json)
{
    return QJsonDocument::fromJson(QByteArray("[") + json + "]").array().at(0);
}

// Object form of J; anything that is not an object gives an empty object.
QJsonObject O(const char *json)
{
    return J(json).toObject();
}

QString opt(const std::optional<QString> &s)
{
    return s.value_or(QStringLiteral("<none>"));
}

// The error-correction level written in the symbol's first format information copy:
// 1 L, 0 M, 3 Q, 2 H.
int eccLevelOf(const QrMatrix &m)
{
    // The matrix is indexed row first, so bit(x, y) reads row y, column x.
    auto bit = [&](int x, int y) { return m.at(y).at(x) ? 1 : 0; };
    int bits = 0;
    // Reads the 15 format bits beside the top-left finder: row 8, columns 0 to 5, then (7,8),
    // (8,8), (8,7), then column 8, rows 5 up to 0. Column 6 and row 6 are skipped because they
    // belong to the timing patterns.
    for (int x = 0; x <= 5; ++x)
        bits = (bits << 1) | bit(x, 8);
    bits = (bits << 1) | bit(7, 8);
    bits = (bits << 1) | bit(8, 8);
    bits = (bits << 1) | bit(8, 7);
    for (int y = 5; y >= 0; --y)
        bits = (bits << 1) | bit(8, y);
    // The XOR with 0x5412 removes the format mask; bits 13 and 14 of the result then hold the
    // level, so a level M symbol gives 0.
    return ((bits ^ 0x5412) >> 13) & 3;
}

// A 7 by 7 finder pattern with its top-left module at (x, y).
bool finderAt(const QrMatrix &m, int x, int y)
{
    // Expects a dark outer ring and a dark 3 by 3 core with a light ring between them; any module
    // out of place fails the match.
    for (int r = 0; r < 7; ++r) {
        for (int c = 0; c < 7; ++c) {
            const bool ring = r == 0 || r == 6 || c == 0 || c == 6;
            const bool core = r >= 2 && r <= 4 && c >= 2 && c <= 4;
            if (m.at(y + r).at(x + c) != (ring || core))
                return false;
        }
    }
    return true;
}
} // namespace

// Declared before the tests use them: a declaration after the first use is an error in
// optimised builds.
Q_DECLARE_METATYPE(PointsService)
Q_DECLARE_METATYPE(PointsEntryKind)
Q_DECLARE_METATYPE(std::function<void()>)

class TestWrapperRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void supportContact_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("tel");
        QTest::addColumn<QString>("whatsapp");
        QTest::addColumn<QString>("agentName");
        const QString none = QStringLiteral("<none>");
        // Adds source AGENT, so each row spells out only the fields it tests.
        auto agent = [](QJsonObject o) {
            o.insert(QStringLiteral("source"), QStringLiteral("AGENT"));
            return QJsonValue(o);
        };
        auto whatsapp = [&](const char *link) {
            return agent({{QStringLiteral("whatsapp"), QString::fromUtf8(link)}});
        };
        QTest::newRow("a text") << QJsonValue("AGENT") << "NONE" << none << none << none << none;
        QTest::newRow("a list") << QJsonValue(QJsonArray{}) << "NONE" << none << none << none
                                << none;
        QTest::newRow("nothing") << QJsonValue() << "NONE" << none << none << none << none;
        QTest::newRow("unknown source") << J(R"({"source": "OTHER", "phone": "0555"})") << "NONE"
                                        << none << none << none << none;
        QTest::newRow("source not a text")
            << J(R"({"source": 1, "phone": "0555"})") << "NONE" << none << none << none << none;
        // A blank phone counts as no phone at all.
        QTest::newRow("blank phone")
            << agent({{"phone", "  "}}) << "AGENT" << none << none << none << none;
        // The phone is shown trimmed but keeps its inner spaces. The tel URI drops spaces, dashes,
        // dots and parentheses, so " 0555 12 34 56 " gives tel:0555123456.
        QTest::newRow("local phone in groups")
            << J(R"({"source": "PLATFORM", "phone": " 0555 12 34 56 "})") << "PLATFORM"
            << "0555 12 34 56"
            << "tel:0555123456" << none << none;
        QTest::newRow("international phone") << agent({{"phone", "+213 555 12 34 56"}}) << "AGENT"
                                             << "+213 555 12 34 56"
                                             << "tel:+213555123456" << none << none;
        QTest::newRow("phone with dashes") << agent({{"phone", "0555-12-34"}}) << "AGENT"
                                           << "0555-12-34"
                                           << "tel:05551234" << none << none;
        QTest::newRow("phone with dots") << agent({{"phone", "0555.12.34.56"}}) << "AGENT"
                                         << "0555.12.34.56"
                                         << "tel:0555123456" << none << none;
        // Spaces, parentheses, the dash and the dot all drop out, giving tel:+21305551234; the
        // digit in parentheses stays.
        QTest::newRow("phone with parentheses")
            << agent({{"phone", "+213 (0) 555-12.34"}}) << "AGENT"
            << "+213 (0) 555-12.34"
            << "tel:+21305551234" << none << none;
        // Once the separators are dropped no digit is left, so the phone is shown but no URI is
        // made.
        QTest::newRow("separators only") << agent({{"phone", "-(.)-"}}) << "AGENT"
                                         << "-(.)-" << none << none << none;
        // A plus still counts as leading when only separators come before it.
        QTest::newRow("plus after a parenthesis") << agent({{"phone", "(+213) 555"}}) << "AGENT"
                                                  << "(+213) 555"
                                                  << "tel:+213555" << none << none;
        // A slash, a semicolon parameter, a plus after a digit, a plus with no digits, and
        // non-ASCII digits each leave the phone displayed but give no tel URI.
        QTest::newRow("slash stays refused") << agent({{"phone", "0555/12"}}) << "AGENT"
                                             << "0555/12" << none << none << none;
        QTest::newRow("phone with a parameter") << agent({{"phone", "0555;ext=1"}}) << "AGENT"
                                                << "0555;ext=1" << none << none << none;
        QTest::newRow("plus inside") << agent({{"phone", "12+3"}}) << "AGENT"
                                     << "12+3" << none << none << none;
        QTest::newRow("plus alone") << agent({{"phone", "+"}}) << "AGENT"
                                    << "+" << none << none << none;
        QTest::newRow("Arabic-Indic digits")
            << agent({{"phone", QStringLiteral("\u0660\u0665\u0665")}}) << "AGENT"
            << QStringLiteral("\u0660\u0665\u0665") << none << none << none;
        // The agent name is trimmed of surrounding blanks.
        QTest::newRow("agent name trimmed")
            << agent({{"agentName", "  Samir "}}) << "AGENT" << none << none << none << "Samir";
        // A chat link is kept only as an https link whose host is exactly the one given here,
        // compared without case, with no user info, port, leading blank, other scheme, or a host
        // that only begins or contains that name. Every refused link leaves the source as it is
        // and drops only the link.
        QTest::newRow("click-to-chat link") << whatsapp("https://wa.me/213555123456") << "AGENT"
                                            << none << none << "https://wa.me/213555123456" << none;
        QTest::newRow("host in capitals")
            << whatsapp("https://WA.ME/1") << "AGENT" << none << none << "https://WA.ME/1" << none;
        QTest::newRow("plain http")
            << whatsapp("http://wa.me/1") << "AGENT" << none << none << none << none;
        QTest::newRow("longer host")
            << whatsapp("https://wa.me.evil.example/1") << "AGENT" << none << none << none << none;
        QTest::newRow("prefix then user info")
            << whatsapp("https://wa.me@evil.example/1") << "AGENT" << none << none << none << none;
        QTest::newRow("user info")
            << whatsapp("https://user@wa.me/1") << "AGENT" << none << none << none << none;
        QTest::newRow("explicit port")
            << whatsapp("https://wa.me:8443/1") << "AGENT" << none << none << none << none;
        QTest::newRow("leading blank")
            << whatsapp(" https://wa.me/1") << "AGENT" << none << none << none << none;
        QTest::newRow("host in the path")
            << whatsapp("https://evil.example/wa.me/1") << "AGENT" << none << none << none << none;
        QTest::newRow("script") << whatsapp("javascript:alert(1)") << "AGENT" << none << none
                                << none << none;
    }

    void supportContact()
    {
        QFETCH(QJsonValue, value);
        QFETCH(QString, source);
        QFETCH(QString, phone);
        QFETCH(QString, tel);
        QFETCH(QString, whatsapp);
        QFETCH(QString, agentName);
        // Besides the fields, hasPhone, hasWhatsapp and whatsappUri must agree with them, and any
        // tel URI given has the tel scheme.
        const SupportContact c = SupportContact::fromValue(value);
        QCOMPARE(c.source, source);
        QCOMPARE(opt(c.phone), phone);
        QCOMPARE(c.hasPhone(), c.phone.has_value());
        const std::optional<QUrl> telUri = c.telUri();
        QCOMPARE(telUri ? telUri->toString() : QStringLiteral("<none>"), tel);
        if (telUri)
            QCOMPARE(telUri->scheme(), QStringLiteral("tel"));
        QCOMPARE(opt(c.whatsapp), whatsapp);
        QCOMPARE(c.hasWhatsapp(), c.whatsapp.has_value());
        QCOMPARE(c.whatsappUri().has_value(), c.whatsapp.has_value());
        QCOMPARE(opt(c.agentName), agentName);
    }

    void helpState()
    {
        // A null agent means no agent; the support contact then defaults to source NONE.
        const HelpState none = HelpState::fromJson(O(R"({"agent": null})"));
        QVERIFY(!none.hasAgent);
        QCOMPARE(none.agentName, std::nullopt);
        QVERIFY(none.requests.isEmpty());
        QCOMPARE(none.support.source, QStringLiteral("NONE"));

        // An empty agent object still counts as an agent, only without a name.
        const HelpState unnamed = HelpState::fromJson(O(R"({"agent": {}})"));
        QVERIFY(unnamed.hasAgent);
        QCOMPARE(unnamed.agentName, std::nullopt);

        // Missing request fields fall back to topic OTHER, status OPEN, an empty message and no
        // response. A createdAt that does not parse is simply absent.
        const HelpState s = HelpState::fromJson(O(R"({"requests": [
            {"id": "h1"},
            {"id": "h2", "topic": "PAYMENT", "message": "m", "status": "ANSWERED",
             "response": "r", "createdAt": "2026-03-10T10:00:00Z"},
            {"id": "h3", "createdAt": "yesterday"}]})"));
        QCOMPARE(s.requests.size(), 3);
        const HelpRequest &plain = s.requests.at(0);
        QCOMPARE(plain.topic, QStringLiteral("OTHER"));
        QCOMPARE(plain.message, QString());
        QCOMPARE(plain.status, QStringLiteral("OPEN"));
        QCOMPARE(plain.response, std::nullopt);
        QCOMPARE(plain.createdAt, std::nullopt);
        const HelpRequest &full = s.requests.at(1);
        QCOMPARE(full.topic, QStringLiteral("PAYMENT"));
        QCOMPARE(full.response, QStringLiteral("r"));
        QVERIFY(full.createdAt);
        // The time is held as local time, yet it compares equal to the UTC instant because
        // QDateTime compares instants.
        QCOMPARE(full.createdAt->timeSpec(), Qt::LocalTime);
        QCOMPARE(*full.createdAt, QDateTime(QDate(2026, 3, 10), QTime(10, 0), Qt::UTC));
        QCOMPARE(s.requests.at(2).createdAt, std::nullopt);

        // A request without an id, or one that is not an object, makes the whole reply throw
        // FormatError.
        QVERIFY_THROWS_EXCEPTION(FormatError, HelpState::fromJson(O(R"({"requests": [{}]})")));
        QVERIFY_THROWS_EXCEPTION(FormatError, HelpState::fromJson(O(R"({"requests": ["h1"]})")));
    }

    // A reference of the form op:service:id gives the service and a label of at most the first
    // eight id characters. An unknown service still keeps its label; an empty id, a missing op
    // prefix or no reference gives no label.
    void pointsReference_data()
    {
        QTest::addColumn<QJsonValue>("reference");
        QTest::addColumn<PointsService>("service");
        QTest::addColumn<QString>("label");
        QTest::newRow("stay with a long id")
            << QJsonValue("op:stay:abcdefghijkl") << PointsService::stay << "abcdefgh";
        QTest::newRow("id of eight")
            << QJsonValue("op:delivery:12345678") << PointsService::delivery << "12345678";
        QTest::newRow("service alone") << QJsonValue("op:trip") << PointsService::trip << "<none>";
        QTest::newRow("empty id") << QJsonValue("op:order::x") << PointsService::order << "<none>";
        QTest::newRow("unknown service")
            << QJsonValue("op:flight:x1") << PointsService::unknown << "x1";
        QTest::newRow("no op prefix")
            << QJsonValue("order:1") << PointsService::unknown << "<none>";
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << PointsService::unknown
                                << "<none>";
    }

    void pointsReference()
    {
        QFETCH(QJsonValue, reference);
        QFETCH(PointsService, service);
        QFETCH(QString, label);
        // An amountMinor of -250.9 must come out as -250, cut toward zero, where rounding or
        // flooring would give -251.
        QJsonObject o = O(R"({"postingId": 3, "amountMinor": -250.9,
                              "createdAt": "2026-03-01T10:00:00Z"})");
        // Inserted only when defined, so the absent row tests a missing key rather than a null
        // one.
        if (!reference.isUndefined())
            o.insert(QStringLiteral("reference"), reference);
        const PointsEntry e = PointsEntry::fromJson(o);
        QCOMPARE(e.service, service);
        QCOMPARE(opt(e.label), label);
        QCOMPARE(e.amountMinor, qint64(-250));
    }

    // Only the exact upper-case type texts map to a kind; a different case, an unknown text or no
    // type gives other.
    void pointsKinds_data()
    {
        QTest::addColumn<QJsonValue>("type");
        QTest::addColumn<PointsEntryKind>("kind");
        QTest::newRow("grant") << QJsonValue("REWARD_GRANT") << PointsEntryKind::earned;
        QTest::newRow("redeem") << QJsonValue("POINTS_REDEEM") << PointsEntryKind::redeem;
        QTest::newRow("gift") << QJsonValue("POINTS_GIFT") << PointsEntryKind::gift;
        QTest::newRow("payout") << QJsonValue("PAYOUT") << PointsEntryKind::payout;
        QTest::newRow("reversal") << QJsonValue("REVERSAL") << PointsEntryKind::reversal;
        QTest::newRow("other") << QJsonValue("BONUS") << PointsEntryKind::other;
        QTest::newRow("lower case") << QJsonValue("payout") << PointsEntryKind::other;
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << PointsEntryKind::other;
    }

    void pointsKinds()
    {
        QFETCH(QJsonValue, type);
        QFETCH(PointsEntryKind, kind);
        // refNumber 44 must be read the same whatever the type.
        QJsonObject o = O(R"({"postingId": 3, "amountMinor": 1,
                              "createdAt": "2026-03-01T10:00:00Z", "refNumber": 44})");
        if (!type.isUndefined())
            o.insert(QStringLiteral("type"), type);
        const PointsEntry e = PointsEntry::fromJson(o);
        QCOMPARE(e.kind, kind);
        QCOMPARE(e.refNumber, qint64(44));
    }

    void pointsRecords()
    {
        // Without a customers object, both customer counts are 0.
        const PointsSummary s =
            PointsSummary::fromJson(O(R"({"pointsMinor": 10, "pendingPointsMinor": 2,
                                          "registeredPartners": 5})"));
        QCOMPARE(s.customersTotal, 0);
        QCOMPARE(s.customersActive, 0);
        QCOMPARE(PointsSummary::fromJson(O(R"({"pointsMinor": 1, "pendingPointsMinor": 0,
                                               "customers": {"total": 7, "active": 3}})"))
                     .customersActive,
                 3);
        // A summary without pointsMinor throws.
        QVERIFY_THROWS_EXCEPTION(FormatError,
                                 PointsSummary::fromJson(O(R"({"pendingPointsMinor": 0})")));
        // Unlike help requests, a points entry whose createdAt does not parse throws instead of
        // leaving the time absent.
        QVERIFY_THROWS_EXCEPTION(FormatError,
                                 PointsEntry::fromJson(O(R"({"postingId": 1, "amountMinor": 1,
                                                             "createdAt": "soon"})")));

        // An empty object is a disabled status with balance 0, no limit and no requests.
        const WithdrawalStatus empty = WithdrawalStatus::fromJson(QJsonObject());
        QVERIFY(!empty.enabled);
        QCOMPARE(empty.remainingLimitMinor, std::nullopt);
        QCOMPARE(empty.balanceMinor, 0);
        QVERIFY(empty.requests.isEmpty());
        const WithdrawalStatus w = WithdrawalStatus::fromJson(O(R"({
            "enabled": true, "remainingLimitMinor": 5000, "balanceMinor": 900,
            "requests": [{"id": "w1", "amountMinor": 400, "status": "PAID",
                          "createdAt": "2026-03-01T10:00:00Z"}]})"));
        QVERIFY(w.enabled);
        QCOMPARE(w.remainingLimitMinor, qint64(5000));
        QCOMPARE(w.requests.at(0).status, QStringLiteral("PAID"));
        // A request holding only an id throws.
        QVERIFY_THROWS_EXCEPTION(FormatError,
                                 WithdrawalStatus::fromJson(O(R"({"requests": [{"id": "w1"}]})")));
    }

    // An own text in lang wins even when it is empty. Failing that, an own text in another
    // language is used, Arabic ahead of French. With no own texts, the default in lang is used,
    // then the Arabic default, else the text is empty; a French default is not used for another
    // language.
    void welcomeText_data()
    {
        QTest::addColumn<QJsonValue>("message");
        QTest::addColumn<QJsonValue>("defaults");
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("expected");
        const QJsonValue defaults = J(R"({"fr": "DF", "ar": "DA"})");
        const QJsonValue absent(QJsonValue::Undefined);
        QTest::newRow("own text of another language") << J(R"({"en": "E"})") << defaults << "fr"
                                                      << "E";
        QTest::newRow("own texts empty") << J("{}") << defaults << "fr"
                                         << "DF";
        QTest::newRow("own texts absent") << absent << defaults << "fr"
                                          << "DF";
        QTest::newRow("own texts null") << QJsonValue() << defaults << "fr"
                                        << "DF";
        QTest::newRow("default in Arabic") << absent << defaults << "en"
                                           << "DA";
        QTest::newRow("no default") << absent << J(R"({"fr": "DF"})") << "en"
                                    << "";
        QTest::newRow("Arabic before French") << J(R"({"ar": "A", "fr": "F"})") << defaults << "en"
                                              << "A";
        QTest::newRow("own text of the language")
            << J(R"({"ar": "A", "en": "E"})") << defaults << "en"
            << "E";
        QTest::newRow("present empty text") << J(R"({"fr": "", "ar": "A"})") << defaults << "fr"
                                            << "";
    }

    void welcomeText()
    {
        QFETCH(QJsonValue, message);
        QFETCH(QJsonValue, defaults);
        QFETCH(QString, lang);
        QFETCH(QString, expected);
        // The other fields are there only so that fromJson accepts the object; welcomeDefaults is
        // inserted exactly as the row gives it.
        QJsonObject o = O(R"({"code": "C", "url": "u", "displayUrl": "d",
                              "reward": {"status": "X"}})");
        o.insert(QStringLiteral("welcomeDefaults"), defaults);
        if (!message.isUndefined())
            o.insert(QStringLiteral("welcomeMessage"), message);
        QCOMPARE(InviteInfo::fromJson(o).welcomeFor(lang), expected);
    }

    // Each row wraps one fromJson call in a function, so a single test body can require
    // FormatError. The rows cover a missing url or defaults, an own text that is not a text, and
    // counters that are missing, fractional or given as texts.
    void inviteRecordsRefuseMalformedReplies_data()
    {
        QTest::addColumn<std::function<void()>>("read");
        auto info = [](const char *json) {
            return std::function<void()>([json] { (void)InviteInfo::fromJson(O(json)); });
        };
        auto stats = [](const char *json) {
            return std::function<void()>([json] { (void)InviteStats::fromJson(O(json)); });
        };
        QTest::newRow("no url") << info(R"({"code": "C", "displayUrl": "d",
                                            "welcomeDefaults": {}})");
        QTest::newRow("no defaults") << info(R"({"code": "C", "url": "u", "displayUrl": "d"})");
        QTest::newRow("own text not a text")
            << info(R"({"code": "C", "url": "u", "displayUrl": "d", "welcomeDefaults": {},
                        "welcomeMessage": {"fr": 1}})");
        QTest::newRow("stats without ordered") << stats(R"({"scanned": 1, "registered": 1})");
        QTest::newRow("fraction") << stats(R"({"scanned": 1.5, "registered": 1, "ordered": 0})");
        QTest::newRow("text counter")
            << stats(R"({"scanned": "1", "registered": 1, "ordered": 0})");
    }

    void inviteRecordsRefuseMalformedReplies()
    {
        QFETCH(std::function<void()>, read);
        QVERIFY_THROWS_EXCEPTION(FormatError, read());
    }

    void partnerPayRecords()
    {
        // An empty balance reads as status OK with nothing due.
        const PartnerBalance zero = PartnerBalance::fromJson(QJsonObject());
        QCOMPARE(zero.status, QStringLiteral("OK"));
        QCOMPARE(zero.dueMinor(), 0);
        // dueMinor is the debt of a negative balance in whole units, so -1200.7 gives 1200, and a
        // positive balance gives 0.
        QCOMPARE(PartnerBalance::fromJson(O(R"({"balanceMinor": -1200.7})")).dueMinor(), 1200);
        QCOMPARE(PartnerBalance::fromJson(O(R"({"balanceMinor": 500})")).dueMinor(), 0);

        // An account must be an object with a non-empty number and at least one method; the holder
        // defaults to empty text.
        QVERIFY(!PaymentAccount::fromValue(J(R"({"methods": ["CCP"], "accountNumber": ""})")));
        QVERIFY(!PaymentAccount::fromValue(J(R"({"methods": [], "accountNumber": "1"})")));
        QVERIFY(!PaymentAccount::fromValue(J(R"({"accountNumber": "1"})")));
        QVERIFY(!PaymentAccount::fromValue(J(R"("0079")")));
        const auto account = PaymentAccount::fromValue(
            J(R"({"methods": ["BARIDIMOB", "CCP"], "accountNumber": "0079"})"));
        QVERIFY(account);
        QCOMPARE(account->methods, QStringList({"BARIDIMOB", "CCP"}));
        QCOMPARE(account->accountHolder, QString());

        // A proof keeps its reject reason and confirmed amount; with no account in the reply there
        // is none, and a proof that is not an object throws.
        const PaymentView view = PaymentView::fromJson(O(R"({"proofs": [
            {"id": "p1", "method": "CCP", "amountMinor": 100, "paidOn": "2025-03-07",
             "status": "REJECTED", "rejectReason": "blurred", "confirmedAmountMinor": 90}]})"));
        QVERIFY(!view.account);
        QCOMPARE(view.proofs.at(0).rejectReason, QStringLiteral("blurred"));
        QCOMPARE(view.proofs.at(0).confirmedAmountMinor, qint64(90));
        QVERIFY_THROWS_EXCEPTION(FormatError, PaymentView::fromJson(O(R"({"proofs": [1]})")));

        // An empty statement has no lines, is not truncated and has used nothing.
        const PartnerStatement empty = PartnerStatement::fromJson(QJsonObject());
        QVERIFY(empty.lines.isEmpty());
        QVERIFY(!empty.truncated);
        QCOMPARE(empty.usedMinor, 0);
        // The commission 1500.9 is cut to 1500. An empty item still makes a line, with absent
        // number and order amount and an empty time. The text "true" does not set truncated, and
        // an item that is not an object throws.
        const PartnerStatement s = PartnerStatement::fromJson(O(R"({
            "commissions": {"items": [{"number": 12, "at": "2024-03-05T10:15:00Z",
                                       "commissionMinor": 1500.9}, {}],
                            "truncated": "true"},
            "dueMinor": 1500, "paidMinor": 200, "gift": {"usedMinor": 100},
            "balanceMinor": -1200})"));
        QCOMPARE(s.lines.size(), 2);
        QCOMPARE(s.lines.at(0).commissionMinor, 1500);
        QCOMPARE(s.lines.at(1).number, std::nullopt);
        QCOMPARE(s.lines.at(1).orderMinor, std::nullopt);
        QCOMPARE(s.lines.at(1).at, QString());
        QVERIFY(!s.truncated); // only the JSON true counts
        QCOMPARE(s.usedMinor, 100);
        QVERIFY_THROWS_EXCEPTION(
            FormatError, PartnerStatement::fromJson(O(R"({"commissions": {"items": ["x"]}})")));
    }

    // A place needs numeric lat and lng and a non-empty text; any other shape, or no object at
    // all, gives none.
    void geoPlace_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<bool>("place");
        QTest::newRow("whole") << J(R"({"lat": 36.19, "lng": 5.41, "text": "Rue 1"})") << true;
        QTest::newRow("whole numbers") << J(R"({"lat": 36, "lng": 5, "text": "x"})") << true;
        QTest::newRow("empty text") << J(R"({"lat": 36, "lng": 5, "text": ""})") << false;
        QTest::newRow("no text") << J(R"({"lat": 36, "lng": 5})") << false;
        QTest::newRow("text coordinate") << J(R"({"lat": "36", "lng": 5, "text": "x"})") << false;
        QTest::newRow("null coordinate") << J(R"({"lat": null, "lng": 5, "text": "x"})") << false;
        QTest::newRow("a list") << J("[36, 5]") << false;
        QTest::newRow("nothing") << QJsonValue() << false;
    }

    void geoPlace()
    {
        QFETCH(QJsonValue, value);
        QFETCH(bool, place);
        QCOMPARE(GeoPlace::tryFromJson(value).has_value(), place);
    }

    // Coordinates print as the shortest text that reads back to the same double, with no exponent
    // and at least one decimal, so 36.0 stays "36.0" and 1e-7 becomes "0.0000001".
    void coordinateText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("fraction") << 36.1898 << "36.1898";
        QTest::newRow("whole") << 36.0 << "36.0";
        QTest::newRow("negative") << -8.7 << "-8.7";
        QTest::newRow("shortest round trip") << 0.1 + 0.2 << "0.30000000000000004";
        QTest::newRow("small") << 1e-7 << "0.0000001";
    }

    void coordinateText()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(GeocodeApi::coordinateText(value), text);
        // Reading the expected text back must give exactly the same double.
        QCOMPARE(text.toDouble(), value);
    }

    // textForm returns a text unchanged and any other value as compact JSON text, null included.
    void textForms_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("text") << QJsonValue("NOISE") << "NOISE";
        QTest::newRow("whole number") << QJsonValue(3) << "3";
        QTest::newRow("fraction") << QJsonValue(2.5) << "2.5";
        QTest::newRow("true") << QJsonValue(true) << "true";
        QTest::newRow("null") << QJsonValue() << "null";
        QTest::newRow("object") << J(R"({"a": 1})") << R"({"a":1})";
    }

    void textForms()
    {
        QFETCH(QJsonValue, value);
        QFETCH(QString, text);
        QCOMPARE(textForm(value), text);
    }

    // Empty text, and text too long for the largest symbol, both give an empty matrix.
    void qrMatrixOfNothingIsEmpty()
    {
        QVERIFY(qrMatrix(QString()).isEmpty());
        QVERIFY(qrMatrix(QString(3000, QLatin1Char('x'))).isEmpty()); // beyond version 40
    }

    // Level M and the smallest version: 14 bytes, or 34 digits, still fit version 1.
    void qrMatrixSize_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("size");
        // The side is 17 plus 4 per version, so 21 is version 1, 25 version 2 and 29 version 3. A
        // NUL counts as a byte like any other.
        QTest::newRow("short") << "HELLO" << 21;
        QTest::newRow("14 bytes") << "abcdefghijklmn" << 21;
        QTest::newRow("15 bytes") << "abcdefghijklmno" << 25;
        QTest::newRow("34 digits") << QString(34, QLatin1Char('7')) << 21;
        QTest::newRow("35 digits") << QString(35, QLatin1Char('7')) << 25;
        QTest::newRow("link") << "https://quelmar.example/i/DAR1" << 29;
        QTest::newRow("Arabic") << QStringLiteral("\u062F\u0627\u0631") << 21;
        QTest::newRow("holding a NUL") << QString::fromLatin1("a\0b", 3) << 21;
    }

    void qrMatrixSize()
    {
        QFETCH(QString, text);
        QFETCH(int, size);
        const QrMatrix m = qrMatrix(text);
        QCOMPARE(m.size(), size);
        // Every row must be as long as the matrix is tall.
        for (const QList<bool> &row : m)
            QCOMPARE(row.size(), size);
        // Finder patterns sit at the top-left, top-right and bottom-left corners only.
        QVERIFY(finderAt(m, 0, 0));
        QVERIFY(finderAt(m, size - 7, 0));
        QVERIFY(finderAt(m, 0, size - 7));
        QCOMPARE(eccLevelOf(m), 0);
    }

    void qrMatrixKeepsTheWholeText()
    {
        // A NUL inside must not cut the text short.
        QVERIFY(qrMatrix(QString::fromLatin1("a\0b", 3)) != qrMatrix(QStringLiteral("a")));
        // The same text always yields the same matrix, so the inequality above comes from the
        // NUL's byte and not from output that varies.
        QCOMPARE(qrMatrix(QStringLiteral("same")), qrMatrix(QStringLiteral("same")));
    }
};

// Runs the tests under a core application without a GUI.
QTEST_GUILESS_MAIN(TestWrapperRecords)
#include "tst_wrapper_records.moc"
