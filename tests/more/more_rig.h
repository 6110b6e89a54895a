#pragma once

#include "alerts/alert_fakes.h"
#include "config/env.h"
#include "data/api_client.h"
#include "data/auth_api.h"
#include "data/auth_device_id.h"
#include "data/secure_store.h"
#include "data/stay_api.h"
#include "data/token_store.h"
#include "dev_server/dev_server.h"
#include "state/alert_controller.h"
#include "state/auth_controller.h"
#include "state/locale_controller.h"
#include "state/stay_controller.h"
#include "support/async_test.h"
#include "theme/message_bar.h"
#include "ui/gate/appearance.h"
#include "ui/kit/navigator.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace std::chrono_literals;

// A small picture of one colour in an image format ("PNG", "JPEG", "WEBP").
inline QByteArray encodedImage(const char *format, QColor color = Qt::darkCyan)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The rows "ar" and "en" of a data function with a "language" column.
inline void addLanguageRows()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("ar") << "ar";
    QTest::newRow("en") << "en";
}

// Looks into a window the way a person sees it.
struct WindowProbe
{
    // The widget of type T with the key that is shown (hidden ones and ones on their way out
    // are skipped), in the window or in a page over it.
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

    void click(const QString &key)
    {
        auto *widget = find(key);
        QVERIFY2(widget, qPrintable(key));
        QVERIFY2(widget->isEnabled(), qPrintable(key));
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }

    // The text of the window's message bar, empty when none is shown.
    QString message() const
    {
        for (auto *bar : window->findChildren<QmMessageBar *>()) {
            if (bar->isVisible())
                return bar->text();
        }
        return {};
    }

    std::unique_ptr<QWidget> window;
};

// The development server on a free port, a partner signed in to it, the live state of the demo
// property and a themed window to put a screen in. Images are read from the same server.
struct MoreRig : WindowProbe
{
    explicit MoreRig(const QString &language = QStringLiteral("en"), bool dark = false)
        : locale(language)
    {
        devserver::DevServerOptions options;
        options.port = 0;
        options.requestEvery = 0ms;
        options.signIn.fixedCode = QStringLiteral("123456");
        server = std::make_unique<devserver::DevServer>(options);
        QJsonObject config{{QStringLiteral("apiUrl"), server->baseUrl()}};
        Env::apply(QString::fromUtf8(QJsonDocument(config).toJson()));
        backend = std::make_shared<MemorySecureStore>();
        store = testing::run(PersistentTokenStore::open(backend));
        ApiClientOptions clientOptions;
        clientOptions.readRetryDelays = {};
        clientOptions.attemptLimit = 5s;
        client = std::make_unique<ApiClient>(server->baseUrl(), store.get(), clientOptions);
        device = DeviceIdHolder::overSecureStore(backend);
        authApi = std::make_unique<AuthApi>(client.get());
        auth = std::make_unique<AuthController>(authApi.get(), device.get());
        testing::run(auth->requestCode(QStringLiteral("0555 12 34 56")));
        testing::run(auth->verify(QStringLiteral("123456")));
        stayApi = std::make_unique<StayApi>(client.get());
        stay = std::make_unique<StayController>(stayApi.get(), memory, 1h);
        AlertPlatform platform;
        platform.sound = sound;
        platform.notifier = std::make_shared<alertfakes::FakeNotifier>();
        platform.wakeLock = std::make_shared<alertfakes::FakeWakeLock>();
        platform.memory = memory;
        alerts = std::make_unique<AlertController>(platform);
        window = std::make_unique<QWidget>();
        window->resize(900, 900);
        new QVBoxLayout(window.get());
        window->layout()->setContentsMargins(0, 0, 0, 0);
        appearance = std::make_unique<Appearance>(&locale, window.get(), [dark] { return dark; });
    }

    ~MoreRig()
    {
        // The screens go first, then what they borrow.
        window.reset();
        testing::drain();
        stay->dispose();
        alerts->dispose();
        Env::resetToDefaults();
    }

    // Gives the member another role and permissions (and a second property) on the server,
    // then loads the live state.
    void startAs(const QString &role, const QStringList &permissions, bool secondProperty = false)
    {
        QJsonObject body{{QStringLiteral("role"), role},
                         {QStringLiteral("permissions"), QJsonArray::fromStringList(permissions)},
                         {QStringLiteral("secondProperty"), secondProperty}};
        testing::run(client->putJson(QStringLiteral("/dev/member"), body));
        testing::run(stay->start());
    }

    void show(QWidget *screen)
    {
        window->layout()->addWidget(screen);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    // Writes the window for a person to look at: $QUELMAR_SCREENSHOT_DIR when set, else
    // "screenshots" under the working folder.
    void screenshot(const QString &name) const
    {
        const QString folder =
            qEnvironmentVariable("QUELMAR_SCREENSHOT_DIR", QStringLiteral("screenshots"));
        QDir().mkpath(folder);
        window->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
    }

    LocaleController locale;
    std::unique_ptr<devserver::DevServer> server;
    std::shared_ptr<MemorySecureStore> backend;
    std::unique_ptr<PersistentTokenStore> store;
    std::unique_ptr<ApiClient> client;
    std::unique_ptr<DeviceIdHolder> device;
    std::unique_ptr<AuthApi> authApi;
    std::unique_ptr<AuthController> auth;
    std::unique_ptr<StayApi> stayApi;
    std::shared_ptr<alertfakes::FakeMemory> memory = std::make_shared<alertfakes::FakeMemory>();
    std::shared_ptr<alertfakes::FakeSound> sound = std::make_shared<alertfakes::FakeSound>();
    std::unique_ptr<StayController> stay;
    std::unique_ptr<AlertController> alerts;
    std::unique_ptr<Appearance> appearance;
};
