// Paint cost of the price calendar: a 31-day month starting on a Sunday (six rows), every night
// priced, a third of them by a rule (weekend, season, special date), one week selected as a drag
// would, on a 700-pixel-wide grid. Offscreen. Prints, over several runs, the median time of one
// paint of the grid and its ratio to painting as many plain cell-sized rectangles on an image of
// the same size; and, for information, the first paint after a resize (texts laid out anew).

#include "bench_timing.h"
#include "l10n/ui_language.h"
#include "theme/qm_theme.h"
#include "ui/ops/smart_pricing/price_calendar_grid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kRuns = 7;
constexpr int kPaintsPerRun = 200;

QList<PriceDay> month()
{
    QList<PriceDay> days;
    const QDate first(2026, 3, 1);
    for (int i = 0; i < first.daysInMonth(); ++i) {
        const QDate d = first.addDays(i);
        PriceDay day;
        day.date = d.toString(Qt::ISODate);
        day.priceMinor = 1450000;
        if (i >= 6 && i <= 7) {
            day.priceMinor = 2200000;
            day.rule = QStringLiteral("SPECIAL");
        } else if (i >= 11 && i <= 21) {
            day.priceMinor = 1650050;
            day.rule = QStringLiteral("SEASON");
        } else if (d.dayOfWeek() >= 5 && d.dayOfWeek() <= 6) {
            day.priceMinor = 1750000;
            day.rule = QStringLiteral("WEEKEND");
        }
        days.append(day);
    }
    return days;
}

void press(QWidget *w, QEvent::Type type, QPointF at)
{
    QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    applyUiLanguage(QStringLiteral("en"));

    QWidget host;
    QmThemeContext::install(&host, QmBrightness::light, QStringLiteral("en"));
    auto *grid = new PriceCalendarGrid(QDate(2026, 3, 1), month(), &host);
    grid->resize(700, grid->sizeHint().height());
    host.resize(grid->size());
    host.show();
    QApplication::processEvents();
    // A drag in progress over the second week: its cells paint as selected.
    press(grid, QEvent::MouseButtonPress, grid->dayRect(1).center());
    press(grid, QEvent::MouseMove, grid->dayRect(7).center());

    QImage frame(grid->size(), QImage::Format_ARGB32_Premultiplied);
    QImage plain(grid->size(), QImage::Format_ARGB32_Premultiplied);
    const int cells = int(grid->days().size());
    std::vector<double> ratios;
    std::vector<double> paints;
    for (int run = 0; run < kRuns; ++run) {
        std::vector<double> grids;
        std::vector<double> rects;
        for (int i = 0; i < kPaintsPerRun; ++i) {
            grids.push_back(timeMs([&] {
                frame.fill(Qt::white);
                grid->render(&frame);
            }));
            rects.push_back(timeMs([&] {
                plain.fill(Qt::white);
                QPainter p(&plain);
                for (int c = 0; c < cells; ++c)
                    p.fillRect(grid->dayRect(c).adjusted(1, 1, -1, -1),
                               c % 3 ? QColor(0xFFE7ECF7) : QColor(0xFFFEE396));
            }));
        }
        const double paint = median(grids);
        paints.push_back(paint);
        ratios.push_back(paint / median(rects));
        std::printf("run %d: grid paint median %.3f ms, plain rectangles median %.3f ms, "
                    "ratio %.2f\n",
                    run + 1, paint, median(rects), ratios.back());
    }
    std::vector<double> fresh;
    for (int i = 0; i < 20; ++i) {
        fresh.push_back(timeMs([&] {
            grid->resize(grid->width() + (i % 2 ? 1 : -1), grid->height());
            grid->render(&frame);
        }));
    }
    press(grid, QEvent::MouseButtonRelease, grid->dayRect(7).center());
    std::vector<double> freshPlain;
    for (int i = 0; i < 20; ++i) {
        freshPlain.push_back(timeMs([&] {
            grid->resize(grid->width() + (i % 2 ? 1 : -1), grid->height());
            grid->render(&frame);
        }));
    }

    std::sort(ratios.begin(), ratios.end());
    std::sort(paints.begin(), paints.end());
    std::printf("grid %dx%d, %d nights; %d runs of %d paints\n", grid->width(), grid->height(),
                cells, kRuns, kPaintsPerRun);
    std::printf("paint median over runs: min %.3f / median %.3f / max %.3f ms\n", paints.front(),
                median(paints), paints.back());
    std::printf("ratio to plain rectangles: min %.2f / median %.2f / max %.2f (target at most 3)\n",
                ratios.front(), median(ratios), ratios.back());
    std::printf("first paint after a resize (texts laid out anew), drag under way: median %.3f "
                "ms; without a drag: median %.3f ms\n",
                median(fresh), median(freshPlain));
    return 0;
}
