/*
 * Checks the front desk's text tables by language. The data table pairs each language and count
 * with the expected night and guest texts, and `counted` checks both against one table from
 * `DeskStrings::forLanguage`. `placeholders` fills named values into keyed texts and checks that
 * an unknown key comes back unchanged.
 */
#include "l10n/tables/desk_strings.h"

#include <QTest>

// Counted texts of the front desk follow each language's plural rules, the count inside.
class TestDeskStrings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void counted_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<qint64>("n");
        QTest::addColumn<QString>("nights");
        QTest::addColumn<QString>("guests");
        // Arabic rows cover 0, 1, 2, 3, 10 and 11. The texts for 1 and 2 carry no digit, while the
        // others start with the count, so each row checks which form a count picks.
        QTest::newRow("ar 1") << "ar" << qint64(1) << QStringLiteral("ليلة")
                              << QStringLiteral("ضيف واحد");
        QTest::newRow("ar 2") << "ar" << qint64(2) << QStringLiteral("ليلتان")
                              << QStringLiteral("ضيفان");
        QTest::newRow("ar 3") << "ar" << qint64(3) << QStringLiteral("3 ليالٍ")
                              << QStringLiteral("3 ضيوف");
        QTest::newRow("ar 10") << "ar" << qint64(10) << QStringLiteral("10 ليالٍ")
                               << QStringLiteral("10 ضيوف");
        QTest::newRow("ar 11") << "ar" << qint64(11) << QStringLiteral("11 ليلة")
                               << QStringLiteral("11 ضيفاً");
        QTest::newRow("ar 0") << "ar" << qint64(0) << QStringLiteral("0 ليلة")
                              << QStringLiteral("0 ضيفاً");
        QTest::newRow("fr 1") << "fr" << qint64(1) << "1 nuit" << QStringLiteral("1 invité");
        QTest::newRow("fr 2") << "fr" << qint64(2) << "2 nuits" << QStringLiteral("2 invités");
        QTest::newRow("en 1") << "en" << qint64(1) << "1 night"
                              << "1 guest";
        QTest::newRow("en 5") << "en" << qint64(5) << "5 nights"
                              << "5 guests";
        // "de" has no rows of its own and expects the same texts as "ar 2", so a language outside
        // the table reads Arabic.
        QTest::newRow("other language reads Arabic")
            << "de" << qint64(2) << QStringLiteral("ليلتان") << QStringLiteral("ضيفان");
    }

    void counted()
    {
        QFETCH(QString, language);
        QFETCH(qint64, n);
        QFETCH(QString, nights);
        QFETCH(QString, guests);
        // One table answers both calls, so nights and guests for a row always come from the same
        // language.
        const DeskStrings text = DeskStrings::forLanguage(language);
        QCOMPARE(text.nights(n), nights);
        QCOMPARE(text.guests(n), guests);
    }

    void placeholders()
    {
        const DeskStrings fr = DeskStrings::forLanguage("fr");
        // The French and Arabic texts differ in spacing before "%", so each language's own text is
        // checked rather than a shared pattern.
        QCOMPARE(fr("discount_pct", {{"pct", "10"}}), QStringLiteral("Remise (10 %)"));
        QCOMPARE(DeskStrings::forLanguage("ar")("discount_pct", {{"pct", "10"}}),
                 QStringLiteral("التخفيض (10%)"));
        // One call fills two placeholders, "day" and "n", into the same text.
        QCOMPARE(
            fr("early_body", {{"day", "lundi 5 janvier"}, {"n", "2"}}),
            QStringLiteral("Départ prévu : lundi 5 janvier. Les nuits restantes (2) sont "
                           "libérées tout de suite pour de nouvelles réservations ; le montant "
                           "reste inchangé selon les règles du départ anticipé."));
        // With no placeholders given and no such key, the key itself is returned.
        QCOMPARE(fr("no_such_key"), QStringLiteral("no_such_key"));
    }
};

QTEST_MAIN(TestDeskStrings)
#include "tst_desk_strings.moc"
