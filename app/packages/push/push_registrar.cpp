/*
 * Keeps push registration in step with the sign-in state. The binding calls start once when a
 * session begins and stop once when it ends; start only sets the state to Off, while stop also
 * raises the generation and drops any token.
 */
#include "packages/push/push_registrar.h"

#include "state/auth_controller.h"

PushRegistrar::PushRegistrar(PushApp app, std::unique_ptr<PushTransport> transport,
                             Register registration)
    : m_app(app), m_transport(std::move(transport)), m_registration(std::move(registration))
{}

PushState PushRegistrar::start()
{
    m_state = PushState::Off;
    return m_state;
}

void PushRegistrar::stop()
{
    ++m_generation;
    m_token.reset();
    m_state = PushState::Off;
}

PushSessionBinding::PushSessionBinding(PushRegistrar *registrar, AuthController *controller,
                                       std::function<bool()> isSignedIn, QObject *parent)
    : QObject(parent), m_registrar(registrar), m_controller(controller),
      m_isSignedIn(std::move(isSignedIn))
{
    // sync runs once at construction, so a user already signed in starts the registrar at once,
    // and again on each controller change; m_started makes repeated calls with an unchanged state
    // do nothing.
    connect(controller, &AuthController::changed, this, &PushSessionBinding::sync);
    sync();
}

void PushSessionBinding::sync()
{
    const bool signedIn = m_isSignedIn();
    if (signedIn && !m_started) {
        m_started = true;
        m_registrar->start();
    } else if (!signedIn && m_started) {
        m_started = false;
        m_registrar->stop();
    }
}
