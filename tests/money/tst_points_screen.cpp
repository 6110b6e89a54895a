/*
 * Tests for the points controller and screen, driven through a screen rig whose HTTP layer can
 * count, intercept, drop and hold requests. Most tests build a rig, call open() to show the screen
 * after its first refresh, open an action dialog with openDialog() and fill it with enter(), then
 * check widgets by object name and the recorded requests. Each dialog runs in two steps: Continue
 * checks the entry and shows a confirm step, and a second press of the same submit button sends.
 * Data-driven tests take their rows from the matching _data function, and cleanup() closes dialogs
 * after each one.
 */
#include "data/points_api.h"
#include "l10n/tables/money_strings.h"
#include "l10n/text_format.h"
#include "state/points_controller.h"
#include "support/screen_rig.h"
#include "ui/kit/lazy_rows.h"
#include "ui/ops/money/points_screen.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>

using namespace std::chrono_literals;

namespace {
// Paths matched by the rig's counters, intercepts and holds; redeem and gift posts use kPoints
// plus a suffix, while withdrawals are posted to kWithdrawals itself.
const QString kPoints = QStringLiteral("/organizations/org-yasmine/points");
const QString kHistory = QStringLiteral("/organizations/org-yasmine/points/history");
const QString kWithdrawals = QStringLiteral("/organizations/org-yasmine/points/withdrawals");

// Looks up a key in the English money strings table, with optional placeholder values, so expected
// texts follow the table instead of repeating English wording.
QString en(const char *key, const QMap<QString, QString> &values = {})
{
    return MoneyStrings::forLanguage(QStringLiteral("en"))(QLatin1String(key), values);
}
} // namespace

// The points controller and screen on the signed-in development server: loads and their
// failures, one action at a time, what each action sends with its reference, the owner's
// withdrawal card, the history rows, and a dialog that never stays in "sending".
class TestPointsScreen : public QObject
{
    Q_OBJECT

    static PointsScreen *open(testrig::ScreenRig &r, bool owner = true)
    {
        // Waits up to five seconds for the first refresh to end; qFatal stops the whole run, since
        // every later check assumes loaded data.
        auto *screen = new PointsScreen(r.stay->pointsApi(), QStringLiteral("org-yasmine"), owner);
        r.show(screen);
        if (!QTest::qWaitFor([screen] { return !screen->controller()->refreshing(); }, 5000))
            qFatal("the points did not load");
        return screen;
    }

    // The button is found by object name, and the dialog it opens must be named "pts-dialog"; the
    // Probe scopes later lookups to that dialog.
    static testrig::Probe openDialog(testrig::ScreenRig &r, const char *button)
    {
        r.click(QLatin1String(button));
        QDialog *d = testrig::dialog(QStringLiteral("pts-dialog"));
        if (!d)
            qFatal("no points dialog");
        return testrig::Probe{d};
    }

    static void enter(const testrig::Probe &d, const QString &amount, const QString &phone = {})
    {
        // When the dialog has no phone field, the phone argument is ignored.
        if (auto *p = d.find<QLineEdit>(QStringLiteral("pts-phone"))) {
            p->setText(phone); // typed as pasted: non-ASCII digits included
        }
        auto *a = d.find<QLineEdit>(QStringLiteral("pts-amount"));
        // keyClicks appends, and a failed send leaves the old text in the field, so without
        // clear() a resend of "10,00" after "10" would type "1010,00".
        a->clear();
        QTest::keyClicks(a, amount);
    }

private Q_SLOTS:
    // Runs after every test function and data row, so a dialog left open by one row cannot be
    // found by testrig::dialog in the next.
    void cleanup() { testrig::closeDialogs(); }

    // A manager never asks for withdrawals; an owner does. A summary without customers reads 0.
    void controllerLoads()
    {
        testrig::ScreenRig r;
        PointsController manager(r.stay->pointsApi(), QStringLiteral("org-yasmine"), false);
        // testing::run drives the refresh until it finishes, so the checks after it see the
        // settled state.
        testing::run(manager.refresh());
        QVERIFY(manager.summary());
        QCOMPARE(manager.summary()->customersTotal, 14);
        QCOMPARE(r.http().count("GET", kWithdrawals), 0);
        QVERIFY(!manager.withdrawals());
        QVERIFY(!manager.loading());

        PointsController owner(r.stay->pointsApi(), QStringLiteral("org-yasmine"), true);
        testing::run(owner.refresh());
        // The rig's counter is shared by both controllers, so 1 means only the owner asked.
        QCOMPARE(r.http().count("GET", kWithdrawals), 1);
        QVERIFY(owner.withdrawals() && owner.withdrawals()->enabled);

        // A quiet refresh that fails keeps what is shown and sets no error.
        r.http().intercept("GET", kPoints, CannedReply::error(500, QStringLiteral("BOOM")));
        // The true argument makes the refresh quiet; the summary from the earlier load must
        // survive the 500.
        testing::run(owner.refresh(true));
        QVERIFY(owner.summary());
        QVERIFY(!owner.error());
    }

    void firstLoadFails_data()
    {
        QTest::addColumn<bool>("drop");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("shown");
        // A dropped connection becomes code NETWORK with its own text, while a 403 keeps its
        // server code but shows the generic load failure.
        QTest::newRow("no answer") << true << "NETWORK"
                                   << "perr_NETWORK";
        QTest::newRow("server refusal") << false << "FORBIDDEN"
                                        << "pts_load_failed";
    }

    // A first load that fails names the failure, with Retry that loads again.
    void firstLoadFails()
    {
        QFETCH(bool, drop);
        QFETCH(QString, code);
        QFETCH(QString, shown);
        testrig::ScreenRig r;
        // Only the history request is made to fail, which is enough to fail the first load and
        // hide the list.
        r.http().intercept("GET", kHistory,
                           drop ? CannedReply::dropped()
                                : CannedReply::error(403, QStringLiteral("FORBIDDEN")));
        PointsScreen *screen = open(r);
        QCOMPARE(screen->controller()->error(), code);
        QCOMPARE(r.text(QStringLiteral("points-error")), en(qPrintable(shown)));
        QVERIFY(!r.shown(QStringLiteral("points-list")));
        // The intercept is replaced before Retry so the second load succeeds; an empty array
        // brings the empty-history text.
        r.http().intercept("GET", kHistory, CannedReply::ok(QJsonArray{}));
        r.click(QStringLiteral("points-retry"));
        QVERIFY(r.waitShown(QStringLiteral("points-list")));
        QCOMPARE(r.text(QStringLiteral("pts-history-empty")), en("pts_history_empty"));
    }

    // A second action while one runs is "BUSY" and sends nothing.
    void oneActionAtATime()
    {
        testrig::ScreenRig r;
        PointsController c(r.stay->pointsApi(), QStringLiteral("org-yasmine"), true);
        testing::run(c.refresh());
        // The next redeem post is held unanswered until releaseHeld(), keeping the first action in
        // flight.
        r.http().holdNext("POST", kPoints + QStringLiteral("/redeem"));
        // Starts the redeem without waiting for it; the handle exposes done and the action's
        // result.
        auto first = testrig::launch(c.redeem(100, QStringLiteral("ref-1")));
        // Waiting until the request reaches the hold ensures busy() is checked while the action is
        // truly running.
        QTRY_COMPARE(r.http().heldCount(), 1);
        QVERIFY(c.busy());
        QCOMPARE(testing::run(c.gift(QStringLiteral("0555123456"), 100, QStringLiteral("ref-2"))),
                 std::optional<QString>(QStringLiteral("BUSY")));
        QCOMPARE(r.http().count("POST", kPoints + QStringLiteral("/gifts")), 0);
        r.http().releaseHeld();
        QTRY_VERIFY(first->done);
        // An empty optional is the controller's success result.
        QCOMPARE(*first->value, std::optional<QString>());
        // Done only after the quiet refresh: the new balance is already held.
        QCOMPARE(c.summary()->pointsMinor, 250050 - 100);
        QVERIFY(!c.busy());
    }

    void screen_data()
    {
        QTest::addColumn<bool>("owner");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("card");
        QTest::newRow("owner, withdrawals open") << true << true << true;
        QTest::newRow("owner, withdrawals closed") << true << false << false;
        // The manager row has withdrawals enabled, so the card's absence there is decided by role
        // alone.
        QTest::newRow("manager") << false << true << false;
    }

    // Balances, customers, the withdrawal card only for an owner whose account allows it, and
    // the history rows with their sign, colour and reference.
    void screen()
    {
        QFETCH(bool, owner);
        QFETCH(bool, enabled);
        QFETCH(bool, card);
        // The rig is not started, so startAs can sign in with the row's role before anything
        // loads.
        testrig::ScreenRig r({.start = false});
        r.startAs(owner ? QStringLiteral("OWNER") : QStringLiteral("MANAGER"),
                  Me::allPermissions());
        // Without this intercept the withdrawals answer has enabled set, as controllerLoads shows.
        if (!enabled)
            r.http().intercept("GET", kWithdrawals,
                               CannedReply::ok(QJsonObject{{QStringLiteral("enabled"), false}}));
        open(r, owner);
        // pointsText formats minor units for a language; here 250050 for English.
        QCOMPARE(r.text(QStringLiteral("pts-available")), pointsText(QStringLiteral("en"), 250050));
        QCOMPARE(r.text(QStringLiteral("pts-customers")),
                 QStringLiteral("Your attributed customers: 14 (active: 6)"));
        QCOMPARE(r.shown(QStringLiteral("pts-withdraw-card")), card);
        QCOMPARE(r.http().count("GET", kWithdrawals), owner ? 1 : 0);
        if (card) {
            QCOMPARE(r.text(QStringLiteral("pts-withdraw-limit")),
                     en("pts_limit") + pointsText(QStringLiteral("en"), 5000000));
            // The withdrawal list row is only looked for when the card is shown.
            QVERIFY(r.shown(QStringLiteral("pts-withdrawal-wd-2")));
        }
        // History: -15 in danger, +2,50 in success, the booking number, the service word. Its
        // rows are made as they come into view: brought there by key.
        auto *history = testrig::child<LazyRows>(r.root, QStringLiteral("pts-history"));
        // History rows are built lazily, so each row is revealed by key first; without it the
        // finds below could return null.
        for (const QString &key : {QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("7")})
            QVERIFY(history->reveal(key));
        auto *minus = r.find<QLabel>(QStringLiteral("pts-entry-amount-2"));
        // The sign sits outside the isolated number, and the amount uses a comma decimal, as in
        // "2,50".
        QCOMPARE(minus->text(), QStringLiteral("-") + ltrIsolate(QStringLiteral("15")));
        QCOMPARE(minus->property("qmColor").toString(), QStringLiteral("danger"));
        auto *plus = r.find<QLabel>(QStringLiteral("pts-entry-amount-1"));
        QCOMPARE(plus->text(), QStringLiteral("+") + ltrIsolate(QStringLiteral("2,50")));
        QCOMPARE(plus->property("qmColor").toString(), QStringLiteral("success"));
        QStringList titles;
        // The title's label is not fixed, so every label text in the row is collected and
        // searched.
        for (QLabel *l : r.find(QStringLiteral("pts-entry-7"))->findChildren<QLabel *>())
            titles << l->text();
        QVERIFY(titles.contains(QStringLiteral("Points from: stay booking · ") +
                                ltrIsolate(QStringLiteral("#1042"))));
        titles.clear();
        for (QLabel *l : r.find(QStringLiteral("pts-entry-1"))->findChildren<QLabel *>())
            titles << l->text();
        QVERIFY(titles.contains(QStringLiteral("Points from: trip")));
        // The redeem button's accessible name matches its string-table label.
        QCOMPARE(r.find(QStringLiteral("pts-redeem"))->accessibleName(), en("pts_redeem"));
    }

    // With no credited points both actions are off.
    void nothingToSpend()
    {
        testrig::ScreenRig r;
        // 0 credited with 5 pending: pending points do not enable either action, and a summary
        // with no customer fields reads 0 and 0.
        r.http().intercept("GET", kPoints,
                           CannedReply::ok(QJsonObject{{QStringLiteral("pointsMinor"), 0},
                                                       {QStringLiteral("pendingPointsMinor"), 5}}));
        open(r);
        QVERIFY(!r.find(QStringLiteral("pts-redeem"))->isEnabled());
        QVERIFY(!r.find(QStringLiteral("pts-gift"))->isEnabled());
        QCOMPARE(r.text(QStringLiteral("pts-customers")),
                 QStringLiteral("Your attributed customers: 0 (active: 0)"));
    }

    void actionBodies_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("done");
        QTest::newRow("convert") << "pts-redeem"
                                 << "/redeem"
                                 << ""
                                 << "ptd_done_redeem";
        QTest::newRow("gift") << "pts-gift"
                              << "/gifts"
                              << " +213 555-12-34 "
                              << "ptd_done_gift";
        QTest::newRow("withdraw") << "pts-withdraw"
                                  << "/withdrawals"
                                  << ""
                                  << "ptd_done_withdraw";
    }

    // Each action sends its amount and reference (and the trimmed phone for a gift); a failed
    // send and a resend of the same amount ("10" or "10,00") carry the same reference.
    void actionBodies()
    {
        QFETCH(QString, button);
        QFETCH(QString, path);
        QFETCH(QString, phone);
        QFETCH(QString, done);
        testrig::ScreenRig r;
        open(r);
        // Full path of the row's post, used both to intercept it and to read what was sent.
        const QString full = kPoints + path;
        const testrig::Probe d = openDialog(r, qPrintable(button));
        enter(d, QStringLiteral("10"), phone);
        // The first submit only moves to the confirm step; nothing is posted yet.
        d.click(QStringLiteral("pts-submit"));
        QVERIFY(d.shown(QStringLiteral("pts-confirm-text")));
        // The drop is set after the confirm step shows, so the send itself is what fails.
        r.http().intercept("POST", full, CannedReply::dropped());
        d.click(QStringLiteral("pts-submit"));
        // After the failure the dialog is back at the entry step with submit enabled, ready for a
        // resend.
        QTRY_COMPARE(d.text(QStringLiteral("pts-dialog-error")), en("perr_NETWORK"));
        QVERIFY(d.find(QStringLiteral("pts-submit"))->isEnabled());
        QVERIFY(d.shown(QStringLiteral("pts-amount")));
        // A 204 with an empty body counts as success.
        r.http().intercept("POST", full, CannedReply::raw(204, {}));
        // "10,00" is the same amount as "10", 1000 minor units, so the resend must reuse the
        // reference.
        enter(d, QStringLiteral("10,00"), phone);
        d.click(QStringLiteral("pts-submit"));
        // Two clicks: Continue to the confirm step, then send.
        d.click(QStringLiteral("pts-submit"));
        QTRY_COMPARE(r.message(), en(qPrintable(done)));
        const QList<RecordedRequest> sent = r.http().requestsTo("POST", full);
        // The dropped request may be resent once by the network stack: every copy, and the
        // resend after the failure, carry one reference.
        QVERIFY(sent.size() >= 2);
        const QJsonObject a = sent.first().json().toObject();
        const QJsonObject b = sent.last().json().toObject();
        for (const RecordedRequest &each : sent)
            QCOMPARE(each.json().toObject().value(QLatin1String("reference")),
                     a.value(QLatin1String("reference")));
        // "10" with two implied decimals is 1000 minor units.
        QCOMPARE(a.value(QLatin1String("amountMinor")).toInteger(), 1000);
        QVERIFY(a.value(QLatin1String("reference")).toString().startsWith(u"pts-"));
        QCOMPARE(a.value(QLatin1String("reference")), b.value(QLatin1String("reference")));
        QCOMPARE(b.value(QLatin1String("amountMinor")).toInteger(), 1000);
        if (!phone.isEmpty())
            QCOMPARE(b.value(QLatin1String("phone")).toString(), phone.trimmed());
        else
            QVERIFY(!b.contains(QLatin1String("phone")));
    }

    // Reuses the action rows; the keyboard test reads the same four columns.
    void keyboardThroughTheSteps_data() { actionBodies_data(); }

    // The dialog opens in its first field; Enter from a field runs the step's button; the
    // confirm step opens on Back, marked, so Enter there goes back, nothing sent; Tab then Enter
    // sends; Escape on the confirm step goes back with what was typed, and on the first step
    // cancels.
    void keyboardThroughTheSteps()
    {
        QFETCH(QString, button);
        QFETCH(QString, path);
        QFETCH(QString, phone);
        QFETCH(QString, done);
        testrig::ScreenRig r;
        open(r);
        const QString full = kPoints + path;
        // The gift dialog opens in its phone field; the others open in the amount.
        const QString first =
            phone.isEmpty() ? QStringLiteral("pts-amount") : QStringLiteral("pts-phone");
        // Focus moves with each key, so the focused widget is read again every time.
        const auto keyboard = [] { return QApplication::focusWidget(); };
        r.window->activateWindow();
        // The main window is made active first so the dialog can take activation and keyboard
        // focus from it.
        QVERIFY(QTest::qWaitForWindowActive(r.window.get()));

        const testrig::Probe d = openDialog(r, qPrintable(button));
        QPointer<QWidget> dialog = d.root;
        dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        QTRY_VERIFY(keyboard() && dialog->isAncestorOf(keyboard()));
        QCOMPARE(keyboard()->objectName(), first);
        enter(d, QStringLiteral("10"), phone);
        // Return in a field acts like Continue.
        QTest::keyClick(keyboard(), Qt::Key_Return);
        QVERIFY(d.shown(QStringLiteral("pts-confirm-text")));

        QTest::keyClick(keyboard(), Qt::Key_Escape);
        QVERIFY(dialog->isVisible());
        QVERIFY(!d.shown(QStringLiteral("pts-confirm-text")));
        QCOMPARE(d.text(QStringLiteral("pts-amount")), QStringLiteral("10"));
        QCOMPARE(keyboard()->objectName(), first);
        QCOMPARE(r.http().requestsTo("POST", full).size(), 0);

        QTest::keyClick(keyboard(), Qt::Key_Return);
        QVERIFY(d.shown(QStringLiteral("pts-confirm-text")));
        // The keyboard on Back, with its mark: a second Enter goes back.
        QCOMPARE(keyboard()->objectName(), QStringLiteral("pts-cancel"));
        // Qt sets this attribute when focus moved by keyboard, which makes the focus indicator
        // visible.
        QVERIFY(dialog->window()->testAttribute(Qt::WA_KeyboardFocusChange));
        QTest::keyClick(keyboard(), Qt::Key_Return);
        QVERIFY(dialog->isVisible());
        QVERIFY(!d.shown(QStringLiteral("pts-confirm-text")));
        QCOMPARE(d.text(QStringLiteral("pts-amount")), QStringLiteral("10"));
        QCOMPARE(keyboard()->objectName(), first);
        // Gives any late send time to show up before asserting that nothing was posted.
        testing::settle(100ms);
        QCOMPARE(r.http().requestsTo("POST", full).size(), 0);

        QTest::keyClick(keyboard(), Qt::Key_Return);
        QVERIFY(d.shown(QStringLiteral("pts-confirm-text")));
        // Tab from Back to Send, as a person reaches it.
        QTest::keyClick(keyboard(), Qt::Key_Tab);
        QCOMPARE(keyboard()->objectName(), QStringLiteral("pts-submit"));
        QTest::keyClick(keyboard(), Qt::Key_Return);
        QTRY_COMPARE(r.message(), en(qPrintable(done)));
        // The dialog may already be deleted, in which case the QPointer is null.
        QVERIFY(!dialog || !dialog->isVisible());
        QCOMPARE(r.http().requestsTo("POST", full).size(), 1);

        // Escape on the first step closes the dialog, nothing sent.
        QVERIFY(QTest::qWaitFor([&r, button] { return r.find(button)->isEnabled(); }, 5000));
        const testrig::Probe again = openDialog(r, qPrintable(button));
        QPointer<QWidget> second = again.root;
        second->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(second));
        QTRY_VERIFY(keyboard() && second->isAncestorOf(keyboard()));
        QTest::keyClick(keyboard(), Qt::Key_Escape);
        // Escape on the entry step closes the dialog; the post count stays at the single earlier
        // send.
        QTRY_VERIFY(!second || !second->isVisible());
        QCOMPARE(r.http().requestsTo("POST", full).size(), 1);
    }

    void eachStepSizedToItsContent_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QSize>("window");
        // Two window sizes, each with a gift and a withdrawal row; the size suffix keeps row names
        // unique.
        for (const QSize size : {QSize(1000, 900), QSize(800, 600)}) {
            const QString at = QStringLiteral(" %1x%2").arg(size.width()).arg(size.height());
            QTest::newRow(qPrintable("gift" + at)) << "pts-gift"
                                                   << "0555 12 34 56" << size;
            QTest::newRow(qPrintable("withdraw" + at)) << "pts-withdraw"
                                                       << "" << size;
        }
    }

    // Each step is as tall as its own content: back from the confirm step (Escape or Back), the
    // fields show whole again with no scroll bar, and the shorter confirm step is shorter.
    void eachStepSizedToItsContent()
    {
        QFETCH(QString, button);
        QFETCH(QString, phone);
        QFETCH(QSize, window);
        testrig::ScreenRig r({.size = window});
        open(r);
        r.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(r.window.get()));
        const testrig::Probe d = openDialog(r, qPrintable(button));
        QPointer<QWidget> dialog = d.root;
        dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        auto *scroll = dialog->findChild<QScrollArea *>();
        QVERIFY(scroll);
        // The fields shown whole, and nothing to scroll.
        const auto fieldsWhole = [&] {
            const QRect view = scroll->viewport()->rect();
            for (const char *key : {"pts-phone", "pts-amount", "pts-max"}) {
                QWidget *w = d.find(QLatin1String(key));
                if (w && !view.contains(QRect(w->mapTo(scroll->viewport(), QPoint()), w->size())))
                    return false;
            }
            return !scroll->verticalScrollBar()->isVisible();
        };
        QTRY_VERIFY(fieldsWhole());
        // The entry step's height after layout settles is the reference for both rounds.
        const int entering = dialog->height();
        // Looked at as soon as the step shows: no turn of the event loop in between.
        for (bool escape : {true, false}) {
            enter(d, QStringLiteral("10"), phone);
            d.click(QStringLiteral("pts-submit"));
            QVERIFY(d.shown(QStringLiteral("pts-confirm-text")));
            QVERIFY(!scroll->verticalScrollBar()->isVisible());
            // Checked with no QTRY, so the dialog must shrink in the same turn as the step change.
            QVERIFY2(dialog->height() < entering, qPrintable(QString::number(dialog->height())));
            QTRY_VERIFY(dialog->isAncestorOf(QApplication::focusWidget()));
            if (escape)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            else
                d.click(QStringLiteral("pts-cancel"));
            QVERIFY(d.shown(QStringLiteral("pts-amount")));
            QVERIFY(fieldsWhole());
            // Going back must restore exactly the entry height, not just a taller one.
            QCOMPARE(dialog->height(), entering);
        }
        // Saves an image of the dialog after it returns to the entry step.
        testrig::screenshotOf(dialog, "points-back");
    }

    // Back and Continue with the same amount keep the reference; another amount makes a new one.
    void referenceRules()
    {
        // forRequest takes an amount in minor units and a phone, and reuses the reference while
        // both stay the same.
        PointsReference ref;
        const QString first = ref.forRequest(1000, QString());
        QCOMPARE(ref.forRequest(1000, QString()), first);
        const QString second = ref.forRequest(1001, QString());
        QVERIFY(second != first);
        // The phone is part of the key: the same amount with another phone gives a new reference.
        QVERIFY(ref.forRequest(1001, QStringLiteral("0555123456")) != second);
        // Format: "pts-", thirteen digits, a dash, then one or more digits.
        QVERIFY(QRegularExpression(QStringLiteral("^pts-\\d{13}-\\d+$")).match(first).hasMatch());
    }

    void checks_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("error");
        QTest::newRow("zero") << "pts-redeem"
                              << "0"
                              << ""
                              << "perr_VALIDATION";
        QTest::newRow("negative") << "pts-redeem"
                                  << "-5"
                                  << ""
                                  << "perr_VALIDATION";
        // "1,005" has three decimals, which cannot be expressed in minor units.
        QTest::newRow("three decimals") << "pts-redeem"
                                        << "1,005"
                                        << ""
                                        << "perr_VALIDATION";
        // "2500,51" is 250051 minor units, one over the 250050 credited; the row "exactly the
        // maximum" at 2500,50 passes.
        QTest::newRow("one minor unit over") << "pts-redeem"
                                             << "2500,51"
                                             << ""
                                             << "ptd_over_max";
        // The withdrawal dialog's maximum is the 150000 shown in pts-max, so "1500,01", 150001, is
        // over it.
        QTest::newRow("over the withdrawable balance") << "pts-withdraw"
                                                       << "1500,01"
                                                       << ""
                                                       << "ptd_over_max";
        // Only ASCII digits are counted: "+213-55-12" has seven and is refused, and the ten
        // Arabic-Indic digits count as none.
        QTest::newRow("seven digits") << "pts-gift"
                                      << "5"
                                      << "+213-55-12"
                                      << "perr_INVALID_PHONE";
        QTest::newRow("Arabic-Indic digits do not count")
            << "pts-gift"
            << "5" << QStringLiteral("٠٥٥٥١٢٣٤٥٦") << "perr_INVALID_PHONE";
        QTest::newRow("exactly the maximum") << "pts-redeem"
                                             << "2500,50"
                                             << ""
                                             << "";
        // "+213 55-12 34" has nine ASCII digits among spaces and dashes and is accepted.
        QTest::newRow("eight digits among others") << "pts-gift"
                                                   << "5"
                                                   << "+213 55-12 34"
                                                   << "";
    }

    // Continue checks the amount, the maximum and a gift's phone; nothing is sent meanwhile.
    void checks()
    {
        QFETCH(QString, button);
        QFETCH(QString, amount);
        QFETCH(QString, phone);
        QFETCH(QString, error);
        testrig::ScreenRig r;
        open(r);
        const testrig::Probe d = openDialog(r, qPrintable(button));
        enter(d, amount, phone);
        d.click(QStringLiteral("pts-submit"));
        // An empty error column means the entry must reach the confirm step with no error shown.
        if (error.isEmpty()) {
            QVERIFY(d.shown(QStringLiteral("pts-confirm-text")));
            QVERIFY(!d.shown(QStringLiteral("pts-dialog-error")));
        } else {
            QCOMPARE(d.text(QStringLiteral("pts-dialog-error")), en(qPrintable(error)));
            QVERIFY(!d.shown(QStringLiteral("pts-confirm-text")));
        }
        // Every row, valid or not, only pressed Continue, so no endpoint may have received a post.
        QCOMPARE(r.http().requestsTo("POST", kPoints + QStringLiteral("/redeem")).size() +
                     r.http().requestsTo("POST", kPoints + QStringLiteral("/gifts")).size() +
                     r.http().requestsTo("POST", kWithdrawals).size(),
                 0);
    }

    // The withdrawal's confirmation and the server's refusal shown at the top, back at the
    // enter step with the amount kept.
    void refusalAndConfirmText()
    {
        testrig::ScreenRig r;
        open(r);
        // The withdrawal is refused with a 409 whose code has its own message.
        r.http().intercept("POST", kWithdrawals,
                           CannedReply::error(409, QStringLiteral("WITHDRAWAL_PENDING")));
        const testrig::Probe d = openDialog(r, "pts-withdraw");
        QCOMPARE(d.text(QStringLiteral("pts-max")), en("pts_credited") + QStringLiteral(": ") +
                                                        pointsText(QStringLiteral("en"), 150000));
        enter(d, QStringLiteral("100"));
        d.click(QStringLiteral("pts-submit"));
        // "100" becomes 10000 minor units in the confirm text.
        QCOMPARE(d.text(QStringLiteral("pts-confirm-text")),
                 QStringLiteral("A withdrawal request for ") +
                     pointsText(QStringLiteral("en"), 10000) +
                     QStringLiteral(" will be sent to finance, who process it manually."));
        d.click(QStringLiteral("pts-submit"));
        QTRY_COMPARE(d.text(QStringLiteral("pts-dialog-error")), en("perr_WITHDRAWAL_PENDING"));
        // After the refusal the entry step shows again with the typed amount.
        QCOMPARE(d.text(QStringLiteral("pts-amount")), QStringLiteral("100"));
        QVERIFY(d.find(QStringLiteral("pts-submit"))->isEnabled());
        // Allows the withdraw button to be absent from the screen; if present it must be enabled.
        QVERIFY(!r.find(QStringLiteral("pts-withdraw")) ||
                r.find(QStringLiteral("pts-withdraw"))->isEnabled());
    }

    // An action that went through but whose refresh reads badly still ends: the dialog closes
    // with its message and the buttons come back.
    void badRefreshAfterAction()
    {
        testrig::ScreenRig r;
        PointsScreen *screen = open(r);
        const testrig::Probe d = openDialog(r, "pts-redeem");
        enter(d, QStringLiteral("1"));
        d.click(QStringLiteral("pts-submit"));
        // Set after the confirm step, so only the refresh after the action reads a history entry
        // without the expected fields.
        r.http().intercept("GET", kHistory,
                           CannedReply::ok(QJsonArray{QJsonObject{{QStringLiteral("x"), 1}}}));
        d.click(QStringLiteral("pts-submit"));
        QTRY_COMPARE(r.message(), en("ptd_done_redeem"));
        // The controller is no longer busy, even though the refresh failed.
        QVERIFY(!screen->controller()->busy());
        QTRY_VERIFY(r.find(QStringLiteral("pts-redeem"))->isEnabled());
    }

    void replacedWhileSending_data()
    {
        QTest::addColumn<CannedReply>("reply");
        QTest::addColumn<QString>("shown");
        QTest::newRow("taken") << CannedReply::raw(204, {}) << en("ptd_done_gift");
        QTest::newRow("refused") << CannedReply::error(409, QStringLiteral("RECIPIENT_NOT_FOUND"))
                                 << en("perr_RECIPIENT_NOT_FOUND");
    }

    // The screen replaces its controller (the role changed) while a gift is on its way: the
    // server's outcome is shown, never "no connection", and the dialog does not stay behind
    // with nothing to act on. One that was not sending closes at once.
    void replacedWhileSending()
    {
        QFETCH(CannedReply, reply);
        QFETCH(QString, shown);
        testrig::ScreenRig r;
        PointsScreen *screen = open(r);
        const QString gifts = kPoints + QStringLiteral("/gifts");
        const testrig::Probe d = openDialog(r, "pts-gift");
        QPointer<QDialog> dialog = testrig::dialog(QStringLiteral("pts-dialog"));
        enter(d, QStringLiteral("10"), QStringLiteral("0555123456"));
        d.click(QStringLiteral("pts-submit"));
        r.http().intercept("POST", gifts, reply);
        // The intercept picks the answer and the hold delays it; both apply to the same post.
        r.http().holdNext("POST", gifts);
        d.click(QStringLiteral("pts-submit"));
        QTRY_COMPARE(r.http().heldCount(), 1);
        // Switching to a non-owner role replaces the controller while the gift is held.
        screen->setTarget(QStringLiteral("org-yasmine"), false);
        testing::drain();
        // After pending events run, the sending dialog is still open, waiting for the server.
        QVERIFY(dialog && dialog->isVisible());
        r.http().releaseHeld();
        QTRY_VERIFY(!dialog || !dialog->isVisible());
        QCOMPARE(r.message(), shown);
        // A single post shows the gift was not resent when the controller was replaced.
        QCOMPARE(r.http().count("POST", gifts), 1);

        // The new controller's first load may still be on its way.
        QVERIFY(r.waitShown(QStringLiteral("pts-redeem")));
        const testrig::Probe idle = openDialog(r, "pts-redeem");
        QPointer<QDialog> second = testrig::dialog(QStringLiteral("pts-dialog"));
        enter(idle, QStringLiteral("1"));
        idle.click(QStringLiteral("pts-submit"));
        // This dialog is on its confirm step but not sending, so the role change closes it with
        // nothing posted.
        screen->setTarget(QStringLiteral("org-yasmine"), true);
        QTRY_VERIFY(!second || !second->isVisible());
        QCOMPARE(r.http().count("POST", kPoints + QStringLiteral("/redeem")), 0);
    }

    // "What does pending mean?" explains, and its one button closes the explanation.
    void pendingExplained()
    {
        testrig::ScreenRig r;
        open(r);
        r.click(QStringLiteral("pts-pending-what"));
        QPointer<QDialog> d = testrig::dialog(QStringLiteral("pts-pending-dialog"));
        QVERIFY(d);
        const testrig::Probe in{d};
        QCOMPARE(in.text(QStringLiteral("pts-pending-body")), en("pts_pending_body"));
        in.click(QStringLiteral("pts-pending-ok"));
        QTRY_VERIFY(!d || !d->isVisible());
        // The fraction note is on the screen itself, not in the closed explanation.
        QCOMPARE(r.text(QStringLiteral("pts-fraction-note")), en("pts_fraction_note"));
    }

    // Shared rows supply the language and dark columns read below.
    void screenshots_data() { testrig::screenshotRows(); }

    void screenshots()
    {
        QFETCH(QString, language);
        QFETCH(bool, dark);
        // Each language and theme is rendered at a fixed 900 by 1300 size.
        testrig::ScreenRig r({.language = language, .dark = dark, .size = {900, 1300}});
        open(r);
        r.screenshot(QStringLiteral("points"));
        const testrig::Probe d = openDialog(r, "pts-gift");
        enter(d, QStringLiteral("25"), QStringLiteral("0555 12 34 56"));
        d.click(QStringLiteral("pts-submit"));
        // The row's data tag names the saved dialog image.
        const char *tag = QTest::currentDataTag();
        QVERIFY(testrig::saveShot(d.root, QStringLiteral("points-dialog-") + QLatin1String(tag)));
    }
};

// QTEST_MAIN provides main(), and the moc include is needed because the Q_OBJECT class is defined
// in this .cpp file.
QTEST_MAIN(TestPointsScreen)
#include "tst_points_screen.moc"
