// Where the keyboard goes when a dialog or a question closes: back on the control that opened
// it, or, when that control went with what the dialog did, on its list or page; never on a
// banner or on a button of another record.
#include "support/screen_rig.h"
#include "ui/desk/booking_sheet.h"
#include "ui/home/home_banners.h"
#include "ui/home/home_screen.h"
#include "ui/kit/lazy_rows.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// A dialog as a person opens it with the keyboard from the home screen.
struct Opened
{
    // The control pressed (Tab to it, then Space).
    QPointer<QWidget> opener;
    QString dialog;
    // Its Cancel.
    QString cancel;
    // Fills the dialog and sends it; it closes once the server has answered.
    std::function<void(QDialog *)> send;
};

using Setup = std::function<Opened(testrig::ScreenRig &, HomeScreen *)>;

enum class Closing { sent, enterOnCancel, escape };

// The shown widget with the key under `root`, as soon as it shows and takes a press.
QWidget *ready(QWidget *root, const QString &key)
{
    QWidget *found = nullptr;
    QTest::qWaitFor(
        [&] {
            found = testrig::Probe{root}.find(key);
            return found && found->isEnabled() && !clickGuard::held(found);
        },
        testing::kPatienceMs);
    return found;
}

// Makes `window` the keyboard's window, as a window manager does when a dialog closes or opens.
bool activate(QWidget *window)
{
    window->activateWindow();
    return QTest::qWaitForWindowActive(window) &&
           QTest::qWaitFor([window] { return QApplication::activeWindow() == window; });
}

QWidget *pressWithKeys(QWidget *control)
{
    if (!control)
        return nullptr;
    control->setFocus(Qt::TabFocusReason);
    QTest::keyClick(control, Qt::Key_Space);
    return control;
}

void typeInto(QDialog *d, const QString &key, const QString &text)
{
    QWidget *field = testrig::child<QWidget>(d, key);
    auto *line = qobject_cast<QLineEdit *>(field);
    if (!line)
        line = field->findChild<QLineEdit *>();
    QVERIFY2(line, qPrintable(key));
    line->clear();
    QTest::keyClicks(line, text);
}

// Presses the button with the key in the dialog with Tab and Enter.
void enterOn(QDialog *d, const QString &key)
{
    QWidget *button = ready(d, key);
    QVERIFY2(button, qPrintable(key));
    button->setFocus(Qt::TabFocusReason);
    QTest::keyClick(button, Qt::Key_Return);
}

Opened pointsGift(testrig::ScreenRig &, HomeScreen *home)
{
    home->openPage(StayPage::points);
    QWidget *gift = pressWithKeys(ready(home, u"pts-gift"_s));
    return {gift, u"pts-dialog"_s, u"pts-cancel"_s, [](QDialog *d) {
                typeInto(d, u"pts-phone"_s, u"0555 12 34 99"_s);
                typeInto(d, u"pts-amount"_s, u"1"_s);
                enterOn(d, u"pts-submit"_s);
                // The confirm step: Tab from Back, then Enter on Send.
                enterOn(d, u"pts-submit"_s);
            }};
}

Opened staffRemoval(testrig::ScreenRig &, HomeScreen *home)
{
    home->openPage(StayPage::staff);
    LazyRows *rows = nullptr;
    QTest::qWaitFor([&] {
        rows = testrig::Probe{home}.find<LazyRows>(u"sf-rows"_s);
        return rows && rows->count() >= 2;
    });
    if (!rows)
        return {};
    // The first member with a remove: the owner and the signed-in member have none.
    for (const QString &id : rows->keys()) {
        if (QWidget *remove = testrig::Probe{home}.find(u"staff-del-"_s + id)) {
            pressWithKeys(remove);
            return {remove, u"staff-del-dialog"_s, u"staff-del-cancel"_s,
                    [](QDialog *d) { enterOn(d, u"staff-del-confirm"_s); }};
        }
    }
    return {};
}

Opened expenseForm(testrig::ScreenRig &, HomeScreen *home)
{
    home->openPage(StayPage::expenses);
    QWidget *add = pressWithKeys(ready(home, u"ex-new"_s));
    return {add, u"ops-dialog"_s, u"ops-dialog-cancel"_s, [](QDialog *d) {
                typeInto(d, u"ex-amount"_s, u"1200"_s);
                enterOn(d, u"ops-dialog-save"_s);
            }};
}

// A question over a dialog: the no-show asked from a booking's sheet.
Opened noShowFromSheet(testrig::ScreenRig &r, HomeScreen *home)
{
    const Booking b = testrig::demo::bookingWhere(
        r, [](const QJsonObject &o) { return testrig::demo::guestStay(o, "CONFIRMED"); });
    if (b.id.isEmpty())
        return {};
    testrig::launch(showBookingSheet(home, r.stay.get(), b));
    QDialog *sheet = testrig::dialog(u"booking-sheet"_s);
    if (!sheet)
        return {};
    activate(sheet);
    QWidget *noShow = pressWithKeys(ready(sheet, u"sheet-noshow"_s));
    return {noShow, u"noshow-dialog"_s, u"noshow-cancel"_s, {}};
}

// A date picker over a form dialog: the expense's day.
Opened dayOfAnExpense(testrig::ScreenRig &r, HomeScreen *home)
{
    const Opened form = expenseForm(r, home);
    QDialog *d = testrig::dialog(form.dialog);
    if (!d)
        return {};
    activate(d);
    QWidget *date = pressWithKeys(ready(d, u"ex-date"_s));
    return {date, u"ops-date-dialog"_s, {}, {}};
}

} // namespace

Q_DECLARE_METATYPE(Setup)
Q_DECLARE_METATYPE(Closing)

class TestDialogKeyboard : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { testrig::closeDialogs(); }

    void backOnTheOpener_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<Closing>("closing");
        // Where the keyboard goes: empty for the control that opened the dialog, else the key of
        // the list or page that holds that control, once the control went with the write.
        QTest::addColumn<QString>("rest");
        const auto rows = [](const char *name, const Setup &setup, const QString &sentRest) {
            QTest::addRow("%s, sent", name) << setup << Closing::sent << sentRest;
            QTest::addRow("%s, Enter on Cancel", name) << setup << Closing::enterOnCancel << "";
            QTest::addRow("%s, Escape", name) << setup << Closing::escape << "";
        };
        // The gift's button is made anew with the points read after it.
        rows("points gift", pointsGift, u"points-load"_s);
        // The member's row goes with the removal.
        rows("staff removal", staffRemoval, u"sf-rows"_s);
        rows("expense form", expenseForm, QString());
        QTest::newRow("no-show question over the sheet, Enter on Cancel")
            << Setup(noShowFromSheet) << Closing::enterOnCancel << "";
        QTest::newRow("no-show question over the sheet, Escape")
            << Setup(noShowFromSheet) << Closing::escape << "";
        QTest::newRow("date picker over a form, Escape")
            << Setup(dayOfAnExpense) << Closing::escape << "";
    }

    void backOnTheOpener()
    {
        QFETCH(Setup, setup);
        QFETCH(Closing, closing);
        QFETCH(QString, rest);
        testrig::ScreenRig r;
        HomeScreen *home = r.showHome();
        QVERIFY(home);
        QVERIFY(activate(r.window.get()));
        QVERIFY(testing::quiet(r.client.get()));

        const Opened opened = setup(r, home);
        QVERIFY(opened.opener);
        QPointer<QDialog> d = testrig::dialog(opened.dialog);
        QVERIFY(d);
        QVERIFY(activate(d));
        switch (closing) {
        case Closing::sent:
            opened.send(d);
            break;
        case Closing::enterOnCancel:
            enterOn(d, opened.cancel);
            break;
        case Closing::escape:
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            break;
        }
        QTRY_VERIFY(!d || !d->isVisible());
        QVERIFY(testing::quiet(r.client.get()));
        testing::settle();
        // The window under the dialog is active again, as a window manager makes it.
        QWidget *window = opened.opener ? opened.opener->window() : r.window.get();
        QVERIFY(activate(window));

        QWidget *focus = QApplication::focusWidget();
        const QString at = focus ? focus->objectName() : u"nothing"_s;
        if (rest.isEmpty()) {
            QTRY_COMPARE(QApplication::focusWidget(), opened.opener.data());
        } else {
            QTRY_COMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                     : u"nothing"_s,
                         rest);
        }
        // Never a banner of the home screen.
        for (auto *banners : home->findChildren<HomeBanners *>())
            QVERIFY2(!banners->isAncestorOf(QApplication::focusWidget()), qPrintable(at));
    }
};

QTEST_MAIN(TestDialogKeyboard)
#include "tst_dialog_keyboard.moc"
