/*
 * Drives SettingsPage through a testrig::ScreenRig, reading widgets by object name and comparing
 * texts, visibility and recorded requests. Rows that replace the profile or the settings build the
 * rig with .start = false, so the interception is in place before start runs. open builds the
 * page, shows it and waits for the alerts card. The names card may settle after the page shows, so
 * tests that touch it first wait for namesLoaded. Data functions feed each table-driven test, with
 * "-" or an empty value standing for an absent row or a failed load.
 */
#include "l10n/text_format.h"
#include "support/screen_rig.h"
#include "theme/qm_card.h"
#include "theme/qm_theme.h"
#include "ui/home/home_screen.h"
#include "ui/kit/busy_button.h"
#include "ui/ops/settings/name_translations_card.h"
#include "ui/ops/settings/settings_page.h"

#include <QJsonArray>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>

#include <optional>
#include <tuple>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

// Registers the outcome enum as a metatype so alerts_data can use it as a column type.
Q_DECLARE_METATYPE(alertfakes::Outcome)

// The home screen once showed a page of this class for a page it did not have yet; none may
// show in its place.
class PlaceholderPage : public QWidget
{
    Q_OBJECT
};

// The settings page on the signed-in development server: the property card with its wilaya and
// status, the location card and its save after the map picker, the policy summary and its way to
// the prices page, the sound alerts, the French and English names asked for and withdrawn, and
// the page reached from the home screen.
class TestSettingsPage : public QObject
{
    Q_OBJECT

    const QString kOrg = u"/organizations/org-yasmine"_s;

    // Builds expected texts with the same ltrIsolate call, so the comparisons match its marks
    // without spelling them out.
    static QString isolated(const QString &text) { return ltrIsolate(text); }

    // Runs the stay's start to completion through testing::run; tests built with .start = false
    // call it after setting their interceptions.
    static void start(testrig::ScreenRig &r) { testing::run(r.stay->start()); }

    // Creates a SettingsPage on the rig's stay and alerts objects, shows it and waits for the
    // settings-alerts key, ending the whole run with qFatal if that key never shows. When opened
    // is given, each page the settings page asks for is appended to it in order, so a test can
    // check that it stays empty until a tap.
    static SettingsPage *open(testrig::ScreenRig &r, QList<StayPage> *opened = nullptr)
    {
        auto *page = new SettingsPage(r.stay.get(), r.alerts.get(), [opened](StayPage p) {
            if (opened)
                opened->append(p);
        });
        r.show(page);
        if (!r.waitShown(u"settings-alerts"_s))
            qFatal("the settings page is not shown");
        return page;
    }

    // Counts the names card as settled once it reports loaded or failed; while the card does not
    // exist yet this returns false, so waits on it keep polling instead of crashing.
    static bool namesLoaded(SettingsPage *page)
    {
        auto *card = page->findChild<NameTranslationsCard *>();
        return card && (card->loaded() || card->failed());
    }

    // Looks through all top-level widgets for a visible one named key; a dialog that is hidden but
    // not yet deleted counts as gone.
    static bool dialogShown(const QString &key)
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->objectName() == key && w->isVisible())
                return true;
        }
        return false;
    }

private Q_SLOTS:
    // Pinned is true only when the profile has both lat and lng: the rows with only lat or no
    // coordinates are unpinned. The border is 2 only for a loaded profile without coordinates.
    // With no profile at all the missing-location text shows, but the frame stays at 1.
    void propertyCard_data()
    {
        QTest::addColumn<QByteArray>("profile"); // empty: the server refuses it (none loaded)
        QTest::addColumn<QString>("wilaya");     // "-": no wilaya row
        QTest::addColumn<bool>("pinned");
        QTest::addColumn<qreal>("border");
        QTest::newRow("pinned, Tipaza")
            << QByteArray(R"({"wilayaCode": "42", "status": "SUSPENDED", "lat": 36.59,
                              "lng": 2.44, "address": "Route de la Corniche"})")
            << "Tipaza" << true << qreal(1);
        QTest::newRow("lat without lng")
            << QByteArray(R"({"wilayaCode": "16", "lat": 36.7})") << "Alger" << false << qreal(2);
        QTest::newRow("no profile") << QByteArray() << "-" << false << qreal(1);
        // A code the table lacks is shown as given, here 59, and the one-digit code 5 below is
        // also shown as is.
        QTest::newRow("code not in the table")
            << QByteArray(R"({"wilayaCode": "59", "lat": 36.7, "lng": 3.1})") << "59" << true
            << qreal(1);
        QTest::newRow("one-digit code")
            << QByteArray(R"({"wilayaCode": "5"})") << "5" << false << qreal(2);
        // With no wilayaCode the wilaya row still shows, with empty text; only the no-profile row
        // hides it.
        QTest::newRow("no code") << QByteArray(R"({"lat": 36.7, "lng": 3.1})") << "" << true
                                 << qreal(1);
    }

    // Wilaya and status rows, and the location card's texts, icon and frame, as the profile is.
    void propertyCard()
    {
        QFETCH(QByteArray, profile);
        QFETCH(QString, wilaya);
        QFETCH(bool, pinned);
        QFETCH(qreal, border);
        testrig::ScreenRig r({.start = false});
        // A 404 NOT_FOUND stands for a property with no profile; other rows serve the parsed JSON
        // object as the profile.
        r.http().intercept("GET", kOrg + u"/stay/profile"_s,
                           profile.isEmpty()
                               ? CannedReply::error(404, u"NOT_FOUND"_s)
                               : CannedReply::ok(QJsonDocument::fromJson(profile).object()));
        start(r);
        open(r);
        QCOMPARE(r.text(u"settings-name"_s), u"Dar El Yasmine"_s);
        QCOMPARE(r.shown(u"settings-wilaya"_s), wilaya != u"-");
        if (wilaya != u"-")
            QCOMPARE(r.text(u"settings-wilaya"_s), wilaya);
        QCOMPARE(r.text(u"settings-status"_s), u"Approved and live"_s);
        QCOMPARE(r.shown(u"settings-location-missing"_s), !pinned);
        QCOMPARE(r.shown(u"settings-address"_s), pinned);
        QCOMPARE(r.text(u"settings-set-location"_s),
                 pinned ? u"Change location"_s : u"Pin location"_s);
        if (!pinned)
            QCOMPARE(r.text(u"settings-location-missing"_s),
                     u"You haven't pinned your property yet. Guests need it for directions."_s);
        QCOMPARE(r.shown(u"settings-location-pinned-icon"_s), pinned);
        QCOMPARE(r.shown(u"settings-location-warn-icon"_s), !pinned);
        // Width and colour are checked together: a width above 1 must come with the theme's
        // warning colour, and a width of 1 with its line colour, both taken from QmThemeContext
        // for this card.
        auto *card = r.find<QmCard>(u"settings-location"_s);
        QCOMPARE(card->borderWidth(), border);
        const QmColors &qm = QmThemeContext::qm(card);
        QCOMPARE(card->borderColor(), border > 1 ? qm.warning : qm.line);
    }

    // The property card in Arabic: the Arabic name of the property and of its wilaya.
    void propertyCardInArabic()
    {
        // No interception here: the page shows what the rig serves by default, and the three texts
        // must match the Arabic strings exactly as written.
        testrig::ScreenRig r({.language = u"ar"_s});
        open(r);
        QCOMPARE(r.text(u"settings-name"_s), QString::fromUtf8("دار الياسمين"));
        QCOMPARE(r.text(u"settings-wilaya"_s), QString::fromUtf8("تيبازة"));
        QCOMPARE(r.text(u"settings-status"_s), QString::fromUtf8("معتمدة وتعمل"));
    }

    void policy_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("deposit"); // "-": no deposit line
        // depositBp 3050 over 100 is 30.50 and is shown as 31; 3049 gives 30.49 and is shown as
        // 30.
        QTest::newRow("flexible, 3050 rounds up")
            << QByteArray(R"({"configured": true, "cancellationPolicy": "FLEXIBLE",
                              "depositBp": 3050})")
            << "Flexible: deposit refunded up to 24h before arrival"
            << "31";
        QTest::newRow("moderate, 3049 rounds down")
            << QByteArray(R"({"configured": true, "cancellationPolicy": "MEDIUM",
                              "depositBp": 3049})")
            << "Moderate: refunded up to 5 days before"
            << "30";
        QTest::newRow("strict, no deposit")
            << QByteArray(R"({"configured": true, "cancellationPolicy": "STRICT",
                              "depositBp": 0})")
            << "Strict: no refund after confirmation"
            << "0";
        // An unknown policy code falls back to the not-set line, yet the deposit row still shows
        // (2000 gives 20); only configured false hides it.
        QTest::newRow("unknown policy")
            << QByteArray(R"({"configured": true, "cancellationPolicy": "LENIENT",
                              "depositBp": 2000})")
            << "Policy not set yet: your units are hidden from guests until you set it."
            << "20";
        QTest::newRow("not configured")
            << QByteArray(R"({"configured": false})")
            << "Policy not set yet: your units are hidden from guests until you set it."
            << "-";
    }

    // The policy line and the deposit rounded half away from zero; a tap anywhere on the card
    // asks for the prices page.
    void policy()
    {
        QFETCH(QByteArray, settings);
        QFETCH(QString, line);
        QFETCH(QString, deposit);
        testrig::ScreenRig r({.start = false});
        r.http().intercept("GET", kOrg + u"/stay-settings"_s,
                           CannedReply::ok(QJsonDocument::fromJson(settings).object()));
        start(r);
        QList<StayPage> opened;
        open(r, &opened);
        QCOMPARE(r.text(u"settings-policy-line"_s), line);
        QCOMPARE(r.shown(u"settings-deposit"_s), deposit != u"-");
        // The number and the percent sign go inside one isolate after the label, so 31 reads as
        // the label followed by the isolated 31%.
        if (deposit != u"-")
            QCOMPARE(r.text(u"settings-deposit"_s), u"Deposit paid: "_s + isolated(deposit + u'%'));
        QCOMPARE(r.text(u"settings-policy-link"_s), u"Edit from the Prices page"_s);
        // Nothing is asked for before the tap, and the tap on the card asks for the prices page
        // exactly once.
        QVERIFY(opened.isEmpty());
        r.click(u"settings-policy"_s);
        QCOMPARE(opened, QList<StayPage>{StayPage::prices});
    }

    void alerts_data()
    {
        QTest::addColumn<bool>("onAtStart");
        QTest::addColumn<alertfakes::Outcome>("unlock");
        QTest::addColumn<alertfakes::Outcome>("play");
        QTest::addColumn<QString>("press");
        QTest::addColumn<bool>("onAfter");
        QTest::addColumn<int>("plays");
        using O = alertfakes::Outcome;
        // Columns: whether sound is on when the page opens, the fake's answers to unlock and play
        // for the press, the key pressed, whether sound is on afterwards, and how many tones the
        // press played.
        QTest::newRow("on: test plays the tone once")
            << true << O::yes << O::yes << "settings-test-sound" << true << 1;
        QTest::newRow("off: test plays nothing")
            << false << O::yes << O::yes << "settings-test-sound" << false << 0;
        QTest::newRow("enable, sound unlocked")
            << false << O::yes << O::yes << "settings-enable-alerts" << true << 0;
        // An unlock answered no, or one that fails, leaves sound off, so the enable button stays.
        QTest::newRow("enable, sound stays locked")
            << false << O::no << O::yes << "settings-enable-alerts" << false << 0;
        QTest::newRow("enable, unlock fails")
            << false << O::fails << O::yes << "settings-enable-alerts" << false << 0;
        // A play that fails still counts as one play and then turns sound off.
        QTest::newRow("a failed test switches sound off")
            << true << O::yes << O::fails << "settings-test-sound" << false << 1;
    }

    // The alerts card follows the alert controller: "Enable sound alerts" only while sound is
    // off, "Test sound" always, playing only while sound is on.
    void alerts()
    {
        QFETCH(bool, onAtStart);
        QFETCH(alertfakes::Outcome, unlock);
        QFETCH(alertfakes::Outcome, play);
        QFETCH(QString, press);
        QFETCH(bool, onAfter);
        QFETCH(int, plays);
        testrig::ScreenRig r;
        // Sound is made off at opening by having the first unlock answer no before enable runs;
        // onAtStart true keeps the rig's default state.
        if (!onAtStart) {
            r.sound->unlockOutcome = alertfakes::Outcome::no;
            testing::run(r.alerts->enable());
        }
        open(r);
        QCOMPARE(r.shown(u"settings-enable-alerts"_s), !onAtStart);
        QVERIFY(r.shown(u"settings-test-sound"_s));
        // The outcomes for the press are set only after opening, so they don't affect the start-up
        // enable above.
        r.sound->unlockOutcome = unlock;
        r.sound->playOutcome = play;
        // Plays are counted from this point, so only those caused by the press are compared.
        const qsizetype before = r.sound->plays.size();
        r.click(press);
        // Waits up to 2 s until no BusyButton in the window is busy, so the checks run after the
        // press has finished its work.
        QVERIFY(QTest::qWaitFor(
            [&] {
                for (auto *b : r.window->findChildren<BusyButton *>()) {
                    if (b->isBusy())
                        return false;
                }
                return true;
            },
            2000));
        QCOMPARE(r.alerts->soundEnabled(), onAfter);
        QCOMPARE(int(r.sound->plays.size() - before), plays);
        QCOMPARE(r.text(u"settings-sound-state"_s),
                 onAfter ? u"Sound alerts are on"_s : u"Enable sound alerts"_s);
        QCOMPARE(r.shown(u"settings-sound-on-icon"_s), onAfter);
        QCOMPARE(r.shown(u"settings-enable-alerts"_s), !onAfter);
        QVERIFY(r.shown(u"settings-test-sound"_s));
    }

    void location_data()
    {
        QTest::addColumn<QString>("way"); // "confirm", "leave" or "refused"
        QTest::newRow("picked and confirmed") << "confirm";
        QTest::newRow("picker left") << "leave";
        QTest::newRow("server refuses") << "refused";
    }

    // The place the picker gives is saved (lat, lng and its text as the address) and the page
    // then shows it; leaving the picker sends nothing; a refusal says why and keeps the address.
    void location()
    {
        QFETCH(QString, way);
        testrig::ScreenRig r;
        // Only the refused row replaces the server's answer to the PUT, with a 400 VALIDATION
        // error.
        if (way == u"refused")
            r.http().intercept("PUT", kOrg + u"/location"_s,
                               CannedReply::error(400, u"VALIDATION"_s));
        open(r);
        const QString before = r.text(u"settings-address"_s);
        QCOMPARE(before, u"Route de la Corniche, Tipaza"_s);
        r.click(u"settings-set-location"_s);
        QDialog *picker = testrig::dialog(u"map-picker"_s);
        QVERIFY(picker);
        // The location button stays disabled for as long as the picker is open.
        QVERIFY(!r.find<QPushButton>(u"settings-set-location"_s)->isEnabled());
        if (way == u"leave") {
            // Rejecting must enable the button again; the extra 50 ms gives a late PUT time to
            // show up before the count of none is checked.
            picker->reject();
            QVERIFY(QTest::qWaitFor(
                [&] { return r.find<QPushButton>(u"settings-set-location"_s)->isEnabled(); }));
            QTest::qWait(50);
            QCOMPARE(r.http().count("PUT", kOrg + u"/location"_s), 0);
            QVERIFY(r.message().isEmpty());
            return;
        }
        const testrig::Probe map{picker};
        // Enter in the search field searches; it never confirms the place the picker opened on.
        auto *search = map.find<QLineEdit>(u"map-search"_s);
        search->setFocus();
        // The search text holds a plus sign, and the saved address below must carry A+B unchanged.
        search->setText(u"A+B"_s);
        QTest::keyClick(search, Qt::Key_Return);
        // Results arrive asynchronously; the first one has key map-result-0, and up to 5 s is
        // allowed for it.
        QVERIFY(QTest::qWaitFor([&] { return map.shown(u"map-result-0"_s); }, 5000));
        // After Enter the picker is still open, no PUT has been sent and no message is shown.
        QVERIFY(picker->isVisible());
        QCOMPARE(r.http().count("PUT", kOrg + u"/location"_s), 0);
        QVERIFY(r.message().isEmpty());
        // Picking the first result and confirming sends one PUT; the wait ends on whatever message
        // follows, success or refusal.
        map.click(u"map-result-0"_s);
        map.click(u"map-confirm"_s);
        QVERIFY(QTest::qWaitFor([&] { return !r.message().isEmpty(); }, 5000));
        const QList<RecordedRequest> puts = r.http().requestsTo("PUT", kOrg + u"/location"_s);
        QCOMPARE(puts.size(), 1);
        // The body must hold exactly lat, lng and the result's text as address, with no other
        // keys.
        QCOMPARE(puts.first().json().toObject(),
                 (QJsonObject{{"lat", 36.589},
                              {"lng", 2.442},
                              {"address", "Résidence A+B, Rue du Port, Tipaza"}}));
        if (way == u"refused") {
            QCOMPARE(r.message(), u"Check the fields."_s);
            // A refusal leaves the address text as it was before the picker opened.
            QCOMPARE(r.text(u"settings-address"_s), before);
            return;
        }
        QCOMPARE(r.message(), u"Location saved."_s);
        QCOMPARE(r.text(u"settings-address"_s), u"Résidence A+B, Rue du Port, Tipaza"_s);
    }

    void names_data()
    {
        QTest::addColumn<QString>("fr");
        QTest::addColumn<QString>("en");
        // Both names are typed with spaces around them; the request and the pending lines must
        // carry them trimmed.
        QTest::newRow("both, trimmed") << "  Dar Yasmine Tipaza "
                                       << " Jasmine Inn  ";
        // An empty English value is still sent under its key, as an empty string, and hides the
        // pending English line.
        QTest::newRow("French only") << "Dar Yasmine"
                                     << "";
        // Two empty values ask to remove both translations.
        QTest::newRow("both empty") << ""
                                    << "";
    }

    // Asking for names: the dialog starts from the names in force, sends both trimmed (French
    // and English in their own keys), says the request went, and the card shows it under review;
    // withdrawing it sends the pending id and brings back "Request a change".
    void names()
    {
        QFETCH(QString, fr);
        QFETCH(QString, en);
        testrig::ScreenRig r;
        SettingsPage *page = open(r);
        QVERIFY(QTest::qWaitFor([&] { return namesLoaded(page); }, 5000));
        // Before any change the card shows the names in force, each inside an isolate.
        QCOMPARE(r.text(u"names-current-fr"_s), isolated(u"Dar El Yasmine"_s));
        QCOMPARE(r.text(u"names-current-en"_s), isolated(u"Jasmine House"_s));
        // The demo's last decision was a rejection, with the reviewer's reason.
        QCOMPARE(r.text(u"names-rejected"_s),
                 u"Previous request rejected: \u2068The English name must match the sign at the "
                 "entrance.\u2069"_s);
        r.click(u"names-edit"_s);
        QDialog *d = testrig::dialog(u"names-dialog"_s);
        QVERIFY(d);
        const testrig::Probe form{d};
        auto *frField = form.find<QLineEdit>(u"names-fr"_s);
        auto *enField = form.find<QLineEdit>(u"names-en"_s);
        QCOMPARE(frField->text(), u"Dar El Yasmine"_s);
        QCOMPARE(enField->text(), u"Jasmine House"_s);
        // Only the French field's limit is checked; the English counter reads 13/80 for the 13
        // characters of Jasmine House.
        QCOMPARE(frField->maxLength(), 80);
        QCOMPARE(form.text(u"names-en-count"_s), isolated(u"13/80"_s));
        // The fields are cleared first because the dialog opens filled with the names in force.
        frField->clear();
        enField->clear();
        form.type(u"names-fr"_s, fr);
        form.type(u"names-en"_s, en);
        form.click(u"names-send"_s);
        // The pending block appearing marks the end of the send.
        QVERIFY(r.waitShown(u"names-pending"_s));
        const QString path = kOrg + u"/profile-requests"_s;
        const QList<RecordedRequest> posts = r.http().requestsTo("POST", path);
        QCOMPARE(posts.size(), 1);
        // Both keys are always present, so the both empty row sends two empty strings.
        QCOMPARE(posts.first().json().toObject(),
                 (QJsonObject{{"displayNameFr", fr.trimmed()}, {"displayNameEn", en.trimmed()}}));
        QCOMPARE(r.message(), u"Request sent. The admin team will review it."_s);
        QCOMPARE(r.text(u"names-pending"_s), u"Your request is under review"_s);
        // While a request is pending, the rejection line and the edit button are hidden.
        QVERIFY(!r.shown(u"names-rejected"_s));
        QVERIFY(!r.shown(u"names-edit"_s));
        // Each pending line shows only for a name that is non-empty after trimming.
        QCOMPARE(r.shown(u"names-pending-fr"_s), !fr.trimmed().isEmpty());
        if (!fr.trimmed().isEmpty())
            QCOMPARE(r.text(u"names-pending-fr"_s), u"In French: "_s + isolated(fr.trimmed()));
        QCOMPARE(r.shown(u"names-pending-en"_s), !en.trimmed().isEmpty());

        // Withdrawing sends one DELETE for the pending request, which this test expects to be
        // pr-3, and brings back the edit button.
        r.click(u"names-cancel"_s);
        QVERIFY(r.waitShown(u"names-edit"_s));
        QCOMPARE(r.http().count("DELETE", path + u"/pr-3"_s), 1);
        QVERIFY(!r.shown(u"names-pending"_s));
        QVERIFY(!r.shown(u"names-cancel"_s));
    }

    // Another property selected while the page is open: the names card shows that property's
    // names once read, nothing of the first meanwhile, and the first's again on the way back.
    void namesFollowTheProperty()
    {
        testrig::ScreenRig r({.start = false});
        r.startAs(u"OWNER"_s, {u"settings.edit"_s}, true);
        const PropertyRef first = *r.stay->current();
        std::optional<PropertyRef> second;
        // Takes the last listed property whose id differs from the current one; the test needs at
        // least two properties.
        for (const PropertyRef &p : r.stay->properties()) {
            if (p.id != first.id)
                second = p;
        }
        QVERIFY(second);
        // Only the second property's name requests are replaced, with Riad Nour, Nour House and no
        // requests; the first keeps the rig's own answer.
        r.http().intercept(
            "GET", u"/organizations/"_s + second->id + u"/profile-requests"_s,
            CannedReply::ok(QJsonObject{{"current", QJsonObject{{"displayNameFr", "Riad Nour"},
                                                                {"displayNameEn", "Nour House"}}},
                                        {"requests", QJsonArray{}}}));
        SettingsPage *page = open(r);
        QVERIFY(QTest::qWaitFor([&] { return namesLoaded(page); }, 5000));
        // Jasmine House confirms that the card first shows the current property.
        QCOMPARE(r.text(u"names-current-en"_s), isolated(u"Jasmine House"_s));

        const auto shows = [&](const QString &fr, const QString &en) {
            return r.text(u"names-current-fr"_s) == isolated(fr) &&
                   r.text(u"names-current-en"_s) == isolated(en);
        };
        // Switches to the second property and then back to the first, so the card is checked on a
        // change and on a return.
        for (const auto &[property, fr, en] :
             {std::tuple{*second, u"Riad Nour"_s, u"Nour House"_s},
              std::tuple{first, u"Dar El Yasmine"_s, u"Jasmine House"_s}}) {
            const QString path = u"/organizations/"_s + property.id + u"/profile-requests"_s;
            // Counts the reads so far, then holds the next read of this path so the card can be
            // checked while that read is in flight.
            const int reads = r.http().count("GET", path);
            r.http().holdNext("GET", path);
            testing::run(r.stay->select(property));
            QVERIFY(QTest::qWaitFor([&] { return r.http().heldCount() == 1; }, 5000));
            // While the read is held the names card is hidden, so nothing of the property left
            // behind shows.
            QVERIFY(!r.shown(u"settings-names"_s));
            r.http().releaseHeld();
            // Releasing the read must raise the count and show the card with that property's
            // names, each within 5 s; a failure prints the English name shown.
            QVERIFY(QTest::qWaitFor([&] { return r.http().count("GET", path) > reads; }, 5000));
            QVERIFY(r.waitShown(u"settings-names"_s));
            QVERIFY2(QTest::qWaitFor([&] { return shows(fr, en); }, 5000),
                     qPrintable(r.text(u"names-current-en"_s)));
            QVERIFY(r.shown(u"names-edit"_s));
        }
    }

    // Closing the dialog sends nothing.
    void namesDialogClosed()
    {
        testrig::ScreenRig r;
        SettingsPage *page = open(r);
        QVERIFY(QTest::qWaitFor([&] { return namesLoaded(page); }, 5000));
        // Tries the dialog's close button first, then an empty key that stands for closing the
        // dialog window itself.
        for (const QString &way : {u"names-close"_s, u""_s}) {
            r.click(u"names-edit"_s);
            QDialog *d = testrig::dialog(u"names-dialog"_s);
            QVERIFY(d);
            if (way.isEmpty())
                d->close();
            else
                testrig::Probe{d}.click(way);
            // Waits for the dialog to go and then for the edit button to be enabled, before the
            // next round opens it again.
            QVERIFY(QTest::qWaitFor([] { return !dialogShown(u"names-dialog"_s); }));
            QVERIFY(
                QTest::qWaitFor([&] { return r.find<QPushButton>(u"names-edit"_s)->isEnabled(); }));
        }
        // Neither way of closing sends a request.
        QCOMPARE(r.http().count("POST", kOrg + u"/profile-requests"_s), 0);
    }

    void decided_data()
    {
        QTest::addColumn<QByteArray>("reply"); // empty: the load fails
        QTest::addColumn<QString>("rejected"); // "-": no rejection line
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("hidden");
        // Requests are read in list order: the first is an approval, so the older rejection after
        // it shows nothing.
        QTest::newRow("approved before a rejection: the first decision counts")
            << QByteArray(R"({"current": {"displayNameFr": "Dar"}, "requests": [
                   {"id": "b", "status": "APPROVED"},
                   {"id": "a", "status": "REJECTED", "reviewReason": "old"}]})")
            << "-" << QStringList{"names-edit"} << QStringList{"names-pending", "names-cancel"};
        // PENDING_OTHER is treated as neither a decision nor a pending request here, so the
        // rejection after it shows and the pending block stays hidden.
        QTest::newRow("rejected after an approval")
            << QByteArray(R"({"requests": [
                   {"id": "c", "status": "PENDING_OTHER"},
                   {"id": "b", "status": "REJECTED", "reviewReason": "Too long"},
                   {"id": "a", "status": "APPROVED"}]})")
            << "Previous request rejected: \u2068Too long\u2069" << QStringList{"names-edit"}
            << QStringList{"names-pending"};
        // A reason made only of blanks leaves the label alone, with no isolate after it.
        QTest::newRow("rejected without a reason")
            << QByteArray(
                   R"({"requests": [{"id": "b", "status": "REJECTED", "reviewReason": " "}]})")
            << "Previous request rejected: " << QStringList{"names-edit"} << QStringList{};
        // pending names the request whose changes show. Its blank English name hides the English
        // line, and a pending request hides both the rejection and the edit button.
        QTest::newRow("pending: no rejection line, the names asked for")
            << QByteArray(R"({"pending": "p", "requests": [
                   {"id": "p", "status": "PENDING", "changes": {"displayNameFr": "Nouveau",
                                                                "displayNameEn": "  "}},
                   {"id": "b", "status": "REJECTED", "reviewReason": "Too long"}]})")
            << "-" << QStringList{"names-pending", "names-pending-fr", "names-cancel"}
            << QStringList{"names-pending-en", "names-edit"};
        // A 500 from the server hides the whole names card.
        QTest::newRow("load fails: no card")
            << QByteArray() << "-" << QStringList{} << QStringList{"settings-names"};
    }

    // What the card shows from the name requests as the server lists them.
    void decided()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, rejected);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, hidden);
        testrig::ScreenRig r;
        // An empty row answers 500 INTERNAL; other rows serve their JSON as the list of name
        // requests.
        r.http().intercept("GET", kOrg + u"/profile-requests"_s,
                           reply.isEmpty()
                               ? CannedReply::error(500, u"INTERNAL"_s)
                               : CannedReply::ok(QJsonDocument::fromJson(reply).object()));
        SettingsPage *page = open(r);
        QVERIFY(QTest::qWaitFor([&] { return namesLoaded(page); }, 5000));
        // A short pause after loading lets updates queued by the load land, so the hidden checks
        // are not passed just by running early.
        QTest::qWait(20);
        QCOMPARE(r.shown(u"names-rejected"_s), rejected != u"-");
        if (rejected != u"-")
            QCOMPARE(r.text(u"names-rejected"_s), rejected);
        for (const QString &key : shown)
            QVERIFY2(r.shown(key), qPrintable(key));
        for (const QString &key : hidden)
            QVERIFY2(!r.shown(key), qPrintable(key));
        if (reply.isEmpty()) {
            QVERIFY(r.message().isEmpty()); // a failed load says nothing
            return;
        }
        // An absent name says so in the interface's words; a present one reads left to right.
        const QString fr = r.text(u"names-current-fr"_s);
        // Only the first row has a current French name, Dar; the others expect Not set, and no row
        // gives a current English name.
        QVERIFY(fr == isolated(u"Dar"_s) || fr == u"Not set"_s);
        QCOMPARE(r.text(u"names-current-en"_s), u"Not set"_s);
    }

    // A refused request says why and keeps the card as it was.
    void namesRefused()
    {
        testrig::ScreenRig r;
        // Every send answers 409 REQUEST_PENDING, for which the page must show the generic error
        // text.
        r.http().intercept("POST", kOrg + u"/profile-requests"_s,
                           CannedReply::error(409, u"REQUEST_PENDING"_s));
        SettingsPage *page = open(r);
        QVERIFY(QTest::qWaitFor([&] { return namesLoaded(page); }, 5000));
        r.click(u"names-edit"_s);
        QDialog *d = testrig::dialog(u"names-dialog"_s);
        QVERIFY(d);
        // Sends the names as the dialog opened with them, unchanged.
        testrig::Probe{d}.click(u"names-send"_s);
        QVERIFY(QTest::qWaitFor([&] { return !r.message().isEmpty(); }, 5000));
        QCOMPARE(r.message(), u"An unexpected error occurred."_s);
        // After the refusal the edit button comes back enabled and no pending block appears.
        QVERIFY(QTest::qWaitFor([&] { return r.find<QPushButton>(u"names-edit"_s)->isEnabled(); }));
        QVERIFY(!r.shown(u"names-pending"_s));
    }

    // Every key control has a name a screen reader can say.
    void accessibleNames()
    {
        testrig::ScreenRig r;
        // Sound is left off so that the enable button exists and is checked with the other
        // controls.
        r.sound->unlockOutcome = alertfakes::Outcome::no;
        testing::run(r.alerts->enable());
        SettingsPage *page = open(r);
        QVERIFY(QTest::qWaitFor([&] { return namesLoaded(page); }, 5000));
        for (const QString &key : {u"settings-set-location"_s, u"settings-enable-alerts"_s,
                                   u"settings-test-sound"_s, u"settings-policy"_s, u"names-edit"_s})
            QVERIFY2(!r.find(key)->accessibleName().isEmpty(), qPrintable(key));
        r.click(u"names-edit"_s);
        QDialog *d = testrig::dialog(u"names-dialog"_s);
        QVERIFY(d);
        for (const QString &key : {u"names-fr"_s, u"names-en"_s})
            QVERIFY2(!testrig::Probe{d}.find(key)->accessibleName().isEmpty(), qPrintable(key));
        // Closes the names dialog so that it does not outlive the test.
        testrig::closeDialogs();
    }

    void reached_data()
    {
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<QSize>("size");
        // A width above 1000 stands for the layout with a sidebar; 700 reaches More through the
        // floating bar.
        QTest::newRow("wide: More page") << true << QSize(1300, 900);
        QTest::newRow("floating bar, then More page") << true << QSize(700, 900);
        QTest::newRow("without settings.edit") << false << QSize(1300, 900);
    }

    // The home screen opens the settings page itself (no placeholder) from the More page, in a
    // wide window and from the floating bar, only for a member holding settings.edit; its
    // policy card leads to the prices page.
    void reached()
    {
        QFETCH(bool, allowed);
        QFETCH(QSize, size);
        testrig::ScreenRig r({.size = size, .start = false});
        // The list holds settings.edit only in the row named without settings.edit; the other rows
        // pass an empty list.
        r.startAsManager(allowed ? QStringList() : QStringList{u"settings.edit"_s});
        HomeScreen *home = r.showHome();
        QVERIFY(home);
        if (size.width() > 1000) {
            // The sidebar does not list it: the More page does.
            QVERIFY(!r.shown(u"side-settings"_s));
            home->openPage(StayPage::more);
        } else {
            r.click(u"nav-more"_s);
        }
        QVERIFY(r.waitShown(u"more-page"_s));
        QCOMPARE(r.shown(u"more-settings"_s), allowed);
        if (!allowed)
            return;
        r.click(u"more-settings"_s);
        // The page widget must become a SettingsPage within 5 s, and no PlaceholderPage may exist
        // anywhere in the window.
        QVERIFY(QTest::qWaitFor([&] { return qobject_cast<SettingsPage *>(home->pageWidget()); },
                                5000));
        QVERIFY(!r.window->findChild<PlaceholderPage *>());
        QVERIFY(r.waitShown(u"settings-policy"_s));
        // The policy card must lead on to the prices page within 3 s.
        r.click(u"settings-policy"_s);
        QVERIFY(QTest::qWaitFor([&] { return home->shownPage() == StayPage::prices; }, 3000));
    }

    // screenshotRows supplies the Arabic and French rows together with the dark column fetched
    // below.
    void screenshots_data() { testrig::screenshotRows({u"ar"_s, u"fr"_s}); }

    void screenshots()
    {
        QFETCH(QString, language);
        QFETCH(bool, dark);
        // The page shots use a 900 by 1700 window in the row's language and theme.
        testrig::ScreenRig r({.language = language, .dark = dark, .size = QSize(900, 1700)});
        // Sound is left off so that the shots include the enable button.
        r.sound->unlockOutcome = alertfakes::Outcome::no;
        testing::run(r.alerts->enable());
        SettingsPage *page = open(r);
        QVERIFY(QTest::qWaitFor([&] { return namesLoaded(page); }, 5000));
        r.screenshot(u"settings-page"_s);
        r.click(u"names-edit"_s);
        QDialog *d = testrig::dialog(u"names-dialog"_s);
        QVERIFY(d);
        // Pauses 50 ms before saving the dialog's shot, which is named after the row's data tag.
        QTest::qWait(50);
        QVERIFY(testrig::saveShot(d, u"settings-names-dialog-"_s +
                                         QLatin1String(QTest::currentDataTag())));
        // Sending leaves a pending request, which shows in the second page shot.
        testrig::Probe{d}.click(u"names-send"_s);
        QVERIFY(r.waitShown(u"names-pending"_s));
        // A profile without coordinates: the warning frame.
        r.http().intercept("GET", kOrg + u"/stay/profile"_s,
                           CannedReply::ok(QJsonObject{{"wilayaCode", "42"}, {"lat", 36.6}}));
        // Refreshing the stay with a profile that has lat but no lng brings the missing-location
        // text and the warning frame into that shot.
        testing::run(r.stay->refresh());
        QVERIFY(r.waitShown(u"settings-location-missing"_s));
        r.screenshot(u"settings-page-pending"_s);
    }
};

QTEST_MAIN(TestSettingsPage)
#include "tst_settings_page.moc"
