/*
 * Drives the rewards acceptance page and its model against the rig's development server, checking
 * the bonus tiers, how an account is read from JSON, and the page's load, edit, save and retry
 * flows. Pure checks call RewardsTiers, RewardsAcceptancePage::example and
 * RewardsAccount::fromJson directly. Page checks build the page with open, which waits for the
 * first load, then act on widgets found by object name. Expected texts come from the English
 * string table and money formatter rather than literal wording. Requests are replaced and counted
 * through the rig's HTTP recorder, whose GET counts tell whether a step reloaded.
 */
#include "domain/format_error.h"
#include "l10n/money.h"
#include "l10n/tables/rewards_strings.h"
#include "l10n/text_format.h"
#include "packages/rewards/rewards_acceptance_page.h"
#include "support/screen_rig.h"
#include "ui/ops/money/money_pages.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>

using namespace std::chrono_literals;

namespace {
// The single rewards endpoint: loads are GET on it and saves are PUT on it, so counts filtered by
// this path tell a reload from a save.
const QString kRewards = QStringLiteral("/organizations/org-yasmine/rewards");

// Looks up an English rewards text by key and substitutes the named values, so expectations track
// the string table instead of fixed words.
QString en(const char *key, const QMap<QString, QString> &values = {})
{
    return RewardsStrings::forLanguage(QStringLiteral("en"))(QLatin1String(key), values);
}

// Formats an amount in minor units as English money text, the form the expected totals and bonuses
// are compared in.
QString moneyEn(qint64 minor)
{
    return moneyText(QStringLiteral("en"), minor);
}
} // namespace

// The rewards acceptance page on the signed-in development server, through the callbacks the
// home screen builds: the bonus arithmetic, the account as read, when Save is on, what a save
// sends, a refused save, and the page for a member who may not edit.
class TestRewardsPage : public QObject
{
    Q_OBJECT

    static RewardsAcceptancePage *open(testrig::ScreenRig &r)
    {
        // The cast relies on makeRewardsPage building a RewardsAcceptancePage; every later call on
        // page depends on that.
        auto *page = static_cast<RewardsAcceptancePage *>(makeRewardsPage(r.stay.get(), nullptr));
        r.show(page);
        // Waits up to five seconds for the first load to end, whether it succeeds or fails; qFatal
        // stops the whole run rather than one test, since no check can proceed on a page still
        // loading.
        if (!QTest::qWaitFor([page] { return !page->isLoading(); }, 5000))
            qFatal("the rewards did not load");
        return page;
    }

private Q_SLOTS:
    void bonus_data()
    {
        // Paid and bonus are minor units on the default tiers, with 100000 as the whole order:
        // under half earns 20 %, half up to whole 40 %, whole and beyond 100 %.
        QTest::addColumn<qint64>("paid");
        QTest::addColumn<qint64>("bonus");
        QTest::newRow("nothing") << qint64(0) << qint64(0);
        // Zero and negative payments earn nothing rather than a negative bonus.
        QTest::newRow("negative") << qint64(-5) << qint64(0);
        // 49999 × 20 % is 9999.8, truncated to 9999; one more unit reaches the half tier, and
        // 50000 × 40 % is exactly 20000.
        QTest::newRow("just under half: 20 %") << qint64(49999) << qint64(9999);
        QTest::newRow("half: 40 %") << qint64(50000) << qint64(20000);
        // 99999 × 40 % is 39999.6, truncated to 39999; at 100000 the rate jumps to 100 %.
        QTest::newRow("just under all: 40 %") << qint64(99999) << qint64(39999);
        QTest::newRow("all: 100 %") << qint64(100000) << qint64(100000);
        QTest::newRow("more than all") << qint64(150000) << qint64(150000);
    }

    // The rate by the share paid in rewards, the bonus truncated.
    void bonus()
    {
        QFETCH(qint64, paid);
        QFETCH(qint64, bonus);
        // A default-constructed RewardsTiers carries the default rates whose basis points reading
        // checks.
        QCOMPARE(RewardsTiers{}.bonus(paid), bonus);
    }

    void example_data()
    {
        // Share is the whole-percent slider value, paid is that share of the 100000-unit order,
        // and got is paid plus the bonus on it.
        QTest::addColumn<int>("share");
        QTest::addColumn<qint64>("paid");
        QTest::addColumn<qint64>("got");
        QTest::newRow("100 %") << 100 << qint64(100000) << qint64(200000);
        // 50000 paid at the 40 % half tier earns 20000, 70000 in all; 30000 at 20 % earns 6000,
        // 36000; 1000 at 20 % earns 200, 1200.
        QTest::newRow("50 %") << 50 << qint64(50000) << qint64(70000);
        QTest::newRow("30 %") << 30 << qint64(30000) << qint64(36000);
        QTest::newRow("1 %") << 1 << qint64(1000) << qint64(1200);
    }

    // The worked example on a 1000-dinar order with the default tiers, as figures and as shown.
    void example()
    {
        QFETCH(int, share);
        QFETCH(qint64, paid);
        QFETCH(qint64, got);
        // The figures are checked as a pair first, then the same share goes through the slider so
        // the shown sentence must carry them.
        QCOMPARE(RewardsAcceptancePage::example(RewardsTiers{}, share), std::make_pair(paid, got));
        testrig::ScreenRig r;
        open(r);
        // Moving the slider alone redraws the example; nothing is saved.
        r.find<QSlider>(QStringLiteral("rewards-percent"))->setValue(share);
        // The total stays at the 100000-unit order in every row; only the rewards part and the
        // amount received move with the share.
        QCOMPARE(r.text(QStringLiteral("rewards-example")),
                 en("example", {{QStringLiteral("total"), moneyEn(100000)},
                                {QStringLiteral("rewards"), moneyEn(paid)},
                                {QStringLiteral("got"), moneyEn(got)}}));
    }

    void reading_data()
    {
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<int>("percent");
        QTest::addColumn<bool>("eligible");
        QTest::addColumn<bool>("enabled");
        // A missing acceptance object reads as 100 %, eligible and switched off.
        QTest::newRow("empty") << QJsonObject{} << 100 << true << false;
        // The share is clamped to 1..100: 0 and -7 read as 1, and 250.9 as 100.
        QTest::newRow("zero reads as 1")
            << QJsonObject{{QStringLiteral("acceptance"),
                            QJsonObject{{QStringLiteral("maxPercent"), 0},
                                        {QStringLiteral("enabled"), true}}}}
            << 1 << true << true;
        QTest::newRow("negative reads as 1")
            << QJsonObject{{QStringLiteral("acceptance"),
                            QJsonObject{{QStringLiteral("maxPercent"), -7}}}}
            << 1 << true << false;
        QTest::newRow("250 reads as 100")
            << QJsonObject{{QStringLiteral("acceptance"),
                            QJsonObject{{QStringLiteral("maxPercent"), 250.9}}}}
            << 100 << true << false;
        // 42.8 truncates to 42; the string "true" for enabled leaves it off and the string "false"
        // for eligibleKind leaves the kind eligible, so only JSON booleans count.
        QTest::newRow("a fraction is truncated; only the JSON false excludes the kind")
            << QJsonObject{{QStringLiteral("acceptance"),
                            QJsonObject{{QStringLiteral("maxPercent"), 42.8},
                                        {QStringLiteral("enabled"), QStringLiteral("true")}}},
                           {QStringLiteral("eligibleKind"), QStringLiteral("false")}}
            << 42 << true << false;
        QTest::newRow("not eligible")
            << QJsonObject{{QStringLiteral("eligibleKind"), false}} << 100 << false << false;
    }

    void reading()
    {
        QFETCH(QJsonObject, json);
        QFETCH(int, percent);
        QFETCH(bool, eligible);
        QFETCH(bool, enabled);
        const RewardsAccount a = RewardsAccount::fromJson(json);
        QCOMPARE(a.maxPercent, percent);
        QCOMPARE(a.eligibleKind, eligible);
        QCOMPARE(a.enabled, enabled);
        // Every row also checks the default tier rates in basis points: 2000 is 20 % and 10000 is
        // 100 %.
        QCOMPARE(a.tiers.underHalfBp, 2000);
        QCOMPARE(a.tiers.fullBp, 10000);
    }

    void outOfRange_data()
    {
        QTest::addColumn<QByteArray>("json");
        // Each row holds a number a qint64 field or a tier rate cannot take; fromJson must throw
        // FormatError instead of clamping.
        QTest::newRow("balance past 2^63") << QByteArray(R"({"balanceMinor": 1e300})");
        QTest::newRow("month count below -2^63") << QByteArray(R"({"month": {"count": -1e300}})");
        QTest::newRow("share past 2^63") << QByteArray(R"({"acceptance": {"maxPercent": 1e19}})");
        QTest::newRow("operation amount past 2^63")
            << QByteArray(R"({"recent": [{"amountMinor": 9.3e18}]})");
        QTest::newRow("tier rate of 4e18") << QByteArray(R"({"tiers": {"fullBp": 4e18}})");
        // 1000001 basis points is one past 1000000, the highest rate inRange reads without error.
        QTest::newRow("tier rate just past the highest")
            << QByteArray(R"({"tiers": {"halfToFullBp": 1000001}})");
        QTest::newRow("negative tier rate") << QByteArray(R"({"tiers": {"underHalfBp": -1}})");
    }

    // Numbers the 64-bit figures cannot hold, and tier rates beyond any bonus, are refused like
    // every other record's: the page then offers Retry.
    void outOfRange()
    {
        QFETCH(QByteArray, json);
        const QJsonObject o = QJsonDocument::fromJson(json).object();
        // Guards that the literal parsed, so the throw comes from the value and not from an empty
        // object, which reads without error.
        QVERIFY(!o.isEmpty());
        QVERIFY_THROWS_EXCEPTION(FormatError, RewardsAccount::fromJson(o));
    }

    // What stays readable: other types take the default, the highest rate works out.
    void inRange()
    {
        // A string where balanceMinor expects a number takes the default 0 instead of being
        // range-checked, and 9e18 fits 64 bits, so maxPercent is clamped to 100 rather than
        // refused.
        const RewardsAccount a = RewardsAccount::fromJson(
            QJsonDocument::fromJson(R"({"balanceMinor": "1e300", "acceptance": {"maxPercent": 9e18},
                "tiers": {"fullBp": 1000000, "underHalfBp": 0},
                "recent": [{"amountMinor": -9.2e18}]})")
                .object());
        QCOMPARE(a.balanceMinor, 0);
        QCOMPARE(a.maxPercent, 100);
        QCOMPARE(a.recent.first().amountMinor, qint64(-9.2e18));
        // With fullBp 1000000, i.e. 10000 %, paying the whole 100000 earns 10000000; with
        // underHalfBp 0, one unit earns nothing.
        QCOMPARE(a.tiers.bonus(100000), qint64(10000000));
        QCOMPARE(a.tiers.bonus(1), 0);
        // At 100 % the example adds the 10000000 bonus to the 100000 paid, giving 10100000.
        QCOMPARE(RewardsAcceptancePage::example(a.tiers, 100),
                 std::make_pair(qint64(100000), qint64(10100000)));
    }

    // Save is on only while the choice differs from what was loaded; the save sends both values
    // (the share also while switched off), says so and loads again.
    void saveRule()
    {
        testrig::ScreenRig r;
        RewardsAcceptancePage *page = open(r);
        // The development server's account loads with the feature-off note shown, the not-kind
        // note hidden and a 50 % share.
        QVERIFY(r.shown(QStringLiteral("rewards-feature-off")));
        QVERIFY(!r.shown(QStringLiteral("rewards-not-kind")));
        auto *save = r.find<QPushButton>(QStringLiteral("rewards-save"));
        QVERIFY(!save->isEnabled());
        auto *slider = r.find<QSlider>(QStringLiteral("rewards-percent"));
        QCOMPARE(slider->value(), 50);
        // Moving to 60 enables Save and moving back to the loaded 50 disables it again: the rule
        // compares with the loaded value, not with whether anything was touched.
        slider->setValue(60);
        QVERIFY(save->isEnabled());
        slider->setValue(50);
        QVERIFY(!save->isEnabled());
        // Picking chip 75 unchecks chip 50 and sets the chosen share to 75.
        r.click(QStringLiteral("rewards-chip-75"));
        QVERIFY(r.find<QPushButton>(QStringLiteral("rewards-chip-75"))->isChecked());
        QVERIFY(!r.find<QPushButton>(QStringLiteral("rewards-chip-50"))->isChecked());
        // Switching off hides the share controls but keeps 75 as the chosen share, which is still
        // sent.
        r.find<QCheckBox>(QStringLiteral("rewards-switch"))->setChecked(false);
        QVERIFY(!r.shown(QStringLiteral("rewards-percent")));
        QCOMPARE(r.text(QStringLiteral("rewards-switch-sub")), en("switchOff"));
        QCOMPARE(page->chosenShare(), 75);
        r.click(QStringLiteral("rewards-save"));
        QTRY_COMPARE(r.message(), en("saved"));
        // Exactly one PUT with both fields shows the save is not repeated and does not drop the
        // share while switched off.
        const QList<RecordedRequest> puts = r.http().requestsTo("PUT", kRewards);
        QCOMPARE(puts.size(), 1);
        QCOMPARE(puts.first().json().toObject(), (QJsonObject{{QStringLiteral("enabled"), false},
                                                              {QStringLiteral("maxPercent"), 75}}));
        // A successful save brings a second GET; once it lands, the reloaded values are the new
        // baseline, so Save turns off and the switch shows the saved false.
        QTRY_COMPARE(r.http().count("GET", kRewards), 2);
        QTRY_VERIFY(!page->isLoading());
        QVERIFY(!r.find<QPushButton>(QStringLiteral("rewards-save"))->isEnabled());
        QVERIFY(!r.find<QCheckBox>(QStringLiteral("rewards-switch"))->isChecked());
        // Save's accessible name is the English save text.
        QCOMPARE(r.find(QStringLiteral("rewards-save"))->accessibleName(), en("save"));
    }

    // A change of language draws the page again in the new language and keeps the choice not
    // saved yet; it loads nothing.
    void languageChangeKeepsTheChoice()
    {
        testrig::ScreenRig r;
        RewardsAcceptancePage *page = open(r);
        r.find<QSlider>(QStringLiteral("rewards-percent"))->setValue(20);
        // Changing the rig's locale is the trigger; the wait below covers the redraw that follows.
        r.locale.set(QStringLiteral("fr"));
        const RewardsStrings fr = RewardsStrings::forLanguage(QStringLiteral("fr"));
        QTRY_COMPARE(r.text(QStringLiteral("rewards-save")), fr(QStringLiteral("save")));
        QCOMPARE(page->chosenShare(), 20);
        QCOMPARE(r.find<QSlider>(QStringLiteral("rewards-percent"))->value(), 20);
        QVERIFY(r.find(QStringLiteral("rewards-save"))->isEnabled());
        // Still one GET: the redraw keeps the pending 20 without loading, so Save stays on.
        QCOMPARE(r.http().count("GET", kRewards), 1);
    }

    // A refused save says so and keeps the edited choice, ready to be saved again.
    void saveFails()
    {
        testrig::ScreenRig r;
        RewardsAcceptancePage *page = open(r);
        // Only PUT is replaced, so the first load succeeded and the failure comes from the save
        // alone.
        r.http().intercept("PUT", kRewards, CannedReply::error(500, QStringLiteral("BOOM")));
        r.find<QSlider>(QStringLiteral("rewards-percent"))->setValue(20);
        r.click(QStringLiteral("rewards-save"));
        QTRY_COMPARE(r.message(), en("saveFailed"));
        QVERIFY(!page->isSaving());
        QCOMPARE(page->chosenShare(), 20);
        QVERIFY(r.find(QStringLiteral("rewards-save"))->isEnabled());
        // No reload follows a failure: GET stays at 1, and the edited 20 still differs from the
        // loaded value, so Save stays enabled for another try.
        QCOMPARE(r.http().count("GET", kRewards), 1);
    }

    // A member who may not edit sees the controls off and the owner's note in place of Save.
    void managerCannotEdit()
    {
        // The rig is not started so it can sign in with a chosen role; MANAGER is refused editing
        // even with every permission granted.
        testrig::ScreenRig r({.start = false});
        r.startAs(QStringLiteral("MANAGER"), Me::allPermissions());
        open(r);
        QVERIFY(!r.shown(QStringLiteral("rewards-save")));
        QCOMPARE(r.text(QStringLiteral("rewards-owner-only")), en("ownerOnly"));
        QVERIFY(!r.find(QStringLiteral("rewards-switch"))->isEnabled());
        QVERIFY(!r.find(QStringLiteral("rewards-percent"))->isEnabled());
        QVERIFY(!r.find(QStringLiteral("rewards-chip-25"))->isEnabled());
    }

    // Tiers as sent, an unknown sector shown as its key, the month and an empty list.
    void figures()
    {
        testrig::ScreenRig r;
        // Only underHalfBp is sent among the tiers, so the half tier shows its 40 % default beside
        // the sent 12.5 %.
        r.http().intercept(
            "GET", kRewards,
            CannedReply::ok(QJsonObject{
                {QStringLiteral("featureEnabled"), true},
                {QStringLiteral("eligibleKind"), false},
                {QStringLiteral("canEdit"), true},
                {QStringLiteral("tiers"), QJsonObject{{QStringLiteral("underHalfBp"), 1250}}},
                {QStringLiteral("month"), QJsonObject{{QStringLiteral("count"), 3}}},
                {QStringLiteral("recent"),
                 QJsonArray{QJsonObject{{QStringLiteral("sector"), QStringLiteral("BOAT")},
                                        {QStringLiteral("amountMinor"), 500},
                                        {QStringLiteral("bonusMinor"), 100},
                                        {QStringLiteral("bonusCapped"), true},
                                        {QStringLiteral("status"), QStringLiteral("SETTLED")}}}}}));
        open(r);
        QVERIFY(!r.shown(QStringLiteral("rewards-feature-off")));
        QVERIFY(r.shown(QStringLiteral("rewards-not-kind")));
        // 1250 basis points renders as 12.5%, inside a left-to-right isolate and after a bullet.
        QCOMPARE(r.text(QStringLiteral("rewards-tier-under")),
                 QStringLiteral("• ") +
                     en("tierUnder", {{QStringLiteral("p"), ltrIsolate(QStringLiteral("12.5%"))}}));
        QCOMPARE(r.text(QStringLiteral("rewards-tier-half")),
                 QStringLiteral("• ") +
                     en("tierHalf", {{QStringLiteral("p"), ltrIsolate(QStringLiteral("40%"))}}));
        // BOAT has no sector text, so the title shows the raw key sec_BOAT beside the amount.
        QCOMPARE(r.text(QStringLiteral("rewards-op-title-0")),
                 QStringLiteral("sec_BOAT · ") + moneyEn(500));
        // The subtitle joins status, bonus and the capped note with middle dots, in that order.
        QCOMPARE(r.text(QStringLiteral("rewards-op-sub-0")),
                 en("st_SETTLED") + QStringLiteral(" · ") +
                     en("bonusPlus", {{QStringLiteral("b"), moneyEn(100)}}) +
                     QStringLiteral(" · ") + en("capped"));
        // Even a bare count is isolated so it keeps its direction inside right-to-left text.
        QCOMPARE(r.text(QStringLiteral("rewards-month-count")), ltrIsolate(QStringLiteral("3")));
        // Switched off by default: the share controls are hidden.
        QVERIFY(!r.shown(QStringLiteral("rewards-percent")));
    }

    // The Arabic tier texts keep their percentages isolated.
    void arabicTiersIsolated()
    {
        const RewardsStrings ar = RewardsStrings::forLanguage(QStringLiteral("ar"));
        // Each Arabic tier text must carry 50% or 100% wrapped by ltrIsolate.
        for (const char *key : {"tierUnder", "tierHalf", "tierFull"}) {
            const QString text = ar(QLatin1String(key));
            QVERIFY2(text.contains(ltrIsolate(QStringLiteral("50%"))) ||
                         text.contains(ltrIsolate(QStringLiteral("100%"))),
                     key);
            // The lookbehind flags any digits-then-% run not preceded by U+2066, the left-to-right
            // isolate; excluding digits too stops a match starting mid-number, so the 00% inside
            // an isolated 100% is not flagged.
            QVERIFY2(!text.contains(QRegularExpression(QStringLiteral("(?<![\u2066\\d])\\d+%"))),
                     key);
        }
    }

    // A failed load offers Retry; Retry loads again.
    void loadFails()
    {
        testrig::ScreenRig r;
        // open still returns here because its wait ends on a failed load too.
        r.http().intercept("GET", kRewards, CannedReply::error(500, QStringLiteral("BOOM")));
        open(r);
        QCOMPARE(r.text(QStringLiteral("ops-load-error-text")), en("loadFailed"));
        // Replacing the reply with an empty object makes Retry's load succeed with default values.
        r.http().intercept("GET", kRewards, CannedReply::ok(QJsonObject{}));
        r.click(QStringLiteral("ops-retry"));
        QVERIFY(r.waitShown(QStringLiteral("rewards-balance")));
        // An empty object has no recent operations, so the empty-list text shows.
        QCOMPARE(r.text(QStringLiteral("rewards-none")), en("none"));
    }

    // The rows come from the rig and supply the language and dark columns fetched below.
    void screenshots_data() { testrig::screenshotRows(); }

    void screenshots()
    {
        QFETCH(QString, language);
        QFETCH(bool, dark);
        // Each row renders the page in one language and theme at a fixed 900×1700 size.
        testrig::ScreenRig r({.language = language, .dark = dark, .size = {900, 1700}});
        open(r);
        r.screenshot(QStringLiteral("rewards"));
    }
};

// Runs every private slot as a test, once per row of its _data slot.
QTEST_MAIN(TestRewardsPage)
#include "tst_rewards_page.moc"
