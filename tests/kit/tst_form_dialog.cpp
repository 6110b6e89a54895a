/*
 * Tests the kit's dialogs against the rig's intercepted HTTP: a note form posted through runWrite,
 * the day picker, newRef, confirm and ErrorLine. ScreenRig owns the window, the HTTP interceptor
 * and the last message shown. testrig::launch starts a dialog task and returns an Outcome the test
 * polls for done and value, and testrig::dialog and Probe find widgets by object name. For the day
 * picker, whenShown registers what to do with the named dialog before testing::run waits for
 * pickYmd's answer.
 */
#include "data/start_step.h"
#include "l10n/tables/ops_strings.h"
#include "support/screen_rig.h"
#include "ui/kit/confirm.h"
#include "ui/kit/error_line.h"
#include "ui/kit/form_dialog.h"
#include "ui/kit/new_ref.h"
#include "ui/kit/pick_ymd.h"
#include "ui/kit/run_write.h"
#include "ui/kit/text_field.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Awaits the client's postJson and drops its result, so the task ends once the request has been
// answered.
QCoro::Task<> post(ApiClient *client, QString path, QJsonObject body)
{
    co_await client->postJson(path, body);
}

// Wraps the post in a std::function and hands it to runWrite with the screen, giving back
// runWrite's bool as the submit's answer.
QCoro::Task<bool> submitNote(QWidget *screen, ApiClient *client, QJsonObject body)
{
    // A named action: see runWrite.
    const std::function<QCoro::Task<>()> action = [client, body] {
        // The path is the one every test intercepts and counts requests to.
        return post(client, u"/kit/payments"_s, body);
    };
    co_return co_await runWrite(screen, action);
}

// A payment-like form: a note field and one client reference made before the dialog, posted
// through the run helper on every Save.
std::shared_ptr<testrig::Outcome<bool>> openNoteDialog(testrig::ScreenRig &r, QWidget *screen)
{
    auto *note = textField(u"kit-note"_s, u"Note"_s, {.hint = u"What happened"_s});
    // Made once per dialog and captured by value in submit, so every Save of the same dialog sends
    // the same clientRef; failedSubmitKeepsTheDialogOpenAndUsable checks this across a failed and
    // a good press.
    const QString ref = newRef(u"pay"_s);
    ApiClient *client = r.client.get();
    // Held weakly: if the field is gone when submit runs, the note is sent as an empty string
    // instead of read from a destroyed widget.
    QPointer<TextField> field(note);
    auto submit = [screen, client, field, ref] {
        const QJsonObject body{{u"note"_s, field ? field->text() : QString()},
                               {u"clientRef"_s, ref}};
        return submitNote(screen, client, body);
    };
    // The Outcome is shared with the test, which polls done and reads value once done is true.
    return testrig::launch(formDialog(screen, {note}, submit, u"Add a payment"_s));
}

} // namespace

class FormDialogTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void doubleSaveSubmitsOnce();
    void failedSubmitKeepsTheDialogOpenAndUsable();
    void cancelAndEscape();
    void pickYmdAnswersInTheWireForm();
    void pickYmdOpensOnTheDayGrid_data();
    void pickYmdOpensOnTheDayGrid();
    void newRefHasThreeParts();
    void confirmAnswers_data();
    void confirmAnswers();
    void errorLineFollowsItsText();
};

void FormDialogTest::doubleSaveSubmitsOnce()
{
    testrig::ScreenRig r;
    auto *screen = new QWidget;
    r.show(screen);
    // The reply is held back 150 ms, so the second click, Escape and Return below all arrive while
    // the first submit is still running.
    r.http().intercept("POST", u"/kit/payments"_s, CannedReply::ok(QJsonObject{}).after(150ms));
    auto outcome = openNoteDialog(r, screen);
    QDialog *dialog = testrig::dialog(u"ops-dialog"_s);
    QVERIFY(dialog);
    const testrig::Probe in{dialog};
    in.type(u"kit-note"_s, u"cash"_s);

    in.click(u"ops-dialog-save"_s);
    // Busy from the first press until the submit returns: nothing more can be pressed.
    QVERIFY(!in.find(u"ops-dialog-save"_s)->isEnabled());
    QVERIFY(!in.find(u"ops-dialog-cancel"_s)->isEnabled());
    // Each of these three presses comes while both buttons are off; the count of one POST below
    // shows none of them sent again or closed the dialog.
    QTest::mouseClick(in.find(u"ops-dialog-save"_s), Qt::LeftButton);
    QTest::keyClick(dialog, Qt::Key_Escape);
    QTest::keyClick(dialog, Qt::Key_Return);

    QVERIFY(QTest::qWaitFor([&] { return outcome->done; }, 3000));
    QVERIFY(*outcome->value);
    QCOMPARE(r.http().count("POST", u"/kit/payments"_s), 1);
    QCOMPARE(r.http().requestsTo("POST", u"/kit/payments"_s).at(0).json()[u"note"_s].toString(),
             u"cash"_s);
}

void FormDialogTest::failedSubmitKeepsTheDialogOpenAndUsable()
{
    testrig::ScreenRig r;
    auto *screen = new QWidget;
    r.show(screen);
    // A 409 with the code OVERPAID; the message the rig shows must be the English err_overpaid
    // string.
    r.http().intercept("POST", u"/kit/payments"_s, CannedReply::error(409, u"OVERPAID"_s));
    auto outcome = openNoteDialog(r, screen);
    QDialog *dialog = testrig::dialog(u"ops-dialog"_s);
    QVERIFY(dialog);
    const testrig::Probe in{dialog};
    in.type(u"kit-note"_s, u"too much"_s);
    in.click(u"ops-dialog-save"_s);
    QVERIFY(QTest::qWaitFor([&] { return !r.message().isEmpty(); }, 2000));
    QCOMPARE(r.message(), OpsStrings::forLanguage(u"en"_s)(u"err_overpaid"_s));

    // Still open, the text as typed, and both buttons work again.
    QVERIFY(QTest::qWaitFor([&] { return in.find(u"ops-dialog-save"_s)->isEnabled(); }, 2000));
    // A failed submit neither closes the dialog nor ends its Outcome.
    QVERIFY(dialog->isVisible());
    QVERIFY(!outcome->done);
    QVERIFY(in.find(u"ops-dialog-cancel"_s)->isEnabled());
    QCOMPARE(in.text(u"kit-note"_s), u"too much"_s);

    in.find<QLineEdit>(u"kit-note"_s)->setText(u"right amount"_s);
    // The intercept is replaced with a good reply, so the second Save succeeds and ends the dialog
    // with true.
    r.http().intercept("POST", u"/kit/payments"_s, CannedReply::ok(QJsonObject{}));
    in.click(u"ops-dialog-save"_s);
    QVERIFY(QTest::qWaitFor([&] { return outcome->done; }, 2000));
    QVERIFY(*outcome->value);
    // Both presses sent the one reference made for the dialog.
    const QList<RecordedRequest> sent = r.http().requestsTo("POST", u"/kit/payments"_s);
    QCOMPARE(sent.size(), 2);
    QCOMPARE(sent.at(1).json()[u"note"_s].toString(), u"right amount"_s);
    // Both requests carry the reference made when openNoteDialog ran, not a new one per press.
    QCOMPARE(sent.at(0).json()[u"clientRef"_s], sent.at(1).json()[u"clientRef"_s]);
}

void FormDialogTest::cancelAndEscape()
{
    testrig::ScreenRig r;
    auto *screen = new QWidget;
    r.show(screen);
    auto outcome = openNoteDialog(r, screen);
    QDialog *dialog = testrig::dialog(u"ops-dialog"_s);
    QVERIFY(dialog);
    testrig::Probe{dialog}.click(u"ops-dialog-cancel"_s);
    QVERIFY(QTest::qWaitFor([&] { return outcome->done; }, 2000));
    QVERIFY(!*outcome->value);
    QCOMPARE(r.http().count("POST", u"/kit/payments"_s), 0);

    outcome = openNoteDialog(r, screen);
    dialog = testrig::dialog(u"ops-dialog"_s);
    QVERIFY(dialog);
    QTest::keyClick(dialog, Qt::Key_Escape);
    QVERIFY(QTest::qWaitFor([&] { return outcome->done; }, 2000));
    QVERIFY(!*outcome->value);

    // The window going away ends the dialog with false.
    outcome = openNoteDialog(r, screen);
    QVERIFY(testrig::dialog(u"ops-dialog"_s));
    // Destroying the rig's window while the dialog is open ends its Outcome with false.
    r.window.reset();
    QVERIFY(QTest::qWaitFor([&] { return outcome->done; }, 2000));
    QVERIFY(!*outcome->value);
}

void FormDialogTest::pickYmdAnswersInTheWireForm()
{
    // Arabic is chosen so the calendar's locale can be checked for ASCII digits.
    testrig::ScreenRig r({.language = u"ar"_s});
    auto *screen = new QWidget;
    r.show(screen);
    const QDate today = QDate::currentDate();
    // The last day allowed, 31 December of this year in ISO form, passed as the third argument;
    // the calendar's maximum must match it.
    const QString last = QDate(today.year(), 12, 31).toString(Qt::ISODate);

    testrig::whenShown(u"ops-date-dialog"_s, [&](QDialog *d) {
        auto *calendar = d->findChild<QCalendarWidget *>(u"ops-date-calendar"_s);
        QCOMPARE(calendar->maximumDate(), QDate(today.year(), 12, 31));
        // With no first day passed, the test expects the range to start on 1 January of the
        // previous year.
        QCOMPARE(calendar->minimumDate(), QDate(today.year() - 1, 1, 1));
        // Digits stay ASCII in Arabic.
        QCOMPARE(calendar->locale().toString(25), u"25"_s);
        calendar->setSelectedDate(QDate(today.year(), 3, 7));
        testrig::Probe{d}.click(u"ops-date-ok"_s);
    });
    // The callback selects 7 March and presses OK, so the answer is that day of the current year
    // in ISO form; in 2025 it would be "2025-03-07".
    const auto picked = testing::run(pickYmd(screen, u"2026-02-01"_s, last));
    QCOMPARE(picked, std::optional<QString>(QStringLiteral("%1-03-07").arg(today.year())));

    // Rejecting the dialog, here opened with no initial day, answers nullopt.
    testrig::whenShown(u"ops-date-dialog"_s, [](QDialog *d) { d->reject(); });
    QCOMPARE(testing::run(pickYmd(screen, std::nullopt)), std::optional<QString>());
}

void FormDialogTest::pickYmdOpensOnTheDayGrid_data()
{
    QTest::addColumn<QString>("initial");
    QTest::addColumn<QString>("firstDay");
    QTest::addColumn<QString>("expected");
    QTest::newRow("the day given") << u"2026-02-10"_s << QString() << u"2026-02-10"_s;
    const QString later = QDate::currentDate().addDays(40).toString(Qt::ISODate);
    // No initial day but a first selectable day 40 days ahead: the calendar must open on that
    // first day.
    QTest::newRow("the first day that can be chosen") << QString() << later << later;
}

// The keyboard starts on the day grid, on the day it opens with: the arrows keep to the days and
// Enter takes the day, not the month's arrows nor its name.
void FormDialogTest::pickYmdOpensOnTheDayGrid()
{
    QFETCH(QString, initial);
    QFETCH(QString, firstDay);
    QFETCH(QString, expected);
    testrig::ScreenRig r({.language = u"en"_s});
    auto *screen = new QWidget;
    r.show(screen);
    QString seen;
    testrig::whenShown(u"ops-date-dialog"_s, [&](QDialog *d) {
        auto *calendar = d->findChild<QCalendarWidget *>(u"ops-date-calendar"_s);
        auto *grid = calendar->findChild<QAbstractItemView *>();
        QVERIFY(grid);
        // Waits until the keyboard has reached the day grid rather than the month buttons.
        QTRY_COMPARE(QApplication::focusWidget(), grid);
        seen = calendar->selectedDate().toString(Qt::ISODate);
        // Right moves one day ahead and keeps focus on the grid; Return then takes that day.
        QTest::keyClick(grid, Qt::Key_Right);
        QCOMPARE(QApplication::focusWidget(), grid);
        QTest::keyClick(grid, Qt::Key_Return);
    });
    const auto picked = testing::run(pickYmd(
        screen, initial.isEmpty() ? std::nullopt : std::optional<QString>(initial), std::nullopt,
        firstDay.isEmpty() ? std::nullopt : std::optional<QString>(firstDay)));
    QCOMPARE(seen, expected);
    // The answer is one day after the day seen at opening; from 2026-02-10 it is 2026-02-11.
    QCOMPARE(picked,
             std::optional<QString>(
                 QDate::fromString(expected, Qt::ISODate).addDays(1).toString(Qt::ISODate)));
}

void FormDialogTest::newRefHasThreeParts()
{
    // A reference reads prefix, milliseconds since the epoch and a random number, joined by
    // dashes.
    const QStringList parts = newRef(u"exp"_s).split(u'-');
    QCOMPARE(parts.size(), 3);
    QCOMPARE(parts.at(0), u"exp"_s);
    bool ok = false;
    const qint64 ms = parts.at(1).toLongLong(&ok);
    QVERIFY(ok);
    QVERIFY(qAbs(ms - QDateTime::currentMSecsSinceEpoch()) < 60000);
    const qulonglong random = parts.at(2).toULongLong(&ok);
    QVERIFY(ok);
    // The random part fits in an unsigned 32-bit value.
    QVERIFY(random <= 4294967295ULL);
    // Two references made at once still differ.
    QVERIFY(newRef(u"exp"_s) != newRef(u"exp"_s));
}

void FormDialogTest::confirmAnswers_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("expected");
    // "confirm" and "cancel" become the button names kit-ask-confirm and kit-ask-cancel clicked
    // below; "escape" and "window" take other paths.
    QTest::newRow("confirm") << u"confirm"_s << true;
    QTest::newRow("cancel") << u"cancel"_s << false;
    QTest::newRow("escape") << u"escape"_s << false;
    QTest::newRow("window closed") << u"window"_s << false;
}

void FormDialogTest::confirmAnswers()
{
    QFETCH(QString, answer);
    QFETCH(bool, expected);
    testrig::ScreenRig r({.language = u"fr"_s});
    auto *screen = new QWidget;
    r.show(screen);
    // Outside text in the question stays text.
    Question question{.area = u"kit-ask"_s,
                      .title = u"<b>Remove</b>"_s,
                      .text = u"<i>Amina</i>"_s,
                      .textKey = u"kit-ask-text"_s};
    auto outcome = testrig::launch(confirm(screen, std::move(question)));
    QDialog *dialog = testrig::dialog(u"kit-ask-dialog"_s);
    QVERIFY(dialog);
    const testrig::Probe in{dialog};
    QCOMPARE(in.text(u"kit-ask-text"_s), u"<i>Amina</i>"_s);
    QCOMPARE(in.find<QLabel>(u"kit-ask-text"_s)->textFormat(), Qt::PlainText);
    // The title label is found under "dialog-title", whatever the area.
    QCOMPARE(in.find<QLabel>(u"dialog-title"_s)->textFormat(), Qt::PlainText);
    // The buttons speak the interface language.
    const OpsStrings fr = OpsStrings::forLanguage(u"fr"_s);
    QCOMPARE(in.find<QPushButton>(u"kit-ask-confirm"_s)->text(), fr(u"confirm"_s));
    QCOMPARE(in.find<QPushButton>(u"kit-ask-cancel"_s)->text(), fr(u"cancel"_s));

    if (answer == u"escape"_s)
        QTest::keyClick(dialog, Qt::Key_Escape);
    else if (answer == u"window"_s)
        r.window.reset();
    else
        in.click(u"kit-ask-"_s + answer);
    QVERIFY(QTest::qWaitFor([&] { return outcome->done; }, 2000));
    QCOMPARE(*outcome->value, expected);
}

void FormDialogTest::errorLineFollowsItsText()
{
    // A fresh line is hidden, shows plain text and carries the "danger" colour property.
    ErrorLine line(u"kit-error"_s);
    QVERIFY(line.isHidden());
    QCOMPARE(line.textFormat(), Qt::PlainText);
    QCOMPARE(line.property("qmColor").toString(), u"danger"_s);

    line.setError(u"<b>Refused</b>"_s);
    QVERIFY(!line.isHidden());
    QCOMPARE(line.error(), u"<b>Refused</b>"_s);
    // A screen reader reads the failure shown, not the one before it.
    QCOMPARE(line.accessibleName(), u"<b>Refused</b>"_s);
    line.setError(u"Too late"_s);
    QCOMPARE(line.accessibleName(), u"Too late"_s);

    // Clearing hides the line and leaves error() empty.
    line.clearError();
    QVERIFY(line.isHidden());
    QCOMPARE(line.error(), QString());
}

QTEST_MAIN(FormDialogTest)
#include "tst_form_dialog.moc"
