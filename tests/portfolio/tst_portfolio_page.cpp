/*
 * Screen tests of PortfolioPage on a ScreenRig, with HTTP replies intercepted where a case needs
 * fixed figures. open() builds the page with a callback that records the name of each screen it
 * asks to open, shows it and waits for the today total before any check. Cases then find widgets
 * by object name, such as pf-<organizationId> for a card, pf-sort-<name> for a chip and
 * pf-req-<id> for a badge. property() and three() build portfolio replies from which the card
 * order and badge texts can be predicted.
 */
#include "data/ops_api.h"
#include "l10n/money.h"
#include "l10n/tables/ops_strings.h"
#include "l10n/text_format.h"
#include "support/screen_rig.h"
#include "ui/ops/portfolio/portfolio_page.h"

#include <QJsonArray>
#include <QLabel>
#include <QLayout>

using namespace std::chrono_literals;

// The portfolio page on the signed-in development server: the totals, the cards and their
// badges, the five orders, and a tap that switches property (or cannot) and opens today.
class TestPortfolioPage : public QObject
{
    Q_OBJECT

    const QString kPath = QStringLiteral("/stay-portfolio");

    // Looks the key up in the English table and fills in the named values.
    static QString en(const char *key, const QMap<QString, QString> &values = {})
    {
        return OpsStrings::forLanguage(QStringLiteral("en"))(QLatin1String(key), values);
    }

    // qFatal ends the whole run when the today total never appears, since no later check could
    // mean anything.
    static PortfolioPage *open(testrig::ScreenRig &r, QStringList *opened)
    {
        auto *page = new PortfolioPage(r.stay.get(),
                                       [opened](const QString &name) { opened->append(name); });
        r.show(page);
        if (!r.waitShown(QStringLiteral("pf-total-today")))
            qFatal("the portfolio did not load");
        return page;
    }

    // Occupancy is in basis points (10000 is 100 %) and money in minor units; every property has
    // quantity 4 with 2 occupied, and a rating is added only when one is given.
    static QJsonObject property(const QString &org, const QString &name, qint64 todayBp,
                                qint64 monthBp, qint64 revenue, qint64 adr, qint64 pending,
                                qint64 unread, qint64 conflicts,
                                std::optional<double> rating = std::nullopt)
    {
        QJsonObject o{
            {QStringLiteral("organizationId"), org},
            {QStringLiteral("name"), name},
            {QStringLiteral("quantity"), 4},
            {QStringLiteral("today"), QJsonObject{{QStringLiteral("occupied"), 2},
                                                  {QStringLiteral("occupancyBp"), todayBp},
                                                  {QStringLiteral("arrivals"), 1},
                                                  {QStringLiteral("departures"), 0}}},
            {QStringLiteral("month"), QJsonObject{{QStringLiteral("occupancyBp"), monthBp},
                                                  {QStringLiteral("revenueMinor"), revenue},
                                                  {QStringLiteral("adrMinor"), adr}}},
            {QStringLiteral("alerts"), QJsonObject{{QStringLiteral("pendingRequests"), pending},
                                                   {QStringLiteral("unreadMessages"), unread},
                                                   {QStringLiteral("openConflicts"), conflicts}}}};
        if (rating)
            o.insert(QStringLiteral("rating"), QJsonObject{{QStringLiteral("average"), *rating}});
        return o;
    }

    // Three properties whose five orders all differ, and differ from today's occupancy.
    static QJsonObject three()
    {
        // Expected orders traced from these figures: month occupancy 7000, 6000, 5000 gives b, g,
        // a; revenue 300, 200, 100 gives g, b, a; adr 3000, 2000, 1000 gives g, a, b; alerts 3, 0,
        // 1 gives b, a, g; names give a, b, g.
        return {{QStringLiteral("properties"),
                 QJsonArray{property("b", "Beta", 1000, 7000, 200, 1000, 2, 1, 0, 4.5),
                            property("g", "Gamma", 5000, 6000, 300, 3000, 0, 0, 0),
                            property("a", "Alpha", 12000, 5000, 100, 2000, 1, 0, 0, 4.0)}},
                {QStringLiteral("total"), QJsonObject()}};
    }

    static QStringList cardOrder(testrig::ScreenRig &r)
    {
        QStringList order;
        // The object names of the layout's items in order; each item is expected to hold a widget.
        QLayout *cards = r.find(QStringLiteral("pf-cards"))->layout();
        for (int i = 0; i < cards->count(); ++i)
            order << cards->itemAt(i)->widget()->objectName();
        return order;
    }

private Q_SLOTS:
    // The totals of all the properties, and a card for each, the inactive one included.
    void totalsAndCards()
    {
        testrig::ScreenRig r;
        QStringList opened;
        open(r, &opened);
        // The same portfolio read through the API, so the expected texts come from the figures the
        // page was given.
        const Portfolio p = testing::run(r.stay->ops()->portfolio());
        QCOMPARE(r.text(QStringLiteral("pf-total-today")),
                 basisPointsPercent(p.occupancyTodayBp()));
        QCOMPARE(r.text(QStringLiteral("pf-total-month")),
                 basisPointsPercent(p.occupancyMonthBp()));
        QCOMPARE(r.text(QStringLiteral("pf-total-revenue")),
                 moneyText(QStringLiteral("en"), p.revenueMinor()));
        QCOMPARE(r.text(QStringLiteral("pf-total-adr")),
                 moneyText(QStringLiteral("en"), p.adrMinor()));
        QCOMPARE(r.text(QStringLiteral("pf-total-alerts")), QString::number(p.alertCount()));
        QCOMPARE(p.properties().size(), 3);
        for (const PortfolioProperty &pp : p.properties())
            QVERIFY(r.shown(QStringLiteral("pf-") + pp.organizationId));
        // Only the selected property's card carries the current marker.
        QVERIFY(r.shown(QStringLiteral("pf-current-org-yasmine")));
        QVERIFY(!r.shown(QStringLiteral("pf-current-org-second")));
        QVERIFY(!r.shown(QStringLiteral("pf-empty-msg")));
        QCOMPARE(r.find(QStringLiteral("pf-org-yasmine"))->accessibleName(), u"Dar El Yasmine");
    }

    void sorts_data()
    {
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("name") << "name" << QStringList{"pf-a", "pf-b", "pf-g"};
        QTest::newRow("occupancy") << "occupancy" << QStringList{"pf-b", "pf-g", "pf-a"};
        QTest::newRow("revenue") << "revenue" << QStringList{"pf-g", "pf-b", "pf-a"};
        QTest::newRow("adr") << "adr" << QStringList{"pf-g", "pf-a", "pf-b"};
        QTest::newRow("alerts") << "alerts" << QStringList{"pf-b", "pf-a", "pf-g"};
    }

    // Each chip orders the cards by its figure (the month's occupancy, not today's), highest
    // first, or by name; only the chosen chip is selected.
    void sorts()
    {
        QFETCH(QString, sort);
        QFETCH(QStringList, order);
        testrig::ScreenRig r;
        r.http().intercept("GET", kPath, CannedReply::ok(three()));
        QStringList opened;
        PortfolioPage *page = open(r, &opened);
        // Before any chip is chosen the cards are in name order.
        QCOMPARE(cardOrder(r), (QStringList{"pf-a", "pf-b", "pf-g"}));
        r.click(QStringLiteral("pf-sort-") + sort);
        // sortName turns the page's sort back into the chip's name.
        QCOMPARE(PortfolioPage::sortName(page->sort()), sort);
        QCOMPARE(cardOrder(r), order);
        for (const char *name : {"name", "occupancy", "revenue", "adr", "alerts"}) {
            QCOMPARE(r.find<QAbstractButton>(QStringLiteral("pf-sort-") + name)->isChecked(),
                     name == sort);
        }
        // Choosing the chosen chip again keeps it.
        r.click(QStringLiteral("pf-sort-") + sort);
        QVERIFY(r.find<QAbstractButton>(QStringLiteral("pf-sort-") + sort)->isChecked());
        QCOMPARE(cardOrder(r), order);
        // Sorting only reorders the cards: one GET for the whole case.
        QCOMPARE(r.http().count("GET", kPath), 1);
    }

    // Badges only for alerts there are, pending first; a star only with a rating; the bars kept
    // between empty and full.
    void cardDetails()
    {
        testrig::ScreenRig r;
        r.http().intercept("GET", kPath, CannedReply::ok(three()));
        QStringList opened;
        open(r, &opened);
        QCOMPARE(r.text(QStringLiteral("pf-req-b")), en("pf_pending", {{"n", "2"}}));
        QCOMPARE(r.text(QStringLiteral("pf-msg-b")), en("pf_unread", {{"n", "1"}}));
        QVERIFY(!r.shown(QStringLiteral("pf-cf-b")));
        QWidget *pending = r.find(QStringLiteral("pf-req-b"));
        QWidget *unread = r.find(QStringLiteral("pf-msg-b"));
        // In the English layout the pending badge comes first, to the left of the unread one.
        QVERIFY(pending->mapTo(r.window.get(), QPoint()).x() !=
                unread->mapTo(r.window.get(), QPoint()).x());
        QVERIFY(pending->mapTo(r.window.get(), QPoint()).x() <
                unread->mapTo(r.window.get(), QPoint()).x());
        QVERIFY(!r.shown(QStringLiteral("pf-req-g")));
        QCOMPARE(r.text(QStringLiteral("pf-rating-b")), u"4.5");
        QCOMPARE(r.text(QStringLiteral("pf-rating-a")), u"4.0");
        QVERIFY(!r.shown(QStringLiteral("pf-rating-g")));
        QCOMPARE(r.text(QStringLiteral("pf-occ-a")), en("pf_occ_of", {{"a", "2"}, {"b", "4"}}));
        QCOMPARE(r.text(QStringLiteral("pf-mocc-b")), basisPointsPercent(7000));
        // Alpha's today is above 100 %: its bar is full to the end.
        const QImage full = r.find(QStringLiteral("pf-occ-a-bar"))->grab().toImage();
        // Alpha's today is 12000 bp, 120 %; the pixel three from the bar's right end at mid height
        // must already be the violet fill, so the bar stops at full.
        QCOMPARE(QColor(full.pixel(full.width() - 3, full.height() / 2)), QmColors::light().violet);
    }

    void switches_data()
    {
        QTest::addColumn<QString>("org");
        QTest::addColumn<bool>("selects");
        QTest::addColumn<QString>("selectedAfter");
        QTest::addColumn<bool>("failure");
        // Tapping the selected property or an inactive one selects nothing; org-second's reply is
        // broken JSON, so selecting it ends with the generic error while org-second still becomes
        // current.
        QTest::newRow("the selected one") << "org-yasmine" << false << "org-yasmine" << false;
        QTest::newRow("not active") << "org-oran" << false << "org-yasmine" << false;
        QTest::newRow("another, unreadable") << "org-second" << true << "org-second" << true;
    }

    // A tap selects an active property other than the selected one, then opens today in every
    // case; a switch whose loading fails (a reply that does not read) says so and still opens
    // today, never throwing out of the tap.
    void switches()
    {
        QFETCH(QString, org);
        QFETCH(bool, selects);
        QFETCH(QString, selectedAfter);
        QFETCH(bool, failure);
        testrig::Options options;
        // The rig is not started, so startAs can sign in as OWNER with every permission before the
        // page opens.
        options.start = false;
        testrig::ScreenRig r(options);
        r.startAs(QStringLiteral("OWNER"), Me::allPermissions(), true);
        r.http().intercept("GET", QStringLiteral("/organizations/org-second/stay/me"),
                           CannedReply::raw(200, "{not json"));
        QStringList opened;
        open(r, &opened);
        // The fetches for both properties before the tap; a switch shows as an increase.
        const int before =
            r.http().count("GET", QStringLiteral("/organizations/org-yasmine/stay/me")) +
            r.http().count("GET", QStringLiteral("/organizations/org-second/stay/me"));
        r.click(QStringLiteral("pf-") + org);
        // Waits up to five seconds for the page to ask for a screen.
        QVERIFY(QTest::qWaitFor([&] { return !opened.isEmpty(); }, 5000));
        QCOMPARE(opened, QStringList{QStringLiteral("today")});
        QCOMPARE(r.stay->current()->id, selectedAfter);
        const int after =
            r.http().count("GET", QStringLiteral("/organizations/org-yasmine/stay/me")) +
            r.http().count("GET", QStringLiteral("/organizations/org-second/stay/me"));
        QCOMPARE(after > before, selects);
        // A message is shown exactly when the switch failed.
        QCOMPARE(!r.message().isEmpty(), failure);
        if (failure)
            QCOMPARE(r.message(), en("err_generic"));
    }

    // Switching to another property that loads: it becomes the selected one, quietly.
    void switchesBack()
    {
        testrig::Options options;
        options.start = false;
        testrig::ScreenRig r(options);
        r.startAs(QStringLiteral("OWNER"), Me::allPermissions(), true);
        PropertyRef second;
        // Picks org-second out of the properties; if it is missing, second stays
        // default-constructed.
        for (const PropertyRef &p : r.stay->properties()) {
            if (p.id == u"org-second")
                second = p;
        }
        // Selected before the page opens, so the page starts with org-second current.
        testing::run(r.stay->select(second));
        QStringList opened;
        open(r, &opened);
        QVERIFY(r.shown(QStringLiteral("pf-current-org-second")));
        r.click(QStringLiteral("pf-org-yasmine"));
        QVERIFY(QTest::qWaitFor([&] { return !opened.isEmpty(); }, 5000));
        QCOMPARE(r.stay->current()->id, u"org-yasmine");
        QVERIFY(!r.stay->error().has_value());
        QVERIFY(r.message().isEmpty());
    }

    void empty()
    {
        testrig::ScreenRig r;
        // An empty reply: no cards, the empty message, and an alert total of 0.
        r.http().intercept("GET", kPath, CannedReply::ok(QJsonObject()));
        QStringList opened;
        open(r, &opened);
        QVERIFY(r.shown(QStringLiteral("pf-empty-msg")));
        QCOMPARE(r.text(QStringLiteral("pf-empty-msg")), en("pf_empty"));
        QCOMPARE(r.text(QStringLiteral("pf-total-alerts")), u"0");
    }

    // Rows for each language and for light and dark.
    void screenshots_data() { testrig::screenshotRows(); }

    void screenshots()
    {
        QFETCH(QString, language);
        QFETCH(bool, dark);
        testrig::Options options;
        options.language = language;
        options.dark = dark;
        // A window of 1000 by 1500 for the shot.
        options.size = QSize(1000, 1500);
        testrig::ScreenRig r(options);
        QStringList opened;
        open(r, &opened);
        r.screenshot(QStringLiteral("portfolio"));
    }
};

QTEST_MAIN(TestPortfolioPage)
#include "tst_portfolio_page.moc"
