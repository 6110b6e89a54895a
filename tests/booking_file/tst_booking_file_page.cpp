// The booking file against the development server: its tabs by permission, the payments tab
// with its dialog, the invoice tab, and pictures of every tab.

#include "support/screen_rig.h"

#include "data/ops_api.h"
#include "l10n/bidi_runs.h"
#include "l10n/money.h"
#include "l10n/tables/ops_strings.h"
#include "l10n/text_format.h"
#include "state/stay_controller.h"
#include "theme/qm_theme.h"
#include "ui/format.h"
#include "ui/kit/busy_button.h"
#include "ui/ops/booking_file/booking_file.h"
#include "ui/ops/booking_file/booking_file_rules.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

using namespace testrig::demo;

namespace {
// English strings are used to check visible text and accessible names in the tests that run
// without a language setting.
const OpsStrings en = OpsStrings::forLanguage(QStringLiteral("en"));

// Picks the first non-owner CHECKED_IN booking with a balance of at least 20000 minor units. That
// is 200 dinars, since typing "1" sends 100, so a 150-dinar payment (15000) still leaves something
// due and the add button is enabled.
Booking inHouse(testrig::ScreenRig &r)
{
    // The lambda runs inside bookingWhere over the server's stays, in the server's order. If
    // nothing matches, the result is a default Booking with an empty id.
    return bookingWhere(r, [](const QJsonObject &b) {
        return guestStay(b, "CHECKED_IN") &&
               b.value(QLatin1String("balanceDueMinor")).toInteger() >= 20000;
    });
}

// Replaces what an amount field holds.
void setAmount(const testrig::Probe &in, const QString &key, const QString &text)
{
    // If the key is not found, QVERIFY records the failure and returns from this helper only. The
    // calling test keeps running.
    auto *field = in.find<QLineEdit>(key);
    QVERIFY(field);
    // Clearing first matters because keyClicks inserts at the cursor. Without it, a suggested
    // amount that is not selected would be extended rather than replaced.
    field->clear();
    QTest::keyClicks(field, text);
}
} // namespace

// Each slot builds its own ScreenRig, so every test starts from fresh demo data on the development
// server. That is why the first payment is numbered pay-1.
class TestBookingFilePage : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives a language, a role, its permissions, the tab keys expected in order, and
    // whether the report button should appear.
    void tabsFollowThePermissions_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<QStringList>("tabs");
        QTest::addColumn<bool>("complain");
        // The owner row holds all eight permissions. The five tabs it expects are the most any row
        // shows.
        const QStringList all{"bookings.view", "bookings.manage", "payments.record",
                              "guests.view",   "guests.reveal",   "invoices.issue",
                              "messages.use",  "settings.edit"};
        // In these rows the report button appears exactly when guests.view is granted: owner and
        // manager. It is absent for reception and housekeeping.
        QTest::newRow("owner") << "en"
                               << "OWNER" << all
                               << QStringList{"bf-tab-Payments", "bf-tab-Guests", "bf-tab-Invoice",
                                              "bf-tab-Messages", "bf-tab-Edit"}
                               << true;
        QTest::newRow("payments and messages only")
            << "en"
            << "RECEPTION" << QStringList{"bookings.view", "payments.record", "messages.use"}
            << QStringList{"bf-tab-Payments", "bf-tab-Messages"} << false;
        // Tab keys are "bf-tab-" plus the translated label, so in French the keys carry the French
        // words. This is why the screenshot loop builds keys from text(...).
        QTest::newRow("keys follow the shown label")
            << "fr"
            << "MANAGER" << QStringList{"bookings.view", "guests.view", "bookings.manage"}
            << QStringList{"bf-tab-" + OpsStrings::forLanguage("fr")("bf_guests"),
                           "bf-tab-" + OpsStrings::forLanguage("fr")("bf_edit")}
            << true;
        // With only bookings.view, tabKeys is empty and no tab button is expected.
        QTest::newRow("none of the five")
            << "en"
            << "HOUSEKEEPING" << QStringList{"bookings.view"} << QStringList{} << false;
    }

    void tabsFollowThePermissions()
    {
        QFETCH(QString, language);
        QFETCH(QString, role);
        QFETCH(QStringList, permissions);
        QFETCH(QStringList, tabs);
        QFETCH(bool, complain);
        // With start set to false, the rig waits for startAs, so the session opens with this row's
        // role and permissions before the page loads anything.
        testrig::ScreenRig r({.language = language, .start = false});
        r.startAs(role, permissions);
        // A checked-in guest booking is one that can be reported. The report button in these rows
        // therefore depends only on the permissions.
        const Booking b = inHouse(r);
        auto *page = new BookingFilePage(r.stay.get(), b);
        r.show(page);
        QCOMPARE(page->tabKeys(), tabs);
        for (const QString &key : tabs)
            QVERIFY2(r.shown(key), qPrintable(key));
        QCOMPARE(r.shown("bf-complain"), complain);
        const OpsStrings text = OpsStrings::forLanguage(language);
        // The expected title is the open label, "#" plus the number, and the guest label. Booking
        // 12 gives text("bf_open") + " " + LTR-isolated "#12" + " · " + the isolated guest label.
        // The number is forced left-to-right, while the name keeps its own direction.
        QCOMPARE(r.text("bf-title"), text("bf_open") + " " +
                                         ltrIsolate("#" + QString::number(b.number)) + " · " +
                                         ownIsolate(b.guestLabel()));
        if (complain)
            QCOMPARE(r.find("bf-complain")->accessibleName(), text("cx_title"));
        // The first tab is open; the others are made when chosen.
        if (!tabs.isEmpty())
            QVERIFY(r.find<QAbstractButton>(tabs.first())->isChecked());
    }

    // Only a guest who has arrived may be reported, and never a front-desk one.
    void reportButtonFollowsTheBooking_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("frontDeskBooking");
        QTest::addColumn<bool>("shown");
        // The CONFIRMED row expects no button because the guest has not arrived. The COMPLETED row
        // expects one because it is a departed guest.
        QTest::newRow("confirmed") << "CONFIRMED" << false << false;
        QTest::newRow("completed") << "COMPLETED" << false << true;
        // A front-desk (OWNER source) booking hides the button even while checked in.
        QTest::newRow("front desk in house") << "CHECKED_IN" << true << false;
    }

    void reportButtonFollowsTheBooking()
    {
        QFETCH(QString, status);
        QFETCH(bool, frontDeskBooking);
        QFETCH(bool, shown);
        testrig::ScreenRig r;
        // The lambda captures the row values by reference. That is sound because bookingWhere
        // calls it before returning.
        const Booking b = bookingWhere(r, [&](const QJsonObject &o) {
            return o.value("status").toString() == status && frontDesk(o) == frontDeskBooking;
        });
        // An empty id means no demo booking fits the row. Checking it here makes such a row fail
        // clearly instead of opening a blank page.
        QVERIFY(!b.id.isEmpty());
        r.show(new BookingFilePage(r.stay.get(), b));
        QCOMPARE(r.shown("bf-complain"), shown);
    }

    // The suggested amount has the keyboard and is selected: what is typed replaces it, whether
    // the dialog just opened or Tab came back to the field.
    void suggestedAmountIsReplacedByTyping()
    {
        testrig::ScreenRig r;
        const Booking b = inHouse(r);
        // testing::run waits for the folio call. Reading it before the page opens gives the figure
        // the dialog should suggest.
        const Folio before = testing::run(r.stay->ops()->folio(kOrg, b.id));
        QVERIFY(before.dueMinor > 0);
        r.show(new BookingFilePage(r.stay.get(), b));
        // Focus checks need an active window. In an inactive one, QApplication::focusWidget stays
        // null and the QTRY comparisons would time out.
        r.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(r.window.get()));
        QVERIFY(r.waitShown("pay-add"));
        r.click("pay-add");
        QPointer<QDialog> d = testrig::dialog("ops-dialog");
        QVERIFY(d);
        const testrig::Probe in{d};
        auto *amount = in.find<QLineEdit>("pay-amount");
        QVERIFY(amount);
        // The suggestion is the whole balance due, formatted by amountFieldText.
        QCOMPARE(amount->text(), amountFieldText(before.dueMinor));
        QVERIFY(QTest::qWaitForWindowActive(d));
        QTRY_COMPARE(QApplication::focusWidget(), amount);
        // Typing "20000" leaves exactly "20000", which shows the suggested text was selected when
        // the dialog opened.
        QTest::keyClicks(QApplication::focusWidget(), "20000");
        QCOMPARE(amount->text(), "20000");

        // Tab then Backtab returns to the field. The next typing must again replace everything,
        // which proves the field reselects its text when focus comes back.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTRY_VERIFY(QApplication::focusWidget() != amount);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QTRY_COMPARE(QApplication::focusWidget(), amount);
        QTest::keyClicks(amount, "150");
        QCOMPARE(amount->text(), "150");
        // A QPointer goes null if the dialog deletes itself. The check accepts either a deleted or
        // a hidden dialog.
        d->reject();
        QTRY_VERIFY(!d || !d->isVisible());
    }

    void paymentAndRefundMoveTheBalance()
    {
        testrig::ScreenRig r;
        const Booking b = inHouse(r);
        const Folio before = testing::run(r.stay->ops()->folio(kOrg, b.id));
        auto *page = new BookingFilePage(r.stay.get(), b);
        r.show(page);
        QVERIFY(r.waitShown("folio-due"));
        // The expected due figure is formatted with money() for the page, so it uses the same
        // currency formatting as the page.
        QCOMPARE(r.text("folio-due"), money(page, before.dueMinor));
        QCOMPARE(r.find("pay-add")->accessibleName(), en("pay_add"));
        QCOMPARE(r.find("pay-refund")->accessibleName(), en("pay_refund"));

        r.click("pay-add");
        QPointer<QDialog> d = testrig::dialog("ops-dialog");
        QVERIFY(d);
        const testrig::Probe in{d};
        QCOMPARE(in.text("pay-amount"), amountFieldText(before.dueMinor));
        setAmount(in, "pay-amount", "150");
        // Index 2 of the method list is sent as "TRANSFER", as the body check below confirms.
        in.find<QComboBox>("pay-method")->setCurrentIndex(2);
        // The note is typed with padding. The body and the payment row both carry it trimmed.
        in.type("pay-note", "  Paid at the desk ");
        in.click("ops-dialog-save");
        // A successful save deletes the dialog, so the QPointer becomes null.
        QTRY_VERIFY(!d);
        // "150" dinars is 15000 minor units, so the due figure drops by exactly that much.
        QTRY_COMPARE(r.text("folio-due"), money(page, before.dueMinor - 15000));
        // About 5000 or more is still owed, which the balance shows as "warning". A zero balance
        // shows as "success" instead.
        QCOMPARE(r.find("folio-due")->property("qmColor").toString(), "warning");
        const QString path = bookingPath(b, "payments");
        QCOMPARE(r.http().count("POST", path), 1);
        const QJsonObject sent = bodyOf(r.http().requestsTo("POST", path).first());
        QCOMPARE(sent.value("kind").toString(), "PAYMENT");
        QCOMPARE(sent.value("amountMinor").toInteger(), 15000);
        QCOMPARE(sent.value("method").toString(), "TRANSFER");
        QCOMPARE(sent.value("note").toString(), "Paid at the desk");
        // The client makes the reference. It starts with "pay-" and is reused on retry.
        QVERIFY(sent.value("reference").toString().startsWith("pay-"));
        QTRY_VERIFY(r.shown("payment-pay-1"));
        // Payments show a plus sign, the digits isolated left-to-right, and the currency "DA".
        QCOMPARE(r.text("payment-amount-pay-1"), "+" + ltrIsolate("150") + " DA");
        QCOMPARE(r.text("payment-method-pay-1"), "Transfer · Paid at the desk");

        r.click("pay-refund");
        d = testrig::dialog("ops-dialog");
        QVERIFY(d);
        const testrig::Probe refund{d};
        // Unlike a payment, the refund dialog suggests no amount.
        QCOMPARE(refund.text("pay-amount"), QString());
        refund.type("pay-amount", "50");
        refund.click("ops-dialog-save");
        QTRY_VERIFY(!d);
        // The 50-dinar refund adds 5000 back, so the net change is 15000 - 5000 = 10000 below the
        // start.
        QTRY_COMPARE(r.text("folio-due"), money(page, before.dueMinor - 10000));
        QTRY_VERIFY(r.shown("payment-pay-2"));
        // Refunds use U+2212 MINUS SIGN rather than a hyphen, and are colored "danger".
        QCOMPARE(r.text("payment-amount-pay-2"), "\u2212" + ltrIsolate("50") + " DA");
        QCOMPARE(r.find("payment-amount-pay-2")->property("qmColor").toString(), "danger");
        QCOMPARE(r.find("payment-amount-pay-1")->property("qmColor").toString(), "success");
        // What the server holds now.
        QCOMPARE(testing::run(r.stay->ops()->folio(kOrg, b.id)).dueMinor, before.dueMinor - 10000);
    }

    // A refused payment keeps the dialog, its values and its reference for another try.
    void overpaymentKeepsTheDialogAndItsReference()
    {
        testrig::ScreenRig r;
        const Booking b = inHouse(r);
        const Folio before = testing::run(r.stay->ops()->folio(kOrg, b.id));
        r.show(new BookingFilePage(r.stay.get(), b));
        QVERIFY(r.waitShown("pay-add"));
        r.click("pay-add");
        QPointer<QDialog> d = testrig::dialog("ops-dialog");
        const testrig::Probe in{d};
        // The amount is one dinar (100 minor units) above the balance, so the server refuses it as
        // an overpayment.
        setAmount(in, "pay-amount", dinarInputText(before.dueMinor + 100));
        in.click("ops-dialog-save");
        QTRY_COMPARE(r.message(), en("err_overpaid"));
        QVERIFY(d && d->isVisible());
        // Save becomes enabled again once the refused request ends, allowing another try without
        // reopening.
        QTRY_VERIFY(in.find("ops-dialog-save")->isEnabled());
        setAmount(in, "pay-amount", "1");
        in.click("ops-dialog-save");
        QTRY_VERIFY(!d);
        const auto posts = r.http().requestsTo("POST", bookingPath(b, "payments"));
        QCOMPARE(posts.size(), 2);
        // Both POSTs carry the same reference, so the retry goes out as the same payment.
        QCOMPARE(bodyOf(posts.at(1)).value("reference"), bodyOf(posts.at(0)).value("reference"));
        QCOMPARE(bodyOf(posts.at(1)).value("amountMinor").toInteger(), 100);
        QCOMPARE(testing::run(r.stay->ops()->folio(kOrg, b.id)).dueMinor, before.dueMinor - 100);
    }

    void amountIsChecked_data()
    {
        QTest::addColumn<QString>("typed");
        // A value of -1 means the client must block the save and send no request.
        QTest::addColumn<qint64>("sent"); // -1: nothing sent
        // "0,99" is rejected while "1" sends 100, so the smallest accepted amount here is one
        // dinar. A comma is read as the decimal separator: "2,5" becomes 250.
        QTest::newRow("below one dinar") << "0,99" << qint64(-1);
        QTest::newRow("empty") << "" << qint64(-1);
        QTest::newRow("not an amount") << "12a" << qint64(-1);
        QTest::newRow("one dinar") << "1" << qint64(100);
        QTest::newRow("centimes with a comma") << "2,5" << qint64(250);
    }

    void amountIsChecked()
    {
        QFETCH(QString, typed);
        QFETCH(qint64, sent);
        testrig::ScreenRig r;
        const Booking b = inHouse(r);
        r.show(new BookingFilePage(r.stay.get(), b));
        QVERIFY(r.waitShown("pay-add"));
        r.click("pay-add");
        QPointer<QDialog> d = testrig::dialog("ops-dialog");
        const testrig::Probe in{d};
        setAmount(in, "pay-amount", typed);
        in.click("ops-dialog-save");
        const QString path = bookingPath(b, "payments");
        if (sent < 0) {
            QTRY_VERIFY(in.shown("pay-error"));
            QCOMPARE(in.text("pay-error"), en("err_validation"));
            QVERIFY(d->isVisible());
            // Rejected amounts never reach the network, because the check happens before any POST.
            QCOMPARE(r.http().count("POST", path), 0);
            return;
        }
        QTRY_VERIFY(!d);
        QCOMPARE(bodyOf(r.http().requestsTo("POST", path).first()).value("amountMinor").toInteger(),
                 sent);
    }

    // This test opens a finished booking with a zero balance, once money has been received.
    void noDueNoPaymentNothingReceivedNoRefund()
    {
        testrig::ScreenRig r;
        // A finished stay owes nothing and has had its balance paid at the desk.
        const Booking b = bookingWhere(r, [](const QJsonObject &o) {
            return guestStay(o, "COMPLETED") &&
                   o.value(QLatin1String("balanceDueMinor")).toInteger() == 0;
        });
        r.show(new BookingFilePage(r.stay.get(), b));
        QVERIFY(r.waitShown("folio-due"));
        // With nothing due, adding a payment is off. Refund stays on because the booking has
        // received money.
        QVERIFY(!r.find("pay-add")->isEnabled());
        QVERIFY(r.find("pay-refund")->isEnabled());
        QCOMPARE(r.find("folio-due")->property("qmColor").toString(), "success");
        // Recorded payments exist, so the empty-list notice "pay-none" is not shown.
        QVERIFY(!r.shown("pay-none"));
    }

    void invoiceIssuedOnceThenPrinted()
    {
        testrig::ScreenRig r;
        const Booking b = inHouse(r);
        r.show(new BookingFilePage(r.stay.get(), b));
        r.click("bf-tab-Invoice");
        QVERIFY(r.waitShown("inv-none"));
        QCOMPARE(r.text("inv-none"), en("inv_none"));
        QCOMPARE(r.find("inv-issue")->accessibleName(), en("inv_issue"));
        const QString path = bookingPath(b, "invoice");
        // holdNext parks the next POST to the invoice path. The issue button stays busy until
        // releaseHeld.
        r.http().holdNext("POST", path);
        r.click("inv-issue");
        QTRY_COMPARE(r.http().heldCount(), 1);
        // A second press cannot send a second request.
        auto *issue = r.find<BusyButton>("inv-issue");
        QVERIFY(issue->isBusy() && !issue->isEnabled());
        // The click lands on a busy, disabled button. The single POST counted afterwards shows it
        // sent nothing.
        QTest::mouseClick(issue, Qt::LeftButton);
        r.http().releaseHeld();
        QVERIFY(r.waitShown("inv-code"));
        QVERIFY(r.text("inv-code").startsWith("Invoice INV-"));
        QCOMPARE(r.http().count("POST", path), 1);
        // The one GET is the tab's first read, which found no invoice. After issuing, the POST's
        // answer is shown directly.
        QCOMPARE(r.http().count("GET", path), 1); // the answer is shown, not asked for again
        // No tax row appears for this booking. taxRowOnlyWithTax covers the case where it does
        // show.
        QVERIFY(!r.shown("inv-tax"));

        QCOMPARE(r.find("inv-print")->accessibleName(), en("inv_print"));
        auto *print = r.find<QPushButton>("inv-print");
        r.click("inv-print");
        // In test mode the browser hand-off refuses, and says so.
        QTRY_COMPARE(r.message(), en("err_generic"));
        // One page for a double click: the button is off while printing and for a double
        // click's second press; a later press prints again.
        QVERIFY(!print->isEnabled());
        // A marker message is set by hand. If the disabled button ignored the next click, the
        // marker survives instead of being replaced by err_generic.
        showMessage(print, "marker");
        QTest::mouseClick(print, Qt::LeftButton);
        QCOMPARE(r.message(), QStringLiteral("marker"));
        // The button turns back on by itself, and a later press tries to print again.
        QTRY_VERIFY(print->isEnabled());
        r.click("inv-print");
        QTRY_COMPARE(r.message(), en("err_generic"));
    }

    // Only the server's "not found" means that no invoice exists; any other failure is shown.
    void invoiceReadFailureOffersRetry()
    {
        testrig::ScreenRig r;
        const Booking b = inHouse(r);
        int calls = 0;
        // The first read gets a 500 and must show the load error. The retry gets a 404, which the
        // page reads as "no invoice yet".
        r.http().intercept("GET", bookingPath(b, "invoice"), [&calls](const RecordedRequest &) {
            return ++calls == 1 ? CannedReply::error(500, "SERVER_ERROR")
                                : CannedReply::error(404, "NOT_FOUND");
        });
        r.show(new BookingFilePage(r.stay.get(), b));
        r.click("bf-tab-Invoice");
        QVERIFY(r.waitShown("ops-load-error"));
        QVERIFY(!r.shown("inv-none"));
        QVERIFY(!r.shown("inv-issue"));
        r.click("ops-retry");
        QVERIFY(r.waitShown("inv-none"));
        QVERIFY(r.shown("inv-issue"));
    }

    void unreadableInvoiceOffersRetry_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        // 1e300 is far beyond qint64. -1e19 is below about -9.22e18, and 9.3e18 is just above
        // about 9.22e18. Each must fail to read rather than be clamped or wrapped.
        QTest::newRow("total past 2^63") << "totalMinor" << QJsonValue(1e300);
        QTest::newRow("balance below -2^63") << "dueMinor" << QJsonValue(-1e19);
        QTest::newRow("tax past 2^63") << "stayTaxMinor" << QJsonValue(9.3e18);
        // A number sent as text is refused rather than parsed.
        QTest::newRow("paid as text") << "paidMinor" << QJsonValue("12");
        // A default QJsonValue is null, so the code field is present but not a string.
        QTest::newRow("no code") << "code" << QJsonValue();
    }

    // An invoice whose figures do not read is a failed read, with Retry: no figure is made up.
    void unreadableInvoiceOffersRetry()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        testrig::ScreenRig r;
        const Booking b = inHouse(r);
        QJsonObject invoice{{"code", "INV-7"},
                            {"totalMinor", 500000},
                            {"paidMinor", 100000},
                            {"dueMinor", 400000},
                            {"stayTaxMinor", 0}};
        // insert replaces only the row's key. The other four figures stay valid, so the one bad
        // field alone causes the failure.
        invoice.insert(key, value);
        r.http().intercept("GET", bookingPath(b, "invoice"), CannedReply::ok(invoice));
        r.show(new BookingFilePage(r.stay.get(), b));
        r.click("bf-tab-Invoice");
        QVERIFY(r.waitShown("ops-load-error"));
        QVERIFY(!r.shown("inv-code"));
        QVERIFY(!r.shown("inv-issue"));
    }

    void taxRowOnlyWithTax_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<bool>("taxed");
        // The prefix selects the unit: "unit-a" units expect a tax row, and "unit-1" units do not.
        QTest::newRow("apartment") << "unit-a" << true;
        QTest::newRow("room") << "unit-1" << false;
    }

    void taxRowOnlyWithTax()
    {
        QFETCH(QString, category);
        QFETCH(bool, taxed);
        testrig::ScreenRig r;
        const Booking b = bookingWhere(r, [&](const QJsonObject &o) {
            return guestStay(o, "COMPLETED") && o.value("unitId").toString().startsWith(category);
        });
        QVERIFY(!b.id.isEmpty());
        // Issuing through the API before opening means the tab finds an existing invoice. Its
        // answer supplies the expected tax and total.
        const QJsonObject issued = testing::run(r.stay->ops()->issueInvoice(kOrg, b.id));
        auto *page = new BookingFilePage(r.stay.get(), b);
        r.show(page);
        r.click("bf-tab-Invoice");
        QVERIFY(r.waitShown("inv-code"));
        QCOMPARE(r.shown("inv-tax"), taxed);
        if (taxed)
            QCOMPARE(r.text("inv-tax"), money(page, issued.value("stayTaxMinor").toInteger()));
        QCOMPARE(r.text("inv-total"), money(page, issued.value("totalMinor").toInteger()));
    }

    // screenshotRows provides the language and dark columns fetched below.
    void screenshots_data() { testrig::screenshotRows(); }

    void screenshots()
    {
        QFETCH(QString, language);
        QFETCH(bool, dark);
        testrig::ScreenRig r({.language = language, .dark = dark});
        // The stay in house with a conversation and a full register.
        const Booking b =
            bookingWhere(r, [](const QJsonObject &o) { return guestStay(o, "CHECKED_IN"); });
        // A 500000 payment and an issued invoice fill the payments and invoice tabs before any
        // picture is taken.
        testing::run(r.stay->ops()->addPayment(kOrg, b.id,
                                               {{"kind", "PAYMENT"},
                                                {"amountMinor", 500000},
                                                {"method", "CASH"},
                                                {"note", "Arrival"},
                                                {"reference", "pay-shot"}}));
        testing::run(r.stay->ops()->issueInvoice(kOrg, b.id));
        auto *page = new BookingFilePage(r.stay.get(), b);
        r.show(page);
        const OpsStrings text = OpsStrings::forLanguage(language);
        const QStringList tabs{"bf_payments", "bf_guests", "bf_invoice", "bf_messages", "bf_edit"};
        // This list is parallel to tabs. Each entry is the element waited for before that tab's
        // picture.
        const QStringList ready{"folio-due", "gu-expected", "inv-code", "ms-field", "ed-note"};
        for (int i = 0; i < tabs.size(); ++i) {
            // Tab keys come from the translated label, so each row's language gives different
            // keys.
            r.click("bf-tab-" + text(tabs.at(i)));
            QVERIFY2(r.waitShown(ready.at(i)), qPrintable(ready.at(i)));
            // mid(3) drops "bf_", so the files are named booking-file-payments,
            // booking-file-guests, and so on.
            r.screenshot("booking-file-" + tabs.at(i).mid(3));
        }
    }
};

// QTEST_MAIN creates the application and runs every private slot, with each _data slot feeding its
// matching test.
QTEST_MAIN(TestBookingFilePage)
#include "tst_booking_file_page.moc"
