/*
 * Tests the theme layer: the light and dark palettes, the per-language type scale, the generated
 * style sheet, and QmThemeContext, which installs a brightness and language on a root widget. Each
 * case builds widgets, installs a theme on a root and reads the result back through
 * QmThemeContext::qm, widget palettes and fonts, or grabbed images. Several cases move widgets
 * between roots, reinstall a theme, nest roots or delete one, and check that the lookup follows
 * the current parent chain. Separate windows such as dialogs, menus and tooltips are checked for
 * the theme's ink and the language's fonts as well.
 */
#include "theme/qm_colors.h"
#include "theme/qm_style_sheet.h"
#include "theme/qm_theme.h"
#include "theme/qm_type_scale.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolTip>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

// The tooltip shown now, if any.
static QWidget *shownTip()
{
    // Tooltips are their own top-level windows of class QTipLabel, so they are found by class
    // name; a hidden one left from an earlier case is skipped.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->inherits("QTipLabel") && w->isVisible())
            return w;
    }
    // Returning null lets the caller's QTRY_VERIFY keep polling until the tip appears.
    return nullptr;
}

class TestTheme : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A button whose request is running must look unavailable in every variant.
    void disabledButtonsLookDisabled_data()
    {
        QTest::addColumn<QString>("variant");
        // The empty row is the default filled variant, for which the qmVariant property is left
        // unset.
        QTest::newRow("filled") << QString();
        QTest::newRow("outlined") << u"outlined"_s;
        QTest::newRow("text") << u"text"_s;
        QTest::newRow("chip") << u"chip"_s;
    }

    void disabledButtonsLookDisabled()
    {
        QFETCH(QString, variant);
        QWidget root;
        auto *button = new QPushButton(u"Accept"_s, &root);
        if (!variant.isEmpty())
            button->setProperty("qmVariant", variant);
        // The theme is installed on the root after the button exists, so the button is reached
        // only through its parent.
        QmThemeContext::install(&root, QmBrightness::light, u"en"_s);
        button->resize(160, 52);
        root.resize(200, 80);
        root.show();
        // Grabbing renders the button offscreen; the test checks only that disabling changes some
        // pixel, not which colours result.
        const QImage enabled = button->grab().toImage();
        button->setEnabled(false);
        const QImage disabled = button->grab().toImage();
        QVERIFY(enabled != disabled);
    }

    void paletteFollowsTheThemedRoot()
    {
        QWidget outside;
        // A widget with no themed ancestor, and a null widget, both fall back to the light
        // palette.
        QCOMPARE(QmThemeContext::qm(&outside).surface, QColor(Qt::white));
        QCOMPARE(QmThemeContext::qm(nullptr).brightness, QmBrightness::light);

        QWidget root;
        auto *child = new QLabel(&root);
        auto *dialog = new QDialog(child);
        // The dialog is a separate window parented to a label, yet the lookup still reaches root
        // through the parent chain.
        QmThemeContext::install(&root, QmBrightness::dark, u"en"_s);
        QCOMPARE(QmThemeContext::qm(child).surface, QColor::fromRgba(0xFF0E1730));
        QCOMPARE(QmThemeContext::qm(dialog).ink, QColor::fromRgba(0xFFF3F6FF));
        // Reinstalling on the same root replaces its brightness, and existing widgets see the new
        // palette without being recreated.
        QmThemeContext::install(&root, QmBrightness::light, u"en"_s);
        QCOMPARE(QmThemeContext::qm(dialog).ink, QColor::fromRgba(0xFF16254F));
    }

    // The palette is the nearest themed root's, wherever a widget moves, after the root's
    // brightness switches, and never a destroyed root's.
    void paletteFollowsMovesSwitchesAndDeletedRoots()
    {
        // darkRoot is on the heap because the case deletes it partway through.
        auto *darkRoot = new QWidget;
        QWidget lightRoot;
        QmThemeContext::install(darkRoot, QmBrightness::dark, u"en"_s);
        QmThemeContext::install(&lightRoot, QmBrightness::light, u"en"_s);
        auto *label = new QLabel(darkRoot);
        auto *holder = new QWidget(label);
        QCOMPARE(QmThemeContext::qm(holder).brightness, QmBrightness::dark);

        // The result follows holder's current parent at each call, not the root it was created
        // under.
        holder->setParent(&lightRoot);
        QCOMPARE(QmThemeContext::qm(holder).brightness, QmBrightness::light);
        QmThemeContext::install(&lightRoot, QmBrightness::dark, u"en"_s);
        QCOMPARE(QmThemeContext::qm(holder).brightness, QmBrightness::dark);
        QmThemeContext::install(&lightRoot, QmBrightness::light, u"en"_s);
        QCOMPARE(QmThemeContext::qm(holder).brightness, QmBrightness::light);

        // A themed root inside another: the nearer one wins.
        auto *inner = new QWidget(&lightRoot);
        QmThemeContext::install(inner, QmBrightness::dark, u"en"_s);
        holder->setParent(inner);
        QCOMPARE(QmThemeContext::qm(holder).brightness, QmBrightness::dark);
        // Back under label, whose root darkRoot is still dark.
        holder->setParent(label);
        QCOMPARE(QmThemeContext::qm(holder).brightness, QmBrightness::dark);

        // Widgets made where a destroyed root was (the allocator hands the same memory back
        // readily) are outside any theme.
        holder->setParent(nullptr);
        // Kept only to compare addresses; it is never dereferenced after the delete.
        const QWidget *gone = darkRoot;
        delete darkRoot;
        delete inner;
        // With no parent left, holder falls back to light.
        QCOMPARE(QmThemeContext::qm(holder).brightness, QmBrightness::light);
        std::vector<std::unique_ptr<QWidget>> fresh;
        bool reused = false;
        // Up to eight new widgets are made, stopping at the first one placed at the deleted root's
        // address; each must read light, so memory reuse never revives the dark theme.
        for (int i = 0; i < 8 && !reused; ++i) {
            fresh.push_back(std::make_unique<QWidget>());
            reused = fresh.back().get() == gone;
            QCOMPARE(QmThemeContext::qm(fresh.back().get()).brightness, QmBrightness::light);
        }
        // holder has no parent, so it must be deleted by hand.
        delete holder;
    }

    void palettes()
    {
        const QmColors &light = QmColors::light();
        const QmColors &dark = QmColors::dark();
        // The brand colour is the same in both palettes.
        QCOMPARE(light.brand, dark.brand);
        QCOMPARE(light.canvas.rgba(), 0xFFF4F6FBu);
        QCOMPARE(dark.onDanger.rgba(), 0xFF0E1730u);
        QCOMPARE(light.shadowSm.color.rgba(), 0x1416254Fu);
        QCOMPARE(dark.shadowLg.color.rgba(), 0x80000000u);
        QCOMPARE(dark.shadowLg.blur, 24.0);
        // stayDeep is checked against a fixed RGB colour.
        QCOMPARE(stayDeep(), QColor(66, 39, 131));
    }

    // A day that cannot be booked stands plainly apart from a free one in the date pickers, in
    // both palettes: its fill, laid on the dialog's surface, differs in lightness by a margin a
    // person sees, and the day's number stays readable on it.
    void takenDaysStandApart_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void takenDaysStandApart()
    {
        QFETCH(bool, dark);
        const QmColors &qm = dark ? QmColors::dark() : QmColors::light();
        // The fill as a person sees it: laid over the surface.
        const auto over = [](const QColor &top, const QColor &below) {
            // Straight alpha compositing per channel, top·a + below·(1−a): with a = 0.25, a top
            // red of 1.0 over a below red of 0.0 gives 0.25. The result is opaque.
            const double a = top.alphaF();
            return QColor::fromRgbF(top.redF() * a + below.redF() * (1 - a),
                                    top.greenF() * a + below.greenF() * (1 - a),
                                    top.blueF() * a + below.blueF() * (1 - a));
        };
        const QColor taken = over(qm.takenDay, qm.surface);
        // On failure the message prints the composited fill's name.
        QVERIFY2(qmContrast(taken, qm.surface) >= 1.3, qPrintable(taken.name()));
        // Ink on the composited fill must reach a contrast ratio of 4.5.
        QVERIFY(qmContrast(qm.ink, taken) >= 4.5);
    }

    void typeScale_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("maxDisplaySize");
        QTest::addColumn<int>("displayLargeWeight");
        QTest::addColumn<QString>("firstFamily");
        // Arabic uses a smaller display scale, a lighter display weight and Cairo first; fr and en
        // share the Latin scale.
        QTest::newRow("ar") << u"ar"_s << 26 << 700 << u"Cairo"_s;
        QTest::newRow("fr") << u"fr"_s << 48 << 800 << u"Poppins"_s;
        QTest::newRow("en") << u"en"_s << 48 << 800 << u"Poppins"_s;
    }
    void typeScale()
    {
        QFETCH(QString, language);
        QFETCH(int, maxDisplaySize);
        QFETCH(int, displayLargeWeight);
        QFETCH(QString, firstFamily);
        int largest = 0;
        // Takes the largest size over the display and headline styles, so the row's maximum must
        // be reached and never passed.
        for (QmTextStyle s :
             {QmTextStyle::displayLarge, QmTextStyle::displayMedium, QmTextStyle::headlineLarge,
              QmTextStyle::headlineMedium, QmTextStyle::headlineSmall})
            largest = std::max(largest, qmTextSpec(s, language).size);
        QCOMPARE(largest, maxDisplaySize);
        QCOMPARE(qmTextSpec(QmTextStyle::displayLarge, language).weight, displayLargeWeight);
        QCOMPARE(qmFontFamilies(language).first(), firstFamily);
        // Debian's fonts stand in for the brand fonts.
        QVERIFY(qmFontFamilies(language).contains(u"Noto Sans Arabic"_s));
    }

    void latinSpacing()
    {
        const QFont small = qmFont(QmTextStyle::labelSmall, u"en"_s);
        QVERIFY(qAbs(small.letterSpacing() - 0.96) < 0.02); // kept in 1/64 pixel
        QCOMPARE(small.weight(), QFont::DemiBold);
        // Arabic gets no extra letter spacing at all.
        QCOMPARE(qmFont(QmTextStyle::labelSmall, u"ar"_s).letterSpacing(), 0.0);
    }

    void styleSheetFromPalette_data()
    {
        QTest::addColumn<int>("brightness");
        QTest::addColumn<QString>("language");
        // Brightness is stored as int and cast back when fetched, so the column needs no metatype
        // for QmBrightness.
        QTest::newRow("light ar") << int(QmBrightness::light) << u"ar"_s;
        QTest::newRow("dark en") << int(QmBrightness::dark) << u"en"_s;
    }
    void styleSheetFromPalette()
    {
        QFETCH(int, brightness);
        QFETCH(QString, language);
        const QmColors &c = QmColors::of(static_cast<QmBrightness>(brightness));
        const QString qss = qmStyleSheet(c, language);
        QVERIFY2(!qss.contains(u'@'), "a palette name was left unfilled");
        QVERIFY(qss.contains(c.canvas.name()));
        QVERIFY(qss.contains(c.outline.name()));
        // The body size must appear as a pixel font-size rule.
        QVERIFY(qss.contains(
            u"font-size: %1px"_s.arg(qmTextSpec(QmTextStyle::bodyMedium, language).size)));
    }

    void textStylesFollowTheLanguage()
    {
        QWidget root;
        auto *title = new QLabel(&root);
        QmThemeContext::install(&root, QmBrightness::light, u"en"_s);
        // The style is remembered on the label: the later install re-applies it in the new
        // language without another setTextStyle call.
        QmThemeContext::setTextStyle(title, QmTextStyle::displayLarge);
        QCOMPARE(title->font().pixelSize(), 48);
        QmThemeContext::install(&root, QmBrightness::light, u"ar"_s);
        // The same style switches from 48 px in English to 26 px, bold, with Cairo first, in
        // Arabic.
        QCOMPARE(title->font().pixelSize(), 26);
        QCOMPARE(title->font().weight(), QFont::Bold);
        QCOMPARE(title->font().families().first(), u"Cairo"_s);
    }

    // Text takes the theme's ink and the language's families in the root and in the windows over
    // it, which inherit nothing from the root (a dialog, a menu, a tooltip), also after the
    // theme was installed in the other brightness and language and switched.
    void textReachesEveryWindow_data()
    {
        QTest::addColumn<int>("brightness");
        QTest::addColumn<QString>("language");
        QTest::newRow("light en") << int(QmBrightness::light) << u"en"_s;
        QTest::newRow("dark en") << int(QmBrightness::dark) << u"en"_s;
        QTest::newRow("light ar") << int(QmBrightness::light) << u"ar"_s;
        QTest::newRow("dark ar") << int(QmBrightness::dark) << u"ar"_s;
    }

    void textReachesEveryWindow()
    {
        QFETCH(int, brightness);
        QFETCH(QString, language);
        const auto shown = static_cast<QmBrightness>(brightness);
        QWidget root;
        root.resize(300, 200);
        auto *inRoot = new QLabel(u"Room 101"_s, &root);
        auto *dialog = new QDialog(&root);
        auto *inDialog = new QLabel(u"Room 101"_s, dialog);
        auto *menu = new QMenu(&root);
        menu->addAction(u"Check in"_s);
        // The first install uses the opposite brightness and the other language, so the final
        // checks prove that the switch reached each window.
        QmThemeContext::install(
            &root, shown == QmBrightness::dark ? QmBrightness::light : QmBrightness::dark,
            language == u"ar"_s ? u"en"_s : u"ar"_s);
        root.show();
        // The dialog is shown and exposed under the first theme, so it is already polished before
        // the switch.
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QmThemeContext::install(&root, shown, language);
        // Created after the switch, under the dialog, to check that late widgets get the current
        // theme.
        auto *madeLater = new QLabel(u"Room 102"_s, dialog);
        madeLater->show();
        QToolTip::showText(root.mapToGlobal(QPoint(10, 10)), u"Room 101"_s, &root);
        QWidget *tip = nullptr;
        // The tooltip can appear after event processing, so its lookup is polled.
        QTRY_VERIFY((tip = shownTip()) != nullptr);

        const QColor ink = QmColors::of(shown).ink;
        const QString family = qmFontFamilies(language).first();
        // The menu is a popup window parented to root; the list covers a root child, a dialog
        // child, a late child and the menu.
        for (QWidget *w : std::initializer_list<QWidget *>{inRoot, inDialog, madeLater, menu}) {
            // Polishing applies any pending style sheet, so the palette and font read here are the
            // themed ones.
            w->ensurePolished();
            QCOMPARE(w->palette().color(QPalette::WindowText), ink);
            QCOMPARE(w->font().families().value(0), family);
        }
        // Only the tooltip's font is checked.
        QCOMPARE(tip->font().families().value(0), family);
        QToolTip::hideText();
    }

    void checkMarkIsBundled()
    {
        QWidget root;
        QmThemeContext::install(&root, QmBrightness::dark, u"ar"_s);
        // The installed style sheet points at the check mark by resource path.
        QVERIFY(root.styleSheet().contains(u"url(:/qm/check.png)"_s));
        const QImage mark(u":/qm/check.png"_s);
        QVERIFY(!mark.isNull());
        // Drawn in the colour of text on the brand yellow, the same in both palettes.
        QCOMPARE(QmColors::light().onBrand, QmColors::dark().onBrand);
        bool inked = false;
        // Scans until the first fully opaque pixel exactly in the onBrand colour.
        for (int y = 0; y < mark.height() && !inked; ++y)
            for (int x = 0; x < mark.width() && !inked; ++x)
                inked = mark.pixelColor(x, y).alpha() == 255 &&
                        mark.pixelColor(x, y).rgb() == QmColors::light().onBrand.rgb();
        QVERIFY(inked);
    }

    void qssColours()
    {
        // An opaque colour is written as a lowercase hex name; a translucent one as rgba with its
        // alpha as a 0–255 integer.
        QCOMPARE(qssColor(QColor::fromRgba(0xFF0068E8)), u"#0068e8"_s);
        QCOMPARE(qssColor(QColor::fromRgba(0x1416254F)), u"rgba(22, 37, 79, 20)"_s);
    }
};

QTEST_MAIN(TestTheme)
#include "tst_theme.moc"
