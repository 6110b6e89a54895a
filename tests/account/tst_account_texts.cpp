// The account screens' texts and rules that need no screen: deletion texts, legal addresses,
// version comparison, phone number acceptance and the deletion replies.
#include "domain/deletion_records.h"
#include "l10n/tables/account_strings.h"
#include "l10n/tables/deletion_strings.h"
#include "state/update_controller.h"
#include "ui/account/legal_links.h"
#include "ui/account/phone_change_screen.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Parses JSON text into an object. Malformed text, or text that is not an object, yields an empty
// object, which the parse functions tested below must cope with.
QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(text).object();
}
} // namespace

// The tests run without windows (QTEST_GUILESS_MAIN) and call the text tables and parse functions
// directly.
class TestAccountTexts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void deletionTablesAreComplete()
    {
        const TextTable &table = DeletionStrings::texts();
        // The deletion table must hold exactly 42 keys. Adding or removing a key means changing
        // this count.
        QCOMPARE(table.size(), 42);
        for (auto it = table.cbegin(); it != table.cend(); ++it) {
            // Every language's text for every key must be non-null and non-empty; a failure names
            // the key.
            for (const char16_t *text : it.value())
                QVERIFY2(text && *text, qPrintable(it.key()));
        }
        // The account texts get the same check but without a fixed size.
        for (auto it = AccountStrings::texts().cbegin(); it != AccountStrings::texts().cend();
             ++it) {
            for (const char16_t *text : it.value())
                QVERIFY2(text && *text, qPrintable(it.key()));
        }
    }

    void deletionLanguages()
    {
        // de has no table of its own and is expected to get the Arabic-script title, not the
        // English or French one.
        QCOMPARE(DeletionStrings::forLanguage(u"de"_s).title(), u"حذف حسابك"_s);
        QCOMPARE(DeletionStrings::forLanguage(u"fr"_s).title(), u"Supprimer votre compte"_s);
        QCOMPARE(DeletionStrings::forLanguage(u"en"_s).title(), u"Delete your account"_s);
        // An unknown key returns the key itself, so a missing text shows its key instead of
        // nothing.
        QCOMPARE(DeletionStrings::forLanguage(u"en"_s)(u"no.such.key"_s), u"no.such.key"_s);
        QCOMPARE(DeletionStrings::forLanguage(u"en"_s).blocker(u"PARTNER_DEBT"_s),
                 u"Your business owes commissions: settle them first."_s);
        // An unknown blocker code gives nullopt, which lets the screen fall back to showing the
        // raw code.
        QCOMPARE(DeletionStrings::forLanguage(u"en"_s).blocker(u"SOMETHING_NEW"_s), std::nullopt);
    }

    void deletionValuesAreIsolated()
    {
        const DeletionStrings en = DeletionStrings::forLanguage(u"en"_s);
        // 1200 is wrapped in U+2066 and U+2069 (left-to-right isolate and pop isolate), so the
        // number reads correctly inside any direction of text.
        QCOMPARE(en.lossTitle(1200), u"You will lose \u20661200\u2069 points"_s);
        // Marks already in the value are not doubled.
        QCOMPARE(en.codeSent(u"\u20660555 12 34 56\u2069"_s),
                 u"Code sent to \u20660555 12 34 56\u2069."_s);
        // The body goes in first and is not searched for the receiver's placeholder.
        QCOMPARE(en.sendSms(u"QM {to}"_s, u"0770 00 00 01"_s),
                 u"Send the message \u2066QM {to}\u2069 from your number to \u20660770 00 00 "
                 u"01\u2069. As soon as it arrives, the account is deleted."_s);
        // The Arabic text isolates 250 the same way, so the digits keep their order inside the
        // right-to-left sentence.
        QCOMPARE(DeletionStrings::forLanguage(u"ar"_s).ackPoints(250),
                 u"فهمت أن الحذف نهائي، وأني أخسر \u2066250\u2069 نقطة."_s);
    }

    // Trailing slashes are trimmed from the base, then the page and a lang query are added: "///"
    // plus terms and fr gives "/terms?lang=fr".
    void legalAddresses_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("url");
        QTest::newRow("trailing slashes") << u"https://quelmar.example///"_s << u"terms"_s
                                          << u"fr"_s << u"https://quelmar.example/terms?lang=fr"_s;
        QTest::newRow("no slash") << u"http://127.0.0.1:3000"_s << u"privacy"_s << u"ar"_s
                                  << u"http://127.0.0.1:3000/privacy?lang=ar"_s;
    }

    void legalAddresses()
    {
        QFETCH(QString, base);
        QFETCH(QString, page);
        QFETCH(QString, language);
        QFETCH(QString, url);
        QCOMPARE(legalUrl(base, page, language), url);
    }

    // Each version is compared with the running one. The rows only hold if that version is 1.0.0:
    // 1.0.1 is newer, while 1.0.0 and 0.9.9 are not.
    void newerVersions_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("newer");
        QTest::newRow("patch") << u"1.0.1"_s << true;
        // A lowercase v prefix is accepted, but a capital V makes the version unreadable, so it is
        // not newer.
        QTest::newRow("leading v") << u"v1.1.0"_s << true;
        // The pre-release suffix is ignored, so 2.0.0-beta is compared as 2.0.0.
        QTest::newRow("pre-release suffix") << u"2.0.0-beta"_s << true;
        QTest::newRow("spaces") << u" 1.2.0 "_s << true;
        QTest::newRow("same") << u"1.0.0"_s << false;
        // The build suffix is ignored, so 1.0.0+5 equals 1.0.0 and is not newer.
        QTest::newRow("build suffix") << u"1.0.0+5"_s << false;
        QTest::newRow("older") << u"0.9.9"_s << false;
        // Only exactly three numeric parts are read; two or four parts count as not newer.
        QTest::newRow("two parts") << u"1.0"_s << false;
        QTest::newRow("four parts") << u"1.0.0.1"_s << false;
        QTest::newRow("capital V") << u"V2.0.0"_s << false;
        QTest::newRow("not numbers") << u"1.x.0"_s << false;
        QTest::newRow("minor beats patch") << u"1.1.0"_s << true;
        QTest::newRow("space inside") << u"1. 0.1"_s << false;
        QTest::newRow("trailing newline inside") << u"1.0\n.1"_s << false;
    }

    void newerVersions()
    {
        QFETCH(QString, version);
        QFETCH(bool, newer);
        QCOMPARE(isNewerVersion(version), newer);
    }

    void phoneAcceptance_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("current");
        QTest::addColumn<bool>("accepted");
        const QString none;
        QTest::newRow("hint") << u"0661 23 45 67"_s << none << true;
        // Dots, hyphens and spaces between digits are accepted.
        QTest::newRow("dots and hyphens") << u"0661.23-45 67"_s << none << true;
        QTest::newRow("international") << u"+213 771 23 45 67"_s << none << true;
        // A local number whose second digit is 4 is refused.
        QTest::newRow("second digit 4") << u"0461234567"_s << none << false;
        QTest::newRow("nine digits") << u"066123456"_s << none << false;
        // +213 must be followed by nine digits; keeping the leading 0, as here, gives ten and is
        // refused.
        QTest::newRow("+213 and ten digits") << u"+2136612345678"_s << none << false;
        // The typed local number equals the current +213 number, so it is refused; one different
        // digit is accepted.
        QTest::newRow("the current number") << u"0555 12 34 56"_s << u"+213555123456"_s << false;
        QTest::newRow("another than the current")
            << u"0555 12 34 57"_s << u"+213555123456"_s << true;
    }

    void phoneAcceptance()
    {
        QFETCH(QString, typed);
        QFETCH(QString, current);
        QFETCH(bool, accepted);
        // An empty current number becomes nullopt, meaning no current number.
        const std::optional<QString> now =
            current.isEmpty() ? std::nullopt : std::optional<QString>(current);
        QCOMPARE(canSubmitNewPhone(typed, now), accepted);
    }

    void deletionOutcomes_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("result"); // -1: still pending
        QTest::addColumn<QStringList>("blockers");
        QTest::newRow("pending") << "{\"status\":\"PENDING\"}"_ba << -1 << QStringList();
        // LOCKED ends the attempt as expired rather than leaving it pending.
        QTest::newRow("locked") << "{\"status\":\"LOCKED\"}"_ba << int(DeletionResult::expired)
                                << QStringList();
        QTest::newRow("verified and deleted")
            << "{\"status\":\"VERIFIED\",\"result\":{\"status\":\"DELETED\"}}"_ba
            << int(DeletionResult::deleted) << QStringList();
        // NO_ACCOUNT counts as deleted.
        QTest::newRow("no account")
            << "{\"status\":\"NO_ACCOUNT\"}"_ba << int(DeletionResult::deleted) << QStringList();
        QTest::newRow("points loss") << "{\"status\":\"CONFIRM_POINTS_LOSS\",\"points\":1}"_ba
                                     << int(DeletionResult::confirmPointsLoss) << QStringList();
        // Only string codes are kept, in their order; the numeric code and the bare string are
        // dropped.
        QTest::newRow("blocked")
            << "{\"status\":\"BLOCKED\",\"blockers\":[{\"code\":\"PARTNER_DEBT\"},{\"code\":3},"
               "\"X\",{\"code\":\"STAFF_ACCOUNT\"}]}"_ba
            << int(DeletionResult::blocked) << QStringList{u"PARTNER_DEBT"_s, u"STAFF_ACCOUNT"_s};
        // A VERIFIED reply whose result is not an object reads as blocked, with no blockers.
        QTest::newRow("verified without a result object")
            << "{\"status\":\"VERIFIED\",\"result\":\"DELETED\"}"_ba << int(DeletionResult::blocked)
            << QStringList();
    }

    void deletionOutcomes()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, result);
        QFETCH(QStringList, blockers);
        const auto outcome = parseDeletionOutcome(QJsonDocument::fromJson(reply).object());
        // The outcome is absent exactly when the row expects pending (-1).
        QCOMPARE(outcome.has_value(), result >= 0);
        if (outcome) {
            QCOMPARE(int(outcome->result), result);
            QCOMPARE(outcome->blockers, blockers);
        }
    }

    void deletionPreviewAndQuestion()
    {
        // forfeitPoints 250.9 is truncated to 250. cancelledApplications given as the string "2"
        // reads as 0. With a phone and no confirmWith, confirmWith becomes PHONE.
        const auto preview =
            DeletionPreviewInfo::parse(json("{\"forfeitPoints\":250.9,\"forfeitPointsMinor\":25000,"
                                            "\"cancelledApplications\":\"2\"}"),
                                       u"+213555123456"_s);
        QCOMPARE(preview.confirmWith, u"PHONE"_s);
        QCOMPARE(preview.forfeitPoints, 250);
        QCOMPARE(preview.forfeitPointsMinor, 25000);
        QCOMPARE(preview.cancelledApplications, 0);
        // An empty phone string counts as no phone, so confirmWith defaults to SUPPORT.
        QCOMPARE(DeletionPreviewInfo::parse({}, u""_s).confirmWith, u"SUPPORT"_s);
        // An explicit confirmWith is kept even when there is no phone.
        QCOMPARE(DeletionPreviewInfo::parse(json("{\"confirmWith\":\"GOOGLE\"}"), std::nullopt)
                     .confirmWith,
                 u"GOOGLE"_s);

        // The question is read from the result nested inside a VERIFIED reply.
        const auto question = PointsLossQuestion::parse(
            json("{\"status\":\"VERIFIED\",\"result\":{\"status\":\"CONFIRM_POINTS_LOSS\","
                 "\"points\":120,\"ticket\":\"t-1\"}}"));
        QVERIFY(question);
        QCOMPARE(question->points, 120);
        QCOMPARE(question->ticket, u"t-1"_s);
        // A numeric ticket makes the question unreadable, so parse returns nothing.
        QVERIFY(!PointsLossQuestion::parse(json("{\"status\":\"CONFIRM_POINTS_LOSS\","
                                                "\"points\":120,\"ticket\":7}")));
    }

    void updateBarText()
    {
        // The version number is isolated with U+2066 and U+2069, like the other values inserted
        // into texts.
        QCOMPARE(AccountStrings::forLanguage(u"fr"_s).updateAvailable(u"1.2.0"_s),
                 u"Nouvelle version de Quelmar Stay disponible : \u20661.2.0\u2069"_s);
        // An unknown language, xx, gets an Arabic-script text for updateLater.
        QCOMPARE(AccountStrings::forLanguage(u"xx"_s)(u"updateLater"_s), u"لاحقاً"_s);
    }
};

QTEST_GUILESS_MAIN(TestAccountTexts)
#include "tst_account_texts.moc"
