/*
 * Checks the table of 58 wilayas and the name lookup over it: table walks the rows in order, and
 * name runs one lookup per row of codes and languages.
 */
#include "packages/map/wilayas.h"

#include <QSet>
#include <QTest>

class TestWilayas : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void table()
    {
        // Codes run "01".."58" in order, every row has both names, no name twice.
        QSet<QString> arabic;
        QSet<QString> latin;
        // The loop runs over the table's actual size, so the code check also fixes the row order.
        for (int i = 0; i < int(wilayas.size()); ++i) {
            const Wilaya &w = wilayas[size_t(i)];
            // Row i must carry code i + 1 padded to two digits with a zero, so row 0 is 01 and row
            // 57 is 58.
            QCOMPARE(QString::fromLatin1(w.code),
                     QStringLiteral("%1").arg(i + 1, 2, 10, QChar('0')));
            QVERIFY(!QString::fromUtf8(w.arabic).trimmed().isEmpty());
            QVERIFY(!QString::fromUtf8(w.latin).trimmed().isEmpty());
            arabic.insert(QString::fromUtf8(w.arabic));
            latin.insert(QString::fromUtf8(w.latin));
        }
        // Sets keep one copy of each name, so 58 in each means 58 distinct Arabic and 58 distinct
        // Latin names.
        QCOMPARE(arabic.size(), 58);
        QCOMPARE(latin.size(), 58);
    }

    void name_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("expected");
        QTest::newRow("16 ar") << "16"
                               << "ar" << QString::fromUtf8("الجزائر");
        QTest::newRow("16 fr") << "16"
                               << "fr"
                               << "Alger";
        // English gets the Latin name, as does an unknown language such as de.
        QTest::newRow("16 en") << "16"
                               << "en"
                               << "Alger";
        QTest::newRow("first") << "01"
                               << "fr"
                               << "Adrar";
        QTest::newRow("last ar") << "58"
                                 << "ar" << QString::fromUtf8("المنيعة");
        QTest::newRow("accented latin") << "06"
                                        << "en" << QString::fromUtf8("Béjaïa");
        QTest::newRow("apostrophe") << "28"
                                    << "fr"
                                    << "M'Sila";
        QTest::newRow("unknown language gives latin") << "31"
                                                      << "de"
                                                      << "Oran";
        // Only an exact two-digit code matches: an unpadded, out-of-range, blank-padded or empty
        // code comes back unchanged.
        QTest::newRow("one digit is not padded") << "5"
                                                 << "ar"
                                                 << "5";
        QTest::newRow("past the end") << "59"
                                      << "fr"
                                      << "59";
        QTest::newRow("blank around") << " 16"
                                      << "fr"
                                      << " 16";
        QTest::newRow("empty") << ""
                               << "ar"
                               << "";
    }
    void name()
    {
        QFETCH(QString, code);
        QFETCH(QString, lang);
        QFETCH(QString, expected);
        QCOMPARE(wilayaName(code, lang), expected);
    }
};

QTEST_GUILESS_MAIN(TestWilayas)
#include "tst_wilayas.moc"
