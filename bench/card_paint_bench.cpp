// The cost of repainting a screen of list cards (frame, border and shadow) in a themed window of
// 1440 x 900, as a back-office list shows them: milliseconds per repaint, median and range over
// rounds, in light and dark. BENCH_REPAINTS sets the repaints a round (default 200).
#include "bench_timing.h"
#include "theme/qm_card.h"
#include "theme/qm_theme.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int repaints = qEnvironmentVariableIntValue("BENCH_REPAINTS") > 0
                             ? qEnvironmentVariableIntValue("BENCH_REPAINTS")
                             : 200;
    std::printf("%-6s %-8s | ms a repaint: median (min-max) of 7 rounds of %d\n", "theme", "cards",
                repaints);
    for (const QmBrightness brightness : {QmBrightness::light, QmBrightness::dark}) {
        for (const bool withText : {false, true}) {
            QWidget window;
            window.resize(1440, 900);
            QmThemeContext::install(&window, brightness, QStringLiteral("en"));
            auto *area = new QScrollArea;
            auto *column = new QWidget;
            auto *rows = new QVBoxLayout(column);
            rows->setSpacing(12);
            for (int i = 0; i < 40; ++i) {
                auto *content =
                    withText ? new QLabel(QStringLiteral("Guest %1").arg(i)) : new QWidget;
                auto *card = new QmCard(content);
                card->setFixedHeight(120);
                rows->addWidget(card);
            }
            area->setWidget(column);
            area->setWidgetResizable(true);
            (new QVBoxLayout(&window))->addWidget(area);
            window.show();
            QApplication::processEvents();
            area->viewport()->repaint(); // pictures made once
            std::vector<double> rounds;
            for (int round = 0; round < 7; ++round) {
                rounds.push_back(timeMs([&] {
                                     for (int i = 0; i < repaints; ++i)
                                         area->viewport()->repaint();
                                 }) /
                                 repaints);
            }
            std::printf("%-6s %-8s | %.3f (%.3f-%.3f)\n",
                        brightness == QmBrightness::light ? "light" : "dark",
                        withText ? "labelled" : "empty", median(rounds),
                        *std::min_element(rounds.begin(), rounds.end()),
                        *std::max_element(rounds.begin(), rounds.end()));
        }
    }
    return 0;
}
