/*
 * Drives the partner payment pages against the development server through a ScreenRig whose HTTP
 * layer can be intercepted, held back and counted per method and path. Most tests build the
 * account page through open(), which wires the receipt picker to a shared slot. The test fills
 * that slot just before pressing the dialog's receipt button, then reads the recorded multipart
 * request. Pure helpers (amount parsing, month ranges, statement line keys and the string tables)
 * are checked directly, without widgets. init and cleanup reset the locale and close leftover
 * dialogs, so each test starts from the same state.
 */
#include "data/invite_api.h"
#include "data/partner_pay_api.h"
#include "data/points_api.h"
#include "data/stay_partner_pay_api.h"
#include "domain/stay_days.h"
#include "l10n/bidi_runs.h"
#include "l10n/money.h"
#include "l10n/tables/partner_pay_strings.h"
#include "packages/partner_pay/partner_account_page.h"
#include "packages/partner_pay/partner_statement_page.h"
#include "packages/partner_pay/proof_dialog.h"
#include "support/drawn_text.h"
#include "support/screen_rig.h"
#include "theme/qm_theme.h"
#include "ui/format.h"
#include "ui/kit/lazy_rows.h"

#include <QCalendarWidget>
#include <QClipboard>
#include <QComboBox>
#include <QJsonArray>
#include <QScopeGuard>
#include <QUrlQuery>

#include <ctime>

using namespace std::chrono_literals;

namespace {
// The three partner endpoints for the organisation that every page here is opened with; tests
// intercept replies on them and count the requests sent there.
const QString kBalance = QStringLiteral("/organizations/org-yasmine/balance");
const QString kProofs = QStringLiteral("/organizations/org-yasmine/payment-proofs");
const QString kStatement = QStringLiteral("/organizations/org-yasmine/account-statement");
// Eight fixed header bytes followed by 64 filler bytes, 72 bytes in all; multipartBody expects
// exactly these bytes back as the file part's body.
const QByteArray kPng = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(64, 'x');

// Looks up the English text for a key of the partner-pay table and fills its placeholders from
// values. Expectations therefore follow the table instead of copying its wording. A key the table
// lacks comes back as itself, as table() checks.
QString en(const char *key, const QMap<QString, QString> &values = {})
{
    return PartnerPayStrings::forLanguage(QStringLiteral("en"))(QLatin1String(key), values);
}

// Wraps a result that is already known in the task type the page's receipt picker must return. The
// task completes at once with what the slot held, and an empty optional means the picker was
// cancelled.
QCoro::Task<std::optional<ReceiptFile>> giveReceipt(std::optional<ReceiptFile> file)
{
    co_return file;
}

// Builds the colours from the widget's theme success, danger, muted and amber values, the same
// call open() passes to the page. A painted() check then compares against exactly what the page
// was given.
PartnerPayColors colours(QWidget *w)
{
    const QmColors &qm = QmThemeContext::qm(w);
    return PartnerPayColors{qm.success, qm.danger, qm.muted, qm.amber};
}

// A proofs reply of `count` proofs "p-<n>", every third confirmed, the others under review;
// the last one's status is `lastStatus`.
QJsonObject longHistory(int count, const QString &lastStatus)
{
    QJsonArray proofs;
    // With count 3, p-0 is CONFIRMED (0 % 3 == 0), p-1 is PENDING and p-2 takes lastStatus; the
    // amounts run 1000, 1001, 1002 minor. The last index is tested first, so lastStatus wins even
    // when that index is a multiple of three.
    for (int i = 0; i < count; ++i) {
        proofs.append(
            QJsonObject{{QStringLiteral("id"), QStringLiteral("p-%1").arg(i)},
                        {QStringLiteral("method"), QStringLiteral("CCP")},
                        {QStringLiteral("amountMinor"), 1000 + i},
                        {QStringLiteral("paidOn"), QStringLiteral("2026-03-01")},
                        {QStringLiteral("status"), i == count - 1 ? lastStatus
                                                   : i % 3 == 0   ? QStringLiteral("CONFIRMED")
                                                                  : QStringLiteral("PENDING")}});
    }
    // An account with one method and a number, which withoutTransfer shows is what the page needs
    // to offer the transfer section; the proofs array follows it.
    return QJsonObject{{QStringLiteral("account"),
                        QJsonObject{{QStringLiteral("methods"), QJsonArray{QStringLiteral("CCP")}},
                                    {QStringLiteral("accountNumber"), QStringLiteral("123")}}},
                       {QStringLiteral("proofs"), proofs}};
}

// A colour counts as applied only when its #AARRGGBB name appears in the widget's own style sheet.
// A null widget, or a colour set through a palette or a parent, reads as not painted.
bool painted(QWidget *w, const QColor &c)
{
    return w && w->styleSheet().contains(c.name(QColor::HexArgb));
}
} // namespace

// The partner's account page, its proof dialog and the monthly statement on the signed-in
// development server: what the balance card says and in which colour, the pay section, the
// dialog's checks and the multipart body it sends, the refusals it shows, and the statement's
// months, with a late answer for a month left behind dropped.
class TestPartnerAccount : public QObject
{
    Q_OBJECT

    struct Opened
    {
        // Owned by the rig's window once shown; tests keep the raw pointer to call reload() or
        // isLoading().
        PartnerAccountPage *page;
        // Shared with the picker lambda. Assigning through it after open() changes what the next
        // press of the receipt button yields, and leaving it empty makes the picker report a
        // cancel.
        std::shared_ptr<std::optional<ReceiptFile>> receipt;
    };

    // The page with a receipt picker that gives what `receipt` holds when pressed (none: the
    // picker is cancelled); `withPicker` false: no picker at all, as in test mode.
    static Opened open(testrig::ScreenRig &r, bool withPicker = true, bool wait = true)
    {
        auto receipt = std::make_shared<std::optional<ReceiptFile>>();
        PartnerAccountPage::ReceiptPicker picker;
        if (withPicker)
            picker = [receipt] { return giveReceipt(*receipt); };
        // The formatter holds the window through a QPointer, so once the window is destroyed it
        // passes null instead of a dangling pointer.
        QPointer<QWidget> window = r.window.get();
        auto *page = new PartnerAccountPage(
            r.api->pay(), QStringLiteral("org-yasmine"),
            [window](qint64 minor) { return money(window, minor); }, colours(r.window.get()),
            picker, r.api->pay());
        r.show(page);
        // Waits up to ten seconds for the first load. A failed wait ends the whole run, since
        // every later step reads the loaded page. With wait false, the caller gets the page while
        // it is still loading.
        if (wait && !QTest::qWaitFor([&] { return !page->isLoading(); }, 10000))
            qFatal("the account did not load");
        return {page, receipt};
    }

    static testrig::Probe openDialog(testrig::ScreenRig &r)
    {
        r.click(QStringLiteral("pay-sent"));
        // Made and laid out on a loaded machine: as long as the page's own load may take.
        QDialog *d = testrig::dialog(QStringLiteral("pay-dialog"));
        // A missing dialog aborts the run instead of handing back a Probe around a null pointer.
        if (!d)
            qFatal("no proof dialog");
        return testrig::Probe{d};
    }

    static QString fieldOf(const QList<RecordedRequest::Part> &parts, const char *name)
    {
        for (const auto &p : parts) {
            if (p.name() == name)
                return QString::fromUtf8(p.body);
        }
        return QStringLiteral("<none>");
    }

    // Scans the top-level widgets instead of keeping a pointer, so a dialog that was closed and
    // deleted is simply not found.
    static bool dialogShown()
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->objectName() == u"pay-dialog" && w->isVisible())
                return true;
        }
        return false;
    }

private Q_SLOTS:
    // The C locale keeps number and date formatting the same whatever the locale of the machine
    // running the tests.
    void init() { QLocale::setDefault(QLocale::c()); }
    // Closes any dialog a failed test left open, so it cannot catch the next test's clicks or
    // lookups.
    void cleanup() { testrig::closeDialogs(); }

    void balanceCard_data()
    {
        QTest::addColumn<qint64>("balance");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<qint64>("shown");
        QTest::addColumn<bool>("owed");
        QTest::addColumn<QString>("statusLine"); // empty: none
        QTest::addColumn<QString>("startAmount");
        // Worked rows: -150000 minor is owed, shown as 150000, and the dialog starts at 1500
        // because the debt is whole dinars. -150050 carries 50 centimes, so the dialog starts
        // empty. 0 and 2500 are credit, so there is nothing to start with. The status line follows
        // the status alone: LOW_BALANCE shows even in credit, and PAUSED shows no line.
        QTest::newRow("zero is in the partner's favour")
            << qint64(0) << "OK"
            << "balanceCredit" << qint64(0) << false << ""
            << "";
        QTest::newRow("owes 1500 dinars") << qint64(-150000) << "OK"
                                          << "balanceOwe" << qint64(150000) << true << ""
                                          << "1500";
        QTest::newRow("owes with centimes: no start amount")
            << qint64(-150050) << "LOW_BALANCE"
            << "balanceOwe" << qint64(150050) << true << "pay-status-LOW_BALANCE"
            << "";
        QTest::newRow("in credit yet near the limit: the status alone decides")
            << qint64(2500) << "LOW_BALANCE"
            << "balanceCredit" << qint64(2500) << false << "pay-status-LOW_BALANCE"
            << "";
        QTest::newRow("blocked") << qint64(-500000) << "BLOCKED"
                                 << "balanceOwe" << qint64(500000) << true << "pay-status-BLOCKED"
                                 << "5000";
        QTest::newRow("an unknown status shows no line")
            << qint64(-100) << "PAUSED"
            << "balanceOwe" << qint64(100) << true << ""
            << "1";
    }

    // The balance as owed or in credit, never with a minus sign, in the colour that goes with
    // it; the status line; and the amount the proof dialog starts with.
    void balanceCard()
    {
        QFETCH(qint64, balance);
        QFETCH(QString, status);
        QFETCH(QString, caption);
        QFETCH(qint64, shown);
        QFETCH(bool, owed);
        QFETCH(QString, statusLine);
        QFETCH(QString, startAmount);
        testrig::ScreenRig r;
        // maxDebtMinor is fixed at 500000, so the limit label is expected to read that amount in
        // every row.
        r.http().intercept("GET", kBalance,
                           CannedReply::ok(QJsonObject{{QStringLiteral("balanceMinor"), balance},
                                                       {QStringLiteral("maxDebtMinor"), 500000},
                                                       {QStringLiteral("status"), status}}));
        Opened o = open(r);
        const PartnerPayColors c = colours(r.window.get());
        auto *value = r.find<QLabel>(QStringLiteral("pay-balance"));
        QVERIFY(value);
        QCOMPARE(value->text(), moneyText(QStringLiteral("en"), shown));
        QVERIFY(!value->text().contains(u'-'));
        QVERIFY(painted(value, owed ? c.negative : c.positive));
        auto *card = r.find(QStringLiteral("pay-balance-card"));
        bool captionShown = false;
        // The caption may sit in any label of the card, so every child label is compared with the
        // expected caption text.
        for (QLabel *l : card->findChildren<QLabel *>())
            captionShown = captionShown || l->text() == en(qPrintable(caption));
        QVERIFY(captionShown);
        QCOMPARE(r.text(QStringLiteral("pay-limit")), moneyText(QStringLiteral("en"), 500000));
        // Each known status line is checked both ways: the expected one shown and the other
        // hidden. With an empty statusLine, both must be hidden.
        for (const char *s : {"pay-status-LOW_BALANCE", "pay-status-BLOCKED"})
            QCOMPARE(r.shown(QLatin1String(s)), statusLine == QLatin1String(s));
        if (!statusLine.isEmpty()) {
            // A BLOCKED line takes the negative colour and a LOW_BALANCE line the warning colour.
            QVERIFY(painted(r.find(statusLine), statusLine.endsWith(QStringLiteral("BLOCKED"))
                                                    ? c.negative
                                                    : c.warning));
        }
        const testrig::Probe d = openDialog(r);
        // The dialog's amount field is read before anything is typed, so this is the amount it
        // starts with.
        QCOMPARE(d.text(QStringLiteral("pay-amount")), startAmount);
        Q_UNUSED(o)
    }

    // The pay section as the development server fills it: both methods, the account, the
    // holder, and each proof's amount (the credited one when confirmed) and outcome.
    void paySection()
    {
        testrig::ScreenRig r;
        open(r);
        const PartnerPayColors c = colours(r.window.get());
        // The expected texts come from the development server's account: both method labels joined
        // by " / ", the number and the holder after its label.
        QCOMPARE(r.text(QStringLiteral("pay-how")),
                 en("payHow", {{QStringLiteral("methods"), QStringLiteral("BaridiMob / CCP")}}));
        // The number is wrapped in U+2066 and U+2069, the left-to-right isolate marks, so its
        // digits keep their order inside right-to-left text.
        QCOMPARE(r.text(QStringLiteral("pay-account")),
                 QStringLiteral("\u206600799999001234567890\u2069"));
        QCOMPARE(r.text(QStringLiteral("pay-holder")),
                 en("payHolder") + QStringLiteral(" Quelmar SPA"));
        QCOMPARE(r.text(QStringLiteral("pay-proof-status-proof-1")), en("payConfirmed"));
        QVERIFY(painted(r.find(QStringLiteral("pay-proof-status-proof-1")), c.positive));
        bool credited = false;
        for (QLabel *l : r.find(QStringLiteral("pay-proof-proof-1"))->findChildren<QLabel *>())
            credited = credited || l->text().startsWith(moneyText(QStringLiteral("en"), 195000));
        QVERIFY(credited);
        // A reject reason from outside stays text, markup and all.
        auto *rejected = r.find<QLabel>(QStringLiteral("pay-proof-status-proof-2"));
        QCOMPARE(rejected->text(),
                 en("payRejected", {{QStringLiteral("reason"),
                                     ownIsolate(QStringLiteral("<b>Unreadable</b> receipt."))}}));
        // Plain text format means the markup the server sent is shown as characters and not
        // rendered as bold.
        QCOMPARE(rejected->textFormat(), Qt::PlainText);
        QVERIFY(painted(rejected, c.negative));
        QCOMPARE(r.text(QStringLiteral("pay-proof-status-proof-3")), en("payPending"));
        QVERIFY(painted(r.find(QStringLiteral("pay-proof-status-proof-3")), c.muted));
        QVERIFY(!r.shown(QStringLiteral("pay-agent-only")));
        QCOMPARE(r.find(QStringLiteral("pay-copy"))->accessibleName(), en("payCopy"));

        // Copy puts the bare number on the clipboard, without the isolate marks the label shows,
        // and reports it through the rig's message.
        r.click(QStringLiteral("pay-copy"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("00799999001234567890"));
        QCOMPARE(r.message(), en("payCopied"));
    }

    // However long the history (a long one comes in many pieces and is read on a worker
    // thread), every proof has its row in the server's order, made when it comes into view; a
    // load after the history changed shows the change.
    void longHistoryShownWhole_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("three") << 3;
        // The three-thousand row is long enough to come in many pieces; the three row takes the
        // short path.
        QTest::newRow("three thousand") << 3000;
    }

    void longHistoryShownWhole()
    {
        QFETCH(int, count);
        testrig::ScreenRig r;
        r.http().intercept("GET", kProofs,
                           CannedReply::ok(longHistory(count, QStringLiteral("PENDING"))));
        PartnerAccountPage *page = open(r).page;
        QStringList keys;
        for (int i = 0; i < count; ++i)
            keys << QStringLiteral("p-%1").arg(i);
        const QString last = keys.last();
        auto *rows = r.find<LazyRows>(QStringLiteral("pay-proofs"));
        QVERIFY(rows);
        // keys() lists every proof in the server's order even though rows are built only when
        // revealed. p-0 sits at the top, so its row appears without revealing.
        QCOMPARE(rows->keys(), keys);
        QTRY_COMPARE(r.text(QStringLiteral("pay-proof-status-p-0")), en("payConfirmed"));
        // reveal() returns whether the key exists and brings its row into view, so the last
        // proof's row gets built.
        QVERIFY(rows->reveal(last));
        QTRY_COMPARE(r.text(QStringLiteral("pay-proof-status-") + last), en("payPending"));

        r.http().intercept("GET", kProofs,
                           CannedReply::ok(longHistory(count, QStringLiteral("CONFIRMED"))));
        // A QPointer to the old list: when it becomes null, that shows reload() built a new
        // LazyRows instead of editing the old one, so the new statuses come from a fresh build.
        const QPointer<LazyRows> before(rows);
        page->reload();
        // All three conditions together: the old list is gone, the load has finished and a new
        // list is in place, before the new list is looked up.
        QTRY_VERIFY(!before && !page->isLoading() &&
                    r.find<LazyRows>(QStringLiteral("pay-proofs")));
        rows = r.find<LazyRows>(QStringLiteral("pay-proofs"));
        QCOMPARE(rows->keys(), keys);
        QVERIFY(rows->reveal(last));
        QTRY_COMPARE(r.text(QStringLiteral("pay-proof-status-") + last), en("payConfirmed"));
    }

    // In Arabic a reject reason written left to right keeps its full stop at its own end.
    void rejectReasonKeepsItsEnds()
    {
        testrig::ScreenRig r({.language = QStringLiteral("ar")});
        open(r);
        // The label's text is read as testing::drawnText reports it after layout in an Arabic
        // window; on failure, QVERIFY2 prints it.
        const QString drawn =
            testing::drawnText(r.find(QStringLiteral("pay-proof-status-proof-2")));
        QVERIFY2(drawn.contains(QStringLiteral("<b>Unreadable</b> receipt.")), qPrintable(drawn));
    }

    void rejectReasons_data()
    {
        QTest::addColumn<QJsonValue>("reason"); // undefined: the proof has none
        QTest::addColumn<QString>("shown");
        // Undefined leaves the key out of the proof, while an empty string sends the key with no
        // text. Both must render the same bare prefix.
        QTest::newRow("none") << QJsonValue(QJsonValue::Undefined) << "Rejected: ";
        QTest::newRow("empty") << QJsonValue(QString()) << "Rejected: ";
        // A real reason sits between U+2068 and U+2069, the first-strong isolate marks.
        QTest::newRow("a reason") << QJsonValue(QStringLiteral("Blurred"))
                                  << "Rejected: \u2068Blurred\u2069";
    }

    // A rejected proof without a reason says "Rejected: " and nothing after it, not even the
    // marks that would isolate a reason.
    void rejectReasons()
    {
        QFETCH(QJsonValue, reason);
        QFETCH(QString, shown);
        // QJsonArray and QJsonObject are values, so the changed proof is put back into the array
        // and the array back into the reply before the reply is served.
        QJsonObject reply = longHistory(1, QStringLiteral("REJECTED"));
        QJsonArray proofs = reply.value(QStringLiteral("proofs")).toArray();
        QJsonObject proof = proofs.at(0).toObject();
        if (!reason.isUndefined())
            proof.insert(QStringLiteral("rejectReason"), reason);
        proofs.replace(0, proof);
        reply.insert(QStringLiteral("proofs"), proofs);
        testrig::ScreenRig r;
        r.http().intercept("GET", kProofs, CannedReply::ok(reply));
        open(r);
        QTRY_COMPARE(r.text(QStringLiteral("pay-proof-status-p-0")), shown);
    }

    void withoutTransfer_data()
    {
        QTest::addColumn<QJsonValue>("account"); // Undefined: the proofs request fails
        QTest::newRow("the proofs request fails") << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("an account without number") << QJsonValue(
            QJsonObject{{QStringLiteral("methods"), QJsonArray{QStringLiteral("CCP")}},
                        {QStringLiteral("accountNumber"), QString()}});
        QTest::newRow("an account without methods")
            << QJsonValue(QJsonObject{{QStringLiteral("methods"), QJsonArray{}},
                                      {QStringLiteral("accountNumber"), QStringLiteral("123")}});
    }

    // Without a transfer account the page offers the agent only, and still shows the balance.
    void withoutTransfer()
    {
        QFETCH(QJsonValue, account);
        testrig::ScreenRig r;
        // An undefined account makes the proofs request fail with 500. Otherwise the reply holds
        // only that account, with no proofs.
        if (account.isUndefined())
            r.http().intercept("GET", kProofs, CannedReply::error(500, QStringLiteral("BOOM")));
        else
            r.http().intercept("GET", kProofs,
                               CannedReply::ok(QJsonObject{{QStringLiteral("account"), account}}));
        open(r);
        QCOMPARE(r.text(QStringLiteral("pay-agent-only")), en("payAgentOnly"));
        QVERIFY(!r.shown(QStringLiteral("pay-sent")));
        // The balance and the statement link stay, because they do not depend on the proofs reply.
        QVERIFY(r.shown(QStringLiteral("pay-balance")));
        QVERIFY(r.shown(QStringLiteral("pay-open-statement")));
    }

    // A failed balance shows the failure and Retry only; Retry loads again. A member without
    // the right is refused by the server and sees the same.
    void loadFailure_data()
    {
        QTest::addColumn<bool>("reception");
        QTest::newRow("server failure") << false;
        QTest::newRow("a receptionist is refused") << true;
    }

    void loadFailure()
    {
        QFETCH(bool, reception);
        // A receptionist row skips the rig's default start and signs in through startAs with only
        // bookings.view. The other row keeps the default start and breaks the balance with a 500.
        testrig::ScreenRig r({.start = !reception});
        if (reception)
            r.startAs(QStringLiteral("RECEPTION"), {QStringLiteral("bookings.view")});
        else
            r.http().intercept("GET", kBalance, CannedReply::error(500, QStringLiteral("BOOM")));
        open(r);
        QCOMPARE(r.text(QStringLiteral("pay-load-failed")), en("loadFailed"));
        QVERIFY(!r.shown(QStringLiteral("pay-balance-card")));
        // Neither the balance card nor the pay section appears while the failure is shown.
        QVERIFY(!r.shown(QStringLiteral("account-pay")));
        if (reception) {
            // The refused member sends exactly one balance request; the page does not retry by
            // itself.
            QCOMPARE(r.http().requestsTo("GET", kBalance).size(), 1);
            return;
        }
        // The balance is answered normally only from here on. A count of two therefore shows that
        // Retry sent exactly one new request.
        r.http().intercept("GET", kBalance,
                           CannedReply::ok(QJsonObject{{QStringLiteral("balanceMinor"), 0}}));
        r.click(QStringLiteral("ops-retry"));
        QVERIFY(r.waitShown(QStringLiteral("pay-balance-card")));
        QCOMPARE(r.http().count("GET", kBalance), 2);
    }

    void dialogChecks_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("receipt");
        QTest::addColumn<QString>("error");
        QTest::newRow("zero") << "0" << true << "payErrAmount";
        QTest::newRow("letters") << "abc" << true << "payErrAmount";
        QTest::newRow("empty") << "" << true << "payErrAmount";
        // "10,505" has three decimals, which parseDinarsToMinor refuses; see amounts().
        QTest::newRow("three decimals") << "10,505" << true << "payErrAmount";
        QTest::newRow("the amount is checked before the receipt") << "" << false << "payErrAmount";
        QTest::newRow("no receipt") << "1500" << false << "payErrReceipt";
    }

    // Send checks the amount, then the receipt, and sends nothing while either is wrong.
    void dialogChecks()
    {
        QFETCH(QString, amount);
        QFETCH(bool, receipt);
        QFETCH(QString, error);
        testrig::ScreenRig r;
        // A zero balance makes the dialog start with an empty amount, so the typed text is all the
        // field holds.
        r.http().intercept("GET", kBalance,
                           CannedReply::ok(QJsonObject{{QStringLiteral("balanceMinor"), 0}}));
        Opened o = open(r);
        if (receipt)
            *o.receipt = ReceiptFile{kPng, QStringLiteral("r.png")};
        const testrig::Probe d = openDialog(r);
        if (receipt) {
            // The receipt is picked only when the row asks for one, and the button's text must
            // show the file name before Send is pressed.
            d.click(QStringLiteral("pay-receipt"));
            QTRY_COMPARE(d.text(QStringLiteral("pay-receipt")), QStringLiteral("r.png"));
        }
        d.type(QStringLiteral("pay-amount"), amount);
        d.click(QStringLiteral("pay-submit"));
        QTRY_COMPARE(d.text(QStringLiteral("pay-error")), en(qPrintable(error)));
        // No proof may be posted, and the dialog must stay open for a correction.
        QCOMPARE(r.http().count("POST", kProofs), 0);
        QVERIFY(d.root->isVisible());
    }

    void multipartBody_data()
    {
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("sentNote"); // "<none>": no note part
        QTest::addColumn<QString>("fileName");
        QTest::newRow("a blank note is left out") << "   "
                                                  << "<none>"
                                                  << "receipt.png";
        QTest::newRow("the note is trimmed") << "  paid at La Poste  "
                                             << "paid at La Poste"
                                             << "receipt.png";
        // A file name with a quote, a CR LF pair followed by header-shaped text, and Arabic
        // letters must reach the server without splitting the part's header.
        QTest::newRow("a file name with quotes, a line break and Arabic")
            << ""
            << "<none>" << QStringLiteral("re\"ceipt\r\nX-Evil: 1 وصل.png");
    }

    // The proof goes out as one multipart request: method, amountMinor, paidOn, the note when
    // not blank, then the file part; the server takes it, the dialog closes and the page
    // reloads with the new proof.
    void multipartBody()
    {
        QFETCH(QString, note);
        QFETCH(QString, sentNote);
        QFETCH(QString, fileName);
        testrig::ScreenRig r;
        Opened o = open(r);
        *o.receipt = ReceiptFile{kPng, fileName};
        const testrig::Probe d = openDialog(r);
        // The method combo starts on its first entry. Index 1 is the second method, which the
        // request then carries as "CCP".
        QCOMPARE(d.find<QComboBox>(QStringLiteral("pay-method"))->currentText(),
                 QStringLiteral("BaridiMob"));
        d.find<QComboBox>(QStringLiteral("pay-method"))->setCurrentIndex(1);
        // Cleared first because the dialog may start with an amount taken from the balance.
        d.find<QLineEdit>(QStringLiteral("pay-amount"))->clear();
        // "1 500,5" parses as 1500.50 dinars, which is sent as amountMinor 150050.
        d.type(QStringLiteral("pay-amount"), QStringLiteral("1 500,5"));
        d.type(QStringLiteral("pay-note"), note);
        d.click(QStringLiteral("pay-receipt"));
        // The picker is a coroutine, so the test waits until its file name has reached the button
        // before sending.
        QTRY_VERIFY(d.find(QStringLiteral("pay-receipt"))->accessibleName() == fileName);
        d.click(QStringLiteral("pay-submit"));
        QTRY_COMPARE(r.message(), en("payDone"));
        QCOMPARE(r.http().count("POST", kProofs), 1);
        const RecordedRequest sent = r.http().requestsTo("POST", kProofs).first();
        const QList<RecordedRequest::Part> parts = sent.multipart();
        QStringList names;
        for (const auto &p : parts)
            names << QString::fromLatin1(p.name());
        // Part order is checked as a whole: three fields, the note only when not blank, and the
        // file last.
        QStringList wanted{"method", "amountMinor", "paidOn"};
        if (sentNote != QLatin1String("<none>"))
            wanted << QStringLiteral("note");
        wanted << QStringLiteral("file");
        QCOMPARE(names, wanted);
        QCOMPARE(fieldOf(parts, "method"), QStringLiteral("CCP"));
        QCOMPARE(fieldOf(parts, "amountMinor"), QStringLiteral("150050"));
        // Without a date picked, paidOn is the property's today in ISO form.
        QCOMPARE(fieldOf(parts, "paidOn"), propertyDate().toString(Qt::ISODate));
        QCOMPARE(fieldOf(parts, "note"), sentNote);
        const RecordedRequest::Part &file = parts.last();
        QCOMPARE(file.contentType, QByteArray("application/octet-stream"));
        QCOMPARE(file.body, kPng);
        // The name cannot end the header or start another one.
        QVERIFY(!file.disposition.contains('\n'));
        QVERIFY(!file.disposition.contains('\r'));
        // Also checks the raw body, in case the name's line break survived in some part other than
        // the disposition.
        QVERIFY(!sent.body.contains("\r\nX-Evil"));
        // Reloaded: the new proof is listed, under review.
        QTRY_VERIFY(r.shown(QStringLiteral("pay-proof-proof-4")));
        QCOMPARE(r.text(QStringLiteral("pay-proof-status-proof-4")), en("payPending"));
        // Success closes the dialog, so no visible pay-dialog remains among the top-level widgets.
        QVERIFY(!dialogShown());
    }

    void refusals_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code"); // empty: the connection drops
        QTest::addColumn<QString>("message");
        QTest::newRow("future date") << 400 << "PAID_ON_FUTURE"
                                     << "err.PAID_ON_FUTURE";
        QTest::newRow("too large") << 413 << "FILE_TOO_LARGE"
                                   << "err.FILE_TOO_LARGE";
        QTest::newRow("too many pending") << 409 << "TOO_MANY_PENDING"
                                          << "err.TOO_MANY_PENDING";
        QTest::newRow("not approved") << 403 << "ORGANIZATION_NOT_APPROVED"
                                      << "err.ORGANIZATION_NOT_APPROVED";
        QTest::newRow("a code the table lacks") << 500 << "SERVER_ERROR"
                                                << "err.GENERIC";
        // An empty code makes the POST drop its connection instead of answering. Like a code the
        // table lacks, this must show the generic text.
        QTest::newRow("no answer") << 0 << ""
                                   << "err.GENERIC";
    }

    // A refused proof keeps the dialog open with its inputs and the server's reason; Send works
    // again.
    void refusals()
    {
        QFETCH(int, status);
        QFETCH(QString, code);
        QFETCH(QString, message);
        testrig::ScreenRig r;
        Opened o = open(r);
        *o.receipt = ReceiptFile{kPng, QStringLiteral("r.png")};
        // The intercept is set after open(), so the page's own loads are untouched, and before
        // Send, so only the proof POST is refused.
        r.http().intercept("POST", kProofs,
                           code.isEmpty() ? CannedReply::dropped()
                                          : CannedReply::error(status, code));
        const testrig::Probe d = openDialog(r);
        d.click(QStringLiteral("pay-receipt"));
        QTRY_VERIFY(d.find(QStringLiteral("pay-receipt"))->accessibleName() ==
                    QStringLiteral("r.png"));
        d.type(QStringLiteral("pay-note"), QStringLiteral("kept"));
        d.click(QStringLiteral("pay-submit"));
        QTRY_COMPARE(d.text(QStringLiteral("pay-error")), en(qPrintable(message)));
        QVERIFY(d.root->isVisible());
        // Send is re-enabled only once the reply has been handled, hence the retrying check.
        QTRY_VERIFY(d.find(QStringLiteral("pay-submit"))->isEnabled());
        QVERIFY(d.find(QStringLiteral("pay-cancel"))->isEnabled());
        // 1500 is the amount the dialog started with from the development server's balance; it is
        // kept because nothing was typed there.
        QCOMPARE(d.text(QStringLiteral("pay-amount")), QStringLiteral("1500"));
        QCOMPARE(d.text(QStringLiteral("pay-note")), QStringLiteral("kept"));
        QVERIFY(r.message().isEmpty());
    }

    // The development server checks the file itself: bytes that are no image are refused.
    void notAnImage()
    {
        testrig::ScreenRig r;
        Opened o = open(r);
        *o.receipt = ReceiptFile{QByteArray("just text"), QStringLiteral("notes.txt")};
        const testrig::Probe d = openDialog(r);
        d.click(QStringLiteral("pay-receipt"));
        QTRY_VERIFY(d.find(QStringLiteral("pay-receipt"))->accessibleName() ==
                    QStringLiteral("notes.txt"));
        d.click(QStringLiteral("pay-submit"));
        QTRY_COMPARE(d.text(QStringLiteral("pay-error")), en("err.UNSUPPORTED_FILE"));
    }

    // Without a picker the dialog explains why and Send stays off; one method gives no choice.
    void noPickerOneMethod()
    {
        testrig::ScreenRig r;
        // An account with one method and no holder, so the page shows no holder line and the
        // dialog offers no method choice.
        r.http().intercept(
            "GET", kProofs,
            CannedReply::ok(QJsonObject{
                {QStringLiteral("account"),
                 QJsonObject{{QStringLiteral("methods"), QJsonArray{QStringLiteral("CCP")}},
                             {QStringLiteral("accountNumber"), QStringLiteral("42")}}}}));
        // Without a picker, the dialog replaces the receipt button with an explanation and Send
        // stays disabled.
        open(r, false);
        QVERIFY(!r.shown(QStringLiteral("pay-holder")));
        const testrig::Probe d = openDialog(r);
        QCOMPARE(d.text(QStringLiteral("pay-receipt-cant")), en("payReceiptCant"));
        QVERIFY(!d.shown(QStringLiteral("pay-receipt")));
        QVERIFY(!d.find(QStringLiteral("pay-submit"))->isEnabled());
        QVERIFY(!d.shown(QStringLiteral("pay-method")));
        QPointer<QWidget> dialog = d.root;
        d.click(QStringLiteral("pay-cancel"));
        QTRY_VERIFY(!dialog || !dialog->isVisible());
        QVERIFY(r.message().isEmpty());
        // Cancel sends nothing and does not reload: there is still one balance request and no
        // message.
        QCOMPARE(r.http().count("GET", kBalance), 1);
    }

    // The transfer day starts as the property's today, the day the server judges "in the
    // future" by: in a zone whose date is not the property's right now, it is still accepted.
    void transferDayIsThePropertyDay()
    {
        const QByteArray zone = qgetenv("TZ");
        // UTC+14 is 13 hours ahead of the property's UTC+1, UTC-12 13 hours behind.
        const int hour = QDateTime::currentDateTimeUtc().addSecs(3600).time().hour();
        // At property hour 11 the zone ahead reads 00:00 the next day, and at property hour 10 the
        // zone behind reads 21:00 the day before. Etc/GMT+12 is twelve hours behind UTC, because
        // the tz database inverts the sign in these names.
        qputenv("TZ", hour >= 11 ? "Pacific/Kiritimati" : "Etc/GMT+12");
        // tzset() makes the C library read TZ again, so the local date really moves.
        tzset();
        // The guard restores or removes TZ on every exit, including the early return of a failed
        // QVERIFY, so the later tests keep the machine's zone.
        const auto restore = qScopeGuard([zone] {
            if (zone.isNull())
                qunsetenv("TZ");
            else
                qputenv("TZ", zone);
            tzset();
        });
        // The test's precondition: the local date must differ from the property's, otherwise
        // nothing would be shown.
        QVERIFY(QDate::currentDate() != propertyDate());
        testrig::ScreenRig r;
        Opened o = open(r);
        const testrig::Probe d = openDialog(r);
        const QString day = propertyDate().toString(Qt::ISODate);
        // The date is shown inside the left-to-right isolate marks that payLtr adds, after the
        // translated label.
        QCOMPARE(d.text(QStringLiteral("pay-date")),
                 en("payDate") + QStringLiteral(": ") + payLtr(day));
        *o.receipt = ReceiptFile{kPng, QStringLiteral("r.png")};
        d.click(QStringLiteral("pay-receipt"));
        QTRY_VERIFY(d.find(QStringLiteral("pay-receipt"))->accessibleName() ==
                    QStringLiteral("r.png"));
        d.click(QStringLiteral("pay-submit"));
        QTRY_COMPARE(r.message(), en("payDone"));
        QCOMPARE(fieldOf(r.http().requestsTo("POST", kProofs).first().multipart(), "paidOn"), day);
    }

    // The date picker offers today back to 90 days ago; a picked day is the one sent.
    void transferDate()
    {
        testrig::ScreenRig r;
        Opened o = open(r);
        const testrig::Probe d = openDialog(r);
        const QDate today = propertyDate();
        QCOMPARE(d.text(QStringLiteral("pay-date")),
                 en("payDate") + QStringLiteral(": ") + payLtr(today.toString(Qt::ISODate)));
        // Registered before the click, so the handler is waiting when the picker appears. It
        // checks the 90-day window, picks three days back and accepts.
        testrig::whenShown(QStringLiteral("ops-date-dialog"), [today](QDialog *picker) {
            auto *cal = picker->findChild<QCalendarWidget *>(QStringLiteral("ops-date-calendar"));
            QCOMPARE(cal->maximumDate(), today);
            QCOMPARE(cal->minimumDate(), today.addDays(-90));
            cal->setSelectedDate(today.addDays(-3));
            picker->accept();
        });
        d.click(QStringLiteral("pay-date"));
        // The label changes to the picked day before anything is sent.
        QTRY_COMPARE(d.text(QStringLiteral("pay-date")),
                     en("payDate") + QStringLiteral(": ") +
                         payLtr(today.addDays(-3).toString(Qt::ISODate)));
        *o.receipt = ReceiptFile{kPng, QStringLiteral("r.png")};
        d.click(QStringLiteral("pay-receipt"));
        QTRY_VERIFY(d.find(QStringLiteral("pay-receipt"))->accessibleName() ==
                    QStringLiteral("r.png"));
        d.click(QStringLiteral("pay-submit"));
        QTRY_COMPARE(r.http().count("POST", kProofs), 1);
        QCOMPARE(fieldOf(r.http().requestsTo("POST", kProofs).first().multipart(), "paidOn"),
                 today.addDays(-3).toString(Qt::ISODate));
    }

    void errorTexts_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("en future") << "en"
                                   << "PAID_ON_FUTURE"
                                   << "The transfer date is in the future.";
        QTest::newRow("fr too old") << "fr"
                                    << "PAID_ON_TOO_OLD"
                                    << "Virement de plus de 90 jours. Contactez le support.";
        QTest::newRow("ar pending")
            << "ar"
            << "TOO_MANY_PENDING" << QStringLiteral("لك 5 إثباتات قيد المراجعة. انتظر الرد عليها.");
        // NETWORK and VALIDATION have no entries of their own, so they read the generic text in
        // their language. An unknown language such as de falls back to the Arabic table.
        QTest::newRow("no reply") << "en"
                                  << "NETWORK"
                                  << "Could not send. Try again.";
        QTest::newRow("a code outside the table") << "fr"
                                                  << "VALIDATION"
                                                  << "Échec de l'envoi. Réessayez.";
        QTest::newRow("an unknown language reads Arabic")
            << "de"
            << "GENERIC" << QStringLiteral("تعذّر الإرسال. حاول مرة أخرى.");
    }

    // Each server code has its message; every other code, no reply included, the generic one.
    void errorTexts()
    {
        QFETCH(QString, language);
        QFETCH(QString, code);
        QFETCH(QString, text);
        QCOMPARE(PartnerPayStrings::forLanguage(language).error(code), text);
    }

    // Every key of the table has its three texts; a key no table has reads as itself, and
    // placeholders without a value stay.
    void table()
    {
        // The table's key count is pinned, so adding or removing a key must update this number.
        QCOMPARE(PartnerPayStrings::texts().size(), 55);
        for (auto it = PartnerPayStrings::texts().cbegin(); it != PartnerPayStrings::texts().cend();
             ++it) {
            // Each value is a list of texts, one per language; every text must be non-null and
            // non-empty.
            for (const char16_t *text : it.value())
                QVERIFY2(text && *text, qPrintable(it.key()));
        }
        QCOMPARE(en("nothing.here"), QStringLiteral("nothing.here"));
        // With no values given, the {reason} placeholder is left in place.
        QCOMPARE(en("payRejected"), QStringLiteral("Rejected: {reason}"));
        QCOMPARE(paymentMethodLabel(QStringLiteral("BARIDIMOB")), QStringLiteral("BaridiMob"));
        QCOMPARE(paymentMethodLabel(QStringLiteral("POSTE")), QStringLiteral("CCP"));
    }

    void amounts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("minor"); // -1: none
        // One dinar is 100 minor: "1 500" gives 150000 and "12,5" gives 1250. A space, a narrow
        // no-break space, a comma or a point are all accepted.
        QTest::newRow("grouped with a space") << "1 500" << qint64(150000);
        QTest::newRow("comma") << "12,5" << qint64(1250);
        QTest::newRow("two decimals") << "12.05" << qint64(1205);
        // One million dinars, 100000000 minor, is accepted; a single centime more is refused.
        QTest::newRow("one million") << "1000000" << qint64(100000000);
        QTest::newRow("one centime more") << "1000000,01" << qint64(-1);
        QTest::newRow("zero") << "0" << qint64(0);
        QTest::newRow("narrow spaces") << QStringLiteral("12\u202F500") << qint64(1250000);
        // A separator needs digits on both sides, and there may be at most one separator with at
        // most two decimals.
        QTest::newRow("ends with the point") << "12." << qint64(-1);
        QTest::newRow("starts with the point") << ".5" << qint64(-1);
        QTest::newRow("minus") << "-5" << qint64(-1);
        QTest::newRow("three decimals") << "1,005" << qint64(-1);
        QTest::newRow("two separators") << "1.2.3" << qint64(-1);
        QTest::newRow("thirteen digits") << "1234567890123" << qint64(-1);
        QTest::newRow("empty") << "" << qint64(-1);
    }

    void amounts()
    {
        QFETCH(QString, text);
        QFETCH(qint64, minor);
        // -1 in the data means an empty optional is expected.
        QCOMPARE(parseDinarsToMinor(text),
                 minor < 0 ? std::optional<qint64>() : std::optional<qint64>(minor));
    }

    void orgIdsStayOneSegment_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("path");
        // "a/b?c#d" percent-encodes to a%2Fb%3Fc%23d, so the id stays one path segment, with no
        // query and no fragment.
        QTest::newRow("balance") << "balance"
                                 << "/organizations/a%2Fb%3Fc%23d/balance";
        QTest::newRow("proofs") << "proofs"
                                << "/organizations/a%2Fb%3Fc%23d/payment-proofs";
        QTest::newRow("statement") << "statement"
                                   << "/organizations/a%2Fb%3Fc%23d/account-statement";
        QTest::newRow("points") << "points"
                                << "/organizations/a%2Fb%3Fc%23d/points";
        QTest::newRow("rewards") << "rewards"
                                 << "/organizations/a%2Fb%3Fc%23d/rewards";
        QTest::newRow("invite") << "invite"
                                << "/organizations/a%2Fb%3Fc%23d/invite";
    }

    // An organisation id with "/", "?" or "#" stays inside its one path segment everywhere here.
    void orgIdsStayOneSegment()
    {
        QFETCH(QString, which);
        QFETCH(QString, path);
        testrig::ScreenRig r;
        const QString org = QStringLiteral("a/b?c#d");
        try {
            if (which == u"balance")
                testing::run(r.api->pay()->balance(org));
            else if (which == u"proofs")
                testing::run(r.api->pay()->view(org));
            else if (which == u"statement")
                testing::run(r.api->pay()->statement(org, QStringLiteral("2025-01-01"),
                                                     QStringLiteral("2025-01-31")));
            else if (which == u"points")
                testing::run(r.stay->pointsApi()->summary(org));
            else if (which == u"rewards")
                testing::run(r.stay->pointsApi()->rewards(org));
            else
                testing::run(r.stay->inviteApi()->info(org));
        } catch (...) {
            // No such property on the server: only the path matters here.
        }
        // Exactly one GET must have gone to the encoded path, whatever the server answered.
        QCOMPARE(r.http().requestsTo("GET", path).size(), 1);
    }

    void monthRanges_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::newRow("March") << QDate(2024, 3, 17) << "2024-03-01"
                               << "2024-03-31";
        QTest::newRow("leap February") << QDate(2024, 2, 29) << "2024-02-01"
                                       << "2024-02-29";
        QTest::newRow("plain February") << QDate(2025, 2, 1) << "2025-02-01"
                                        << "2025-02-28";
        QTest::newRow("April") << QDate(2025, 4, 30) << "2025-04-01"
                               << "2025-04-30";
        // The last day of December comes from the month's own length, not from the next month's
        // year.
        QTest::newRow("December stays in its year") << QDate(2025, 12, 31) << "2025-12-01"
                                                    << "2025-12-31";
    }

    void monthRanges()
    {
        QFETCH(QDate, date);
        QFETCH(QString, first);
        QFETCH(QString, last);
        QCOMPARE(monthRange(date), std::make_pair(first, last));
    }

    void lineKeys_data()
    {
        QTest::addColumn<QList<qint64>>("numbers"); // -1: no number
        QTest::addColumn<QStringList>("keys");
        // Repeats of a number get -2, -3 in order of appearance: 7, 7, 8, 7 gives 7, 7-2, 8, 7-3.
        QTest::newRow("distinct") << QList<qint64>{7, 8} << QStringList{"st-line-7", "st-line-8"};
        QTest::newRow("one booking twice")
            << QList<qint64>{7, 7, 8, 7}
            << QStringList{"st-line-7", "st-line-7-2", "st-line-8", "st-line-7-3"};
        QTest::newRow("lines without a number")
            << QList<qint64>{-1, 5, -1}
            << QStringList{"st-line-none", "st-line-5", "st-line-none-2"};
    }

    // Every statement line has a key of its own, also without a number or for one booking twice.
    void lineKeys()
    {
        QFETCH(QList<qint64>, numbers);
        QFETCH(QStringList, keys);
        QList<StatementLine> lines;
        for (qint64 n : numbers) {
            StatementLine l;
            // A negative value leaves number unset, which is keyed as "none" with the same repeat
            // counting.
            if (n >= 0)
                l.number = n;
            lines << l;
        }
        QCOMPARE(statementLineKeys(lines), keys);
    }

    void statementMonths_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("steps");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("the current month") << QDate(2024, 3, 15) << 0 << "2024-03-01"
                                           << "2024-03-31";
        QTest::newRow("back into a leap February") << QDate(2024, 3, 31) << -1 << "2024-02-01"
                                                   << "2024-02-29";
        QTest::newRow("back from January") << QDate(2026, 1, 10) << -1 << "2025-12-01"
                                           << "2025-12-31";
        QTest::newRow("back and forward over the new year")
            << QDate(2026, 1, 10) << -2 << "2025-11-01"
            << "2025-11-30";
    }

    // The month row: each step asks for its month's first and last day; Next is off on the
    // current month only.
    void statementMonths()
    {
        QFETCH(QDate, today);
        QFETCH(int, steps);
        QFETCH(QString, from);
        QFETCH(QString, to);
        testrig::ScreenRig r;
        QPointer<QWidget> window = r.window.get();
        // The last argument supplies today, so the current month does not depend on the machine's
        // clock.
        auto *page = new PartnerStatementPage(
            r.api->pay(), QStringLiteral("org-yasmine"),
            [window](qint64 minor) { return money(window, minor); }, colours(r.window.get()),
            nullptr, [today] { return today; });
        r.show(page);
        // The page opens on the current month, where Next is disabled from the start.
        QVERIFY(!r.find(QStringLiteral("st-next"))->isEnabled());
        QCOMPARE(r.find(QStringLiteral("st-next"))->accessibleName(), en("stNext"));
        // Each month's answer before the next step: requests in flight together may reach the
        // server in any order, and the last one it got is checked below.
        for (int i = 0; i < -steps; ++i) {
            QTRY_VERIFY(!page->isLoading());
            r.click(QStringLiteral("st-prev"));
        }
        // For two or more steps back, Next is tried once and undone. The last request is then for
        // the same month, but reached through a forward step first.
        if (steps < -1) {
            QVERIFY(r.find(QStringLiteral("st-next"))->isEnabled());
            QTRY_VERIFY(!page->isLoading());
            r.click(QStringLiteral("st-next"));
            QTRY_VERIFY(!page->isLoading());
            r.click(QStringLiteral("st-prev"));
        }
        QTRY_VERIFY(!page->isLoading());
        const QUrlQuery q(r.http().requestsTo("GET", kStatement).last().query);
        QCOMPARE(q.queryItemValue(QStringLiteral("from")), from);
        QCOMPARE(q.queryItemValue(QStringLiteral("to")), to);
        // The month label is the yyyy-MM start of from, inside the left-to-right isolate marks.
        QCOMPARE(r.text(QStringLiteral("st-month")), payLtr(from.left(7)));
        // Next is enabled on every month except the current one.
        QCOMPARE(r.find(QStringLiteral("st-next"))->isEnabled(), steps != 0);
        QVERIFY(r.shown(QStringLiteral("st-balance")));
    }

    // Fast clicks: the answer for a month already left arrives last and is dropped.
    void staleMonthDropped()
    {
        testrig::ScreenRig r;
        const QDate today = propertyDate();
        QPointer<QWidget> window = r.window.get();
        auto *page = new PartnerStatementPage(
            r.api->pay(), QStringLiteral("org-yasmine"),
            [window](qint64 minor) { return money(window, minor); }, colours(r.window.get()));
        r.show(page);
        QTRY_VERIFY(!page->isLoading());
        // holdNext keeps the next statement request from being answered until releaseHeld().
        r.http().holdNext("GET", kStatement);
        r.click(QStringLiteral("st-prev")); // last month: held back
        // Waits until the request has really been held before the second step, so the two answers
        // arrive in a known order.
        QTRY_COMPARE(r.http().heldCount(), 1);
        r.click(QStringLiteral("st-prev")); // two months back: the long, cut month
        QTRY_VERIFY(r.shown(QStringLiteral("st-truncated")));
        // The held answer for the month already left now arrives after the later month's answer.
        r.http().releaseHeld();
        QTRY_COMPARE(r.http().heldCount(), 0);
        // The late answer has been read (and dropped): on a loaded machine, after the long
        // month has been drawn.
        QVERIFY(testing::quiet(r.client.get()));
        // The page stays two months back; the late answer for one month back did not move it.
        QCOMPARE(page->month(), QDate(today.year(), today.month(), 1).addMonths(-2));
        QVERIFY(r.shown(QStringLiteral("st-truncated")));
        // The long month's lines are still drawn after the late answer has been read.
        QVERIFY(r.shown(QStringLiteral("st-line-5000")));
        QCOMPARE(r.text(QStringLiteral("st-truncated")), en("stTruncated"));
    }

    // A statement as the page draws it: a line without a number or order amount, the gift row
    // only above zero, and the balance's colour.
    void statementLines()
    {
        testrig::ScreenRig r;
        // The second item has only commissionMinor, with no number, time or order amount; dueMinor
        // 64100 is 64000 plus 100.
        r.http().intercept(
            "GET", kStatement,
            CannedReply::ok(QJsonObject{
                {QStringLiteral("commissions"),
                 QJsonObject{{QStringLiteral("items"),
                              QJsonArray{QJsonObject{{QStringLiteral("number"), 42},
                                                     {QStringLiteral("at"),
                                                      QStringLiteral("2024-03-05T10:15:00Z")},
                                                     {QStringLiteral("orderMinor"), 800000},
                                                     {QStringLiteral("commissionMinor"), 64000}},
                                         QJsonObject{{QStringLiteral("commissionMinor"), 100}}}}}},
                {QStringLiteral("dueMinor"), 64100},
                {QStringLiteral("paidMinor"), 0},
                {QStringLiteral("gift"), QJsonObject{{QStringLiteral("usedMinor"), 0}}},
                {QStringLiteral("balanceMinor"), -64100}}));
        QPointer<QWidget> window = r.window.get();
        auto *page = new PartnerStatementPage(
            r.api->pay(), QStringLiteral("org-yasmine"),
            [window](qint64 minor) { return money(window, minor); }, colours(r.window.get()));
        r.show(page);
        QTRY_VERIFY(r.shown(QStringLiteral("st-line-42")));
        QStringList texts;
        for (QLabel *l : r.find(QStringLiteral("st-line-42"))->findChildren<QLabel *>())
            texts << l->text();
        QVERIFY(texts.contains(
            en("stLine", {{QStringLiteral("number"), payLtr(QStringLiteral("42"))}})));
        QVERIFY(texts.contains(payLtr(QStringLiteral("2024-03-05")) + QStringLiteral(" · ") +
                               en("stLineAmount", {{QStringLiteral("amount"),
                                                    moneyText(QStringLiteral("en"), 800000)}})));
        texts.clear();
        for (QLabel *l : r.find(QStringLiteral("st-line-none"))->findChildren<QLabel *>())
            texts << l->text();
        // A line without a number shows "-" in the number's place and keys as st-line-none.
        QVERIFY(texts.contains(
            en("stLine", {{QStringLiteral("number"), payLtr(QStringLiteral("-"))}})));
        // With no order amount, the detail label holds only the isolate marks around nothing.
        QVERIFY(texts.contains(payLtr(QString())));
        // A gift with usedMinor 0 draws no gift row.
        QVERIFY(!r.shown(QStringLiteral("st-gift")));
        QVERIFY(!r.shown(QStringLiteral("st-truncated")));
        // Unlike the balance card, the statement's balance keeps its sign, in the negative colour.
        QCOMPARE(r.text(QStringLiteral("st-balance")), moneyText(QStringLiteral("en"), -64100));
        QVERIFY(painted(r.find(QStringLiteral("st-balance")), colours(r.window.get()).negative));
    }

    void screenshots_data() { testrig::screenshotRows(); }

    // The account page, its dialog and the statement in each language and theme.
    void screenshots()
    {
        QFETCH(QString, language);
        QFETCH(bool, dark);
        // Each language and theme row gets its own fixed 900 by 1000 window.
        testrig::ScreenRig r({.language = language, .dark = dark, .size = {900, 1000}});
        Opened o = open(r);
        r.screenshot(QStringLiteral("partner-account"));
        *o.receipt = ReceiptFile{kPng, QStringLiteral("receipt-march.png")};
        const testrig::Probe d = openDialog(r);
        d.click(QStringLiteral("pay-receipt"));
        // A refused POST leaves the dialog open with its error, so the shot shows the error state.
        r.http().intercept("POST", kProofs,
                           CannedReply::error(400, QStringLiteral("PAID_ON_FUTURE")));
        d.click(QStringLiteral("pay-submit"));
        QTRY_VERIFY(d.shown(QStringLiteral("pay-error")));
        QVERIFY(saveShotOf(d.root, QStringLiteral("partner-proof-dialog")));
        // The dialog is closed before opening the statement, so it cannot cover or catch the
        // click.
        testrig::closeDialogs();
        r.click(QStringLiteral("pay-open-statement"));
        QTRY_VERIFY(r.shown(QStringLiteral("st-balance")));
        r.screenshot(QStringLiteral("partner-statement"));
    }

private:
    // Adds the current data tag to the name, so each language and theme row writes its own file;
    // without a tag, the plain name is used.
    static bool saveShotOf(QWidget *w, const QString &name)
    {
        const char *tag = QTest::currentDataTag();
        return testrig::saveShot(w,
                                 tag && *tag ? name + QLatin1Char('-') + QLatin1String(tag) : name);
    }
};

QTEST_MAIN(TestPartnerAccount)
#include "tst_partner_account.moc"
