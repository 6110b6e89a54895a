#include "state/points_controller.h"
#include "support/screen_config.h"
#include "support/screen_rig.h"
#include "ui/desk/booking_actions.h"
#include "ui/desk/dialogs/block_dates_dialog.h"
#include "ui/desk/dialogs/owner_booking_dialog.h"
#include "ui/kit/screen_fit.h"
#include "ui/ops/money/points_screen.h"
#include "ui/ops/rooms/rooms_page.h"
#include "ui/ops/units/unit_form.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Opens a dialog of the application over the rig's window and gives its key.
using Opener = std::function<QString(testrig::ScreenRig &)>;

QRect available()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// The shown control with the key (one of a dialog, say) anywhere in the application.
QWidget *shownAnywhere(const QString &key)
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        if (top->objectName() == key)
            return top;
        for (QWidget *w : top->findChildren<QWidget *>(key)) {
            if (w->isVisibleTo(top))
                return w;
        }
    }
    return nullptr;
}

QPushButton *defaultButton(QDialog *dialog)
{
    for (auto *b : dialog->findChildren<QPushButton *>()) {
        if (b->isDefault() && b->isVisible())
            return b;
    }
    return nullptr;
}

QString bookingDialog(testrig::ScreenRig &r, bool walkIn)
{
    testrig::launch(showOwnerBookingDialog(r.window.get(), r.stay.get(), walkIn));
    return u"owner-booking-dialog"_s;
}

// The front-desk booking with its dates picked: the price summary below the form has grown.
QString bookingWithDates(testrig::ScreenRig &r)
{
    bookingDialog(r, false);
    QDialog *d = testrig::dialog(u"owner-booking-dialog"_s);
    if (!d)
        return {};
    QTest::mouseClick(testrig::child<QPushButton>(d, u"ob-dates"_s), Qt::LeftButton);
    QDialog *picker = testrig::dialog(u"stay-range-picker"_s);
    const qint64 first = r.monthAhead(2) + 2;
    if (!picker || !testrig::tapDay(picker, first) || !testrig::tapDay(picker, first + 3))
        return {};
    testrig::child<QPushButton>(picker, u"pick-confirm"_s)->click();
    const bool picked =
        QTest::qWaitFor([] { return !shownAnywhere(u"stay-range-picker"_s); },
                        testing::kPatienceMs) &&
        QTest::qWaitFor([d] { return !testrig::child<QLabel>(d, u"ob-list"_s)->text().isEmpty(); },
                        testing::kPatienceMs);
    testing::drain();
    return picked ? u"owner-booking-dialog"_s : QString();
}

QString newTask(testrig::ScreenRig &r)
{
    r.show(new RoomsPage(r.stay.get(), nullptr, {}));
    testing::drain(); // a page put into a shown window shows from the event loop
    r.click(u"tab-tasks"_s);
    r.waitShown(u"tk-new"_s);
    r.click(u"tk-new"_s);
    return u"ops-dialog"_s;
}

QString pointsGift(testrig::ScreenRig &r)
{
    auto *screen = new PointsScreen(r.stay->pointsApi(), u"org-yasmine"_s, true);
    r.show(screen);
    testing::drain();
    if (!QTest::qWaitFor([screen] { return !screen->controller()->refreshing(); },
                         testing::kPatienceMs))
        return {};
    r.click(u"pts-gift"_s);
    return u"pts-dialog"_s;
}

QString declineReason(testrig::ScreenRig &r)
{
    testrig::launch(askReason(r.window.get(), u"Reason for declining"_s, u"Refunded."_s));
    return u"reason-dialog"_s;
}

QString unitForm(testrig::ScreenRig &r)
{
    testrig::launch(showUnitForm(r.window.get(), r.stay.get(), r.stay->units().constFirst()));
    return u"unit-form"_s;
}

QString blockDates(testrig::ScreenRig &r)
{
    testrig::launch(showBlockDialog(r.window.get(), r.stay.get()));
    return u"block-dialog"_s;
}

} // namespace

Q_DECLARE_METATYPE(Opener)

// On a laptop screen of 1366 × 768 the home screen and every dialog stay inside the screen's
// available area, their main button in reach; Enter runs a dialog's main action; each dialog
// opens with the keyboard in its first field.
class TestLaptopScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QCOMPARE(available().size(), QSize(1366, 768)); }
    void cleanup() { testrig::closeDialogs(); }

    // The home screen in a window of the main window's size: the window is kept inside the
    // screen, the home screen's least height included.
    void homeScreenFitsTheScreen()
    {
        testrig::ScreenRig r({.size = QSize(1366, 820)});
        r.window->move(10, 10);
        fitToScreen(r.window.get());
        HomeScreen *home = r.showHome();
        QVERIFY(home);
        testing::drain();
        const QRect frame = r.window->frameGeometry();
        QTRY_VERIFY2(available().contains(r.window->frameGeometry()),
                     qPrintable(QStringLiteral("%1,%2 %3x%4")
                                    .arg(frame.x())
                                    .arg(frame.y())
                                    .arg(frame.width())
                                    .arg(frame.height())));
        QCOMPARE(r.window->frameGeometry().width(), 1366);
        r.screenshot(u"laptop-home"_s);
    }

    void dialogsFitAndEnterSaves_data()
    {
        QTest::addColumn<Opener>("open");
        QTest::addColumn<QString>("firstField");
        QTest::newRow("front-desk booking")
            << Opener([](testrig::ScreenRig &r) { return bookingDialog(r, false); }) << "ob-unit";
        QTest::newRow("front-desk booking, dates picked") << Opener(bookingWithDates) << "";
        QTest::newRow("walk-in") << Opener([](testrig::ScreenRig &r) {
            return bookingDialog(r, true);
        }) << "ob-unit";
        QTest::newRow("new task") << Opener(newTask) << "tk-title";
        QTest::newRow("points gift") << Opener(pointsGift) << "pts-phone";
        QTest::newRow("decline reason") << Opener(declineReason) << "reason-field";
        QTest::newRow("block dates") << Opener(blockDates) << "block-unit";
        QTest::newRow("unit form") << Opener(unitForm) << "";
    }

    void dialogsFitAndEnterSaves()
    {
        QFETCH(Opener, open);
        QFETCH(QString, firstField);
        testrig::ScreenRig r({.size = QSize(1366, 730)});
        r.show();
        r.window->move(0, 0);
        r.window->activateWindow();
        const QString key = open(r);
        QVERIFY(!key.isEmpty());
        QDialog *dialog = testrig::dialog(key);
        QVERIFY(dialog);
        dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        testing::settle(std::chrono::milliseconds(50));

        // Inside the screen, the main button in reach.
        QVERIFY2(available().contains(dialog->frameGeometry()),
                 qPrintable(QStringLiteral("%1 px tall").arg(dialog->frameGeometry().height())));
        QPushButton *main = defaultButton(dialog);
        QVERIFY(main);
        const QRect button(main->mapToGlobal(QPoint(0, 0)), main->size());
        QVERIFY(available().contains(button));
        QVERIFY(dialog->rect().contains(QRect(main->mapTo(dialog, QPoint(0, 0)), main->size())));

        testrig::screenshotOf(dialog, u"laptop"_s);

        // The keyboard in the first field.
        QWidget *focused = QApplication::focusWidget();
        QVERIFY(focused);
        if (!firstField.isEmpty())
            QCOMPARE(focused->objectName(), firstField);

        // Enter runs the main action from where the keyboard is (a reason typed first, for the
        // dialogs that need one).
        if (auto *line = qobject_cast<QLineEdit *>(focused); line && line->text().isEmpty())
            QTest::keyClicks(line, u"No room"_s);
        if (qobject_cast<QPlainTextEdit *>(focused))
            focused = main; // Enter writes a new line there
        QVERIFY(main->isEnabled());
        QSignalSpy pressed(main, &QPushButton::clicked);
        QTest::keyClick(focused, Qt::Key_Return);
        QCOMPARE(pressed.size(), 1);
    }
};

int main(int argc, char **argv)
{
    // A laptop's screen: 1366 × 768, all of it available.
    QTemporaryDir folder;
    if (!testing::useOffscreenScreen(folder, QSize(1366, 768)))
        return 1;
    QApplication app(argc, argv);
    TestLaptopScreen test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_laptop_screen.moc"
