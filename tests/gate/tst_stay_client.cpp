// The whole client (the object graph the program builds) against the development server.
#include "alerts/alert_fakes.h"
#include "config/env.h"
#include "data/secure_store.h"
#include "data/start_step.h"
#include "dev_server/dev_server.h"
#include "state/auth_controller.h"
#include "state/locale_controller.h"
#include "state/stay_controller.h"
#include "support/async_test.h"
#include "theme/qm_card.h"
#include "ui/desk/booking_sheet.h"
#include "ui/gate/gate.h"
#include "ui/gate/stay_app.h"
#include "ui/gate/stay_start.h"
#include "ui/home/home_screen.h"
#include "ui/login_screen.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using namespace std::chrono_literals;
using devserver::DevServer;
using devserver::DevServerOptions;
using namespace alertfakes;

namespace {
const QString kPhone = QStringLiteral("0555 12 34 56");
const QString kCode = QStringLiteral("123456");

template <typename T> T *child(QWidget *root, const QString &key)
{
    return root ? root->findChild<T *>(key) : nullptr;
}

// Clicks the first visible control with the key anywhere in the application's windows.
QPushButton *visibleButton(const QString &key)
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        for (auto *button : top->findChildren<QPushButton *>(key)) {
            if (button->isVisible())
                return button;
        }
        if (auto *self = qobject_cast<QPushButton *>(top); self && self->objectName() == key)
            return self;
    }
    return nullptr;
}
} // namespace

class TestStayClient : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevServer> server;
    std::shared_ptr<MemorySecureStore> secrets;
    QTemporaryDir prefsDir;
    std::shared_ptr<FakeSound> sound;
    std::unique_ptr<StayServices> services;
    std::unique_ptr<QWidget> window;

    StayApp *app() const { return services ? services->app.data() : nullptr; }
    Gate *gate() const { return app() ? app()->gate() : nullptr; }

    // Builds the services and the window as the program does, over the test's stores.
    void startClient()
    {
        StayStartOptions options;
        options.secureStore = secrets;
        options.preferencesFile = prefsDir.filePath(QStringLiteral("prefs.ini"));
        options.clientOptions.readRetryDelays = {};
        std::shared_ptr<FakeSound> fakeSound = sound;
        options.alertPlatform = [fakeSound](std::shared_ptr<AlertMemory> memory) {
            AlertPlatform platform;
            platform.sound = fakeSound;
            platform.notifier = std::make_shared<FakeNotifier>();
            platform.wakeLock = std::make_shared<FakeWakeLock>();
            platform.memory = std::move(memory);
            platform.tick = 20ms;
            return platform;
        };
        services = testing::run(startStay(std::move(options)));
        QVERIFY(services);
        window = std::make_unique<QWidget>();
        window->resize(1366, 820);
        auto *column = new QVBoxLayout(window.get());
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(makeStayApp(*services, window.get()));
        window->show();
    }

    void stopClient()
    {
        window.reset();
        services.reset();
        testing::drain();
    }

    void signIn()
    {
        QTRY_VERIFY_WITH_TIMEOUT(gate()->screen() == Gate::Screen::login, 5000);
        auto *phone = child<QLineEdit>(gate(), QStringLiteral("login-phone"));
        QVERIFY(phone);
        QTRY_VERIFY(phone->isVisible());
        phone->setText(kPhone);
        auto *send = child<QPushButton>(gate(), QStringLiteral("login-send"));
        QVERIFY(send);
        send->click();
        auto *code = child<QLineEdit>(gate(), QStringLiteral("login-code"));
        QVERIFY(code);
        QTRY_VERIFY_WITH_TIMEOUT(code->isVisible(), 5000);
        code->setText(kCode);
        child<QPushButton>(gate(), QStringLiteral("login-verify"))->click();
        QTRY_VERIFY_WITH_TIMEOUT(gate()->screen() == Gate::Screen::home, 5000);
    }

    HomeScreen *home() const { return qobject_cast<HomeScreen *>(gate()->current()); }

private Q_SLOTS:
    void init()
    {
        QVERIFY(prefsDir.isValid());
        // Every case starts from fresh preferences (Arabic, nothing silenced).
        QFile::remove(prefsDir.filePath(QStringLiteral("prefs.ini")));
        DevServerOptions options;
        options.port = 0;
        options.requestEvery = 0ms;
        options.signIn.fixedCode = kCode;
        server = std::make_unique<DevServer>(options);
        QVERIFY(server->isListening());
        Env::resetToDefaults();
        Env::apply(QStringLiteral("{\"apiUrl\":\"%1\"}").arg(server->baseUrl()));
        QCOMPARE(Env::apiUrl(), server->baseUrl());
        secrets = std::make_shared<MemorySecureStore>();
        sound = std::make_shared<FakeSound>();
    }

    void cleanup()
    {
        stopClient();
        server.reset();
        Env::resetToDefaults();
    }

    // Sign in, the today page, a new request rings, accepting it in the sheet confirms it on the
    // server and the tone stops.
    void signInAcceptRequestStopsAlert()
    {
        startClient();
        QCOMPARE(window->windowTitle(), QStringLiteral("كويلمار للإقامة"));
        signIn();
        StayController *stay = gate()->stay();
        QVERIFY(stay && gate()->alerts());
        QTRY_VERIFY_WITH_TIMEOUT(stay->current().has_value(), 5000);
        // A wide window opens on the calendar; the sidebar leads to today.
        QTRY_VERIFY(home()->shownPage().has_value());
        QCOMPARE(stayPageName(*home()->shownPage()), QStringLiteral("calendar"));
        QPushButton *toToday = child<QPushButton>(home(), QStringLiteral("side-today"));
        QVERIFY(toToday);
        toToday->click();
        QCOMPARE(home()->shownPage(), std::optional<StayPage>(StayPage::today));

        // The demo's requests ring at once; Stop silences them for good.
        QTRY_VERIFY_WITH_TIMEOUT(stay->hasAlert(), 5000);
        child<QPushButton>(home(), QStringLiteral("alert-banner"))->click();
        QTRY_VERIFY(!stay->hasAlert());

        server->addRequest();
        testing::run(stay->refresh());
        QTRY_VERIFY_WITH_TIMEOUT(stay->hasAlert(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!sound->plays.isEmpty(), 5000);
        QVERIFY(child<QWidget>(home(), QStringLiteral("alert-banner"))->isVisible());

        // The newest request: the one the server just added.
        QVERIFY(!stay->pending().isEmpty());
        Booking newest = stay->pending().first();
        for (const Booking &b : stay->pending()) {
            if (b.number > newest.number)
                newest = b;
        }
        const QString id = newest.id;
        auto *card = child<QWidget>(home(), QStringLiteral("pending-") + id);
        QVERIFY2(card, "the request is on the today page");
        auto *tap = card->findChild<QmCard *>();
        QVERIFY(tap);
        QTest::mouseClick(tap, Qt::LeftButton, {}, QPoint(12, 12));
        QTRY_VERIFY_WITH_TIMEOUT(visibleButton(QStringLiteral("sheet-accept")), 5000);
        visibleButton(QStringLiteral("sheet-accept"))->click();

        QTRY_VERIFY_WITH_TIMEOUT(server->market().findStay(id) &&
                                     server->market().findStay(id)->status ==
                                         QLatin1String("CONFIRMED"),
                                 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!stay->hasAlert(), 5000);
        QTRY_VERIFY(!child<QWidget>(home(), QStringLiteral("alert-banner"))->isVisible());
        const qsizetype played = sound->plays.size();
        QTRY_VERIFY(!testing::ticking(gate()->alerts())); // nothing is left to ring
        QCOMPARE(sound->plays.size(), played);
    }

    // Sign-out disposes both controllers and shows the login screen; signing in again makes new
    // ones.
    void signOutDisposesControllers()
    {
        startClient();
        signIn();
        QPointer<StayController> stay = gate()->stay();
        QPointer<AlertController> alerts = gate()->alerts();
        QTRY_VERIFY_WITH_TIMEOUT(stay->current().has_value(), 5000);

        testing::run(services->auth()->logout());
        QCOMPARE(gate()->screen(), Gate::Screen::login);
        QVERIFY(qobject_cast<LoginScreen *>(gate()->current()));
        QVERIFY(!gate()->stay());
        QVERIFY(!gate()->alerts());
        QVERIFY(!stay || stay->disposed());
        QTRY_VERIFY(!stay && !alerts);

        signIn();
        QVERIFY(gate()->stay());
        QVERIFY(gate()->stay() != stay.data());
        QTRY_VERIFY_WITH_TIMEOUT(gate()->stay()->current().has_value(), 5000);
    }

    void sessionEndClosesSheet_data()
    {
        QTest::addColumn<bool>("expiry");
        QTest::newRow("sign-out") << false;
        QTest::newRow("expiry") << true;
    }

    // A booking sheet and the dialog opened from it go with the session: nothing is left on
    // screen to act on the controllers that the gate disposes of and deletes.
    void sessionEndClosesSheet()
    {
        QFETCH(bool, expiry);
        startClient();
        signIn();
        QPointer<StayController> stay = gate()->stay();
        QTRY_VERIFY_WITH_TIMEOUT(stay->current().has_value() && !stay->pending().isEmpty(), 5000);
        const Booking request = stay->pending().first();
        startStep(showBookingSheet(home(), stay, request));
        QTRY_VERIFY_WITH_TIMEOUT(visibleButton(QStringLiteral("sheet-accept")), 5000);
        QPointer<QPushButton> accept = visibleButton(QStringLiteral("sheet-accept"));
        visibleButton(QStringLiteral("sheet-decline"))->click();
        QTRY_VERIFY(visibleButton(QStringLiteral("reason-confirm")));
        QPointer<QDialog> reason = window->findChild<QDialog *>(QStringLiteral("reason-dialog"));
        QVERIFY(reason);

        if (expiry) {
            server->endAllSessions();
            try {
                testing::run(stay->refresh());
            } catch (...) {
                // The refresh meets the end of the session.
            }
        } else {
            testing::run(services->auth()->logout());
        }
        QTRY_COMPARE(gate()->screen(), Gate::Screen::login);
        QTRY_VERIFY(!stay);
        QTRY_VERIFY(!accept);
        QTRY_VERIFY(!reason);
        QVERIFY(!visibleButton(QStringLiteral("sheet-decline")));
        QCOMPARE(server->market().findStay(request.id)->status, QStringLiteral("REQUESTED"));
    }

    // The sign-in screen and the test-environment strip share one request for the sign-in
    // methods, and each shows what it shows from that answer.
    void methodsAskedOnce()
    {
        server->http().setLogging(true);
        server->http().intercept(
            "GET", QStringLiteral("/auth/methods"),
            CannedReply::ok(QJsonObject{{"verification", "otp"}, {"environment", "test"}}));
        startClient();
        QTRY_VERIFY_WITH_TIMEOUT(gate()->screen() == Gate::Screen::login, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(app()->banner()->isOn(), 5000);
        QVERIFY(child<QWidget>(app(), QStringLiteral("test-env-banner"))->isVisible());
        QVERIFY(child<QLineEdit>(gate(), QStringLiteral("login-phone"))->isVisible());
        QCOMPARE(server->http().count("GET", QStringLiteral("/auth/methods")), 1);
    }

    // A stored session goes straight to the home screen.
    void storedSessionOpensHome()
    {
        startClient();
        signIn();
        stopClient();

        startClient();
        QCOMPARE(gate()->screen(), Gate::Screen::home);
        QTRY_VERIFY_WITH_TIMEOUT(gate()->stay()->current().has_value(), 5000);
        QVERIFY(gate()->stay()->current()->id == QLatin1String("org-yasmine"));
    }

    // Pictures of the home screen for a person to look at, when asked for.
    void screenshots()
    {
        const QString folder = qEnvironmentVariable("QUELMAR_SCREENSHOT_DIR");
        if (folder.isEmpty())
            QSKIP("QUELMAR_SCREENSHOT_DIR is not set");
        startClient();
        signIn();
        QTRY_VERIFY_WITH_TIMEOUT(gate()->stay()->current().has_value(), 5000);
        QVERIFY(testing::quiet(services->client.get()));
        for (const QString &lang : {QStringLiteral("ar"), QStringLiteral("en")}) {
            services->locale->set(lang);
            for (const QSize size : {QSize(1366, 820), QSize(820, 900)}) {
                window->resize(size);
                home()->openPage(StayPage::today);
                QVERIFY(testing::quiet(services->client.get()));
                window->grab().save(QStringLiteral("%1/home-%2-%3.png")
                                        .arg(folder, lang, QString::number(size.width())));
            }
        }
    }

    // The language changes the whole interface and keeps the session.
    void languageChangeKeepsSession()
    {
        startClient();
        signIn();
        QPointer<StayController> stay = gate()->stay();
        QTRY_VERIFY_WITH_TIMEOUT(stay->current().has_value(), 5000);
        QPointer<HomeScreen> before = home();
        // Watched, not compared by address: the page made anew may take the old one's memory.
        // The first page comes once the member's rights are read.
        QTRY_VERIFY_WITH_TIMEOUT(home()->pageWidget(), 5000);
        QPointer<QWidget> oldPage = home()->pageWidget();
        services->locale->set(QStringLiteral("en"));
        QCOMPARE(window->windowTitle(), QStringLiteral("QUELMAR Stay"));
        QCOMPARE(window->layoutDirection(), Qt::LeftToRight);
        QCOMPARE(gate()->screen(), Gate::Screen::home);
        QCOMPARE(home(), before.data());
        QCOMPARE(gate()->stay(), stay.data());
        QVERIFY(!oldPage);
        QVERIFY(home()->pageWidget());
        auto *entry = child<QPushButton>(home(), QStringLiteral("side-calendar"));
        QVERIFY(entry);
        // A doubled "&" is a plain one on a button.
        QCOMPARE(entry->text(), QStringLiteral("Calendar && bookings"));
    }
};

QTEST_MAIN(TestStayClient)
#include "tst_stay_client.moc"
