/*
 * These tests check that a BidiText gives the same size hints as a plain QLabel with the same
 * settings. The hints compared are sizeHint, minimumSizeHint and heightForWidth over a sweep of
 * widths, and the QLabel twin is built by twinOf in a testing::LabelHost window for Arabic or
 * English. Each case measures twice, first from narrow to wide and then from wide to narrow, so
 * the second pass is answered from what the label kept. hintsMeasuredHere reports whether the
 * label measured the text itself, and each row's "kept" value says which answer is expected.
 * Eliding labels are checked on their own terms: the hint is as wide as the whole text, and the
 * minimum width is zero.
 */
#include "l10n/bidi_runs.h"
#include "support/label_samples.h"
#include "theme/qm_theme.h"
#include "ui/kit/label.h"
#include "ui/kit/label_text.h"

#include <QLabel>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;
using testing::arabicName;
using testing::arabicSentence;

// A label measures its text itself, laying it out only for widths no earlier layout answers; a
// plain QLabel with the same settings, in the
// same themed window, gives the hints it must give exactly.

namespace {

// A plain QLabel with every setting of `text` that its hints depend on.
QLabel *twinOf(const BidiText *text, QWidget *parent)
{
    // Every setting that the shown label's hints depend on is copied, so any difference in the
    // hints comes from how the two widgets measure, not from how they were set up.
    auto *plain = new QLabel(parent);
    plain->setTextFormat(text->textFormat());
    plain->setText(text->text());
    plain->setWordWrap(text->wordWrap());
    plain->setAlignment(text->alignment());
    plain->setIndent(text->indent());
    plain->setMargin(text->margin());
    plain->setTextInteractionFlags(text->textInteractionFlags());
    plain->setFrameStyle(text->frameStyle());
    plain->setLineWidth(text->lineWidth());
    plain->setMidLineWidth(text->midLineWidth());
    plain->setContentsMargins(text->contentsMargins()); // the frame's included
    plain->setMinimumSize(text->minimumSize());
    plain->setMaximumSize(text->maximumSize());
    plain->setSizePolicy(text->sizePolicy());
    plain->setStyleSheet(text->styleSheet());
    plain->setFont(text->font());
    // Polishing now applies the style and the copied style sheet before the first hint is asked,
    // just as the shown label was polished before being passed in.
    plain->ensurePolished();
    return plain;
}

// What one widget answers for one list of widths; heights lines up index for index with that list.
struct Measured
{
    QSize hint;
    QSize minimum;
    QList<int> heights;
};

// Narrow to wide, around the hint's width densely (where a line breaks or not); or the reverse.
QList<int> widthsFor(const QWidget *widget, bool descending)
{
    // The list is built from the widget's own hint width, so the dense steps fall where a line
    // starts or stops breaking.
    const int hint = widget->sizeHint().width();
    QList<int> widths = {0, 1, 40};
    for (int i = 1; i <= 24; ++i)
        widths.append(hint * i / 16);
    // Just below and just above the hint, a wide width and the largest allowed width. Duplicates
    // such as 40 are kept, so the same width is asked twice in a row.
    widths.append({hint - 1, hint + 1, 5000, QWIDGETSIZE_MAX});
    // The values are sorted before any reversal, so the descending pass is the exact mirror of the
    // ascending one.
    std::sort(widths.begin(), widths.end());
    if (descending)
        std::reverse(widths.begin(), widths.end());
    return widths;
}

Measured measure(const QWidget *widget, const QList<int> &widths)
{
    // Both hints are read before any heightForWidth call, so on a fresh label they are the first
    // questions asked.
    Measured m{widget->sizeHint(), widget->minimumSizeHint(), {}};
    for (const int width : widths)
        m.heights.append(widget->heightForWidth(width));
    return m;
}

// An eliding label (the one that carries its whole text as a tooltip) is as wide as its whole
// text, and may be narrowed to nothing.
bool elides(const BidiText *text)
{
    // A non-empty tooltip is the only sign of eliding that is tested here.
    return !text->toolTip().isEmpty();
}

void compareHints(const BidiText *shown, const QLabel *plain, bool descending = false)
{
    // The fonts are compared first, so a twin that ends up with another font fails on the font and
    // not on a hint.
    QCOMPARE(shown->font(), plain->font());
    // The widths come from the plain label's hint, and both widgets are asked the same list in the
    // same order.
    const QList<int> widths = widthsFor(plain, descending);
    const Measured ours = measure(shown, widths);
    const Measured theirs = measure(plain, widths);
    if (elides(shown)) {
        const QMargins m = plain->contentsMargins();
        // The hint width is the advance of the whole text plus twice the margin plus the left and
        // right contents margins. With an advance of 400, a margin of 7 and a box of line width 1,
        // that is 400 + 14 + 2 = 416.
        QCOMPARE(ours.hint.width(), plain->fontMetrics().horizontalAdvance(shown->toolTip()) +
                                        2 * plain->margin() + m.left() + m.right());
        QCOMPARE(ours.hint.height(), theirs.hint.height());
        // The minimum keeps the plain label's height but has zero width, so an eliding label can
        // be narrowed to nothing.
        QCOMPARE(ours.minimum, QSize(0, theirs.minimum.height()));
    } else {
        QCOMPARE(ours.hint, theirs.hint);
        QCOMPARE(ours.minimum, theirs.minimum);
    }
    for (qsizetype i = 0; i < widths.size(); ++i) {
        // This names the failing width before QCOMPARE fails, because QCOMPARE's message shows
        // only the two heights.
        if (ours.heights[i] != theirs.heights[i])
            qWarning("height for width %d", widths[i]);
        QCOMPARE(ours.heights[i], theirs.heights[i]);
    }
}

QString frenchSentence()
{
    return u"R\u00e8glement re\u00e7u pour la r\u00e9servation 4512 ; il sera v\u00e9rifi\u00e9 "
           u"demain matin avant l\u2019arriv\u00e9e du client \u00e0 l\u2019h\u00f4tel."_s;
}

} // namespace

// These declarations let Wrap and QmTextStyle be used as QTest data columns and be read back with
// QFETCH.
Q_DECLARE_METATYPE(Wrap)
Q_DECLARE_METATYPE(QmTextStyle)

class BidiTextHintsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void hintsAsAPlainLabel_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Wrap>("wrap");
        QTest::addColumn<int>("alignment"); // 0: the label's own (its start side)
        QTest::addColumn<QmTextStyle>("style");
        QTest::addColumn<QString>("family"); // another font, at a fractional size
        QTest::addColumn<int>("margin");
        QTest::addColumn<int>("indent");
        QTest::addColumn<int>("frame"); // line width of a box, 0: none
        QTest::addColumn<bool>("kept"); // measured by the label itself

        // English text, Arabic text and text mixing both, each with and without wrapping, are
        // crossed with alignment, text style, margin, indent, frame, line breaks, spaces, long
        // content and font changes.
        const QString english = u"Payment proof received for booking 4512, Hotel El Djazair"_s;
        const QString mixed = arabicName() + u" \u2013 "_s + ltrPart(u"BK-2024-0815"_s) +
                              u" \u0628\u062a\u0627\u0631\u064a\u062e "_s +
                              ltrPart(u"12/03/2025"_s);
        const QString longEnglish =
            u"The guest sent a transfer receipt that the bank has not confirmed yet; it will be "
            u"checked again tomorrow morning before the stay begins."_s;
        QString veryLong;
        // The loop alternates sentences, English first since i starts at 0, each followed by a
        // space, until the text is at least 9000 characters long.
        for (int i = 0; veryLong.size() < 9000; ++i)
            veryLong += (i % 2 ? arabicSentence() : longEnglish) + u' ';
        // This is one word with no break opportunity, longer than any line, so wrapping has to
        // overflow or break inside the word.
        const QString word = u"https://pay.example.com/receipts/"_s + QString(180, u'x');
        const int center = int(Qt::AlignCenter);
        const int rightBottom = int(Qt::AlignRight | Qt::AlignBottom);
        const int absoluteRight = int(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
        const int leftTop = int(Qt::AlignLeft | Qt::AlignTop);
        const int centreTop = int(Qt::AlignHCenter | Qt::AlignTop);
        const int justify = int(Qt::AlignJustify | Qt::AlignVCenter);
        const auto body = QmTextStyle::bodyMedium;
        // family defaults to empty, which leaves the themed font in place. An indent of -1 keeps
        // QLabel's default indent.
        struct Row
        {
            const char *name;
            QString text;
            Wrap wrap;
            int alignment;
            QmTextStyle style;
            int margin;
            int indent;
            int frame;
            bool kept;
            const char *family = "";
        };
        const QList<Row> rows = {
            {"english", english, Wrap::no, 0, body, 0, -1, 0, true},
            {"arabic", arabicName(), Wrap::no, 0, body, 0, -1, 0, true},
            {"french", frenchSentence(), Wrap::no, 0, QmTextStyle::bodySmall, 0, -1, 0, true},
            {"isolates", mixed, Wrap::no, 0, QmTextStyle::labelLarge, 0, -1, 0, true},
            {"english wrapped", longEnglish, Wrap::yes, 0, body, 0, -1, 0, true},
            {"arabic wrapped", arabicSentence(), Wrap::yes, 0, body, 0, -1, 0, true},
            {"french wrapped", frenchSentence(), Wrap::yes, 0, QmTextStyle::bodyLarge, 0, -1, 0,
             true},
            {"isolates wrapped", mixed + u" "_s + arabicSentence(), Wrap::yes, 0,
             QmTextStyle::bodySmall, 0, -1, 0, true},
            {"elided", longEnglish, Wrap::elide, 0, body, 0, -1, 0, true},
            {"arabic elided", arabicSentence(), Wrap::elide, 0, QmTextStyle::titleMedium, 0, -1, 0,
             true},
            {"centred", arabicName(), Wrap::no, center, QmTextStyle::headlineSmall, 0, -1, 0, true},
            {"centred wrapped", arabicSentence(), Wrap::yes, centreTop, body, 0, -1, 0, true},
            {"right bottom", english, Wrap::no, rightBottom, body, 0, -1, 0, true},
            {"right wrapped", longEnglish, Wrap::yes, absoluteRight, body, 0, -1, 0, true},
            {"left top", arabicSentence(), Wrap::yes, leftTop, body, 0, -1, 0, true},
            {"justified", longEnglish, Wrap::yes, justify, body, 0, -1, 0, true},
            {"title", english, Wrap::yes, 0, QmTextStyle::titleLarge, 0, -1, 0, true},
            {"display", arabicName(), Wrap::yes, 0, QmTextStyle::displayMedium, 0, -1, 0, true},
            {"small label", mixed, Wrap::yes, 0, QmTextStyle::labelSmall, 0, -1, 0, true},
            {"margin", longEnglish, Wrap::yes, 0, body, 7, -1, 0, true},
            {"indent", arabicSentence(), Wrap::yes, 0, body, 0, 9, 0, true},
            {"indent right bottom", english, Wrap::no, rightBottom, body, 2, 5, 0, true},
            {"indent centred", english, Wrap::yes, center, body, 0, 5, 0, true},
            {"frame", longEnglish, Wrap::yes, 0, body, 0, -1, 1, true},
            {"frame margin", arabicSentence(), Wrap::yes, leftTop, body, 3, -1, 2, true},
            {"frame indent", english, Wrap::no, 0, body, 1, 4, 1, true},
            {"lines", u"First line\nsecond line\r\nthird"_s, Wrap::yes, 0, body, 0, -1, 0, true},
            {"lines unwrapped", arabicName() + u"\n"_s + english, Wrap::no, 0, body, 0, -1, 0,
             true},
            {"empty lines", u"\n\nafter two breaks\n"_s, Wrap::yes, 0, body, 0, -1, 0, true},
            {"trailing spaces", arabicName() + u"   "_s, Wrap::no, 0, body, 0, -1, 0, true},
            {"trailing spaces wrapped", longEnglish + u"    "_s, Wrap::yes, 0, body, 0, -1, 0,
             true},
            {"spaces only", u"   "_s, Wrap::yes, 0, body, 0, -1, 0, true},
            {"one letter", u"x"_s, Wrap::yes, 0, body, 0, -1, 0, true},
            {"very long", veryLong, Wrap::yes, 0, body, 0, -1, 0, true},
            {"very long unwrapped", veryLong, Wrap::no, 0, body, 0, -1, 0, true},
            {"long word", word, Wrap::yes, 0, body, 0, -1, 0, true},
            {"long word in a sentence", english + u" "_s + word + u" "_s + arabicName(), Wrap::yes,
             0, body, 0, -1, 0, true},
            {"naskh lines",
             arabicSentence() + u"\n"_s + arabicName() + u"\n\n"_s + arabicSentence(), Wrap::yes, 0,
             body, 0, -1, 0, true, "Noto Naskh Arabic"},
            {"dejavu", longEnglish + u"\n"_s + frenchSentence(), Wrap::yes, 0, body, 0, -1, 0, true,
             "DejaVu Sans"},
            {"dejavu unwrapped", english + u"\n"_s + frenchSentence() + u"\n"_s + english, Wrap::no,
             0, body, 0, -1, 0, true, "DejaVu Sans"},
            {"markup as text", u"<b>Total</b> &amp; 12 500 DA"_s, Wrap::yes, 0, body, 0, -1, 0,
             true},
            // What is measured otherwise stays with the label's own functions.
            {"empty", QString(), Wrap::yes, 0, body, 0, -1, 0, false},
            {"tab", u"Unit\t12"_s, Wrap::no, 0, body, 0, -1, 0, false},
            {"paragraph mark", english + QChar::ParagraphSeparator + english, Wrap::yes, 0, body, 0,
             -1, 0, false},
            {"control character", english + QChar(0x1b) + english, Wrap::yes, 0, body, 0, -1, 0,
             false},
        };
        // Each data tag starts with the two-letter language, which hintsAsAPlainLabel cuts off to
        // set up the host window.
        for (const char *language : {"ar", "en"}) {
            for (const Row &row : rows) {
                QTest::addRow("%s %s", language, row.name)
                    << row.text << row.wrap << row.alignment << row.style
                    << QString::fromLatin1(row.family) << row.margin << row.indent << row.frame
                    << row.kept;
            }
        }
    }

    void hintsAsAPlainLabel()
    {
        QFETCH(QString, text);
        QFETCH(Wrap, wrap);
        QFETCH(int, alignment);
        QFETCH(QmTextStyle, style);
        QFETCH(QString, family);
        QFETCH(int, margin);
        QFETCH(int, indent);
        QFETCH(int, frame);
        QFETCH(bool, kept);
        // The window's language comes from the first two characters of the data tag.
        testing::LabelHost host(QString::fromLatin1(QTest::currentDataTag()).left(2));

        BidiText *shown = label(text, style, 0, wrap, host.root.get());
        if (!family.isEmpty()) {
            // The label is polished first, so the themed font is the base that the family and the
            // fractional point size 10.3 then replace, which tests non-integer metrics.
            shown->ensurePolished();
            QFont font = shown->font();
            font.setFamilies({family});
            font.setPointSizeF(10.3);
            shown->setFont(font);
        }
        // An alignment of 0 keeps the label's own start-side alignment.
        if (alignment != 0)
            shown->setAlignment(Qt::Alignment(alignment));
        shown->setMargin(margin);
        shown->setIndent(indent);
        if (frame != 0) {
            shown->setFrameStyle(QFrame::Box | QFrame::Plain);
            shown->setLineWidth(frame);
        }
        // Every setting is in place and polished before twinOf copies them, so the twin copies the
        // final state.
        shown->ensurePolished();
        QLabel *plain = twinOf(shown, host.root.get());
        compareHints(shown, plain);
        // This is checked after the first pass only, because that pass decides whether the label
        // measures the text itself.
        QCOMPARE(shown->hintsMeasuredHere(), kept);
        // Asked again, from what was kept.
        compareHints(shown, plain, true);
        if (wrap == Wrap::elide) {
            // For eliding rows, this ties the tooltip to the whole text. The width uses the row's
            // own text, not the tooltip.
            QVERIFY(elides(shown));
            QCOMPARE(shown->sizeHint().width(), plain->fontMetrics().horizontalAdvance(text) +
                                                    2 * margin + plain->contentsMargins().left() +
                                                    plain->contentsMargins().right());
        }
    }

    // A label whose hints were asked gives, after each change, the hints of a plain label made
    // with the new settings.
    void hintsFollowEachChange_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("changes"); // the hints differ from before
        QTest::addColumn<bool>("kept");
        struct Row
        {
            const char *change;
            bool changes;
            // kept defaults to true; only the selectable row expects the label to leave measuring
            // to its own functions.
            bool kept = true;
        };
        // A size policy change or a direction change must leave every hint as it was; every other
        // change must alter at least one.
        const QList<Row> rows = {
            {"text", true},
            {"elided text", true},
            {"elided text style", true},
            {"text style", true},
            {"font", true},
            {"style sheet", true},
            {"margin", true},
            {"indent", true},
            {"alignment", true},
            {"word wrap", true},
            {"frame", true},
            {"minimum size", true},
            {"maximum size", true},
            {"size policy", false},
            {"contents margins", true},
            {"direction", false},
            // Measured through a text document, as a plain label does.
            {"selectable", true, false},
        };
        for (const char *language : {"ar", "en"}) {
            for (const Row &row : rows) {
                QTest::addRow("%s %s", language, row.change)
                    << QString::fromLatin1(language) << QString::fromLatin1(row.change)
                    << row.changes << row.kept;
            }
        }
    }

    void hintsFollowEachChange()
    {
        QFETCH(QString, language);
        QFETCH(QString, change);
        QFETCH(bool, changes);
        QFETCH(bool, kept);
        testing::LabelHost host(language);
        const bool arabic = language == u"ar"_s;
        const QString first =
            arabic ? arabicSentence()
                   : u"Proof of payment for booking 4512 arrived and waits for the bank"_s;
        const bool elided = change.startsWith(u"elided"_s);
        BidiText *shown = label(first, QmTextStyle::bodyMedium, 0, elided ? Wrap::elide : Wrap::yes,
                                host.root.get());
        // A non-default indent is set before the first measurement, so the indent change below
        // moves it from 6 to 20 rather than from the default.
        shown->setIndent(6);
        // A zero width, a narrow width that forces wrapping, and a width wide enough for one line.
        const QList<int> widths = {0, 90, 5000};
        const Measured before = measure(shown, widths);
        // The first measurement must be made by the label itself, so each change acts on a label
        // that already holds kept results.
        QVERIFY(shown->hintsMeasuredHere());

        if (change == u"text"_s || change == u"elided text"_s) {
            setLabelText(shown, arabic ? arabicName() + u" 2"_s : u"Statement line 17"_s);
        } else if (change.endsWith(u"text style"_s)) {
            QmThemeContext::setTextStyle(shown, QmTextStyle::titleLarge);
        } else if (change == u"font"_s) {
            QFont font = shown->font();
            font.setPixelSize(font.pixelSize() + 5);
            shown->setFont(font);
        } else if (change == u"style sheet"_s) {
            shown->setStyleSheet(u"QLabel { font-size: 23px; }"_s);
        } else if (change == u"margin"_s) {
            shown->setMargin(5);
        } else if (change == u"indent"_s) {
            shown->setIndent(20);
        } else if (change == u"alignment"_s) {
            shown->setAlignment(Qt::AlignRight | Qt::AlignBottom);
        } else if (change == u"word wrap"_s) {
            shown->setWordWrap(false);
        } else if (change == u"frame"_s) {
            shown->setFrameStyle(QFrame::Box | QFrame::Plain);
            shown->setLineWidth(3);
        } else if (change == u"minimum size"_s) {
            shown->setMinimumSize(260, 70);
        } else if (change == u"maximum size"_s) {
            shown->setMaximumWidth(150);
        } else if (change == u"size policy"_s) {
            shown->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        } else if (change == u"contents margins"_s) {
            shown->setContentsMargins(3, 4, 5, 6);
        } else if (change == u"direction"_s) {
            // The direction is flipped from whatever the host started with, so the row works in
            // both languages.
            host.root->setLayoutDirection(host.root->isRightToLeft() ? Qt::LeftToRight
                                                                     : Qt::RightToLeft);
        } else if (change == u"selectable"_s) {
            shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
        }
        shown->ensurePolished();
        // The twin is built after the change, from the new settings.
        QLabel *plain = twinOf(shown, host.root.get());

        const Measured after = measure(shown, widths);
        QCOMPARE(shown->hintsMeasuredHere(), kept);
        // The change counts as visible if the hint, the minimum or any height for the three widths
        // differs.
        const bool differ = after.hint != before.hint || after.minimum != before.minimum ||
                            after.heights != before.heights;
        QCOMPARE(differ, changes);
        compareHints(shown, plain);
    }

    // Labels of the same text and font share what their layouts measured; each keeps its own
    // settings.
    void sharesOnlyTheShapedText()
    {
        // The first label is compared again last, to show that the other two labels, which share
        // its text, left its hints alone.
        testing::LabelHost host(u"ar"_s);
        const QString text = arabicSentence() + u" "_s + ltrPart(u"BK-2024-0815"_s);
        BidiText *first = label(text, QmTextStyle::bodyMedium, 0, Wrap::yes, host.root.get());
        BidiText *second = label(text, QmTextStyle::bodyMedium, 0, Wrap::yes, host.root.get());
        second->setMargin(4);
        second->setAlignment(Qt::AlignRight | Qt::AlignBottom);
        second->setIndent(3);
        BidiText *third = label(text, QmTextStyle::titleLarge, 0, Wrap::yes, host.root.get());
        // second has the same text and style as first but its own margin, alignment and indent;
        // third has the same text in another style.
        for (BidiText *each : {first, second, third, first}) {
            each->ensurePolished();
            compareHints(each, twinOf(each, host.root.get()));
        }
    }
};

// QTEST_MAIN supplies main(). The moc include below is needed because the Q_OBJECT test class is
// declared in this .cpp file.
QTEST_MAIN(BidiTextHintsTest)
#include "tst_bidi_text_hints.moc"
