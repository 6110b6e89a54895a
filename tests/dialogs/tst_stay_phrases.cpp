/*
 * Checks the counted phrases for nights, guests and a unit's capacity in English, French and
 * Arabic against fixed text for each count. Each data row gives a language, a count and the three
 * phrases expected; the test compares nightsPhrase, guestsPhrase and the language's DialogStrings
 * capacity with them.
 */
#include "l10n/tables/dialog_strings.h"
#include "ui/desk/dialogs/stay_phrases.h"

#include <QTest>

// The shared counted phrases by each language's plural rules.
class TestStayPhrases : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void countsByThePluralRules_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<qint64>("n");
        QTest::addColumn<QString>("nights");
        QTest::addColumn<QString>("guests");
        QTest::addColumn<QString>("capacity");
        QTest::newRow("en 1") << "en" << qint64(1) << "1 night"
                              << "1 guest"
                              << "This unit sleeps 1 guest at most";
        QTest::newRow("en 2") << "en" << qint64(2) << "2 nights"
                              << "2 guests"
                              << "This unit sleeps 2 guests at most";
        // French treats 0 like 1, with the singular noun; 29 takes the plural.
        QTest::newRow("fr 0") << "fr" << qint64(0) << "0 nuit"
                              << "0 invité"
                              << "Cette unité accueille 0 invité au maximum";
        QTest::newRow("fr 1") << "fr" << qint64(1) << "1 nuit"
                              << "1 invité"
                              << "Cette unité accueille 1 invité au maximum";
        QTest::newRow("fr 29") << "fr" << qint64(29) << "29 nuits"
                               << "29 invités"
                               << "Cette unité accueille 29 invités au maximum";
        // Arabic rows cover one, two, few (3 and 10), many (11) and other (100); for 1 and 2 the
        // number is not written as digits, only the word form carries it.
        QTest::newRow("ar 1") << "ar" << qint64(1) << "ليلة"
                              << "ضيف واحد"
                              << "هذه الوحدة تتسع لضيف واحد كحد أقصى";
        QTest::newRow("ar 2") << "ar" << qint64(2) << "ليلتان"
                              << "ضيفان"
                              << "هذه الوحدة تتسع لضيفين كحد أقصى";
        // In the capacity sentence the counted forms 3 and up take a separate prefix before the
        // digits, unlike the attached form used for 1 and 2.
        QTest::newRow("ar 3 (few)") << "ar" << qint64(3) << "3 ليالٍ"
                                    << "3 ضيوف"
                                    << "هذه الوحدة تتسع لـ 3 ضيوف كحد أقصى";
        QTest::newRow("ar 10 (few)") << "ar" << qint64(10) << "10 ليالٍ"
                                     << "10 ضيوف"
                                     << "هذه الوحدة تتسع لـ 10 ضيوف كحد أقصى";
        QTest::newRow("ar 11 (many)") << "ar" << qint64(11) << "11 ليلة"
                                      << "11 ضيفاً"
                                      << "هذه الوحدة تتسع لـ 11 ضيفاً كحد أقصى";
        QTest::newRow("ar 100 (other)") << "ar" << qint64(100) << "100 ليلة"
                                        << "100 ضيفاً"
                                        << "هذه الوحدة تتسع لـ 100 ضيفاً كحد أقصى";
        // An unlisted code such as de gives the Arabic text, so Arabic is the fallback language.
        QTest::newRow("unknown reads as ar") << "de" << qint64(2) << "ليلتان"
                                             << "ضيفان"
                                             << "هذه الوحدة تتسع لضيفين كحد أقصى";
    }

    void countsByThePluralRules()
    {
        QFETCH(QString, lang);
        QFETCH(qint64, n);
        QFETCH(QString, nights);
        QFETCH(QString, guests);
        QFETCH(QString, capacity);
        QCOMPARE(nightsPhrase(lang, n), nights);
        QCOMPARE(guestsPhrase(lang, n), guests);
        // Capacity comes from the per-language string table rather than a free function, so this
        // row checks that table follows the same rules.
        QCOMPARE(DialogStrings::forLanguage(lang).capacity(n), capacity);
    }
};

QTEST_MAIN(TestStayPhrases)
#include "tst_stay_phrases.moc"
