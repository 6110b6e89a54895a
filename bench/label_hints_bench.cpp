// The cost of laying out a themed 1440 x 900 window full of labels, as a list of statement lines
// shows them (36 rows of a name, a date, a reference, an amount and a wrapped note): the layout
// asks every label its size hints and the wrapped ones their height for a width. Measured for the
// program's label and for a plain QLabel with the same settings, with texts the window has not
// laid out yet (as rows landing) and with the same texts again (rows scrolled back into view), in
// Arabic and English: milliseconds per layout, median (min-max) of BENCH_ROUNDS (default 15).
// BENCH_ONLY=label|plain measures one kind only, for `valgrind --tool=callgrind
// --toggle-collect='*layOutNewRows*'` (or '*layOutRowsAgain*'): instructions of the layouts alone.
#include "bench_timing.h"
#include "label_rows.h"

#include <algorithm>
#include <cstdio>

namespace {

// Kept out of line so that callgrind can count each alone.
[[gnu::noipa]] void layOutNewRows(QWidget *window)
{
    window->layout()->activate();
}

[[gnu::noipa]] void layOutRowsAgain(QWidget *window)
{
    window->layout()->activate();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int rounds = qEnvironmentVariableIntValue("BENCH_ROUNDS") > 0
                           ? qEnvironmentVariableIntValue("BENCH_ROUNDS")
                           : 15;
    const QString only = qEnvironmentVariable("BENCH_ONLY");
    std::printf("%-4s %-6s | labels | ms a layout, new texts: median (min-max) of %d | same texts "
                "again\n",
                "lang", "kind", rounds);
    int serial = 0;
    for (const QString &language : {QStringLiteral("ar"), QStringLiteral("en")}) {
        for (const bool plain : {false, true}) {
            if (!only.isEmpty() &&
                only != (plain ? QStringLiteral("plain") : QStringLiteral("label")))
                continue;
            LabelRows rows(language, plain);
            QWidget &window = rows.window;
            const QList<QWidget *> &cells = rows.cells;
            // Hidden while rows are made: a label shown in a visible window lays the window out.
            window.show();
            QApplication::processEvents();
            window.hide();
            const auto fill = [&](int batch) {
                rows.fill(batch * 36, true);
                for (QWidget *cell : cells)
                    cell->ensurePolished();
            };
            std::vector<double> fresh;
            std::vector<double> again;
            for (int round = 0; round < rounds; ++round) {
                fill(++serial);
                fresh.push_back(timeMs([&] { layOutNewRows(&window); }));
                fill(serial);
                again.push_back(timeMs([&] { layOutRowsAgain(&window); }));
            }
            std::printf("%-4s %-6s | %d | %.3f (%.3f-%.3f) | %.3f (%.3f-%.3f)\n",
                        qPrintable(language), plain ? "plain" : "label", int(cells.size()),
                        median(fresh), *std::min_element(fresh.begin(), fresh.end()),
                        *std::max_element(fresh.begin(), fresh.end()), median(again),
                        *std::min_element(again.begin(), again.end()),
                        *std::max_element(again.begin(), again.end()));
            qDeleteAll(cells);
        }
    }
    return 0;
}
