// Paint cost of the occupancy timeline on a large property: 30 days, 200 units and 3 000 items
// (bookings of every colour and blocks, some running past either end of the window, in up to
// four lanes a unit). Offscreen. Prints the median time of one full paint of the grid box as the
// page shows it (1440 x 560), its ratio to painting 3 000 plain rectangles with QPainter on an
// image of the same size, and, for information, new data with its first paint and one paint of
// the whole grid with every row, and new data holding a guest name of 5 MB.

#include "bench_timing.h"
#include "l10n/ui_language.h"
#include "theme/qm_theme.h"
#include "ui/ops/timeline/timeline_view.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kUnits = 200;
constexpr int kItems = 3000;
constexpr int kDays = 30;
constexpr int kRuns = 60;

QString day(int offset)
{
    return QDate(2026, 3, 1).addDays(offset).toString(Qt::ISODate);
}

// 15 items a unit from 4 days before the window to 4 days after it, put into lanes the way the
// server does: by first day, each into the first lane free from that day.
Timeline bigTimeline()
{
    Timeline t;
    for (int d = 0; d < kDays; ++d)
        t.days << day(d);
    static const char *const statuses[] = {"CONFIRMED", "CHECKED_IN", "REQUESTED", "COMPLETED"};
    const int perUnit = kItems / kUnits;
    for (int u = 0; u < kUnits; ++u) {
        TimelineUnit unit;
        unit.id = QStringLiteral("u%1").arg(u);
        unit.name = QStringLiteral("Room %1").arg(100 + u);
        QList<int> laneEnds;
        for (int k = 0; k < perUnit; ++k) {
            const int i = u * perUnit + k;
            const int start = -4 + k * 2 + u % 3;
            const int nights = 1 + (k + u) % 4;
            TimelineItem item;
            item.id = QStringLiteral("i%1").arg(i);
            item.from = day(start);
            item.to = day(start + nights);
            if (k % 7 == 3) {
                item.type = QStringLiteral("BLOCK");
                item.status = k % 2 ? QStringLiteral("ICAL") : QStringLiteral("MANUAL");
                item.label = k % 2 ? QStringLiteral("Booking.com") : QStringLiteral("Painting");
            } else {
                item.type = QStringLiteral("BOOKING");
                item.status = QString::fromLatin1(statuses[i % 4]);
                item.source = i % 5 == 0 ? QStringLiteral("OWNER") : QStringLiteral("INSTANT");
                item.label = QStringLiteral("Guest number %1").arg(i);
            }
            int lane = 0;
            while (lane < laneEnds.size() && laneEnds.at(lane) > start)
                ++lane;
            if (lane == laneEnds.size()) {
                laneEnds.append(0);
                unit.lanes.append(QList<TimelineItem>());
            }
            laneEnds[lane] = start + nights;
            unit.lanes[lane].append(item);
        }
        t.units.append(unit);
    }
    return t;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    applyUiLanguage(QStringLiteral("en"));

    TimelineInput input;
    input.timeline = bigTimeline();
    input.today = day(9);
    input.language = QStringLiteral("en");
    input.canBlock = true;
    qint64 items = 0;
    for (const TimelineUnit &u : input.timeline.units) {
        for (const auto &lane : u.lanes)
            items += lane.size();
    }

    TimelineView view;
    QmThemeContext::install(&view, QmBrightness::light, QStringLiteral("en"));
    view.resize(1440, 560);
    view.setInput(input);
    view.show();
    QApplication::processEvents();
    // Rows from the middle of the property, the days scrolled a little.
    view.verticalBar()->setValue(view.verticalBar()->maximum() / 2);
    view.horizontalBar()->setValue(view.horizontalBar()->maximum() / 2);
    QApplication::processEvents();
    qint64 drawn = 0;
    for (const TimelineUnit &u : input.timeline.units)
        drawn += view.barsOf(u.id).size();
    std::printf("timeline: %d units, %lld items, %lld bars in the window of %d days\n", kUnits,
                items, drawn, kDays);

    QImage frame(view.size(), QImage::Format_ARGB32_Premultiplied);
    std::vector<double> paints;
    for (int i = 0; i < kRuns; ++i)
        paints.push_back(timeMs([&] { view.render(&frame); }));

    // The same number of plain rectangles, bar-sized, over an image of the same size.
    QImage plain(view.size(), QImage::Format_ARGB32_Premultiplied);
    std::vector<double> rects;
    for (int i = 0; i < kRuns; ++i) {
        rects.push_back(timeMs([&] {
            QPainter p(&plain);
            p.fillRect(plain.rect(), Qt::white);
            for (int r = 0; r < kItems; ++r) {
                const QRect box((r * 97) % (plain.width() - 190), (r * 41) % (plain.height() - 32),
                                42 + (r % 4) * 46, 32);
                p.fillRect(box, r % 3 ? QColor(0xFF6B3FD4) : QColor(0xFF0B6E4F));
            }
        }));
    }

    std::vector<double> fresh;
    for (int i = 0; i < 10; ++i) {
        fresh.push_back(timeMs([&] {
            view.setInput(input);
            view.render(&frame);
        }));
    }
    // The whole grid, every row, in one paint.
    TimelineView whole;
    QmThemeContext::install(&whole, QmBrightness::light, QStringLiteral("en"));
    whole.setInput(input);
    whole.resize(whole.sizeHint());
    QImage all(whole.size(), QImage::Format_ARGB32_Premultiplied);
    std::vector<double> wholePaints;
    for (int i = 0; i < 10; ++i)
        wholePaints.push_back(timeMs([&] { whole.render(&all); }));

    // One guest of a name of 5 MB, with line breaks: new data, its first paint, and the paints
    // after two resizes (each lays the grid out again).
    TimelineInput hugeInput = input;
    {
        QString huge;
        huge.reserve(5'100'000);
        while (huge.size() < 5'000'000)
            huge += QStringLiteral("A very long guest name\n");
        TimelineUnit &first = hugeInput.timeline.units.first();
        first.name = huge;
        first.lanes.first().first().label = huge;
    }
    std::vector<double> hugeOpen;
    for (int i = 0; i < 3; ++i) {
        hugeOpen.push_back(timeMs([&] {
            view.setInput(hugeInput);
            view.verticalBar()->setValue(0);
            view.render(&frame);
            view.resize(1400, 560);
            view.render(&frame);
            view.resize(1440, 560);
            view.render(&frame);
        }));
    }

    const double paint = median(paints);
    const double base = median(rects);
    std::printf("one full paint of the grid box (1440x560): median %.2f ms\n", paint);
    std::printf("%d plain rectangles on the same image:      median %.2f ms\n", kItems, base);
    std::printf("ratio: %.2f (target at most 3)\n", paint / base);
    std::printf("new data and its first paint: median %.2f ms\n", median(fresh));
    std::printf("the whole grid (%dx%d, every bar) in one paint: median %.2f ms (%.2f x the "
                "rectangles)\n",
                all.width(), all.height(), median(wholePaints), median(wholePaints) / base);
    std::printf("a guest name of 5 MB: new data, first paint and two resizes: median %.2f ms\n",
                median(hugeOpen));
    return 0;
}
