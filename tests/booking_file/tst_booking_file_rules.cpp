// The booking file's rules without widgets: the proposed payment, the add-guest checks, the body
// of a change and what saving the internal note sends.

#include "domain/ops_records.h"
#include "domain/property_records.h"
#include "ui/ops/booking_file/booking_file_rules.h"

#include <QJsonDocument>
#include <QTest>

namespace {
// Every booking built here has the same stay, 2026-03-10 to 2026-03-12 in unit u1, so a change row
// can differ from it in one field at a time. By default it has 2 periods and a total of 100000
// minor units.
Booking bookingOf(const QString &source, std::optional<QString> payPlan = std::nullopt,
                  qint64 periods = 2, qint64 total = 100000)
{
    Booking b;
    b.id = QStringLiteral("b1");
    b.checkIn = QStringLiteral("2026-03-10");
    b.checkOut = QStringLiteral("2026-03-12");
    b.unitId = QStringLiteral("u1");
    b.source = source;
    b.payPlan = std::move(payPlan);
    b.periods = periods;
    b.totalMinor = total;
    return b;
}
} // namespace

class TestBookingFileRules : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the pay plan, periods, total and folio due, then the expected suggestion and
    // how the amount field shows it. Amounts are in minor units and shown with a comma before two
    // decimals.
    void suggestedPayment_data()
    {
        QTest::addColumn<QString>("payPlan");
        QTest::addColumn<qint64>("periods");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("due");
        QTest::addColumn<qint64>("suggested");
        QTest::addColumn<QString>("field");
        // 100000 over 3 nights is 33333.33, and the expected share rounds up to 33334, shown as
        // "333,34".
        QTest::newRow("night share rounded up") << "PER_NIGHT" << qint64(3) << qint64(100000)
                                                << qint64(100000) << qint64(33334) << "333,34";
        // The same share of 33334 is more than the 20000 due, so only the due is expected, and a
        // whole amount is shown without decimals ("200").
        QTest::newRow("night share above due") << "PER_NIGHT" << qint64(3) << qint64(100000)
                                               << qint64(20000) << qint64(20000) << "200";
        // With zero periods no night share is expected: the whole due of 70000 is suggested.
        QTest::newRow("per night without nights") << "PER_NIGHT" << qint64(0) << qint64(100000)
                                                  << qint64(70000) << qint64(70000) << "700";
        // 2500050 is expected as "25000,50", with no separator between thousands in the field
        // text.
        QTest::newRow("whole due, no narrow spaces")
            << "FULL" << qint64(3) << qint64(5000000) << qint64(2500050) << qint64(2500050)
            << "25000,50";
        // An empty plan reaches the rule as no plan at all, and a zero due is expected to suggest
        // 0, shown as "0".
        QTest::newRow("nothing due")
            << "" << qint64(2) << qint64(100000) << qint64(0) << qint64(0) << "0";
    }

    // The source is always INSTANT here. An empty payPlan column becomes std::nullopt. The field
    // text is checked against the expected suggestion, not the due, so a row's text must match its
    // suggested amount.
    void suggestedPayment()
    {
        QFETCH(QString, payPlan);
        QFETCH(qint64, periods);
        QFETCH(qint64, total);
        QFETCH(qint64, due);
        QFETCH(qint64, suggested);
        QFETCH(QString, field);
        Folio f;
        f.dueMinor = due;
        const Booking b =
            bookingOf(QStringLiteral("INSTANT"),
                      payPlan.isEmpty() ? std::nullopt : std::optional(payPlan), periods, total);
        QCOMPARE(suggestedPaymentMinor(b, f), suggested);
        QCOMPARE(amountFieldText(suggested), field);
    }

    // The accepted rows show the rules. The ID number may hold letters, digits, hyphens and
    // spaces, and 4 characters pass while 3 and 31 fail. The name is trimmed first, so " A "
    // counts as one letter and fails. The birth date is checked only for its YYYY-MM-DD form, so
    // 1990-13-45 passes. A one-letter nationality fails, as do Arabic-Indic digits in the date.
    void guestForm_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("birth");
        QTest::addColumn<QString>("nationality");
        QTest::addColumn<QString>("idNumber");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("four letters and digits") << "Amel"
                                                 << "1990-01-02"
                                                 << "DZ"
                                                 << "A1B2" << true;
        QTest::newRow("hyphen and space") << " Amel "
                                          << "1990-01-02"
                                          << "DZ"
                                          << "AB-12 34" << true;
        QTest::newRow("form only, not a calendar day") << "Amel"
                                                       << "1990-13-45"
                                                       << "DZ"
                                                       << "A1B2" << true;
        QTest::newRow("three characters") << "Amel"
                                          << "1990-01-02"
                                          << "DZ"
                                          << "A1B" << false;
        QTest::newRow("hash in number") << "Amel"
                                        << "1990-01-02"
                                        << "DZ"
                                        << "A1B2#" << false;
        QTest::newRow("thirty-one characters") << "Amel"
                                               << "1990-01-02"
                                               << "DZ" << QString(31, QLatin1Char('A')) << false;
        QTest::newRow("one-letter name") << " A "
                                         << "1990-01-02"
                                         << "DZ"
                                         << "A1B2" << false;
        QTest::newRow("day written otherwise") << "Amel"
                                               << "02/01/1990"
                                               << "DZ"
                                               << "A1B2" << false;
        QTest::newRow("short nationality") << "Amel"
                                           << "1990-01-02"
                                           << "D"
                                           << "A1B2" << false;
        QTest::newRow("Arabic digits") << "Amel"
                                       << "١٩٩٠-٠١-٠٢"
                                       << "DZ"
                                       << "A1B2" << false;
    }

    // The ID type is always PASSPORT here. Rows that are refused only check that nothing was
    // built.
    void guestForm()
    {
        QFETCH(QString, name);
        QFETCH(QString, birth);
        QFETCH(QString, nationality);
        QFETCH(QString, idNumber);
        QFETCH(bool, accepted);
        const std::optional<GuestEntry> e =
            guestFromForm(name, birth, nationality, QStringLiteral("PASSPORT"), idNumber);
        QCOMPARE(e.has_value(), accepted);
        if (e) {
            QCOMPARE(e->fullName, name.trimmed());
            QCOMPARE(e->idType, QStringLiteral("PASSPORT"));
            // Comparing compact serializations checks that toJson writes exactly these five keys.
            // The name and the ID number are trimmed, while inner spaces of the number are kept
            // ("AB-12 34"). The birth date and nationality go out as typed.
            QCOMPARE(QJsonDocument(e->toJson()).toJson(QJsonDocument::Compact),
                     QJsonDocument(QJsonObject{{"fullName", name.trimmed()},
                                               {"birthDate", birth},
                                               {"nationality", nationality},
                                               {"idType", "PASSPORT"},
                                               {"idNumber", idNumber.trimmed()}})
                         .toJson(QJsonDocument::Compact));
        }
    }

    // The expected body holds only the fields that differ from bookingOf's booking, so an
    // unchanged form gives an empty object. Total text matters only for OWNER bookings; for
    // INSTANT ones even "abc" is ignored.
    void changeBody_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("checkIn");
        QTest::addColumn<QString>("checkOut");
        QTest::addColumn<QString>("unitId");
        QTest::addColumn<QString>("total");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QJsonObject>("body");
        QTest::newRow("nothing changed") << "INSTANT"
                                         << "2026-03-10"
                                         << "2026-03-12"
                                         << "u1"
                                         << "" << true << QJsonObject();
        QTest::newRow("longer stay in another unit")
            << "INSTANT"
            << "2026-03-10"
            << "2026-03-14"
            << "u2"
            << "" << true << QJsonObject{{"checkOut", "2026-03-14"}, {"unitId", "u2"}};
        QTest::newRow("guest booking ignores a total") << "INSTANT"
                                                       << "2026-03-10"
                                                       << "2026-03-12"
                                                       << "u1"
                                                       << "abc" << true << QJsonObject();
        // The total is parsed with spaces as group separators and a comma before the decimals: " 1
        // 500,5 " is 1500.50, so 150050 minor units, sent beside the moved check-in.
        QTest::newRow("front desk: new total")
            << "OWNER"
            << "2026-03-09"
            << "2026-03-12"
            << "u1"
            << " 1 500,5 " << true
            << QJsonObject{{"checkIn", "2026-03-09"}, {"totalMinor", 150050}};
        QTest::newRow("front desk: blank total keeps it") << "OWNER"
                                                          << "2026-03-10"
                                                          << "2026-03-12"
                                                          << "u1"
                                                          << "  " << true << QJsonObject();
        // Sent as null, the server would decide what an empty total means.
        QTest::newRow("front desk: total not an amount") << "OWNER"
                                                         << "2026-03-10"
                                                         << "2026-03-13"
                                                         << "u1"
                                                         << "12a" << false << QJsonObject();
        QTest::newRow("front desk: total over the limit") << "OWNER"
                                                          << "2026-03-10"
                                                          << "2026-03-12"
                                                          << "u1"
                                                          << "1000001" << false << QJsonObject();
    }

    // The four form strings go into BookingChange in the order check-in, check-out, unit, total. A
    // std::nullopt result means the form must not be sent.
    void changeBody()
    {
        QFETCH(QString, source);
        QFETCH(QString, checkIn);
        QFETCH(QString, checkOut);
        QFETCH(QString, unitId);
        QFETCH(QString, total);
        QFETCH(bool, valid);
        QFETCH(QJsonObject, body);
        const std::optional<QJsonObject> built =
            modifyBody(bookingOf(source), BookingChange{checkIn, checkOut, unitId, total});
        QCOMPARE(built.has_value(), valid);
        if (built)
            QCOMPARE(*built, body);
    }

    // The "known" column is the note the screen already shows, and "field" is the text box.
    void noteSent_data()
    {
        QTest::addColumn<QString>("known"); // "-" for no note known
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("sent"); // "-" nothing sent, "null" cleared
        QTest::newRow("text trimmed") << "-"
                                      << "  Late arrival "
                                      << "Late arrival";
        QTest::newRow("replaces a note") << "Old"
                                         << "New"
                                         << "New";
        QTest::newRow("clears a shown note") << "Old"
                                             << "   "
                                             << "null";
        QTest::newRow("blank without a known note") << "-"
                                                    << ""
                                                    << "-";
    }

    // noteToSend returns an optional inside an optional. An empty outer value means no request. An
    // empty inner value means the note is cleared, which happens when a known note meets a blank
    // field. Otherwise the inner value is the trimmed text. A blank field with no known note sends
    // nothing.
    void noteSent()
    {
        QFETCH(QString, known);
        QFETCH(QString, field);
        QFETCH(QString, sent);
        const auto out =
            noteToSend(known == QLatin1String("-") ? std::nullopt : std::optional(known), field);
        if (sent == QLatin1String("-")) {
            QVERIFY(!out.has_value());
        } else if (sent == QLatin1String("null")) {
            QVERIFY(out.has_value() && !out->has_value());
        } else {
            QVERIFY(out.has_value() && out->has_value());
            QCOMPARE(**out, sent);
        }
    }
};

// The rules need no widgets, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestBookingFileRules)
#include "tst_booking_file_rules.moc"
