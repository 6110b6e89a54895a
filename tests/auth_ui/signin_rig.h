#pragma once

#include "data/api_client.h"
#include "data/auth_api.h"
#include "data/auth_device_id.h"
#include "data/secure_store.h"
#include "data/token_store.h"
#include "state/auth_controller.h"
#include "state/locale_controller.h"
#include "support/async_test.h"
#include "support/auth_fixtures.h"
#include "support/fake_server.h"
#include "support/screen_probe.h"
#include "ui/gate/appearance.h"

#include <QAbstractButton>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

using namespace std::chrono_literals;

// The sign-in stack over the scripted server, as start-up builds it, and a themed window to put
// a screen in.
struct SignInRig
{
    explicit SignInRig(const QString &language = QStringLiteral("en"), bool dark = false)
        : locale(language)
    {
        server.on("GET", "/auth/methods", CannedReply::ok(QJsonObject()));
        server.on("GET", "/me", CannedReply::ok(QJsonObject{{"phone", "+213555123456"}}));
        backend = std::make_shared<MemorySecureStore>();
        store = std::make_unique<PersistentTokenStore>(backend);
        ApiClientOptions options;
        options.attemptLimit = 2s;
        options.readRetryDelays = {20ms, 20ms};
        client = std::make_unique<ApiClient>(server.baseUrl(), store.get(), options);
        device = DeviceIdHolder::overSecureStore(backend);
        api = std::make_unique<AuthApi>(client.get());
        auth = std::make_unique<AuthController>(api.get(), device.get());
        window = std::make_unique<QWidget>();
        window->resize(900, 800);
        new QVBoxLayout(window.get());
        window->layout()->setContentsMargins(0, 0, 0, 0);
        appearance = std::make_unique<Appearance>(&locale, window.get(), [dark] { return dark; });
    }

    ~SignInRig()
    {
        // The screen goes first, then what it borrows.
        window.reset();
        testing::drain();
    }

    // Puts `screen` into the window and shows it.
    void show(QWidget *screen)
    {
        window->layout()->addWidget(screen);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    // The shown widget of type T with a key (hidden ones and ones on their way out are skipped).
    template <typename T = QWidget> T *find(const QString &key) const
    {
        return probe::find<T>(window.get(), key);
    }

    bool shown(const QString &key) const { return find(key) != nullptr; }
    QString text(const QString &key) const { return probe::text(window.get(), key); }
    void click(const QString &key) { probe::click(window.get(), key); }

    FakeServer server;
    LocaleController locale;
    std::shared_ptr<MemorySecureStore> backend;
    std::unique_ptr<PersistentTokenStore> store;
    std::unique_ptr<ApiClient> client;
    std::unique_ptr<DeviceIdHolder> device;
    std::unique_ptr<AuthApi> api;
    std::unique_ptr<AuthController> auth;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<Appearance> appearance;
};
