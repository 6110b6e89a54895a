/*
 * Tests the More page, which shows a tile for each page the member may open, switch tiles when
 * there are two properties, and controls for the test sound, language and sign-out. MoreFixture
 * builds an unstarted rig, so each test picks role and permissions with startAs before open().
 * open() builds the page from the rig's stay, alerts, auth and locale, with a callback that
 * records the pages asked for instead of navigating. The tile test works out the expected tiles
 * from pageAllowed plus two extra conditions. It then checks their order by each tile's vertical
 * position in the window.
 */
#include "more_images.h"
#include "support/screen_rig.h"
#include "ui/kit/navigator.h"

#include "packages/partner_pay/partner_account_page.h"
#include "ui/home/stay_page.h"
#include "ui/more/agent_help_page.h"
#include "ui/more/more_page.h"

namespace {
// The pages that have no tile: the main navigation's own and the More page itself.
bool hasTile(StayPage page)
{
    // Five pages return false; every other StayPage value counts as having a tile.
    return page != StayPage::today && page != StayPage::calendar && page != StayPage::units &&
           page != StayPage::prices && page != StayPage::more;
}

struct MoreFixture
{
    explicit MoreFixture(const QString &language = QStringLiteral("en"), bool dark = false)
        : rig({.language = language, .dark = dark, .size = QSize(900, 900), .start = false})
    {}

    void open()
    {
        // Recording into opened lets tilesAct check which pages the tiles asked for and in which
        // order.
        page = new MorePage(rig.stay.get(), rig.alerts.get(), rig.auth.get(), &rig.locale,
                            [this](StayPage p) { opened << p; });
        rig.show(page);
    }

    // The shown tiles with a page key, top to bottom.
    QStringList pageTiles() const
    {
        // Pairs sort by y first, so the keys come out top to bottom, with ties settled by key.
        QList<std::pair<int, QString>> found;
        for (StayPage p : allStayPages()) {
            const QString key = QStringLiteral("more-") + stayPageName(p);
            if (QWidget *w = rig.find(key))
                found.append({w->mapTo(rig.window.get(), QPoint()).y(), key});
        }
        std::sort(found.begin(), found.end());
        QStringList keys;
        for (const auto &[y, key] : found)
            keys << key;
        return keys;
    }

    // Finds switch tiles by their English label prefix and skips labels not visible in the window,
    // so labels from a page that has been replaced do not count.
    QStringList switchTiles() const
    {
        QStringList labels;
        for (auto *label : rig.window->findChildren<QLabel *>()) {
            if (label->isVisibleTo(rig.window.get()) &&
                label->text().startsWith(QStringLiteral("Switch property: ")))
                labels << label->text();
        }
        return labels;
    }

    testrig::ScreenRig rig;
    MorePage *page = nullptr;
    QList<StayPage> opened;
};
} // namespace

class TestMorePage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // For each role the page tiles are exactly the pages that pageAllowed lets the member open
    // (housekeeping also needing bookings.view, the portfolio two properties), in page order.
    void tilesFollowThePermissions_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<bool>("twoProperties");
        QTest::addColumn<QStringList>("mustShow");
        QTest::addColumn<QStringList>("mustHide");
        // One property only, so the portfolio tile is hidden even with every permission.
        QTest::newRow("owner, one property")
            << "OWNER" << Me::allPermissions() << false
            << QStringList{"more-pay-account", "more-agent-help", "more-points", "more-rewards",
                           "more-housekeeping"}
            << QStringList{"more-portfolio"};
        QTest::newRow("manager, two properties")
            << "MANAGER" << Me::allPermissions() << true
            << QStringList{"more-portfolio", "more-pay-account", "more-agent-help"}
            << QStringList{};
        QTest::newRow("reception")
            << "RECEPTION"
            << QStringList{"bookings.view", "guests.view", "rooms.view", "messages.use"} << true
            << QStringList{"more-bookings", "more-housekeeping", "more-guests", "more-inbox"}
            << QStringList{"more-pay-account", "more-agent-help", "more-points",
                           "more-rewards",     "more-portfolio",  "more-settings"};
        // housekeeping.work alone is not enough: without bookings.view the housekeeping tile stays
        // hidden.
        QTest::newRow("housekeeping without bookings")
            << "HOUSEKEEPING" << QStringList{"rooms.view", "housekeeping.work"} << false
            << QStringList{"more-rooms"}
            << QStringList{"more-housekeeping", "more-bookings", "more-pay-account",
                           "more-agent-help"};
        // With no permissions at all, points, rewards and the partner account tile still show.
        QTest::newRow("owner with nothing")
            << "OWNER" << QStringList{} << false
            << QStringList{"more-points", "more-rewards", "more-pay-account"}
            << QStringList{"more-bookings"};
    }
    void tilesFollowThePermissions()
    {
        QFETCH(QString, role);
        QFETCH(QStringList, permissions);
        QFETCH(bool, twoProperties);
        QFETCH(QStringList, mustShow);
        QFETCH(QStringList, mustHide);
        MoreFixture f;
        f.rig.startAs(role, permissions, twoProperties);
        // Confirms that the rig applied the role before the page is built.
        QCOMPARE(f.rig.stay->me().role, role);
        f.open();

        QStringList expected;
        for (StayPage p : allStayPages()) {
            // Mirrors the page's own rule: pageAllowed, plus bookings.view for housekeeping and
            // two properties for the portfolio.
            bool shown = hasTile(p) && pageAllowed(*f.rig.stay, p);
            if (p == StayPage::housekeeping)
                shown = shown && permissions.contains(QStringLiteral("bookings.view"));
            if (p == StayPage::portfolio)
                shown = shown && twoProperties;
            if (shown)
                expected << QStringLiteral("more-") + stayPageName(p);
        }
        // The page's order is the table's, not the pages' index order.
        QStringList shownKeys = f.pageTiles();
        // The tiles are compared as sets on sorted copies; their order is checked separately
        // against the table below.
        QStringList sortedShown = shownKeys;
        sortedShown.sort();
        expected.sort();
        QCOMPARE(sortedShown, expected);
        const QStringList order{"more-portfolio", "more-inbox",        "more-bookings",
                                "more-rooms",     "more-housekeeping", "more-timeline",
                                "more-audit",     "more-guests",       "more-reviews",
                                "more-invoices",  "more-expenses",     "more-channels",
                                "more-staff",     "more-settings",     "more-reports",
                                "more-invite",    "more-points",       "more-rewards"};
        // Keeps the table's keys that are shown, in table order; the equality then also fails if a
        // shown page tile is missing from the table.
        QStringList inOrder;
        for (const QString &key : order) {
            if (shownKeys.contains(key))
                inOrder << key;
        }
        QCOMPARE(shownKeys, inOrder);
        for (const QString &key : mustShow)
            QVERIFY2(f.rig.shown(key), qPrintable(key));
        for (const QString &key : mustHide)
            QVERIFY2(!f.rig.shown(key), qPrintable(key));
        // Every member has the sound test, the language and sign-out.
        for (const char *key : {"test-sound", "language-switch", "logout"})
            QVERIFY2(f.rig.shown(QString::fromLatin1(key)), key);
        // Two switch tiles when there are two properties, none otherwise.
        QCOMPARE(f.switchTiles(), twoProperties ? (QStringList{"Switch property: Dar El Yasmine",
                                                               "Switch property: Sea House"})
                                                : QStringList{});
    }

    // A tile opens its page; the switch tile selects its property.
    void tilesAct()
    {
        MoreFixture f;
        f.rig.startAs(QStringLiteral("OWNER"), Me::allPermissions(), true);
        f.open();
        f.rig.click(QStringLiteral("more-rooms"));
        f.rig.click(QStringLiteral("more-rewards"));
        // opened lists the pages in click order.
        QCOMPARE(f.opened, (QList<StayPage>{StayPage::rooms, StayPage::rewards}));

        QLabel *second = nullptr;
        for (auto *label : f.rig.window->findChildren<QLabel *>()) {
            if (label->isVisibleTo(f.rig.window.get()) &&
                label->text() == QStringLiteral("Switch property: Sea House"))
                second = label;
        }
        QVERIFY(second);
        // The click goes to the label's grandparent, the tile that holds the label.
        QTest::mouseClick(second->parentWidget()->parentWidget(), Qt::LeftButton);
        QTRY_COMPARE(f.rig.stay->current()->id, QStringLiteral("org-second"));
        // The page was built again with the new selection; the old tiles are gone.
        QTRY_COMPARE(f.switchTiles().size(), 2);
    }

    // The sound test plays the new-request tone once while sound is on.
    void testSoundPlaysOnce()
    {
        MoreFixture f;
        f.rig.startAs(QStringLiteral("RECEPTION"), {});
        f.open();
        testing::run(f.rig.alerts->enable());
        // The count is taken after sound is enabled, so only the click's tone is compared.
        const qsizetype before = f.rig.sound->plays.size();
        f.rig.click(QStringLiteral("test-sound"));
        QTRY_COMPARE(f.rig.sound->plays.size(), before + 1);
        QCOMPARE(f.rig.sound->plays.last(), AlertTone::newOrder);
    }

    // The partner account and agent help open over the window; in test mode the account page
    // gets no receipt picker. Their back buttons close them.
    void fullPagesOpenAndClose()
    {
        MoreFixture f;
        f.rig.startAs(QStringLiteral("MANAGER"), Me::allPermissions());
        f.open();
        f.rig.click(QStringLiteral("more-pay-account"));
        QTRY_VERIFY(f.rig.shown(QStringLiteral("partner-account-page")));
        auto *account = f.rig.find<PartnerAccountPage>(QStringLiteral("partner-account-page"));
        QVERIFY(!account->canPickReceipt());
        QCOMPARE(account->title(), QStringLiteral("My account with Quelmar"));
        // The account page is the top page over the window while it is open.
        QCOMPARE(topPage(f.rig.window.get()), account);
        f.rig.click(QStringLiteral("page-back"));
        QTRY_VERIFY(!f.rig.shown(QStringLiteral("partner-account-page")));

        f.rig.click(QStringLiteral("more-agent-help"));
        QTRY_VERIFY(f.rig.shown(QStringLiteral("agent-help-page")));
        // Waits for the first help entry, so the page's content has loaded before going back.
        QTRY_VERIFY(f.rig.shown(QStringLiteral("help-help-0")));
        f.rig.click(QStringLiteral("page-back"));
        QTRY_VERIFY(!f.rig.shown(QStringLiteral("agent-help-page")));
    }

    // The language control shows the current language and switches it; the page follows.
    void languageSwitch()
    {
        MoreFixture f;
        f.rig.startAs(QStringLiteral("OWNER"), Me::allPermissions());
        f.open();
        auto segment = [&f](const char *code) {
            return f.rig.find<QAbstractButton>(QStringLiteral("language-switch-") +
                                               QLatin1String(code));
        };
        QVERIFY(segment("en")->isChecked());
        QVERIFY(!segment("ar")->isChecked() && !segment("fr")->isChecked());
        QCOMPARE(segment("ar")->text(), QString::fromUtf8("العربية"));
        QCOMPARE(segment("fr")->text(), QStringLiteral("Français"));
        f.rig.click(QStringLiteral("language-switch-fr"));
        // The locale changes during the click, while the page's texts follow later, hence the QTRY
        // on the title.
        QCOMPARE(f.rig.locale.language(), QStringLiteral("fr"));
        QTRY_COMPARE(f.rig.find<QLabel>(QStringLiteral("more-title"))->text(),
                     QStringLiteral("Plus"));
        QVERIFY(segment("fr")->isChecked());
        QVERIFY(!segment("en")->isChecked());
        QCOMPARE(f.rig.find<QAbstractButton>(QStringLiteral("logout"))->text(),
                 QStringLiteral("Se déconnecter"));
    }

    void signOut()
    {
        MoreFixture f;
        f.rig.startAs(QStringLiteral("OWNER"), Me::allPermissions());
        f.open();
        QCOMPARE(f.rig.auth->stage(), AuthStage::SignedIn);
        f.rig.click(QStringLiteral("logout"));
        // Signing out takes auth from SignedIn back to the phone stage.
        QTRY_COMPARE(f.rig.auth->stage(), AuthStage::Phone);
    }

    // Rows give language and dark for each screenshot.
    void writesScreenshots_data() { testrig::screenshotRows(); }
    void writesScreenshots()
    {
        QFETCH(QString, language);
        QFETCH(bool, dark);
        MoreFixture f(language, dark);
        f.rig.startAs(QStringLiteral("OWNER"), Me::allPermissions(), true);
        // The tall window lets the whole page, two properties included, fit in one screenshot.
        f.rig.window->resize(600, 1900);
        f.open();
        f.rig.screenshot(QStringLiteral("more-page"));
    }
};

QTEST_MAIN(TestMorePage)
#include "tst_more_page.moc"
