#include "support/dialog_openers.h"
#include "support/screen_rig.h"
#include "ui/kit/click_guard.h"
#include "ui/kit/lazy_rows.h"
#include "ui/ops/staff/staff_page.h"
#include "ui/ops/units/units_page.h"

#include <QScopeGuard>
#include <QStyleHints>

#include <functional>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString kStay = u"/organizations/org-yasmine/stay"_s;

// A dialog open over a page, ready for its closing button to be pressed.
struct Ready
{
    QString dialog;
    QString button;
    // The write the press sends once (a trailing "*": any id); none: the press sends nothing.
    QByteArray method;
    QString path;
    // The dialog a press under the button opens once the interval has passed; none: not checked.
    QString under = {};
};

using Opener = std::function<Ready(testrig::ScreenRig &)>;

Ready unitSave(testrig::ScreenRig &r)
{
    r.show(new UnitsPage(r.stay.get(), nullptr, {}));
    testing::drain();
    if (!r.waitShown(u"unit-unit-101"_s))
        return {};
    r.click(u"unit-unit-101"_s);
    // Under Save lies another unit's card: pressed, it opens that unit's form.
    return {u"unit-form"_s, u"unit-save"_s, "PUT", kStay + u"/units/unit-101"_s, u"unit-form"_s};
}

Ready staffRemove(testrig::ScreenRig &r)
{
    r.show(new StaffPage(r.stay.get(), r.auth.get()));
    LazyRows *rows = nullptr;
    if (!QTest::qWaitFor([&] {
            rows = r.find<LazyRows>(u"sf-rows"_s);
            return rows && rows->count() >= 2;
        }))
        return {};
    // The first member with a remove: the owner and the signed-in member have none.
    for (const QString &key : rows->keys()) {
        if (r.shown(u"staff-del-"_s + key)) {
            r.click(u"staff-del-"_s + key);
            return {u"staff-del-dialog"_s, u"staff-del-confirm"_s, "DELETE", kStay + u"/staff/*"_s};
        }
    }
    return {};
}

Ready taskSave(testrig::ScreenRig &r)
{
    if (testrig::openers::roomsForm(r, u"tab-tasks"_s, u"tk-new"_s).isEmpty())
        return {};
    QDialog *d = testrig::dialog(u"ops-dialog"_s);
    if (!d)
        return {};
    QTest::keyClicks(testrig::Probe{d}.find<QLineEdit>(u"tk-title"_s), u"Change the towels"_s);
    return {u"ops-dialog"_s, u"ops-dialog-save"_s, "POST", kStay + u"/tasks"_s};
}

Ready question(testrig::ScreenRig &r, const QString &button)
{
    if (!r.showHome())
        return {};
    return {testrig::openers::question(r), button, {}, {}};
}

// Counts the presses that reach a widget (after the application's own filters).
class PressCount : public QObject
{
public:
    int presses = 0;

    // Counts on `widget` and everything it is in.
    void watch(QWidget *widget)
    {
        for (QWidget *w = widget; w; w = w->parentWidget())
            w->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress ||
            event->type() == QEvent::MouseButtonDblClick)
            ++presses;
        return false;
    }
};

int writes(testrig::ScreenRig &r)
{
    int n = 0;
    for (const RecordedRequest &request : r.http().requests())
        n += request.method != "GET";
    return n;
}

bool anyDialogShown()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (qobject_cast<QDialog *>(w) && w->isVisible())
            return true;
    }
    return false;
}

} // namespace

Q_DECLARE_METATYPE(Opener)

// A double click on the button that closes a dialog over a page: the first press runs the
// button once and closes the dialog; the second, at the same place within the double-click
// interval, reaches nothing in the window under it (it would press what lies there: another
// unit's card, another member's remove). A press after the interval reaches it again.
class TestDialogDoubleClick : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { testrig::closeDialogs(); }

    void secondPressReachesNothing_data()
    {
        QTest::addColumn<Opener>("open");
        QTest::newRow("unit form: Save over the units list") << Opener(unitSave);
        QTest::newRow("member removal: Remove over the staff list") << Opener(staffRemove);
        QTest::newRow("new task: Save over the tasks tab") << Opener(taskSave);
        QTest::newRow("question: Cancel over the home screen")
            << Opener([](auto &r) { return question(r, u"ask-cancel"_s); });
        QTest::newRow("question: Confirm over the home screen")
            << Opener([](auto &r) { return question(r, u"ask-confirm"_s); });
    }

    void secondPressReachesNothing()
    {
        QFETCH(Opener, open);
        // The second press comes once the dialog has closed, or later on a loaded machine: a
        // longer interval keeps it within a double click however late.
        QStyleHints *hints = QGuiApplication::styleHints();
        const int interval = hints->mouseDoubleClickInterval();
        hints->setMouseDoubleClickInterval(1500);
        const auto restore = qScopeGuard([&] { hints->setMouseDoubleClickInterval(interval); });
        testrig::ScreenRig r({.size = QSize(900, 700)});
        const Ready ready = open(r);
        QVERIFY(!ready.dialog.isEmpty());
        QPointer<QDialog> dialog = testrig::dialog(ready.dialog);
        QVERIFY(dialog);
        QVERIFY(testing::quiet(r.client.get()));
        testing::settle(100ms);
        auto *button = testrig::Probe{dialog}.find<QPushButton>(ready.button);
        QVERIFY(button && button->isEnabled());
        const QPoint at = button->mapToGlobal(button->rect().center());
        QWidget *window = r.window.get();
        const QPoint inWindow = window->mapFromGlobal(at);
        QVERIFY(window->rect().contains(inWindow));
        const int before = writes(r);

        QTest::mouseClick(dialog->windowHandle(), Qt::LeftButton, {},
                          dialog->windowHandle()->mapFromGlobal(at));
        QTRY_VERIFY(!dialog || !dialog->isVisible());
        // What lies under the pointer now, and everything it is in, counts the presses it gets.
        QPointer<QWidget> under = window->childAt(inWindow);
        QVERIFY(under);
        {
            PressCount second;
            second.watch(under);
            QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, inWindow);
            QCOMPARE(second.presses, 0);
        }
        QVERIFY(testing::quiet(r.client.get()));
        testing::settle(100ms);
        QVERIFY(!anyDialogShown());
        QCOMPARE(writes(r), before + (ready.method.isEmpty() ? 0 : 1));
        if (!ready.method.isEmpty())
            QCOMPARE(r.http().count(ready.method, ready.path), 1);

        // Once the interval has passed, a press there is the person's own and reaches what lies
        // there (the list may have been made again meanwhile).
        QTRY_VERIFY_WITH_TIMEOUT((under = window->childAt(inWindow)) && !clickGuard::held(under),
                                 5000);
        PressCount later;
        later.watch(under);
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, inWindow);
        QVERIFY(later.presses >= 1);
        if (!ready.under.isEmpty())
            QVERIFY(testrig::dialog(ready.under));
    }
};

QTEST_MAIN(TestDialogDoubleClick)
#include "tst_dialog_double_click.moc"
