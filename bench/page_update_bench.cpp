// Main-thread cost of the live state's updates on the front desk: the home screen showing the
// today, calendar, bookings and housekeeping pages of a property with 300 units, 5 000 bookings in
// the calendar window and 100 pending requests (offscreen, 1440 x 900), served by the scripted
// server on a thread of its own. For each page, reloads that change nothing, change one booking
// and change 500 bookings (what the poll's full tick does), light ticks that change nothing, and
// a second with no update at all. Prints per page and kind the longest stall of the main thread
// (the longest single event it handled, paints and layouts included) and its CPU time per update,
// over BENCH_ROUNDS runs (5), then what the longest stall of each row was.
// The CPU column counts everything the main thread did from the start of the update until its
// requests were answered, the page's own timers (countdowns) included: the idle row shows what
// they cost on their own, per second.

#include "alerts/alert_fakes.h"
#include "bench_property.h"
#include "bench_timing.h"
#include "data/api_client.h"
#include "data/auth_api.h"
#include "data/auth_device_id.h"
#include "data/secure_store.h"
#include "data/start_step.h"
#include "data/stay_api.h"
#include "data/token_store.h"
#include "l10n/ui_language.h"
#include "state/alert_controller.h"
#include "state/auth_controller.h"
#include "state/locale_controller.h"
#include "state/stay_controller.h"
#include "stay/stay_script.h"
#include "support/fake_server.h"
#include "theme/qm_theme.h"
#include "ui/home/home_screen.h"
#include "ui/home/stay_page.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMetaEnum>
#include <QNetworkReply>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include <time.h>

using namespace std::chrono_literals;
using namespace stayscript;

namespace {

double threadCpu()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// What an event was, for the longest stall: its type and its receiver (and the receiver's parent,
// since a timer or a reply says little by itself). Taken cheaply for every event, written out
// only for the longest.
struct EventName
{
    int type = 0;
    const char *receiver = "";
    QString object;
    const char *parent = "-";

    EventName() = default;
    EventName(QObject *r, QEvent *e)
        : type(e->type()), receiver(r->metaObject()->className()), object(r->objectName()),
          parent(r->parent() ? r->parent()->metaObject()->className() : "-")
    {}

    QString text() const
    {
        const QMetaEnum types =
            QEvent::staticMetaObject.enumerator(QEvent::staticMetaObject.indexOfEnumerator("Type"));
        const char *key = types.valueToKey(type);
        return QStringLiteral("%1 to %2%3 in %4")
            .arg(key ? QString::fromLatin1(key) : QString::number(type),
                 QString::fromLatin1(receiver),
                 object.isEmpty() ? QString() : QLatin1Char('#') + object,
                 QString::fromLatin1(parent));
    }
};

// The scripted server on a thread of its own; the script is changed there, between its answers.
struct ScriptedServer
{
    std::shared_ptr<Script> script;
    ServerThread<FakeServer> thread;

    explicit ScriptedServer(std::shared_ptr<Script> s)
        : script(std::move(s)), thread([this] {
              auto *server = new FakeServer;
              Script::install(*server, script);
              return server;
          })
    {}

    // Gives `count` bookings from the `first` on (confirmed and in house from the 101st) a new
    // guest name.
    void renameGuests(int first, int count, int round)
    {
        thread.onServer([&] {
            QJsonArray &list = (*script)["p1"].bookings;
            for (int i = first; i < first + count; ++i) {
                QJsonObject b = list.at(i).toObject();
                b.insert("guestName", QStringLiteral("Guest %1 (%2)").arg(i).arg(round));
                list.replace(i, b);
            }
        });
    }
};

// Sleeps until every request of `client` has been answered and handled: no reply running and no
// body being read on a worker thread, twice in a row (a read's end is posted to this thread).
void waitForReplies(ApiClient &client)
{
    QEventLoop loop;
    QTimer poll;
    int quiet = 0;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        const QList<QNetworkReply *> replies = client.findChildren<QNetworkReply *>();
        const bool busy = QThreadPool::globalInstance()->activeThreadCount() > 0 ||
                          std::any_of(replies.cbegin(), replies.cend(),
                                      [](const QNetworkReply *r) { return r->isRunning(); });
        quiet = busy ? 0 : quiet + 1;
        if (quiet == 2)
            loop.quit();
    });
    poll.start(5ms);
    loop.exec();
}

QCoro::Task<> refreshThen(StayController *stay, bool *done)
{
    co_await stay->refresh();
    *done = true;
}

struct Figures
{
    std::vector<double> stall;
    std::vector<double> screens; // the longest time the screens took over one change
    std::vector<double> cpu;
    QString worst; // what the longest stall of all runs was
    double worstStall = -1;
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    StallApp<EventName> app(argc, argv);
    // Each line as it comes: a long run shows how far it got.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    applyUiLanguage(QStringLiteral("en"));
    const int rounds = qEnvironmentVariableIntValue("BENCH_ROUNDS") > 0
                           ? qEnvironmentVariableIntValue("BENCH_ROUNDS")
                           : 5;

    auto property = benchdata::bigProperty(false);
    // A member who may open every front-desk page (housekeeping needs the rooms) and work on the
    // cleaning states, so that the housekeeping page shows its cards with their buttons.
    (*property)["p1"].me = member(
        {"bookings.view", "bookings.manage", "messages.use", "rooms.view", "housekeeping.work"});
    ScriptedServer served(property);
    auto backend = std::make_shared<MemorySecureStore>();
    PersistentTokenStore tokens(backend);
    tokens.write(Tokens{QStringLiteral("acc"), QStringLiteral("ref")});
    ApiClient client(served.thread.server->baseUrl(), &tokens);
    StayApi api(&client);
    AuthApi authApi(&client);
    auto device = DeviceIdHolder::overSecureStore(backend);
    AuthController auth(&authApi, device.get());
    LocaleController locale(QStringLiteral("en"));
    const QDateTime now(QDate(2026, 3, 10), QTime(10, 0), Qt::UTC);
    StayController stay(&api, std::make_shared<alertfakes::FakeMemory>(), 1h,
                        [now] { return now; });
    AlertController alerts(alertfakes::quietPlatform());

    // The screens' share of a stall: the time from the first listener of a change (this one, made
    // before the screens) to the last listener of the revision that follows it (made again after
    // each page opens, so it stays last).
    QElapsedTimer changeClock;
    double screensLongest = 0;
    QObject::connect(&stay, &StayController::changed, &stay, [&] { changeClock.start(); });
    QMetaObject::Connection changeEnd;
    const auto lastListener = [&] {
        QObject::disconnect(changeEnd);
        changeEnd = QObject::connect(&stay, &StayController::revised, &stay, [&] {
            screensLongest = std::max(screensLongest, changeClock.nsecsElapsed() / 1e6);
        });
    };

    QWidget window;
    // Themed as the program's window is: the style sheet's cost (and its cheap scroll bar) is
    // part of every page's.
    QmThemeContext::install(&window, QmBrightness::light, QStringLiteral("en"));
    window.setLocale(QLocale(QStringLiteral("en")));
    auto *column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    auto *home = new HomeScreen(&stay, &alerts, &auth, &locale, &window);
    column->addWidget(home);
    window.resize(1440, 900);
    window.show();
    while (stay.loading())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    waitForReplies(client);
    std::printf("loaded: %lld units, %lld calendar bookings, %lld pending\n",
                qlonglong(stay.units().size()), qlonglong(stay.calendarBookings().size()),
                qlonglong(stay.pending().size()));

    QTimer *pollTimer = stay.findChild<QTimer *>(QString(), Qt::FindDirectChildrenOnly);
    const auto record = [&](Figures &f, double cpu) {
        f.cpu.push_back(cpu);
        f.stall.push_back(app.longest);
        f.screens.push_back(screensLongest);
        if (app.longest > f.worstStall) {
            f.worstStall = app.longest;
            f.worst = app.longestWhat.text();
        }
    };
    // One update: the change on the server, then a reload (or a light tick) and whatever the
    // page does with it, up to the last paint.
    const auto update = [&](Figures &f, const std::function<void()> &change, bool light) {
        // Every sixth tick is a full reload: a light tick is measured only where one falls.
        if (light && (stay.tick() + 1) % 6 == 0) {
            QMetaObject::invokeMethod(pollTimer, "timeout");
            waitForReplies(client);
        }
        change();
        QApplication::processEvents();
        app.longest = 0;
        screensLongest = 0;
        const double before = threadCpu();
        if (light) {
            // Through the event loop, as the timer's own tick comes: the tick's work is one event.
            bool done = false;
            QMetaObject::invokeMethod(pollTimer, "timeout", Qt::QueuedConnection);
            QTimer::singleShot(0, &stay, [&] { done = true; });
            while (!done)
                QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        } else {
            bool done = false;
            QTimer::singleShot(0, &stay, [&] { startStep(refreshThen(&stay, &done)); });
            while (!done)
                QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        waitForReplies(client);
        QApplication::processEvents();
        record(f, threadCpu() - before);
    };
    // A second of the page on its own, no update: what it costs between updates (countdowns).
    const auto idle = [&](Figures &f) {
        QApplication::processEvents();
        app.longest = 0;
        screensLongest = 0;
        const double before = threadCpu();
        QEventLoop loop;
        QTimer::singleShot(1s, &loop, &QEventLoop::quit);
        loop.exec();
        record(f, threadCpu() - before);
    };

    std::printf("%-14s %-28s %9s %9s %9s | %9s %9s %9s | %9s %9s %9s\n", "page", "update",
                "stall min", "median", "max", "CPU min", "median", "max", "scr. min", "median",
                "max");
    int round = 0;
    // The bookings page on its requests tab and on its upcoming one (where the renamed guests are).
    struct Shown
    {
        StayPage page;
        const char *name;
        const char *tab = nullptr;
    };
    const Shown pages[] = {{StayPage::today, "today"},
                           {StayPage::calendar, "calendar"},
                           {StayPage::bookings, "bookings"},
                           {StayPage::bookings, "bookings up", "tab-upcoming"},
                           {StayPage::housekeeping, "housekeeping"}};
    std::vector<std::pair<QString, QString>> worst;
    // Every page once before any is measured: the first page would carry the program's warm-up
    // (fonts, styles, caches) into its figures.
    for (const auto &[page, name, tab] : pages) {
        home->openPage(page);
        waitForReplies(client);
        Figures settle;
        idle(settle);
    }
    for (const auto &[page, name, tab] : pages) {
        home->openPage(page);
        // A page the member may not open would be measured as the one shown instead.
        if (home->shownPage() != page) {
            std::fprintf(stderr, "the %s page is not shown\n", name);
            return 1;
        }
        if (tab) {
            auto *chip = home->pageWidget()->findChild<QAbstractButton *>(QLatin1String(tab));
            if (!chip) {
                std::fprintf(stderr, "no %s on the %s page\n", tab, name);
                return 1;
            }
            chip->click();
        }
        lastListener();
        waitForReplies(client);
        // The page's first layout and paint are not an update: a second to settle, not counted.
        Figures settle;
        idle(settle);
        // The one booking is not arrived yet: it is listed on the today and calendar pages.
        const std::pair<const char *, std::function<void(Figures &)>> kinds[] = {
            {"idle second, no update", idle},
            {"light tick, nothing changed",
             [&](Figures &f) {
                 update(
                     f, [] {}, true);
             }},
            {"reload, nothing changed",
             [&](Figures &f) {
                 update(
                     f, [] {}, false);
             }},
            {"reload, one booking changed",
             [&](Figures &f) {
                 update(
                     f, [&] { served.renameGuests(103, 1, ++round); }, false);
             }},
            {"reload, 500 bookings changed", [&](Figures &f) {
                 update(
                     f, [&] { served.renameGuests(100, 500, ++round); }, false);
             }}};
        for (const auto &[kind, run] : kinds) {
            Figures f;
            for (int i = 0; i < rounds; ++i)
                run(f);
            const auto sorted = [](std::vector<double> v) {
                std::sort(v.begin(), v.end());
                return v;
            };
            const std::vector<double> stall = sorted(f.stall);
            const std::vector<double> cpu = sorted(f.cpu);
            const std::vector<double> screens = sorted(f.screens);
            std::printf("%-14s %-28s %9.2f %9.2f %9.2f | %9.2f %9.2f %9.2f | %9.2f %9.2f %9.2f\n",
                        name, kind, stall.front(), median(stall), stall.back(), cpu.front(),
                        median(cpu), cpu.back(), screens.front(), median(screens), screens.back());
            worst.emplace_back(
                QStringLiteral("%1, %2").arg(QLatin1String(name), QLatin1String(kind)),
                QStringLiteral("%1 ms: %2").arg(f.worstStall, 0, 'f', 2).arg(f.worst));
        }
    }
    std::printf("(milliseconds; the stall is wall time, the CPU is the main thread's; screens: the "
                "longest time the screens took over one change)\n");
    std::printf("\nThe longest stall of each row's runs, and the event it was:\n");
    for (const auto &[row, what] : worst)
        std::printf("  %s: %s\n", qPrintable(row), qPrintable(what));
    std::printf("(milliseconds; the stall is wall time, the CPU is the main thread's)\n");
    home->release();
    alerts.dispose();
    stay.dispose();
    waitForReplies(client);
    return 0;
}
