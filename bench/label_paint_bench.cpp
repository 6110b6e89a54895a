// The cost of repainting a themed 1440 x 900 window full of short labels, as a list of statement
// lines shows them (36 rows of a name, a date, a reference, an amount and a wrapped note), drawn
// by the program's label and by a plain QLabel with the same settings: milliseconds per repaint,
// median and range over rounds, and the first repaint after the rows were made again (as a list
// makes the rows that scroll into view), in Arabic and English. BENCH_REPAINTS sets the repaints a
// round (default 50); BENCH_ONLY=label|plain measures one kind only (for `valgrind --tool=callgrind
// --toggle-collect='QWidget::repaint()'`).
#include "bench_timing.h"
#include "l10n/bidi_runs.h"
#include "theme/qm_theme.h"
#include "ui/kit/label.h"

#include <QGridLayout>
#include <QLabel>

#include <cstdio>

namespace {

QLabel *plainTwin(const BidiText *text)
{
    auto *plain = new QLabel;
    plain->setTextFormat(Qt::PlainText);
    plain->setText(text->text());
    plain->setWordWrap(text->wordWrap());
    plain->setAlignment(text->alignment());
    plain->setFont(text->font());
    plain->setSizePolicy(text->sizePolicy());
    return plain;
}

} // namespace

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
            QWidget window;
            window.setLayoutDirection(language == QStringLiteral("ar") ? Qt::RightToLeft
                                                                       : Qt::LeftToRight);
            window.resize(1440, 900);
            QmThemeContext::install(&window, QmBrightness::light, language);
            auto *grid = new QGridLayout(&window);
            grid->setVerticalSpacing(4);
            const QString name = language == QStringLiteral("ar")
                                     ? QString::fromUtf8("محمد بن عبد الله الجزائري")
                                     : QStringLiteral("Amina Benali-Haddad");
            const QString note = language == QStringLiteral("ar")
                                     ? QString::fromUtf8("تحويل بنكي، في انتظار التأكيد من البنك")
                                     : QStringLiteral("Bank transfer, waiting for the bank");
            QList<QWidget *> cells;
            const auto fill = [&] {
                qDeleteAll(cells);
                cells.clear();
                for (int row = 0; row < 36; ++row) {
                    const QList<BidiText *> line = {
                        label(name + QStringLiteral(" %1").arg(row), Wrap::elide),
                        label(ltrPart(QStringLiteral("2025-03-%1")
                                          .arg(row % 28 + 1, 2, 10, QLatin1Char('0'))),
                              QmTextStyle::bodySmall),
                        label(ltrPart(QStringLiteral("BK-2025-%1").arg(4000 + row))),
                        label(ltrPart(QStringLiteral("%1 500,00 DA").arg(row * 7 + 12)),
                              QmTextStyle::labelLarge),
                        label(note, QmTextStyle::bodySmall, 0, Wrap::yes),
                    };
                    for (int column = 0; column < line.size(); ++column) {
                        QWidget *cell = line[column];
                        if (plain) {
                            cell = plainTwin(line[column]);
                            delete line[column];
                        }
                        grid->addWidget(cell, row, column);
                        cell->show();
                        cells.append(cell);
                    }
                }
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
