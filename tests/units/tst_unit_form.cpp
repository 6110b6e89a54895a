/*
 * Drives the unit form dialog against the signed-in development server and checks what it shows
 * and what it sends. Each test builds a ScreenRig, opens the units page with openPage, then opens
 * the form with openForm, either empty for a new unit or with a unit id to edit one, and works its
 * fields through the returned Probe. After saving, the test reads the recorded traffic with
 * r.http().count and lastBody, and can hold, drop or replace requests to change how the server
 * answers. formShown, kUnits, kImages, Picks and the other helpers come from the units fixtures,
 * and cleanup closes any dialog a test leaves open.
 */
#include "l10n/app_l10n.h"
#include "l10n/tables/more_strings.h"
#include "ui/kit/busy_button.h"
#include "units_fixtures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonDocument>
#include <QScrollArea>
#include <QScrollBar>

using namespace std::chrono_literals;
using namespace unitstest;

// The unit form on the signed-in development server: what a new and an edited unit send, the
// fields it refuses, the server's refusals, photos uploaded as they are picked (and a save that
// waits for one still on its way), the rules and amenities it keeps, and how it looks.
class TestUnitForm : public QObject
{
    Q_OBJECT

    static QString en(const QString &code) { return errorText(AppL10n::forLanguage("en"), code); }

    // Parses an expected body written as JSON text; text that is not a JSON object gives an empty
    // object, so a mistyped literal would only match an empty body.
    static QJsonObject json(const char *text)
    {
        return QJsonDocument::fromJson(QByteArray(text)).object();
    }

    // Selects the drop-down entry whose item data equals value; if no entry matches, findData
    // gives -1 and the box is left with no selection.
    static void choose(const testrig::Probe &in, const QString &key, const QString &value)
    {
        auto *box = in.find<QComboBox>(key);
        QVERIFY2(box, qPrintable(key));
        box->setCurrentIndex(box->findData(value));
    }

    // Saves and waits until the form has closed.
    static void saveAndClose(const testrig::Probe &in)
    {
        in.click(QStringLiteral("unit-save"));
        // formShown is a fixture check on whether the form dialog is open; three seconds allows
        // for the request and the page's reload that follow a save.
        QVERIFY(QTest::qWaitFor([] { return !formShown(); }, 3000));
    }

private Q_SLOTS:
    // Runs after every test function and every data row, so a form kept open by a refusal never
    // carries over to the next row.
    void cleanup() { testrig::closeDialogs(); }

    // The keys of a new unit's body, exactly: nameI18n always, the address only when given.
    void newUnitBody_data()
    {
        QTest::addColumn<QVariantMap>("typed");  // field key -> text typed into it
        QTest::addColumn<QVariantMap>("chosen"); // drop-down key -> value
        QTest::addColumn<QJsonObject>("expected");
        // The name's outer spaces are trimmed, and a price of 8500 is sent as 850000 minor units
        // (×100); the other fields keep the form's defaults, and nameI18n is present even when
        // empty.
        QTest::newRow("defaults, a name and a price")
            << QVariantMap{{"unit-name", "  Suite Atlas "}, {"unit-price", "8500"}} << QVariantMap{}
            << json(R"({"name": "Suite Atlas", "nameI18n": {}, "category": "HOTEL",
                        "maxGuests": 2, "quantity": 1, "priceMinor": 850000, "minNights": 1,
                        "bookingMode": "INSTANT", "photos": [], "amenities": [], "rules": []})");
        // Each translation and the address is trimmed; description and address appear only because
        // they were typed here.
        QTest::newRow("translations, description and address")
            << QVariantMap{{"unit-name", "Suite Atlas"},
                           {"unit-name-en", " Atlas suite "},
                           {"unit-desc", " Vue sur mer "},
                           {"unit-desc-en", "Sea view"},
                           {"unit-address", " 5 rue Didouche, Alger "},
                           {"unit-price", "8500"}}
            << QVariantMap{} << json(R"({"name": "Suite Atlas", "nameI18n": {"en": "Atlas suite"},
                        "category": "HOTEL", "description": "Vue sur mer",
                        "descriptionI18n": {"en": "Sea view"},
                        "address": "5 rue Didouche, Alger", "maxGuests": 2, "quantity": 1,
                        "priceMinor": 850000, "minNights": 1, "bookingMode": "INSTANT",
                        "photos": [], "amenities": [], "rules": []})");
        // The comma is the decimal separator, so 12500,50 gives 1250050; translations and an
        // address of only spaces are dropped from the body, not sent as empty strings.
        QTest::newRow("an apartment on request, centimes, blank translations left out")
            << QVariantMap{{"unit-name", "Dar Nour"},  {"unit-name-fr", "   "},
                           {"unit-desc-ar", "   "},    {"unit-address", "   "},
                           {"unit-price", "12500,50"}, {"unit-guests", "5"},
                           {"unit-qty", "2"},          {"unit-minNights", "3"}}
            << QVariantMap{{"unit-category", "APARTMENT"}, {"unit-mode", "REQUEST"}}
            << json(R"({"name": "Dar Nour", "nameI18n": {}, "category": "APARTMENT",
                        "maxGuests": 5, "quantity": 2, "priceMinor": 1250050, "minNights": 3,
                        "bookingMode": "REQUEST", "photos": [], "amenities": [], "rules": []})");
    }

    // Types each field and picks each drop-down from the row, saves, and requires a single POST
    // whose body equals the expected object key for key.
    void newUnitBody()
    {
        QFETCH(QVariantMap, typed);
        QFETCH(QVariantMap, chosen);
        QFETCH(QJsonObject, expected);
        testrig::ScreenRig r;
        openPage(r);
        const testrig::Probe in = openForm(r);
        // A new unit shows the address field but neither the bookable checkbox nor the
        // housekeeping counters, which only an edited unit offers.
        QCOMPARE(in.text(QStringLiteral("dialog-title")), QStringLiteral("Add unit"));
        QVERIFY(in.shown(QStringLiteral("unit-address")));
        QVERIFY(!in.shown(QStringLiteral("unit-active")));
        QVERIFY(!in.shown(QStringLiteral("hk-cleaning")));
        // QVariantMap iterates in key order, so fields are filled alphabetically; the body does
        // not depend on that order.
        for (auto it = typed.cbegin(); it != typed.cend(); ++it)
            replaceText(in, it.key(), it.value().toString());
        for (auto it = chosen.cbegin(); it != chosen.cend(); ++it)
            choose(in, it.key(), it.value().toString());
        saveAndClose(in);
        // Exactly one POST: the form sends nothing before Save and never retries.
        QCOMPARE(r.http().count("POST", kUnits), 1);
        QCOMPARE(lastBody(r, "POST", kUnits), expected);
        // The controller has reloaded: the new unit has its card.
        QVERIFY(QTest::qWaitFor(
            [&] {
                // The reloaded list is expected to hold thirteen units, the new one last, and its
                // card is looked up by that unit's id.
                return r.stay->units().size() == 13 && r.shown("unit-" + r.stay->units().last().id);
            },
            2000));
    }

    // An edited unit keeps its name and category (not sent), hides the address, and sends what
    // it is bookable and its housekeeping counts.
    void editedUnitBody()
    {
        testrig::ScreenRig r;
        openPage(r);
        const testrig::Probe in = openForm(r, QStringLiteral("unit-101"));
        QCOMPARE(in.text(QStringLiteral("dialog-title")), QStringLiteral("Edit unit"));
        // Name and category are disabled for an existing unit, while the booking mode stays
        // editable.
        QVERIFY(!in.find(QStringLiteral("unit-name"))->isEnabled());
        QVERIFY(!in.find(QStringLiteral("unit-category"))->isEnabled());
        QVERIFY(in.find(QStringLiteral("unit-mode"))->isEnabled());
        QVERIFY(!in.shown(QStringLiteral("unit-address")));
        QCOMPARE(in.text(QStringLiteral("unit-price")), QStringLiteral("6500"));
        QCOMPARE(in.text(QStringLiteral("unit-name-fr")), QStringLiteral("Chambre double 101"));
        // Clearing the French name removes "fr" from nameI18n, so only "en" remains in the body.
        replaceText(in, QStringLiteral("unit-name-fr"), QString());
        // 7000,25 is sent as 700025 minor units.
        replaceText(in, QStringLiteral("unit-price"), QStringLiteral("7000,25"));
        // One press on the dirty plus moves that counter from 0 to 1, which shows up as
        // housekeeping.dirty.
        in.click(QStringLiteral("hk-dirty-plus"));
        QCOMPARE(in.text(QStringLiteral("hk-dirty")), QStringLiteral("1"));
        saveAndClose(in);
        const QString path = kUnits + QStringLiteral("/unit-101");
        QCOMPARE(r.http().count("PUT", path), 1);
        const QJsonObject body = lastBody(r, "PUT", path);
        // The whole PUT body: no name, category or address keys; description, amenities and rules
        // are the unit's stored values sent back unchanged, and active and housekeeping appear
        // only for an edit.
        QCOMPARE(body, json(R"({"nameI18n": {"en": "Double room 101"},
            "description": "غرفة هادئة تطل على الفناء، بسرير مزدوج وحمام خاص.",
            "descriptionI18n": {"fr": "Chambre calme sur cour, lit double et salle de bain privée.",
                                "en": "A quiet room on the courtyard with a double bed and its own bathroom."},
            "maxGuests": 2, "quantity": 1, "priceMinor": 700025, "minNights": 1,
            "bookingMode": "INSTANT", "photos": [],
            "amenities": ["WIFI", "AIR_CONDITIONING", "TV", "HOT_WATER"],
            "rules": [{"code": "NO_SMOKING"}], "active": true,
            "housekeeping": {"cleaning": 0, "dirty": 1}})"));
    }

    // What the form refuses is never sent; the form stays open with what was typed.
    void refusals_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("blank name") << "unit-name"
                                    << "   " << false;
        // 0,99 is 99 minor units, below the one-dinar floor that the next row accepts as 100.
        QTest::newRow("99 centimes") << "unit-price"
                                     << "0,99" << false;
        QTest::newRow("one dinar") << "unit-price"
                                   << "1" << true;
        QTest::newRow("not an amount") << "unit-price"
                                       << "12a" << false;
        QTest::newRow("no price") << "unit-price"
                                  << "" << false;
        QTest::newRow("no guests") << "unit-guests"
                                   << "0" << false;
        QTest::newRow("no copies") << "unit-qty"
                                   << "0" << false;
        QTest::newRow("no nights") << "unit-minNights"
                                   << "0" << false;
        // Counts must be whole numbers, so 1.5 is refused even though it parses as a number.
        QTest::newRow("a fraction of a night") << "unit-minNights"
                                               << "1.5" << false;
        // Surrounding spaces are trimmed before the count is read, so " 3 " passes as 3.
        QTest::newRow("counts are trimmed") << "unit-qty"
                                            << " 3 " << true;
    }

    // Starts from a valid name and price so that the field under test is the only possible cause
    // of a refusal.
    void refusals()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        testrig::ScreenRig r;
        openPage(r);
        const testrig::Probe in = openForm(r);
        replaceText(in, QStringLiteral("unit-name"), QStringLiteral("Suite Atlas"));
        replaceText(in, QStringLiteral("unit-price"), QStringLiteral("8500"));
        replaceText(in, field, text);
        in.click(QStringLiteral("unit-save"));
        if (accepted) {
            QVERIFY(QTest::qWaitFor([] { return !formShown(); }, 3000));
            QCOMPARE(r.http().count("POST", kUnits), 1);
            return;
        }
        // The refusal is shown at once, before anything could reach the server.
        QCOMPARE(in.text(QStringLiteral("unit-error")), QStringLiteral("Check the fields."));
        // Waits a moment so a request sent late would still be counted before the count is checked
        // to be zero.
        testing::settle(100ms);
        QCOMPARE(r.http().count("POST", kUnits), 0);
        QVERIFY(formShown());
        // The refused text stays exactly as typed, spaces included.
        QCOMPARE(in.text(field), text);
        QVERIFY(in.find(QStringLiteral("unit-save"))->isEnabled());
        // Mended, the next save goes out and clears the error.
        replaceText(in, field,
                    field == u"unit-name"    ? QStringLiteral("Suite Atlas")
                    : field == u"unit-price" ? QStringLiteral("8500")
                                             : QStringLiteral("2"));
        saveAndClose(in);
        QCOMPARE(r.http().count("POST", kUnits), 1);
    }

    // The server's refusals show in the error line; the form stays open as typed, Save usable.
    void serverRefusals_data()
    {
        // Decides whether openForm opens an empty form or the named unit.
        QTest::addColumn<QString>("unitId"); // empty: a new unit
        QTest::addColumn<QString>("code");
        // The server refuses a second unit with the same name.
        QTest::newRow("a name taken") << ""
                                      << "UNIT_EXISTS";
        // The server refuses housekeeping counts larger than the unit's quantity.
        QTest::newRow("more copies being cleaned than there are") << "unit-101"
                                                                  << "INVALID_HOUSEKEEPING";
        QTest::newRow("bookings to come") << "unit-101"
                                          << "UNIT_HAS_BOOKINGS";
        QTest::newRow("no reply") << ""
                                  << "NETWORK";
    }

    void serverRefusals()
    {
        QFETCH(QString, unitId);
        QFETCH(QString, code);
        testrig::ScreenRig r;
        openPage(r);
        const testrig::Probe in = openForm(r, unitId);
        // A new unit gets a name the demo data already uses, plus a valid price, so that only the
        // server can refuse it.
        if (unitId.isEmpty()) {
            // The demo has this name already.
            replaceText(in, QStringLiteral("unit-name"), QStringLiteral("غرفة مزدوجة 101"));
            replaceText(in, QStringLiteral("unit-price"), QStringLiteral("8500"));
        } else if (code == u"INVALID_HOUSEKEEPING") {
            // unit-101 has a quantity of 1, as its edit body shows; one being cleaned plus one
            // dirty makes 2, which the server rejects.
            in.click(QStringLiteral("hk-cleaning-plus"));
            in.click(QStringLiteral("hk-dirty-plus"));
        } else {
            // The unit has stays to come: it cannot stop being bookable.
            in.find<QCheckBox>(QStringLiteral("unit-active"))->setChecked(false);
        }
        // Only the new-unit case sends a POST, so the NETWORK row, with its empty unitId, drops
        // that create request.
        if (code == u"NETWORK")
            r.http().intercept("POST", kUnits, CannedReply::dropped());
        in.click(QStringLiteral("unit-save"));
        QVERIFY(QTest::qWaitFor([&] { return in.shown(QStringLiteral("unit-error")); }, 3000));
        // Each code maps to the English text that errorText gives it, so the check follows the
        // translation table rather than fixed wording.
        QCOMPARE(in.text(QStringLiteral("unit-error")), en(code));
        QVERIFY(formShown());
        QVERIFY(in.find(QStringLiteral("unit-save"))->isEnabled());
    }

    // The minus of a counter is off at 0; the plus has no limit.
    void housekeepingCounters()
    {
        testrig::ScreenRig r;
        openPage(r);
        const testrig::Probe in = openForm(r, QStringLiteral("unit-101"));
        QVERIFY(!in.find(QStringLiteral("hk-cleaning-minus"))->isEnabled());
        // Twelve presses land at 12 with no upper limit, and the minus becomes enabled once the
        // count is above 0.
        for (int i = 0; i < 12; ++i)
            in.click(QStringLiteral("hk-cleaning-plus"));
        QCOMPARE(in.text(QStringLiteral("hk-cleaning")), QStringLiteral("12"));
        QVERIFY(in.find(QStringLiteral("hk-cleaning-minus"))->isEnabled());
        in.click(QStringLiteral("hk-cleaning-minus"));
        QCOMPARE(in.text(QStringLiteral("hk-cleaning")), QStringLiteral("11"));
        // The accessible name joins the action and the counter's title with a middle dot.
        QCOMPARE(in.find(QStringLiteral("hk-cleaning-plus"))->accessibleName(),
                 QStringLiteral("Increase · Being cleaned"));
    }

    // Save is off while it runs: a double click creates one unit.
    void doubleClickSavesOnce()
    {
        testrig::ScreenRig r;
        openPage(r);
        const testrig::Probe in = openForm(r);
        replaceText(in, QStringLiteral("unit-name"), QStringLiteral("Suite Atlas"));
        replaceText(in, QStringLiteral("unit-price"), QStringLiteral("8500"));
        // Holds the next create request so the save stays in flight while more clicks arrive.
        r.http().holdNext("POST", kUnits);
        auto *save = in.find<BusyButton>(QStringLiteral("unit-save"));
        // A double click followed by one more click: three presses on Save.
        QTest::mouseDClick(save, Qt::LeftButton, {}, save->rect().center());
        save->click();
        // Only one request ever reaches the hold, so the extra presses were ignored while Save was
        // busy.
        QVERIFY(QTest::qWaitFor([&] { return r.http().heldCount() == 1; }, 2000));
        QVERIFY(save->isBusy());
        // The form cannot be closed while the save runs: its outcome is always shown.
        QVERIFY(!in.find(QStringLiteral("unit-form-cancel"))->isEnabled());
        // Releasing the held request lets the save finish and close the form; the count then
        // confirms a single POST.
        r.http().releaseHeld();
        QVERIFY(QTest::qWaitFor([] { return !formShown(); }, 3000));
        QCOMPARE(r.http().count("POST", kUnits), 1);
    }

    // Photos are uploaded as they are picked, made cover and removed; the body carries the list
    // in its order.
    void photos()
    {
        testrig::ScreenRig r;
        // The shared Picks object stands in for the image dialog that the page opens when
        // photo-add is pressed.
        auto picks = std::make_shared<Picks>();
        openPage(r, picks);
        const testrig::Probe in = openForm(r, QStringLiteral("unit-102"));
        // Each add uploads at once and must show tile photo-i before the next one; the server
        // names the uploads img-1 to img-4 in order.
        for (int i = 0; i < 4; ++i) {
            in.click(QStringLiteral("photo-add"));
            QVERIFY(in.waitShown(QStringLiteral("photo-") + QString::number(i)));
        }
        QCOMPARE(r.http().count("POST", kImages), 4);
        const QJsonArray uploaded{"/media/img-1.png", "/media/img-2.png", "/media/img-3.png",
                                  "/media/img-4.png"};
        QVERIFY(in.shown(QStringLiteral("photo-cover-badge")));
        // Moves the fourth photo to the front and shifts the others back: 4, 1, 2, 3.
        in.click(QStringLiteral("photo-cover-3"));  // the fourth: 4, 1, 2, 3
        // Index 1 is now the first upload, so 4, 2, 3 remain.
        in.click(QStringLiteral("photo-remove-1")); // then without the first upload: 4, 2, 3
        // With three photos the tiles are photo-0 to photo-2, so photo-3 must disappear.
        QVERIFY(in.waitShown(QStringLiteral("photo-3"), false));
        saveAndClose(in);
        // The body lists the URLs in the form's final order.
        QCOMPARE(lastBody(r, "PUT", kUnits + QStringLiteral("/unit-102")).value("photos"),
                 QJsonArray({uploaded[3], uploaded[1], uploaded[2]}));
        // The page's card shows the new cover.
        QVERIFY(
            QTest::qWaitFor([&] { return r.shown(QStringLiteral("unit-cover-unit-102")); }, 2000));
    }

    // Ten photos at most: then the strip offers no add tile.
    void tenPhotos()
    {
        testrig::ScreenRig r;
        openPage(r);
        const testrig::Probe in = openForm(r);
        for (int i = 0; i < 10; ++i) {
            in.click(QStringLiteral("photo-add"));
            QVERIFY(in.waitShown(QStringLiteral("photo-") + QString::number(i)));
        }
        // The add tile disappears once ten photos are in the strip.
        QVERIFY(in.waitShown(QStringLiteral("photo-add"), false));
        // Each of the ten picks was uploaded exactly once.
        QCOMPARE(r.http().count("POST", kImages), 10);
    }

    // A failed upload leaves the list as it was and says why; the next upload clears that.
    void uploadFailures_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("status"); // 0: the development server's own answer
        QTest::addColumn<QString>("code");
        // Status 0 leaves the request to the development server, which refuses the plain text
        // itself.
        QTest::newRow("not an image") << QByteArray("plain text") << 0 << "UNSUPPORTED_FILE";
        QTest::newRow("too large") << pngBytes() << 413 << "PAYLOAD_TOO_LARGE";
        QTest::newRow("limit reached") << pngBytes() << 400 << "TOO_MANY_IMAGES";
        QTest::newRow("no reply") << pngBytes() << -1 << "NETWORK";
        QTest::newRow("something else") << pngBytes() << 500 << "INTERNAL";
    }

    void uploadFailures()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, status);
        QFETCH(QString, code);
        testrig::ScreenRig r;
        auto picks = std::make_shared<Picks>();
        picks->next = PickedImage{QStringLiteral("picked.png"), bytes};
        openPage(r, picks);
        const testrig::Probe in = openForm(r);
        // A positive status gets a canned error with that code, a negative one has its request
        // dropped, and 0 is left alone.
        if (status > 0)
            r.http().intercept("POST", kImages, CannedReply::error(status, code));
        else if (status < 0)
            r.http().intercept("POST", kImages, CannedReply::dropped());
        in.click(QStringLiteral("photo-add"));
        QVERIFY(in.waitShown(QStringLiteral("photo-error")));
        QCOMPARE(in.text(QStringLiteral("photo-error")),
                 photoErrorText(MoreStrings::forLanguage("en"), code));
        // The failed upload adds no tile, and the add tile stays usable for another try.
        QVERIFY(!in.shown(QStringLiteral("photo-0")));
        QVERIFY(in.find(QStringLiteral("photo-add"))->isEnabled());
        // Replaces the failing interception with a success so the retry shows that a good upload
        // clears the error.
        r.http().intercept("POST", kImages, CannedReply::ok(QJsonObject{{"url", "/media/x.png"}}));
        in.click(QStringLiteral("photo-add"));
        QVERIFY(in.waitShown(QStringLiteral("photo-0")));
        QVERIFY(!in.shown(QStringLiteral("photo-error")));
    }

    // A cancelled image dialog changes nothing and says nothing.
    void cancelledPick()
    {
        testrig::ScreenRig r;
        auto picks = std::make_shared<Picks>();
        // An empty next pick makes the fake dialog act as if cancelled.
        picks->next.reset();
        openPage(r, picks);
        const testrig::Probe in = openForm(r);
        in.click(QStringLiteral("photo-add"));
        // asked counts how often the dialog was opened, which proves the click reached it before
        // the test checks that nothing else happened.
        QVERIFY(QTest::qWaitFor([&] { return picks->asked == 1; }, 2000));
        testing::settle(100ms);
        QCOMPARE(r.http().count("POST", kImages), 0);
        QVERIFY(!in.shown(QStringLiteral("photo-0")));
        QVERIFY(!in.shown(QStringLiteral("photo-error")));
    }

    // A Save pressed while a photo is still uploading waits for it: the unit carries the photo.
    // If that upload fails, nothing is saved and the photo's error shows.
    void saveDuringUpload_data()
    {
        QTest::addColumn<bool>("uploadFails");
        QTest::newRow("the upload succeeds") << false;
        QTest::newRow("the upload fails") << true;
    }

    void saveDuringUpload()
    {
        QFETCH(bool, uploadFails);
        testrig::ScreenRig r;
        openPage(r);
        const testrig::Probe in = openForm(r, QStringLiteral("unit-103"));
        // The error interception is set before the hold, so the held request is answered with that
        // error once released.
        if (uploadFails)
            r.http().intercept("POST", kImages, CannedReply::error(500, "INTERNAL"));
        r.http().holdNext("POST", kImages);
        in.click(QStringLiteral("photo-add"));
        QVERIFY(QTest::qWaitFor([&] { return r.http().heldCount() == 1; }, 2000));
        // While the upload is held, the add tile shows a busy state.
        QVERIFY(in.shown(QStringLiteral("photo-add-busy")));
        in.click(QStringLiteral("unit-save"));
        // Gives the form time to send a PUT if it were not waiting; none must appear.
        testing::settle(150ms);
        auto *save = in.find<BusyButton>(QStringLiteral("unit-save"));
        QVERIFY(save->isBusy());
        QCOMPARE(r.http().count("PUT", kUnits + QStringLiteral("/unit-103")), 0);
        // Releasing the upload lets the waiting save go on, or end if the upload failed.
        r.http().releaseHeld();
        if (uploadFails) {
            QVERIFY(in.waitShown(QStringLiteral("photo-error")));
            // After a failed upload the save stops being busy without sending the unit, and the
            // form stays open.
            QVERIFY(QTest::qWaitFor([&] { return !save->isBusy(); }, 2000));
            testing::settle(100ms);
            QCOMPARE(r.http().count("PUT", kUnits + QStringLiteral("/unit-103")), 0);
            QVERIFY(formShown());
            return;
        }
        QVERIFY(QTest::qWaitFor([] { return !formShown(); }, 3000));
        // The unit's photos list contains the photo whose upload was still running when Save was
        // pressed.
        QCOMPARE(lastBody(r, "PUT", kUnits + QStringLiteral("/unit-103")).value("photos"),
                 QJsonArray({"/media/img-1.png"}));
    }

    // A rule's value survives unticking and ticking again; the rules go in catalogue order,
    // a number at most three characters, an empty value left out.
    void rulesTickedUntickedTicked()
    {
        testrig::ScreenRig r;
        openPage(r);
        const testrig::Probe in = openForm(r);
        replaceText(in, QStringLiteral("unit-name"), QStringLiteral("Suite Atlas"));
        replaceText(in, QStringLiteral("unit-price"), QStringLiteral("8500"));
        QVERIFY(!in.shown(QStringLiteral("rule-value-MIN_AGE")));
        // QUIET_HOURS is ticked before MIN_AGE, yet the body lists MIN_AGE first, which shows that
        // rules follow catalogue order rather than tick order.
        in.find<QCheckBox>(QStringLiteral("rule-QUIET_HOURS"))->setChecked(true);
        in.find<QCheckBox>(QStringLiteral("rule-MIN_AGE"))->setChecked(true);
        QVERIFY(in.shown(QStringLiteral("rule-value-MIN_AGE")));
        // A number value takes at most three characters, so of 2105 only 210 is kept.
        in.type(QStringLiteral("rule-value-MIN_AGE"), QStringLiteral("2105"));
        QCOMPARE(in.text(QStringLiteral("rule-value-MIN_AGE")), QStringLiteral("210"));
        // Unticking hides the value field, and ticking again brings back 210.
        in.find<QCheckBox>(QStringLiteral("rule-MIN_AGE"))->setChecked(false);
        QVERIFY(!in.shown(QStringLiteral("rule-value-MIN_AGE")));
        in.find<QCheckBox>(QStringLiteral("rule-MIN_AGE"))->setChecked(true);
        QCOMPARE(in.text(QStringLiteral("rule-value-MIN_AGE")), QStringLiteral("210"));
        in.find<QCheckBox>(QStringLiteral("amenity-POOL"))->setChecked(true);
        in.find<QCheckBox>(QStringLiteral("amenity-WIFI"))->setChecked(true);
        saveAndClose(in);
        const QJsonObject body = lastBody(r, "POST", kUnits);
        // QUIET_HOURS was ticked with no value, so it is sent with no "value" key.
        QCOMPARE(body.value("rules"),
                 QJsonArray({QJsonObject{{"code", "MIN_AGE"}, {"value", "210"}},
                             QJsonObject{{"code", "QUIET_HOURS"}}}));
        // Amenities are listed in the order they were ticked.
        QCOMPARE(body.value("amenities"), QJsonArray({"POOL", "WIFI"}));
    }

    // Codes the catalogue no longer lists stay with the unit: amenities and rules alike.
    void retiredCodesKept()
    {
        testrig::ScreenRig r;
        openPage(r);
        const testrig::Probe in = openForm(r, QStringLiteral("unit-a1"));
        // NO_MUSIC is stored on the unit but has no checkbox because the catalogue does not list
        // it.
        QVERIFY(!in.shown(QStringLiteral("rule-NO_MUSIC")));
        QCOMPARE(in.text(QStringLiteral("rule-value-QUIET_HOURS")),
                 QStringLiteral("22:00 - 07:00"));
        in.find<QCheckBox>(QStringLiteral("rule-NO_PARTIES"))->setChecked(false);
        in.find<QCheckBox>(QStringLiteral("amenity-WIFI"))->setChecked(false);
        saveAndClose(in);
        const QJsonObject body = lastBody(r, "PUT", kUnits + QStringLiteral("/unit-a1"));
        // Unticked rules and amenities drop out, while the unlisted NO_MUSIC stays at the end and
        // QUIET_HOURS keeps its stored value.
        QCOMPARE(body.value("rules"),
                 QJsonArray({QJsonObject{{"code", "QUIET_HOURS"}, {"value", "22:00 - 07:00"}},
                             QJsonObject{{"code", "NO_MUSIC"}}}));
        QCOMPARE(body.value("amenities"), QJsonArray({"KITCHEN", "WASHER", "BALCONY", "NEAR_SEA",
                                                      "PARKING", "SATELLITE_TV"}));
    }

    // The form is filled once: a poll that brings other values does not touch what is typed.
    void pollsLeaveTheFormAlone()
    {
        testrig::ScreenRig r;
        openPage(r);
        const testrig::Probe in = openForm(r, QStringLiteral("unit-104"));
        replaceText(in, QStringLiteral("unit-price"), QStringLiteral("9999"));
        // Changes the unit on the server and refreshes the controller, as a poll would, while the
        // form is open.
        testing::run(r.client->putJson(kUnits + QStringLiteral("/unit-104"),
                                       QJsonObject{{"priceMinor", 123400}}));
        testing::run(r.stay->refresh());
        // The price typed in the form survives the refresh.
        QCOMPARE(in.text(QStringLiteral("unit-price")), QStringLiteral("9999"));
        QVERIFY(formShown());
    }

    void accessibleNames()
    {
        testrig::ScreenRig r;
        openPage(r);
        const testrig::Probe in = openForm(r, QStringLiteral("unit-101"));
        QCOMPARE(in.find(QStringLiteral("unit-save"))->accessibleName(), QStringLiteral("Save"));
        QCOMPARE(in.find(QStringLiteral("unit-name-fr"))->accessibleName(),
                 QStringLiteral("Name · Français"));
        QCOMPARE(in.find(QStringLiteral("unit-mode"))->accessibleName(),
                 QStringLiteral("Booking mode"));
        // A rule's value field does not exist until the rule is ticked.
        QCOMPARE(in.find(QStringLiteral("rule-value-QUIET_HOURS")) ? 1 : 0, 0);
        in.find<QCheckBox>(QStringLiteral("rule-QUIET_HOURS"))->setChecked(true);
        QCOMPARE(in.find(QStringLiteral("rule-value-QUIET_HOURS"))->accessibleName(),
                 QStringLiteral("Value · Quiet hours"));
    }

    // The form drawn in Arabic and French, light and dark, for a unit with a long Arabic name.
    void screenshots_data()
    {
        // Supplies the language and dark columns that screenshots fetches, for the two languages
        // given.
        testrig::screenshotRows({QStringLiteral("ar"), QStringLiteral("fr")});
    }

    void screenshots()
    {
        QFETCH(QString, language);
        QFETCH(bool, dark);
        testrig::ScreenRig r({.language = language, .dark = dark, .size = {1100, 900}});
        // Gives the unit a long French name and no photos, then refreshes before openPage so that
        // the page and the form start from that state.
        testing::run(r.client->putJson(
            kUnits + QStringLiteral("/unit-s1"),
            QJsonObject{{"nameI18n", QJsonObject{{"fr", "Suite Jasmin avec terrasse et vue sur "
                                                        "la baie d'Alger"}}},
                        {"photos", QJsonArray()}}));
        testing::run(r.stay->refresh());
        openPage(r);
        const testrig::Probe in = openForm(r, QStringLiteral("unit-s1"));
        in.find<QCheckBox>(QStringLiteral("rule-QUIET_HOURS"))->setChecked(true);
        in.type(QStringLiteral("rule-value-QUIET_HOURS"), QStringLiteral("23:00"));
        QDialog *d = testrig::dialog(QStringLiteral("unit-form"));
        // The dialog must fit within 520 by 760 at this window size.
        QVERIFY(d->width() <= 520 && d->height() <= 760);
        testing::settle(100ms);
        // Each picture's file name ends with the data row's tag, so every language and theme gets
        // its own files.
        QVERIFY(testrig::saveShot(d, QStringLiteral("unit-form-") + QTest::currentDataTag()));
        auto *scroll = d->findChild<QScrollArea *>();
        // Scrolls halfway, then to the end, so the middle and the bottom of the form are captured
        // as well.
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum() / 2);
        testing::settle(50ms);
        QVERIFY(
            testrig::saveShot(d, QStringLiteral("unit-form-middle-") + QTest::currentDataTag()));
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        testing::settle(50ms);
        QVERIFY(testrig::saveShot(d, QStringLiteral("unit-form-end-") + QTest::currentDataTag()));
    }
};

QTEST_MAIN(TestUnitForm)
#include "tst_unit_form.moc"
