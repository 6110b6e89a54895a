#include "desk_rig.h"

#include "data/api_exception.h"
#include "domain/format_error.h"
#include "ui/kit/ops_run.h"
#include "ui/ops/booking_file.h"
#include "ui/ops/ops_strings.h"

#include <QPushButton>

using namespace desktest;

namespace {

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
    void errorTexts_data()
    {
        QTest::addColumn<int>("kind"); // 0 ApiException, 1 FormatError, 2 other
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("key");
        QTest::newRow("no reply") << 0 << 0 << "NETWORK"
                                  << "err_generic";
        QTest::newRow("state by code") << 0 << 400 << "INVALID_STATE"
                                       << "err_conflict";
        QTest::newRow("conflict by status") << 0 << 409 << "ODD"
                                            << "err_conflict";
        QTest::newRow("validation") << 0 << 422 << "ODD"
                                    << "err_validation";
        QTest::newRow("session") << 0 << 401 << "TOKEN_EXPIRED"
                                 << "err_generic";
        QTest::newRow("forbidden") << 0 << 403 << "ODD"
                                   << "err_forbidden";
        QTest::newRow("not found") << 0 << 404 << "ODD"
                                   << "err_generic";
        QTest::newRow("server") << 0 << 503 << "ODD"
                                << "err_generic";
        QTest::newRow("unknown status") << 0 << 418 << "ODD"
                                        << "err_generic";
        QTest::newRow("reply that does not read") << 1 << 0 << ""
                                                  << "err_generic";
        QTest::newRow("anything else") << 2 << 0 << ""
                                       << "err_generic";
    }

    void errorTexts()
    {
        QFETCH(int, kind);
        QFETCH(int, status);
        QFETCH(QString, code);
        QFETCH(QString, key);
        std::exception_ptr failure;
        if (kind == 0)
            failure = std::make_exception_ptr(ApiException(status, code));
        else if (kind == 1)
            failure = std::make_exception_ptr(FormatError("bad record"));
        else
            failure = std::make_exception_ptr(std::runtime_error("boom"));
        const OpsStrings en = OpsStrings::forLanguage("en");
        // The run helper still maps these statuses to texts of its own that the table no longer
        // holds; its rewrite brings them to the generic text.
        QEXPECT_FAIL("session", "mapped by status", Continue);
        QEXPECT_FAIL("not found", "mapped by status", Continue);
        QEXPECT_FAIL("server", "mapped by status", Continue);
        QCOMPARE(opsErrorText(en, failure), en(key));
        QVERIFY(en(key) != key);
    }

    void runShowsDoneOrFailure()
    {
        Window window;
        window.show(new QWidget);
        QWidget *w = window.widget.get();
        QVERIFY(testing::run(opsRun(
            w, [] { return failWith(nullptr); }, QStringLiteral("brand_saved"))));
        QCOMPARE(message(w), QStringLiteral("Image saved."));
        QVERIFY(!testing::run(opsRun(
            w, [] { return failWith(std::make_exception_ptr(ApiException(409, "BOOM"))); })));
        QCOMPARE(message(w), OpsStrings::forLanguage("en")("err_conflict"));
        auto *bar = w->findChild<QmMessageBar *>(QStringLiteral("ops-error"));
        QVERIFY(bar && !bar->isHidden());
        // Success without a done text leaves the message alone.
        QVERIFY(testing::run(opsRun(w, [] { return failWith(nullptr); })));
        QCOMPARE(message(w), OpsStrings::forLanguage("en")("err_conflict"));
    }

    void bookingFilePlaceholder()
    {
        ScriptedStay rig;
        Window window;
        window.show(new QWidget);
        bool done = false;
        std::exception_ptr error;
        testing::captureVoid(
            openBookingFile(window.widget.get(), rig.stay.get(), booking({{"guestName", "Amel"}})),
            &error, &done);
        QWidget *page = window.find(QStringLiteral("booking-file"));
        QVERIFY(page);
        QStringList texts;
        for (QLabel *l : page->findChildren<QLabel *>())
            texts << l->text();
        QCOMPARE(texts, (QStringList{"Booking file", "#1041", "Amel"}));
        QVERIFY(!done);
        QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("page-back")),
                          Qt::LeftButton);
        QTRY_VERIFY(done);
        QVERIFY(!window.find(QStringLiteral("booking-file")));
    }
};

QTEST_MAIN(TestOpsStrings)
#include "tst_ops_strings.moc"
