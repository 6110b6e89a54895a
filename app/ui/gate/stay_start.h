#pragma once

#include "data/api_client.h"
#include "state/alert_platform.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class AuthController;
class LocaleController;
class PersistentTokenStore;
class PrefsAlertMemory;
class SecureStore;
class StayApi;
class StayApp;
struct AuthSession;

// What start-up may be given instead of the desktop's own stores and devices (the tests give
// an in-memory secure store, a preferences file of their own and recording alert devices).
struct StayStartOptions
{
    // The system's secret store when none is given.
    std::shared_ptr<SecureStore> secureStore;
    // An INI file for the preferences (language, alert memory); the user's preferences when empty.
    QString preferencesFile;
    // The desktop's alert devices over the memory when none is given.
    std::function<AlertPlatform(std::shared_ptr<AlertMemory>)> alertPlatform;
    ApiClientOptions clientOptions;
};

// The long-lived services of the program, built once in their order; they live until it ends.
struct StayServices
{
    StayServices();
    ~StayServices();

    std::shared_ptr<SecureStore> secureStore;
    std::unique_ptr<PersistentTokenStore> tokens;
    std::shared_ptr<PrefsAlertMemory> alertMemory;
    std::unique_ptr<LocaleController> locale;
    std::unique_ptr<ApiClient> client;
    std::unique_ptr<AuthSession> session;
    std::unique_ptr<StayApi> stayApi;
    AlertPlatform alertPlatform;
    // Owned by the window it is placed in; closed before the services above go.
    QPointer<StayApp> app;

    AuthController *auth() const;
};

// Builds the services in order, waiting for each step (the stored session, the alert memory,
// the language) before the next, over the configuration already loaded (Env). Never fails.
QCoro::Task<std::unique_ptr<StayServices>> startStay(StayStartOptions options = {});

// The gate and the root view over the services, placed in `parent` (the window).
StayApp *makeStayApp(StayServices &services, QWidget *parent);

// What the window shows while the services start: its background in the system's brightness,
// nothing on it. The window's first frame, drawn before the secure store is read and before the
// desktop is asked for its brightness (the last one known, else light; it follows the answer).
// A start that failed shows why on it, with Retry.
class StartFrame : public QWidget
{
    Q_OBJECT
public:
    explicit StartFrame(QWidget *parent = nullptr);

    // Shows the failure ("start-failed", its text "start-failed-text") and Retry ("start-retry"),
    // which hides them and runs `retry`.
    void showFailure(std::function<void()> retry);
    bool failureShown() const;

private:
    void paintIn(bool dark);

    QWidget *m_failure = nullptr;
    std::function<void()> m_retry;
};

StartFrame *makeStartFrame(QWidget *parent);
