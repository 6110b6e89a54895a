/*
 * Runs the write helper and the booking file page against known outcomes. failWith gives a
 * coroutine that either finishes or throws a chosen failure, so each runWrite call's result can be
 * checked against the host's message and the error bar. The second test opens the booking file as
 * a captured task, reads its title, and taps back to end it.
 */
#include "desk/booking_json.h"
#include "l10n/bidi_runs.h"
#include "support/screen_rig.h"

#include "data/api_exception.h"
#include "l10n/tables/ops_strings.h"
#include "ui/kit/run_write.h"
#include "ui/ops/booking_file/booking_file.h"

#include <QPushButton>

using desktest::booking;

namespace {

// Rethrows the given failure when the task runs and completes normally when it is null, so a test
// picks runWrite's outcome.
QCoro::Task<> failWith(std::exception_ptr failure)
{
    if (failure)
        std::rethrow_exception(failure);
    co_return;
}

} // namespace

// The text of a failure, the run helper and the booking file's page.
class TestOpsStrings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void runShowsDoneOrFailure()
    {
        testrig::Host host;
        host.show(new QWidget);
        QWidget *w = host.window.get();
        // The task completes, so runWrite reports true and shows the done text for "brand_saved"
        // as the host message.
        QVERIFY(testing::run(runWrite(
            w, [] { return failWith(nullptr); }, QStringLiteral("brand_saved"))));
        QCOMPARE(host.message(), QStringLiteral("Image saved."));
        // A 409 ApiException makes the run report false and show the conflict text from the
        // English table, with the error bar visible.
        QVERIFY(!testing::run(runWrite(
            w, [] { return failWith(std::make_exception_ptr(ApiException(409, "BOOM"))); })));
        QCOMPARE(host.message(), OpsStrings::forLanguage("en")("err_conflict"));
        auto *bar = w->findChild<QmMessageBar *>(QStringLiteral("ops-error"));
        QVERIFY(bar && !bar->isHidden());
        // Success without a done text leaves the message alone.
        QVERIFY(testing::run(runWrite(w, [] { return failWith(nullptr); })));
        QCOMPARE(host.message(), OpsStrings::forLanguage("en")("err_conflict"));
    }

    void bookingFileOpensOverTheWindow()
    {
        testrig::ScriptedStay rig;
        testrig::Host host;
        host.show(new QWidget);
        bool done = false;
        std::exception_ptr error;
        // captureVoid records the task's end in done and any exception in error; the page stays
        // open, so done is still false until back is tapped.
        testing::captureVoid(
            openBookingFile(host.window.get(), rig.stay.get(), booking({{"guestName", "Amel"}})),
            &error, &done);
        QWidget *page = host.find(QStringLiteral("booking-file"));
        QVERIFY(page);
        auto *title = page->findChild<QLabel *>(QStringLiteral("bf-title"));
        QVERIFY(title);
        // The number and the guest name are each wrapped in Unicode directional isolates, so each
        // keeps its own direction inside the title.
        QCOMPARE(title->text(),
                 QStringLiteral("Booking file \u2066#1041\u2069 · \u2068Amel\u2069"));
        QVERIFY(!done);
        QTest::mouseClick(page->findChild<QAbstractButton *>(QStringLiteral("page-back")),
                          Qt::LeftButton);
        // The task may end in a later event-loop turn after the tap, hence the retrying check.
        QTRY_VERIFY(done);
        QVERIFY(!host.find(QStringLiteral("booking-file")));
    }
};

QTEST_MAIN(TestOpsStrings)
#include "tst_ops_strings.moc"
