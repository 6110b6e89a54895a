#pragma once

#include "l10n/bidi_runs.h"
#include "theme/qm_theme.h"
#include "ui/kit/label.h"

#include <QGridLayout>
#include <QLabel>
#include <QWidget>

// A themed 1440 x 900 window of 36 rows of labels as a list of statement lines shows them (a
// name, a date, a reference, an amount and a wrapped note), made by the program's label or by a
// plain QLabel with the same settings: what the label benches measure.
class LabelRows
{
public:
    LabelRows(const QString &language, bool plain)
        : m_plain(plain), m_grid(new QGridLayout(&window)),
          m_name(language == QStringLiteral("ar") ? QString::fromUtf8("محمد بن عبد الله الجزائري")
                                                  : QStringLiteral("Amina Benali-Haddad")),
          m_note(language == QStringLiteral("ar")
                     ? QString::fromUtf8("تحويل بنكي، في انتظار التأكيد من البنك")
                     : QStringLiteral("Bank transfer, waiting for the bank"))
    {
        window.setLayoutDirection(language == QStringLiteral("ar") ? Qt::RightToLeft
                                                                   : Qt::LeftToRight);
        window.resize(1440, 900);
        QmThemeContext::install(&window, QmBrightness::light, language);
        m_grid->setVerticalSpacing(4);
    }

    // Makes the rows again, numbered from `first`; with `numberedNotes` each note is a text of its
    // own too (otherwise every row has the same note).
    void fill(int first, bool numberedNotes)
    {
        qDeleteAll(cells);
        cells.clear();
        for (int row = 0; row < 36; ++row) {
            const int n = first + row;
            const QList<BidiText *> line = {
                label(m_name + QStringLiteral(" %1").arg(n), Wrap::elide),
                label(ltrPart(
                          QStringLiteral("2025-03-%1").arg(row % 28 + 1, 2, 10, QLatin1Char('0'))),
                      QmTextStyle::bodySmall),
                label(ltrPart(QStringLiteral("BK-2025-%1").arg(4000 + n))),
                label(ltrPart(QStringLiteral("%1 500,00 DA").arg(n * 7 + 12)),
                      QmTextStyle::labelLarge),
                label(numberedNotes ? m_note + QStringLiteral(" %1").arg(n) : m_note,
                      QmTextStyle::bodySmall, 0, Wrap::yes),
            };
            for (int column = 0; column < line.size(); ++column) {
                QWidget *cell = line[column];
                if (m_plain) {
                    cell = plainTwin(line[column]);
                    delete line[column];
                }
                m_grid->addWidget(cell, row, column);
                cell->show();
                cells.append(cell);
            }
        }
    }

    QWidget window;
    QList<QWidget *> cells;

private:
    static QLabel *plainTwin(const BidiText *text)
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

    bool m_plain;
    QGridLayout *m_grid;
    QString m_name;
    QString m_note;
};
