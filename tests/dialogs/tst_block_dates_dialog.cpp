/*
 * Tests the block-dates dialog against a live development server holding the demo property, with a
 * fresh screen rig made in init and dropped in cleanup for every test. Each test opens the dialog
 * through launch, which returns at once with an outcome whose done flag the tests check to see
 * whether the dialog has ended. The tests fill the form's line edits by object name and press save
 * or remove. They then check both the server's own stored blocks and the labels and buttons the
 * dialog shows. The failure cases queue canned HTTP 500 replies for a unit's blocks read before
 * the action that triggers it, and clear them afterwards.
 */
#include "support/screen_rig.h"

#include "ui/desk/dialogs/block_dates_dialog.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>

using testrig::launch;
using testrig::Outcome;

// The block dialog against the demo property: a block added, listed and lifted, the form's
// checks, and the server's refusal over a booking.
class TestBlockDatesDialog : public QObject
{
    Q_OBJECT

    std::unique_ptr<testrig::ScreenRig> rig;

    // Returns as soon as the dialog window is visible, not when it closes. qFatal ends the whole
    // run if it never opens, since every later lookup by key would fail anyway.
    std::shared_ptr<Outcome<bool>> open(std::optional<StayUnit> unit)
    {
        auto outcome = launch(showBlockDialog(rig->window.get(), rig->stay.get(), unit));
        if (!testrig::dialog(QStringLiteral("block-dialog")))
            qFatal("the dialog did not open");
        return outcome;
    }

    // All four fields are always set, so a call without a reason leaves that field empty rather
    // than keeping earlier text.
    void fill(const QString &from, const QString &to, const QString &copies,
              const QString &reason = {}) const
    {
        rig->child<QLineEdit>(QStringLiteral("block-from"))->setText(from);
        rig->child<QLineEdit>(QStringLiteral("block-to"))->setText(to);
        rig->child<QLineEdit>(QStringLiteral("block-copies"))->setText(copies);
        rig->child<QLineEdit>(QStringLiteral("block-reason"))->setText(reason);
    }

    // Reads the server's store directly, not the client's cached view, so the checks see what was
    // really saved or deleted.
    QJsonArray blocksOf(const QString &unitId) const
    {
        return rig->server->market().blocks(unitId);
    }

private Q_SLOTS:
    void init()
    {
        // Each test gets its own rig, so the demo property's data and the window start over every
        // time.
        rig = std::make_unique<testrig::ScreenRig>(testrig::Options{.size = {900, 900}});
        rig->show();
        QVERIFY(!rig->stay->units().isEmpty());
    }
    void cleanup() { rig.reset(); }

    void addsListsAndRemovesABlock()
    {
        // monthAhead(2) is the 1st of the month two months after the property's today, so +19 and
        // +22 give the 20th and the 23rd of that month.
        const qint64 month = rig->monthAhead(2);
        auto outcome = open(rig->unit(QStringLiteral("unit-101")));
        // The padded copies and reason check that the form trims its input: the stored reason
        // comes back as "Painting".
        fill(ymdOf(month + 19), ymdOf(month + 22), QStringLiteral(" 1 "),
             QStringLiteral("  Painting "));
        rig->child<QPushButton>(QStringLiteral("block-save"))->click();
        // Save turns off while its request runs, so a second tap cannot send the block twice.
        QVERIFY(!rig->child<QPushButton>(QStringLiteral("block-save"))->isEnabled());
        // A successful save ends the dialog, which is what sets done.
        QTRY_VERIFY(outcome->done);
        QCOMPARE(blocksOf(QStringLiteral("unit-101")).size(), 1);
        const QJsonObject added = blocksOf(QStringLiteral("unit-101")).at(0).toObject();
        QCOMPARE(added.value("from").toString(), ymdOf(month + 19));
        QCOMPARE(added.value("to").toString(), ymdOf(month + 22));
        QCOMPARE(added.value("reason").toString(), QStringLiteral("Painting"));
        // The live state holds it at once: the calendar behind shows it.
        QCOMPARE(rig->stay->blocks().value(QStringLiteral("unit-101")).size(), 1);

        // A second opening is needed to see the saved block in the dialog's list; the earlier
        // outcome is already finished and is replaced.
        outcome = open(rig->unit(QStringLiteral("unit-101")));
        const QString id = added.value("id").toString();
        QTRY_VERIFY(rig->shown(QStringLiteral("block-row-") + id));
        const QString remove = QStringLiteral("block-remove-") + id;
        rig->child<QPushButton>(remove)->click();
        // While the removal runs its button is off: a second tap sends nothing more.
        QVERIFY(!rig->child<QPushButton>(remove)->isEnabled());
        rig->child<QPushButton>(remove)->click();
        QTRY_COMPARE(blocksOf(QStringLiteral("unit-101")).size(), 0);
        // The row must be gone from the widget tree, not merely hidden.
        QTRY_VERIFY(!rig->window->findChild<QWidget *>(QStringLiteral("block-row-") + id));
        // With no blocks left, the whole existing-blocks section hides.
        QVERIFY(!rig->shown(QStringLiteral("block-existing")));
        QVERIFY(!rig->shown(QStringLiteral("block-error")));
        // Removing a block keeps the dialog open.
        QVERIFY(!outcome->done);
    }

    // A block removed whose list read after fails: the failure shows with Retry in the dialog,
    // the block stays listed with its button off until a read succeeds; Retry with the server
    // back shows the list it holds.
    void aFailedReadAfterARemovalShowsRetry()
    {
        const QString unitId = QStringLiteral("unit-a2");
        // The garden unit starts with one demo block, taken here as the one to remove.
        const QString id = blocksOf(unitId).at(0).toObject().value("id").toString();
        auto outcome = open(rig->unit(unitId));
        const QString row = QStringLiteral("block-row-") + id;
        const QString remove = QStringLiteral("block-remove-") + id;
        QTRY_VERIFY(rig->shown(row));
        // The first load has finished here, so the canned failures queued below are not used up by
        // it.
        QVERIFY(testing::quiet(rig->client.get()));
        QVERIFY(!rig->shown(QStringLiteral("block-load-error")));
        QVERIFY(!rig->shown(QStringLiteral("block-retry")));

        // Every read of the unit's blocks after the removal answers 500, the live state's too.
        const QString read =
            QStringLiteral("/organizations/org-yasmine/stay/units/%1/blocks").arg(unitId);
        for (int i = 0; i < 3; ++i)
            rig->http().answerNext("GET", read,
                                   CannedReply::error(500, QStringLiteral("HTTP_500")));
        // The replies were queued before the tap so they are in place for the reads the removal
        // sets off.
        rig->child<QPushButton>(remove)->click();
        QTRY_VERIFY(blocksOf(unitId).isEmpty());
        QTRY_VERIFY(rig->shown(QStringLiteral("block-load-error")));
        QVERIFY(testing::quiet(rig->client.get()));
        // The checks below run after 600 ms, so the failure and Retry must still hold by then.
        testing::settle(std::chrono::milliseconds(600));
        QVERIFY(!rig->text(QStringLiteral("block-load-error")).isEmpty());
        auto *retry = rig->child<QPushButton>(QStringLiteral("block-retry"));
        QVERIFY(rig->shown(QStringLiteral("block-retry")) && retry->isEnabled());
        QCOMPARE(retry->text(), QStringLiteral("Retry"));
        QVERIFY(rig->shown(row));
        // The block still shows, but it cannot be removed again until a read confirms the list.
        QVERIFY(!rig->child<QPushButton>(remove)->isEnabled());
        QVERIFY(!rig->shown(QStringLiteral("block-error")));

        // Retry with the server back: the block gone, and the failure.
        rig->http().clearAnswersNext();
        retry->click();
        QTRY_VERIFY(!rig->window->findChild<QWidget *>(row));
        QVERIFY(!rig->shown(QStringLiteral("block-load-error")));
        QVERIFY(!rig->shown(QStringLiteral("block-retry")));
        QVERIFY(!outcome->done);
    }

    void refusesMalformedForms_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("copies");
        // Every row must fail the form's own checks: to equal to from, to before from, zero or
        // non-numeric copies, a month without its leading zero, or empty dates.
        QTest::newRow("same day") << "2031-03-05"
                                  << "2031-03-05"
                                  << "1";
        QTest::newRow("to before from") << "2031-03-05"
                                        << "2031-03-04"
                                        << "1";
        QTest::newRow("no copies") << "2031-03-05"
                                   << "2031-03-07"
                                   << "0";
        QTest::newRow("copies in letters") << "2031-03-05"
                                           << "2031-03-07"
                                           << "two";
        QTest::newRow("one-digit month") << "2031-3-05"
                                         << "2031-03-07"
                                         << "1";
        QTest::newRow("empty") << ""
                               << ""
                               << "1";
    }

    void refusesMalformedForms()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, copies);
        // With no unit given, the dialog picks one itself; the checks below expect unit-101.
        auto outcome = open(std::nullopt);
        fill(from, to, copies);
        rig->child<QPushButton>(QStringLiteral("block-save"))->click();
        QVERIFY(rig->shown(QStringLiteral("block-error")));
        QCOMPARE(rig->text(QStringLiteral("block-error")), QStringLiteral("Check the fields."));
        QVERIFY(rig->child<QPushButton>(QStringLiteral("block-save"))->isEnabled());
        // A quiet client and no stored block show the refusal happened in the dialog, with nothing
        // sent.
        QVERIFY(testing::quiet(rig->client.get()));
        QCOMPARE(blocksOf(QStringLiteral("unit-101")).size(), 0);
        QVERIFY(!outcome->done);
    }

    void showsTheRefusalOverABooking()
    {
        // Without a unit the first one is chosen: Double room 101, whose guest arrives today.
        auto outcome = open(std::nullopt);
        QCOMPARE(rig->child<QComboBox>(QStringLiteral("block-unit"))->currentData().toString(),
                 QStringLiteral("unit-101"));
        const qint64 today = dayNumber(rig->stay->propertyToday());
        // Today to tomorrow overlaps the guest arriving today, so the server refuses the block.
        // The dialog shows that refusal, stays open and keeps save on for another try.
        fill(ymdOf(today), ymdOf(today + 1), QStringLiteral("1"));
        rig->child<QPushButton>(QStringLiteral("block-save"))->click();
        QTRY_VERIFY(rig->shown(QStringLiteral("block-error")));
        QCOMPARE(rig->text(QStringLiteral("block-error")),
                 QStringLiteral("Cannot block over a confirmed booking."));
        QVERIFY(rig->child<QPushButton>(QStringLiteral("block-save"))->isEnabled());
        QVERIFY(!outcome->done);
    }

    void listsTheChosenUnitsBlocks()
    {
        // The demo's closure is on the Garden apartment.
        auto outcome = open(std::nullopt);
        QVERIFY(!rig->shown(QStringLiteral("block-existing")));
        auto *units = rig->child<QComboBox>(QStringLiteral("block-unit"));
        const int garden = units->findData(QStringLiteral("unit-a2"));
        // setCurrentIndex does not emit activated, which Qt emits only on user interaction, so the
        // test emits it itself to trigger what a real choice would.
        units->setCurrentIndex(garden);
        emit units->activated(garden);
        QTRY_VERIFY(rig->shown(QStringLiteral("block-existing")));
        const QString id =
            blocksOf(QStringLiteral("unit-a2")).at(0).toObject().value("id").toString();
        QVERIFY(rig->shown(QStringLiteral("block-row-") + id));
    }

    // Another unit chosen whose read fails: the failure shows, and none of the unit shown before
    // stands as the new one's.
    void anotherUnitsFailedReadShowsNoneOfTheFirst()
    {
        const QString garden = QStringLiteral("unit-a2");
        const QString id = blocksOf(garden).at(0).toObject().value("id").toString();
        auto outcome = open(rig->unit(garden));
        QTRY_VERIFY(rig->shown(QStringLiteral("block-row-") + id));
        QVERIFY(testing::quiet(rig->client.get()));

        auto *units = rig->child<QComboBox>(QStringLiteral("block-unit"));
        const int other = units->findData(QStringLiteral("unit-101"));
        QVERIFY(other >= 0);
        const QString read =
            QStringLiteral("/organizations/org-yasmine/stay/units/unit-101/blocks");
        // The failures are queued before the switch so the new unit's first read is the one that
        // fails.
        for (int i = 0; i < 3; ++i)
            rig->http().answerNext("GET", read,
                                   CannedReply::error(500, QStringLiteral("HTTP_500")));
        units->setCurrentIndex(other);
        emit units->activated(other);
        QTRY_VERIFY(rig->shown(QStringLiteral("block-load-error")));
        // No row of the garden unit may remain as if it belonged to unit-101.
        QVERIFY(!rig->window->findChild<QWidget *>(QStringLiteral("block-row-") + id));
        rig->http().clearAnswersNext();
    }

    void writesScreenshots_data() { testrig::screenshotRows(); }

    void writesScreenshots()
    {
        QFETCH(QString, language);
        QFETCH(bool, dark);
        // The window is rebuilt in the row's language and brightness before the dialog opens over
        // it.
        rig->rehost(language, dark);
        auto outcome = open(rig->unit(QStringLiteral("unit-a2")));
        QTRY_VERIFY(rig->shown(QStringLiteral("block-existing")));
        // An invalid range, to before from, makes the picture show the form error next to the
        // listed demo block.
        fill(QStringLiteral("2031-03-05"), QStringLiteral("2031-03-04"), QStringLiteral("1"));
        rig->child<QPushButton>(QStringLiteral("block-save"))->click();
        testrig::screenshotOf(testrig::dialog(QStringLiteral("block-dialog")),
                              QStringLiteral("block-dates"));
    }
};

// QTEST_MAIN creates the application and runs the private slots in order. The moc include is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestBlockDatesDialog)
#include "tst_block_dates_dialog.moc"
