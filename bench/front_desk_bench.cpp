// The front desk at hotel scale: the development server (on a thread of its own) with its demo
// property grown to 300 units and 3 200 stays (back to back on each unit from three weeks ago:
// the past ones completed, those running today checked in, a few past arrivals left waiting, the
// rest confirmed; one of today's arrivals with a guest name of 5 MB), the home screen in a
// 1366 x 820 offscreen window. Each page (housekeeping, today, calendar, bookings, and the
// bookings' upcoming and in-house tabs pressed once it is open) is opened from the "more" page
// BENCH_ROUNDS times (5), the opening posted as a click's event is: the median of
// the longest event of the window's thread while it opens, and of the time from the click to its
// first screenful (every event it caused handled and the loop idle), beside an empty window's
// longest event on being shown, for scale. BENCH_STAYS changes the number of stays.

#include "bench_session.h"
#include "bench_timing.h"
#include "data/api_client.h"
#include "data/stay_api.h"
#include "dev_server/dev_server.h"
#include "dev_server/hotel.h"
#include "l10n/ui_language.h"
#include "process_setup.h"
#include "state/stay_controller.h"
#include "support/async_test.h"
#include "theme/qm_theme.h"
#include "ui/home/home_screen.h"
#include "ui/home/stay_page.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonObject>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Runs the event loop until the client has nothing on its way and the loop has had nothing to
// do for a few milliseconds; gives the time (from `clock`) when it last had something to do.
double settle(const ApiClient *client, const QElapsedTimer &clock)
{
    double lastBusy = 0;
    int quiet = 0;
    while (quiet < 3) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (clientBusy(client)) {
            quiet = 0;
            QThread::usleep(200);
            lastBusy = double(clock.nsecsElapsed()) / 1e6;
            continue;
        }
        // Nothing handled in this round: the loop is idle.
        const double before = double(clock.nsecsElapsed()) / 1e6;
        if (loopIdle()) {
            ++quiet;
        } else {
            quiet = 0;
            lastBusy = double(clock.nsecsElapsed()) / 1e6;
        }
        if (quiet == 1)
            lastBusy = std::max(lastBusy, before);
    }
    return lastBusy;
}

} // namespace

int main(int argc, char **argv)
{
    prepareProcess();
    benchEnvironment();
    StallApp<> app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    applyUiLanguage(QStringLiteral("en"));
    const int rounds = envInt("BENCH_ROUNDS", 5);
    const int stays = envInt("BENCH_STAYS", 3200);
    const QSize size(1366, 820);

    // An empty window, shown as the client's is: the floor of every figure below.
    std::vector<double> bare;
    for (int round = 0; round < rounds; ++round) {
        QWidget window;
        QmThemeContext::install(&window, QmBrightness::light, QStringLiteral("en"));
        window.resize(size);
        app.longest = 0;
        QMetaObject::invokeMethod(
            &window, [&window] { window.show(); }, Qt::QueuedConnection);
        settle(nullptr, QElapsedTimer());
        bare.push_back(app.longest);
    }

    auto shift = std::make_shared<qint64>(0);
    ServerThread<devserver::DevServer> served([shift] {
        devserver::DevServerOptions options;
        options.port = 0;
        options.requestEvery = 0ms;
        options.signIn.fixedCode = QStringLiteral("123456");
        options.clock = [shift] { return QDateTime::currentDateTimeUtc().addDays(*shift); };
        return new devserver::DevServer(options);
    });
    // A name as long as a pasted document: 5 MB of words.
    QString longName;
    while (longName.size() < 5 * 1024 * 1024)
        longName += QStringLiteral("Guestname ");
    served.onServer([&] {
        devserver::growToHotel(served.server->market(), *shift,
                               {.units = 300, .stays = stays, .longName = longName});
    });
    BenchSession session(served.server->baseUrl(), 120s);
    ApiClient &client = session.client;
    StayController &stay = session.stay;
    qsizetype held = 0;
    served.onServer([&] { held = served.server->market().stayList().size(); });
    std::printf("property: %lld units, %lld stays on the server; today %lld arrivals, %lld "
                "departures, %lld not arrived\n",
                qlonglong(stay.units().size()), qlonglong(held),
                qlonglong(stay.todayArrivals().size()), qlonglong(stay.todayDepartures().size()),
                qlonglong(stay.notArrived().size()));

    QWidget window;
    HomeScreen *home = session.showHome(window, size);
    settle(&client, QElapsedTimer());

    struct Page
    {
        const char *name;
        StayPage page;
        const char *tab = nullptr; // a tab chip pressed once the page is open: that is timed
    };
    const Page pages[] = {{"housekeeping", StayPage::housekeeping},
                          {"today", StayPage::today},
                          {"calendar", StayPage::calendar},
                          {"bookings", StayPage::bookings},
                          {"bookings, upcoming tab", StayPage::bookings, "tab-upcoming"},
                          {"bookings, in house tab", StayPage::bookings, "tab-inside"}};
    std::printf("%-24s %8s %18s %18s\n", "page", "widgets", "longest event ms", "first screen ms");
    std::printf("%-24s %8s %18.1f %18s\n", "bare window", "-", median(bare), "-");
    for (const Page &p : pages) {
        std::vector<double> longest, first;
        int widgets = 0;
        for (int round = 0; round < rounds; ++round) {
            home->openPage(StayPage::more);
            settle(&client, QElapsedTimer());
            const StayPage page = p.page;
            QAbstractButton *chip = nullptr;
            if (p.tab) {
                home->openPage(page);
                settle(&client, QElapsedTimer());
                chip = home->pageWidget()->findChild<QAbstractButton *>(p.tab);
            }
            app.longest = 0;
            QElapsedTimer clock;
            clock.start();
            // Opened from an event, as a click opens it: what it does is timed with the rest.
            if (chip)
                QMetaObject::invokeMethod(chip, &QAbstractButton::click, Qt::QueuedConnection);
            else
                QMetaObject::invokeMethod(
                    home, [home, page] { home->openPage(page); }, Qt::QueuedConnection);
            first.push_back(settle(&client, clock));
            longest.push_back(app.longest);
            if (round == 0)
                widgets = int(window.findChildren<QWidget *>().size());
        }
        std::printf("%-24s %8d %18.1f %18.1f\n", p.name, widgets, median(longest), median(first));
    }
    std::printf("(medians of %d openings at %dx%d; widgets: under the window once the page is "
                "open)\n",
                rounds, size.width(), size.height());
    home->release();
    session.alerts.dispose();
    stay.dispose();
    return 0;
}
