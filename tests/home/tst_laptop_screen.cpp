#include "support/dialog_openers.h"
#include "support/screen_config.h"
#include "support/screen_rig.h"
#include "ui/kit/screen_fit.h"

#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using testrig::openers::Opener;

namespace {

QRect available()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

QPushButton *defaultButton(QDialog *dialog)
{
    for (auto *b : dialog->findChildren<QPushButton *>()) {
        if (b->isDefault() && b->isVisible())
            return b;
    }
    return nullptr;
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
        namespace o = testrig::openers;
        QTest::newRow("front-desk booking")
            << Opener([](testrig::ScreenRig &r) { return o::booking(r, false); }) << "ob-unit";
        QTest::newRow("front-desk booking, dates picked") << Opener(o::bookingWithDates) << "";
        QTest::newRow("walk-in") << Opener([](testrig::ScreenRig &r) {
            return o::booking(r, true);
        }) << "ob-unit";
        QTest::newRow("new task") << Opener([](testrig::ScreenRig &r) {
            return o::roomsForm(r, u"tab-tasks"_s, u"tk-new"_s);
        }) << "tk-title";
        QTest::newRow("points gift")
            << Opener([](testrig::ScreenRig &r) { return o::points(r, u"pts-gift"_s); })
            << "pts-phone";
        QTest::newRow("decline reason") << Opener(o::declineReason) << "reason-field";
        QTest::newRow("block dates") << Opener(o::blockDates) << "block-unit";
        QTest::newRow("unit form") << Opener(o::unitForm) << "";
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

        // The keyboard in the first field, and Enter runs the main action.
        testrig::openers::enterRunsMain(dialog, main, firstField, false);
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
