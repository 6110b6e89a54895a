// Paint cost of the calendar page on a large property: 200 units and 3 000 stays spread over the
// 62 days around the shown month, loaded by the live state from the scripted server. Offscreen.
// Prints the median time of one full paint of a 1440 x 900 window showing the chart, its ratio to
// a floor that draws what the window shows of the chart plainly with QPainter on an image of the
// same size (the bars in view as rectangles with their guests' names, the names of the rows in
// view, the day numbers in view, the row borders and the line between names and days, today's
// tint; no text kept from one paint to the next), and, for information, the first paint after new
// data, the page following a reload, shown or hidden then shown again, and one paint of the whole
// chart.

#include "alerts/alert_fakes.h"
#include "bench_timing.h"
#include "data/api_client.h"
#include "data/secure_store.h"
#include "data/stay_api.h"
#include "data/token_store.h"
#include "l10n/ui_language.h"
#include "state/stay_controller.h"
#include "stay/stay_script.h"
#include "support/async_test.h"
#include "support/fake_server.h"
#include "theme/qm_theme.h"
#include "ui/desk/calendar_page.h"
#include "ui/desk/gantt_view.h"
#include "ui/kit/keyed_rows.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace stayscript;

namespace {

constexpr int kUnits = 200;
constexpr int kStays = 3000;
constexpr int kRuns = 60;

QString day(int offset)
{
    return QDate(2026, 3, 1).addDays(offset).toString(Qt::ISODate);
}

std::shared_ptr<Script> bigProperty()
{
    auto script = std::make_shared<Script>();
    script->mine = {propertyRef("p1", "ACTIVE")};
    Property &p = (*script)["p1"];
    p.summaries = {summary("2026-03-10")};
    for (int u = 0; u < kUnits; ++u) {
        const QString id = QStringLiteral("u%1").arg(u);
        p.units.append(unit(id, QStringLiteral("Room %1").arg(100 + u)));
        p.blocks[id] = {block(id + "-k", day(20 + u % 9), day(21 + u % 9))};
    }
    // 15 stays a unit from 15 days before the month to 16 days after it (62 days), one to four
    // nights each, some overlapping (two copies per unit), a third taken at the front desk.
    for (int i = 0; i < kStays; ++i) {
        const int u = i % kUnits;
        const int k = i / kUnits;
        const int start = -15 + k * 4 + u % 3;
        const int nights = 1 + (k + u) % 4;
        QJsonObject b =
            booking(QStringLiteral("b%1").arg(i), 1000 + i, k % 5 == 0 ? "CHECKED_IN" : "CONFIRMED",
                    day(start), day(start + nights), std::nullopt, std::nullopt,
                    QStringLiteral("u%1").arg(u));
        b.insert("guestName", QStringLiteral("Guest number %1").arg(i));
        if (i % 3 == 0)
            b.insert("source", "OWNER");
        p.bookings.append(b);
    }
    return script;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    StallApp<> app(argc, argv);
    applyUiLanguage(QStringLiteral("en"));

    // The scripted server answers from a thread of its own: making and sending its replies of
    // thousands of bookings is no stall of the window's. The script is changed there too.
    const std::shared_ptr<Script> script = bigProperty();
    ServerThread<FakeServer> served([&script] {
        auto *server = new FakeServer;
        Script::install(*server, script);
        return server;
    });
    FakeServer &server = *served.server;
    auto backend = std::make_shared<MemorySecureStore>();
    PersistentTokenStore tokens(backend);
    tokens.write(Tokens{QStringLiteral("acc"), QStringLiteral("ref")});
    ApiClient client(server.baseUrl(), &tokens);
    StayApi api(&client);
    const QDateTime now(QDate(2026, 3, 10), QTime(10, 0), Qt::UTC);
    StayController stay(&api, std::make_shared<alertfakes::FakeMemory>(), std::chrono::hours(1),
                        [now] { return now; });
    testing::run(stay.start(), std::chrono::seconds(60));
    testing::run(stay.reloadCalendar(QDate(2026, 3, 1)), std::chrono::seconds(60));
    std::printf("loaded: %lld units, %lld stays in the calendar window\n",
                qint64(stay.units().size()), qint64(stay.calendarBookings().size()));

    CalendarPage page(&stay);
    QmThemeContext::install(&page, QmBrightness::light, QStringLiteral("en"));
    page.resize(1440, 900);
    page.show();
    QApplication::processEvents();
    GanttView *gantt = page.gantt();
    // Scroll the page so that the chart fills the window.
    auto *scroll = page.findChild<QScrollArea *>();
    scroll->verticalScrollBar()->setValue(gantt->mapTo(scroll->widget(), QPoint(0, 0)).y() +
                                          40 * 52);
    QApplication::processEvents();

    // The floor: what the window shows of the chart, drawn plainly with QPainter on an image of
    // the same size, nothing kept from one paint to the next but where things are: the day
    // header's numbers, the names of the rows in view, the row borders and the line between
    // names and days, today's tint, and the bars as rectangles with their guest's name. Each
    // item is cut to the chart's part of the window, as the chart's own paint is.
    const QRect chartInWindow(gantt->mapTo(&page, gantt->visibleRegion().boundingRect().topLeft()),
                              gantt->visibleRegion().boundingRect().size());
    const auto inWindow = [&](const QRect &inChart) {
        return QRect(gantt->mapTo(&page, inChart.topLeft()), inChart.size()) & chartInWindow;
    };
    struct Text
    {
        QRect box;
        QString text;
    };
    struct Bar
    {
        QRect box;
        Text label;
        bool blocked;
    };
    std::vector<Text> days;
    for (int c = 0; c < gantt->daysInMonth(); ++c) {
        const int x = GanttView::kLabelWidth + c * gantt->dayWidth() - gantt->scrollBar()->value();
        const QRect cell = x < GanttView::kLabelWidth
                               ? QRect()
                               : inWindow(QRect(x, 0, gantt->dayWidth(), GanttView::kHeaderHeight));
        if (!cell.isEmpty())
            days.push_back({cell, QString::number(c + 1)});
    }
    std::vector<Text> names;
    std::vector<QRect> lines;
    std::vector<Bar> bars;
    for (const StayUnit &u : stay.units()) {
        const QRect label = gantt->itemRect(QStringLiteral("row-label-") + u.id);
        const QRect name = inWindow(label);
        const QRect border = inWindow(QRect(0, label.top(), gantt->width(), 1));
        if (!name.isEmpty())
            names.push_back({name.adjusted(12, 0, -12, 0), gantt->rowName(u.id)});
        if (!border.isEmpty())
            lines.push_back(border);
        for (const GanttView::DrawnBar &bar : gantt->barsOf(u.id)) {
            const QRect box = inWindow(bar.rect);
            if (!box.isEmpty())
                bars.push_back(
                    {box, {inWindow(bar.labelRect).adjusted(8, 0, -8, 0), bar.label}, bar.blocked});
        }
    }
    lines.push_back(inWindow(QRect(GanttView::kLabelWidth - 1, 0, 1, gantt->height())));
    const QRect todayColumn = gantt->itemRect(QStringLiteral("today-column"));
    const QRect today = inWindow(QRect(todayColumn.x(), 0, todayColumn.width(), gantt->height()));
    // The window's paint and the floor in turn, so that the machine's load weighs on both alike.
    QImage frame(page.size(), QImage::Format_ARGB32_Premultiplied);
    QImage plain(page.size(), QImage::Format_ARGB32_Premultiplied);
    std::vector<double> paints;
    std::vector<double> floor;
    for (int i = 0; i < kRuns; ++i) {
        paints.push_back(timeMs([&] { page.render(&frame); }));
        floor.push_back(timeMs([&] {
            QPainter p(&plain);
            p.fillRect(plain.rect(), Qt::white);
            p.fillRect(today, QColor(0xFFE8E0F8));
            p.setPen(QColor(0xFF6B6B7B));
            for (const Text &d : days)
                p.drawText(d.box, Qt::AlignCenter, d.text);
            p.setPen(Qt::black);
            for (const Text &n : names)
                p.drawText(n.box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, n.text);
            for (const QRect &l : lines)
                p.fillRect(l, QColor(0xFFDDDDE3));
            for (size_t b = 0; b < bars.size(); ++b) {
                p.fillRect(bars[b].box, bars[b].blocked ? QColor(0xFFF0F0F4)
                                        : b % 3         ? QColor(0xFF6B3FD4)
                                                        : QColor(0xFF0B7F8A));
                p.setPen(bars[b].blocked ? Qt::black : Qt::white);
                p.drawText(bars[b].label.box, Qt::AlignLeft | Qt::AlignVCenter, bars[b].label.text);
            }
        }));
    }

    // For information: new data (bars, lanes, texts) and the first paint after it. Two inputs
    // in turn, the second with 500 guests renamed, so that every run lays out what changed.
    const GanttInput input = gantt->input();
    GanttInput renamed = input;
    for (int i = 0; i < 500 && i < renamed.bookings.size(); ++i)
        renamed.bookings[i].guestName = QStringLiteral("Renamed guest %1").arg(i);
    int flip = 0;
    const auto nextInput = [&] { return ++flip % 2 ? renamed : input; };
    std::vector<double> fresh;
    for (int i = 0; i < 10; ++i) {
        GanttInput next = nextInput();
        fresh.push_back(timeMs([&] {
            gantt->setInput(std::move(next));
            gantt->finishLayout();
            page.render(&frame);
        }));
    }
    // The chart's share of one turn: what setInput does at once, and each later turn of rows.
    std::vector<double> inputOnly;
    std::vector<double> laterTurn;
    for (int i = 0; i < 10; ++i) {
        GanttInput next = nextInput();
        inputOnly.push_back(timeMs([&] { gantt->setInput(std::move(next)); }));
        while (gantt->updating())
            laterTurn.push_back(timeMs([&] { QApplication::processEvents(); }));
    }
    if (laterTurn.empty())
        laterTurn.push_back(0);
    // The page on a change of the live state that renamed 500 guests (the page follows
    // `revised`): the longest event the window's thread handled from the reload until the last
    // row was laid out and painted, and the page's share of the reload's notice.
    const auto renameOnServer = [&](int round) {
        served.onServer([&] {
            QJsonArray &bookings = (*script)["p1"].bookings;
            for (int b = 0; b < 500; ++b) {
                QJsonObject o = bookings.at(b).toObject();
                o.insert("guestName", QStringLiteral("Guest %1 (%2)").arg(b).arg(round));
                bookings.replace(b, o);
            }
        });
    };
    // Until the page shows the whole change: the chart's rows and today's lists, each spread
    // over turns of the event loop.
    const QList<KeyedRows *> lists = page.findChildren<KeyedRows *>();
    const auto settle = [&] {
        do
            QApplication::processEvents();
        while (gantt->updating() || std::any_of(lists.cbegin(), lists.cend(),
                                                [](KeyedRows *rows) { return rows->updating(); }));
    };
    std::vector<double> changeTurn;
    std::vector<double> changeSync;
    for (int i = 0; i < 10; ++i) {
        renameOnServer(i);
        QElapsedTimer notice;
        double sync = 0;
        const QMetaObject::Connection from =
            QObject::connect(&stay, &StayController::changed, &page, [&] { notice.start(); });
        const QMetaObject::Connection to =
            QObject::connect(&stay, &StayController::revised, &page,
                             [&] { sync = std::max(sync, double(notice.nsecsElapsed()) / 1e6); });
        app.longest = 0;
        testing::run(stay.refresh(), std::chrono::seconds(60));
        settle();
        page.repaint();
        QApplication::processEvents();
        QObject::disconnect(from);
        QObject::disconnect(to);
        changeTurn.push_back(app.longest);
        changeSync.push_back(sync);
    }
    // The page hidden while the live state renamed 500 guests, then shown again: the longest
    // event from the show until the window has shown it (its first paint among them).
    std::vector<double> shownTurn;
    for (int i = 0; i < 10; ++i) {
        page.hide();
        QApplication::processEvents();
        renameOnServer(100 + i);
        testing::run(stay.refresh(), std::chrono::seconds(60));
        settle();
        app.longest = 0;
        page.show();
        QElapsedTimer shown;
        shown.start();
        while (shown.elapsed() < 100)
            QApplication::processEvents();
        settle();
        shownTurn.push_back(app.longest);
    }
    // For information: the whole chart, every row, in one paint.
    QImage whole(gantt->size(), QImage::Format_ARGB32_Premultiplied);
    std::vector<double> chart;
    for (int i = 0; i < 10; ++i)
        chart.push_back(timeMs([&] { gantt->render(&whole); }));

    const double paint = median(paints);
    const double base = median(floor);
    std::printf(
        "bars in the month: %lld drawn over %d rows\n",
        [&] {
            qint64 n = 0;
            for (const StayUnit &u : stay.units())
                n += gantt->barsOf(u.id).size();
            return n;
        }(),
        kUnits);
    std::printf("one full paint of the window (1440x900): median %.2f ms\n", paint);
    std::printf("the same in view drawn plainly on the same image (%zu bars with their names, %zu "
                "row names, %zu day numbers, %zu lines): median %.2f ms\n",
                bars.size(), names.size(), days.size(), lines.size(), base);
    std::printf("ratio: %.2f (target at most 3; one paint under 16 ms)\n", paint / base);
    std::printf("new data (500 guests renamed) laid out and painted: median %.2f ms\n",
                median(fresh));
    std::printf("  of which the chart's new data in its first turn: median %.2f ms, max %.2f ms; "
                "each later turn: median %.2f ms, max %.2f ms\n",
                median(inputOnly), *std::max_element(inputOnly.begin(), inputOnly.end()),
                median(laterTurn), *std::max_element(laterTurn.begin(), laterTurn.end()));
    std::printf("the page on a change of the live state (500 guests renamed): longest event "
                "median %.2f ms (max %.2f); the screens' share of the notice median %.2f ms\n",
                median(changeTurn), *std::max_element(changeTurn.begin(), changeTurn.end()),
                median(changeSync));
    std::printf("the page shown again after such a change while hidden: longest event median "
                "%.2f ms (max %.2f)\n",
                median(shownTurn), *std::max_element(shownTurn.begin(), shownTurn.end()));
    std::printf("the whole chart (%dx%d) in one paint: median %.2f ms\n", whole.width(),
                whole.height(), median(chart));
    return 0;
}
