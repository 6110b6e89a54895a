/*
 * Checks which money pages a member can reach from the home screen, and that each one opens its
 * real widget class. Each test starts a ScreenRig with a given role and permission list and gets
 * the home screen. It then looks for the entries by object name and clicks them. The width of the
 * window decides the route: 1300 px uses the sidebar, and 700 px goes through the floating bar's
 * More button.
 */
#include "support/screen_rig.h"
#include "ui/home/home_screen.h"
#include "ui/home/stay_page.h"

#include <QPushButton>

using namespace std::chrono_literals;

// The points, rewards and invitation pages reached from the sidebar, the floating bar and the
// More page as the member's role or permission allows, and never a placeholder; the partner
// account from the More page for owners and managers.
class TestMoneyNav : public QObject
{
    Q_OBJECT

    static HomeScreen *openHome(testrig::ScreenRig &r)
    {
        // If the home screen is null, the whole run stops here, because every later call goes
        // through this pointer.
        HomeScreen *home = r.showHome();
        if (!home)
            qFatal("the home screen showed no page");
        return home;
    }

    // Returns an empty string when no page widget is shown, so a comparison with the expected
    // class fails instead of reading through a null pointer.
    static QString shownClass(HomeScreen *home)
    {
        return home->pageWidget()
                   ? QString::fromLatin1(home->pageWidget()->metaObject()->className())
                   : QString();
    }

private Q_SLOTS:
    void pages_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("rights");
        QTest::addColumn<bool>("allowed");
        // noSettings is every permission except settings.edit, which the invite rows switch on and
        // off.
        const QStringList all = Me::allPermissions();
        QStringList noSettings = all;
        noSettings.removeAll(QStringLiteral("settings.edit"));
        // The points and rewards rows show that the role alone decides: a manager or owner with no
        // permissions is let in, and a receptionist with all of them is not.
        QTest::newRow("points, manager") << "points"
                                         << "PointsScreen"
                                         << "MANAGER" << QStringList() << true;
        QTest::newRow("points, reception") << "points"
                                           << "PointsScreen"
                                           << "RECEPTION" << all << false;
        QTest::newRow("rewards, owner") << "rewards"
                                        << "RewardsAcceptancePage"
                                        << "OWNER" << QStringList() << true;
        QTest::newRow("rewards, reception") << "rewards"
                                            << "RewardsAcceptancePage"
                                            << "RECEPTION" << all << false;
        // The invite rows show the reverse: settings.edit decides, so an owner without it is
        // refused.
        QTest::newRow("invite, settings.edit") << "invite"
                                               << "InvitePage"
                                               << "MANAGER" << all << true;
        QTest::newRow("invite, without it") << "invite"
                                            << "InvitePage"
                                            << "OWNER" << noSettings << false;
    }

    // Allowed: the sidebar entry and the More page's tile open the page itself. Not allowed:
    // neither is offered.
    void pages()
    {
        QFETCH(QString, page);
        QFETCH(QString, screen);
        QFETCH(QString, role);
        QFETCH(QStringList, rights);
        QFETCH(bool, allowed);
        // At 1300 px the sidebar is shown. With start false, the rig signs in only through startAs
        // with this row's role and rights.
        testrig::ScreenRig r({.size = QSize(1300, 900), .start = false});
        r.startAs(role, rights);
        HomeScreen *home = openHome(r);
        QCOMPARE(r.shown(QStringLiteral("side-") + page), allowed);
        if (allowed) {
            r.click(QStringLiteral("side-") + page);
            QCOMPARE(shownClass(home), screen);
        }
        // Opens More directly, because at this width no floating bar leads there.
        home->openPage(StayPage::more);
        QVERIFY(r.waitShown(QStringLiteral("more-page")));
        QCOMPARE(r.shown(QStringLiteral("more-") + page), allowed);
        // The partner-account tile follows the role only, whatever the row's page or rights.
        QCOMPARE(r.shown(QStringLiteral("more-pay-account")),
                 role == u"OWNER" || role == u"MANAGER");
        if (!allowed)
            return;
        r.click(QStringLiteral("more-") + page);
        // Opening from the More tile is waited for, because the switch to the page may not be
        // finished when the click returns.
        QVERIFY(QTest::qWaitFor([&] { return shownClass(home) == screen; }, 2000));
    }

    // In a narrow window the floating bar leads to the More page, and from there to each page.
    void narrowWindow()
    {
        // At 700 px the sidebar is not used, so each page is reached through the nav-more button.
        testrig::ScreenRig r({.size = QSize(700, 900), .start = false});
        r.startAs(QStringLiteral("OWNER"), Me::allPermissions());
        HomeScreen *home = openHome(r);
        for (const QString &page : QStringList{"points", "rewards", "invite"}) {
            // More is clicked on every pass, because opening a page leaves the More page behind.
            r.click(QStringLiteral("nav-more"));
            QVERIFY(r.waitShown(QStringLiteral("more-") + page));
            r.click(QStringLiteral("more-") + page);
            // First waits until the shown page has this name, then checks that the widget behind
            // it is not the placeholder class.
            QVERIFY(QTest::qWaitFor(
                [&] { return home->shownPage() && stayPageName(*home->shownPage()) == page; },
                2000));
            QVERIFY(shownClass(home) != u"PlaceholderPage");
        }
        // The partner account is reached the same way, and its page must show the balance.
        r.click(QStringLiteral("nav-more"));
        QVERIFY(r.waitShown(QStringLiteral("more-pay-account")));
        r.click(QStringLiteral("more-pay-account"));
        QTRY_VERIFY(r.shown(QStringLiteral("partner-account-page")));
        QTRY_VERIFY(r.shown(QStringLiteral("pay-balance")));
    }
};

QTEST_MAIN(TestMoneyNav)
#include "tst_money_nav.moc"
