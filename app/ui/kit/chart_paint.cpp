/*
 * Builds the drawing pieces the charts share: fonts sized from the type scale, static texts shaped
 * once for a given font, names folded into two lines with a text layout, and style-sheet text for
 * thin scroll bars. The static texts are prepared with an identity transform and aggressive
 * caching, to be drawn with the font they were prepared for.
 */
#include "ui/kit/chart_paint.h"

#include "theme/qm_colors.h"
#include "theme/qm_style_sheet.h"
#include "ui/kit/label.h"

#include <QFontMetrics>
#include <QTextLayout>

QFont chartFont(const QFont &base, QmTextStyle style, const QString &language, int weight)
{
    const QmTextSpec spec = qmTextSpec(style, language);
    QFont f = base;
    f.setPixelSize(spec.size);
    // A weight of 0 falls back to the spec's weight; any other value, e.g. 700, is used as given.
    f.setWeight(QFont::Weight(weight ? weight : spec.weight));
    return f;
}

QStaticText chartText(const QString &text, const QFont &font)
{
    QStaticText s(text);
    s.setTextFormat(Qt::PlainText);
    s.setPerformanceHint(QStaticText::AggressiveCaching);
    // Shaping is done here, once, for an untransformed painter and this font, so later draws reuse
    // it.
    s.prepare(QTransform(), font);
    return s;
}

QStaticText chartLines(const QString &lines, const QFont &font, int width,
                       Qt::LayoutDirection direction)
{
    // A static text breaks only at the line separator, never at "\n".
    QStaticText s(QString(lines).replace(QLatin1Char('\n'), QChar::LineSeparator));
    s.setTextFormat(Qt::PlainText);
    s.setTextWidth(width);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap); // the lines come cut to the width
    // AlignAbsolute keeps left and right from being mirrored by the layout direction, so the side
    // is picked here: right for right-to-left, left otherwise.
    option.setAlignment(Qt::AlignAbsolute |
                        (direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
    s.setTextOption(option);
    s.setPerformanceHint(QStaticText::AggressiveCaching);
    s.prepare(QTransform(), font);
    return s;
}

QString chartTwoLines(const QString &text, const QFont &font, int width)
{
    const QFontMetrics fm(font);
    // A text that already fits on one line comes back unchanged, and no layout is made.
    if (fm.horizontalAdvance(text) <= width)
        return text;
    QTextLayout layout(text, font);
    // A name without a space where it could wrap still breaks inside the width.
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine first = layout.createLine();
    // Without a valid line there is nothing to cut, so the text comes back whole.
    if (!first.isValid()) {
        layout.endLayout();
        return text;
    }
    first.setLineWidth(width);
    layout.endLayout();
    // The first line's length is how many characters fit in `width`: e.g. with 20 characters of
    // which 12 fit, the head takes 12 and the rest gets the other 8.
    const int cut = first.textLength();
    const QString head = text.left(cut).trimmed();
    // Trimming drops the space left at the break; the rest is then elided at its end to one line
    // of the width.
    const QString rest = elideAtEnd(text.mid(cut).trimmed(), fm, width);
    // When the rest is only spaces, it trims to nothing and the head comes back alone, with no
    // trailing newline.
    return rest.isEmpty() ? head : head + QLatin1Char('\n') + rest;
}

// Both orientations use the same rules with width and height swapped: a 12 px track in the surface
// colour, an outline-coloured handle at least 40 px long with 4 px corners, no arrow buttons and
// no page fill.
QString chartScrollBarStyle(const QmColors &qm, Qt::Orientation orientation)
{
    if (orientation == Qt::Horizontal) {
        return QStringLiteral(
                   "QScrollBar:horizontal { background: %1; height: 12px; margin: 0; border: "
                   "none; } QScrollBar::handle:horizontal { background: %2; border-radius: "
                   "4px; min-width: 40px; margin: 2px; } QScrollBar::add-line:horizontal, "
                   "QScrollBar::sub-line:horizontal { width: 0; } "
                   "QScrollBar::add-page:horizontal, QScrollBar::sub-page:horizontal { "
                   "background: none; }")
            .arg(qssColor(qm.surface), qssColor(qm.outline));
    }
    return QStringLiteral("QScrollBar:vertical { background: %1; width: 12px; margin: 0; border: "
                          "none; } QScrollBar::handle:vertical { background: %2; border-radius: "
                          "4px; min-height: 40px; margin: 2px; } QScrollBar::add-line:vertical, "
                          "QScrollBar::sub-line:vertical { height: 0; } "
                          "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { "
                          "background: none; }")
        .arg(qssColor(qm.surface), qssColor(qm.outline));
}
