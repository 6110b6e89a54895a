#pragma once

#include <memory>

class ApiClient;
class AuthApi;
class AuthController;
class DeviceIdHolder;
class PushRegistrar;
class PushSessionBinding;
class SecureStore;

// The session services of start-up, built in order once the ApiClient exists: the device
// identity, the sign-in requests, the session controller (which restores the stored user and
// takes the session-expiry callback) and the push registrar bound to the session.
struct AuthSession
{
    AuthSession(ApiClient *client, std::shared_ptr<SecureStore> secureStore);
    ~AuthSession();

    std::unique_ptr<DeviceIdHolder> deviceId;
    std::unique_ptr<AuthApi> api;
    std::unique_ptr<AuthController> controller;
    std::unique_ptr<PushRegistrar> push;
    std::unique_ptr<PushSessionBinding> pushBinding;
};
