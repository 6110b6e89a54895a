/*
 * Exercises the development server's back-office routes through OpsApi and the stay's wrappers,
 * with a fresh ScreenRig built in init and dropped in cleanup so a closed night, added expenses or
 * narrowed permissions never reach the next test. Failures are read by running a task and catching
 * ApiException for its code, so each refusal is checked as a code string rather than as a crash.
 * Permission tests narrow the dev member's list, expect FORBIDDEN, then restore the full list
 * before doing the allowed work. Every date is an offset from the market's today.
 */
#include "data/api_exception.h"
#include "data/ops_api.h"
#include "domain/stay_days.h"
#include "support/screen_rig.h"

#include <QJsonArray>
#include <QTest>

#include <algorithm>

// The development server's back-office routes as the client's wrappers read them: the
// timeline, the night audit and its closing, expenses, the portfolio, and the refusals that
// members without the right permission get.
class TestBackOffice : public QObject
{
    Q_OBJECT

    std::unique_ptr<testrig::ScreenRig> rig;

    // Valid only between init and cleanup, while rig exists.
    OpsApi &ops() { return *rig->stay->ops(); }
    QString org() const { return devserver::Market::kOrgId; }
    QString today() const { return rig->server->market().today(); }
    // Goes through the day number so offsets cross month ends; day(-3) is three days before the
    // market's today.
    QString day(qint64 offset) const { return ymdOf(dayNumber(today()) + offset); }

    // Replaces the dev member's whole permission list and keeps the MANAGER role, so a later call
    // with Me::allPermissions() fully undoes a narrowing.
    void setPermissions(const QStringList &permissions)
    {
        testing::run(rig->client->putJson(
            QStringLiteral("/dev/member"),
            QJsonObject{{QStringLiteral("role"), QStringLiteral("MANAGER")},
                        {QStringLiteral("permissions"), QJsonArray::fromStringList(permissions)}}));
    }

    // The code of the refusal that `task` ends in; empty when it succeeds.
    template <typename T> static QString refusal(QCoro::Task<T> task)
    {
        // Only ApiException is caught; any other exception escapes and fails the test.
        try {
            testing::run(std::move(task));
        } catch (const ApiException &e) {
            return e.code;
        }
        // An empty string marks success, which is why a successful close is compared with
        // QString().
        return {};
    }

    static QStringList allBut(const QString &permission)
    {
        QStringList all = Me::allPermissions();
        // Removes every copy; a permission not in the list leaves it whole.
        all.removeAll(permission);
        return all;
    }

private Q_SLOTS:
    void init() { rig = std::make_unique<testrig::ScreenRig>(); }
    void cleanup() { rig.reset(); }

    void timelineWindow_data()
    {
        QTest::addColumn<int>("span");
        QTest::newRow("14 days") << 14;
        QTest::newRow("30 days") << 30;
    }

    // The days asked for, every active unit in order, and lanes whose items never overlap.
    void timelineWindow()
    {
        QFETCH(int, span);
        // The end day is excluded: with span 14 the window runs from day(-3) to day(11), giving 14
        // days, the last being day(10), which is day(span - 4).
        const Timeline t = testing::run(ops().timeline(org(), day(-3), day(span - 3)));
        QCOMPARE(t.days.size(), span);
        QCOMPARE(t.days.first(), day(-3));
        QCOMPARE(t.days.last(), day(span - 4));
        QStringList active;
        for (const StayUnit &u : rig->stay->units()) {
            if (u.active)
                active << u.id;
        }
        QStringList served;
        int items = 0;
        bool icalSeen = false;
        for (const TimelineUnit &u : t.units) {
            served << u.id;
            for (const QList<TimelineItem> &lane : u.lanes) {
                QVERIFY(!lane.isEmpty());
                for (qsizetype i = 0; i < lane.size(); ++i) {
                    const TimelineItem &item = lane.at(i);
                    ++items;
                    QVERIFY2(item.from < item.to, qPrintable(item.id));
                    // The item must overlap the window: it ends after the first day and starts on
                    // or before the last.
                    QVERIFY2(item.to > t.days.first() && item.from <= t.days.last(),
                             qPrintable(item.id));
                    // Items in a lane come in order and may touch, one ending on the day the next
                    // begins, but never overlap.
                    if (i > 0)
                        QVERIFY2(lane.at(i - 1).to <= item.from, qPrintable(item.id));
                    icalSeen = icalSeen || (item.isBlock() && item.status == u"ICAL");
                }
            }
        }
        // Compares order as well as membership, so inactive units must be left out and the rest
        // kept in the stay's order.
        QCOMPARE(served, active);
        QVERIFY(items > 10);
        QVERIFY(icalSeen);
    }

    void timelineRefusesBadWindows_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("empty") << 0 << 0;
        QTest::newRow("backwards") << 5 << 2;
        // A 63-day window is refused while the 30-day window in timelineWindow is served.
        QTest::newRow("too long") << 0 << 63;
    }

    void timelineRefusesBadWindows()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QCOMPARE(refusal(ops().timeline(org(), day(from), day(to))), u"VALIDATION");
        // Even with a valid end, a start that is not a day is refused.
        QCOMPARE(refusal(ops().timeline(org(), QStringLiteral("soon"), day(to))), u"VALIDATION");
    }

    // A block made on the grid shows in the next timeline; without "calendar.block" the server
    // refuses it, whatever the client offers.
    void blocksNeedTheirPermission()
    {
        const StayUnit unit = testrig::unitWithQuantity(*rig->stay, 1);
        const QString from = day(40);
        const QString to = day(42);
        // addBlock reports a refusal as an optional code instead of throwing, so it is compared
        // directly rather than through refusal().
        setPermissions(allBut(QStringLiteral("calendar.block")));
        QCOMPARE(testing::run(rig->stay->addBlock(unit, from, to, 1, {})),
                 std::optional<QString>(QStringLiteral("FORBIDDEN")));

        setPermissions(Me::allPermissions());
        QCOMPARE(testing::run(rig->stay->addBlock(unit, from, to, 1, QStringLiteral("Paint"))),
                 std::nullopt);
        // The window day(38) to day(52) contains the block from day(40) to day(42).
        const Timeline t = testing::run(ops().timeline(org(), day(38), day(52)));
        const auto row = std::find_if(t.units.cbegin(), t.units.cend(),
                                      [&](const TimelineUnit &u) { return u.id == unit.id; });
        QVERIFY(row != t.units.cend());
        bool found = false;
        for (const auto &lane : row->lanes) {
            for (const TimelineItem &item : lane) {
                // Matched by its exact days, so a block elsewhere on the unit cannot satisfy the
                // check.
                if (item.isBlock() && item.from == from && item.to == to) {
                    QCOMPARE(item.label, u"Paint");
                    found = true;
                }
            }
        }
        QVERIFY(found);
    }

    // Every section of the demo audit has entries; the day closes once, with its note.
    void nightAuditClosesOnce()
    {
        const NightAudit open = testing::run(ops().nightAudit(org()));
        QCOMPARE(open.date, today());
        QVERIFY(!open.closed);
        QVERIFY(!open.arrivalsNotCheckedIn.isEmpty());
        QVERIFY(!open.overstays.isEmpty());
        QVERIFY(!open.unpaidDepartures.isEmpty());
        QVERIFY(open.pendingRequests > 0);
        QVERIFY(open.occupancyBp > 0);
        for (const QJsonObject &e : open.unpaidDepartures)
            QVERIFY(e.value(QLatin1String("dueMinor")).toInteger() > 0);

        // Only today can be closed; yesterday is refused while full permissions are still held.
        QCOMPARE(refusal(ops().closeNight(org(), day(-1), {})), u"VALIDATION");
        setPermissions(allBut(QStringLiteral("audit.close")));
        QCOMPARE(refusal(ops().closeNight(org(), today(), {})), u"FORBIDDEN");
        setPermissions(Me::allPermissions());
        QCOMPARE(refusal(ops().closeNight(org(), today(), QStringLiteral("Till counted"))),
                 QString());
        // The second close fails, proving the day closes only once; the earlier note must survive
        // it, checked below.
        QCOMPARE(refusal(ops().closeNight(org(), today(), {})), u"ALREADY_CLOSED");

        const NightAudit closed = testing::run(ops().nightAudit(org()));
        QVERIFY(closed.closed);
        QCOMPARE(closed.note, std::optional<QString>(QStringLiteral("Till counted")));
        QVERIFY(closed.closedBy.has_value() && !closed.closedBy->isEmpty());
    }

    // The period is read with both days included; a create sent twice with one reference makes
    // one expense; a deleted expense is gone and cannot be deleted again.
    void expenses()
    {
        // Using today as both ends shows both days are included, since a period excluding its end
        // would return nothing.
        const ExpensesList month = testing::run(ops().expenses(org(), today(), today()));
        QVERIFY(!month.expenses.isEmpty());
        for (const Expense &e : month.expenses)
            QCOMPARE(e.spentOn, today());

        const QJsonObject body{{QStringLiteral("category"), QStringLiteral("TAXES")},
                               {QStringLiteral("amountMinor"), 12345},
                               {QStringLiteral("spentOn"), today()},
                               {QStringLiteral("note"), QStringLiteral("  Stamp duty ")},
                               {QStringLiteral("reference"), QStringLiteral("exp-1-2")}};
        testing::run(ops().addExpense(org(), body));
        // The same reference is sent twice, and the count below rises by only one.
        testing::run(ops().addExpense(org(), body));
        const ExpensesList after = testing::run(ops().expenses(org(), today(), today()));
        QCOMPARE(after.expenses.size(), month.expenses.size() + 1);
        QCOMPARE(after.totalMinor, month.totalMinor + 12345);
        const auto added = std::find_if(after.expenses.cbegin(), after.expenses.cend(),
                                        [](const Expense &e) { return e.category == u"TAXES"; });
        QVERIFY(added != after.expenses.cend());
        // The server trims the note's surrounding spaces.
        QCOMPARE(added->note, std::optional<QString>(QStringLiteral("Stamp duty")));
        const auto taxes =
            std::find_if(after.byCategory.cbegin(), after.byCategory.cend(),
                         [](const CategoryTotal &c) { return c.category == u"TAXES"; });
        QVERIFY(taxes != after.byCategory.cend());
        // This holds only if the demo day has no other TAXES expense, since the category total
        // sums them all.
        QCOMPARE(taxes->amountMinor, 12345);

        testing::run(ops().removeExpense(org(), added->id));
        QCOMPARE(testing::run(ops().expenses(org(), today(), today())).expenses.size(),
                 month.expenses.size());
        // A second delete of the same id is refused as NOT_FOUND, not ignored.
        QCOMPARE(refusal(ops().removeExpense(org(), added->id)), u"NOT_FOUND");
    }

    void expenseRefusals_data()
    {
        QTest::addColumn<QJsonObject>("change");
        QTest::newRow("unknown category")
            << QJsonObject{{QStringLiteral("category"), QStringLiteral("TRAVEL")}};
        QTest::newRow("no amount") << QJsonObject{{QStringLiteral("amountMinor"), 0}};
        QTest::newRow("amount as text")
            << QJsonObject{{QStringLiteral("amountMinor"), QStringLiteral("500")}};
        QTest::newRow("not a day")
            << QJsonObject{{QStringLiteral("spentOn"), QStringLiteral("yesterday")}};
    }

    void expenseRefusals()
    {
        QFETCH(QJsonObject, change);
        QJsonObject body{{QStringLiteral("category"), QStringLiteral("OTHER")},
                         {QStringLiteral("amountMinor"), 500},
                         {QStringLiteral("spentOn"), today()}};
        // Each row overrides one field of an otherwise valid body, so the VALIDATION refusal comes
        // from that field alone.
        for (auto it = change.constBegin(); it != change.constEnd(); ++it)
            body.insert(it.key(), it.value());
        QCOMPARE(refusal(ops().addExpense(org(), body)), u"VALIDATION");
        // A fresh valid body dated tomorrow shows that a future spending day is also refused.
        body = QJsonObject{{QStringLiteral("category"), QStringLiteral("OTHER")},
                           {QStringLiteral("amountMinor"), 500},
                           {QStringLiteral("spentOn"), day(1)}};
        QCOMPARE(refusal(ops().addExpense(org(), body)), u"VALIDATION");
        setPermissions(allBut(QStringLiteral("expenses.manage")));
        // The body is made valid again so the FORBIDDEN code can come only from the missing
        // permission.
        body.insert(QStringLiteral("spentOn"), today());
        QCOMPARE(refusal(ops().addExpense(org(), body)), u"FORBIDDEN");
    }

    // Three properties, one of them not among the partner's active ones; the totals add up.
    void portfolio()
    {
        const Portfolio p = testing::run(ops().portfolio());
        QCOMPARE(p.properties().size(), 3);
        QStringList active;
        for (const PropertyRef &r : rig->stay->properties())
            active << r.id;
        int notActive = 0;
        qint64 revenue = 0;
        qint64 alerts = 0;
        for (const PortfolioProperty &pp : p.properties()) {
            // A property counts as not active when its organization is absent from the stay's
            // property list.
            notActive += active.contains(pp.organizationId) ? 0 : 1;
            revenue += pp.monthRevenueMinor;
            alerts += pp.pendingRequests + pp.openConflicts + pp.unreadMessages;
        }
        QVERIFY(active.contains(org()));
        QVERIFY(notActive >= 1);
        // The portfolio's own totals must equal the sums over its properties, with alerts summing
        // pending requests, open conflicts and unread messages.
        QCOMPARE(p.revenueMinor(), revenue);
        QCOMPARE(p.alertCount(), alerts);
        QVERIFY(p.occupancyMonthBp() > 0);
    }
};

QTEST_MAIN(TestBackOffice)
#include "tst_back_office.moc"
