/*
 * These tests check that a BidiText paints exactly the pixels a plain QLabel twin paints at the
 * same size, font, alignment, indent, margin, colour role and palette. Each picture is rendered
 * over the window colour. The first test also checks paintedFromKeptLayout against the expected
 * value, that the picture is not blank, and that a second render equals the first. Two further
 * tests check that a second label with the same text and font takes the first one's layout but
 * draws its own differences, and that each change made after a first paint is drawn as a twin with
 * the new settings draws it.
 */
#include "l10n/bidi_runs.h"
#include "support/label_samples.h"
#include "theme/qm_theme.h"
#include "ui/kit/label.h"
#include "ui/kit/label_text.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using testing::arabicName;
using testing::arabicSentence;

// A label draws its text from a layout it keeps between paints; a plain QLabel with the same
// settings, in the same themed window, is the reference it must match pixel for pixel.

namespace {

// The same settings on a plain QLabel next to `text`.
QLabel *twinOf(const BidiText *text, QWidget *parent)
{
    // The twin copies the settings, resizes itself to the shown label's size and shows itself, so
    // both renders have the same area. The text is always set as plain text.
    auto *plain = new QLabel(parent);
    plain->setTextFormat(Qt::PlainText);
    plain->setText(text->text());
    plain->setWordWrap(text->wordWrap());
    plain->setAlignment(text->alignment());
    plain->setFont(text->font());
    plain->setIndent(text->indent());
    plain->setMargin(text->margin());
    // A colour role is copied only when the shown label carries a "qmColor" property.
    const QVariant role = text->property("qmColor");
    if (role.isValid())
        QmThemeContext::setColorRole(plain, role.toString().toLatin1().constData());
    // The palette is copied after the colour role is set, so the twin ends with the shown label's
    // palette.
    plain->setPalette(text->palette());
    plain->resize(text->size());
    plain->show();
    return plain;
}

// What the widget draws over the window's background.
QImage drawn(QWidget *widget)
{
    // The image is filled with the window colour, and render is given only DrawChildren, so the
    // widget's own background is not painted. Pixels the text leaves untouched keep the fill, and
    // two renders can match exactly.
    QImage image(widget->size(), QImage::Format_RGB32);
    image.fill(widget->palette().color(QPalette::Window));
    widget->render(&image, {}, {}, QWidget::DrawChildren);
    return image;
}

bool inked(const QImage &image)
{
    // The top-left pixel is taken as the background. The function returns true at the first pixel
    // that differs from it.
    const QRgb ground = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != ground)
                return true;
    return false;
}

// short_ has a trailing underscore because short is a C++ keyword.
enum class Size { hint, narrow, wide, short_, tall };

QSize sized(const BidiText *text, Size size)
{
    const QSize hint = text->sizeHint();
    switch (size) {
    case Size::hint:
        return hint;
    case Size::narrow: {
        // Half the hint width, but at least 40: a hint of 300 gives 150, a hint of 60 gives 40. A
        // wrapping label gets the height it asks for at that width.
        const int width = std::max(40, hint.width() / 2);
        const int height = text->hasHeightForWidth() ? text->heightForWidth(width) : hint.height();
        return {width, height};
    }
    case Size::wide:
        // Extra room on both sides, so alignment and the start side decide where the text lands.
        return {hint.width() + 157, hint.height() + 23};
    case Size::short_:
        // Half the hint height, at least 4, so the text is clipped.
        return {hint.width(), std::max(4, hint.height() / 2)};
    case Size::tall:
        // A hint of 200×20 becomes 203×61, leaving room for vertical alignment to show.
        return {hint.width() + 3, hint.height() * 3 + 1};
    }
    // The switch covers all five enumerators; this return only keeps the function from ending
    // without a value.
    return hint;
}

} // namespace

Q_DECLARE_METATYPE(Wrap)
Q_DECLARE_METATYPE(Size)

class BidiTextPaintTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void drawsAsAPlainLabel_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Wrap>("wrap");
        QTest::addColumn<int>("alignment"); // 0: the label's own (its start side)
        QTest::addColumn<Size>("size");
        QTest::addColumn<QString>("role");      // colour role, empty: the palette's text
        QTest::addColumn<bool>("kept");         // drawn from the kept layout
        QTest::addColumn<bool>("keptInArabic"); // the same in an Arabic window

        const QString mixed = arabicName() + u" \u2013 "_s + ltrPart(u"BK-2024-0815"_s) +
                              u" \u0628\u062a\u0627\u0631\u064a\u062e "_s +
                              ltrPart(u"12/03/2025"_s);
        const QString english = u"Payment proof received for booking 4512, Hotel El Djazair"_s;
        const QString digitsFirst = u"12 500 \u062f.\u062c \u0644\u0640 "_s + arabicName();
        const QString longEnglish =
            u"The guest sent a transfer receipt that the bank has not confirmed yet; it will be "
            u"checked again tomorrow morning before the stay begins."_s;
        struct Row
        {
            const char *name;
            QString text;
            Wrap wrap;
            int alignment;
            Size size;
            const char *role;
            bool kept;
            bool keptInArabic = true;
        };
        // keptInArabic defaults to true. Only the last three rows expect QLabel's own drawing in
        // an Arabic window, and the tab row expects it in both windows.
        const QList<Row> rows = {
            {"english", english, Wrap::no, 0, Size::hint, "", true},
            {"arabic", arabicName(), Wrap::no, 0, Size::hint, "", true},
            {"isolates", mixed, Wrap::no, 0, Size::hint, "muted", true},
            {"digits first", digitsFirst, Wrap::no, 0, Size::wide, "", true},
            {"english wrapped", longEnglish, Wrap::yes, 0, Size::narrow, "", true},
            {"arabic wrapped", arabicSentence(), Wrap::yes, 0, Size::narrow, "", true},
            {"isolates wrapped", mixed + u" "_s + arabicSentence(), Wrap::yes, 0, Size::narrow,
             "danger", true},
            {"arabic wrapped cut short", arabicSentence(), Wrap::yes, 0, Size::short_, "", true},
            {"english elided", longEnglish, Wrap::elide, 0, Size::narrow, "", true},
            {"arabic elided", arabicSentence(), Wrap::elide, 0, Size::narrow, "muted", true},
            {"centred", arabicName(), Wrap::no, int(Qt::AlignCenter), Size::wide, "", true},
            {"centred wrapped", arabicSentence(), Wrap::yes, int(Qt::AlignHCenter | Qt::AlignTop),
             Size::narrow, "", true},
            {"right bottom", english, Wrap::no, int(Qt::AlignRight | Qt::AlignBottom), Size::tall,
             "", true},
            {"right wrapped arabic", arabicSentence() + u"   "_s, Wrap::yes,
             int(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter), Size::narrow, "", true},
            {"left top", arabicSentence(), Wrap::yes, int(Qt::AlignLeft | Qt::AlignTop), Size::tall,
             "", true},
            {"taller than the text", english, Wrap::no, 0, Size::tall, "success", true},
            {"shorter than the text", english, Wrap::no, 0, Size::short_, "", true},
            {"lines", u"First line\nsecond line\r\nthird"_s, Wrap::yes, 0, Size::wide, "", true},
            {"arabic lines", arabicName() + u"\n"_s + arabicSentence(), Wrap::yes, 0, Size::wide,
             "", true},
            {"trailing spaces", arabicName() + u"  "_s, Wrap::no, 0, Size::wide, "", true},
            // Right-aligned right-to-left lines that end in these are left to QLabel.
            {"spaces before a break", arabicName() + u"  \n"_s + arabicSentence() + u" \n "_s,
             Wrap::yes, 0, Size::narrow, "", true, false},
            {"other spaces", arabicSentence().replace(u' ', QChar(0x2009)), Wrap::yes, 0,
             Size::narrow, "", true, false},
            {"tab", u"Unit\t12"_s, Wrap::no, 0, Size::hint, "", false, false},
        };
        // The tags read "ar dark english" and so on; drawsAsAPlainLabel takes the language and the
        // brightness back out of the tag.
        for (const char *language : {"ar", "en"}) {
            for (const bool dark : {false, true}) {
                for (const Row &row : rows) {
                    QTest::addRow("%s %s %s", language, dark ? "dark" : "light", row.name)
                        << row.text << row.wrap << row.alignment << row.size
                        << QString::fromLatin1(row.role) << row.kept << row.keptInArabic;
                }
            }
        }
    }

    void drawsAsAPlainLabel()
    {
        QFETCH(QString, text);
        QFETCH(Wrap, wrap);
        QFETCH(int, alignment);
        QFETCH(Size, size);
        QFETCH(QString, role);
        QFETCH(bool, kept);
        QFETCH(bool, keptInArabic);
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        const bool arabic = tag.startsWith(u"ar"_s);
        // The brightness is found by the word " dark " between spaces, which no row name contains.
        testing::LabelHost host(tag.left(2), tag.contains(u" dark "_s) ? QmBrightness::dark
                                                                       : QmBrightness::light);

        BidiText *shown = label(text, QmTextStyle::bodyMedium, 0, wrap, host.root.get());
        if (alignment != 0)
            shown->setAlignment(Qt::Alignment(alignment));
        if (!role.isEmpty())
            QmThemeContext::setColorRole(shown, role.toLatin1().constData());
        // sized reads the label's hints, so the label is shown and its size set before twinOf
        // copies that size.
        shown->show();
        shown->resize(sized(shown, size));
        QLabel *plain = twinOf(shown, host.root.get());

        const QImage ours = drawn(shown);
        // This is checked after a render, because it reports how the last paint was done. In
        // Arabic windows the keptInArabic column applies.
        QCOMPARE(shown->paintedFromKeptLayout(), arabic ? keptInArabic : kept);
        // A blank picture would match a blank twin, so ink is required first.
        QVERIFY(inked(ours));
        QCOMPARE(ours, drawn(plain));
        // Drawn again from the same layout.
        QCOMPARE(drawn(shown), ours);
    }

    // A label made later with the same text and size takes the layout another label made; what
    // differs between the two is its own.
    void sharesOnlyWhatIsTheSame_data()
    {
        QTest::addColumn<QStringList>("families"); // the second label's, empty: the first's
        QTest::addColumn<QString>("role");         // the second label's colour role
        QTest::addColumn<int>("alignment");        // the second label's, 0: the first's
        // Only the "same" row leaves the second label identical to the first, so only that row
        // expects identical pictures.
        QTest::addRow("same") << QStringList() << QString() << 0;
        QTest::addRow("other family") << QStringList{u"Noto Kufi Arabic"_s} << QString() << 0;
        QTest::addRow("other colour") << QStringList() << u"danger"_s << 0;
        QTest::addRow("other alignment")
            << QStringList() << QString() << int(Qt::AlignHCenter | Qt::AlignVCenter);
    }

    void sharesOnlyWhatIsTheSame()
    {
        QFETCH(QStringList, families);
        QFETCH(QString, role);
        QFETCH(int, alignment);
        testing::LabelHost host(u"ar"_s);
        const QString text = arabicName() + u" "_s + ltrPart(u"BK-2024-0815"_s);
        // Each label gets the same text, family and size, 60 by 10 larger than its hint, so two
        // calls give identical labels before any change.
        const auto make = [&] {
            BidiText *made = label(text, QmTextStyle::bodyMedium, 0, Wrap::no, host.root.get());
            QFont font = made->font();
            font.setFamilies({u"Noto Naskh Arabic"_s});
            made->setFont(font);
            made->show();
            made->resize(made->sizeHint() + QSize(60, 10));
            return made;
        };
        BidiText *first = make();
        const QImage firstDrawn = drawn(first);
        QVERIFY(first->paintedFromKeptLayout());

        BidiText *second = make();
        if (!families.isEmpty()) {
            QFont font = second->font();
            font.setFamilies(families);
            second->setFont(font);
        }
        if (!role.isEmpty())
            QmThemeContext::setColorRole(second, role.toLatin1().constData());
        if (alignment != 0)
            second->setAlignment(Qt::Alignment(alignment));
        // The second label is sized to match the first, so the only differences left are the
        // listed ones.
        second->resize(first->size());
        const QImage secondDrawn = drawn(second);
        QVERIFY(second->paintedFromKeptLayout());
        QCOMPARE(secondDrawn, drawn(twinOf(second, host.root.get())));
        // The pictures must be equal exactly when no difference was applied.
        QCOMPARE(secondDrawn == firstDrawn, families.isEmpty() && role.isEmpty() && !alignment);
        // The first label still draws its own.
        QCOMPARE(drawn(first), firstDrawn);
    }

    // Each change to the label is drawn as a plain label with the new settings draws it.
    void followsEachChange_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("change");
        for (const char *language : {"ar", "en"}) {
            for (const char *change :
                 {"text", "elided text", "font", "size", "wrapped size", "palette", "colour role",
                  "direction", "alignment", "wrap", "disabled"}) {
                QTest::addRow("%s %s", language, change)
                    << QString::fromLatin1(language) << QString::fromLatin1(change);
            }
        }
    }

    void followsEachChange()
    {
        QFETCH(QString, language);
        QFETCH(QString, change);
        testing::LabelHost host(language);
        const QString first =
            language == u"ar"_s ? arabicSentence() : u"Proof of payment, booking 4512"_s;
        const bool elided = change == u"elided text"_s;
        const bool wrapped = change == u"wrapped size"_s;
        BidiText *shown =
            label(first, QmTextStyle::bodyMedium, 0,
                  elided ? Wrap::elide : (wrapped ? Wrap::yes : Wrap::no), host.root.get());
        shown->show();
        // An elided label is cut to 160 pixels wide, so its text is elided before the change.
        shown->resize(elided ? QSize(160, shown->sizeHint().height()) : shown->sizeHint());
        const QImage before = drawn(shown);
        // Each change acts on a label whose first paint came from a kept layout.
        QVERIFY(shown->paintedFromKeptLayout());

        if (change == u"text"_s || elided) {
            setLabelText(shown,
                         language == u"ar"_s ? arabicName() + u" 2"_s : u"Statement line 17"_s);
        } else if (change == u"font"_s) {
            QmThemeContext::setTextStyle(shown, QmTextStyle::titleLarge);
        } else if (change == u"size"_s) {
            shown->resize(shown->width() + 120, shown->height() + 30);
        } else if (change == u"wrapped size"_s) {
            // The width and the height it needs are fixed before the resize, so the label wraps
            // onto more lines.
            const int width = shown->width() / 2;
            shown->resize(width, shown->heightForWidth(width));
        } else if (change == u"palette"_s) {
            QPalette palette = shown->palette();
            palette.setColor(QPalette::WindowText, QColor(0x12, 0x80, 0x40));
            shown->setPalette(palette);
        } else if (change == u"colour role"_s) {
            QmThemeContext::setColorRole(shown, "danger");
        } else if (change == u"direction"_s) {
            host.root->setLayoutDirection(host.root->isRightToLeft() ? Qt::LeftToRight
                                                                     : Qt::RightToLeft);
            // The label is widened so the text no longer fills it, and the side it starts from
            // shows.
            shown->resize(shown->width() + 80, shown->height());
        } else if (change == u"alignment"_s) {
            shown->resize(shown->width() + 80, shown->height());
            shown->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        } else if (change == u"wrap"_s) {
            shown->setWordWrap(true);
            // Both arguments are read from the width before the resize, so they describe the same
            // halved width.
            shown->resize(shown->width() / 2, shown->heightForWidth(shown->width() / 2));
        } else if (change == u"disabled"_s) {
            shown->setEnabled(false);
        }
        QLabel *plain = twinOf(shown, host.root.get());
        // twinOf does not copy the enabled state, so it is copied here.
        plain->setEnabled(shown->isEnabled());

        const QImage after = drawn(shown);
        // A disabled label must not draw from the kept layout; every other change must still draw
        // from it.
        QCOMPARE(shown->paintedFromKeptLayout(), change != u"disabled"_s);
        if (change != u"disabled"_s) // the theme may draw disabled text alike
            QVERIFY(after != before);
        QCOMPARE(after, drawn(plain));
    }
};

QTEST_MAIN(BidiTextPaintTest)
#include "tst_bidi_text_paint.moc"
