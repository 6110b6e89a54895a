/*
 * Tests the booking sheet dialog and the prompts it raises, first against a scripted stay whose
 * server replies are set per test, then once against a development server. Each test opens the
 * sheet through a helper that runs showBookingSheet and turns a `done` flag true when that
 * coroutine ends. It then finds widgets by object name and drives them with simulated clicks and
 * keys. Data-driven tests build a booking from per-row JSON overrides and compare row labels,
 * values and visible buttons. Action tests register a canned reply on a path and count the
 * requests that reached it. main runs the scripted suite, then the live suite, in one application
 * and ORs their results.
 */
#include "desk/booking_json.h"
#include "support/screen_rig.h"

#include "l10n/app_l10n.h"
#include "l10n/money.h"
#include "l10n/text_format.h"
#include "ui/desk/booking_actions.h"
#include "ui/desk/booking_sheet.h"
#include "ui/kit/run_write.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

using namespace desktest;
using namespace testrig;

namespace {

// Expected amounts go through moneyText for English, so the rows follow the formatter instead of
// fixed strings.
QString money(qint64 minor)
{
    return moneyText(QStringLiteral("en"), minor);
}

// A coroutine that yields `code` at once, letting runWrite be tested without a server.
// runWriteShowsTheErrorCodesText passes std::nullopt for a write that succeeds.
QCoro::Task<ActionCode> answer(ActionCode code)
{
    co_return code;
}

} // namespace

// The booking sheet: its rows for each kind of booking, its buttons per status, the steps that
// ask before acting, and its actions against a server.
class TestBookingSheet : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScriptedStay> rig;
    std::unique_ptr<Host> host;

    // Opens the sheet for `b` and gives it; `done` turns true when showBookingSheet completes.
    QDialog *open(const Booking &b, bool *done)
    {
        // One error slot shared by every call of open. The tests here check only `done`.
        static std::exception_ptr error;
        testing::captureVoid(showBookingSheet(host->window.get(), rig->stay.get(), b), &error,
                             done);
        return dialog(QStringLiteral("booking-sheet"));
    }

    // Finds the row by key, then a label inside it by object name. Returns "<no row>" or "<no
    // part>" markers instead of empty text, so a failed compare shows what was missing.
    static QString rowText(QDialog *sheet, const QString &key, const char *part)
    {
        auto *row = sheet->findChild<QWidget *>(key);
        if (!row)
            return QStringLiteral("<no row>");
        auto *label = row->findChild<QLabel *>(QLatin1String(part));
        return label ? label->text() : QStringLiteral("<no %1>").arg(QLatin1String(part));
    }

    // isVisibleTo(sheet) asks whether the widget would show when the sheet is shown, so hidden
    // rows read false even though they exist.
    static bool shown(QDialog *sheet, const QString &key)
    {
        auto *w = sheet->findChild<QWidget *>(key);
        return w && w->isVisibleTo(sheet);
    }

    static void click(QDialog *sheet, const QString &key)
    {
        auto *button = sheet->findChild<QPushButton *>(key);
        QVERIFY2(button, qPrintable(key));
        // A person's press, not the second of a double click on a dialog that just closed.
        QVERIFY(QTest::qWaitFor([button] { return !clickGuard::held(button); }));
        // A real mouse click, so the press goes through the button's own handling as a person's
        // would.
        QTest::mouseClick(button, Qt::LeftButton);
    }

private Q_SLOTS:
    void init()
    {
        rig = std::make_unique<ScriptedStay>();
        // The member may answer and work bookings (the actions need their rights read).
        rig->start();
        // The host shows an empty widget whose window is the parent for every sheet and dialog
        // opened later.
        host = std::make_unique<Host>();
        host->show(new QWidget);
    }

    void cleanup()
    {
        host.reset();
        rig.reset();
    }

    // Each row gives JSON overrides for the booking, the row key, whether it must be visible, and
    // the expected label and value.
    void rows_data()
    {
        QTest::addColumn<QByteArray>("changes");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<QString>("label"); // empty: not compared
        QTest::addColumn<QString>("value"); // empty: not compared
        // Wraps text in the Unicode left-to-right isolate marks U+2066 and U+2069, the form the
        // sheet is expected to use for numbers and codes.
        const QString iso = QStringLiteral("\u2066%1\u2069");

        QTest::newRow("one night")
            << QByteArray(R"({"periods": 1})") << "sheet-nights" << true << "Nights"
            << "1 night";
        // 30000 over 3 periods is exactly 10000, so the label reads "Price per night".
        QTest::newRow("whole price per night")
            << QByteArray(R"({"periods": 3, "listPriceMinor": 30000})") << "sheet-night-price"
            << true << "Price per night" << money(10000);
        // 10000 over 3 periods is not a whole amount (3333.33…), so the value shows 3333 under the
        // label "Average price per night".
        QTest::newRow("average price per night")
            << QByteArray(R"({"periods": 3, "listPriceMinor": 10000})") << "sheet-night-price"
            << true << "Average price per night" << money(3333);
        // After an early departure, 20000 over the 2 remaining periods gives a whole 10000, so the
        // plain label is expected.
        QTest::newRow("price per night after early departure")
            << QByteArray(R"({"periods": 2, "listPriceMinor": 20000, "totalMinor": 20000,
                              "checkIn": "2026-03-10", "checkOut": "2026-03-12",
                              "originalCheckOut": "2026-03-15", "originalTotalMinor": 50000})")
            << "sheet-night-price" << true << "Price per night" << money(10000);
        // Nights counts the remaining periods, 2, not the span up to the original check-out.
        QTest::newRow("nights after early departure")
            << QByteArray(R"({"periods": 2, "originalCheckOut": "2026-03-15",
                              "originalTotalMinor": 50000})")
            << "sheet-nights" << true << "Nights"
            << "2 nights";
        // With zero periods there is nothing to divide by, so the value is a dash.
        QTest::newRow("no nights to divide by")
            << QByteArray(R"({"periods": 0})") << "sheet-night-price" << true << "Price per night"
            << QStringLiteral("—");
        QTest::newRow("original check-out")
            << QByteArray(R"({"originalCheckOut": "2026-03-15"})") << "sheet-original-out" << true
            << "Original check-out" << longDay(QStringLiteral("en"), "2026-03-15");
        // Without originalTotalMinor, the original total row shows totalMinor, 42000.
        QTest::newRow("original total falls back to the total")
            << QByteArray(R"({"originalCheckOut": "2026-03-15", "totalMinor": 42000})")
            << "sheet-original-total" << true << "Original total" << money(42000);
        // Without originalCheckOut, none of the early-departure rows show.
        QTest::newRow("no early departure rows")
            << QByteArray("{}") << "sheet-original-out" << false << ""
            << "";
        QTest::newRow("penalty kept")
            << QByteArray(R"({"originalCheckOut": "2026-03-15", "earlyRetainedMinor": 7000})")
            << "sheet-early-kept" << true << "Penalty on unused nights" << money(7000);
        // The penalty row shows only when earlyRetainedMinor is given.
        QTest::newRow("no penalty kept") << QByteArray(R"({"originalCheckOut": "2026-03-15"})")
                                         << "sheet-early-kept" << false << ""
                                         << "";
        QTest::newRow("penalty waived")
            << QByteArray(R"({"originalCheckOut": "2026-03-15", "earlyWaivedMinor": 2000,
                              "earlyWaiveReason": "storm"})")
            << "sheet-early-waived" << true << "Penalty waived" << money(2000);
        QTest::newRow("waiver reason")
            << QByteArray(R"({"originalCheckOut": "2026-03-15", "earlyWaivedMinor": 2000,
                              "earlyWaiveReason": "storm"})")
            << "sheet-early-waive-reason" << true << "Waiver reason"
            << "storm";
        // The reason row still shows when the waiver has no reason, with an empty value.
        QTest::newRow("waiver without reason")
            << QByteArray(R"({"originalCheckOut": "2026-03-15", "earlyWaivedMinor": 2000})")
            << "sheet-early-waive-reason" << true << "Waiver reason"
            << "";
        // discountValue is in hundredths of a percent: 1000 shows as 10, and 1250 below shows as
        // "12,50".
        QTest::newRow("percentage discount")
            << QByteArray(R"({"discountMinor": 5000, "discountKind": "PERCENT",
                              "discountValue": 1000, "listPriceMinor": 55000})")
            << "sheet-discount" << true << QStringLiteral("Discount (%1%)").arg(iso.arg("10"))
            << "-" + money(5000);
        QTest::newRow("percentage with a fraction")
            << QByteArray(R"({"discountMinor": 5000, "discountKind": "PERCENT",
                              "discountValue": 1250})")
            << "sheet-discount" << true << QStringLiteral("Discount (%1%)").arg(iso.arg("12,50"))
            << "-" + money(5000);
        // An amount discount has no percentage in its label.
        QTest::newRow("amount discount")
            << QByteArray(R"({"discountMinor": 5000, "discountKind": "AMOUNT",
                              "discountValue": 5000})")
            << "sheet-discount" << true << "Discount"
            << "-" + money(5000);
        // The original price row holds listPriceMinor when a discount applies.
        QTest::newRow("original price with a discount")
            << QByteArray(R"({"discountMinor": 5000, "listPriceMinor": 55000})")
            << "sheet-list-price" << true << "Original price" << money(55000);
        QTest::newRow("no discount") << QByteArray("{}") << "sheet-discount" << false << ""
                                     << "";
        // A waived fee shows as 0 with a customer note, and the net below stays at the full total
        // of 500000 despite a commission of 50000.
        QTest::newRow("fee waived for a customer")
            << QByteArray(R"({"source": "INSTANT", "commissionWaived": true})")
            << "sheet-fee-waived" << true << "Platform fee"
            << "0 · your customer";
        QTest::newRow("fee waived: net is the total")
            << QByteArray(R"({"source": "INSTANT", "commissionWaived": true,
                              "commissionMinor": 50000, "totalMinor": 500000})")
            << "sheet-net" << true << "Net to you" << money(500000);
        QTest::newRow("front-desk booking has no fee")
            << QByteArray(R"({"source": "OWNER"})") << "sheet-fee-waived" << true << "Platform fee"
            << "0 · front-desk booking";
        QTest::newRow("fee") << QByteArray(R"({"commissionMinor": 50000})") << "sheet-fee" << true
                             << "Platform fee" << money(50000);
        // The net is the total minus the fee: 500000 − 50000 = 450000.
        QTest::newRow("net after fee")
            << QByteArray(R"({"commissionMinor": 50000, "totalMinor": 500000})") << "sheet-net"
            << true << "Net to you" << money(450000);
        // A REQUEST booking with no commission field hides the net row.
        QTest::newRow("no fee, no net")
            << QByteArray(R"({"source": "REQUEST"})") << "sheet-net" << false << ""
            << "";
        QTest::newRow("no deposit") << QByteArray(R"({"depositMinor": 0})")
                                    << "sheet-deposit-status" << true << "Deposit status"
                                    << "No deposit";
        // Any deposit above zero that is not refunded reads as paid by the guest.
        QTest::newRow("deposit paid") << QByteArray(R"({"depositMinor": 100000})")
                                      << "sheet-deposit-status" << true << "Deposit status"
                                      << "Paid by the guest";
        QTest::newRow("deposit refunded")
            << QByteArray(R"({"depositMinor": 100000, "depositRefunded": true})")
            << "sheet-deposit-status" << true << "Deposit status"
            << "Refunded to the guest";
        QTest::newRow("pay in full")
            << QByteArray(R"({"payPlan": "FULL"})") << "sheet-pay-plan" << true << "Payment plan"
            << "Pay in full";
        QTest::newRow("pay per night")
            << QByteArray(R"({"payPlan": "NIGHTLY"})") << "sheet-pay-plan" << true << "Payment plan"
            << "Pay per night";
        QTest::newRow("no pay plan") << QByteArray("{}") << "sheet-pay-plan" << false << ""
                                     << "";
        QTest::newRow("source request")
            << QByteArray(R"({"source": "REQUEST"})") << "sheet-source" << true << "Source"
            << "Request you approved via Quelmar";
        // As the sheet's rows are written down: the unit's row is labelled "Name", and the
        // source reads by the source alone, a request not yet answered included.
        QTest::newRow("unit row") << QByteArray(
                                         R"({"unitId": "u-unknown", "unitName": "Suite Olivier"})")
                                  << "sheet-unit" << true << "Name"
                                  << "Suite Olivier";
        QTest::newRow("source of a request awaiting a reply")
            << QByteArray(R"({"status": "REQUESTED", "source": "REQUEST"})") << "sheet-source"
            << true << "Source"
            << "Request you approved via Quelmar";
        QTest::newRow("source bid")
            << QByteArray(R"({"source": "BID"})") << "sheet-source" << true << "Source"
            << "Bid: the guest accepted your offer";
        QTest::newRow("source other")
            << QByteArray(R"({"source": "PROMO"})") << "sheet-source" << true << "Source"
            << "Instant booking via Quelmar";
        QTest::newRow("policy medium") << QByteArray(R"({"cancellationPolicy": "MEDIUM"})")
                                       << "sheet-policy" << true << "Cancellation policy"
                                       << "Moderate";
        // An unknown policy code falls back to the "Strict" label.
        QTest::newRow("policy unknown") << QByteArray(R"({"cancellationPolicy": "ODD"})")
                                        << "sheet-policy" << true << "Cancellation policy"
                                        << "Strict";
        QTest::newRow("two guests")
            << QByteArray(R"({"guests": 2})") << "sheet-guests" << true << "Guests"
            << "2 guests";
        // The default booking's number 1041 shows as "#1041" inside isolate marks.
        QTest::newRow("number") << QByteArray("{}") << "sheet-number" << true << "Booking no."
                                << iso.arg("#1041");
        // A hidden phone is shown with a leading left-to-right mark instead of isolates. It also
        // gets a hint row and no copy button.
        QTest::newRow("hidden phone")
            << QByteArray(R"({"guestPhone": "+213555000111", "guestPhoneHidden": true})")
            << "sheet-phone" << true << "" << QStringLiteral("\u200E+213555000111");
        QTest::newRow("hidden phone hint")
            << QByteArray(R"({"guestPhone": "+213555000111", "guestPhoneHidden": true})")
            << "sheet-phone-hidden" << true << ""
            << "";
        QTest::newRow("hidden phone cannot be copied")
            << QByteArray(R"({"guestPhone": "+213555000111", "guestPhoneHidden": true})")
            << "sheet-copy-phone" << false << ""
            << "";
        QTest::newRow("open phone") << QByteArray(R"({"guestPhone": "+213555000111"})")
                                    << "sheet-phone" << true << "" << iso.arg("+213555000111");
        QTest::newRow("open phone has no hint") << QByteArray(R"({"guestPhone": "+213555000111"})")
                                                << "sheet-phone-hidden" << false << ""
                                                << "";
        QTest::newRow("unlocked phone") << QByteArray(R"({"guestPhone": "+213555000111",
                              "guestPhoneUnlockedUntil": "2026-03-10T18:00:00Z"})")
                                        << "sheet-phone-unlocked" << true << ""
                                        << "";
        // A null phone hides the phone row altogether.
        QTest::newRow("no phone") << QByteArray(R"({"guestPhone": null})") << "sheet-phone" << false
                                  << ""
                                  << "";
        // The note is compared as literal text, tags included, so it must not be read as markup.
        QTest::newRow("guest note") << QByteArray(R"({"note": "late <b>arrival</b>"})")
                                    << "sheet-note" << true << "Guest note"
                                    << "late <b>arrival</b>";
        QTest::newRow("reason") << QByteArray(R"({"reason": "full"})") << "sheet-reason" << true
                                << "Reason (at least 2 characters)"
                                << "full";
    }

    void rows()
    {
        QFETCH(QByteArray, changes);
        QFETCH(QString, key);
        QFETCH(bool, visible);
        QFETCH(QString, label);
        QFETCH(QString, value);
        const QJsonObject over = QJsonDocument::fromJson(changes).object();
        // A row whose JSON fails to parse yields an empty object, and this catches it unless the
        // row meant "{}".
        QVERIFY2(!over.isEmpty() || changes == "{}", changes.constData());
        bool done = false;
        QDialog *sheet = open(booking(over), &done);
        QVERIFY(sheet);
        QCOMPARE(shown(sheet, key), visible);
        if (!label.isEmpty())
            QCOMPARE(rowText(sheet, key, "row-label"), label);
        // A value is compared only for a visible row that has some expectation. A row with a label
        // but an empty value must show an empty value.
        if (visible && (!value.isEmpty() || !label.isEmpty()))
            QCOMPARE(rowText(sheet, key, "row-value"), value);
        sheet->reject();
        QTRY_VERIFY(done);
    }

    // Lists of visible action buttons in the order findChildren yields them; QCOMPARE checks that
    // order too.
    void buttonsByStatus_data()
    {
        QTest::addColumn<QByteArray>("changes");
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<QStringList>("expected");
        const QStringList file{"sheet-open-file"};
        const QStringList desk{"bookings.view", "bookings.manage"};
        const QStringList viewOnly{"bookings.view"};
        QTest::newRow("requested") << QByteArray(R"({"status": "REQUESTED"})") << desk
                                   << QStringList{"sheet-accept", "sheet-decline"} + file;
        QTest::newRow("confirmed")
            << QByteArray(R"({"status": "CONFIRMED"})") << desk
            << QStringList{"sheet-checkin", "sheet-noshow", "sheet-cancel"} + file;
        // The buttons follow the status alone: a stay ten days ahead offers them too.
        QTest::newRow("confirmed, ten days ahead")
            << QByteArray(R"({"status": "CONFIRMED", "checkIn": "2026-03-20",
                              "checkOut": "2026-03-22"})")
            << desk << QStringList{"sheet-checkin", "sheet-noshow", "sheet-cancel"} + file;
        // Declined and expired bookings offer no buttons, not even the file.
        QTest::newRow("declined") << QByteArray(R"({"status": "DECLINED"})") << desk
                                  << QStringList{};
        QTest::newRow("expired") << QByteArray(R"({"status": "EXPIRED"})") << desk << QStringList{};
        QTest::newRow("cancelled") << QByteArray(R"({"status": "CANCELLED"})") << desk << file;
        QTest::newRow("completed") << QByteArray(R"({"status": "COMPLETED"})") << desk << file;
        QTest::newRow("no-show") << QByteArray(R"({"status": "NO_SHOW"})") << desk << file;
        // Without bookings.view there is no file button either.
        QTest::newRow("completed, no view permission")
            << QByteArray(R"({"status": "COMPLETED"})") << QStringList{"bookings.manage"}
            << QStringList{};
        QTest::newRow("checked in, marketplace")
            << QByteArray(R"({"status": "CHECKED_IN", "periods": 3})") << desk
            << QStringList{"sheet-checkout"} + file;
        QTest::newRow("checked in, front desk, 1 night")
            << QByteArray(R"({"status": "CHECKED_IN", "source": "OWNER", "periods": 1})") << desk
            << QStringList{"sheet-checkout"} + file;
        // The early-departure button appears for an OWNER stay of 3 periods. It is absent for 1
        // period, for a marketplace stay, and once originalCheckOut is set.
        QTest::newRow("checked in, front desk, 3 nights")
            << QByteArray(R"({"status": "CHECKED_IN", "source": "OWNER", "periods": 3})") << desk
            << QStringList{"sheet-checkout", "sheet-early"} + file;
        QTest::newRow("checked in, front desk, after an early departure")
            << QByteArray(R"({"status": "CHECKED_IN", "source": "OWNER", "periods": 3,
                              "originalCheckOut": "2026-03-15"})")
            << desk << QStringList{"sheet-checkout"} + file;
        // Every action changes the booking: without bookings.manage the sheet offers none.
        QTest::newRow("requested, no manage permission")
            << QByteArray(R"({"status": "REQUESTED"})") << viewOnly << file;
        QTest::newRow("confirmed, no manage permission")
            << QByteArray(R"({"status": "CONFIRMED"})") << viewOnly << file;
        QTest::newRow("checked in, front desk, 3 nights, no manage permission")
            << QByteArray(R"({"status": "CHECKED_IN", "source": "OWNER", "periods": 3})")
            << viewOnly << file;
        // Until the member's rights are read, nothing that needs one is offered.
        QTest::newRow("requested, rights not read yet")
            << QByteArray(R"({"status": "REQUESTED"})") << QStringList{"(not read)"}
            << QStringList{};
    }

    void buttonsByStatus()
    {
        QFETCH(QByteArray, changes);
        QFETCH(QStringList, permissions);
        QFETCH(QStringList, expected);
        // The "(not read)" row swaps in a new rig that is never started, so the member's rights
        // stay unread.
        if (permissions == QStringList{"(not read)"}) {
            rig = std::make_unique<ScriptedStay>();
        } else {
            rig->property().me = stayscript::member(permissions);
            rig->start();
        }
        bool done = false;
        QDialog *sheet = open(booking(QJsonDocument::fromJson(changes).object()), &done);
        QVERIFY(sheet);
        QStringList buttons;
        // Collects the visible "sheet-" buttons, leaving out close and copy-phone, which do not
        // depend on status.
        for (QPushButton *b : sheet->findChildren<QPushButton *>()) {
            if (b->objectName().startsWith(QLatin1String("sheet-")) &&
                b->objectName() != QLatin1String("sheet-close") &&
                b->objectName() != QLatin1String("sheet-copy-phone") && b->isVisibleTo(sheet))
                buttons << b->objectName();
        }
        QCOMPARE(buttons, expected);
        auto *status = sheet->findChild<QLabel *>(QStringLiteral("sheet-status"));
        // The status label must match statusLabel's English text for the same booking.
        QCOMPARE(status->text(),
                 statusLabel(AppL10n::forLanguage("en"),
                             booking(QJsonDocument::fromJson(changes).object()).status));
        sheet->reject();
        QTRY_VERIFY(done);
    }

    // A 1000-wide window gets a sheet 560 wide, centred and touching the window's bottom edge. A
    // 400-wide window gets a sheet of the full 400.
    void sheetSitsAtTheBottomOfTheWindow()
    {
        host->window->resize(1000, 900);
        bool done = false;
        QDialog *sheet = open(booking(), &done);
        QVERIFY(sheet);
        const QRect area = host->window->geometry();
        QCOMPARE(sheet->width(), 560);
        QCOMPARE(sheet->geometry().bottom(), area.bottom());
        QCOMPARE(sheet->geometry().center().x(), area.center().x());
        QVERIFY(sheet->height() <= area.height());
        sheet->reject();
        QTRY_VERIFY(done);
        // A narrow window: the sheet takes the whole width.
        host->window->resize(400, 700);
        // Lets the resize settle before the second sheet is opened and measured.
        testing::drain();
        done = false;
        sheet = open(booking(), &done);
        QCOMPARE(sheet->width(), 400);
        sheet->reject();
        QTRY_VERIFY(done);
    }

    void askReasonTrimsAndNeedsTwoCharacters()
    {
        // The outer optional is set when the task ends; the inner one is empty when the dialog is
        // cancelled.
        std::optional<std::optional<QString>> result;
        std::exception_ptr error;
        bool done = false;
        testing::capture(askReason(host->window.get(), QStringLiteral("Reason for declining")),
                         &result, &error, &done);
        QDialog *d = dialog(QStringLiteral("reason-dialog"));
        QVERIFY(d);
        QVERIFY(!d->findChild<QLabel *>(QStringLiteral("reason-warning")));
        auto *field = d->findChild<QLineEdit *>(QStringLiteral("reason-field"));
        auto *confirm = d->findChild<QPushButton *>(QStringLiteral("reason-confirm"));
        // The field takes at most 300 characters, and the confirm button is at least 96×44.
        QCOMPARE(field->maxLength(), 300);
        QVERIFY(confirm->width() >= 96 && confirm->height() >= 44);
        QVERIFY(!confirm->isEnabled());
        // " a " trims to one character, which keeps confirm disabled. " ab " trims to "ab", which
        // enables it, and "ab" is what is returned.
        QTest::keyClicks(field, QStringLiteral(" a "));
        QVERIFY(!confirm->isEnabled());
        field->clear();
        QTest::keyClicks(field, QStringLiteral(" ab "));
        QVERIFY(confirm->isEnabled());
        QTest::mouseClick(confirm, Qt::LeftButton);
        QTRY_VERIFY(done);
        QCOMPARE(*result, std::optional<QString>(QStringLiteral("ab")));

        // Cancelled: none, with the warning shown.
        done = false;
        result.reset();
        testing::capture(askReason(host->window.get(), QStringLiteral("Why"),
                                   QStringLiteral("The deposit will be fully refunded to the "
                                                  "guest.")),
                         &result, &error, &done);
        d = dialog(QStringLiteral("reason-dialog"));
        QVERIFY(d);
        // The third argument of askReason shows as a warning label; the first call, without it,
        // has none.
        QCOMPARE(d->findChild<QLabel *>(QStringLiteral("reason-warning"))->text(),
                 QStringLiteral("The deposit will be fully refunded to the guest."));
        // Text typed before rejecting is discarded: the result is still empty.
        d->findChild<QLineEdit *>(QStringLiteral("reason-field"))->setText("full house");
        d->reject();
        QTRY_VERIFY(done);
        QCOMPARE(*result, std::optional<QString>());
    }

    void noShowWarnsOnlyWithADeposit_data()
    {
        QTest::addColumn<qint64>("deposit");
        QTest::addColumn<bool>("warned");
        QTest::newRow("no deposit") << qint64(0) << false;
        // A deposit of one minor unit is enough for the warning to show.
        QTest::newRow("deposit") << qint64(1) << true;
    }

    // Confirming gives true and dismissing gives false, with or without a deposit.
    void noShowWarnsOnlyWithADeposit()
    {
        QFETCH(qint64, deposit);
        QFETCH(bool, warned);
        std::optional<bool> result;
        std::exception_ptr error;
        bool done = false;
        testing::capture(confirmNoShow(host->window.get(), booking({{"depositMinor", deposit}})),
                         &result, &error, &done);
        QDialog *d = dialog(QStringLiteral("noshow-dialog"));
        QVERIFY(d);
        QCOMPARE(d->findChild<QLabel *>(QStringLiteral("noshow-warning")) != nullptr, warned);
        QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("noshow-confirm")),
                          Qt::LeftButton);
        QTRY_VERIFY(done);
        QCOMPARE(*result, true);
        // Dismissed: false.
        done = false;
        testing::capture(confirmNoShow(host->window.get(), booking()), &result, &error, &done);
        dialog(QStringLiteral("noshow-dialog"))->reject();
        QTRY_VERIFY(done);
        QCOMPARE(*result, false);
    }

    void earlyCheckoutCountsReleasedNights_data()
    {
        QTest::addColumn<qint64>("arrival"); // days from today
        QTest::addColumn<qint64>("departure");
        QTest::addColumn<int>("released");
        // For a departure 3 days ahead, the body names 2 released nights when the stay began today
        // and 3 when it began 2 days ago.
        QTest::newRow("arrived today, leaves in 3 days") << qint64(0) << qint64(3) << 2;
        QTest::newRow("arrived 2 days ago, leaves in 3 days") << qint64(-2) << qint64(3) << 3;
    }

    void earlyCheckoutCountsReleasedNights()
    {
        QFETCH(qint64, arrival);
        QFETCH(qint64, departure);
        QFETCH(int, released);
        const Booking b = booking({{"status", "CHECKED_IN"},
                                   {"checkIn", rig->day(arrival)},
                                   {"checkOut", rig->day(departure)}});
        std::optional<bool> result;
        std::exception_ptr error;
        bool done = false;
        testing::capture(confirmEarlyCheckout(host->window.get(), rig->stay.get(), b), &result,
                         &error, &done);
        QDialog *d = dialog(QStringLiteral("early-checkout-dialog"));
        QVERIFY(d);
        QCOMPARE(d->findChild<QLabel *>(QStringLiteral("early-checkout-body"))->text(),
                 QStringLiteral("Booked check-out: %1. The remaining nights (%2) are released for "
                                "new bookings right away; the amount stays as it is under the "
                                "early-departure rules.")
                     .arg(longDay(QStringLiteral("en"), b.checkOut))
                     .arg(released));
        // Confirming returns true.
        QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("early-checkout-confirm")),
                          Qt::LeftButton);
        QTRY_VERIFY(done);
        QCOMPARE(*result, true);
    }

    // Check out asks first only before the booked day; a cancelled question sends nothing.
    void checkOutAsksBeforeTheBookedDay_data()
    {
        QTest::addColumn<qint64>("departure");
        QTest::addColumn<bool>("asked");
        QTest::newRow("on the booked day") << qint64(0) << false;
        QTest::newRow("a day early") << qint64(1) << true;
    }

    void checkOutAsksBeforeTheBookedDay()
    {
        QFETCH(qint64, departure);
        QFETCH(bool, asked);
        const QString path = QStringLiteral("/stay/bookings/b1/complete");
        // The canned reply makes the complete request succeed; the count at the end shows whether
        // it was sent.
        rig->server->on("POST", path, CannedReply::ok(QJsonObject()));
        const Booking b = booking({{"status", "CHECKED_IN"},
                                   {"checkIn", rig->day(-2)},
                                   {"checkOut", rig->day(departure)}});
        bool done = false;
        QDialog *sheet = open(b, &done);
        // A day early, the test first refuses the question. It then registers a handler that
        // accepts, so the second click goes through.
        if (asked) {
            // Said no first: nothing is sent and the sheet stays.
            bool refused = false;
            whenShown(QStringLiteral("early-checkout-dialog"), [&refused](QDialog *d) {
                d->reject();
                refused = true;
            });
            click(sheet, QStringLiteral("sheet-checkout"));
            QTRY_VERIFY(refused);
            // The client must have nothing in flight after the refusal, and the path must have
            // seen no request.
            QVERIFY(testing::quiet(rig->client.get()));
            QCOMPARE(rig->server->requestsTo("POST", path).size(), 0);
            QVERIFY(sheet->isVisible());
            whenShown(QStringLiteral("early-checkout-dialog"), [](QDialog *d) { d->accept(); });
        }
        // On the booked day no question appears and the click sends at once; in both cases the
        // path ends with one request.
        click(sheet, QStringLiteral("sheet-checkout"));
        QTRY_VERIFY(done);
        QCOMPARE(rig->server->requestsTo("POST", path).size(), 1);
    }

    void runWriteShowsTheErrorCodesText()
    {
        QWidget *w = host->window.get();
        // std::nullopt makes runWrite return true and leaves no message. A code makes it return
        // false and show errorText for that code.
        QVERIFY(testing::run(runWrite(w, answer(std::nullopt))));
        QCOMPARE(host->message(), QString());
        QVERIFY(!testing::run(runWrite(w, answer(QStringLiteral("NETWORK")))));
        QCOMPARE(host->message(), errorText(AppL10n::forLanguage("en"), QStringLiteral("NETWORK")));
        QCOMPARE(host->message(),
                 QStringLiteral("Cannot reach the server. Make sure it is running."));
    }

    // A failed action leaves the sheet open with its message; a second click is not possible
    // while the first request runs.
    void failedActionKeepsTheSheetAndDoubleClickSendsOnce()
    {
        const QString path = QStringLiteral("/stay/bookings/b1/check-in");
        // The 409 reply arrives after 300 ms, so the buttons can be seen disabled while the
        // request runs.
        rig->server->on("POST", path,
                        CannedReply::error(409, QStringLiteral("TOO_EARLY")).after(300ms));
        bool done = false;
        QDialog *sheet = open(booking(), &done);
        auto *checkIn = sheet->findChild<QPushButton *>(QStringLiteral("sheet-checkin"));
        QTest::mouseClick(checkIn, Qt::LeftButton);
        QVERIFY(!checkIn->isEnabled());
        QVERIFY(!sheet->findChild<QPushButton *>(QStringLiteral("sheet-noshow"))->isEnabled());
        // This second click lands on a disabled button and sends nothing, so the path counts one
        // request.
        QTest::mouseClick(checkIn, Qt::LeftButton);
        QTRY_VERIFY(checkIn->isEnabled());
        QCOMPARE(rig->server->requestsTo("POST", path).size(), 1);
        QVERIFY(sheet->isVisible());
        QVERIFY(!done);
        // The sheet stays open and shows the text for the TOO_EARLY code.
        QCOMPARE(Probe{sheet}.message(), QStringLiteral("Not possible before the arrival day."));
        sheet->reject();
        QTRY_VERIFY(done);
    }

    void cancelBookingSendsTheReason()
    {
        const QString path = QStringLiteral("/stay/bookings/b1/owner-cancel");
        rig->server->on("POST", path, CannedReply::ok(QJsonObject()));
        bool done = false;
        // With no deposit, the reason dialog shows no warning. The handler is registered before
        // the click that opens the dialog.
        QDialog *sheet = open(booking({{"depositMinor", 0}}), &done);
        whenShown(QStringLiteral("reason-dialog"), [](QDialog *d) {
            QVERIFY(!d->findChild<QLabel *>(QStringLiteral("reason-warning")));
            QTest::keyClicks(d->findChild<QLineEdit *>(QStringLiteral("reason-field")),
                             QStringLiteral("  flood  "));
            QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("reason-confirm")),
                              Qt::LeftButton);
        });
        click(sheet, QStringLiteral("sheet-cancel"));
        QTRY_VERIFY(done);
        const QList<RecordedRequest> sent = rig->server->requestsTo("POST", path);
        QCOMPARE(sent.size(), 1);
        // The reason is sent trimmed: "  flood  " arrives as "flood".
        QCOMPARE(QJsonDocument::fromJson(sent.first().body).object().value("reason").toString(),
                 QStringLiteral("flood"));
    }

    void copyNumber()
    {
        bool done = false;
        QDialog *sheet = open(booking({{"guestPhone", "+213555000111"}}), &done);
        click(sheet, QStringLiteral("sheet-copy-phone"));
        // Copying puts the raw number, with no direction marks, on the clipboard, and shows
        // "Copied".
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("+213555000111"));
        QCOMPARE(Probe{sheet}.message(), QStringLiteral("Copied"));
        sheet->reject();
        QTRY_VERIFY(done);
    }

    void openBookingFileAfterTheSheetCloses()
    {
        bool done = false;
        QDialog *sheet = open(booking(), &done);
        // The file page appears only after the sheet's task has ended, which is why `done` is
        // awaited first.
        click(sheet, QStringLiteral("sheet-open-file"));
        QTRY_VERIFY(done);
        QTRY_VERIFY(host->find(QStringLiteral("booking-file")));
        QWidget *file = host->find(QStringLiteral("booking-file"));
        auto *title = file->findChild<QLabel *>(QStringLiteral("bf-title"));
        QVERIFY(title);
        QVERIFY2(title->text().contains(QStringLiteral("\u2066#1041\u2069 · \u2068Guest b1\u2069")),
                 qPrintable(title->text()));
        auto *back = file->findChild<QAbstractButton *>(QStringLiteral("page-back"));
        // The back button waits for its click guard, like click() does, before it is pressed.
        QVERIFY(QTest::qWaitFor([back] { return !clickGuard::held(back); }));
        QTest::mouseClick(back, Qt::LeftButton);
        QTRY_VERIFY(!host->find(QStringLiteral("booking-file")));
    }
};

// Against the development server: the sheet's answers reach the marketplace.
class TestBookingSheetLive : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void acceptAndDeclineRequests()
    {
        ScreenRig live;
        live.show(new QWidget);
        // Needs at least two pending requests from the development server's data.
        QVERIFY(live.stay->pending().size() >= 2);
        const Booking first = live.stay->pending().at(0);
        const Booking second = live.stay->pending().at(1);

        bool done = false;
        std::exception_ptr error;
        testing::captureVoid(showBookingSheet(live.window.get(), live.stay.get(), first), &error,
                             &done);
        QDialog *sheet = dialog(QStringLiteral("booking-sheet"));
        QTest::mouseClick(sheet->findChild<QPushButton *>(QStringLiteral("sheet-accept")),
                          Qt::LeftButton);
        // A 5-second timeout, since the answer goes through a real server.
        QTRY_VERIFY_WITH_TIMEOUT(done, 5000);
        QCOMPARE(live.server->market().findStay(first.id)->status, QStringLiteral("CONFIRMED"));
        // Once accepted, the first request must leave the pending list.
        QVERIFY(std::none_of(live.stay->pending().cbegin(), live.stay->pending().cend(),
                             [&](const Booking &b) { return b.id == first.id; }));

        done = false;
        testing::captureVoid(showBookingSheet(live.window.get(), live.stay.get(), second), &error,
                             &done);
        sheet = dialog(QStringLiteral("booking-sheet"));
        whenShown(QStringLiteral("reason-dialog"), [](QDialog *d) {
            QTest::keyClicks(d->findChild<QLineEdit *>(QStringLiteral("reason-field")),
                             QStringLiteral(" full house "));
            QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("reason-confirm")),
                              Qt::LeftButton);
        });
        QTest::mouseClick(sheet->findChild<QPushButton *>(QStringLiteral("sheet-decline")),
                          Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(done, 5000);
        QCOMPARE(live.server->market().findStay(second.id)->status, QStringLiteral("DECLINED"));
        // The decline reason is stored trimmed, as "full house".
        QCOMPARE(live.server->market().findStay(second.id)->reason,
                 std::optional<QString>(QStringLiteral("full house")));
    }
};

// Both suites run in one QApplication. qExec returns nonzero on failure, and the OR makes the
// process fail if either suite does.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    int status = 0;
    {
        TestBookingSheet t;
        status |= QTest::qExec(&t, argc, argv);
    }
    {
        TestBookingSheetLive t;
        status |= QTest::qExec(&t, argc, argv);
    }
    return status;
}

#include "tst_booking_sheet.moc"
