// The cost of laying out a themed 1440 x 900 window full of labels, as a list of statement lines
// shows them (36 rows of a name, a date, a reference, an amount and a wrapped note): the layout
// asks every label its size hints and the wrapped ones their height for a width. Measured for the
// program's label and for a plain QLabel with the same settings, with texts the window has not
// laid out yet (as rows landing) and with the same texts again (rows scrolled back into view), in
// Arabic and English: milliseconds per layout, median (min-max) of BENCH_ROUNDS (default 15).
// BENCH_ONLY=label|plain measures one kind only, for `valgrind --tool=callgrind
// --toggle-collect='*layOutNewRows*'` (or '*layOutRowsAgain*'): instructions of the layouts alone.
#include "bench_timing.h"
#include "l10n/bidi_runs.h"
#include "theme/qm_theme.h"
#include "ui/kit/label.h"

#include <QGridLayout>
#include <QLabel>

#include <algorithm>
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
            QWidget window;
            window.setLayoutDirection(language == QStringLiteral("ar") ? Qt::RightToLeft
                                                                       : Qt::LeftToRight);
            window.resize(1440, 900);
            QmThemeContext::install(&window, QmBrightness::light, language);
            auto *grid = new QGridLayout(&window);
            grid->setVerticalSpacing(4);
            // Hidden while rows are made: a label shown in a visible window lays the window out.
            window.show();
            QApplication::processEvents();
            window.hide();
            const QString name = language == QStringLiteral("ar")
                                     ? QString::fromUtf8("محمد بن عبد الله الجزائري")
                                     : QStringLiteral("Amina Benali-Haddad");
            const QString note = language == QStringLiteral("ar")
                                     ? QString::fromUtf8("تحويل بنكي، في انتظار التأكيد من البنك")
                                     : QStringLiteral("Bank transfer, waiting for the bank");
            QList<QWidget *> cells;
            const auto fill = [&](int batch) {
                qDeleteAll(cells);
                cells.clear();
                for (int row = 0; row < 36; ++row) {
                    const int n = batch * 36 + row;
                    const QList<BidiText *> line = {
                        label(name + QStringLiteral(" %1").arg(n), Wrap::elide),
                        label(ltrPart(QStringLiteral("2025-03-%1")
                                          .arg(row % 28 + 1, 2, 10, QLatin1Char('0'))),
                              QmTextStyle::bodySmall),
                        label(ltrPart(QStringLiteral("BK-2025-%1").arg(4000 + n))),
                        label(ltrPart(QStringLiteral("%1 500,00 DA").arg(n * 7 + 12)),
                              QmTextStyle::labelLarge),
                        label(note + QStringLiteral(" %1").arg(n), QmTextStyle::bodySmall, 0,
                              Wrap::yes),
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
