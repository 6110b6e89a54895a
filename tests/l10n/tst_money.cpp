/*
 * Tests the dinar helpers, which work in minor units where 100 make one dinar: display text, the
 * text put in an input field, parsing typed text back, and the money label per language. Input
 * text must read back through parseDinarToMinor to the same amount. The parser refuses anything
 * outside a narrow format.
 */
#include "l10n/money.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// U+202F, the narrow no-break space that groups thousands.
const QString nnbsp(QChar(0x202F));
}

class TestMoney : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void format_data()
    {
        QTest::addColumn<qint64>("minor");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << u"0"_s;
        // Grouping starts at five digits: 9999 has no separator and 10 000 has one; zero centimes
        // are left out.
        QTest::newRow("9999 dinars, no separator") << qint64(999900) << u"9999"_s;
        QTest::newRow("10 000 dinars") << qint64(1000000) << (u"10"_s + nnbsp + u"000"_s);
        QTest::newRow("millions with centimes")
            << qint64(123456789) << (u"1"_s + nnbsp + u"234"_s + nnbsp + u"567,89"_s);
        QTest::newRow("negative") << qint64(-150) << u"-1,50"_s;
        QTest::newRow("one centime") << qint64(1) << u"0,01"_s;
        // Centimes always take two digits: 1205 gives 12,05, not 12,5.
        QTest::newRow("5 centimes pad") << qint64(1205) << u"12,05"_s;
        QTest::newRow("negative grouped") << qint64(-1234500) << (u"-12"_s + nnbsp + u"345"_s);
        // The smallest qint64, -9223372036854775808, has no positive counterpart in qint64; its
        // text is the value over 100, grouped, with 08 centimes.
        QTest::newRow("smallest integer does not overflow")
            << std::numeric_limits<qint64>::min()
            << (u"-92"_s + nnbsp + u"233"_s + nnbsp + u"720"_s + nnbsp + u"368"_s + nnbsp +
                u"547"_s + nnbsp + u"758,08"_s);
    }
    void format()
    {
        QFETCH(qint64, minor);
        QFETCH(QString, text);
        QCOMPARE(formatDinarAmount(minor), text);
    }

    void inputText_data()
    {
        QTest::addColumn<qint64>("minor");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << qint64(1250000) << u"12500"_s;
        // Input text has no grouping and keeps the comma before centimes.
        QTest::newRow("centimes") << qint64(125050) << u"1250,50"_s;
        QTest::newRow("zero") << qint64(0) << u"0"_s;
    }
    void inputText()
    {
        QFETCH(qint64, minor);
        QFETCH(QString, text);
        QCOMPARE(dinarInputText(minor), text);
        // What the field shows reads back to the same amount.
        QCOMPARE(parseDinarToMinor(text), std::optional<qint64>(minor));
    }

    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("minor"); // -1: absent
        // A single decimal digit means tens of centimes, so 1 250,5 is 125050.
        QTest::newRow("space and one decimal") << u"1 250,5"_s << qint64(125050);
        QTest::newRow("five centimes") << u"0,05"_s << qint64(5);
        // 1000000 dinars is the largest accepted amount; one centime more is refused.
        QTest::newRow("the maximum") << u"1000000"_s << qint64(100000000);
        QTest::newRow("just over the maximum") << u"1000000,01"_s << qint64(-1);
        QTest::newRow("point and nothing") << u"12."_s << qint64(-1);
        // A point also works as the decimal separator, but only with digits after it.
        QTest::newRow("point") << u"12.75"_s << qint64(1275);
        QTest::newRow("surrounding blanks") << u"  42  "_s << qint64(4200);
        // Groups may be split by a no-break space U+00A0 or a narrow one as well as an ordinary
        // space.
        QTest::newRow("no-break and narrow spaces")
            << (u"1"_s + QChar(0x00A0) + u"234"_s + nnbsp + u"5"_s) << qint64(1234500);
        QTest::newRow("formatted amount reads back")
            << (u"10"_s + nnbsp + u"000"_s) << qint64(1000000);
        // No sign is accepted, so a negative amount cannot be typed.
        QTest::newRow("minus sign") << u"-5"_s << qint64(-1);
        QTest::newRow("letters") << u"12a"_s << qint64(-1);
        QTest::newRow("three decimals") << u"1,005"_s << qint64(-1);
        // At most twelve digits are read, leading zeros included: thirteen fail even when the
        // value is 1.
        QTest::newRow("twelve digits") << u"000000000012"_s << qint64(1200);
        QTest::newRow("thirteen digits") << u"0000000000001"_s << qint64(-1);
        QTest::newRow("empty") << u""_s << qint64(-1);
        QTest::newRow("only a comma") << u","_s << qint64(-1);
        QTest::newRow("two separators") << u"1,2,3"_s << qint64(-1);
        // Only ASCII digits count.
        QTest::newRow("Arabic-Indic digits") << u"\u0661\u0662"_s << qint64(-1);
        QTest::newRow("leading decimal") << u",5"_s << qint64(-1);
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(qint64, minor);
        const std::optional<qint64> expected =
            minor < 0 ? std::nullopt : std::optional<qint64>(minor);
        QCOMPARE(parseDinarToMinor(text), expected);
    }

    void moneyPerLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text");
        // The amount sits between U+2066 and U+2069, a left-to-right isolate, so it keeps its
        // order inside Arabic text.
        QTest::newRow("ar") << u"ar"_s << u"\u20662500\u2069 دج"_s;
        QTest::newRow("fr") << u"fr"_s << u"\u20662500\u2069 DA"_s;
        QTest::newRow("en") << u"en"_s << u"\u20662500\u2069 DA"_s;
        // Only ar gets the Arabic currency sign; every other code, supported or not, gets DA.
        QTest::newRow("other code") << u"de"_s << u"\u20662500\u2069 DA"_s;
    }
    void moneyPerLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, text);
        QCOMPARE(moneyText(language, 250000), text);
    }
};

QTEST_GUILESS_MAIN(TestMoney)
#include "tst_money.moc"
