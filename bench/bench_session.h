#pragma once

#include "alerts/alert_fakes.h"
#include "data/api_client.h"
#include "data/auth_api.h"
#include "data/auth_device_id.h"
#include "data/secure_store.h"
#include "data/stay_api.h"
#include "data/token_store.h"
#include "state/alert_controller.h"
#include "state/auth_controller.h"
#include "state/locale_controller.h"
#include "state/stay_controller.h"
#include "support/async_test.h"
#include "theme/qm_theme.h"
#include "ui/home/home_screen.h"

#include <QSize>
#include <QVBoxLayout>

#include <chrono>
#include <memory>

// The partner signed in to a development server, the live state read, as the program has them
// once started: what the benches open their pages over.
struct BenchSession
{
    BenchSession(const QString &server, std::chrono::milliseconds startLimit)
        : client(server, store.get(), noRetries())
    {
        testing::run(stay.start(), startLimit);
    }
    BenchSession(const BenchSession &) = delete;
    BenchSession &operator=(const BenchSession &) = delete;

    std::shared_ptr<MemorySecureStore> backend = std::make_shared<MemorySecureStore>();
    std::unique_ptr<PersistentTokenStore> store = testing::run(PersistentTokenStore::open(backend));
    ApiClient client;
    std::unique_ptr<DeviceIdHolder> device = DeviceIdHolder::overSecureStore(backend);
    AuthApi authApi{&client};
    AuthController auth{&authApi, device.get()};
    // Signed in before the live state is made.
    StayApi api{signedIn(auth, &client)};
    LocaleController locale{QStringLiteral("en")};
    StayController stay{&api, std::make_shared<alertfakes::FakeMemory>(), std::chrono::hours(1)};
    AlertController alerts{alertfakes::quietPlatform()};

    // The home screen filling `window`, themed as the program's window is (the style sheet's
    // cost, and its cheap scroll bar, are part of every page's), shown at `size`.
    HomeScreen *showHome(QWidget &window, QSize size)
    {
        QmThemeContext::install(&window, QmBrightness::light, QStringLiteral("en"));
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        auto *home = new HomeScreen(&stay, &alerts, &auth, &locale, &window);
        column->addWidget(home);
        window.resize(size);
        window.show();
        return home;
    }

private:
    static ApiClientOptions noRetries()
    {
        ApiClientOptions options;
        options.readRetryDelays = {};
        return options;
    }
    static ApiClient *signedIn(AuthController &auth, ApiClient *client)
    {
        testing::run(auth.requestCode(QStringLiteral("0555 12 34 56")));
        testing::run(auth.verify(QStringLiteral("123456")));
        return client;
    }
};
