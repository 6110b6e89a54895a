/*
 * Checks the invoice and stay-report HTML and the report and guest-register CSV built by the
 * documents code, mostly from the shared fixtures. Whole documents are compared with golden files
 * on disk. The other tests build JSON variants with the local with() and withLine() helpers and
 * look for exact fragments of the output. Malformed input must surface as a FormatError from the
 * HTML builders, which throwsFormatError() turns into a yes or no, while the CSV builders write
 * missing values as "null" and do not fail.
 */
#include "l10n/documents.h"

#include "domain/format_error.h"
#include "l10n/document_fixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace docfixtures;

namespace {

// The golden files beside this source. The compiler is given source paths relative to the build
// folder, which holds the test programs' folder.
QDir goldenFolder()
{
    // applicationDirPath() is the test program's folder; one level up is the build folder that the
    // relative __FILE__ path starts from.
    const QDir buildRoot(QCoreApplication::applicationDirPath() + u"/.."_s);
    // Only the folder part of the source path is kept, so the result is the source folder's golden
    // subfolder, seen from the build folder.
    return QDir(buildRoot.filePath(QFileInfo(QString::fromUtf8(__FILE__)).path() + u"/golden"_s));
}

// Compares with the golden file byte for byte; on a difference the actual bytes are left beside
// the test for a look.
void compareGolden(const QByteArray &actual, const QString &name)
{
    QFile file(goldenFolder().filePath(name));
    // A missing golden file fails the test here, naming the file, before any comparison.
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(name));
    const QByteArray expected = file.readAll();
    if (actual != expected) {
        // The .actual copy goes to the working folder, not the golden folder, so a failing run
        // leaves the golden files as they were.
        QFile out(QDir::current().filePath(name + u".actual"_s));
        if (out.open(QIODevice::WriteOnly))
            out.write(actual);
    }
    // The byte test above only decides whether the copy is written; comparing decoded strings
    // gives a readable failure message.
    QCOMPARE(QString::fromUtf8(actual), QString::fromUtf8(expected));
}

// o is taken by value, so the caller's object is left as it was and each data row gets its own
// edited copy.
QJsonObject with(QJsonObject o, const QString &key, const QJsonValue &value)
{
    o.insert(key, value);
    return o;
}

QJsonObject withLine(const QJsonObject &line)
{
    // Replaces the whole lines array with this one line, so a row checks that line's fields alone.
    return with(invoice(), u"lines"_s, QJsonArray{line});
}

// Only FormatError counts: no exception gives false, and an exception of any other type is not
// caught here.
bool throwsFormatError(const std::function<void()> &build)
{
    try {
        build();
    } catch (const FormatError &) {
        return true;
    }
    return false;
}

} // namespace

// The printable and exported documents, built without widgets.
class TestDocuments : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void goldenDocuments_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::newRow("ar") << u"ar"_s;
        QTest::newRow("en") << u"en"_s;
    }

    // Whole documents, in Arabic and English: markup in every outside text escaped, amounts
    // and dates in left-to-right spans, the formula cell neutralised, the negative number kept.
    void goldenDocuments()
    {
        QFETCH(QString, lang);
        // HTML golden names carry the language; the report CSV has a single golden file because
        // reportCsv takes no language.
        compareGolden(invoiceHtml(invoice(), lang).toUtf8(), u"invoice-"_s + lang + u".html"_s);
        compareGolden(reportHtml(report(), lang, u"Dar <El> Bahia"_s).toUtf8(),
                      u"report-"_s + lang + u".html"_s);
        // The files as saved: byte-order mark, UTF-8, LF line ends.
        compareGolden(documents::csvBytes(reportCsv(report())), u"report.csv"_s);
        // registerCsv does take a language, so the register has one golden file per row.
        compareGolden(documents::csvBytes(registerCsv(registerEntries(), lang)),
                      u"register-"_s + lang + u".csv"_s);
    }

    void documentLanguage_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("dir");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("paid");
        // English documents use DZD, while moneyText in tst_money.cpp uses DA for English.
        QTest::newRow("ar") << u"ar"_s << u"rtl"_s << u"دج"_s << u"المدفوع"_s;
        QTest::newRow("fr") << u"fr"_s << u"ltr"_s << u"DA"_s << u"Payé"_s;
        QTest::newRow("en") << u"en"_s << u"ltr"_s << u"DZD"_s << u"Paid"_s;
        // An unsupported code gets the Arabic words and currency but keeps lang="de" and a
        // left-to-right dir.
        QTest::newRow("another language reads Arabic but keeps its code")
            << u"de"_s << u"ltr"_s << u"دج"_s << u"المدفوع"_s;
    }

    void documentLanguage()
    {
        QFETCH(QString, lang);
        QFETCH(QString, dir);
        QFETCH(QString, currency);
        QFETCH(QString, paid);
        const QString html = invoiceHtml(invoice(), lang);
        QVERIFY(html.startsWith(u"<!DOCTYPE html><html lang=\""_s + lang + u"\" dir=\""_s + dir +
                                u"\">"_s));
        // The amount 5000 sits in a left-to-right span, the currency follows outside it, and the
        // cell closes right after.
        QVERIFY(html.contains(u"<span class=\"ltr\">5000</span> "_s + currency + u"</td>"_s));
        QVERIFY(html.contains(u"<td>"_s + paid + u"</td>"_s));
        // The report's negative figure keeps its minus sign inside the span in every language row.
        QVERIFY(reportHtml(report(), lang, u"P"_s)
                    .contains(u"<span class=\"ltr\">-3500</span> "_s + currency));
    }

    void stayTaxNote_data()
    {
        QTest::addColumn<QJsonValue>("tax");
        QTest::addColumn<QString>("note");
        // Absent, null and zero all mean no note; only a positive value prints one.
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << QString();
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << QString();
        QTest::newRow("zero") << QJsonValue(0) << QString();
        // 1 minor unit prints as 0,01, followed by the English currency DZD.
        QTest::newRow("one centime")
            << QJsonValue(1)
            << u"<div class=\"note\">Tourist tax (collected on site, not in total): "
               u"<span class=\"ltr\">0,01</span> DZD</div>"_s;
    }

    void stayTaxNote()
    {
        QFETCH(QJsonValue, tax);
        QFETCH(QString, note);
        // The fixture's own stayTaxMinor is removed first, so the absent row really has no key.
        QJsonObject o = without(invoice(), u"stayTaxMinor"_s);
        if (!tax.isUndefined())
            o.insert(u"stayTaxMinor"_s, tax);
        const QString html = invoiceHtml(o, u"en"_s);
        if (note.isEmpty())
            QVERIFY(!html.contains(u"class=\"note\""_s));
        else
            QVERIFY(html.contains(note + u"</body>"_s));
    }

    // Optional parts print empty; the totals print as the server sent them.
    void invoiceOptionalParts()
    {
        QJsonObject o = invoice();
        // Empty organization and guest objects and a booking with only a unit name must still
        // print.
        o.insert(u"organization"_s, QJsonObject{});
        o.insert(u"guest"_s, QJsonObject{});
        o.insert(u"booking"_s, QJsonObject{{"unitName", "Studio"}});
        o.insert(u"lines"_s, QJsonArray{});
        const QString html = invoiceHtml(o, u"en"_s);
        // With nothing in organization, the heading prints the literal null and the sub-heading
        // stays empty.
        QVERIFY(html.contains(u"<body><h1>null</h1><div class=\"sub\"></div>"_s));
        // Missing booking dates print as "null – null" inside one left-to-right span.
        QVERIFY(html.contains(u"Stay: Studio \u00B7 <span class=\"ltr\">null \u2013 null</span>"
                              u"</div><div></div></div>"_s));
        // An empty lines array leaves an empty tbody while the table head stays.
        QVERIFY(html.contains(u"</thead><tbody></tbody></table>"_s));
        // The total is grouped with a narrow no-break space and uses a decimal comma.
        QVERIFY(html.contains(u"<span class=\"ltr\">26\u202F500,50</span> DZD"_s));
    }

    void missingRequiredFieldFails_data()
    {
        QTest::addColumn<QJsonObject>("invoice");
        // Each listed key is removed in turn, and every one of them must make invoiceHtml throw.
        for (const char *key : {"code", "issuedAt", "organization", "booking", "guest", "lines",
                                "totalMinor", "paidMinor", "dueMinor"})
            QTest::newRow(key) << without(invoice(), QString::fromLatin1(key));
        QTest::newRow("null code") << with(invoice(), u"code"_s, QJsonValue::Null);
        // A date one digit short is refused, not read as another day.
        QTest::newRow("issued date cut short") << with(invoice(), u"issuedAt"_s, u"2026-03-1"_s);
        QTest::newRow("booking not an object") << with(invoice(), u"booking"_s, u"b"_s);
        // A number sent as a JSON string counts as malformed.
        QTest::newRow("total as text") << with(invoice(), u"totalMinor"_s, u"100"_s);
        QTest::newRow("line not an object") << with(invoice(), u"lines"_s, QJsonArray{1});
        // A line needs both unitMinor and totalMinor; description and quantity alone are not
        // enough.
        QTest::newRow("line without its price")
            << withLine(QJsonObject{{"description", "x"}, {"quantity", 1}, {"totalMinor", 1}});
        QTest::newRow("line without its total")
            << withLine(QJsonObject{{"description", "x"}, {"quantity", 1}, {"unitMinor", 1}});
    }

    void missingRequiredFieldFails()
    {
        QFETCH(QJsonObject, invoice);
        QVERIFY(throwsFormatError([&] { invoiceHtml(invoice, u"en"_s); }));
    }

    void reportRowWithoutRevenueFails_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QJsonObject>("element");
        QTest::newRow("source") << u"bySource"_s << QJsonObject{{"source", "INSTANT"}};
        QTest::newRow("unit") << u"byUnit"_s << QJsonObject{{"name", "Studio"}};
    }

    void reportRowWithoutRevenueFails()
    {
        QFETCH(QString, list);
        QFETCH(QJsonObject, element);
        // Only from and one list are given, and the list's single element has no revenueMinor.
        const StayReport bad =
            StayReport::fromJson(QJsonObject{{"from", "2026-03-01"}, {list, QJsonArray{element}}});
        QVERIFY(throwsFormatError([&] { reportHtml(bad, u"en"_s, u"P"_s); }));
        // The table takes the values raw and never fails.
        QVERIFY(reportCsv(bad).contains(u"\"null\"\n"_s));
    }

    void occupancy_data()
    {
        QTest::addColumn<int>("bp");
        QTest::addColumn<QString>("text");
        // The value is divided by 100 and shown with at most one decimal: 7233 gives 72.3, 7000
        // gives 70 with no trailing zero, and 50 gives 0.5.
        QTest::newRow("0") << 0 << u"0%"_s;
        QTest::newRow("50") << 50 << u"0.5%"_s;
        QTest::newRow("7000") << 7000 << u"70%"_s;
        QTest::newRow("7233") << 7233 << u"72.3%"_s;
        QTest::newRow("7250") << 7250 << u"72.5%"_s;
        QTest::newRow("10000") << 10000 << u"100%"_s;
    }

    void occupancy()
    {
        QFETCH(int, bp);
        QFETCH(QString, text);
        // The point is "." in every language.
        for (const QString &lang : {u"ar"_s, u"fr"_s}) {
            const QString html =
                reportHtml(StayReport::fromJson(QJsonObject{{"occupancyBp", bp}}), lang, u"P"_s);
            QVERIFY2(html.contains(u"<td style=\"text-align:end\"><span class=\"ltr\">"_s + text +
                                   u"</span></td>"_s),
                     qPrintable(lang));
        }
    }

    void csvCell_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("cell");
        // Every cell is wrapped in double quotes, whatever its JSON type.
        QTest::newRow("text") << QJsonValue(u"Studio"_s) << u"\"Studio\""_s;
        QTest::newRow("quote doubled") << QJsonValue(u"a \"b\""_s) << u"\"a \"\"b\"\"\""_s;
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << u"\"null\""_s;
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << u"\"null\""_s;
        QTest::newRow("whole number") << QJsonValue(1250000) << u"\"1250000\""_s;
        // A JSON number keeps its minus sign; only text that starts with one gets the apostrophe
        // below.
        QTest::newRow("negative number kept") << QJsonValue(-5000) << u"\"-5000\""_s;
        QTest::newRow("fraction") << QJsonValue(2.5) << u"\"2.5\""_s;
        QTest::newRow("flag") << QJsonValue(true) << u"\"true\""_s;
        // Text starting with =, +, -, @, a tab or a carriage return gets a leading apostrophe
        // inside the quotes.
        QTest::newRow("formula") << QJsonValue(u"=1+1"_s) << u"\"'=1+1\""_s;
        QTest::newRow("plus") << QJsonValue(u"+213555"_s) << u"\"'+213555\""_s;
        QTest::newRow("minus text") << QJsonValue(u"-5000"_s) << u"\"'-5000\""_s;
        QTest::newRow("at") << QJsonValue(u"@SUM(A1)"_s) << u"\"'@SUM(A1)\""_s;
        QTest::newRow("tab") << QJsonValue(u"\t=1"_s) << u"\"'\t=1\""_s;
        QTest::newRow("carriage return") << QJsonValue(u"\r=1"_s) << u"\"'\r=1\""_s;
        // The apostrophe is added, and the inner quotes are still doubled.
        QTest::newRow("formula with quotes")
            << QJsonValue(u"=A(\"x\")"_s) << u"\"'=A(\"\"x\"\")\""_s;
        // Only the first character is checked, so a sign further in leaves the text as it is.
        QTest::newRow("sign inside") << QJsonValue(u"a=b"_s) << u"\"a=b\""_s;
        QTest::newRow("empty") << QJsonValue(u""_s) << u"\"\""_s;
    }

    void csvCell()
    {
        QFETCH(QJsonValue, value);
        QFETCH(QString, cell);
        QCOMPARE(documents::csvCell(value), cell);
    }

    void emptyReportKeepsEverySection()
    {
        const QString csv = reportCsv(StayReport::fromJson(QJsonObject{}));
        // Summary rows come first as key and value pairs, then each table header after a blank
        // line, then the note row.
        QCOMPARE(csv, u"\"from\",\"null\"\n\"to\",\"null\"\n"
                      u"\"availableNights\",\"null\"\n\"soldNights\",\"null\"\n"
                      u"\"occupancyBp\",\"null\"\n\"revenueMinor\",\"null\"\n"
                      u"\"adrMinor\",\"null\"\n\"revparMinor\",\"null\"\n"
                      u"\"platformFeesMinor\",\"null\"\n\"expensesMinor\",\"null\"\n"
                      u"\"profitMinor\",\"null\"\n"
                      u"\n\"source\",\"bookings\",\"nights\",\"revenueMinor\"\n"
                      u"\n\"unit\",\"nights\",\"revenueMinor\",\"occupancyBp\"\n"
                      u"\n\"date\",\"occupied\",\"revenueMinor\"\n"
                      u"\n\"note\",\"revenueMinor = paid (deposit + rewards + owner payments) of "
                      u"non-cancelled bookings spread over nights; occupancyBp = booked nights / "
                      u"(active units x days)\"\n"_s);
        // An empty title is accepted.
        const QString html = reportHtml(StayReport::fromJson(QJsonObject{}), u"en"_s, QString());
        // Empty lists still print their heading and an empty table.
        QVERIFY(html.contains(u"<h2>Revenue by source</h2><table></table>"_s));
        QVERIFY(html.contains(u"<h2>Unit performance</h2><table></table>"_s));
        QVERIFY(html.contains(u"<span class=\"ltr\">null \u2013 null</span>"_s));
    }

    void emptyRegisterIsItsHeader()
    {
        const QByteArray bytes = documents::csvBytes(registerCsv({}, u"en"_s));
        // The register header names are written unquoted, unlike the report's.
        QCOMPARE(bytes, QByteArray("\xEF\xBB\xBF"
                                   "bookingNumber,unitName,checkIn,checkOut,fullName,birthDate,"
                                   "nationality,idType,idNumber\n"));
    }

    void registerUnitNameFollowsTheLanguage_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("unit");
        QTest::newRow("ar") << u"ar"_s << u"الجناح"_s;
        QTest::newRow("fr") << u"fr"_s << u"Suite"_s;
        // The French name is trimmed; a blank translation falls back to unitName, and so does a
        // language with no key of its own.
        QTest::newRow("en without a name of its own") << u"en"_s << u"الجناح"_s;
    }

    void registerUnitNameFollowsTheLanguage()
    {
        QFETCH(QString, lang);
        QFETCH(QString, unit);
        const QJsonObject entry{{"unitName", u"الجناح"_s},
                                {"unitNameI18n", QJsonObject{{"fr", " Suite "}, {"en", "  "}}}};
        const QStringList lines = registerCsv({entry}, lang).split(u'\n');
        QCOMPARE(lines.value(1).section(u',', 1, 1), u"\""_s + unit + u"\""_s);
    }

    void fileBytesAndName()
    {
        const QByteArray bytes = documents::csvBytes(u"\"a\",\"é\"\n"_s);
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        // é becomes the two UTF-8 bytes C3 A9 after the three-byte mark.
        QCOMPARE(bytes.mid(3), QByteArray("\"a\",\"\xC3\xA9\"\n"));
        QVERIFY(!bytes.contains('\r'));
        // The name is stay-report- plus the from day plus .csv; in the next check the slashes are
        // dropped, so ../../2026-03-01 leaves ....2026-03-01.
        QCOMPARE(documents::reportCsvName(report()), u"stay-report-2026-03-01.csv"_s);
        // The day comes from the server: it cannot name folders in the save dialog.
        QCOMPARE(documents::reportCsvName(
                     StayReport::fromJson(QJsonObject{{"from", "../../2026-03-01"}})),
                 u"stay-report-....2026-03-01.csv"_s);
    }
};

QTEST_MAIN(TestDocuments)
#include "tst_documents.moc"
