/*
 * Checks how Env reads config.json from a directory: the API address it accepts or replaces with
 * the built-in default, and the update manifest address it takes from the file or derives from the
 * API host. Each row writes the file into a fresh temporary directory, or leaves it out, then
 * calls Env::load on that directory and reads both values back. init resets Env before every row,
 * so nothing loaded by one row leaks into the next.
 */
#include "config/env.h"
#include "config/test_mode.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestEnv : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { Env::resetToDefaults(); }

    void configFile_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("apiUrl");
        QTest::addColumn<QString>("updateUrl"); // empty: none

        // Every refused or unreadable file leaves this default in place.
        const QString def = QString::fromLatin1(Env::kDefaultApiUrl);
        QTest::newRow("no file") << false << QByteArray() << def << QString();
        // A leading UTF-8 byte-order mark is skipped and all trailing slashes are stripped. An
        // api. host maps to a manifest on the bare domain.
        QTest::newRow("byte-order mark, api host, three slashes")
            << true << QByteArray("\xEF\xBB\xBF{\"apiUrl\":\"https://api.quelmar.dz/v1///\"}")
            << "https://api.quelmar.dz/v1"
            << "https://quelmar.dz/download/stay-latest.json";
        // A test-api. host maps to a manifest on a test. host.
        QTest::newRow("test-api host")
            << true << QByteArray("{\"apiUrl\":\"https://test-api.quelmar.dz/v1\"}")
            << "https://test-api.quelmar.dz/v1"
            << "https://test.quelmar.dz/download/stay-latest.json";
        // The derived manifest address keeps the domain but not the port of the API address.
        QTest::newRow("explicit port is dropped from the manifest")
            << true << QByteArray("{\"apiUrl\":\"https://api.quelmar.dz:8443/v1\"}")
            << "https://api.quelmar.dz:8443/v1"
            << "https://quelmar.dz/download/stay-latest.json";
        QTest::newRow("other host derives nothing")
            << true << QByteArray("{\"apiUrl\":\"https://stay.quelmar.dz/v1\"}")
            << "https://stay.quelmar.dz/v1" << QString();
        // Only lower-case schemes are taken. Any other scheme, or a value that is not a string,
        // falls back to the default with no manifest.
        QTest::newRow("other scheme")
            << true << QByteArray("{\"apiUrl\":\"ftp://api.x.dz/v1\"}") << def << QString();
        QTest::newRow("scheme in capitals")
            << true << QByteArray("{\"apiUrl\":\"HTTPS://api.x.dz/v1\"}") << def << QString();
        QTest::newRow("number") << true << QByteArray("{\"apiUrl\":42}") << def << QString();
        // Plain http is accepted only for a loopback host, whether given by name or as the IPv6
        // loopback address.
        QTest::newRow("plain http to another machine is refused")
            << true << QByteArray("{\"apiUrl\":\"http://192.168.1.20:8787/v1\"}") << def
            << QString();
        QTest::newRow("plain http to localhost")
            << true << QByteArray("{\"apiUrl\":\"http://localhost:9000/v1/\"}")
            << "http://localhost:9000/v1" << QString();
        QTest::newRow("plain http to ::1")
            << true << QByteArray("{\"apiUrl\":\"http://[::1]:9000/v1\"}") << "http://[::1]:9000/v1"
            << QString();
        // An http updateUrl is ignored, and the manifest is derived from the API host as if the
        // key were absent.
        QTest::newRow("plain-http update address ignored")
            << true
            << QByteArray(
                   "{\"apiUrl\":\"https://api.x.dz/v1\",\"updateUrl\":\"http://x.dz/u.json\"}")
            << "https://api.x.dz/v1"
            << "https://x.dz/download/stay-latest.json";
        // An https updateUrl is used as written, trailing slash included, unlike apiUrl.
        QTest::newRow("configured update address wins, unchanged")
            << true
            << QByteArray("{\"apiUrl\":\"https://api.x.dz/v1\",\"updateUrl\":\"https://cdn.x.dz/"
                          "m.json/\"}")
            << "https://api.x.dz/v1"
            << "https://cdn.x.dz/m.json/";
        // The two addresses are checked separately, so a bad apiUrl does not discard a good
        // updateUrl.
        QTest::newRow("bad api address, good update address")
            << true
            << QByteArray("{\"apiUrl\":\"gopher://x\",\"updateUrl\":\"https://u.dz/m.json\"}")
            << def << "https://u.dz/m.json";
        // A top-level array, cut-off JSON or bytes that are not UTF-8 make the whole file
        // unreadable.
        QTest::newRow("array") << true << QByteArray("[{\"apiUrl\":\"https://api.x.dz/v1\"}]")
                               << def << QString();
        QTest::newRow("cut off") << true << QByteArray("{\"apiUrl\":\"https://api.x.dz/v1") << def
                                 << QString();
        QTest::newRow("not UTF-8")
            << true << QByteArray("{\"apiUrl\":\"https://api.x.dz/v1\xff\"}") << def << QString();
    }

    void configFile()
    {
        QFETCH(bool, present);
        QFETCH(QByteArray, content);
        QFETCH(QString, apiUrl);
        QFETCH(QString, updateUrl);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        if (present) {
            QFile f(dir.filePath(QStringLiteral("config.json")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        // Without the file, load must still leave the defaults set by init.
        Env::load(dir.path());
        QCOMPARE(Env::apiUrl(), apiUrl);
        QCOMPARE(Env::updateUrl().value_or(QString()), updateUrl);
    }

    void testModeFollowsTheVariable()
    {
        // Sets, clears, then sets the variable again, so the slot ends with test mode on.
        qputenv(kTestModeVariable, "1");
        QVERIFY(isTestMode());
        qunsetenv(kTestModeVariable);
        QVERIFY(!isTestMode());
        qputenv(kTestModeVariable, "1");
    }
};

QTEST_GUILESS_MAIN(TestEnv)
#include "tst_env.moc"
