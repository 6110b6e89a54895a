/*
 * Exercises the development server's unit endpoints directly through the rig's client, without any
 * screen. createRefusals changes one key of a known-good unit body per row and checks the error
 * code the server returns. It also checks that the unit count is unchanged when a body is refused.
 * needsUnitsEdit checks the permission refusal. fieldsKept checks that a partial write keeps
 * omitted keys and that a refused edit is applied not at all.
 */
#include "data/api_exception.h"
#include "units_fixtures.h"

#include <QJsonDocument>

using namespace unitstest;

// The development server's side of the unit form: what it refuses when a unit is created or
// edited, and the form's fields kept between reads, so the screens are tried against the
// answers they must handle.
class TestUnitsServer : public QObject
{
    Q_OBJECT

    static QJsonObject json(const char *text)
    {
        // Invalid JSON yields a null document, whose object() is empty.
        return QJsonDocument::fromJson(QByteArray(text)).object();
    }

    // A body the server accepts as is; the "valid" row depends on it.
    static QJsonObject validUnit()
    {
        return json(R"({"name": "Suite Atlas", "nameI18n": {}, "category": "HOTEL",
                        "maxGuests": 2, "quantity": 1, "priceMinor": 850000, "minNights": 1,
                        "bookingMode": "INSTANT", "photos": [], "amenities": [], "rules": []})");
    }

    // Returns the ApiException code of a refused write, or "accepted" when the call does not
    // throw. Any method other than POST is sent as PUT.
    static QString refusalOf(testrig::ScreenRig &r, const QByteArray &method, const QString &path,
                             const QJsonObject &body)
    {
        try {
            if (method == "POST")
                testing::run(r.client->postJson(path, body));
            else
                testing::run(r.client->putJson(path, body));
        } catch (const ApiException &e) {
            return e.code;
        }
        return QStringLiteral("accepted");
    }

    static QJsonObject unitOf(testrig::ScreenRig &r, const QString &id)
    {
        // Reads the full list and scans it; returns an empty object when no unit has the id.
        for (const QJsonValue &u : testing::run(r.client->getJson(kUnits)).toArray()) {
            if (u.toObject().value("id") == id)
                return u.toObject();
        }
        return {};
    }

private Q_SLOTS:
    void createRefusals_data()
    {
        QTest::addColumn<QString>("key");
        // A null QJsonValue, as in the "no name" row, also removes the key, since the test checks
        // isNull as well as isUndefined.
        QTest::addColumn<QJsonValue>("value"); // undefined: the key left out
        QTest::addColumn<QString>("code");
        QTest::newRow("valid") << "name" << QJsonValue("Suite Atlas") << "accepted";
        QTest::newRow("no name") << "name" << QJsonValue() << "VALIDATION";
        QTest::newRow("blank name") << "name" << QJsonValue("  ") << "VALIDATION";
        // The rows expect a clash with the existing Arabic name but not with the English one.
        QTest::newRow("another unit's English name")
            << "name" << QJsonValue("Double room 101") << "accepted";
        QTest::newRow("an Arabic name taken")
            << "name" << QJsonValue(QString::fromUtf8("غرفة مزدوجة 101")) << "UNIT_EXISTS";
        QTest::newRow("unknown category") << "category" << QJsonValue("VILLA") << "VALIDATION";
        // The accepted minimum price lies between 99 and 100 minor units.
        QTest::newRow("99 centimes") << "priceMinor" << QJsonValue(99) << "VALIDATION";
        QTest::newRow("one dinar") << "priceMinor" << QJsonValue(100) << "accepted";
        QTest::newRow("no guests") << "maxGuests" << QJsonValue(0) << "VALIDATION";
        QTest::newRow("half a copy") << "quantity" << QJsonValue(1.5) << "VALIDATION";
        QTest::newRow("no nights")
            << "minNights" << QJsonValue(QJsonValue::Undefined) << "VALIDATION";
        QTest::newRow("unknown mode") << "bookingMode" << QJsonValue("LATER") << "VALIDATION";
        QTest::newRow("rules not a list") << "rules" << QJsonValue("NO_SMOKING") << "VALIDATION";
        QTest::newRow("a rule without code")
            << "rules" << QJsonValue(QJsonArray{QJsonObject{{"value", "2"}}}) << "VALIDATION";
        // Eleven copies of the same path; the refusal is about the count, not duplicates.
        QTest::newRow("eleven photos")
            << "photos" << QJsonValue(QJsonArray::fromStringList(QStringList(11, "/media/a.png")))
            << "TOO_MANY_IMAGES";
        QTest::newRow("a photo that is no address")
            << "photos" << QJsonValue(QJsonArray{"/media/a.png", 7}) << "VALIDATION";
        // 1001 characters is refused.
        QTest::newRow("a long description")
            << "description" << QJsonValue(QString(1001, 'x')) << "VALIDATION";
    }

    // Checked before anything is made: a refused unit leaves nothing behind.
    void createRefusals()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QFETCH(QString, code);
        testrig::ScreenRig r;
        QJsonObject body = validUnit();
        if (value.isUndefined() || value.isNull())
            body.remove(key);
        else
            body.insert(key, value);
        QCOMPARE(refusalOf(r, "POST", kUnits, body), code);
        // The seeded data holds 12 units, so only an accepted body adds one.
        QCOMPARE(testing::run(r.client->getJson(kUnits)).toArray().size(),
                 code == u"accepted" ? 13 : 12);
    }

    // Without "units.edit" no unit is made or changed by the form.
    void needsUnitsEdit()
    {
        testrig::ScreenRig r({.start = false});
        QStringList rights = Me::allPermissions();
        rights.removeAll(QStringLiteral("units.edit"));
        r.startAs(QStringLiteral("MANAGER"), rights);
        QCOMPARE(refusalOf(r, "POST", kUnits, validUnit()), QStringLiteral("FORBIDDEN"));
        QJsonObject edit = validUnit();
        // Both writes expect FORBIDDEN, so the permission check answers before anything about the
        // body.
        edit.remove("name");
        QCOMPARE(refusalOf(r, "PUT", kUnits + "/unit-101", edit), QStringLiteral("FORBIDDEN"));
    }

    // The form's fields come back with the unit; a write that leaves a key out keeps it, and a
    // refused edit changes nothing.
    void fieldsKept()
    {
        testrig::ScreenRig r;
        QJsonObject body = validUnit();
        // Sent with surrounding spaces; the read back below expects them trimmed.
        body.insert("description", " Vue ");
        body.insert("descriptionI18n", QJsonObject{{"en", "View"}});
        body.insert("address", "5 rue Didouche");
        // GONE is expected back unchanged, so amenity codes are stored as given.
        body.insert("amenities", QJsonArray{"POOL", "GONE"});
        body.insert("rules", QJsonArray{QJsonObject{{"code", "MIN_AGE"}, {"value", "21"}}});
        body.insert("photos", QJsonArray{"/media/a.png"});
        testing::run(r.client->postJson(kUnits, body));
        // Takes the new unit's id as the last in the list, which relies on created units being
        // listed last.
        const QString id =
            testing::run(r.client->getJson(kUnits)).toArray().last()["id"].toString();
        // Sends only the price; every other field must survive this write.
        testing::run(r.client->putJson(kUnits + "/" + id, QJsonObject{{"priceMinor", 900000}}));
        const QJsonObject unit = unitOf(r, id);
        QCOMPARE(unit.value("description"), QJsonValue("Vue"));
        QCOMPARE(unit.value("descriptionI18n"), QJsonValue(QJsonObject{{"en", "View"}}));
        QCOMPARE(unit.value("address"), QJsonValue("5 rue Didouche"));
        QCOMPARE(unit.value("amenities"), QJsonValue(QJsonArray{"POOL", "GONE"}));
        QCOMPARE(unit.value("rules"),
                 QJsonValue(QJsonArray{QJsonObject{{"code", "MIN_AGE"}, {"value", "21"}}}));
        QCOMPARE(unit.value("photos"), QJsonValue(QJsonArray{"/media/a.png"}));
        QCOMPARE(unit.value("priceMinor"), QJsonValue(900000));
        // The amenities change comes with invalid housekeeping, and the next check expects the
        // amenities unchanged. The refused edit is therefore applied not at all.
        QCOMPARE(refusalOf(r, "PUT", kUnits + "/" + id,
                           QJsonObject{{"amenities", QJsonArray{"WIFI"}},
                                       {"housekeeping", QJsonObject{{"cleaning", 2}}}}),
                 QStringLiteral("INVALID_HOUSEKEEPING"));
        QCOMPARE(unitOf(r, id).value("amenities"), QJsonValue(QJsonArray{"POOL", "GONE"}));
        // Same with a valid price next to a bad photo: the price stays at 900000.
        QCOMPARE(refusalOf(r, "PUT", kUnits + "/" + id,
                           QJsonObject{{"priceMinor", 950000}, {"photos", QJsonArray{7}}}),
                 QStringLiteral("VALIDATION"));
        QCOMPARE(unitOf(r, id).value("priceMinor"), QJsonValue(900000));
    }
};

QTEST_MAIN(TestUnitsServer)
#include "tst_units_server.moc"
