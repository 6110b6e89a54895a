#include "support/screen_rig.h"
#include "ui/home/home_screen.h"
#include "ui/home/stay_page.h"

#include <QPushButton>

using namespace std::chrono_literals;

// The timeline, the audit, the expenses, the portfolio and the channels pages reached from the
// sidebar and from the More page, each as the member's permissions allow, and never a
// placeholder.
class TestBackOfficeNav : public QObject
{
    Q_OBJECT

    static HomeScreen *openHome(testrig::ScreenRig &r)
    {
        auto *home = new HomeScreen(r.stay.get(), r.alerts.get(), r.auth.get(), &r.locale);
        r.show(home);
        if (!QTest::qWaitFor([home] { return home->pageWidget() != nullptr; },
                             testing::kPatienceMs))
            qFatal("the home screen showed no page");
        return home;
    }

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
        QTest::addColumn<QString>("permission");
        QTest::addColumn<bool>("inSidebar");
        QTest::newRow("timeline") << "timeline"
                                  << "TimelinePage"
                                  << "bookings.view" << true;
        QTest::newRow("audit") << "audit"
                               << "NightAuditPage"
                               << "audit.close" << true;
        QTest::newRow("expenses") << "expenses"
                                  << "ExpensesPage"
                                  << "expenses.manage" << true;
        QTest::newRow("portfolio") << "portfolio"
                                   << "PortfolioPage"
                                   << "reports.view" << false;
        QTest::newRow("channels") << "channels"
                                  << "ChannelsPage"
                                  << "units.edit" << true;
        QTest::newRow("rooms") << "rooms"
                               << "RoomsPage"
                               << "rooms.view" << true;
    }

    // With the permission: the sidebar entry (where it has one) and the More page's tile open
    // the page itself. Without it: neither is offered.
    void pages()
    {
        QFETCH(QString, page);
        QFETCH(QString, screen);
        QFETCH(QString, permission);
        QFETCH(bool, inSidebar);
        for (const bool allowed : {true, false}) {
            testrig::Options options;
            options.start = false;
            options.size = QSize(1300, 900);
            testrig::ScreenRig r(options);
            QStringList rights = Me::allPermissions();
            if (!allowed)
                rights.removeAll(permission);
            // The portfolio tile needs a second property to switch to.
            r.startAs(QStringLiteral("MANAGER"), rights, true);
            HomeScreen *home = openHome(r);
            if (inSidebar) {
                QCOMPARE(r.shown(QStringLiteral("side-") + page), allowed);
                if (allowed) {
                    r.click(QStringLiteral("side-") + page);
                    QCOMPARE(shownClass(home), screen);
                }
            }
            home->openPage(StayPage::more);
            QVERIFY(r.waitShown(QStringLiteral("more-page")));
            QCOMPARE(r.shown(QStringLiteral("more-") + page), allowed);
            if (!allowed)
                continue;
            r.click(QStringLiteral("more-") + page);
            QVERIFY(
                QTest::qWaitFor([&] { return shownClass(home) == screen; }, testing::kPatienceMs));
        }
    }

    // In a narrow window the floating bar leads to the More page, and from there to each page.
    void narrowWindow()
    {
        testrig::Options options;
        options.start = false;
        options.size = QSize(700, 900);
        testrig::ScreenRig r(options);
        r.startAs(QStringLiteral("OWNER"), Me::allPermissions(), true);
        HomeScreen *home = openHome(r);
        for (const char *page :
             {"timeline", "audit", "expenses", "portfolio", "channels", "rooms"}) {
            r.click(QStringLiteral("nav-more"));
            QVERIFY(r.waitShown(QStringLiteral("more-") + page));
            r.click(QStringLiteral("more-") + page);
            QVERIFY(QTest::qWaitFor(
                [&] { return home->shownPage() && stayPageName(*home->shownPage()) == page; },
                testing::kPatienceMs));
            QVERIFY(shownClass(home) != u"PlaceholderPage");
        }
    }

    // A member who may see the rooms but not the bookings finds them on the floating bar.
    void roomsOnTheFloatingBar()
    {
        testrig::Options options;
        options.start = false;
        options.size = QSize(700, 900);
        testrig::ScreenRig r(options);
        r.startAs(QStringLiteral("HOUSEKEEPING"),
                  {QStringLiteral("rooms.view"), QStringLiteral("housekeeping.work")});
        HomeScreen *home = openHome(r);
        home->openPage(StayPage::more);
        QVERIFY(r.waitShown(QStringLiteral("nav-rooms")));
        r.click(QStringLiteral("nav-rooms"));
        QVERIFY(QTest::qWaitFor([&] { return shownClass(home) == u"RoomsPage"; },
                                testing::kPatienceMs));
    }
};

QTEST_MAIN(TestBackOfficeNav)
#include "tst_back_office_nav.moc"
