/*
 * Exercises the tile map widget against a fake tile server: each test builds a 400 by 300 view at
 * zoom 13 and checks tile requests, painted pixels and how mouse and wheel input move the camera.
 * init installs one handler that answers every tile path with a flat PNG, or a 500 for the path
 * held in brokenTile, and cleanup drops the server so no request log carries into the next test.
 * visibleTiles and allLoaded work out from the camera which tiles should be present.
 */
#include "packages/map/map_view.h"
#include "support/async_test.h"
#include "support/fake_server.h"

#include <QApplication>
#include <QBuffer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using tile_math::LatLng;

namespace {
// A flat 256 by 256 PNG, so a painted pixel can be compared with the exact tile colour.
QByteArray pngOf(QColor colour)
{
    QImage image(256, 256, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

const QColor kTileColour(0x20, 0x80, 0x40);
const LatLng kSetif{36.1898, 5.4108};
} // namespace

class TestMapView : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeServer> server;
    QString brokenTile; // this tile path answers 500
    // Lives as long as the test object; only the disk-cache test uses it, so its files outlive the
    // first view.
    QTemporaryDir cache;

    // Every view starts at the same size, centre and zoom, so the visible tile set depends only on
    // the camera.
    std::unique_ptr<MapView> makeView(QString cacheDir = {})
    {
        MapViewOptions options;
        options.tileUrlTemplate = server->baseUrl() + QStringLiteral("/map-tiles/{z}/{x}/{y}.png");
        options.appId = QStringLiteral("dz.quelmar.stay");
        options.cacheDir = cacheDir;
        auto view = std::make_unique<MapView>(options);
        view->resize(400, 300);
        view->moveTo(kSetif, 13);
        view->show();
        return view;
    }

    int tileRequests() const { return server->count("GET", QStringLiteral("/map-tiles/*")); }

    // The tiles a 400 x 300 view around the centre needs at a whole zoom.
    static QList<QPoint> visibleTiles(const MapView &view)
    {
        const int z = int(view.zoom());
        const QPointF middle = tile_math::toWorldPixel(view.center(), z);
        QList<QPoint> tiles;
        // The view reaches 200 pixels each side across and 150 up and down: 400 pixels span 2 or 3
        // columns and 300 span 2 or 3 rows, so the list holds 4 to 9 tiles.
        for (int ty = int((middle.y() - 150) / 256); ty <= int((middle.y() + 150) / 256); ++ty) {
            for (int tx = int((middle.x() - 200) / 256); tx <= int((middle.x() + 200) / 256); ++tx)
                tiles.append({tx, ty});
        }
        return tiles;
    }

    bool allLoaded(const MapView &view)
    {
        const QList<QPoint> tiles = visibleTiles(view);
        return std::all_of(tiles.cbegin(), tiles.cend(),
                           [&](QPoint t) { return view.hasTile(int(view.zoom()), t.x(), t.y()); });
    }

private Q_SLOTS:
    void init()
    {
        brokenTile.clear();
        server = std::make_unique<FakeServer>();
        const QByteArray png = pngOf(kTileColour);
        // Capturing this lets a test set brokenTile after init and change the replies; the PNG is
        // built once per test.
        server->onHandler("GET", QStringLiteral("/map-tiles/*"),
                          [this, png](const RecordedRequest &r) {
                              if (r.path == brokenTile)
                                  return CannedReply::error(500, QStringLiteral("UPSTREAM"));
                              CannedReply reply = CannedReply::raw(200, png);
                              reply.headers.append(
                                  std::pair<QByteArray, QByteArray>("Content-Type", "image/png"));
                              return reply;
                          });
    }
    void cleanup() { server.reset(); }

    void fetchesEachTileOnceWithoutToken()
    {
        auto view = makeView();
        QTRY_VERIFY_WITH_TIMEOUT(allLoaded(*view), 5000);
        const int first = tileRequests();
        // Each visible tile was asked for exactly once.
        QCOMPARE(first, visibleTiles(*view).size());
        for (const RecordedRequest &r : server->requests()) {
            // No Authorization header, and a User-Agent that begins with the app id and a slash.
            QVERIFY(!r.hasHeader("authorization"));
            QVERIFY(r.header("user-agent").startsWith("dz.quelmar.stay/"));
        }
        // Away and back, zoom in and out: what was had is not asked again.
        view->moveTo({36.30, 5.60}, 13);
        QTRY_VERIFY_WITH_TIMEOUT(allLoaded(*view), 5000);
        const int afterMove = tileRequests();
        QVERIFY(afterMove > first);
        view->moveTo(kSetif, 14);
        QTRY_VERIFY_WITH_TIMEOUT(allLoaded(*view), 5000);
        const int afterZoom = tileRequests();
        // Revisiting all three cameras, each painted by grab, must cost no request: the server
        // count and the view's own networkFetches both stay at afterZoom.
        view->moveTo(kSetif, 13);
        view->grab();
        view->moveTo({36.30, 5.60}, 13);
        view->grab();
        view->moveTo(kSetif, 14);
        view->grab();
        QVERIFY(testing::quiet(view.get()));
        QCOMPARE(tileRequests(), afterZoom);
        QCOMPARE(view->networkFetches(), afterZoom);
    }

    void diskCacheServesTheNextView()
    {
        auto view = makeView(cache.path());
        QTRY_VERIFY_WITH_TIMEOUT(allLoaded(*view), 5000);
        // With the first view gone and the log cleared, only the disk cache can supply the second
        // view.
        view.reset();
        server->clearLog();
        auto again = makeView(cache.path());
        again->grab(); // paints once, which loads the tiles
        // Checked after one paint with no waiting, so the cached tiles are read during painting
        // and the server sees no tile request.
        QVERIFY(allLoaded(*again));
        QCOMPARE(tileRequests(), 0);
    }

    void failedTileShowsThePlaceholder()
    {
        // The tile under the centre fails; its neighbours load.
        const QPointF middle = tile_math::toWorldPixel(kSetif, 13);
        // The world pixel divided by 256 gives the column and row under the centre at zoom 13.
        const int tx = int(middle.x() / 256);
        const int ty = int(middle.y() / 256);
        brokenTile = QStringLiteral("/map-tiles/13/%1/%2.png").arg(tx).arg(ty);
        auto view = makeView();
        QTRY_COMPARE_WITH_TIMEOUT(tileRequests(), visibleTiles(*view).size(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(view->hasTile(13, tx + 1, ty) || view->hasTile(13, tx - 1, ty),
                                 5000);
        QVERIFY(testing::quiet(view.get()));
        QVERIFY(!view->hasTile(13, tx, ty));
        const QImage shot = view->grab().toImage();
        // (200, 150) is the view centre, inside the failed tile; equal red and green there mean a
        // grey fill.
        const QColor atCentre = shot.pixelColor(200, 150);
        QVERIFY2(atCentre != kTileColour, qPrintable(atCentre.name()));
        QCOMPARE(atCentre.red(), atCentre.green()); // grey placeholder, nothing alarming
        // No retry storm while the view stays open.
        view->grab();
        QVERIFY(testing::quiet(view.get()));
        // A second paint does not ask again for the failed tile.
        QCOMPARE(server->count("GET", brokenTile), 1);
    }

    void dragMovesTheCentreWithThePointer()
    {
        auto view = makeView();
        QSignalSpy moved(view.get(), &MapView::cameraChanged);
        QSignalSpy taps(view.get(), &MapView::tapped);
        const LatLng under = view->pointAt(QPointF(250, 180));
        // From (250, 180) to the centre (200, 150), through an intermediate move.
        QTest::mousePress(view.get(), Qt::LeftButton, {}, QPoint(250, 180));
        QTest::mouseMove(view.get(), QPoint(230, 170));
        QTest::mouseMove(view.get(), QPoint(200, 150));
        QTest::mouseRelease(view.get(), Qt::LeftButton, {}, QPoint(200, 150));
        // The point that was under the pointer is now under the centre.
        QVERIFY(std::abs(view->center().lat - under.lat) < 1e-9);
        QVERIFY(std::abs(view->center().lng - under.lng) < 1e-9);
        QVERIFY(!moved.isEmpty());
        QCOMPARE(moved.last().at(0).toBool(), true);
        QCOMPARE(taps.size(), 0);
    }

    void clickTapsThePoint()
    {
        auto view = makeView();
        QSignalSpy taps(view.get(), &MapView::tapped);
        QSignalSpy moved(view.get(), &MapView::cameraChanged);
        const LatLng expected = view->pointAt(QPointF(300, 100));
        // Press and release at one spot is a tap: one tapped carrying the pointAt coordinate, and
        // no camera change.
        QTest::mouseClick(view.get(), Qt::LeftButton, {}, QPoint(300, 100));
        QCOMPARE(taps.size(), 1);
        const LatLng got = taps.first().at(0).value<LatLng>();
        QVERIFY(std::abs(got.lat - expected.lat) < 1e-9 && std::abs(got.lng - expected.lng) < 1e-9);
        QCOMPARE(moved.size(), 0);
    }

    void wheelZoomsAroundThePointerWithinBounds_data()
    {
        QTest::addColumn<double>("start");
        QTest::addColumn<int>("notches");
        QTest::addColumn<double>("expected");
        // Each notch of 120 is half a zoom level: 13 plus two notches is 14, and one notch out
        // gives 12.5.
        QTest::newRow("in two notches") << 13.0 << 2 << 14.0;
        QTest::newRow("out one notch") << 13.0 << -1 << 12.5;
        // 17.5 plus 2 is 19.5, held at 18; 5.5 minus 2 is 3.5, held at 5, the same bounds
        // clampZoom is tested for.
        QTest::newRow("held at 18") << 17.5 << 4 << 18.0;
        QTest::newRow("held at 5") << 5.5 << -4 << 5.0;
    }
    void wheelZoomsAroundThePointerWithinBounds()
    {
        QFETCH(double, start);
        QFETCH(int, notches);
        QFETCH(double, expected);
        auto view = makeView();
        view->moveTo(kSetif, start);
        QSignalSpy moved(view.get(), &MapView::cameraChanged);
        const QPointF at(320, 90);
        const LatLng anchor = view->pointAt(at);
        for (int i = 0; i < std::abs(notches); ++i) {
            QWheelEvent wheel(at, view->mapToGlobal(at), {}, QPoint(0, notches > 0 ? 120 : -120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(view.get(), &wheel);
        }
        QCOMPARE(view->zoom(), expected);
        // The coordinate under the pointer stays within 1e-7 degrees, so zoom pivots on the
        // pointer.
        const LatLng still = view->pointAt(at);
        QVERIFY(std::abs(still.lat - anchor.lat) < 1e-7 && std::abs(still.lng - anchor.lng) < 1e-7);
        QVERIFY(!moved.isEmpty());
        QCOMPARE(moved.last().at(0).toBool(), true);
    }
};

QTEST_MAIN(TestMapView)
#include "tst_map_view.moc"
