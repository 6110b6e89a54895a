// The signed-in shell over a scripted marketplace: which page shows, the navigation in wide and
// narrow windows, and the banners.
#include "alerts/alert_fakes.h"
#include "desk/widget_census.h"
#include "l10n/tables/home_strings.h"
#include "state/alert_controller.h"
#include "state/auth_controller.h"
#include "state/locale_controller.h"
#include "state/stay_controller.h"
#include "stay/stay_script.h"
#include "support/async_test.h"
#include "support/screen_rig.h"
#include "theme/countdown.h"
#include "ui/account/no_property_screen.h"
#include "ui/home/home_banners.h"
#include "ui/home/home_nav.h"
#include "ui/home/home_screen.h"
#include "ui/home/page_table.h"
#include "ui/home/stay_page.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace std::chrono_literals;
using namespace stayscript;
using namespace alertfakes;

namespace {
const QStringList kAll = {"bookings.view",   "bookings.manage", "units.edit",     "pricing.edit",
                          "rooms.view",      "reports.view",    "settings.edit",  "audit.close",
                          "expenses.manage", "guests.view",     "invoices.issue", "staff.manage",
                          "messages.use"};
}

class TestHomeScreen : public QObject
{
    Q_OBJECT

    std::shared_ptr<Script> script;
    std::unique_ptr<testrig::ScreenRig> rig;
    QPointer<HomeScreen> home;

    // The rig over the scripted marketplace, in English: nobody signed in (unless `options` has
    // a stored session), nothing loaded yet. Made at the first call of a test; later calls keep
    // it.
    void begin(testrig::Options options = {})
    {
        if (rig)
            return;
        options.scripted = true;
        rig = std::make_unique<testrig::ScreenRig>(std::move(options));
        Script::install(rig->http(), script);
    }

    // The property "p1", active, answering as `me` says.
    void script1(const QJsonObject &me)
    {
        script->mine = QJsonArray{propertyRef("p1", "ACTIVE")};
        Property &p = (*script)["p1"];
        p.summaries = {summary("2026-03-10", 2)};
        p.units = {unit("u1", "Room")};
        p.bookings = QJsonArray{booking("r1", 1, "REQUESTED", "2026-03-12", "2026-03-14"),
                                booking("r2", 2, "REQUESTED", "2026-03-15", "2026-03-16")};
        p.me = me;
    }

    // The home screen in a window `width` wide, once its first load has ended.
    void open(int width, testrig::Options options = {})
    {
        showHome(width, std::move(options));
        QTRY_VERIFY_WITH_TIMEOUT(!rig->stay->loading(), 5000);
    }

    void showHome(int width, testrig::Options options = {})
    {
        begin(std::move(options));
        home = new HomeScreen(rig->stay.get(), rig->alerts.get(), rig->auth.get(), &rig->locale);
        rig->window->resize(width, 800);
        rig->show(home);
    }

    // Runs the layout passes asked for until none is left, a wrapped label's second one
    // included; nothing else runs meanwhile (no answer is read, no timer fires).
    static void layOut()
    {
        for (int pass = 0; pass < 10; ++pass)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }

    template <typename T = QWidget> T *key(const QString &name) const
    {
        return rig->window->findChild<T *>(name);
    }

    QString shown() const
    {
        return home->shownPage() ? stayPageName(*home->shownPage()) : QString();
    }

private Q_SLOTS:
    void init() { script = std::make_shared<Script>(); }

    void cleanup()
    {
        // Answers still on their way are read before their client goes.
        const bool quiet = !rig || testing::quiet(rig->client.get());
        home = nullptr;
        rig.reset();
        QVERIFY(quiet);
    }

    void pageAllowedByRoleAndPermission_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("reception never has points") << "RECEPTION" << kAll << "points" << false;
        QTest::newRow("reception never has rewards") << "RECEPTION" << kAll << "rewards" << false;
        QTest::newRow("manager has points without permissions")
            << "MANAGER" << QStringList() << "points" << true;
        QTest::newRow("owner has rewards") << "OWNER" << QStringList() << "rewards" << true;
        QTest::newRow("more always") << "HOUSEKEEPING" << QStringList() << "more" << true;
        QTest::newRow("today needs bookings.view")
            << "OWNER" << QStringList{"rooms.view"} << "today" << false;
        QTest::newRow("housekeeping needs rooms.view")
            << "RECEPTION" << QStringList{"rooms.view"} << "housekeeping" << true;
        QTest::newRow("channels need units.edit")
            << "OWNER" << QStringList{"units.edit"} << "channels" << true;
        QTest::newRow("portfolio needs reports.view")
            << "OWNER" << QStringList{"bookings.view"} << "portfolio" << false;
        QTest::newRow("inbox needs messages.use")
            << "OWNER" << QStringList{"messages.use"} << "inbox" << true;
        QTest::newRow("invite needs settings.edit")
            << "OWNER" << QStringList{"units.edit"} << "invite" << false;
        QTest::newRow("invoices need invoices.issue")
            << "OWNER" << QStringList{"guests.view"} << "invoices" << false;
    }

    void pageAllowedByRoleAndPermission()
    {
        QFETCH(QString, role);
        QFETCH(QStringList, permissions);
        QFETCH(QString, page);
        QFETCH(bool, allowed);
        script1(member(permissions, role));
        begin();
        testing::run(rig->stay->start());
        QCOMPARE(rig->stay->me().role, role);
        QVERIFY(stayPageNamed(page));
        QCOMPARE(pageAllowed(*rig->stay, *stayPageNamed(page)), allowed);
    }

    void pageNamesRoundTrip()
    {
        for (StayPage page : allStayPages())
            QCOMPARE(stayPageNamed(stayPageName(page)), std::optional<StayPage>(page));
        QCOMPARE(stayPageNamed(QString()), std::nullopt);
        QCOMPARE(stayPageName(StayPage::inbox), QStringLiteral("inbox"));
        QCOMPARE(static_cast<int>(StayPage::inbox), 22);
    }

    // The first page and the navigation by window width and permission.
    void layoutByWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<bool>("sidebar");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QStringList>("floating");
        const QStringList rooms{"units.edit", "rooms.view"};
        QTest::newRow("900 is wide") << 900 << kAll << true << "calendar" << QStringList();
        QTest::newRow("899 is narrow")
            << 899 << kAll << false << "today"
            << QStringList{"nav-today", "nav-calendar", "nav-units", "nav-prices", "nav-more"};
        QTest::newRow("no bookings.view, wide")
            << 1200 << rooms << true << "rooms" << QStringList();
        QTest::newRow("no bookings.view, narrow")
            << 700 << rooms << false << "rooms" << QStringList{"nav-rooms", "nav-more"};
        // A page is never shown without its permission: More needs none.
        QTest::newRow("neither bookings.view nor rooms.view, wide")
            << 1200 << QStringList{"units.edit"} << true << "more" << QStringList();
        QTest::newRow("neither bookings.view nor rooms.view, narrow")
            << 700 << QStringList{"units.edit"} << false << "more" << QStringList{"nav-more"};
    }

    void layoutByWidth()
    {
        QFETCH(int, width);
        QFETCH(QStringList, permissions);
        QFETCH(bool, sidebar);
        QFETCH(QString, page);
        QFETCH(QStringList, floating);
        script1(member(permissions));
        open(width);
        QTRY_COMPARE(shown(), page);
        QCOMPARE(key(QStringLiteral("sidebar"))->isVisible(), sidebar);
        QCOMPARE(key(QStringLiteral("floating-nav"))->isVisible(), !sidebar);
        QStringList entries;
        if (!sidebar) {
            for (auto *button : key(QStringLiteral("floating-nav"))->findChildren<QPushButton *>())
                entries << button->objectName();
        }
        QCOMPARE(entries, floating);
    }

    void floatingBarCountsRequestsAndHighlightsMore()
    {
        script1(member(kAll));
        open(800);
        QTRY_COMPARE(rig->stay->pending().size(), 2);
        auto *today = key<QPushButton>(QStringLiteral("nav-today"));
        QCOMPARE(today->text(), QStringLiteral("Today (2)"));
        QVERIFY(today->property("navOn").toBool());
        home->openPage(StayPage::bookings);
        QCOMPARE(shown(), QStringLiteral("bookings"));
        QVERIFY(key(QStringLiteral("nav-more"))->property("navOn").toBool());
        QVERIFY(!today->property("navOn").toBool());
    }

    void sidebarListsAllowedPagesInOrder()
    {
        script1(member({"bookings.view", "rooms.view"}, "RECEPTION"));
        open(1300);
        QStringList entries;
        for (auto *button : key(QStringLiteral("sidebar"))->findChildren<NavEntry *>())
            entries << button->objectName();
        QCOMPARE(entries, QStringList({"side-calendar", "side-today", "side-bookings",
                                       "side-timeline", "side-rooms", "side-more"}));
        key<QPushButton>(QStringLiteral("side-bookings"))->click();
        QCOMPARE(shown(), QStringLiteral("bookings"));
        QVERIFY(key(QStringLiteral("side-bookings"))->property("navOn").toBool());
    }

    void openByNameFallsBackToToday_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("page");
        QTest::newRow("inbox") << "inbox"
                               << "inbox";
        QTest::newRow("unknown") << "nothing"
                                 << "today";
        QTest::newRow("empty") << ""
                               << "today";
        QTest::newRow("case matters") << "Inbox"
                                      << "today";
    }

    void openByNameFallsBackToToday()
    {
        QFETCH(QString, name);
        QFETCH(QString, page);
        script1(member(kAll));
        open(1200);
        home->openByName(QStringLiteral("bookings"));
        home->openByName(name);
        QCOMPARE(shown(), page);
    }

    // A refused page shows today (or rooms) while the selection stays.
    void refusedPageFallsBack()
    {
        script1(member({"bookings.view"}));
        (*script)["p1"].profile = QJsonObject{{"wilayaCode", "16"}, {"status", "ACTIVE"}};
        open(1200);
        home->openPage(StayPage::bookings);
        auto *pin = key<QPushButton>(QStringLiteral("location-banner"));
        QTRY_VERIFY(pin->isVisible());
        pin->click();
        QCOMPARE(home->selectedPage(), std::optional<StayPage>(StayPage::settings));
        QCOMPARE(shown(), QStringLiteral("today"));
    }

    void bannersFollowTheirConditions()
    {
        script1(member(kAll));
        Property &p = (*script)["p1"];
        p.settings = QJsonObject{{"configured", false}};
        p.profile =
            QJsonObject{{"wilayaCode", "16"}, {"status", "ACTIVE"}, {"lat", 36.5}, {"lng", 2.9}};
        open(1200, {.poll = 100ms});
        QTRY_VERIFY(key(QStringLiteral("policy-banner"))->isVisible());
        QVERIFY(!key(QStringLiteral("location-banner"))->isVisible());
        QVERIFY(!key(QStringLiteral("offline-banner"))->isVisible());
        QVERIFY(!key(QStringLiteral("enable-alerts"))->isVisible());

        key<QPushButton>(QStringLiteral("policy-banner"))->click();
        QCOMPARE(shown(), QStringLiteral("prices"));

        // The two fresh requests ring; Stop silences them and the banner goes.
        QTRY_VERIFY(key(QStringLiteral("alert-banner"))->isVisible());
        QCOMPARE(key<BannerStrip>(QStringLiteral("alert-banner"))->fullText(),
                 QStringLiteral("New booking request waiting (\u20662\u2069) Stop"));
        key<QPushButton>(QStringLiteral("alert-banner"))->click();
        QTRY_VERIFY(!key(QStringLiteral("alert-banner"))->isVisible());
        QVERIFY(!rig->stay->hasAlert());

        // Sound that cannot play turns alerts off: the banner offers to switch them back on.
        rig->sound->playOutcome = Outcome::fails;
        testing::run(rig->alerts->testSound());
        QTRY_VERIFY(key(QStringLiteral("enable-alerts"))->isVisible());
        rig->sound->playOutcome = Outcome::yes;
        key<QPushButton>(QStringLiteral("enable-alerts"))->click();
        QTRY_VERIFY(!key(QStringLiteral("enable-alerts"))->isVisible());

        // A poll that loses the server.
        script->offline = true;
        QTRY_VERIFY_WITH_TIMEOUT(key(QStringLiteral("offline-banner"))->isVisible(), 5000);
        QCOMPARE(key<QLabel>(QStringLiteral("sync-status"))->text(),
                 QStringLiteral("No connection. Retrying automatically."));
    }

    // A unit saved whose read after fails: the page keeps its rows and the load-error banner
    // offers Retry; Retry with the server back takes the banner away and shows what the server
    // holds now. A double click reads once.
    void loadErrorBannerRetries()
    {
        script1(member(kAll));
        open(1200);
        home->openPage(StayPage::units);
        QTRY_COMPARE(shown(), QStringLiteral("units"));
        QTRY_VERIFY(key(QStringLiteral("unit-name-u1")));
        auto *banner = key<BannerStrip>(QStringLiteral("load-error-banner"));
        QVERIFY(!banner->isVisible());

        rig->http().onHandler("PUT", "/organizations/p1/stay/units/u1",
                              [this](const RecordedRequest &) {
                                  (*script)["p1"].units = {unit("u1", "Garden room")};
                                  return CannedReply::ok(unit("u1", "Garden room"));
                              });
        script->broken["units"] = CannedReply::error(500, "HTTP_500");
        QVERIFY(!testing::run(
            rig->stay->saveUnit(QStringLiteral("u1"), QJsonObject{{"name", "Garden room"}}, {})));
        QTRY_VERIFY(banner->isVisible());
        QCOMPARE(banner->fullText(), HomeStrings::forLanguage(QStringLiteral("en")).loadFailed() +
                                         QStringLiteral(" Retry"));
        QVERIFY(banner->isEnabled());
        QVERIFY(banner->focusPolicy() != Qt::NoFocus);
        QCOMPARE(key<QLabel>(QStringLiteral("unit-name-u1"))->text(), QStringLiteral("Room"));

        // A Retry that fails again leaves the banner, ready for another.
        banner->click();
        QVERIFY(testing::quiet(rig->client.get()));
        QTRY_VERIFY(banner->isEnabled());
        QVERIFY(banner->isVisible());

        // Pressed twice while the first read runs: one read.
        script->broken.clear();
        const auto reads = [this] {
            return rig->http().count("GET", QStringLiteral("/organizations/p1/stay/units"));
        };
        const int before = reads();
        banner->click();
        QVERIFY(!banner->isEnabled());
        banner->click();
        QTRY_VERIFY(!banner->isVisible());
        QVERIFY(testing::quiet(rig->client.get()));
        QCOMPARE(reads(), before + 1);
        QTRY_COMPARE(key<QLabel>(QStringLiteral("unit-name-u1"))->text(),
                     QStringLiteral("Garden room"));
        QVERIFY(banner->isEnabled());
    }

    // A strip that only says something is not a stop of the Tab chain; the strip that offers
    // sound alerts back is, and Enter or Space presses it.
    void onlyStripsThatActTakeTheKeyboard_data()
    {
        QTest::addColumn<QString>("strip");
        QTest::newRow("offline") << "offline-banner";
        QTest::newRow("rights refused") << "rights-banner";
        QTest::newRow("session not kept") << "session-not-kept";
    }

    void onlyStripsThatActTakeTheKeyboard()
    {
        QFETCH(QString, strip);
        script1(member(kAll));
        if (strip == QLatin1String("rights-banner"))
            script->broken["me"] = CannedReply::error(403, "FORBIDDEN");
        testrig::Options options;
        options.poll = 100ms;
        options.storedSession = strip == QLatin1String("session-not-kept");
        open(1200, options);
        if (strip == QLatin1String("offline-banner"))
            script->offline = true;
        if (options.storedSession) {
            rig->backend->failWrites = true;
            rig->store->write(Tokens{QStringLiteral("acc-2"), QStringLiteral("ref-2")});
        }
        QTRY_VERIFY_WITH_TIMEOUT(key(strip)->isVisible(), 5000);
        auto *enable = key<BannerStrip>(QStringLiteral("enable-alerts"));
        const auto soundFails = [this, enable] {
            rig->sound->playOutcome = Outcome::fails;
            testing::run(rig->alerts->testSound());
            QTRY_VERIFY(enable->isVisible());
            rig->sound->playOutcome = Outcome::yes;
        };
        soundFails();
        rig->window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(rig->window.get()));

        // Once round the window from the strip that acts, back to it.
        enable->setFocus(Qt::TabFocusReason);
        QStringList chain;
        for (int i = 0; i < 300; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget *now = QApplication::focusWidget();
            if (!now || now == enable)
                break;
            chain << now->objectName();
        }
        QCOMPARE(QApplication::focusWidget(), enable);
        QVERIFY2(!chain.contains(strip), qPrintable(chain.join(u", ")));

        QTest::keyClick(enable, Qt::Key_Return);
        QTRY_VERIFY(!enable->isVisible());
        soundFails();
        QTest::keyClick(enable, Qt::Key_Space);
        QTRY_VERIFY(!enable->isVisible());
    }

    // Until the member's own record has answered nothing that needs a permission is offered;
    // a refused record leaves the member with no rights, and the screen says so.
    void rightsNotKnownOfferNothing_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 1200;
        QTest::newRow("narrow") << 700;
    }

    void rightsNotKnownOfferNothing()
    {
        QFETCH(int, width);
        script1(member(kAll));
        script->broken["me"] = CannedReply::error(403, "FORBIDDEN");
        open(width);
        QVERIFY(rig->stay->meRefused());
        QTRY_COMPARE(shown(), QStringLiteral("more"));
        QStringList entries;
        for (auto *button : key(QStringLiteral("sidebar"))->findChildren<NavEntry *>()) {
            if (button->isVisibleTo(rig->window.get()))
                entries << button->objectName();
        }
        for (auto *button : key(QStringLiteral("floating-nav"))->findChildren<QPushButton *>()) {
            if (button->isVisibleTo(rig->window.get()))
                entries << button->objectName();
        }
        QCOMPARE(entries, QStringList{width >= 900 ? "side-more" : "nav-more"});
        // No tile of a page that needs a permission, no request card, no action.
        for (const char *tile : {"more-bookings", "more-reports", "more-settings", "more-staff",
                                 "more-points", "more-rewards", "more-housekeeping"})
            QVERIFY2(!key(QString::fromLatin1(tile)), tile);
        QVERIFY(!rig->window->findChild<QWidget *>(QStringLiteral("pending-r1")));
        QVERIFY(!rig->window->findChild<QWidget *>(QStringLiteral("accept-r1")));
        auto *rights = key<BannerStrip>(QStringLiteral("rights-banner"));
        QVERIFY(rights->isVisible());
        QCOMPARE(rights->fullText(),
                 QStringLiteral("Your rights on this property could not be read, so nothing that "
                                "needs them is offered. Retrying automatically."));

        // Once the record answers, the member's pages come.
        script->broken.clear();
        testing::run(rig->stay->refresh());
        QTRY_COMPARE(shown(), width >= 900 ? QStringLiteral("calendar") : QStringLiteral("today"));
        QVERIFY(!rights->isVisible());
    }

    // While the record has not answered yet, the content shows the spinner and the navigation
    // only More.
    void rightsAwaitedShowNothing()
    {
        script1(member(kAll));
        (*script)["p1"].delay = 400ms;
        showHome(1200);
        QTRY_VERIFY(rig->stay->current().has_value());
        QVERIFY(!rig->stay->meKnown());
        QVERIFY(!home->shownPage());
        QVERIFY(key(QStringLiteral("home-loading"))->isVisible());
        QStringList entries;
        for (auto *button : key(QStringLiteral("sidebar"))->findChildren<NavEntry *>())
            entries << button->objectName();
        QCOMPARE(entries, QStringList{"side-more"});
        QTRY_VERIFY_WITH_TIMEOUT(rig->stay->meKnown(), 5000);
        QTRY_COMPARE(shown(), QStringLiteral("calendar"));
    }

    // A session that secure storage cannot keep is said plainly.
    void sessionThatCannotBeKeptIsSaid()
    {
        script1(member(kAll));
        // Signed in with a stored user.
        begin({.storedSession = true});
        QCOMPARE(rig->auth->stage(), AuthStage::SignedIn);
        open(1200);
        auto *strip = key<BannerStrip>(QStringLiteral("session-not-kept"));
        QVERIFY(!strip->isVisible());
        // The renewed session cannot be stored.
        rig->backend->failWrites = true;
        rig->store->write(Tokens{QStringLiteral("acc-2"), QStringLiteral("ref-2")});
        QTRY_VERIFY(strip->isVisible());
        QCOMPARE(strip->fullText(),
                 QStringLiteral("No secure storage is available on this computer: your sign-in is "
                                "not kept, and you will have to sign in again once the program "
                                "closes."));
    }

    // A language change reaches the sidebar, the floating bar and the sync line at once, before
    // any poll: the window's language is applied after the home screen was shown, as the
    // program does.
    void languageChangeReachesEverythingAtOnce_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("language");
        for (const char *language : {"fr", "ar"}) {
            QTest::addRow("sidebar, %s", language) << 1280 << language;
            QTest::addRow("floating bar, %s", language) << 700 << language;
        }
    }

    void languageChangeReachesEverythingAtOnce()
    {
        QFETCH(int, width);
        QFETCH(QString, language);
        script1(member(kAll));
        open(width);
        QTRY_VERIFY(!home->findChildren<NavEntry *>().isEmpty());
        // What the first page asked for has reached the server before it is counted.
        QVERIFY(testing::quiet(rig->client.get()));
        const int polls = (*script)["p1"].summaryCalls;

        rig->locale.set(language);
        const HomeStrings texts = HomeStrings::forLanguage(language);
        // The entries made anew for the language are shown at the next event turn.
        const auto shownEntries = [this] {
            QList<NavEntry *> shown;
            for (NavEntry *entry : home->findChildren<NavEntry *>()) {
                if (entry->isVisibleTo(rig->window.get()))
                    shown.append(entry);
            }
            return shown;
        };
        QTRY_VERIFY(!shownEntries().isEmpty());
        int checked = 0;
        for (NavEntry *entry : shownEntries()) {
            const bool side = entry->objectName().startsWith(QLatin1String("side-"));
            QString expected = side ? sidebarLabel(entry->page(), texts.language())
                                    : floatingLabel(entry->page(), texts.language());
            expected.replace(QLatin1Char('&'), QStringLiteral("&&"));
            QVERIFY2(entry->text().startsWith(expected), qPrintable(entry->text()));
            ++checked;
        }
        QVERIFY(checked > 0);
        if (width >= 1000)
            QCOMPARE(key<QLabel>(QStringLiteral("sync-status"))->text(), texts.syncConnected());
        QCOMPARE(home->layoutDirection(),
                 language == QLatin1String("ar") ? Qt::RightToLeft : Qt::LeftToRight);
        // Anything the change asked for has reached the server before it is counted.
        QVERIFY(testing::quiet(rig->client.get()));
        QCOMPARE((*script)["p1"].summaryCalls, polls);
        rig->locale.set(QStringLiteral("en"));
    }

    void notificationTitleFollowsLanguage()
    {
        script1(member(kAll));
        open(1200);
        QCOMPARE(rig->alerts->title()(1), QStringLiteral("New booking request"));
        QCOMPARE(rig->alerts->title()(3), QStringLiteral("3 new booking requests"));
    }

    void noActivePropertyShowsRegistration()
    {
        script->mine = QJsonArray{propertyRef("p9", "PENDING_REVIEW")};
        open(1200);
        QTRY_VERIFY(home->findChild<NoPropertyScreen *>());
        QVERIFY(home->findChild<NoPropertyScreen *>()->isVisible());
        QVERIFY(!key(QStringLiteral("sidebar"))->isVisible());
        QVERIFY(!key(QStringLiteral("alert-banner"))->isVisible());
        QVERIFY(!home->shownPage());
        QVERIFY(!home->updates());
    }
    // The navigation is kept by page: a poll that changes nothing makes and deletes no entry, a
    // new request touches only the floating bar's Today entry (its count), and a right gained
    // adds only the entry of its page, the others and the focus staying as they were.
    void navigationKeptByPage_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("bar");
        QTest::addColumn<QStringList>("countChanges");
        QTest::addColumn<QSet<QString>>("added"); // the entries of the pages units.edit opens
        QTest::newRow("sidebar") << 1200 << "sidebar" << QStringList()
                                 << QSet<QString>{"side-units", "side-channels"};
        QTest::newRow("floating bar")
            << 700 << "floating-nav" << QStringList{"nav-today"} << QSet<QString>{"nav-units"};
    }

    void navigationKeptByPage()
    {
        QFETCH(int, width);
        QFETCH(QString, bar);
        QFETCH(QStringList, countChanges);
        QFETCH(QSet<QString>, added);
        const QStringList rights{"bookings.view", "bookings.manage", "rooms.view"};
        script1(member(rights));
        open(width);
        QTRY_VERIFY(home->shownPage());
        QWidget *nav = key(bar);
        const auto texts = [nav] {
            QMap<QString, QString> out;
            for (NavEntry *entry : nav->findChildren<NavEntry *>())
                out.insert(entry->objectName(), entry->text());
            return out;
        };
        NavEntry *focused = nav->findChildren<NavEntry *>().constFirst();
        focused->setFocus();
        QTRY_VERIFY(focused->hasFocus());

        {
            const desktest::WidgetCensus census(nav);
            const auto before = texts();
            testing::run(rig->stay->refresh());
            QCOMPARE(census.goneKeys(), QSet<QString>());
            QCOMPARE(census.madeKeys(), QSet<QString>());
            QCOMPARE(texts(), before);
        }
        {
            (*script)["p1"].bookings.append(
                booking("r3", 3, "REQUESTED", "2026-03-17", "2026-03-18"));
            const desktest::WidgetCensus census(nav);
            const auto before = texts();
            testing::run(rig->stay->refresh());
            QCOMPARE(rig->stay->pending().size(), 3);
            QCOMPARE(census.goneKeys(), QSet<QString>());
            QCOMPARE(census.madeKeys(), QSet<QString>());
            const auto after = texts();
            QStringList changed;
            for (auto it = after.cbegin(); it != after.cend(); ++it) {
                if (before.value(it.key()) != it.value())
                    changed << it.key();
            }
            QCOMPARE(changed, countChanges);
        }
        {
            (*script)["p1"].me = member(rights + QStringList{"units.edit"});
            const desktest::WidgetCensus census(nav);
            testing::run(rig->stay->refresh());
            QVERIFY(rig->stay->me().can(QStringLiteral("units.edit")));
            QCOMPARE(census.goneKeys(), QSet<QString>());
            QCOMPARE(census.madeKeys(), added);
        }
        QVERIFY(focused->hasFocus());
    }

    // The highlight of the sidebar moves with a fade: the newly chosen entry starts from no
    // highlight and reaches the full one, the one left goes out the same way.
    void sidebarHighlightFades()
    {
        script1(member(kAll));
        open(1200);
        QTRY_COMPARE(shown(), QStringLiteral("calendar"));
        auto *calendar = key<SideEntry>(QStringLiteral("side-calendar"));
        auto *bookings = key<SideEntry>(QStringLiteral("side-bookings"));
        QCOMPARE(calendar->highlightLevel(), 1.0); // the first showing does not fade
        bookings->click();
        QVERIFY(bookings->isOn());
        QVERIFY(bookings->highlightLevel() < 1.0);
        QVERIFY(calendar->highlightLevel() > 0.0);
        QTRY_COMPARE(bookings->highlightLevel(), 1.0);
        QTRY_COMPARE(calendar->highlightLevel(), 0.0);
    }

    // A sidebar label longer than the sidebar's width wraps: the entry is as tall as its text
    // needs and no wider than the sidebar, in every language.
    void sidebarLabelsWrapWhole_data()
    {
        QTest::addColumn<QString>("language");
        for (const char *language : {"en", "fr", "ar"})
            QTest::newRow(language) << QString::fromLatin1(language);
    }

    void sidebarLabelsWrapWhole()
    {
        QFETCH(QString, language);
        script1(member(kAll));
        open(1200);
        rig->locale.set(language);
        home->openPage(StayPage::today);
        QString expected = sidebarLabel(StayPage::today, language);
        expected.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QTRY_COMPARE(key<SideEntry>(QStringLiteral("side-today"))->text(), expected);
        QWidget *sidebar = key(QStringLiteral("sidebar"));
        const QList<SideEntry *> entries = sidebar->findChildren<SideEntry *>();
        QVERIFY(!entries.isEmpty());
        testing::drain();
        // The new labels' heights: a wrapped one takes its height in a second pass.
        layOut();
        for (SideEntry *entry : entries) {
            QVERIFY2(entry->height() >= entry->heightForWidth(entry->width()),
                     qPrintable(entry->text()));
            const QPoint at = entry->mapTo(sidebar, QPoint());
            QVERIFY2(at.x() >= 0 && at.x() + entry->width() <= sidebar->width(),
                     qPrintable(entry->text()));
        }
        // The long English label takes two lines rather than being cut.
        auto *today = key<SideEntry>(QStringLiteral("side-today"));
        QVERIFY(today->isOn());
        if (language == QLatin1String("en"))
            QVERIFY(today->height() > today->heightForWidth(10000));
        rig->locale.set(QStringLiteral("en"));
    }
    // Pictures of the sidebar with the long entry highlighted, in the three languages, light and
    // dark (nothing is compared).
    void sidebarScreenshots_data() { testrig::screenshotRowsWithFrench(); }

    void sidebarScreenshots()
    {
        QFETCH(QString, language);
        QFETCH(bool, dark);
        script1(member(kAll));
        begin({.dark = dark});
        open(1200);
        rig->locale.set(language);
        home->openPage(StayPage::today);
        auto *today = key<SideEntry>(QStringLiteral("side-today"));
        QTRY_COMPARE(today->highlightLevel(), 1.0);
        testing::drain();
        const QDir folder(testrig::screenshotFolder());
        QVERIFY(key(QStringLiteral("sidebar"))
                    ->grab()
                    .save(folder.filePath(QStringLiteral("home-sidebar-%1-%2.png")
                                              .arg(language, dark ? "dark" : "light"))));
        rig->locale.set(QStringLiteral("en"));
    }

    // A refresh whose replies all repeat the last ones leaves the chrome and its page as they
    // are, in a wide window and a narrow one: no widget made or deleted, nothing laid out again.
    void repeatedRefreshTouchesNothing_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 1300;
        QTest::newRow("narrow") << 800;
    }

    void repeatedRefreshTouchesNothing()
    {
        QFETCH(int, width);
        script1(member(kAll));
        open(width);
        QTRY_VERIFY(home->pageWidget());
        // The first layouts of the window run over a few turns of the event loop.
        testing::run(rig->stay->refresh());
        const quint64 revision = rig->stay->revision();
        const desktest::WidgetCensus census(rig->window.get());
        desktest::LayoutPasses passes(rig->window.get());
        testing::run(rig->stay->refresh());
        QCOMPARE(rig->stay->revision(), revision);
        QCOMPARE(census.goneKeys(), QSet<QString>());
        QCOMPARE(census.madeKeys(), QSet<QString>());
        QCOMPARE(passes.count(), 0);
    }

    // The countdowns of the requests end with the page that shows them: none keeps ticking
    // behind the next page.
    void countdownsEndWithTheirPage()
    {
        script1(member(kAll));
        const QString respondBy =
            QDateTime::currentDateTimeUtc().addSecs(3600).toString(Qt::ISODate);
        (*script)["p1"].bookings =
            QJsonArray{booking("r1", 1, "REQUESTED", "2026-03-12", "2026-03-14", respondBy),
                       booking("r2", 2, "REQUESTED", "2026-03-15", "2026-03-16", respondBy)};
        open(1300);
        const auto countdowns = [] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            int alive = 0;
            for (QWidget *w : QApplication::allWidgets())
                alive += qobject_cast<Countdown *>(w) ? 1 : 0;
            return alive;
        };
        home->openPage(StayPage::today);
        QTRY_COMPARE(countdowns(), 2);
        home->openPage(StayPage::calendar);
        QCOMPARE(shown(), QStringLiteral("calendar"));
        QCOMPARE(countdowns(), 0);
    }
};

QTEST_MAIN(TestHomeScreen)
#include "tst_home_screen.moc"
