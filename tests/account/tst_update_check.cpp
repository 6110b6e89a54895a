// The update check against the development server's manifest and a scripted one, and its bar.
#include "state/update_controller.h"
#include "support/fake_server.h"
#include "support/screen_rig.h"
#include "theme/qm_theme.h"
#include "ui/account/update_banner.h"

#include <QDesktopServices>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Runs one check and notes how long it took.
QCoro::Task<> timedCheck(UpdateController *updates, const QElapsedTimer *clock, qint64 *elapsed)
{
    // The time is read only once the check has ended, whether it got an answer or gave up.
    co_await updates->check();
    *elapsed = clock->elapsed();
}

} // namespace

// Catches what the bar hands to the system browser.
class OpenedUrls : public QObject
{
    Q_OBJECT
public:
    // Each address the desktop services hand to open, in call order.
    QList<QUrl> urls;
public Q_SLOTS:
    // Named as the slot in setUrlHandler, which calls it by name.
    void open(const QUrl &url) { urls.append(url); }
};

class TestUpdateCheck : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    // Recreated in each init over one file in the temporary directory, so a second controller in
    // the same test reads what the first one stored.
    std::shared_ptr<QSettings> prefs;

    std::unique_ptr<UpdateController> controller(const QString &manifest)
    {
        auto updates = std::make_unique<UpdateController>(QUrl(manifest));
        updates->setPreferences(prefs);
        // The first value is the interval between periodic checks and the second is the time limit
        // of one check; 6 h keeps periodic checks from running during a test.
        updates->setTiming(std::chrono::hours(6), 300ms);
        return updates;
    }

    static void offer(testrig::ScreenRig &rig, const QString &version)
    {
        const QJsonObject body{{"version", version}};
        // Posts the version to the rig's development server; the checks below then expect its
        // manifest to offer that version.
        testing::run(rig.client->postJson(u"/dev/update"_s, body));
    }

private Q_SLOTS:
    void init()
    {
        // The check does nothing in test mode; these tests are about the check itself.
        qunsetenv("QUELMAR_TEST_MODE");
        prefs = std::make_shared<QSettings>(dir.filePath(u"prefs.ini"_s), QSettings::IniFormat);
        // Clearing the file means each test starts with no postponed version.
        prefs->clear();
    }

    void cleanup()
    {
        // Turns test mode back on once init has switched it off for the test.
        qputenv("QUELMAR_TEST_MODE", "1");
        prefs.reset();
    }

    // A newer version shows the bar; "Later" hides it for that version, also after a restart;
    // a still newer one brings it back.
    void laterIsRememberedForThatVersion()
    {
        testrig::ScreenRig rig(
            testrig::Options{.size = QSize(700, 900), .start = false, .phone = {}});
        const QString manifest = rig.server->baseUrl() + u"/download/stay-latest.json"_s;
        offer(rig, u"1.2.0"_s);
        auto updates = controller(manifest);
        auto *banner = new UpdateBanner(updates.get());
        rig.show(banner);
        // Expects the bar to stay hidden until a check has found an offer.
        QVERIFY(!banner->isVisible());
        testing::run(updates->start());
        QVERIFY(updates->show());
        QVERIFY(banner->isVisible());
        QCOMPARE(rig.text(u"update-text"_s),
                 u"A new Quelmar Stay version is available: \u20661.2.0\u2069"_s);
        QCOMPARE(rig.text(u"update-later"_s), u"Later"_s);
        QCOMPARE(rig.text(u"update-download"_s), u"Download"_s);

        OpenedUrls opened;
        // Routes https addresses to opened instead of the system browser; the handler is removed
        // straight after the click.
        QDesktopServices::setUrlHandler(u"https"_s, &opened, "open");
        rig.click(u"update-download"_s);
        QDesktopServices::unsetUrlHandler(u"https"_s);
        // The download address is expected to carry the offered version, 1.2.0.
        QCOMPARE(opened.urls,
                 QList<QUrl>{QUrl(u"https://quelmar.example/download/QuelmarStay-1.2.0.exe"_s)});

        rig.click(u"update-later"_s);
        QTRY_VERIFY(!banner->isVisible());
        // "Later" stores the postponed version under kDismissedKey.
        QCOMPARE(prefs->value(UpdateController::kDismissedKey).toString(), u"1.2.0"_s);
        testing::run(updates->check());
        // Checking again and finding the same version keeps the bar hidden.
        QVERIFY(!updates->show());

        // A restart remembers the postponed version.
        auto restarted = controller(manifest);
        testing::run(restarted->start());
        // The version is still offered, yet not shown, because it matches the stored postponed
        // one.
        QCOMPARE(restarted->offeredVersion(), u"1.2.0"_s);
        QVERIFY(!restarted->show());
        offer(rig, u"1.3.0"_s);
        testing::run(restarted->check());
        // 1.3.0 differs from the postponed 1.2.0, so the bar is shown again.
        QVERIFY(restarted->show());
        restarted->dispose();
        updates->dispose();
    }

    void manifestsThatOfferNothing_data()
    {
        QTest::addColumn<QJsonObject>("manifest");
        // "same version" offers 1.0.0, which is expected not to count as newer.
        QTest::newRow("same version") << QJsonObject{{"version", "1.0.0"}, {"url", "https://x/y"}};
        QTest::newRow("plain http address")
            << QJsonObject{{"version", "1.2.0"}, {"url", "http://quelmar.example/y"}};
        QTest::newRow("version not text") << QJsonObject{{"version", 2}, {"url", "https://x/y"}};
        // A manifest with no url offers nothing, even with a newer version.
        QTest::newRow("no address") << QJsonObject{{"version", "1.2.0"}};
    }

    void manifestsThatOfferNothing()
    {
        QFETCH(QJsonObject, manifest);
        FakeServer server;
        server.on("GET", u"/m"_s, CannedReply::ok(manifest));
        auto updates = controller(server.baseUrl() + u"/m"_s);
        testing::run(updates->start());
        // Exactly one request: start checks once, and the 6 h interval keeps any second check
        // away.
        QCOMPARE(server.count("GET", u"/m"_s), 1);
        QVERIFY(!updates->show());
        QCOMPARE(updates->offeredVersion(), std::nullopt);
    }

    // A failing check keeps the earlier offer; the request carries no token.
    void failuresKeepTheOffer_data()
    {
        QTest::addColumn<int>("kind");
        // 0 answers 404, 1 answers only after 5 s, 2 answers with broken JSON; the number picks
        // the second reply at the branch below.
        QTest::newRow("404") << 0;
        QTest::newRow("time limit") << 1;
        QTest::newRow("not JSON") << 2;
    }

    void failuresKeepTheOffer()
    {
        QFETCH(int, kind);
        FakeServer server;
        const QJsonObject offer{{"version", "1.1.0"}, {"url", "https://quelmar.example/a"}};
        const QJsonObject later{{"version", "1.4.0"}, {"url", "https://quelmar.example/b"}};
        // The first reply, to start, is always the good offer; only the reply to the next check
        // fails.
        QList<CannedReply> replies{CannedReply::ok(offer)};
        if (kind == 0)
            replies.append(CannedReply::error(404, u"NOT_FOUND"_s));
        else if (kind == 1)
            replies.append(CannedReply::ok(later).after(5s));
        else
            replies.append(CannedReply::raw(200, "{\"version\": "));
        server.onSequence("GET", u"/m"_s, replies);
        auto updates = controller(server.baseUrl() + u"/m"_s);
        testing::run(updates->start());
        QCOMPARE(updates->offeredVersion(), u"1.1.0"_s);
        // The first request, the check made by start, carries no authorization header.
        QVERIFY(!server.requests().first().hasHeader("authorization"));
        QElapsedTimer timer;
        timer.start();
        testing::run(updates->check());
        // Gave up at its limit, long before the late answer (room left for a loaded machine).
        QVERIFY(timer.elapsed() < 4500);
        // One request from start and one from check.
        QCOMPARE(server.count("GET", u"/m"_s), 2);
        QCOMPARE(updates->offeredVersion(), u"1.1.0"_s);
        // The failed check leaves the earlier download address in place as well.
        QCOMPARE(updates->downloadUrl(), u"https://quelmar.example/a"_s);
        QVERIFY(updates->show());
    }

    // A check gives up at its time limit, never before (a coarse timer may end it 5% early).
    void checkWaitsItsWholeLimit()
    {
        FakeServer server;
        const QJsonObject offer{{"version", "1.1.0"}, {"url", "https://quelmar.example/a"}};
        server.on("GET", u"/m"_s, CannedReply::ok(offer).after(5s));
        // One check, with its own controller, its own time limit and the time it took; elapsed
        // stays at -1 until the check ends.
        struct Check
        {
            std::unique_ptr<UpdateController> updates;
            qint64 limit = 0;
            qint64 elapsed = -1;
            QElapsedTimer clock;
        };
        std::vector<std::unique_ptr<Check>> checks;
        for (int i = 0; i < 12; ++i) {
            auto c = std::make_unique<Check>();
            // Limits run from 401 ms (i = 0) to 478 ms (i = 11) in 7 ms steps.
            c->limit = 401 + 7 * i;
            c->updates = controller(server.baseUrl() + u"/m"_s);
            c->updates->setTiming(std::chrono::hours(6), std::chrono::milliseconds(c->limit));
            checks.push_back(std::move(c));
        }
        for (auto &c : checks) {
            c->clock.start();
            // Started without awaiting, so all twelve checks wait on the slow reply at the same
            // time.
            timedCheck(c->updates.get(), &c->clock, &c->elapsed);
        }
        // Allows 4000 ms, well before the reply comes at 5 s, so every check must have ended by
        // giving up.
        QTRY_VERIFY_WITH_TIMEOUT(std::all_of(checks.cbegin(), checks.cend(),
                                             [](const auto &c) { return c->elapsed >= 0; }),
                                 4000);
        for (const auto &c : checks) {
            QVERIFY2(c->elapsed >= c->limit,
                     qPrintable(u"%1 ms limit ended after %2 ms"_s.arg(c->limit).arg(c->elapsed)));
            // No reply arrived in time, so no check shows anything.
            QVERIFY(!c->updates->show());
        }
    }

    void periodicChecks()
    {
        FakeServer server;
        server.on("GET", u"/m"_s, CannedReply::ok(QJsonObject{{"version", "1.0.0"}}));
        auto updates = controller(server.baseUrl() + u"/m"_s);
        // A 60 ms interval gives several periodic checks within the wait below.
        updates->setTiming(60ms, 300ms);
        testing::run(updates->start());
        // Three requests show that periodic checks are running.
        QTRY_VERIFY(server.count("GET", u"/m"_s) >= 3);
        updates->dispose();
        QVERIFY(testing::quiet(updates.get()));
        QVERIFY(!testing::ticking(updates.get()));
    }

    void nothingInTestMode()
    {
        // init turned test mode off; this test turns it back on.
        qputenv("QUELMAR_TEST_MODE", "1");
        FakeServer server;
        server.on("GET", u"/m"_s,
                  CannedReply::ok(QJsonObject{{"version", "9.0.0"}, {"url", "https://x/y"}}));
        auto updates = controller(server.baseUrl() + u"/m"_s);
        testing::run(updates->start());
        testing::run(updates->check());
        QVERIFY(testing::quiet(updates.get()));
        QVERIFY(!testing::ticking(updates.get()));
        // Test mode sends no request at all, even to a manifest that offers a far newer version.
        QCOMPARE(server.count("GET", u"/m"_s), 0);
        QVERIFY(!updates->show());
    }

    // The bar's text and buttons stand out from the navy bar in both themes and languages.
    void barReadsInBothThemes_data() { testrig::screenshotRows(); }

    void barReadsInBothThemes()
    {
        QFETCH(QString, language);
        QFETCH(bool, dark);
        testrig::ScreenRig rig(testrig::Options{.language = language,
                                                .dark = dark,
                                                .size = QSize(700, 900),
                                                .start = false,
                                                .phone = {}});
        // The version has a leading v, and the test still expects the bar to be shown.
        offer(rig, u"v1.1.0"_s);
        auto updates = controller(rig.server->baseUrl() + u"/download/stay-latest.json"_s);
        auto *banner = new UpdateBanner(updates.get());
        // A column with a stretch below holds the bar at the top, at its natural height.
        auto *page = new QWidget;
        page->setObjectName(u"page"_s);
        auto *column = new QVBoxLayout(page);
        column->addWidget(banner);
        column->addStretch();
        rig.show(page);
        testing::run(updates->start());
        QVERIFY(banner->isVisible());
        // Every contrast check below compares against the navy of the theme the bar uses.
        const QColor navy = QmThemeContext::qm(banner).navy;
        auto *text = rig.find<QLabel>(u"update-text"_s);
        // Polishing first lets the theme set the palette before it is read.
        text->ensurePolished();
        // 4.5:1 is the usual minimum contrast ratio for body text.
        QVERIFY(qmContrast(text->palette().color(QPalette::WindowText), navy) >= 4.5);
        auto *later = rig.find<QPushButton>(u"update-later"_s);
        later->ensurePolished();
        QVERIFY(qmContrast(later->palette().color(QPalette::ButtonText), navy) >= 4.5);
        // Both buttons must be at least 40 px high.
        QVERIFY(later->height() >= 40);
        QVERIFY(rig.find<QPushButton>(u"update-download"_s)->height() >= 40);
        // The window is resized before the screenshot is taken.
        rig.window->resize(900, 300);
        rig.screenshot(u"update-banner"_s);
        updates->dispose();
    }
};

// A full application object, since the tests show widgets.
QTEST_MAIN(TestUpdateCheck)
#include "tst_update_check.moc"
