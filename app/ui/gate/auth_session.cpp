/*
 * Wires sign-in together: the device id over the secure store, the auth API over the client, and
 * the controller over both, which needs deviceId and api built before controller. Push
 * registration posts each device body to the notifications endpoint, and its binding learns from
 * the controller whether the session is signed in.
 */
#include "ui/gate/auth_session.h"

#include "data/api_client.h"
#include "data/auth_api.h"
#include "data/auth_device_id.h"
#include "packages/push/push_registrar.h"
#include "state/auth_controller.h"

#include <QPointer>

namespace {
// Through the QPointer, a registration after the client's destruction does nothing; the reply is
// ignored.
QCoro::Task<> registerDevice(QPointer<ApiClient> client, QJsonObject body)
{
    if (!client)
        co_return;
    const QJsonObject reply =
        co_await client->postJson(QStringLiteral("/notifications/devices"), body, true);
    Q_UNUSED(reply)
}
} // namespace

AuthSession::AuthSession(ApiClient *client, std::shared_ptr<SecureStore> secureStore)
    : deviceId(DeviceIdHolder::overSecureStore(std::move(secureStore))),
      api(std::make_unique<AuthApi>(client)),
      controller(std::make_unique<AuthController>(api.get(), deviceId.get()))
{
    QPointer<ApiClient> target(client);
    push = std::make_unique<PushRegistrar>(
        PushApp::Stay, std::make_unique<FirebasePushTransport>(),
        [target](QJsonObject body) { return registerDevice(target, std::move(body)); });
    AuthController *session = controller.get();
    pushBinding = std::make_unique<PushSessionBinding>(
        push.get(), session, [session] { return session->stage() == AuthStage::SignedIn; });
}

AuthSession::~AuthSession() = default;
