/*
 * Drives the units page against the scripted development server and checks what it shows and
 * sends. Each test builds a ScreenRig, either started on the seeded data or with `.start = false`
 * so replies can be intercepted before the controller's first load. The page is then opened with
 * openPage, and the property rules dialog through openRules. Checks go through the rig's
 * object-name lookups, with waits before anything that loads asynchronously. `cleanup` closes
 * leftover dialogs between tests, so one test's dialog is never found by the next.
 */
#include "l10n/app_l10n.h"
#include "ui/format.h"
#include "ui/home/home_screen.h"
#include "ui/kit/busy_button.h"
#include "units_fixtures.h"

#include <QCheckBox>
#include <QJsonDocument>

using namespace std::chrono_literals;
using namespace unitstest;

// The units page on the signed-in development server: its cards, the counted texts, the empty
// list, the property rules dialog, and the page reached from the home screen.
class TestUnitsPage : public QObject
{
    Q_OBJECT

    static QJsonObject unitJson(const QString &id, qint64 guests, bool active,
                                QJsonArray photos = {})
    {
        // The plain name is Arabic while nameI18n carries French and English. A check on the
        // English name therefore shows which field the page picked. Every card gets quantity 3, a
        // fixed price and REQUEST booking, so only id, guests, active and photos vary.
        return QJsonObject{{"id", id},
                           {"name", QString::fromUtf8("غرفة ") + id},
                           {"nameI18n", QJsonObject{{"fr", "Chambre " + id}, {"en", "Room " + id}}},
                           {"category", "APARTMENT"},
                           {"maxGuests", guests},
                           {"quantity", 3},
                           {"priceMinor", 1250050},
                           {"minNights", 1},
                           {"bookingMode", "REQUEST"},
                           {"active", active},
                           {"photos", photos}};
    }

    // The rig with the units and property rules the server is scripted to give.
    static void startWith(testrig::ScreenRig &r, const QJsonArray &units,
                          std::optional<QJsonArray> rules = std::nullopt)
    {
        // The intercepts must be in place before start(), which issues the first load; registered
        // afterwards they would miss it.
        r.http().intercept("GET", kUnits, CannedReply::ok(units));
        // Without rules, the GET for rules is not intercepted and the rig's default reply applies.
        if (rules)
            r.http().intercept("GET", kRules, CannedReply::ok(*rules));
        // Blocks until the controller's start has finished, so the data is loaded before the page
        // is opened.
        testing::run(r.stay->start());
    }

    // Clicks the rules card and returns the dialog found by its object name.
    static QDialog *openRules(testrig::ScreenRig &r)
    {
        r.click(QStringLiteral("org-rules-card"));
        QDialog *d = testrig::dialog(QStringLiteral("org-rules-dialog"));
        // qFatal aborts the whole test process rather than failing one test, since callers use the
        // pointer unchecked.
        if (!d)
            qFatal("the property rules dialog did not open");
        return d;
    }

private Q_SLOTS:
    void cleanup() { testrig::closeDialogs(); }

    // One card per unit in the controller's order, active or not; the "Bookable" pill only on an
    // active one; the cover photo or the bed.
    void cards()
    {
        // Not started, so the two units below replace the seeded list.
        testrig::ScreenRig r({.start = false});
        startWith(r, {unitJson("unit-101", 2, true, {"/media/none.png"}),
                      unitJson("unit-102", 4, false)});
        auto *page = openPage(r);
        // Waits for the second card, the last one built, before checking either card.
        QVERIFY(r.waitShown(QStringLiteral("unit-unit-102")));
        // Expects the English nameI18n entry rather than the Arabic plain name.
        QCOMPARE(r.text(QStringLiteral("unit-name-unit-101")), QStringLiteral("Room unit-101"));
        QVERIFY(r.shown(QStringLiteral("unit-bookable-unit-101")));
        QVERIFY(!r.shown(QStringLiteral("unit-bookable-unit-102")));
        QVERIFY(r.shown(QStringLiteral("unit-cover-unit-101")));
        // The inactive unit has no photos, so it shows the placeholder instead of a cover.
        QVERIFY(r.shown(QStringLiteral("unit-cover-none-unit-102")));
        // The expected price is built with the same money formatter the page uses, so the check
        // does not depend on locale-specific digits or separators.
        QCOMPARE(r.text(QStringLiteral("unit-price-unit-101")),
                 money(page, 1250050) + " per night");
        QCOMPARE(r.text(QStringLiteral("unit-facts-unit-102")),
                 QStringLiteral("Apartment · ×3 · 4 guests · On request"));
        QVERIFY(!r.shown(QStringLiteral("units-none")));
        // Order on screen follows the order of the reply: the first unit sits higher.
        QVERIFY(r.find(QStringLiteral("unit-unit-101"))->y() <
                r.find(QStringLiteral("unit-unit-102"))->y());
        QCOMPARE(r.find(QStringLiteral("add-unit"))->accessibleName(), QStringLiteral("Add unit"));
        QCOMPARE(r.find(QStringLiteral("org-rules-card"))->accessibleName(),
                 QStringLiteral("Property rules"));
        QCOMPARE(r.find(QStringLiteral("unit-unit-101"))->accessibleName(),
                 QStringLiteral("Room unit-101"));
    }

    // The capacity by the plural rules of each language.
    void capacity_data()
    {
        // Each row runs the page in one language with one guest count and the phrase expected for
        // it.
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("guests");
        QTest::addColumn<QString>("phrase");
        QTest::newRow("en 1") << "en" << 1 << "1 guest";
        QTest::newRow("en 2") << "en" << 2 << "2 guests";
        QTest::newRow("fr 1") << "fr" << 1 << "1 invité";
        QTest::newRow("fr 6") << "fr" << 6 << "6 invités";
        QTest::newRow("ar one") << "ar" << 1 << "ضيف واحد";
        QTest::newRow("ar two") << "ar" << 2 << "ضيفان";
        QTest::newRow("ar few 3") << "ar" << 3 << "3 ضيوف";
        QTest::newRow("ar few 10") << "ar" << 10 << "10 ضيوف";
        QTest::newRow("ar many 11") << "ar" << 11 << "11 ضيفاً";
        QTest::newRow("ar other 100") << "ar" << 100 << "100 ضيفاً";
    }

    void capacity()
    {
        QFETCH(QString, language);
        QFETCH(int, guests);
        QFETCH(QString, phrase);
        // The language is set on the rig before start, so the page is built in it from the first
        // load.
        testrig::ScreenRig r({.language = language, .start = false});
        startWith(r, {unitJson("unit-101", guests, true)});
        openPage(r);
        QVERIFY(r.waitShown(QStringLiteral("unit-facts-unit-101")));
        // The facts line reads category · ×quantity · guests · booking mode, so index 2 is the
        // capacity. value(2) gives an empty string when fewer parts exist, which fails the
        // comparison instead of crashing.
        const QStringList parts = r.text(QStringLiteral("unit-facts-unit-101")).split(" · ");
        QCOMPARE(parts.value(2), phrase);
    }

    // The count of the property rules: none, one, otherwise.
    void ruleCount_data()
    {
        // Rows cover zero, one and larger counts in each language.
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("en 0") << "en" << 0 << "No rules";
        QTest::newRow("en 1") << "en" << 1 << "1 rule";
        QTest::newRow("en 3") << "en" << 3 << "3 rules";
        QTest::newRow("fr 0") << "fr" << 0 << "Aucune règle";
        QTest::newRow("fr 1") << "fr" << 1 << "1 règle";
        QTest::newRow("fr 2") << "fr" << 2 << "2 règles";
        QTest::newRow("ar 0") << "ar" << 0 << "لا شروط";
        QTest::newRow("ar 1") << "ar" << 1 << "شرط واحد";
        QTest::newRow("ar 2") << "ar" << 2 << "2 شروط";
        QTest::newRow("ar 11") << "ar" << 11 << "11 شروط";
    }

    void ruleCount()
    {
        QFETCH(QString, language);
        QFETCH(int, count);
        QFETCH(QString, text);
        QJsonArray rules;
        // Builds `count` rules with distinct codes R0, R1, …; only their number matters here.
        for (int i = 0; i < count; ++i)
            rules.append(QJsonObject{{"code", "R" + QString::number(i)}});
        testrig::ScreenRig r({.language = language, .start = false});
        startWith(r, {unitJson("unit-101", 2, true)}, rules);
        openPage(r);
        QCOMPARE(r.text(QStringLiteral("org-rules-count")), text);
    }

    // Without units: the line that says so, and still "Add unit" and the rules card.
    void noUnits()
    {
        testrig::ScreenRig r({.start = false});
        startWith(r, {});
        openPage(r);
        QVERIFY(r.waitShown(QStringLiteral("units-none")));
        QCOMPARE(r.text(QStringLiteral("units-none")), QStringLiteral("No units yet."));
        QVERIFY(r.shown(QStringLiteral("add-unit")));
        QVERIFY(r.shown(QStringLiteral("org-rules-card")));
    }

    // The page follows the controller: a unit saved elsewhere shows after the next reload.
    void followsTheController()
    {
        // Started rig on seeded data, which includes unit-a2.
        testrig::ScreenRig r;
        openPage(r);
        QVERIFY(r.waitShown(QStringLiteral("unit-unit-a2")));
        // Writes through the client directly, not through the page. The card can therefore only
        // change through the controller's reload.
        testing::run(r.client->putJson(
            kUnits + "/unit-a2", QJsonObject{{"nameI18n", QJsonObject{{"en", "Olive house"}}}}));
        // The card shows the new English name only after this refresh.
        testing::run(r.stay->refresh());
        QCOMPARE(r.text(QStringLiteral("unit-name-unit-a2")), QStringLiteral("Olive house"));
    }

    // The property rules: ticked and unticked in the dialog, sent in catalogue order, "Saved.".
    void orgRulesSaved()
    {
        testrig::ScreenRig r;
        openPage(r);
        // The seeded data holds two rules, NO_SMOKING and QUIET_HOURS with value 22:00.
        QCOMPARE(r.text(QStringLiteral("org-rules-count")), QStringLiteral("2 rules"));
        const testrig::Probe in{openRules(r)};
        QCOMPARE(in.text(QStringLiteral("rule-value-QUIET_HOURS")), QStringLiteral("22:00"));
        QVERIFY(in.find<QCheckBox>(QStringLiteral("rule-NO_SMOKING"))->isChecked());
        // Drops NO_SMOKING and adds NO_PARTIES and MIN_AGE with value 25. QUIET_HOURS stays
        // untouched.
        in.find<QCheckBox>(QStringLiteral("rule-NO_SMOKING"))->setChecked(false);
        in.find<QCheckBox>(QStringLiteral("rule-NO_PARTIES"))->setChecked(true);
        in.find<QCheckBox>(QStringLiteral("rule-MIN_AGE"))->setChecked(true);
        in.type(QStringLiteral("rule-value-MIN_AGE"), QStringLiteral("25"));
        in.click(QStringLiteral("org-rules-save"));
        // The dialog closes on success; the wait allows up to 3 s for the PUT round trip.
        QVERIFY(QTest::qWaitFor([&] { return !in.root->isVisible(); }, 3000));
        QCOMPARE(r.message(), QStringLiteral("Saved."));
        // The body leaves out the unticked NO_SMOKING and keeps QUIET_HOURS with its value. A rule
        // without a value carries only its code.
        QCOMPARE(lastBody(r, "PUT", kRules),
                 QJsonDocument::fromJson(R"({"rules": [{"code": "MIN_AGE", "value": "25"},
                                                       {"code": "NO_PARTIES"},
                                                       {"code": "QUIET_HOURS", "value": "22:00"}]})")
                     .object());
        // The count on the card follows the saved list: 2 − 1 + 2 = 3 rules.
        QVERIFY(QTest::qWaitFor(
            [&] { return r.text(QStringLiteral("org-rules-count")) == u"3 rules"; }, 2000));
    }

    // A failed save keeps the dialog open as edited, with the error's text and Save usable.
    void orgRulesFailure_data()
    {
        // Covers three failures: a 400 with an error code, a dropped connection, and a success
        // reply that is not a rules list.
        QTest::addColumn<QString>("code");
        QTest::newRow("refused") << "VALIDATION";
        QTest::newRow("no reply") << "NETWORK";
        QTest::newRow("not a rules reply") << "BAD_REPLY";
    }

    void orgRulesFailure()
    {
        QFETCH(QString, code);
        testrig::ScreenRig r;
        openPage(r);
        const testrig::Probe in{openRules(r)};
        in.find<QCheckBox>(QStringLiteral("rule-NO_PARTIES"))->setChecked(true);
        // Intercepts are set after the dialog is open, so only the save is affected.
        if (code == u"NETWORK")
            r.http().intercept("PUT", kRules, CannedReply::dropped());
        else if (code == u"BAD_REPLY")
            r.http().intercept("PUT", kRules, CannedReply::ok(QJsonObject{{"saved", true}}));
        else
            r.http().intercept("PUT", kRules, CannedReply::error(400, code));
        in.click(QStringLiteral("org-rules-save"));
        QVERIFY(in.waitShown(QStringLiteral("org-rules-error")));
        // The expected message is the English text for the same code, as the rig runs in English
        // by default.
        QCOMPARE(in.text(QStringLiteral("org-rules-error")),
                 errorText(AppL10n::forLanguage("en"), code));
        QVERIFY(in.root->isVisible());
        QVERIFY(in.find<QCheckBox>(QStringLiteral("rule-NO_PARTIES"))->isChecked());
        QVERIFY(in.find(QStringLiteral("org-rules-save"))->isEnabled());
        // The controller still holds the two seeded rules, so nothing from the failed save was
        // applied.
        QCOMPARE(r.stay->rules().size(), 2);
    }

    // Save is off while it runs: a double click writes once.
    void orgRulesSaveOnce()
    {
        testrig::ScreenRig r;
        openPage(r);
        const testrig::Probe in{openRules(r)};
        // Holds the next rules PUT unanswered, so the button stays busy while the extra clicks
        // arrive.
        r.http().holdNext("PUT", kRules);
        auto *save = in.find<BusyButton>(QStringLiteral("org-rules-save"));
        // A double click plus a programmatic click gives three chances to send while the first
        // save is pending.
        QTest::mouseDClick(save, Qt::LeftButton, {}, save->rect().center());
        save->click();
        // Exactly one request reached the server while held.
        QVERIFY(QTest::qWaitFor([&] { return r.http().heldCount() == 1; }, 2000));
        QVERIFY(save->isBusy());
        r.http().releaseHeld();
        QVERIFY(QTest::qWaitFor([&] { return !in.root->isVisible(); }, 3000));
        // After release the dialog closes, and the total of rules PUTs is still one.
        QCOMPARE(r.http().count("PUT", kRules), 1);
    }

    // Before the catalogue lists anything (or once it no longer lists a rule), the dialog shows
    // nothing of those rules and a save sends them unchanged.
    void orgRulesOutsideTheCatalogue()
    {
        testrig::ScreenRig r({.start = false});
        // An empty catalogue, installed before start, so the dialog has no rules to list.
        r.http().intercept(
            "GET", QStringLiteral("/stay/catalog"),
            CannedReply::ok(QJsonObject{{"amenities", QJsonArray()}, {"rules", QJsonArray()}}));
        testing::run(r.stay->start());
        openPage(r);
        const testrig::Probe in{openRules(r)};
        // NO_SMOKING is among the unit's current rules but is not shown without a catalogue entry.
        QVERIFY(!in.shown(QStringLiteral("rule-NO_SMOKING")));
        in.click(QStringLiteral("org-rules-save"));
        QVERIFY(QTest::qWaitFor([&] { return !in.root->isVisible(); }, 3000));
        // The save still sends both seeded rules as they were, rather than dropping those it could
        // not show.
        QCOMPARE(lastBody(r, "PUT", kRules),
                 QJsonDocument::fromJson(R"({"rules": [{"code": "NO_SMOKING"},
                                                       {"code": "QUIET_HOURS", "value": "22:00"}]})")
                     .object());
    }

    // The catalogue is read without the user's token, once per controller; the property rules
    // with every full load.
    void catalogueOncePerController()
    {
        // The started rig has already done one full load.
        testrig::ScreenRig r;
        testing::run(r.stay->refresh());
        testing::run(r.stay->refresh());
        const QList<RecordedRequest> catalog = r.http().requestsTo("GET", "/stay/catalog");
        // Two more refreshes still leave a single catalogue request.
        QCOMPARE(catalog.size(), 1);
        // The catalogue request carries no authorization header.
        QVERIFY(!catalog.first().hasHeader("authorization"));
        // One rules read per full load: the start plus two refreshes gives 3.
        QCOMPARE(r.http().count("GET", kRules), 3);
    }

    // Reached from the sidebar (wide) and the floating bar (narrow) with "units.edit" only; never
    // a placeholder, and not offered without the permission.
    void reachedFromHome_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("allowed");
        // 1300 and 800 fall on either side of the 900-pixel width that picks the sidebar over the
        // floating bar.
        QTest::newRow("sidebar") << 1300 << true;
        QTest::newRow("floating bar") << 800 << true;
        QTest::newRow("sidebar, not allowed") << 1300 << false;
        QTest::newRow("floating bar, not allowed") << 800 << false;
    }

    void reachedFromHome()
    {
        QFETCH(int, width);
        QFETCH(bool, allowed);
        testrig::ScreenRig r({.size = {width, 900}, .start = false});
        // Starts from every permission and removes only units.edit when the row disallows it, so
        // nothing else differs between rows.
        QStringList rights = Me::allPermissions();
        if (!allowed)
            rights.removeAll(QStringLiteral("units.edit"));
        r.startAs(QStringLiteral("MANAGER"), rights);
        HomeScreen *home = r.showHome();
        QVERIFY(home);
        // Must match the rig's layout switch: at 900 or more the entry lives in the sidebar.
        const QString entry =
            width >= 900 ? QStringLiteral("side-units") : QStringLiteral("nav-units");
        QCOMPARE(r.shown(entry), allowed);
        if (!allowed)
            return;
        r.click(entry);
        // Checks the class name of the shown page, so a placeholder widget standing in for the
        // units page fails.
        QVERIFY(QTest::qWaitFor(
            [home] {
                return home->pageWidget() &&
                       QLatin1String(home->pageWidget()->metaObject()->className()) ==
                           QLatin1String("UnitsPage");
            },
            2000));
        QVERIFY(r.waitShown(QStringLiteral("unit-unit-101")));
    }

    // Rows come from the shared screenshot set, which supplies the language and dark columns
    // fetched below.
    void screenshots_data() { testrig::screenshotRows(); }

    void screenshots()
    {
        QFETCH(QString, language);
        QFETCH(bool, dark);
        testrig::ScreenRig r({.language = language, .dark = dark});
        openPage(r);
        QVERIFY(r.waitShown(QStringLiteral("unit-unit-a2")));
        r.screenshot(QStringLiteral("units-page"));
        QDialog *d = openRules(r);
        // Gives the dialog 100 ms before its shot.
        testing::settle(100ms);
        // The data tag in the file name keeps each language and theme's shot separate.
        QVERIFY(testrig::saveShot(d, QStringLiteral("org-rules-") + QTest::currentDataTag()));
    }
};

QTEST_MAIN(TestUnitsPage)
#include "tst_units_page.moc"
