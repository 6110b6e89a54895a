#pragma once

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class AuthController;

enum class PushApp { Stay };

// Only Off is reached: this desktop platform has no push service.
enum class PushState { Off };

// Where a device push token would come from.
class PushTransport
{
public:
    virtual ~PushTransport() = default;
    virtual bool available() const = 0;
};

// The mobile push service's transport; inert on the desktop.
class FirebasePushTransport : public PushTransport
{
public:
    bool available() const override { return false; }
};

// Registers the device for notifications while a session lasts; on this platform it never
// registers anything, so the registration callback is never called.
class PushRegistrar
{
public:
    using Register = std::function<QCoro::Task<>(QJsonObject body)>;

    PushRegistrar(PushApp app, std::unique_ptr<PushTransport> transport, Register registration);

    PushState start();
    void stop();

    PushApp app() const { return m_app; }
    PushState state() const { return m_state; }
    std::optional<QString> token() const { return m_token; }
    int generation() const { return m_generation; }

private:
    PushApp m_app;
    std::unique_ptr<PushTransport> m_transport;
    Register m_registration;
    PushState m_state = PushState::Off;
    std::optional<QString> m_token;
    int m_generation = 0;
};

// Starts the registrar when the session begins and stops it when it ends.
class PushSessionBinding : public QObject
{
    Q_OBJECT
public:
    PushSessionBinding(PushRegistrar *registrar, AuthController *controller,
                       std::function<bool()> isSignedIn, QObject *parent = nullptr);

    bool started() const { return m_started; }

private:
    void sync();

    PushRegistrar *m_registrar;
    QPointer<AuthController> m_controller;
    std::function<bool()> m_isSignedIn;
    bool m_started = false;
};
