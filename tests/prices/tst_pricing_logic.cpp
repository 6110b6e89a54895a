/*
 * Table-driven checks of the pricing helpers that need no widgets. They cover reading and writing
 * percent and dinar text, building the JSON bodies for price rules and unit pricing, the rule
 * summary line, the Monday-first month grid and its hit test, and the unit price, stay time,
 * deposit and settings checks. Each `_data` slot declares columns and rows, and its partner slot
 * fetches one row and compares. Optional results are compared as text, with `kNone` standing for
 * an empty optional, so a failing row prints the JSON that was actually produced.
 */
#include "l10n/money.h"
#include "ui/ops/prices/prices_logic.h"
#include "ui/ops/smart_pricing/pricing_logic.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using OptBp = std::optional<qint64>;
// Registering the alias lets QTest columns and QFETCH carry an optional; a default-constructed
// OptBp is the expected "refused" result. The alias also carries minor units, not only basis
// points.
Q_DECLARE_METATYPE(OptBp)

namespace {
// Sentinel used both as the expected body of refused rows and as what `show` prints for an empty
// optional.
const QString kNone = QStringLiteral("none");

// Both sides of a comparison go through this same compact serialization, and a QJsonObject keeps
// its keys sorted, so the key order written in an expected literal does not matter.
QString show(const std::optional<QJsonObject> &body)
{
    return body ? QString::fromUtf8(QJsonDocument(*body).toJson(QJsonDocument::Compact)) : kNone;
}

// Malformed JSON yields a null document whose object is empty, so a typo in an expected body fails
// as a mismatch against {} rather than crashing.
QJsonObject parse(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}
} // namespace

class TestPricingLogic : public QObject
{
    Q_OBJECT

private slots:
    // Accepted input is at most two whole digits, then optionally a comma or point with one or two
    // decimals, trimmed, and at most 90 % (9000 bp). Everything else is refused: a trailing
    // separator, a missing whole part, a sign, a percent sign, non-ASCII digits or separators.
    void percentToBp_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<OptBp>("bp");
        // Worked value: 12 whole times 100 plus 50 for ",5" gives 1250.
        QTest::newRow("comma decimal") << "12,5" << OptBp(1250);
        QTest::newRow("point decimals") << "7.25" << OptBp(725);
        QTest::newRow("hundredths") << "0,05" << OptBp(5);
        // A single decimal is a tenth, so "5,5" is 500 + 50 = 550, not 505.
        QTest::newRow("one decimal right-filled") << "5,5" << OptBp(550);
        QTest::newRow("cap") << "90" << OptBp(9000);
        QTest::newRow("cap with zeros") << "90,00" << OptBp(9000);
        QTest::newRow("zero") << "0" << OptBp(0);
        QTest::newRow("leading zero") << "09" << OptBp(900);
        QTest::newRow("spaces around") << "  12,5 " << OptBp(1250);
        // 90,01 % is 9001 bp, one above the 9000 cap.
        QTest::newRow("just above cap") << "90,01" << OptBp();
        QTest::newRow("three digits") << "100" << OptBp();
        QTest::newRow("point without decimals") << "12." << OptBp();
        QTest::newRow("three decimals") << "1,234" << OptBp();
        QTest::newRow("no whole part") << ",5" << OptBp();
        QTest::newRow("negative") << "-5" << OptBp();
        QTest::newRow("percent sign") << "12%" << OptBp();
        QTest::newRow("two separators") << "1.2.3" << OptBp();
        QTest::newRow("empty") << "" << OptBp();
        QTest::newRow("only spaces") << "   " << OptBp();
        // Only ASCII digits count, so these two rows and the Arabic separator row are refused
        // although they read as numbers.
        QTest::newRow("Arabic-Indic digits") << QStringLiteral("١٢") << OptBp();
        QTest::newRow("full-width digits") << QStringLiteral("１２") << OptBp();
        QTest::newRow("Arabic decimal separator") << QStringLiteral("12٫5") << OptBp();
    }
    void percentToBp()
    {
        QFETCH(QString, text);
        QFETCH(OptBp, bp);
        QCOMPARE(parsePercentToBp(text), bp);
    }

    // Rows pair a stored value with the field text for it: "00" hundredths are dropped ("12"),
    // otherwise two decimals after a comma, and values under 100 keep a leading "0,".
    void bpTextRoundTrip_data()
    {
        QTest::addColumn<qint64>("bp");
        QTest::addColumn<QString>("text");
        QTest::newRow("with cents") << qint64(1250) << "12,50";
        QTest::newRow("whole") << qint64(1200) << "12";
        QTest::newRow("below one") << qint64(5) << "0,05";
        QTest::newRow("zero") << qint64(0) << "0";
        QTest::newRow("cap") << qint64(9000) << "90";
        QTest::newRow("odd hundredths") << qint64(8999) << "89,99";
    }
    // What the discount field shows is read back to the same basis points.
    void bpTextRoundTrip()
    {
        QFETCH(qint64, bp);
        QFETCH(QString, text);
        QCOMPARE(bpText(bp), text);
        // Reading the shown text back must give the stored value, so the field never displays
        // something a save would refuse or change, e.g. 8999 → "89,99" → 8999.
        QCOMPARE(parsePercentToBp(text), OptBp(bp));
    }

    // Minor units are hundredths of a dinar; the text has no group separator, a comma decimal, and
    // no decimals when they are zero (1000000 → "10000").
    void minorTextRoundTrip_data()
    {
        QTest::addColumn<qint64>("minor");
        QTest::addColumn<QString>("text");
        QTest::newRow("ten thousand dinars, no group space") << qint64(1000000) << "10000";
        QTest::newRow("centimes") << qint64(1550) << "15,50";
        QTest::newRow("zero") << qint64(0) << "0";
        QTest::newRow("large") << qint64(12345678) << "123456,78";
    }
    void minorTextRoundTrip()
    {
        QFETCH(qint64, minor);
        QFETCH(QString, text);
        QCOMPARE(minorText(minor), text);
        QCOMPARE(parseDinarToMinor(text), OptBp(minor));
    }

    // Each row fills a RuleForm and expects the body `ruleBody` builds, or none. Weekend bodies
    // carry sorted weekdays and no dates. Season and special bodies need both dates with `to` not
    // before `from`. The price must be at least one dinar, minNights is sent only as a positive
    // integer, and the label only when it is non-blank after trimming.
    void ruleBodies_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QList<int>>("weekdays");
        QTest::addColumn<QString>("minNights");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("body"); // compact JSON, or "none"
        // Empty weekday list for the kinds that take dates instead.
        const QList<int> none;
        // Dates are filled in here yet absent from the expected body: a weekend rule leaves them
        // out. The weekdays come out sorted as [0,5,6] from 6,0,5.
        QTest::newRow("weekend: weekdays ascending, no dates")
            << "WEEKEND"
            << "175"
            << "2026-12-01"
            << "2026-12-02" << QList<int>{6, 0, 5} << ""
            << ""
            << R"({"kind":"WEEKEND","priceMinor":17500,"weekdays":[0,5,6]})";
        QTest::newRow("weekend without weekdays") << "WEEKEND"
                                                  << "175"
                                                  << ""
                                                  << "" << none << ""
                                                  << "" << kNone;
        QTest::newRow("season with minimum and trimmed label")
            << "SEASON"
            << "165,50"
            << "2026-07-01"
            << "2026-08-31" << none << " 3 "
            << "  Summer  "
            << R"({"from":"2026-07-01","kind":"SEASON","label":"Summer","minNights":3,)"
               R"("priceMinor":16550,"to":"2026-08-31"})";
        // One-day special: equal from and to are accepted, and a label of only spaces is left out
        // of the body.
        QTest::newRow("special on one day")
            << "SPECIAL"
            << "1"
            << "2026-12-31"
            << "2026-12-31" << none << ""
            << "   "
            << R"({"from":"2026-12-31","kind":"SPECIAL","priceMinor":100,"to":"2026-12-31"})";
        QTest::newRow("to before from") << "SPECIAL"
                                        << "200"
                                        << "2026-12-31"
                                        << "2026-12-30" << none << ""
                                        << "" << kNone;
        QTest::newRow("from unset") << "SEASON"
                                    << "200"
                                    << ""
                                    << "2026-12-30" << none << ""
                                    << "" << kNone;
        QTest::newRow("to unset") << "SEASON"
                                  << "200"
                                  << "2026-12-30"
                                  << "" << none << ""
                                  << "" << kNone;
        // 0,99 is 99 minor, under the one-dinar (100 minor) floor, while "1" in the special row
        // above passes as 100.
        QTest::newRow("99 centimes") << "SPECIAL"
                                     << "0,99"
                                     << "2026-12-01"
                                     << "2026-12-01" << none << ""
                                     << "" << kNone;
        QTest::newRow("empty price") << "SPECIAL"
                                     << ""
                                     << "2026-12-01"
                                     << "2026-12-01" << none << ""
                                     << "" << kNone;
        QTest::newRow("minimum zero") << "SPECIAL"
                                      << "200"
                                      << "2026-12-01"
                                      << "2026-12-01" << none << "0"
                                      << "" << kNone;
        QTest::newRow("minimum negative") << "SPECIAL"
                                          << "200"
                                          << "2026-12-01"
                                          << "2026-12-01" << none << "-1"
                                          << "" << kNone;
        QTest::newRow("minimum a word") << "SPECIAL"
                                        << "200"
                                        << "2026-12-01"
                                        << "2026-12-01" << none << "two"
                                        << "" << kNone;
    }
    // Empty date columns leave `form.from`/`form.to` untouched, which is how an unpicked date
    // reaches `ruleBody`.
    void ruleBodies()
    {
        QFETCH(QString, kind);
        QFETCH(QString, price);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QList<int>, weekdays);
        QFETCH(QString, minNights);
        QFETCH(QString, label);
        QFETCH(QString, body);
        RuleForm form;
        form.kind = kind;
        form.price = price;
        if (!from.isEmpty())
            form.from = from;
        if (!to.isEmpty())
            form.to = to;
        // The set keeps no order and drops duplicates, so the ascending weekdays in the expected
        // body must come from `ruleBody` itself.
        form.weekdays = QSet<int>(weekdays.cbegin(), weekdays.cend());
        form.minNights = minNights;
        form.label = label;
        const std::optional<QJsonObject> made = ruleBody(form);
        // A refused row compares against kNone as text, so an unexpectedly built body shows in the
        // failure message.
        if (body == kNone)
            QCOMPARE(show(made), kNone);
        else
            QCOMPARE(show(made), show(parse(body.toUtf8().constData())));
    }

    // Four field texts give one pricing body. A blank fee or tax becomes 0, blank guests become
    // JSON null, and a blank discount becomes 0. A discount of only spaces is refused while a fee
    // or tax of spaces counts as blank. Amounts are in dinars: "1500" → 150000 minor, "200,50" →
    // 20050.
    void pricingBodies_data()
    {
        QTest::addColumn<QString>("weekly");
        QTest::addColumn<QString>("baseGuests");
        QTest::addColumn<QString>("extra");
        QTest::addColumn<QString>("tax");
        QTest::addColumn<QString>("body");
        QTest::newRow("blanks: no discount, no fee, no tax, guests null")
            << ""
            << ""
            << ""
            << ""
            << R"({"baseGuests":null,"extraGuestFeeMinor":0,"taxPerGuestNightMinor":0,)"
               R"("weeklyDiscountBp":0})";
        QTest::newRow("fee and tax of spaces count as blank")
            << "7.25"
            << " 2 "
            << "   "
            << "  "
            << R"({"baseGuests":2,"extraGuestFeeMinor":0,"taxPerGuestNightMinor":0,)"
               R"("weeklyDiscountBp":725})";
        QTest::newRow("every field")
            << "12,5"
            << "3"
            << "1500"
            << "200,50"
            << R"({"baseGuests":3,"extraGuestFeeMinor":150000,"taxPerGuestNightMinor":20050,)"
               R"("weeklyDiscountBp":1250})";
        QTest::newRow("discount of only spaces") << "  "
                                                 << ""
                                                 << ""
                                                 << "" << kNone;
        QTest::newRow("discount above the cap") << "90,01"
                                                << ""
                                                << ""
                                                << "" << kNone;
        // Guests must be a whole number written in digits; "two" and "2.5" are both refused.
        QTest::newRow("letters as guests") << ""
                                           << "two"
                                           << ""
                                           << "" << kNone;
        QTest::newRow("guests with a decimal") << ""
                                               << "2.5"
                                               << ""
                                               << "" << kNone;
        QTest::newRow("fee not an amount") << ""
                                           << ""
                                           << "15 DA"
                                           << "" << kNone;
        QTest::newRow("tax with three decimals") << ""
                                                 << ""
                                                 << ""
                                                 << "1,234" << kNone;
    }
    void pricingBodies()
    {
        QFETCH(QString, weekly);
        QFETCH(QString, baseGuests);
        QFETCH(QString, extra);
        QFETCH(QString, tax);
        QFETCH(QString, body);
        // The aggregate is filled in the order weekly discount, base guests, extra fee, tax.
        const std::optional<QJsonObject> made = pricingBody({weekly, baseGuests, extra, tax});
        if (body == kNone) {
            QCOMPARE(show(made), kNone);
            return;
        }
        QCOMPARE(show(made), show(parse(body.toUtf8().constData())));
        // The server tells "no guest count" from 0 by the JSON null.
        if (baseGuests.trimmed().isEmpty())
            QVERIFY(made->value(QStringLiteral("baseGuests")).isNull());
    }

    // Weekdays are listed in stored order, not sorted, with 0 as Sunday: [6,0,5] reads Sat, Sun,
    // Fri. Names are joined by an Arabic comma in every language, and season dates are joined by
    // an en dash.
    void ruleDetailLines_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("line");
        const char *weekend = R"({"id":"r","kind":"WEEKEND","weekdays":[6,0,5]})";
        QTest::newRow("weekend in stored order, 0 is Sunday")
            << "en" << weekend << QStringLiteral("Sat، Sun، Fri");
        QTest::newRow("French names") << "fr" << weekend << QStringLiteral("sam، dim، ven");
        QTest::newRow("season dates")
            << "en"
            << R"({"id":"r","kind":"SEASON","from":"2026-07-01","to":"2026-08-31"})"
            << QStringLiteral("2026-07-01 – 2026-08-31");
    }
    void ruleDetailLines()
    {
        QFETCH(QString, language);
        QFETCH(QString, json);
        QFETCH(QString, line);
        // The rule goes through `PriceRule::fromJson` first, so the line is built from a parsed
        // rule as the page would hold it.
        QCOMPARE(ruleDetail(language, PriceRule::fromJson(parse(json.toUtf8().constData()))), line);
    }

    // Weeks start on Monday: the empty cells before the 1st for a month starting on each day.
    void gridLead_data()
    {
        // Lead is the count of empty cells before the 1st; rows is lead plus days, rounded up to
        // whole weeks.
        QTest::addColumn<QDate>("month");
        QTest::addColumn<int>("lead");
        QTest::addColumn<int>("rows");
        // Worked rows: June 2026 starts Monday, lead 0, and 0 + 30 days fits 5 rows. August starts
        // Saturday, lead 5, and 5 + 31 = 36 needs 6. February 2027 starts Monday, and 0 + 28 fills
        // exactly 4.
        QTest::newRow("Monday") << QDate(2026, 6, 1) << 0 << 5;
        QTest::newRow("Tuesday") << QDate(2026, 9, 1) << 1 << 5;
        QTest::newRow("Wednesday") << QDate(2026, 4, 1) << 2 << 5;
        QTest::newRow("Thursday") << QDate(2026, 1, 1) << 3 << 5;
        QTest::newRow("Friday") << QDate(2026, 5, 1) << 4 << 5;
        QTest::newRow("Saturday") << QDate(2026, 8, 1) << 5 << 6;
        QTest::newRow("Sunday, 31 days: six rows") << QDate(2026, 3, 1) << 6 << 6;
        QTest::newRow("February from Monday: four rows") << QDate(2027, 2, 1) << 0 << 4;
        // Any date in the month gives that month's lead, read from its 1st, not from the weekday
        // of the date itself.
        QTest::newRow("mid-month date reads its month") << QDate(2026, 3, 17) << 6 << 6;
    }
    void gridLead()
    {
        QFETCH(QDate, month);
        QFETCH(int, lead);
        QFETCH(int, rows);
        QCOMPARE(pricegrid::lead(month), lead);
        // `rows` takes the lead and the day count, not the date.
        QCOMPARE(pricegrid::rows(lead, month.daysInMonth()), rows);
    }

    // A 31-day month starting on a Sunday (six empty cells), on a 700-wide area.
    void gridHit_data()
    {
        // Seven columns over 700 px make each column 100 px wide; cell = row × 7 + column, minus
        // the 6 leading cells, gives the day index.
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<int>("index"); // -1: none
        QTest::newRow("first day, last column") << QPointF(650, 30) << 0;
        QTest::newRow("empty leading cell") << QPointF(50, 30) << -1;
        QTest::newRow("second row, first column") << QPointF(1, 61) << 1;
        // Horizontally out-of-range points clamp to the first or last column of their row: row 1,
        // column 0 is cell 7 → day 1; column 6 is cell 13 → day 7. Vertical overflow is not
        // clamped.
        QTest::newRow("beyond the left edge") << QPointF(-300, 90) << 1;
        QTest::newRow("beyond the right edge") << QPointF(5000, 90) << 7;
        QTest::newRow("above the area") << QPointF(300, -1) << -1;
        QTest::newRow("last day") << QPointF(150, 330) << 30;
        // Column 2 of the last row is cell 37 → index 31, past a 31-day month, so no day is hit.
        QTest::newRow("cell after the last day") << QPointF(250, 330) << -1;
        QTest::newRow("below the grid") << QPointF(150, 400) << -1;
    }
    void gridHit()
    {
        QFETCH(QPointF, point);
        QFETCH(int, index);
        // Arguments are point, width, lead and day count; the result is a 0-based day index, with
        // -1 standing for no day.
        const std::optional<int> hit = pricegrid::indexAt(point, 700, 6, 31);
        QCOMPARE(hit.value_or(-1), index);
    }

    // Unit prices are whole dinars at least 1, a group space is allowed, and the result is in
    // minor units ("14 500" → 1450000). Cents under a dinar are refused.
    void unitPrices_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<OptBp>("minor");
        QTest::newRow("99 centimes") << "0,99" << OptBp();
        QTest::newRow("one dinar") << "1" << OptBp(100);
        QTest::newRow("grouped") << QStringLiteral("14 500") << OptBp(1450000);
        QTest::newRow("empty") << "" << OptBp();
        QTest::newRow("word") << "cheap" << OptBp();
    }
    void unitPrices()
    {
        QFETCH(QString, text);
        QFETCH(OptBp, minor);
        QCOMPARE(unitPriceToSave(text), minor);
    }

    // A valid stay time is trimmed HH:MM with a two-digit hour 00–23 and minutes 00–59 in ASCII
    // digits; seconds are refused.
    void stayTimes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("morning") << "09:00" << true;
        QTest::newRow("last minute") << "23:59" << true;
        QTest::newRow("spaces around") << " 14:00 " << true;
        QTest::newRow("one-digit hour") << "9:00" << false;
        QTest::newRow("24:00") << "24:00" << false;
        QTest::newRow("minutes past 59") << "12:60" << false;
        QTest::newRow("Arabic-Indic digits") << QStringLiteral("١٢:٠٠") << false;
        QTest::newRow("seconds") << "12:00:00" << false;
    }
    void stayTimes()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(validStayTime(text), valid);
    }

    // The field shows the stored value as whole percent (2550 shows "25"). Text still equal to
    // what was shown, after trimming, sends the stored bp unchanged, so 25.5 % is not rounded
    // away. Changed text must be a whole percent 0–100 and is sent times 100.
    void deposits_data()
    {
        QTest::addColumn<qint64>("storedBp");
        QTest::addColumn<QString>("text");
        QTest::addColumn<OptBp>("sent");
        QTest::newRow("untouched 25.5 % keeps 2550") << qint64(2550) << "25" << OptBp(2550);
        QTest::newRow("untouched with spaces") << qint64(2550) << " 25 " << OptBp(2550);
        QTest::newRow("changed to 30") << qint64(2550) << "30" << OptBp(3000);
        QTest::newRow("hundred") << qint64(2000) << "100" << OptBp(10000);
        QTest::newRow("zero") << qint64(2000) << "0" << OptBp(0);
        QTest::newRow("above hundred") << qint64(2000) << "101" << OptBp();
        QTest::newRow("negative") << qint64(2000) << "-1" << OptBp();
        QTest::newRow("decimal") << qint64(2000) << "12.5" << OptBp();
        QTest::newRow("empty") << qint64(2000) << "" << OptBp();
    }
    void deposits()
    {
        QFETCH(qint64, storedBp);
        QFETCH(QString, text);
        QFETCH(OptBp, sent);
        StaySettings settings;
        settings.depositBp = storedBp;
        // The field pairs the text shown with the stored bp, which `depositToSave` needs to tell
        // an untouched field from an edited one.
        const DepositField field{depositFieldText(settings), storedBp};
        QCOMPARE(depositToSave(text, field), sent);
    }

    // With no deposit setting the field shows "0". `settingsToSave` refuses when no policy is
    // chosen, trims the check-in text, and refuses a check-out that fails the stay time rule
    // ("24:00").
    void settingsChecks()
    {
        const DepositField none{depositFieldText(std::nullopt), 0};
        QCOMPARE(none.shown, QStringLiteral("0"));
        PolicyForm form{std::nullopt, QStringLiteral("0"), QStringLiteral("14:00"),
                        QStringLiteral("12:00")};
        QVERIFY(!settingsToSave(form, none)); // no policy chosen
        form.policy = QStringLiteral("STRICT");
        form.checkIn = QStringLiteral(" 15:30 ");
        const std::optional<SettingsToSave> saved = settingsToSave(form, none);
        QVERIFY(saved);
        QCOMPARE(saved->policy, QStringLiteral("STRICT"));
        QCOMPARE(saved->depositBp, qint64(0));
        QCOMPARE(saved->checkIn, QStringLiteral("15:30"));
        form.checkOut = QStringLiteral("24:00");
        QVERIFY(!settingsToSave(form, none));
    }
};

// GUI-less main: only a QCoreApplication is created, enough for these widget-free checks.
QTEST_GUILESS_MAIN(TestPricingLogic)
#include "tst_pricing_logic.moc"
