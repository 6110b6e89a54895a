/*
 * Checks scaleToDpi against fixed expectations. Each data row gives a DPI and the physical
 * rectangle expected from kMainWindowRect, which the 96 DPI row shows as (10, 10, 1366, 820). A
 * separate case checks a negative origin.
 */
#include "window_geometry.h"

#include <QTest>

class TestWindowGeometry : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void mainWindowOnMonitor_data()
    {
        QTest::addColumn<uint>("dpi");
        QTest::addColumn<QRect>("physical");

        QTest::newRow("96 DPI: logical pixels are physical ones")
            << 96u << QRect(10, 10, 1366, 820);
        QTest::newRow("120 DPI: 1707.5 truncates to 1707") << 120u << QRect(12, 12, 1707, 1025);
        QTest::newRow("144 DPI") << 144u << QRect(15, 15, 2049, 1230);
        QTest::newRow("168 DPI: every half truncates") << 168u << QRect(17, 17, 2390, 1435);
        QTest::newRow("192 DPI") << 192u << QRect(20, 20, 2732, 1640);
        // At 72 DPI each value is scaled by 72/96: 1366 gives 1024.5, kept as 1024, and 10 gives
        // 7.5, kept as 7.
        QTest::newRow("72 DPI: below the base") << 72u << QRect(7, 7, 1024, 615);
    }

    void mainWindowOnMonitor()
    {
        QFETCH(uint, dpi);
        QFETCH(QRect, physical);
        const WindowRect r = scaleToDpi(kMainWindowRect, dpi);
        QCOMPARE(QRect(r.x, r.y, r.width, r.height), physical);
    }

    // -10 scaled by 120/96 is -12.5, and -3 is -3.75; expecting -12 and -3 shows that fractions
    // are cut toward zero, not floored.
    void negativeOriginTruncatesTowardZero()
    {
        // A monitor left of or above the primary one has negative coordinates.
        QCOMPARE(scaleToDpi(WindowRect{-10, -3, 100, 100}, 120), (WindowRect{-12, -3, 125, 125}));
    }
};

QTEST_GUILESS_MAIN(TestWindowGeometry)
#include "tst_window_geometry.moc"
