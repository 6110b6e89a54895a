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
#include "theme/appearance.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

using namespace std::chrono_literals;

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
        testing::settle(20ms);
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

    // The shown widget of type T with a key (hidden ones and ones on their way out skipped).
    template <typename T = QWidget> T *find(const QString &key) const
    {
        for (T *w : window->findChildren<T *>(key)) {
            if (w->isVisibleTo(window.get()))
                return w;
        }
        return nullptr;
    }

    bool shown(const QString &key) const { return find(key) != nullptr; }

    QString text(const QString &key) const
    {
        if (auto *label = find<QLabel>(key))
            return label->text();
        if (auto *button = find<QAbstractButton>(key))
            return button->text();
        return QStringLiteral("<%1 not shown>").arg(key);
    }

    bool enabled(const QString &key) const
    {
        QWidget *w = find(key);
        return w && w->isEnabled();
    }

    void click(const QString &key)
    {
        auto *button = find<QAbstractButton>(key);
        QVERIFY2(button, qPrintable(key));
        QVERIFY2(button->isEnabled(), qPrintable(key));
        QTest::mouseClick(button, Qt::LeftButton);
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
        testing::settle(50ms);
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
