#include "ui/gate/stay_start.h"

#include "config/env.h"
#include "data/auth_v2_api.h"
#include "data/keychain_secure_store.h"
#include "data/stay_api.h"
#include "data/token_store.h"
#include "platform/prefs_alert_memory.h"
#include "platform/theme_mode.h"
#include "state/auth_controller.h"
#include "state/locale_controller.h"
#include "theme/qm_colors.h"
#include "ui/gate/auth_session.h"
#include "ui/gate/gate.h"
#include "ui/gate/real_alert_platform.h"
#include "ui/gate/stay_app.h"

#include <QSettings>

namespace {
std::unique_ptr<QSettings> preferences(const QString &file)
{
    if (file.isEmpty())
        return std::make_unique<QSettings>();
    return std::make_unique<QSettings>(file, QSettings::IniFormat);
}

// The sign-in client lives as long as the program.
QCoro::Task<AuthMethods> loadMethods(AuthV2Api *api)
{
    const AuthMethods methods = co_await api->methods();
    co_return methods;
}
} // namespace

StayServices::StayServices() = default;

StayServices::~StayServices()
{
    // The screens and the session controllers go before the services they use.
    delete app.data();
}

AuthController *StayServices::auth() const
{
    return session ? session->controller.get() : nullptr;
}

QCoro::Task<std::unique_ptr<StayServices>> startStay(StayStartOptions options)
{
    auto services = std::make_unique<StayServices>();
    services->secureStore =
        options.secureStore ? options.secureStore : std::make_shared<KeychainSecureStore>();
    auto opening = PersistentTokenStore::open(services->secureStore);
    services->tokens = co_await std::move(opening);
    services->alertMemory = PrefsAlertMemory::open(preferences(options.preferencesFile));
    services->locale = LocaleController::open(preferences(options.preferencesFile));
    services->client =
        std::make_unique<ApiClient>(Env::apiUrl(), services->tokens.get(), options.clientOptions);
    services->session =
        std::make_unique<AuthSession>(services->client.get(), services->secureStore);
    services->stayApi = std::make_unique<StayApi>(services->client.get());
    services->alertPlatform = options.alertPlatform ? options.alertPlatform(services->alertMemory)
                                                    : realAlertPlatform(services->alertMemory);
    co_return services;
}

StayApp *makeStayApp(StayServices &services, QWidget *parent)
{
    auto *gate = new Gate(services.auth(), services.locale.get(), services.stayApi.get(),
                          services.alertPlatform);
    AuthV2Api *v2 = services.auth()->v2Api();
    auto *app = new StayApp(
        services.locale.get(), gate, [v2] { return loadMethods(v2); }, parent);
    services.app = app;
    return app;
}

QWidget *makeStartFrame(QWidget *parent)
{
    auto *frame = new QWidget(parent);
    const QmColors &colors =
        QmColors::of(systemPrefersDark() ? QmBrightness::dark : QmBrightness::light);
    QPalette palette = frame->palette();
    palette.setColor(QPalette::Window, colors.canvas);
    frame->setPalette(palette);
    frame->setAutoFillBackground(true);
    return frame;
}
