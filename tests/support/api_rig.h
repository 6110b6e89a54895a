#pragma once

#include "data/api_client.h"
#include "data/secure_store.h"
#include "data/token_store.h"
#include "support/async_test.h"
#include "support/fake_server.h"

#include <memory>

// The stack most tests talk through: a scripted server, an in-memory secure store, the token
// store over it and an ApiClient pointed at the server. A test class derives from it beside
// QObject and calls startRig() in init() and stopRig() in cleanup().
struct ApiRig
{
    std::unique_ptr<FakeServer> server;
    std::shared_ptr<MemorySecureStore> backend;
    std::unique_ptr<PersistentTokenStore> store;
    std::unique_ptr<ApiClient> client;

    // Limits short enough for tests: 2 s attempts and uploads, reads retried after 20 ms twice.
    static ApiClientOptions quickOptions()
    {
        using namespace std::chrono_literals;
        ApiClientOptions options;
        options.attemptLimit = 2s;
        options.uploadLimit = 2s;
        options.readRetryDelays = {20ms, 20ms};
        return options;
    }

    // Signed in as "acc-1" / "ref-1" unless `signedIn` is false.
    void startRig(ApiClientOptions options = quickOptions(), bool signedIn = true)
    {
        server = std::make_unique<FakeServer>();
        backend = std::make_shared<MemorySecureStore>();
        store = std::make_unique<PersistentTokenStore>(backend);
        if (signedIn)
            store->write(Tokens{QStringLiteral("acc-1"), QStringLiteral("ref-1")});
        client = std::make_unique<ApiClient>(server->baseUrl(), store.get(), options);
    }

    // Runs what is queued, then takes the stack down from the top.
    void stopRig()
    {
        testing::drain();
        client.reset();
        store.reset();
        backend.reset();
        server.reset();
    }
};
