/*
 * Drives the front-desk booking dialog against the demo server inside a fresh ScreenRig per test.
 * Dates come in through the range picker that opens from the dates field. The dialog then asks the
 * server for a quote, applies a percent or fixed discount, and checks the discount and the form
 * before it saves. Each test opens the dialog with open, acts through the small click and type
 * helpers, and reads results by widget key. Saving is confirmed by reading back the stays the
 * server stored.
 */
#include "support/screen_rig.h"

#include "l10n/money.h"
#include "ui/desk/dialogs/owner_booking_dialog.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>

using testrig::launch;
using testrig::Outcome;

// The front-desk booking dialog against the demo property: dates through the range picker, the
// server's quote with a discount, the discount checks, and a booking saved into the calendar.
class TestOwnerBookingDialog : public QObject
{
    Q_OBJECT

    std::unique_ptr<testrig::ScreenRig> rig;

    // walkIn opens the variant for a guest at the desk; the returned Outcome ends once the booking
    // is saved.
    std::shared_ptr<Outcome<bool>> open(bool walkIn = false)
    {
        auto outcome = launch(showOwnerBookingDialog(rig->window.get(), rig->stay.get(), walkIn));
        if (!testrig::dialog(QStringLiteral("owner-booking-dialog")))
            qFatal("the dialog did not open");
        return outcome;
    }

    // Amounts are kept in minor units, 100 to the dinar, so 650000 prints as 6 500 DA.
    QString money(qint64 minor) const { return moneyText(QStringLiteral("en"), minor); }
    void click(const QString &key) const { rig->child<QPushButton>(key)->click(); }
    void type(const QString &key, const QString &text) const
    {
        // setText replaces the whole field at once, so each typed value is judged on its own and
        // not appended to the last.
        rig->child<QLineEdit>(key)->setText(text);
    }

    // Picks the stay in the range picker that the dates field opens.
    bool pickDates(qint64 first, qint64 end) const
    {
        // Taps the first night's day and then the check-out day, so first + 3 books three nights.
        click(QStringLiteral("ob-dates"));
        QDialog *picker = testrig::dialog(QStringLiteral("stay-range-picker"));
        // Fails if the picker never opened or either day could not be tapped, and never confirms a
        // half-picked range.
        if (!picker || !testrig::tapDay(rig->window.get(), first) ||
            !testrig::tapDay(rig->window.get(), end))
            return false;
        click(QStringLiteral("pick-confirm"));
        // Waits up to three seconds for the picker to be gone before the quote is read.
        return QTest::qWaitFor(
            [&] { return !rig->window->findChild<QDialog *>("stay-range-picker"); }, 3000);
    }

private Q_SLOTS:
    void init()
    {
        rig = std::make_unique<testrig::ScreenRig>(testrig::Options{.size = {900, 900}});
        rig->show();
        QVERIFY(!rig->stay->units().isEmpty());
    }
    void cleanup() { rig.reset(); }

    void quotesTheStayWithADiscount()
    {
        auto outcome = open();
        QCOMPARE(rig->text(QStringLiteral("ob-quote-state")),
                 QStringLiteral("Pick the dates to calculate the price."));
        // A day number two months and two days ahead, the same start used by every test that picks
        // dates.
        const qint64 first = rig->monthAhead(2) + 2;
        QVERIFY(pickDates(first, first + 3));
        QCOMPARE(rig->text(QStringLiteral("ob-nights")), QStringLiteral("3 nights"));
        // Double room 101: 6 500 DA a night.
        QTRY_COMPARE(rig->text(QStringLiteral("ob-list")), money(1950000));
        // Three nights at 650000 make the list price 1950000.
        QCOMPARE(rig->text(QStringLiteral("ob-nights-line")),
                 QStringLiteral("3 nights × ") + money(650000));
        QVERIFY(!rig->shown(QStringLiteral("ob-discount-amount")));

        click(QStringLiteral("ob-disc-PERCENT"));
        type(QStringLiteral("ob-discount"), QStringLiteral("12,5"));
        // 12,5 with a decimal comma is 12.5 %: 1950000 × 0.125 = 243750 off, leaving 1706250.
        QTRY_COMPARE(rig->text(QStringLiteral("ob-discount-amount")),
                     QStringLiteral("-") + money(243750));
        QCOMPARE(rig->text(QStringLiteral("ob-total-final")), money(1706250));
        // Zero is sent as a discount of 0, which the server prices as no discount.
        type(QStringLiteral("ob-discount"), QStringLiteral("0"));
        QTRY_VERIFY(!rig->shown(QStringLiteral("ob-discount-amount")));
        QTRY_COMPARE(rig->text(QStringLiteral("ob-total-final")), money(1950000));
        type(QStringLiteral("ob-discount"), QStringLiteral("12,5"));
        QTRY_COMPARE(rig->text(QStringLiteral("ob-total-final")), money(1706250));

        // Saved as the guest's booking, absent for now.
        type(QStringLiteral("ob-name"), QStringLiteral("Nadia K"));
        click(QStringLiteral("ob-present-no"));
        click(QStringLiteral("ob-save"));
        QTRY_VERIFY(outcome->done);
        // The widest possible date range, so that every stored stay is searched.
        devserver::StayFilter all;
        all.from = QStringLiteral("0000-01-01");
        all.to = QStringLiteral("9999-12-31");
        bool found = false;
        for (const QJsonValue &v : rig->server->market().stays(all)) {
            const QJsonObject b = v.toObject();
            // The new booking is found by its first night and its unit, since the test holds no id
            // for it.
            if (b.value("checkIn").toString() == ymdOf(first) &&
                b.value("unitId").toString() == QLatin1String("unit-101")) {
                found = true;
                // The stored total is the discounted one, not the list price.
                QCOMPARE(b.value("totalMinor").toInteger(), 1706250);
                QCOMPARE(b.value("source").toString(), QStringLiteral("OWNER"));
                QCOMPARE(b.value("status").toString(), QStringLiteral("CONFIRMED"));
            }
        }
        QVERIFY(found);
    }

    // A list price belongs to the dates it was quoted for: a fixed discount equal to the old
    // price is not refused once the stay is longer, and the new price is asked with it.
    void judgesAFixedDiscountByTheCurrentStayOnly()
    {
        auto outcome = open();
        const qint64 first = rig->monthAhead(2) + 2;
        QVERIFY(pickDates(first, first + 3));
        QTRY_COMPARE(rig->text(QStringLiteral("ob-list")), money(1950000));
        click(QStringLiteral("ob-disc-FIXED"));
        // Fixed discounts are typed in whole dinars: 19500 equals the full 1950000 list price, so
        // it would make the stay free and is refused.
        type(QStringLiteral("ob-discount"), QStringLiteral("19500"));
        QVERIFY(rig->shown(QStringLiteral("ob-discount-error")));
        QCOMPARE(rig->text(QStringLiteral("ob-discount-error")),
                 QStringLiteral("A full discount would make the booking free, which is not "
                                "supported."));
        // 20000 dinars is above the list price, which is a separate error.
        type(QStringLiteral("ob-discount"), QStringLiteral("20000"));
        QCOMPARE(rig->text(QStringLiteral("ob-discount-error")),
                 QStringLiteral("The discount cannot exceed the stay price."));

        type(QStringLiteral("ob-discount"), QStringLiteral("19500"));
        // Four nights list at 2600000, so the same 19500 is now only part of the price; the error
        // clears and the total is 2600000 − 1950000 = 650000.
        QVERIFY(pickDates(first, first + 4));
        QVERIFY(!rig->shown(QStringLiteral("ob-discount-error")));
        QTRY_COMPARE(rig->text(QStringLiteral("ob-list")), money(2600000));
        QCOMPARE(rig->text(QStringLiteral("ob-discount-amount")),
                 QStringLiteral("-") + money(1950000));
        QCOMPARE(rig->text(QStringLiteral("ob-total-final")), money(650000));
    }

    // A dot or a comma is accepted, with at most two decimals, from 0 up to but not including 100.
    // Exactly 100 counts as a free stay, and a value above 100 is out of range. Any other shape
    // falls to the generic "Check the fields.": four digits, three decimals, no whole part, or
    // digits other than ASCII (as in the Arabic-Indic digits row).
    void checksPercentages_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("error"); // empty: accepted
        QTest::newRow("point") << "12.5"
                               << "";
        QTest::newRow("comma, two places") << "12,50"
                                           << "";
        QTest::newRow("zero") << "0"
                              << "";
        QTest::newRow("whole") << "100"
                               << "A full discount would make the booking free, which "
                                  "is not supported.";
        QTest::newRow("above") << "100.5"
                               << "The percentage is between 0 and 100.";
        QTest::newRow("four digits") << "1000"
                                     << "Check the fields.";
        QTest::newRow("three places") << "12.345"
                                      << "Check the fields.";
        QTest::newRow("no whole part") << ".5"
                                       << "Check the fields.";
        QTest::newRow("Arabic-Indic digits") << "١٢"
                                             << "Check the fields.";
    }

    void checksPercentages()
    {
        QFETCH(QString, typed);
        QFETCH(QString, error);
        auto outcome = open();
        click(QStringLiteral("ob-disc-PERCENT"));
        QVERIFY(rig->shown(QStringLiteral("ob-discount-hint")));
        type(QStringLiteral("ob-discount"), typed);
        // The error shows exactly when one is expected, so accepted rows also prove that no error
        // is left on screen.
        QCOMPARE(rig->shown(QStringLiteral("ob-discount-error")), !error.isEmpty());
        if (!error.isEmpty())
            QCOMPARE(rig->text(QStringLiteral("ob-discount-error")), error);
    }

    // Each row breaks one rule of a form that is otherwise valid: guests missing or zero, a name
    // that is too short once trimmed, more guests than the unit sleeps, or presence not chosen.
    void refusesToSaveAnIncompleteForm_data()
    {
        QTest::addColumn<QString>("guests");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("choosePresence");
        QTest::addColumn<QString>("error");
        QTest::newRow("no guests") << ""
                                   << "Nadia" << true << "Check the fields.";
        QTest::newRow("zero guests") << "0"
                                     << "Nadia" << true << "Check the fields.";
        QTest::newRow("short name") << "2"
                                    << " N " << true << "Check the fields.";
        QTest::newRow("too many") << "3"
                                  << "Nadia" << true << "This unit sleeps 2 guests at most";
        QTest::newRow("presence unset") << "2"
                                        << "Nadia" << false << "Choose: guest present or absent.";
    }

    void refusesToSaveAnIncompleteForm()
    {
        QFETCH(QString, guests);
        QFETCH(QString, name);
        QFETCH(bool, choosePresence);
        QFETCH(QString, error);
        auto outcome = open();
        const qint64 first = rig->monthAhead(2) + 2;
        // Two nights are picked and the quote is awaited, so the only thing left to refuse is the
        // field under test.
        QVERIFY(pickDates(first, first + 2));
        QTRY_VERIFY(rig->shown(QStringLiteral("ob-list")));
        type(QStringLiteral("ob-guests"), guests);
        type(QStringLiteral("ob-name"), name);
        if (choosePresence)
            click(QStringLiteral("ob-present-no"));
        click(QStringLiteral("ob-save"));
        QCOMPARE(rig->text(QStringLiteral("ob-error")), error);
        QVERIFY(rig->shown(QStringLiteral("ob-error")));
        // A refused save leaves the button usable and the Outcome unfinished, so the form can be
        // corrected and sent again.
        QVERIFY(rig->child<QPushButton>(QStringLiteral("ob-save"))->isEnabled());
        QVERIFY(!outcome->done);
    }

    // A walk-in is present by definition: the absent choice is not built at all, and full payment
    // is preselected. The quote arrives without any dates being picked.
    void walkInAsksThePriceAtOnce()
    {
        auto outcome = open(true);
        QVERIFY(!rig->window->findChild<QWidget *>(QStringLiteral("ob-present-no")));
        QVERIFY(rig->child<QPushButton>(QStringLiteral("ob-present-yes"))->isChecked());
        QVERIFY(rig->child<QPushButton>(QStringLiteral("ob-pay-full"))->isChecked());
        QTRY_VERIFY(rig->shown(QStringLiteral("ob-list")));
        // With full payment chosen, the amount due now equals the discounted total.
        QCOMPARE(rig->text(QStringLiteral("ob-pay-now")),
                 rig->text(QStringLiteral("ob-total-final")));
        click(QStringLiteral("ob-pay-later"));
        // Paying later hides the amount due now.
        QVERIFY(!rig->shown(QStringLiteral("ob-pay-now")));
    }

    void writesScreenshots_data() { testrig::screenshotRows(); }

    // Fills dates, a 10 % discount, a name and presence before the picture, so each language and
    // theme row shows the priced form.
    void writesScreenshots()
    {
        QFETCH(QString, language);
        QFETCH(bool, dark);
        rig->rehost(language, dark);
        auto outcome = open();
        const qint64 first = rig->monthAhead(2) + 2;
        QVERIFY(pickDates(first, first + 3));
        QTRY_VERIFY(rig->shown(QStringLiteral("ob-list")));
        click(QStringLiteral("ob-disc-PERCENT"));
        type(QStringLiteral("ob-discount"), QStringLiteral("10"));
        type(QStringLiteral("ob-name"), QStringLiteral("Amina"));
        click(QStringLiteral("ob-present-yes"));
        QTRY_VERIFY(rig->shown(QStringLiteral("ob-discount-amount")));
        testrig::screenshotOf(testrig::dialog(QStringLiteral("owner-booking-dialog")),
                              QStringLiteral("owner-booking"));
    }
};

QTEST_MAIN(TestOwnerBookingDialog)
#include "tst_owner_booking_dialog.moc"
