/*
 * Tests the stay range picker over the rig's demo property: which arrival and departure taps it
 * accepts, the messages it shows, the confirm button, keyboard focus and the week's first column.
 * init puts a booking and a closure on unit-101 two months ahead; each test opens the picker, taps
 * day cells found by object name pick-day- plus the date, and reads the hint, message labels and
 * confirm button by name. The outcome holds the chosen range when confirm is clicked, or an empty
 * optional when the dialog is rejected.
 */
#include "support/screen_rig.h"

#include "l10n/text_format.h"
#include "ui/desk/dialogs/stay_range_picker.h"

#include <QApplication>
#include <QGridLayout>
#include <QJsonObject>
#include <QPushButton>

using testrig::launch;
using testrig::Outcome;

// The range picker over the demo property: taken nights refused as arrivals and inside stays,
// the 29-night limit, the unit's minimum, past days and the week's first day.
class TestStayRangePicker : public QObject
{
    Q_OBJECT

    std::unique_ptr<testrig::ScreenRig> rig;
    // The first day of that month as a day number; month + 9 is its 10th, and the test names d8,
    // d10 and so on count the same way.
    qint64 month = 0; // two months ahead: no demo booking there

    // checkIn and checkOut preset a range; either may be left out.
    std::shared_ptr<Outcome<std::optional<StayRange>>>
    open(const StayUnit &unit, std::optional<QString> checkIn = std::nullopt,
         std::optional<QString> checkOut = std::nullopt)
    {
        auto outcome = launch(
            showStayRangePicker(rig->window.get(), rig->stay.get(), unit, checkIn, checkOut));
        if (!testrig::dialog(QStringLiteral("stay-range-picker")))
            qFatal("the picker did not open");
        return outcome;
    }

    QString hint() const { return rig->text(QStringLiteral("pick-hint")); }
    bool confirmEnabled() const
    {
        return rig->child<QPushButton>(QStringLiteral("pick-confirm"))->isEnabled();
    }
    // Null when the day is not in the month the picker shows.
    QAbstractButton *cell(qint64 day) const
    {
        return rig->window->findChild<QAbstractButton *>(QStringLiteral("pick-day-") + ymdOf(day));
    }
    // Waits until the picker's loads have marked `day` as taken.
    bool markedFull(qint64 day) const
    {
        // Gives up and returns false after 3000 ms if the cell never carries the taken marker.
        return QTest::qWaitFor(
            [&] {
                QAbstractButton *c = cell(day);
                return c && c->accessibleName().endsWith(QStringLiteral("Booked or closed"));
            },
            3000);
    }

private Q_SLOTS:
    void init()
    {
        rig = std::make_unique<testrig::ScreenRig>(testrig::Options{.size = {900, 900}});
        rig->show();
        QVERIFY(!rig->stay->units().isEmpty());
        month = rig->monthAhead(2);
        // Unit 101 is taken on the 10th and 11th nights by a booking and on the 20th and 21st
        // by a closure.
        devserver::Market &market = rig->server->market();
        // Check-in month + 9 to check-out month + 11 takes the nights of the 10th and 11th.
        market.createOwnerBooking(QJsonObject{{"unitId", "unit-101"},
                                              {"checkIn", ymdOf(month + 9)},
                                              {"checkOut", ymdOf(month + 11)},
                                              {"guests", 1},
                                              {"guestName", "Samir"},
                                              {"present", false}});
        // From month + 19 to month + 21 closes the 20th and 21st, with a reason the conflict
        // message repeats.
        market.addBlock(QStringLiteral("unit-101"), QJsonObject{{"from", ymdOf(month + 19)},
                                                                {"to", ymdOf(month + 21)},
                                                                {"units", 1},
                                                                {"reason", "Painting"}});
    }

    void cleanup() { rig.reset(); }

    void refusesStaysOverTakenNights()
    {
        auto outcome = open(rig->unit(QStringLiteral("unit-101")));
        const qint64 d8 = month + 7, d10 = month + 9, d14 = month + 13, d20 = month + 19;
        QVERIFY(testrig::tapDay(rig->window.get(), d8));
        // Waiting for the 10th to show as taken makes the next tap meet loaded availability.
        QVERIFY(markedFull(d10));
        QCOMPARE(hint(), QStringLiteral("Choose the departure day"));

        // A stay across the booked nights is refused; the arrival stays.
        QVERIFY(testrig::tapDay(rig->window.get(), d14));
        QVERIFY(rig->shown(QStringLiteral("pick-conflict")));
        QCOMPARE(rig->text(QStringLiteral("pick-conflict")),
                 QStringLiteral("This period overlaps a booking or a closure. Choose other days."));
        QCOMPARE(hint(), QStringLiteral("Choose the departure day"));
        QVERIFY(!confirmEnabled());

        // The first booked day can still be the departure.
        QVERIFY(testrig::tapDay(rig->window.get(), d10));
        QVERIFY(!rig->shown(QStringLiteral("pick-conflict")));
        QVERIFY(hint().endsWith(QStringLiteral(" · 2 nights")));
        QVERIFY(confirmEnabled());

        // A taken day is never an arrival: the message names it and the range stays.
        QVERIFY(testrig::tapDay(rig->window.get(), d10));
        QCOMPARE(rig->text(QStringLiteral("pick-conflict")),
                 longDay(QStringLiteral("en"), ymdOf(d10)) +
                     QStringLiteral(" is fully booked: it cannot be an arrival day, but it can "
                                    "be a departure day."));
        QVERIFY(hint().endsWith(QStringLiteral(" · 2 nights")));
        QVERIFY(testrig::tapDay(rig->window.get(), d20));
        QCOMPARE(rig->text(QStringLiteral("pick-conflict")),
                 longDay(QStringLiteral("en"), ymdOf(d20)) +
                     QStringLiteral(" is closed by the owner (Painting): it cannot be an arrival "
                                    "day, but it can be a departure day."));

        // Confirm returns the 8th to the 10th: the refused taps left that range in place.
        rig->child<QPushButton>(QStringLiteral("pick-confirm"))->click();
        QTRY_VERIFY(outcome->done);
        QVERIFY(outcome->value->has_value());
        QCOMPARE((*outcome->value)->checkIn, ymdOf(d8));
        QCOMPARE((*outcome->value)->checkOut, ymdOf(d10));
    }

    void limitsAStayTo29Nights()
    {
        auto outcome = open(rig->unit(QStringLiteral("unit-102")));
        const qint64 arrival = rig->monthAhead(3);
        QVERIFY(testrig::tapDay(rig->window.get(), arrival));
        // Arrival + 30 is 30 nights, one over the limit; arrival + 29 below is accepted.
        QVERIFY(testrig::tapDay(rig->window.get(), arrival + 30));
        QVERIFY(rig->shown(QStringLiteral("pick-too-long")));
        QCOMPARE(rig->text(QStringLiteral("pick-too-long")),
                 QStringLiteral("Maximum stay is 29 nights. For monthly rentals, use Lodmira."));
        QCOMPARE(hint(), QStringLiteral("Choose the departure day"));
        QVERIFY(!confirmEnabled());

        QVERIFY(testrig::tapDay(rig->window.get(), arrival + 29));
        QVERIFY(!rig->shown(QStringLiteral("pick-too-long")));
        QVERIFY(hint().endsWith(QStringLiteral(" · 29 nights")));
        QVERIFY(confirmEnabled());
        // Rejecting ends the outcome with an empty optional.
        testrig::dialog(QStringLiteral("stay-range-picker"))->reject();
        QTRY_VERIFY(outcome->done);
        QVERIFY(!outcome->value->has_value());
    }

    void keepsConfirmOffBelowTheUnitsMinimum()
    {
        StayUnit unit = rig->unit(QStringLiteral("unit-102"));
        // The raised minimum is on the copy handed to the picker, not on the server's unit.
        unit.minNights = 3;
        auto outcome = open(unit);
        const qint64 arrival = rig->monthAhead(3);
        QVERIFY(testrig::tapDay(rig->window.get(), arrival));
        // Arrival + 2 is 2 nights, one short of 3; arrival + 3 below meets it.
        QVERIFY(testrig::tapDay(rig->window.get(), arrival + 2));
        QVERIFY(rig->shown(QStringLiteral("pick-min")));
        QCOMPARE(rig->text(QStringLiteral("pick-min")),
                 QStringLiteral("Minimum stay for this unit: 3 nights."));
        QVERIFY(!confirmEnabled());
        QVERIFY(testrig::tapDay(rig->window.get(), arrival));
        QVERIFY(testrig::tapDay(rig->window.get(), arrival + 3));
        QVERIFY(!rig->shown(QStringLiteral("pick-min")));
        QVERIFY(confirmEnabled());
    }

    void clearsAGivenRangeThatIsNoLongerFree()
    {
        // The preset 8th to 14th crosses the booked 10th and 11th, so the picker drops it and asks
        // for an arrival again.
        auto outcome =
            open(rig->unit(QStringLiteral("unit-101")), ymdOf(month + 7), ymdOf(month + 13));
        QTRY_VERIFY(rig->shown(QStringLiteral("pick-conflict")));
        QCOMPARE(hint(), QStringLiteral("Choose the arrival day"));
        QVERIFY(!confirmEnabled());
    }

    void pastDaysCannotBeChosen()
    {
        auto outcome = open(rig->unit(QStringLiteral("unit-103")));
        // Yesterday may fall in the previous month, in which case pick-prev is clicked to show it.
        const qint64 yesterday = dayNumber(rig->stay->propertyToday()) - 1;
        if (!cell(yesterday))
            rig->child<QAbstractButton>(QStringLiteral("pick-prev"))->click();
        QTRY_VERIFY(cell(yesterday) != nullptr);
        QVERIFY(!cell(yesterday)->isEnabled());
        // A click on the disabled cell changes nothing, so the hint still asks for an arrival.
        QTest::mouseClick(cell(yesterday), Qt::LeftButton);
        QCOMPARE(hint(), QStringLiteral("Choose the arrival day"));
    }

    void opensOnTheDayGrid_data()
    {
        QTest::addColumn<bool>("given");
        QTest::newRow("a stay given: its arrival") << true;
        // This month, past the nights that are taken from today on.
        QTest::newRow("nothing given: the first free day") << false;
    }

    // The keyboard starts on a day of the grid, never on the month arrows before it: Space at
    // once would leave the month.
    void opensOnTheDayGrid()
    {
        QFETCH(bool, given);
        const StayUnit unit = rig->unit(QStringLiteral("unit-103"));
        const qint64 today = dayNumber(rig->stay->propertyToday());
        const qint64 monthEnd = rig->monthAhead(1);
        // Today's first nights closed, as far as the month allows: the first free day is after
        // them.
        const qint64 closed = std::min<qint64>(2, monthEnd - today - 1);
        if (!given && closed > 0) {
            // The demo may already hold a stay today, in which case the server throws Refusal and
            // the scan below still finds the first free day.
            try {
                rig->server->market().addBlock(QStringLiteral("unit-103"),
                                               QJsonObject{{"from", ymdOf(today)},
                                                           {"to", ymdOf(today + closed)},
                                                           {"units", 1}});
            } catch (const devserver::Refusal &) {
                // A stay of the demo's takes today already.
            }
        }
        auto outcome = given ? open(unit, ymdOf(month + 7), ymdOf(month + 9)) : open(unit);
        QDialog *picker = testrig::dialog(QStringLiteral("stay-range-picker"));
        QVERIFY(QTest::qWaitForWindowActive(picker));
        // Waits for the picker's loads so the accessible names read below are current.
        QVERIFY(testing::quiet(rig->client.get()));
        qint64 expected = month + 7;
        if (!given) {
            if (closed > 0)
                QVERIFY(markedFull(today));
            expected = today;
            // Steps past taken cells to the first free day, stopping at the month's last day.
            while (expected < monthEnd - 1 &&
                   cell(expected)->accessibleName().endsWith(QStringLiteral("Booked or closed")))
                ++expected;
            QVERIFY(closed == 0 || expected > today);
        }
        QTRY_COMPARE(QApplication::focusWidget(), cell(expected));
    }

    void pickingADayKeepsTheKeyboardOnTheGrid_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Space") << int(Qt::Key_Space);
    }

    // The grid is drawn again for every day picked: the keyboard stays on the day picked, and
    // the next Tab goes on to the day after it.
    void pickingADayKeepsTheKeyboardOnTheGrid()
    {
        QFETCH(int, key);
        // Only an arrival is preset, the 3rd, so the picker opens on that cell.
        auto outcome = open(rig->unit(QStringLiteral("unit-103")), ymdOf(month + 2));
        QDialog *picker = testrig::dialog(QStringLiteral("stay-range-picker"));
        QVERIFY(QTest::qWaitForWindowActive(picker));
        QVERIFY(testing::quiet(rig->client.get()));
        QTRY_COMPARE(QApplication::focusWidget(), cell(month + 2));
        // The key picks the focused 3rd as arrival.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QCOMPARE(hint(), QStringLiteral("Choose the departure day"));
        QTRY_COMPARE(QApplication::focusWidget(), cell(month + 2));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Two Tabs go from the 3rd over the 4th to the 5th, since day cells follow each other in
        // tab order.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), cell(month + 4));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        // The 3rd to the 5th is 2 nights.
        QVERIFY(hint().endsWith(QStringLiteral(" · 2 nights")));
        QTRY_COMPARE(QApplication::focusWidget(), cell(month + 4));
    }

    void startsTheWeekOnSaturdayInArabic_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("mondayColumn");
        // The Arabic week runs Saturday, Sunday, Monday, so Monday sits in column 2; French and
        // English start on Monday, column 0.
        QTest::newRow("ar") << "ar" << 2;
        QTest::newRow("fr") << "fr" << 0;
        QTest::newRow("en") << "en" << 0;
    }

    void startsTheWeekOnSaturdayInArabic()
    {
        QFETCH(QString, language);
        QFETCH(int, mondayColumn);
        rig->rehost(language);
        // A month ahead whose first day is a Monday.
        int ahead = 1;
        // Qt's dayOfWeek gives 1 for Monday; the loop looks ahead until a month begins on one.
        while (parseCalendarDay(ymdOf(rig->monthAhead(ahead))).dayOfWeek() != 1)
            ++ahead;
        auto outcome = open(rig->unit(QStringLiteral("unit-104")), ymdOf(rig->monthAhead(ahead)));
        QAbstractButton *first = cell(rig->monthAhead(ahead));
        QVERIFY(first);
        auto *grid = qobject_cast<QGridLayout *>(first->parentWidget()->layout());
        QVERIFY(grid);
        int row = -1, column = -1, rows = 0, columns = 0;
        grid->getItemPosition(grid->indexOf(first), &row, &column, &rows, &columns);
        // A month's first day is always in the grid's first row.
        QCOMPARE(row, 0);
        QCOMPARE(column, mondayColumn);
        testrig::screenshotOf(testrig::dialog(QStringLiteral("stay-range-picker")),
                              QStringLiteral("stay-range-picker"));
    }
};

QTEST_MAIN(TestStayRangePicker)
#include "tst_stay_range_picker.moc"
