/*
 * Tests the app-window helpers: with no window set, or with one that has since been deleted, the
 * query reports false and the actions do nothing. A set window counts as foreground only while it
 * is shown, active and not minimised. Bringing it to front restores a minimised window to its
 * earlier maximised state.
 */
#include "platform/app_window.h"

#include <QTest>

class TestAppWindow : public QObject
{
    Q_OBJECT

private slots:
    // Clears the registration after each test, so one test's widget cannot reach the next.
    void cleanup() { setAppWindow(nullptr); }

    void withoutWindowNothingHappens()
    {
        QVERIFY(!appWindowIsForeground());
        bringAppWindowToFront();
        flashAppWindow();

        auto *gone = new QWidget;
        setAppWindow(gone);
        // Deleting the widget must leave appWindow() null by itself, with no call to clear it.
        delete gone;
        QCOMPARE(appWindow(), nullptr);
        QVERIFY(!appWindowIsForeground());
        bringAppWindowToFront();
    }

    void foregroundMeansActiveAndNotMinimised()
    {
        QWidget window;
        setAppWindow(&window);
        QVERIFY(!appWindowIsForeground()); // not shown yet
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QVERIFY(appWindowIsForeground());

        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QVERIFY(!appWindowIsForeground());

        window.showMinimized();
        QTRY_VERIFY(window.isMinimized());
        QVERIFY(!appWindowIsForeground());
    }

    void bringToFrontRestoresAMinimisedWindow()
    {
        QWidget window;
        setAppWindow(&window);
        // Maximised first, so the restore is shown to keep the earlier state rather than a normal
        // one.
        window.showMaximized();
        window.showMinimized();
        QTRY_VERIFY(window.isMinimized());
        bringAppWindowToFront();
        QTRY_VERIFY(appWindowIsForeground());
        QVERIFY(window.windowState().testFlag(Qt::WindowMaximized)); // restored as it was
    }
};

QTEST_MAIN(TestAppWindow)
#include "tst_app_window.moc"
