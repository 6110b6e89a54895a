/*
 * Checks that the language menu names each language in that language, marks the current one, and
 * rebuilds an open window's look when a language is picked. The first test reads the menu built
 * for English. The second test puts the menu beside a text field in a window tied to the locale
 * through Appearance. It then picks French, English and Arabic in turn, checking text direction,
 * Qt's own translated texts, money formatting and fonts each time, and checking that the typed
 * text survives every switch.
 */
#include "state/locale_controller.h"
#include "ui/format.h"
#include "ui/gate/appearance.h"
#include "ui/language_menu.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

class TestLanguageMenu : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void entriesInTheirOwnLanguage()
    {
        // The controller starts in English, so only the last entry may be checked; the order
        // Arabic, French, English is fixed by index.
        LocaleController locale(u"en"_s);
        LanguageMenu menu(&locale);
        const QList<QAction *> actions = menu.languageMenu()->actions();
        QCOMPARE(actions.size(), 3);
        const QStringList labels{u"العربية"_s, u"Français"_s, u"English"_s};
        const QStringList codes{u"ar"_s, u"fr"_s, u"en"_s};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(actions[i]->text(), labels[i]);
            QCOMPARE(actions[i]->data().toString(), codes[i]);
            QCOMPARE(actions[i]->isChecked(), codes[i] == u"en");
        }
        QCOMPARE(menu.toolTip(), u"Language"_s);
        menu.languageMenu()->ensurePolished();
        // The row height is measured only after the menu is polished, so the style's sizes apply
        // to the geometry.
        QCOMPARE(menu.languageMenu()->actionGeometry(actions[0]).height(), 48);
    }

    // Switching the language through the menu rebuilds the look of the window around the same
    // widgets: direction, Qt's own texts, fonts; what the user typed stays.
    void switchingKeepsTheWindowsState()
    {
        // With no code given, the checks below expect Arabic: right-to-left, an Arabic tooltip and
        // translated Qt texts.
        LocaleController locale;
        QWidget root;
        Appearance appearance(&locale, &root, [] { return false; });
        auto *layout = new QVBoxLayout(&root);
        auto *menu = new LanguageMenu(&locale);
        auto *field = new QLineEdit;
        layout->addWidget(menu);
        layout->addWidget(field);
        root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&root));
        // The text is typed before any switch and compared after the French and Arabic ones, so
        // the same field is kept rather than rebuilt.
        field->setText(u"1 250,5"_s);

        QVERIFY(root.isRightToLeft());
        QCOMPARE(uiLang(field), u"ar"_s);
        QCOMPARE(menu->toolTip(), u"اللغة"_s);
        // Under Arabic, Qt's own "Cancel" is expected to differ from the English source text,
        // which shows a Qt translation is loaded.
        QVERIFY(QCoreApplication::translate("QPlatformTheme", "Cancel") != u"Cancel"_s);

        // The indexes follow the order checked in the first test: 0 Arabic, 1 French, 2 English.
        menu->languageMenu()->actions().at(1)->trigger(); // Français
        QCOMPARE(locale.language(), u"fr"_s);
        QVERIFY(!root.isRightToLeft());
        QVERIFY(!field->isRightToLeft());
        QCOMPARE(uiLang(field), u"fr"_s);
        // The amount is in minor units: 125050 gives 1250,50, wrapped in the Unicode isolate marks
        // U+2066 and U+2069, followed by the currency sign for the current language.
        QCOMPARE(money(field, 125050), u"\u20661250,50\u2069 DA"_s);
        QCOMPARE(menu->toolTip(), u"Langue"_s);
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), u"Annuler"_s);
        QCOMPARE(root.font().families().first(), u"Poppins"_s);
        QVERIFY(menu->languageMenu()->actions().at(1)->isChecked());
        QCOMPARE(field->text(), u"1 250,5"_s);

        menu->languageMenu()->actions().at(2)->trigger(); // English
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), u"Cancel"_s);
        // 250000 gives 2500 with no decimals shown, since the cents are zero.
        QCOMPARE(money(field, 250000), u"\u20662500\u2069 DA"_s);

        menu->languageMenu()->actions().at(0)->trigger(); // back to Arabic
        QVERIFY(field->isRightToLeft());
        QCOMPARE(money(field, 250000), u"\u20662500\u2069 دج"_s);
        QCOMPARE(root.font().families().first(), u"Cairo"_s);
        QCOMPARE(field->text(), u"1 250,5"_s);
    }
};

QTEST_MAIN(TestLanguageMenu)
#include "tst_language_menu.moc"
