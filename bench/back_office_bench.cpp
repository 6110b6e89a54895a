// The back-office pages with long lists, and those that show every unit (units, prices, reports,
// channels, rooms, timeline) and the night audit (also with a guest name of 5 MB): the
// development server (on a thread of its own) with its demo property grown to 300 units, each list
// answered with BENCH_ROWS rows (1000 and 10000 by default; the demo's own rows copied under new
// ids; the demo's first unit is given one pricing rule first, and the statement is the demo's for
// this month), the home screen in a 1440 x 900 offscreen window. For each page and size, over
// BENCH_ROUNDS runs (3): the time from the click to the first screenful (the page's requests
// answered and every event they caused handled) and how much of it came after the last reply; the
// longest main-thread stall while it loads, while it is scrolled (twenty pages down, the thumb
// dragged to the end, Home, End: each an event of the window's loop, as a person's key or drag is)
// and on a poll (the live state's full reload with the page open); the resident memory before the
// page opens, while it is open and scrolled, and after it has been closed and opened BENCH_CYCLES
// more times (10). Memory is read after malloc_trim, so that what the allocator keeps but does not
// use is not counted, and outside the timed runs (the open figure after one more opening, untimed);
// before and after, the server holds only the demo's own lists (the open figure also holds its copy
// of the page's grown reply). BENCH_ONLY=<name>[,<name>] runs some pages only (a name or its first
// word).

#include "bench_session.h"
#include "bench_timing.h"
#include "data/api_client.h"
#include "data/start_step.h"
#include "data/stay_api.h"
#include "dev_server/dev_server.h"
#include "dev_server/hotel.h"
#include "l10n/ui_language.h"
#include "packages/partner_pay/partner_statement_page.h"
#include "process_setup.h"
#include "state/stay_controller.h"
#include "support/async_test.h"
#include "support/fake_server.h"
#include "theme/qm_theme.h"
#include "ui/home/home_screen.h"
#include "ui/home/stay_page.h"
#include "ui/kit/navigator.h"
#include "ui/more/more_page.h"
#include "ui/ops/smart_pricing/pricing_page.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include <malloc.h>

using namespace std::chrono_literals;

namespace {

double rssMb()
{
    malloc_trim(0);
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

// Runs the event loop until the client has nothing on its way and the loop has had nothing to
// do for a few milliseconds; gives the time (from `clock`) when the last reply had come.
double settle(ApiClient &client, const QElapsedTimer &clock)
{
    double answered = -1;
    int quiet = 0;
    QElapsedTimer idle;
    while (quiet < 3) {
        idle.start();
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (clientBusy(&client)) {
            answered = -1;
            quiet = 0;
            QThread::usleep(200);
            continue;
        }
        if (answered < 0)
            answered = double(clock.nsecsElapsed()) / 1e6;
        // Nothing handled in this round: the loop is idle.
        quiet = loopIdle() ? quiet + 1 : 0;
    }
    return answered;
}

// Key fields made unique in each copy of a row.
bool isKeyField(const QString &name)
{
    return name == QLatin1String("id") || name.endsWith(QLatin1String("Id")) ||
           name.endsWith(QLatin1String("Key")) || name == QLatin1String("code");
}

QJsonValue copyRow(const QJsonValue &row, int n)
{
    if (!row.isObject())
        return row;
    QJsonObject o = row.toObject();
    for (auto it = o.begin(); it != o.end(); ++it) {
        if (isKeyField(it.key()) && it.value().isString() && it.key() != QLatin1String("unitId") &&
            it.key() != QLatin1String("orgId"))
            it.value() = it.value().toString() + QStringLiteral("-c%1").arg(n);
        // A statement line's booking number: each copy a booking of its own.
        else if (it.key() == QLatin1String("number") && it.value().isDouble())
            it.value() = 1'000'000 + n;
    }
    return o;
}

// The demo's reply with its longest list (the reply itself, or one of its members, or a member of
// one of its objects when no member is a list of rows with a key: the statement's lines) made
// `rows` long from copies of its rows. `listName` is "[]", the member's name or "member.list".
QJsonValue grow(const QJsonValue &reply, int rows, QString *listName)
{
    const auto grown = [rows](const QJsonArray &a) {
        QJsonArray out;
        for (int i = 0; i < rows; ++i)
            out.append(copyRow(a.at(i % a.size()), i));
        return out;
    };
    if (reply.isArray()) {
        *listName = QStringLiteral("[]");
        return reply.toArray().isEmpty() ? reply : QJsonValue(grown(reply.toArray()));
    }
    QJsonObject o = reply.toObject();
    QString longest;
    qsizetype size = 0;
    // The longest list of rows that have a key (totals by category have none).
    const auto keyed = [](const QJsonArray &a) {
        const QStringList keys = a.isEmpty() ? QStringList() : a.first().toObject().keys();
        return std::any_of(keys.cbegin(), keys.cend(), isKeyField);
    };
    for (auto it = o.begin(); it != o.end(); ++it) {
        const QJsonArray a = it.value().toArray();
        if (it.value().isArray() && keyed(a) && a.size() > size) {
            size = a.size();
            longest = it.key();
        }
    }
    *listName = longest;
    if (!longest.isEmpty()) {
        o.insert(longest, grown(o.value(longest).toArray()));
        return o;
    }
    for (auto it = o.begin(); it != o.end(); ++it) {
        QJsonObject inner = it.value().toObject();
        for (auto in = inner.begin(); in != inner.end(); ++in) {
            if (in.value().isArray() && !in.value().toArray().isEmpty() &&
                in.value().toArray().first().isObject()) {
                *listName = it.key() + QLatin1Char('.') + in.key();
                in.value() = grown(in.value().toArray());
                it.value() = inner;
                return o;
            }
        }
    }
    return o;
}

// How many rows the list that grow() made holds.
int rowsIn(const QJsonValue &grown, const QString &listName)
{
    if (listName == QLatin1String("[]"))
        return int(grown.toArray().size());
    QJsonValue list = grown;
    for (const QString &part : listName.split(QLatin1Char('.')))
        list = list.toObject().value(part);
    return int(list.toArray().size());
}

QCoro::Task<QJsonValue> getWide(ApiClient *client, QString path, QDate today)
{
    // Wide enough for every demo row; a route that refuses the range is asked for this month
    // (the statement takes a month only), then without one.
    const auto [first, last] = monthRange(today);
    const QList<QueryPairs> ranges{{{QStringLiteral("from"), QStringLiteral("2025-01-01")},
                                    {QStringLiteral("to"), QStringLiteral("2027-12-31")}},
                                   {{QStringLiteral("from"), first}, {QStringLiteral("to"), last}},
                                   {}};
    for (int i = 0;; ++i) {
        bool refused = false;
        QJsonValue reply;
        try {
            reply = co_await client->getJson(path, ranges.at(i));
        } catch (...) {
            if (i + 1 == ranges.size())
                throw;
            refused = true;
        }
        if (!refused)
            co_return reply;
    }
}

QScrollArea *deepestScroll(QWidget *root)
{
    QScrollArea *best = nullptr;
    for (QScrollArea *area : root->findChildren<QScrollArea *>()) {
        if (area->isVisible() &&
            (!best || area->verticalScrollBar()->maximum() > best->verticalScrollBar()->maximum()))
            best = area;
    }
    return best;
}

QCoro::Task<> refreshThen(StayController *stay, bool *done)
{
    co_await stay->refresh();
    *done = true;
}

struct Sorted
{
    std::vector<double> v;
    void add(double x) { v.push_back(x); }
    QString text() const
    {
        if (v.empty())
            return QStringLiteral("-");
        std::vector<double> s = v;
        std::sort(s.begin(), s.end());
        return QStringLiteral("%1/%2/%3")
            .arg(s.front(), 0, 'f', 1)
            .arg(median(s), 0, 'f', 1)
            .arg(s.back(), 0, 'f', 1);
    }
};

struct Case
{
    const char *name;
    QStringList routes; // the lists it shows, by path after the organisation
    std::function<void()> open;
    std::function<void()> close;
};

} // namespace

int main(int argc, char **argv)
{
    // The allocator as the program sets it up.
    prepareProcess();
    benchEnvironment();
    StallApp<> app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    applyUiLanguage(QStringLiteral("en"));
    const int rounds = envInt("BENCH_ROUNDS", 3);
    const int cycles = envInt("BENCH_CYCLES", 10);
    QList<int> sizes;
    for (const QString &s : qEnvironmentVariable("BENCH_ROWS", QStringLiteral("1000,10000"))
                                .split(QLatin1Char(','), Qt::SkipEmptyParts))
        sizes << s.toInt();
    // Pages by their name or its first word ("pricing rules" or "pricing").
    const QStringList only =
        qEnvironmentVariable("BENCH_ONLY").split(QLatin1Char(','), Qt::SkipEmptyParts);

    // The development server answers from a thread of its own.
    ServerThread<devserver::DevServer> served([] {
        devserver::DevServerOptions options;
        options.port = 0;
        options.requestEvery = 0ms;
        options.signIn.fixedCode = QStringLiteral("123456");
        return new devserver::DevServer(options);
    });
    served.onServer([&] {
        devserver::Market &m = served.server->market();
        for (int u = int(m.unitList().size()); u < 300; ++u)
            m.createUnit(devserver::hotelRoom(QStringLiteral("Bench room %1").arg(u)));
    });
    BenchSession session(served.server->baseUrl(), 60s);
    ApiClient &client = session.client;
    StayController &stay = session.stay;
    const QString org = stay.current()->id;
    std::printf("property: %lld units\n", qlonglong(stay.units().size()));

    // The demo's first unit has no pricing rule: one as a partner adds it, for the rules list to
    // grow from.
    const QString rulesPath = QStringLiteral("/organizations/") + org +
                              QStringLiteral("/stay/units/") + stay.units().first().id +
                              QStringLiteral("/price-rules");
    const QDate today = QDate::fromString(stay.propertyToday(), Qt::ISODate);
    testing::run(
        client.postJson(rulesPath, QJsonObject{{"kind", "SEASON"},
                                               {"priceMinor", 1650000},
                                               {"from", today.toString(Qt::ISODate)},
                                               {"to", today.addDays(30).toString(Qt::ISODate)},
                                               {"minNights", 2},
                                               {"label", "Summer"}}));

    // The demo's own replies, before any is replaced.
    const QStringList routes{
        "stay/expenses",     "stay/staff",
        "stay/guests",       "stay/reviews",
        "stay/invoices",     "stay/inbox",
        "stay/tasks",        "stay/maintenance",
        "points/history",    "payment-proofs",
        "account-statement", "stay/units/" + stay.units().first().id + "/price-rules"};
    QHash<QString, QJsonValue> demo;
    for (const QString &r : routes) {
        const QString path = QStringLiteral("/organizations/") + org + QLatin1Char('/') + r;
        try {
            demo.insert(r, testing::run(getWide(&client, path, today)));
        } catch (...) {
            std::printf("no demo reply for %s\n", qPrintable(r));
        }
    }

    // The audit as the demo serves it, and the same with one more of today's arrivals, named by
    // 5 MB of words (a pasted document), served while the case that shows it runs.
    const QString auditPath =
        QStringLiteral("/organizations/") + org + QStringLiteral("/stay/night-audit");
    QJsonObject audit = testing::run(client.getJson(auditPath)).toObject();
    const CannedReply plainAudit = CannedReply::ok(audit);
    QString longName;
    while (longName.size() < 5 * 1024 * 1024)
        longName += QStringLiteral("Guestname ");
    QJsonArray arrivals = audit.value(QLatin1String("arrivalsNotCheckedIn")).toArray();
    arrivals.append(QJsonObject{{"bookingId", "bk-long-name"},
                                {"number", 9999},
                                {"guestName", longName},
                                {"unitName", stay.units().first().name},
                                {"checkIn", today.toString(Qt::ISODate)},
                                {"checkOut", today.addDays(1).toString(Qt::ISODate)}});
    audit.insert(QStringLiteral("arrivalsNotCheckedIn"), arrivals);
    const CannedReply longAudit = CannedReply::ok(audit);
    auto longNameServed = std::make_shared<std::atomic<bool>>(false);
    served.onServer([&] {
        served.server->http().intercept(
            "GET", auditPath, [longNameServed, plainAudit, longAudit](const RecordedRequest &) {
                return longNameServed->load() ? longAudit : plainAudit;
            });
    });

    QWidget window;
    HomeScreen *home = session.showHome(window, QSize(1440, 900));
    settle(client, QElapsedTimer());

    const auto homePage = [&](StayPage page, const char *tab = nullptr) {
        return [&, page, tab] {
            home->openPage(page);
            if (tab) {
                settle(client, QElapsedTimer());
                if (auto *chip = home->pageWidget()->findChild<QAbstractButton *>(tab))
                    chip->click();
            }
        };
    };
    const auto backHome = [&] { home->openPage(StayPage::more); };
    const auto closePushed = [&] {
        closeAllPages(home);
        backHome();
    };
    const StayUnit firstUnit = stay.units().first();
    const Case cases[] = {
        {"expenses", {"stay/expenses"}, homePage(StayPage::expenses), backHome},
        {"staff", {"stay/staff"}, homePage(StayPage::staff), backHome},
        {"guests", {"stay/guests"}, homePage(StayPage::guests), backHome},
        {"reviews", {"stay/reviews"}, homePage(StayPage::reviews), backHome},
        {"invoices", {"stay/invoices"}, homePage(StayPage::invoices), backHome},
        {"inbox", {"stay/inbox"}, homePage(StayPage::inbox), backHome},
        {"tasks", {"stay/tasks"}, homePage(StayPage::rooms, "tab-tasks"), backHome},
        {"issues", {"stay/maintenance"}, homePage(StayPage::rooms, "tab-issues"), backHome},
        {"points", {"points/history"}, homePage(StayPage::points), backHome},
        {"units (300)", {}, homePage(StayPage::units), backHome},
        {"prices (300)", {}, homePage(StayPage::prices), backHome},
        {"reports (300)", {}, homePage(StayPage::reports), backHome},
        {"channels (300)", {}, homePage(StayPage::channels), backHome},
        {"rooms (300)", {}, homePage(StayPage::rooms), backHome},
        {"timeline (300)", {}, homePage(StayPage::timeline), backHome},
        {"audit", {}, homePage(StayPage::audit), backHome},
        // Opened from an event, as a click opens it: the body made for the reply is timed too.
        {"audit (5 MB name)",
         {},
         [&] {
             longNameServed->store(true);
             QMetaObject::invokeMethod(
                 home, [home] { home->openPage(StayPage::audit); }, Qt::QueuedConnection);
         },
         [&] {
             backHome();
             longNameServed->store(false);
         }},
        {"pricing rules",
         {"stay/units/" + firstUnit.id + "/price-rules"},
         [&] { startStep(pushPage(home, new PricingPage(&stay, firstUnit))); },
         closePushed},
        {"payment proofs", {"payment-proofs"}, [&] { openPayAccount(home, &stay); }, closePushed},
        {"statement",
         {"account-statement"},
         [&] {
             openPayAccount(home, &stay);
             settle(client, QElapsedTimer());
             if (QWidget *top = topPage(home)) {
                 if (auto *b = top->findChild<QAbstractButton *>("pay-open-statement"))
                     b->click();
             }
         },
         closePushed},
    };

    // Twenty pages down (Page Down), the thumb dragged to the end until the end stays put, back
    // to the top (Home) and to the end again (End). Each step is an event the window handles, as
    // a key or a move of the mouse is: a scroll made from here would run outside any event, and
    // what it makes would not be timed.
    const auto scrollThrough = [&] {
        QScrollArea *area = deepestScroll(&window);
        if (!area)
            return;
        QScrollBar *bar = area->verticalScrollBar();
        const auto key = [&](Qt::Key k) {
            QApplication::postEvent(bar, new QKeyEvent(QEvent::KeyPress, k, Qt::NoModifier));
            settle(client, QElapsedTimer());
        };
        for (int i = 0; i < 20 && bar->value() < bar->maximum(); ++i)
            key(Qt::Key_PageDown);
        for (int i = 0; i < 20 && bar->value() < bar->maximum(); ++i) {
            QMetaObject::invokeMethod(
                bar, [bar] { bar->setSliderPosition(bar->maximum()); }, Qt::QueuedConnection);
            settle(client, QElapsedTimer());
        }
        key(Qt::Key_Home);
        for (int i = 0; i < 20 && bar->value() < bar->maximum(); ++i)
            key(Qt::Key_End);
    };

    backHome();
    settle(client, QElapsedTimer());
    std::printf("%-15s %6s %7s | %-17s %-17s | %-17s %-17s %-17s | %7s %7s %7s\n", "page", "rows",
                "widgets", "first screen", "after data", "stall load", "stall scroll", "stall poll",
                "RSS 0", "open", "after");
    for (const int rows : sizes) {
        for (const Case &c : cases) {
            const QString name = QString::fromLatin1(c.name);
            if (!only.isEmpty() && !only.contains(name) && !only.contains(name.section(' ', 0, 0)))
                continue;
            // Before the server holds the page's grown lists: their copy on the server is no
            // memory of the client's.
            const double rss0 = rssMb();
            // The case's lists, `rows` long.
            int servedRows = c.routes.isEmpty() ? 300 : 0;
            for (const QString &r : c.routes) {
                if (!demo.contains(r))
                    continue;
                QString listName;
                const QJsonValue grown = grow(demo.value(r), rows, &listName);
                servedRows = rowsIn(grown, listName);
                const CannedReply reply = CannedReply::ok(grown);
                const QString path = QStringLiteral("/organizations/") + org + QLatin1Char('/') + r;
                served.onServer([&] { served.server->http().intercept("GET", path, reply); });
            }
            Sorted first, afterData, load, scroll, poll;
            double rssOpen = 0;
            int widgets = 0;
            for (int round = 0; round < rounds; ++round) {
                app.longest = 0;
                QElapsedTimer clock;
                clock.start();
                c.open();
                const double answered = settle(client, clock);
                const double shown = double(clock.nsecsElapsed()) / 1e6;
                first.add(shown);
                if (round == 0)
                    widgets = int(window.findChildren<QWidget *>().size());
                afterData.add(answered >= 0 ? shown - answered : shown);
                load.add(app.longest);

                app.longest = 0;
                scrollThrough();
                scroll.add(app.longest);

                app.longest = 0;
                bool done = false;
                startStep(refreshThen(&stay, &done));
                while (!done)
                    QApplication::processEvents(QEventLoop::WaitForMoreEvents);
                settle(client, QElapsedTimer());
                poll.add(app.longest);
                c.close();
                settle(client, QElapsedTimer());
            }
            // Open and scrolled once more, untimed: the reading's trim (and the pages it gives
            // back, faulted in again after it) stays out of the timed runs.
            c.open();
            settle(client, QElapsedTimer());
            scrollThrough();
            rssOpen = rssMb();
            c.close();
            settle(client, QElapsedTimer());
            for (int i = 0; i < cycles; ++i) {
                c.open();
                settle(client, QElapsedTimer());
                c.close();
                settle(client, QElapsedTimer());
            }
            // The server answers the demo's own lists again, and drops the grown ones, before the
            // memory is read: as before the page, the figure is the client's.
            for (const QString &r : c.routes) {
                if (!demo.contains(r))
                    continue;
                const CannedReply reply = CannedReply::ok(demo.value(r));
                const QString path = QStringLiteral("/organizations/") + org + QLatin1Char('/') + r;
                served.onServer([&] { served.server->http().intercept("GET", path, reply); });
            }
            const double rssAfter = rssMb();
            std::printf("%-15s %6d %7d | %-17s %-17s | %-17s %-17s %-17s | %7.1f %7.1f %7.1f\n",
                        c.name, servedRows, widgets, qPrintable(first.text()),
                        qPrintable(afterData.text()), qPrintable(load.text()),
                        qPrintable(scroll.text()), qPrintable(poll.text()), rss0, rssOpen,
                        rssAfter);
        }
    }
    std::printf("(milliseconds min/median/max over %d runs; resident memory in MB before, open "
                "and scrolled, after %d more openings)\n",
                rounds, cycles);
    home->release();
    session.alerts.dispose();
    stay.dispose();
    return 0;
}
