/*
 * Builds the program's long-lived services and its root view, and draws the window's first frame
 * while they start. startStay creates each service after the ones it needs, awaiting the stored
 * tokens before the ApiClient is made over them. makeStayApp then gives a Gate factory and a
 * StayApp the auth controller, locale and stay API, and records the app so the StayServices
 * destructor can delete it first. StartFrame paints only a background until a start fails;
 * showFailure then adds a message and a Retry button, built the first time they are needed.
 */
#include "ui/gate/stay_start.h"

#include "config/env.h"
#include "data/auth_v2_api.h"
#include "data/keychain_secure_store.h"
#include "data/stay_api.h"
#include "data/token_store.h"
#include "l10n/language.h"
#include "l10n/tables/ops_strings.h"
#include "platform/desktop_start.h"
#include "platform/prefs_alert_memory.h"
#include "platform/theme_mode.h"
#include "state/auth_controller.h"
#include "state/locale_controller.h"
#include "theme/qm_colors.h"
#include "theme/qm_theme.h"
#include "ui/gate/auth_session.h"
#include "ui/gate/gate.h"
#include "ui/gate/real_alert_platform.h"
#include "ui/gate/stay_app.h"
#include "ui/kit/label.h"

#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

namespace {
// Each call makes its own QSettings, and the caller owns it: the application's default settings
// when the name is empty, otherwise that path read as INI.
std::unique_ptr<QSettings> preferences(const QString &file)
{
    if (file.isEmpty())
        return std::make_unique<QSettings>();
    return std::make_unique<QSettings>(file, QSettings::IniFormat);
}

// The sign-in screen's own load of the methods, shared: the server is asked once.
QCoro::Task<AuthMethods> loadMethods(QPointer<AuthController> auth)
{
    // The controller may be gone by the time the load is asked for; default methods are then
    // returned without a request.
    if (!auth)
        co_return AuthMethods();
    const SharedFuture<AuthMethods> load = auth->loadMethods();
    const AuthMethods methods = co_await load;
    co_return methods;
}
} // namespace

StayServices::StayServices() = default;

// The app may already have been destroyed with its window; the QPointer is then null, and deleting
// null does nothing.
StayServices::~StayServices()
{
    // The screens and the session controllers go before the services they use.
    delete app.data();
}

AuthController *StayServices::auth() const
{
    // Null until startStay has made the session; AuthSession keeps ownership of the controller.
    return session ? session->controller.get() : nullptr;
}

QCoro::Task<std::unique_ptr<StayServices>> startStay(StayStartOptions options)
{
    auto services = std::make_unique<StayServices>();
    // A store given in the options is shared as it is; otherwise the system keychain store is
    // used.
    services->secureStore =
        options.secureStore ? options.secureStore : std::make_shared<KeychainSecureStore>();
    // The token store opens asynchronously and is awaited before the ApiClient, which is given
    // only its raw pointer.
    auto opening = PersistentTokenStore::open(services->secureStore);
    services->tokens = co_await std::move(opening);
    // The alert memory and the locale each get their own QSettings over the same preferences file.
    services->alertMemory = PrefsAlertMemory::open(preferences(options.preferencesFile));
    services->locale = LocaleController::open(preferences(options.preferencesFile));
    services->client =
        std::make_unique<ApiClient>(Env::apiUrl(), services->tokens.get(), options.clientOptions);
    // Made after the client because AuthSession is built over it.
    services->session =
        std::make_unique<AuthSession>(services->client.get(), services->secureStore);
    services->stayApi = std::make_unique<StayApi>(services->client.get());
    // Either factory receives the same shared alert memory that the services hold.
    services->alertPlatform = options.alertPlatform ? options.alertPlatform(services->alertMemory)
                                                    : realAlertPlatform(services->alertMemory);
    co_return services;
}

StayApp *makeStayApp(StayServices &services, QWidget *parent)
{
    // Captures services by reference; StayApp calls this during its own constructor, while
    // services is alive. Each gate gets its own copy of alertPlatform.
    const auto makeGate = [&services](QWidget *place) {
        return new Gate(services.auth(), services.locale.get(), services.stayApi.get(),
                        services.alertPlatform, place);
    };
    // Held as a QPointer, so a load asked for after the controller is deleted returns empty
    // methods.
    const QPointer<AuthController> auth(services.auth());
    auto *app = new StayApp(
        services.locale.get(), makeGate, [auth] { return loadMethods(auth); }, parent);
    // Recorded so the StayServices destructor can delete the app before the services it uses.
    services.app = app;
    return app;
}

StartFrame::StartFrame(QWidget *parent) : QWidget(parent)
{
    // Makes the Window colour that paintIn sets fill the whole frame.
    setAutoFillBackground(true);
    paintIn(knownPrefersDark().value_or(false));
    QPointer<StartFrame> self(this);
    // The system is asked only after the first frame; both callbacks may run after the frame is
    // deleted, hence the QPointer checks.
    afterFirstFrame(this, [self] {
        if (!self)
            return;
        askSystemPrefersDark(self, [self](bool dark) {
            if (self)
                self->paintIn(dark);
        });
    });
}

void StartFrame::paintIn(bool dark)
{
    const QmBrightness brightness = dark ? QmBrightness::dark : QmBrightness::light;
    // Once the failure widgets exist, the full theme context is installed so the label and button
    // restyle too; before that only the canvas colour is set.
    if (m_failure) {
        QmThemeContext::install(this, brightness, uiLang(this));
        return;
    }
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QmColors::of(brightness).canvas);
    setPalette(palette);
}

void StartFrame::showFailure(std::function<void()> retry)
{
    m_retry = std::move(retry);
    if (!m_failure) {
        // Made only when a start fails: the first frame stays a plain background.
        m_failure = new QWidget(this);
        m_failure->setObjectName(QStringLiteral("start-failed"));
        auto *column = new QVBoxLayout(m_failure);
        column->setSpacing(12);
        const OpsStrings t = OpsStrings::of(this);
        auto *text = label(t(QStringLiteral("load_error")), QmTextStyle::bodyMedium, 0, Wrap::yes);
        text->setObjectName(QStringLiteral("start-failed-text"));
        text->setAlignment(Qt::AlignCenter);
        QmThemeContext::setColorRole(text, "danger");
        column->addWidget(text);
        auto *again = new QPushButton(t(QStringLiteral("retry")));
        again->setObjectName(QStringLiteral("start-retry"));
        again->setProperty("qmVariant", QStringLiteral("outlined"));
        again->setCursor(Qt::PointingHandCursor);
        // m_retry is read at click time, so a later showFailure replaces what Retry runs without
        // connecting the button again.
        connect(again, &QPushButton::clicked, this, [this] {
            m_failure->hide();
            if (m_retry)
                m_retry();
        });
        column->addWidget(again, 0, Qt::AlignCenter);
        // The frame's only layout, made once, centres the failure block between two stretches.
        auto *centre = new QVBoxLayout(this);
        centre->addStretch();
        centre->addWidget(m_failure, 0, Qt::AlignCenter);
        centre->addStretch();
        // Called again now that m_failure is set, so the theme context is installed over the new
        // widgets.
        paintIn(knownPrefersDark().value_or(false));
    }
    // A repeated failure reuses the widgets and only shows them again.
    m_failure->show();
}

bool StartFrame::failureShown() const
{
    // False before any failure and again after Retry has hidden it.
    return m_failure && m_failure->isVisible();
}

StartFrame *makeStartFrame(QWidget *parent)
{
    return new StartFrame(parent);
}
