/*
 * Drives the early departure dialog against the demo server inside a ScreenRig that init builds
 * fresh for each test and cleanup destroys. init also picks the booking every test works on. open
 * launches the dialog and returns its Outcome, which ends true once the departure is recorded and
 * false when the dialog is dismissed. Tests read widgets by key through the rig, then check the
 * stay the server stored to see what was written.
 */
#include "support/screen_rig.h"

#include "l10n/text_format.h"
#include "ui/desk/dialogs/early_departure_dialog.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

using testrig::launch;
using testrig::Outcome;

// The early departure dialog against the demo property's checked-in front-desk booking (four
// nights from two days ago, policy MEDIUM: the first released night is kept as a penalty).
class TestEarlyDepartureDialog : public QObject
{
    Q_OBJECT

    std::unique_ptr<testrig::ScreenRig> rig;
    Booking booking;

    // Stops the whole run with qFatal rather than a QVERIFY, because this helper has a value to
    // return; the Outcome stays shared so a test can wait on it after the dialog closes.
    std::shared_ptr<Outcome<bool>> open()
    {
        auto outcome = launch(showEarlyDeparture(rig->window.get(), rig->stay.get(), booking));
        if (!testrig::dialog(QStringLiteral("early-departure-dialog")))
            qFatal("the dialog did not open");
        return outcome;
    }

    // The property's today as a day number, so tests can add or subtract days and format them back
    // with ymdOf.
    qint64 today() const { return dayNumber(rig->stay->propertyToday()); }

private Q_SLOTS:
    void init()
    {
        rig = std::make_unique<testrig::ScreenRig>(testrig::Options{.size = {900, 900}});
        rig->show();
        QVERIFY(!rig->stay->units().isEmpty());
        // Keeps the last OWNER stay in inHouse order with more than one period; a single-night
        // stay would leave no night to release.
        bool found = false;
        for (const Booking &b : rig->stay->inHouse()) {
            if (b.source == QLatin1String("OWNER") && b.periods > 1) {
                booking = b;
                found = true;
            }
        }
        QVERIFY(found);
    }

    void cleanup() { rig.reset(); }

    // Departure set to today on a stay that began two days ago gives 2 consumed nights out of 4,
    // leaving 2 released.
    void recordsTheDepartureWithAWaiver()
    {
        auto outcome = open();
        QTRY_VERIFY(rig->shown(QStringLiteral("ed-consumed-nights")));
        QCOMPARE(rig->text(QStringLiteral("ed-date")),
                 QStringLiteral("Departure date: ") +
                     longDay(QStringLiteral("en"), ymdOf(today())));
        QCOMPARE(rig->text(QStringLiteral("ed-consumed-nights")), QStringLiteral("2 nights"));
        QCOMPARE(rig->text(QStringLiteral("ed-released-nights")), QStringLiteral("2 nights"));
        QCOMPARE(rig->text(QStringLiteral("ed-policy")),
                 QStringLiteral("The cancellation policy (Moderate) does not allow a refund: the "
                                "unused nights remain due (penalty)."));
        QVERIFY(rig->shown(QStringLiteral("ed-retained")));
        QVERIFY(rig->shown(QStringLiteral("ed-waive")));
        QVERIFY(!rig->shown(QStringLiteral("ed-waive-reason")));

        rig->child<QCheckBox>(QStringLiteral("ed-waive"))->click();
        QTRY_VERIFY(rig->shown(QStringLiteral("ed-waive-reason")));
        QTRY_VERIFY(rig->child<QPushButton>(QStringLiteral("ed-confirm"))->isEnabled());
        // Padded " ab " counts as two characters, under the minimum of three, so the confirm is
        // refused locally and the server's check-out stays unchanged.
        rig->child<QLineEdit>(QStringLiteral("ed-waive-reason"))->setText(QStringLiteral(" ab "));
        rig->child<QPushButton>(QStringLiteral("ed-confirm"))->click();
        QCOMPARE(rig->text(QStringLiteral("ed-error")),
                 QStringLiteral("Enter the waiver reason (3 characters minimum)."));
        QVERIFY(testing::quiet(rig->client.get()));
        QCOMPARE(rig->server->market().findStay(booking.id)->checkOut, booking.checkOut);

        // " abc " passes, and the server stores it trimmed as "abc", as the check below shows.
        rig->child<QLineEdit>(QStringLiteral("ed-waive-reason"))->setText(QStringLiteral(" abc "));
        rig->child<QPushButton>(QStringLiteral("ed-confirm"))->click();
        // Recording: neither button nor Escape closes the dialog before the answer.
        QVERIFY(!rig->child<QPushButton>(QStringLiteral("ed-confirm"))->isEnabled());
        // reject while the request is in flight must leave the dialog up; the Outcome still ends
        // true once the server answers.
        testrig::dialog(QStringLiteral("early-departure-dialog"))->reject();
        QVERIFY(rig->shown(QStringLiteral("early-departure-dialog")));
        QTRY_VERIFY(outcome->done);
        QCOMPARE(*outcome->value, true);
        const devserver::Stay *stay = rig->server->market().findStay(booking.id);
        QCOMPARE(stay->checkOut, ymdOf(today()));
        QCOMPARE(stay->earlyWaiveReason, std::optional<QString>(QStringLiteral("abc")));
        // The waiver drops the penalty, so nothing is retained even though the MEDIUM policy keeps
        // a night.
        QCOMPARE(stay->earlyRetainedMinor, 0);
    }

    void previewsAnotherDay()
    {
        auto outcome = open();
        QTRY_VERIFY(rig->child<QPushButton>(QStringLiteral("ed-change-date"))->isEnabled());
        rig->child<QPushButton>(QStringLiteral("ed-change-date"))->click();
        QDialog *chooser = testrig::dialog(QStringLiteral("ed-date-picker"));
        QVERIFY(chooser);
        auto *calendar = chooser->findChild<QCalendarWidget *>(QStringLiteral("ed-calendar"));
        // The latest departure offered is the day before the booked check-out, so at least one
        // night is always released.
        QCOMPARE(dayText(calendar->maximumDate()), ymdOf(dayNumber(booking.checkOut) - 1));
        calendar->setSelectedDate(parseCalendarDay(ymdOf(today() + 1)));
        chooser->findChild<QPushButton *>(QStringLiteral("ed-date-ok"))->click();
        QTRY_COMPARE(rig->text(QStringLiteral("ed-date")),
                     QStringLiteral("Departure date: ") +
                         longDay(QStringLiteral("en"), ymdOf(today() + 1)));
        // Moving departure to tomorrow shifts one night over: 3 consumed, 1 released.
        QTRY_COMPARE(rig->text(QStringLiteral("ed-consumed-nights")), QStringLiteral("3 nights"));
        QCOMPARE(rig->text(QStringLiteral("ed-released-nights")), QStringLiteral("1 night"));

        testrig::dialog(QStringLiteral("early-departure-dialog"))->reject();
        QTRY_VERIFY(outcome->done);
        // Dismissing after a preview writes nothing and ends the Outcome false.
        QCOMPARE(*outcome->value, false);
    }

    void writesScreenshots_data() { testrig::screenshotRows(); }

    // Runs once per language and theme row from screenshotRows, with the waiver ticked so its
    // reason field shows in the picture.
    void writesScreenshots()
    {
        QFETCH(QString, language);
        QFETCH(bool, dark);
        rig->rehost(language, dark);
        auto outcome = open();
        QTRY_VERIFY(rig->shown(QStringLiteral("ed-waive")));
        rig->child<QCheckBox>(QStringLiteral("ed-waive"))->click();
        QTRY_VERIFY(rig->shown(QStringLiteral("ed-waive-reason")));
        testrig::screenshotOf(testrig::dialog(QStringLiteral("early-departure-dialog")),
                              QStringLiteral("early-departure"));
    }
};

QTEST_MAIN(TestEarlyDepartureDialog)
#include "tst_early_departure_dialog.moc"
