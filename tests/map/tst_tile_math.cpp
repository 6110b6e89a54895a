/*
 * Checks the pure map helpers: the configured tile URL, conversion between coordinates and world
 * pixels, tile-column wrapping and zoom clamping, the bounding box the location picker uses, and
 * how the picker chooses the text it confirms. Most checks are table-driven, and cleanup restores
 * default settings so an API address configured in one row does not leak into the next.
 */
#include "config/env.h"
#include "config/map_settings.h"
#include "packages/map/picker_rules.h"
#include "packages/map/tile_math.h"

#include <QTest>

using tile_math::LatLng;

class TestTileMath : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { Env::resetToDefaults(); }

    void tileUrl_data()
    {
        QTest::addColumn<QString>("config");
        QTest::addColumn<QString>("expected");
        QTest::newRow("default") << QString()
                                 << "http://127.0.0.1:8787/v1/map-tiles/{z}/{x}/{y}.png";
        // A trailing slash on the configured API address must not give a doubled slash before
        // map-tiles.
        QTest::newRow("configured, trailing slash")
            << "{\"apiUrl\":\"https://api.quelmar.dz/v1/\"}"
            << "https://api.quelmar.dz/v1/map-tiles/{z}/{x}/{y}.png";
    }
    void tileUrl()
    {
        QFETCH(QString, config);
        QFETCH(QString, expected);
        if (!config.isEmpty())
            Env::apply(config);
        QCOMPARE(MapSettings::tileUrl(), expected);
        QVERIFY(MapSettings::useTiles);
    }

    void toTile_data()
    {
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lng");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<int>("tileX");
        QTest::addColumn<int>("tileY");
        // Known tiles of the standard slippy-map numbering.
        QTest::newRow("origin z5") << 0.0 << 0.0 << 5 << 16 << 16;
        QTest::newRow("north-west corner") << 85.0 << -180.0 << 5 << 0 << 0;
        QTest::newRow("Setif z13") << 36.1898 << 5.4108 << 13 << 4219 << 3211;
        QTest::newRow("Algiers z17") << 36.7538 << 3.0588 << 17 << 66649 << 51129;
        // Latitude -89 lies below the map's southern limit; the min in toTile keeps the row at 31,
        // the last of 32.
        QTest::newRow("south of the map clamps") << -89.0 << 0.0 << 5 << 16 << 31;
    }
    void toTile()
    {
        QFETCH(double, lat);
        QFETCH(double, lng);
        QFETCH(int, zoom);
        QFETCH(int, tileX);
        QFETCH(int, tileY);
        const QPointF p = tile_math::toWorldPixel({lat, lng}, zoom);
        QCOMPARE(int(std::floor(p.x() / tile_math::kTileSize)), tileX);
        QCOMPARE(std::min(int(std::floor(p.y() / tile_math::kTileSize)), (1 << zoom) - 1), tileY);
    }

    void roundTrip_data()
    {
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lng");
        QTest::addColumn<double>("zoom");
        QTest::newRow("default centre z13") << 36.1898 << 5.4108 << 13.0;
        QTest::newRow("south-west bound z18") << 18.9 << -8.7 << 18.0;
        // A non-integer zoom must convert both ways too.
        QTest::newRow("fractional zoom") << 37.2 << 12.0 << 15.37;
        QTest::newRow("southern hemisphere") << -33.9 << 151.2 << 5.0;
    }
    void roundTrip()
    {
        QFETCH(double, lat);
        QFETCH(double, lng);
        QFETCH(double, zoom);
        const LatLng back =
            tile_math::fromWorldPixel(tile_math::toWorldPixel({lat, lng}, zoom), zoom);
        // Both directions must agree within 1e-9 degrees; a failure prints the value with 17
        // significant digits.
        QVERIFY2(std::abs(back.lat - lat) < 1e-9, qPrintable(QString::number(back.lat, 'g', 17)));
        QVERIFY2(std::abs(back.lng - lng) < 1e-9, qPrintable(QString::number(back.lng, 'g', 17)));
    }

    void wrapAndClamp()
    {
        // Past the date line the map goes on with the other side.
        const LatLng east = tile_math::fromWorldPixel({tile_math::worldSize(5) + 1, 10}, 5);
        QVERIFY(east.lng > -180 && east.lng < -179.9);
        // Tile columns wrap modulo 32 at zoom 5, and tileAddress wraps column 33 to 1 before
        // filling the template.
        QCOMPARE(tile_math::wrapTileX(-1, 5), 31);
        QCOMPARE(tile_math::wrapTileX(32, 5), 0);
        QCOMPARE(tile_math::tileAddress("http://h/t/{z}/{x}/{y}.png", 5, 33, 12),
                 QStringLiteral("http://h/t/5/1/12.png"));
        // Zoom is held between 5 and 18; a fraction inside that range is kept.
        QCOMPARE(tile_math::clampZoom(2), 5.0);
        QCOMPARE(tile_math::clampZoom(19.5), 18.0);
        QCOMPARE(tile_math::clampZoom(12.25), 12.25);
        // A pixel above the world's top clamps latitude to kMaxLatitude.
        QCOMPARE(tile_math::fromWorldPixel({0, -100}, 5).lat, tile_math::kMaxLatitude);
    }

    void bounds_data()
    {
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lng");
        QTest::addColumn<bool>("inside");
        QTest::newRow("default centre") << 36.1898 << 5.4108 << true;
        // Every edge counts as inside: latitude 18.9 to 37.2 and longitude -8.7 to 12.0 inclusive,
        // while 0.01 past any edge is out.
        QTest::newRow("north edge exactly") << 37.2 << 5.0 << true;
        QTest::newRow("past north edge") << 37.21 << 5.0 << false;
        QTest::newRow("south edge exactly") << 18.9 << 5.0 << true;
        QTest::newRow("past south edge") << 18.89 << 5.0 << false;
        QTest::newRow("west edge exactly") << 30.0 << -8.7 << true;
        QTest::newRow("past west edge") << 30.0 << -8.71 << false;
        QTest::newRow("east edge exactly") << 30.0 << 12.0 << true;
        QTest::newRow("past east edge") << 30.0 << 12.01 << false;
        QTest::newRow("Paris") << 48.85 << 2.35 << false;
    }
    void bounds()
    {
        QFETCH(double, lat);
        QFETCH(double, lng);
        QFETCH(bool, inside);
        QCOMPARE(picker_rules::insideAlgeria({lat, lng}), inside);
    }

    void confirmedText_data()
    {
        QTest::addColumn<QString>("candidate");
        QTest::addColumn<QString>("resolved");
        QTest::addColumn<QString>("expected");
        QTest::newRow("typed text trimmed") << "  Rue 1 "
                                            << "Cité 5"
                                            << "Rue 1";
        // Two typed characters are too few, so the trimmed resolved text is used; when that is
        // also too short after trimming, the pin text is used.
        QTest::newRow("two typed characters take the resolved text") << "ab"
                                                                     << " Cité 5 "
                                                                     << "Cité 5";
        QTest::newRow("nothing usable takes the pin text") << "ab"
                                                           << " x "
                                                           << "PIN";
        QTest::newRow("no resolved text") << ""
                                          << ""
                                          << "PIN";
        // Text is cut to 300 UTF-16 units.
        QTest::newRow("350 characters cut to 300") << QString(350, 'a') << "" << QString(300, 'a');
        // 299 letters then an emoji (two UTF-16 units) that the 300th unit would split.
        QTest::newRow("pair at the cut is kept whole")
            << QString(299, 'a') + QString::fromUtf8("😀") + "b"
            << "" << QString(299, 'a');
        // Here the pair sits at units 298 and 299, within the 300, so it stays and only the b is
        // cut.
        QTest::newRow("pair just inside stays") << QString(298, 'a') + QString::fromUtf8("😀") + "b"
                                                << "" << QString(298, 'a') + QString::fromUtf8("😀");
    }
    void confirmedText()
    {
        QFETCH(QString, candidate);
        QFETCH(QString, resolved);
        QFETCH(QString, expected);
        // The third argument is the text returned when neither input is usable.
        QCOMPARE(picker_rules::confirmedText(candidate, resolved, "PIN"), expected);
    }
};

QTEST_GUILESS_MAIN(TestTileMath)
#include "tst_tile_math.moc"
