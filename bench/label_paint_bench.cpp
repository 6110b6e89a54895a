// The cost of repainting a themed 1440 x 900 window full of short labels, as a list of statement
// lines shows them (36 rows of a name, a date, a reference, an amount and a wrapped note), drawn
// by the program's label and by a plain QLabel with the same settings: milliseconds per repaint,
// median and range over rounds, and the first repaint after the rows were made again (as a list
// makes the rows that scroll into view), in Arabic and English. BENCH_REPAINTS sets the repaints a
// round (default 50); BENCH_ONLY=label|plain measures one kind only (for `valgrind --tool=callgrind
// --toggle-collect='QWidget::repaint()'`).
#include "bench_timing.h"
#include "label_rows.h"

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int repaints = qEnvironmentVariableIntValue("BENCH_REPAINTS") > 0
                             ? qEnvironmentVariableIntValue("BENCH_REPAINTS")
                             : 50;
    const QString only = qEnvironmentVariable("BENCH_ONLY");
    std::printf("%-4s %-6s | labels | ms a repaint: median (min-max) of 7 rounds of %d | ms the "
                "first repaint of the rows made again: median (min-max) of 7\n",
                "lang", "kind", repaints);
    for (const QString &language : {QStringLiteral("ar"), QStringLiteral("en")}) {
        for (const bool plain : {false, true}) {
            if (!only.isEmpty() &&
                only != (plain ? QStringLiteral("plain") : QStringLiteral("label")))
                continue;
            LabelRows rows(language, plain);
            QWidget &window = rows.window;
            QList<QWidget *> &cells = rows.cells;
            const auto fill = [&] {
                rows.fill(0, false);
                QApplication::processEvents();
            };
            fill();
            window.show();
            QApplication::processEvents();
            window.repaint();
            int kept = 0;
            for (QWidget *cell : cells) {
                if (auto *text = qobject_cast<BidiText *>(cell);
                    text && text->paintedFromKeptLayout())
                    ++kept;
            }
            std::vector<double> rounds;
            for (int round = 0; round < 7; ++round) {
                rounds.push_back(timeMs([&] {
                                     for (int i = 0; i < repaints; ++i)
                                         window.repaint();
                                 }) /
                                 repaints);
            }
            // The same rows made again, as a list makes the rows that scroll into view: the
            // first paint of each label.
            std::vector<double> remade;
            for (int round = 0; round < 7; ++round) {
                fill();
                remade.push_back(timeMs([&] { window.repaint(); }));
            }
            std::printf("%-4s %-6s | %d (%d kept) | %.3f (%.3f-%.3f) | made again %.3f "
                        "(%.3f-%.3f)\n",
                        qPrintable(language), plain ? "plain" : "label", int(cells.size()), kept,
                        median(rounds), *std::min_element(rounds.begin(), rounds.end()),
                        *std::max_element(rounds.begin(), rounds.end()), median(remade),
                        *std::min_element(remade.begin(), remade.end()),
                        *std::max_element(remade.begin(), remade.end()));
        }
    }
    return 0;
}
