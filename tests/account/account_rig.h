#pragma once

#include "data/api_client.h"
#include "data/auth_api.h"
#include "data/auth_device_id.h"
#include "data/secure_store.h"
#include "data/token_store.h"
#include "dev_server/dev_server.h"
#include "domain/alert_memory.h"
#include "l10n/ui_language.h"
#include "state/auth_controller.h"
#include "state/locale_controller.h"
#include "support/async_test.h"
#include "support/fake_server.h"
#include "support/screen_probe.h"
#include "ui/gate/appearance.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

using namespace std::chrono_literals;

// The sign-in client over a scripted server, for the replies the development server cannot give.
struct ScriptedServer
{
    explicit ScriptedServer(TokenStore *store)
    {
        ApiClientOptions options;
        options.readRetryDelays = {};
        options.attemptLimit = 2s;
        client = std::make_unique<ApiClient>(server.baseUrl(), store, options);
        api = std::make_unique<AuthApi>(client.get());
    }

    AuthV2Api *v2() const { return api->v2(); }

    FakeServer server;
    std::unique_ptr<ApiClient> client;
    std::unique_ptr<AuthApi> api;
};

// The rows of a screenshot test: each language in both themes.
inline void screenshotRows()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("dark");
    for (const char *language : {"ar", "en"}) {
        for (const bool dark : {false, true}) {
            const QString row =
                QStringLiteral("%1 %2").arg(QLatin1String(language), dark ? "dark" : "light");
            QTest::newRow(qPrintable(row)) << QString::fromLatin1(language) << dark;
        }
    }
}

// Remembers nothing: the account screens ring for no request.
class NoAlertMemory : public AlertMemory
{
public:
    bool isMuted(const QString &) const override { return false; }
    bool wasNotified(const QString &) const override { return false; }
    void markNotified(const QString &) override {}
    void mute(const QString &) override {}
};

// The development server with a clock the test moves on, the session stack signed in against
// it as start-up builds it, and a themed window to put a screen in.
struct AccountRig
{
    explicit AccountRig(const QString &language = QStringLiteral("en"), bool dark = false)
        : locale(language)
    {
        applyUiLanguage(language);
        devserver::DevServerOptions options;
        options.port = 0;
        options.requestEvery = 0ms;
        options.signIn.fixedCode = QStringLiteral("123456");
        options.clock = [this] { return QDateTime::currentDateTimeUtc().addSecs(shift); };
        server = std::make_unique<devserver::DevServer>(options);
        backend = std::make_shared<MemorySecureStore>();
        store = std::make_unique<PersistentTokenStore>(backend);
        ApiClientOptions clientOptions;
        clientOptions.attemptLimit = 3s;
        clientOptions.readRetryDelays = {};
        client = std::make_unique<ApiClient>(server->baseUrl(), store.get(), clientOptions);
        device = DeviceIdHolder::overSecureStore(backend);
        api = std::make_unique<AuthApi>(client.get());
        auth = std::make_unique<AuthController>(api.get(), device.get());
        window = std::make_unique<QWidget>();
        window->resize(700, 900);
        new QVBoxLayout(window.get());
        window->layout()->setContentsMargins(0, 0, 0, 0);
        appearance = std::make_unique<Appearance>(&locale, window.get(), [dark] { return dark; });
    }

    ~AccountRig()
    {
        // The screens go first, then what they borrow.
        window.reset();
        testing::drain();
        applyUiLanguage(QStringLiteral("en"));
    }

    void signIn(const QString &phone)
    {
        testing::run(auth->requestCode(phone));
        testing::run(auth->verify(QStringLiteral("123456")));
        QCOMPARE(auth->stage(), AuthStage::SignedIn);
    }

    AuthV2Api *v2() const { return auth->v2Api(); }

    // Puts `screen` into the window and shows it.
    void show(QWidget *screen)
    {
        window->layout()->addWidget(screen);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    template <typename T = QWidget> T *find(const QString &key) const
    {
        return probe::find<T>(window.get(), key);
    }

    bool shown(const QString &key) const { return find(key) != nullptr; }
    QString text(const QString &key) const { return probe::text(window.get(), key); }
    void click(const QString &key) { probe::click(window.get(), key); }

    bool enabled(const QString &key) const
    {
        QWidget *w = find(key);
        return w && w->isEnabled();
    }

    void type(const QString &key, const QString &text)
    {
        auto *field = find<QLineEdit>(key);
        QVERIFY2(field, qPrintable(key));
        field->clear();
        QTest::keyClicks(field, text);
    }

    // Writes the window for a person to look at: $QUELMAR_SCREENSHOT_DIR when set, else
    // "screenshots" under the working folder.
    void screenshot(const QString &name)
    {
        const QString fromEnv = qEnvironmentVariable("QUELMAR_SCREENSHOT_DIR");
        const QString folder =
            fromEnv.isEmpty() ? QDir::current().filePath(QStringLiteral("screenshots")) : fromEnv;
        QDir().mkpath(folder);
        testing::drain();
        QVERIFY(window->grab().save(QDir(folder).filePath(name + QStringLiteral(".png"))));
    }

    qint64 shift = 0; // seconds the development server's clock is ahead
    LocaleController locale;
    std::unique_ptr<devserver::DevServer> server;
    std::shared_ptr<MemorySecureStore> backend;
    std::unique_ptr<PersistentTokenStore> store;
    std::unique_ptr<ApiClient> client;
    std::unique_ptr<DeviceIdHolder> device;
    std::unique_ptr<AuthApi> api;
    std::unique_ptr<AuthController> auth;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<Appearance> appearance;
};
