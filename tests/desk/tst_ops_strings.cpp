#include "desk_rig.h"

#include "data/api_exception.h"
#include "domain/format_error.h"
#include "ui/ops/booking_file/booking_file.h"
#include "ui/kit/ops_run.h"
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

// The operations texts, the text of a failure, the run helper and the booking file's page.
class TestOpsStrings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void texts_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::newRow("en") << "en"
                            << "bf_open"
                            << "Booking file";
        QTest::newRow("fr") << "fr"
                            << "bf_open"
                            << "Dossier de réservation";
        QTest::newRow("ar") << "ar"
                            << "bf_open" << QStringLiteral("ملف الحجز");
        QTest::newRow("other language reads Arabic")
            << "de"
            << "err_generic" << QStringLiteral("حدث خطأ ما");
        QTest::newRow("unknown key") << "en"
                                     << "no_such_key"
                                     << "no_such_key";
    }

    void texts()
    {
        QFETCH(QString, language);
        QFETCH(QString, key);
        QFETCH(QString, text);
        QCOMPARE(OpsStrings::forLanguage(language)(key), text);
    }

    // Every key the front desk and the home screen use has its three texts.
    void everyKeyInEveryLanguage()
    {
        const QStringList keys{"today_received",
                               "owner_cancels",
                               "owner_cancels_line",
                               "gp_unlocked_until",
                               "gp_unlocked_booking",
                               "gp_unlocked_note",
                               "gp_hidden_hint",
                               "bf_open",
                               "wi_title",
                               "nav_portfolio",
                               "nav_inbox",
                               "nav_rooms",
                               "nav_timeline",
                               "nav_audit",
                               "nav_guests",
                               "nav_reviews",
                               "nav_invoices",
                               "nav_expenses",
                               "nav_channels",
                               "nav_staff",
                               "photo_cover",
                               "photo_make_cover",
                               "brand_title",
                               "brand_hint",
                               "brand_logo",
                               "brand_cover",
                               "brand_none",
                               "brand_upload",
                               "brand_remove",
                               "brand_saved",
                               "brand_failed",
                               "err_generic"};
        for (const char *language : {"ar", "fr", "en"}) {
            const OpsStrings text = OpsStrings::forLanguage(QString::fromLatin1(language));
            for (const QString &key : keys)
                QVERIFY2(text(key) != key, qPrintable(key + " " + language));
        }
        const OpsStrings en = OpsStrings::forLanguage("en");
        QCOMPARE(en("owner_cancels_line", {{"total", "3"}, {"last30", "1"}}),
                 QStringLiteral("Total 3 · last 30 days 1. No fine, but management is alerted on "
                                "every cancellation."));
        QCOMPARE(en("gp_hidden_hint"), QStringLiteral("The number is hidden 24 h after departure. "
                                                      "For an emergency, ask Quelmar admin."));
    }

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
                                 << "err_session";
        QTest::newRow("forbidden") << 0 << 403 << "ODD"
                                   << "err_forbidden";
        QTest::newRow("not found") << 0 << 404 << "ODD"
                                   << "err_not_found";
        QTest::newRow("server") << 0 << 503 << "ODD"
                                << "err_server";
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
            w, [] { return failWith(std::make_exception_ptr(ApiException(500, "BOOM"))); })));
        QCOMPARE(message(w), OpsStrings::forLanguage("en")("err_server"));
        auto *bar = w->findChild<QmMessageBar *>(QStringLiteral("ops-error"));
        QVERIFY(bar && !bar->isHidden());
        // Success without a done text leaves the message alone.
        QVERIFY(testing::run(opsRun(w, [] { return failWith(nullptr); })));
        QCOMPARE(message(w), OpsStrings::forLanguage("en")("err_server"));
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
