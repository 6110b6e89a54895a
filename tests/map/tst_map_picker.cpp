/*
 * Tests MapPickerPage and pickPropertyLocation against the development server started by
 * ScreenRig, with the program in Arabic. It covers search, picking a result, dragging and wheel
 * zooming, the Algeria bound, editing the address, and which keys confirm. init() builds the rig
 * and a GeocodeApi on its client; cleanup() tears them down in reverse order. openPage() builds
 * and shows a page bound to that GeocodeApi or to one passed in, and child() finds widgets by
 * object name.
 */
#include "data/api_client.h"
#include "data/geocode_api.h"
#include "packages/map/map_picker_page.h"
#include "packages/map/pick_property_location.h"
#include "support/async_test.h"
#include "support/fake_server.h"
#include "support/screen_rig.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <memory>

using tile_math::LatLng;

namespace {
// Runs the picker and keeps what it gave. (A coroutine of its own, not a lambda: a lambda's
// captures go with the temporary closure while the coroutine still runs.)
QCoro::Task<> pickInto(std::optional<std::optional<GeoPlace>> *result, QWidget *caller,
                       GeocodeApi *geo, GeoPlace start)
{
    *result = co_await pickPropertyLocation(caller, geo, start);
}
} // namespace

// The picker against the development server: search, pick, drag, zoom, confirm.
class TestMapPicker : public QObject
{
    Q_OBJECT

    std::unique_ptr<testrig::ScreenRig> rig;
    // Handed to each page by pointer, so cleanup() destroys it only after the page.
    std::unique_ptr<GeocodeApi> geo;
    // Assigning a new page in openPage() destroys the one before.
    std::unique_ptr<MapPickerPage> page;

    void openPage(std::optional<GeoPlace> start = std::nullopt, GeocodeApi *api = nullptr)
    {
        MapPickerColors colors{Qt::blue,  Qt::white, Qt::lightGray, Qt::lightGray,
                               Qt::white, Qt::gray,  Qt::red};
        MapPickerConfig config;
        // Tiles come from the fake server, so no outside tile service is contacted.
        config.tileUrlTemplate =
            rig->server->baseUrl() + QStringLiteral("/map-tiles/{z}/{x}/{y}.png");
        config.appId = QStringLiteral("dz.quelmar.stay");
        // When api is given it replaces the rig's GeocodeApi for this page only.
        page = std::make_unique<MapPickerPage>(colors, config, api ? api : geo.get(), start,
                                               QStringLiteral("Property location"));
        // Sets how long the page waits before looking up the street of a new centre; the drag test
        // reads the in-between status text during that wait.
        page->setResolveDelay(150);
        page->resize(480, 720);
        page->show();
    }

    template <typename T> T *child(const QString &key) const
    {
        T *w = page->findChild<T *>(key);
        // qFatal ends the whole test program, not just this test function, when a name is missing.
        if (!w)
            qFatal("no %s", qPrintable(key));
        return w;
    }
    QString street() const { return child<QLabel>(QStringLiteral("map-street"))->text(); }
    MapView *map() const { return child<MapView>(QStringLiteral("map-view")); }
    bool confirmEnabled() const
    {
        return child<QPushButton>(QStringLiteral("map-confirm"))->isEnabled();
    }

    void search(const QString &text)
    {
        auto *field = child<QLineEdit>(QStringLiteral("map-search"));
        field->setText(text);
        QTest::keyClick(field, Qt::Key_Return);
    }

    void drag(QPoint from, QPoint to)
    {
        QTest::mousePress(map(), Qt::LeftButton, {}, from);
        // The midpoint move gives the map a movement in two steps before the release.
        QTest::mouseMove(map(), (from + to) / 2);
        QTest::mouseMove(map(), to);
        QTest::mouseRelease(map(), Qt::LeftButton, {}, to);
    }

private Q_SLOTS:
    // The development server, the partner signed in, the program's language (Arabic); the
    // picker opens in a window of its own.
    void init()
    {
        rig = std::make_unique<testrig::ScreenRig>(
            testrig::Options{.language = QStringLiteral("ar"), .start = false});
        QVERIFY(rig->server->isListening());
        geo = std::make_unique<GeocodeApi>(rig->client.get());
    }

    void cleanup()
    {
        // The page goes first, then pending work is drained, then geo and finally the rig whose
        // client geo uses.
        page.reset();
        testing::drain();
        geo.reset();
        rig.reset();
    }

    // Writes the picker in Arabic (right to left) and English after a search, for a person to
    // look at: $QUELMAR_SCREENSHOT_DIR when set, else "screenshots" under the working folder.
    void writesScreenshotsInBothDirections_data() { testrig::languageRows(); }

    void writesScreenshotsInBothDirections()
    {
        QFETCH(QString, language);
        // The language is switched before openPage so the page starts in the row's language.
        rig->locale.set(language);
        openPage();
        search(QStringLiteral("Alger"));
        QTRY_VERIFY(page->findChild<QWidget *>(QStringLiteral("map-result-0")) != nullptr);
        // Both the client and the page must be idle before the shot, so the results and tiles
        // appear in it.
        QVERIFY(testing::quiet(rig->client.get()));
        QVERIFY(testing::quiet(page.get())); // the tiles
        QVERIFY(testrig::saveShot(page.get(), QStringLiteral("map-picker-") + language));
        QCOMPARE(page->layoutDirection(),
                 language == QLatin1String("ar") ? Qt::RightToLeft : Qt::LeftToRight);
    }

    // The property's place as registration asks for it: the picker opens over the caller's
    // window, gives the confirmed place, or none when left.
    void pickPropertyLocationGivesTheConfirmedPlace_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("confirmed") << true;
        QTest::newRow("left") << false;
    }

    void pickPropertyLocationGivesTheConfirmedPlace()
    {
        QFETCH(bool, confirm);
        // The caller has an English locale, and the picker is expected to open as its child.
        QWidget caller;
        caller.setLocale(QLocale(QStringLiteral("en")));
        caller.show();
        const GeoPlace start{36.7525, 3.04197, QStringLiteral("Place des Martyrs, Alger")};
        std::optional<std::optional<GeoPlace>> result;
        // pickInto is started and not awaited; result stays empty until the picker closes.
        pickInto(&result, &caller, geo.get(), start);
        MapPickerPage *picker = nullptr;
        // The assignment inside the loop keeps the found picker for the checks below.
        QTRY_VERIFY((picker = caller.findChild<MapPickerPage *>()) != nullptr);
        QTRY_VERIFY(picker->isVisible());
        QCOMPARE(picker->windowTitle(), QStringLiteral("Property location"));
        auto *button = picker->findChild<QPushButton *>(QStringLiteral("map-confirm"));
        QVERIFY(button);
        // Enter in the search field searches and leaves the picker open.
        QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled(), 5000);
        auto *field = picker->findChild<QLineEdit *>(QStringLiteral("map-search"));
        field->setText(QStringLiteral("A+B"));
        QTest::keyClick(field, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(picker->findChild<QPushButton *>(QStringLiteral("map-result-0")),
                                 5000);
        QVERIFY(picker->isVisible());
        // Searching did not end the pick: the outer optional is still empty.
        QVERIFY(!result.has_value());
        if (confirm) {
            QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled(), 5000);
            button->click();
        } else {
            // reject() stands for leaving the picker, which must give an empty inner optional.
            picker->reject();
        }
        QTRY_VERIFY(result.has_value());
        QCOMPARE(result->has_value(), confirm);
        if (confirm) {
            // No search result was clicked, so the confirmed place keeps the start coordinates.
            QCOMPARE((*result)->lat, start.lat);
            QCOMPARE((*result)->lng, start.lng);
            QVERIFY(!(*result)->text.isEmpty());
            QVERIFY((*result)->text.size() <= 300);
        }
    }

    void opensUnpinnedAtTheDefaultCentre()
    {
        openPage();
        // With no start place the map opens at zoom 13 on this centre, with confirm disabled and
        // the no-results label hidden.
        QCOMPARE(map()->zoom(), 13.0);
        QCOMPARE(map()->center(), (LatLng{36.1898, 5.4108}));
        QCOMPARE(street(), QStringLiteral("حرّك الخريطة أو اضغط على المكان أو ابحث عنه"));
        QVERIFY(!confirmEnabled());
        QVERIFY(!child<QLabel>(QStringLiteral("map-empty"))->isVisible());
    }

    void searchPickConfirm()
    {
        openPage();
        search(QStringLiteral("  ti  ")); // two letters after trimming: nothing is sent
        // quiet() confirms that no request is pending, so the short query sent nothing.
        QVERIFY(testing::quiet(rig->client.get()));
        QVERIFY(!page->findChild<QPushButton *>(QStringLiteral("map-result-0")));
        search(QStringLiteral("  A+B "));
        QTRY_VERIFY_WITH_TIMEOUT(page->findChild<QPushButton *>(QStringLiteral("map-result-0")),
                                 5000);
        // The server's answer for A+B holds exactly one result.
        QVERIFY(!page->findChild<QPushButton *>(QStringLiteral("map-result-1")));
        child<QPushButton>(QStringLiteral("map-result-0"))->click();
        // Clicking a result moves there at zoom 17, shows its text and enables confirm.
        QCOMPARE(street(), QStringLiteral("Résidence A+B, Rue du Port, Tipaza"));
        QCOMPARE(map()->zoom(), 17.0);
        QVERIFY(confirmEnabled());
        child<QPushButton>(QStringLiteral("map-confirm"))->click();
        // Confirm accepts the dialog, and place() holds the result's coordinates and text.
        QCOMPARE(page->result(), int(QDialog::Accepted));
        QCOMPARE(page->place(),
                 (GeoPlace{36.5890, 2.4420, QStringLiteral("Résidence A+B, Rue du Port, Tipaza")}));
    }

    void emptyAndFailedSearch()
    {
        openPage();
        search(QStringLiteral("nowhere at all"));
        auto *empty = child<QLabel>(QStringLiteral("map-empty"));
        // The working server has nothing for this query, so only the empty label shows.
        QTRY_VERIFY_WITH_TIMEOUT(empty->isVisible(), 5000);
        QVERIFY(!child<QLabel>(QStringLiteral("map-message"))->isVisible());
        // A server that fails: the failure alone, never "No results." beside it.
        FakeServer broken;
        broken.on("GET", QStringLiteral("/geocode/search"), CannedReply::error(500, "BOOM"));
        ApiClientOptions options;
        // With no retry delays the 500 reaches the page without waiting on retries.
        options.readRetryDelays = {};
        ApiClient brokenClient(broken.baseUrl(), rig->store.get(), options);
        GeocodeApi brokenGeo(&brokenClient);
        // This page replaces the first one and uses the broken server's GeocodeApi.
        openPage(std::nullopt, &brokenGeo);
        search(QStringLiteral("nowhere at all"));
        auto *message = child<QLabel>(QStringLiteral("map-message"));
        QTRY_VERIFY_WITH_TIMEOUT(message->isVisible(), 5000);
        QCOMPARE(message->text(),
                 QStringLiteral("البحث عن العنوان غير متاح الآن. ثبّت الدبوس على المكان."));
        QVERIFY(!child<QLabel>(QStringLiteral("map-empty"))->isVisible());
        // The page is destroyed here, while brokenGeo and brokenClient still exist; cleanup()
        // would run after they are gone.
        page.reset();
    }

    void dragResolvesOnceForTheFinalCentre()
    {
        openPage();
        // Three drags in a row; while the lookup waits the street shows the reading text and
        // confirm stays off.
        drag({240, 200}, {200, 180});
        drag({240, 200}, {200, 180});
        drag({240, 200}, {180, 160});
        QCOMPARE(street(), QStringLiteral("جارٍ قراءة اسم الشارع…"));
        QVERIFY(!confirmEnabled());
        // Moved away from the default centre; the nearest known place is Sétif's fountain.
        QTRY_COMPARE_WITH_TIMEOUT(street(), QStringLiteral("Ain El Fouara, Sétif"), 5000);
        QVERIFY(confirmEnabled());
        const LatLng centre = map()->center();
        // Dragging the pointer left and up moves the centre east and south of the default centre.
        QVERIFY(centre.lng > 5.4108 && centre.lat < 36.1898);
        child<QPushButton>(QStringLiteral("map-confirm"))->click();
        // The confirmed place takes the map centre at the moment of confirming.
        QCOMPARE(page->place()->lat, centre.lat);
        QCOMPARE(page->place()->text, QStringLiteral("Ain El Fouara, Sétif"));
    }

    void wheelZoomPinsAndStaysWithinZoomBounds()
    {
        openPage();
        for (int i = 0; i < 20; ++i) {
            // An angle delta of 120 is one wheel notch upward; twenty of them ask for far more
            // zoom than allowed.
            QWheelEvent wheel(QPointF(240, 200), map()->mapToGlobal(QPointF(240, 200)), {},
                              QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                              false);
            QApplication::sendEvent(map(), &wheel);
        }
        // Zoom stops at 18, and confirm turns on once the street lookup for the new pin finishes.
        QCOMPARE(map()->zoom(), 18.0);
        QTRY_VERIFY_WITH_TIMEOUT(confirmEnabled(), 5000);
    }

    void outsideAlgeriaIsRefused_data()
    {
        QTest::addColumn<double>("lat");
        QTest::addColumn<bool>("accepted");
        // 37.2 is the northern limit and is accepted; 37.21 lies past it.
        QTest::newRow("37.2 exactly") << 37.2 << true;
        QTest::newRow("37.21") << 37.21 << false;
    }
    void outsideAlgeriaIsRefused()
    {
        QFETCH(double, lat);
        QFETCH(bool, accepted);
        openPage(GeoPlace{lat, 5.0, QString()});
        // A start place with an empty text shows the pin text and allows confirming at once.
        QCOMPARE(street(), QStringLiteral("موقع محدد على الخريطة"));
        QVERIFY(confirmEnabled());
        child<QPushButton>(QStringLiteral("map-confirm"))->click();
        // Outside the bound the dialog is not accepted; it shows a message and stays open.
        QCOMPARE(page->result() == QDialog::Accepted, accepted);
        if (accepted) {
            QCOMPARE(page->place()->text, QStringLiteral("موقع محدد على الخريطة"));
        } else {
            auto *message = child<QLabel>(QStringLiteral("map-message"));
            QCOMPARE(message->text(),
                     QStringLiteral("هذا الموقع خارج الجزائر. ضع الدبوس على المكان الصحيح."));
            QVERIFY(page->isVisible());
        }
    }

    void editedAddressIsCutAndFallsBack()
    {
        openPage(GeoPlace{36.59, 2.449, QStringLiteral("Port de Tipaza, Tipaza")});
        // The edit button shows the address field filled with the current text.
        child<QToolButton>(QStringLiteral("map-edit-address"))->click();
        auto *field = child<QLineEdit>(QStringLiteral("map-address"));
        QCOMPARE(field->text(), QStringLiteral("Port de Tipaza, Tipaza"));
        // A two-letter edit is not kept: the confirmed text falls back to the start place's text.
        field->setText(QStringLiteral("ab"));
        child<QPushButton>(QStringLiteral("map-confirm"))->click();
        QCOMPARE(page->place()->text, QStringLiteral("Port de Tipaza, Tipaza"));
    }

    // Enter in a field never confirms, even with confirm enabled at the start place: in the search
    // field it searches, in the address field it does nothing more. Only the button confirms,
    // by the mouse or from the keyboard once it has focus.
    void enterSearchesAndNeverConfirms()
    {
        openPage(GeoPlace{36.59, 2.449, QStringLiteral("Port de Tipaza, Tipaza")});
        // The window must be active for key clicks to reach the focused widgets.
        QVERIFY(QTest::qWaitForWindowActive(page.get()));
        QVERIFY(confirmEnabled());
        search(QStringLiteral("A+B"));
        QTRY_VERIFY_WITH_TIMEOUT(page->findChild<QPushButton *>(QStringLiteral("map-result-0")),
                                 5000);
        QVERIFY(page->isVisible());
        // The search left the dialog open and not accepted, with no place chosen.
        QCOMPARE(page->result(), int(QDialog::Rejected));
        QVERIFY(!page->place());

        child<QToolButton>(QStringLiteral("map-edit-address"))->click();
        auto *address = child<QLineEdit>(QStringLiteral("map-address"));
        address->setFocus();
        address->setText(QStringLiteral("Rue des Pêcheurs, Tipaza"));
        // Enter in the address field keeps the dialog open with no place.
        QTest::keyClick(address, Qt::Key_Enter);
        QVERIFY(page->isVisible());
        QVERIFY(!page->place());

        auto *confirm = child<QPushButton>(QStringLiteral("map-confirm"));
        confirm->setFocus();
        // Return on the focused confirm button accepts the dialog, hides it and confirms the
        // edited address.
        QTest::keyClick(confirm, Qt::Key_Return);
        QVERIFY(!page->isVisible());
        QCOMPARE(page->result(), int(QDialog::Accepted));
        QCOMPARE(page->place()->text, QStringLiteral("Rue des Pêcheurs, Tipaza"));
    }
};

QTEST_MAIN(TestMapPicker)
#include "tst_map_picker.moc"
