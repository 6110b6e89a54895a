#pragma once

#include "data/secure_store.h"
#include "data/shared_future.h"

#include <QMap>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

// The signed-in session's token pair; both are always present together.
struct Tokens
{
    QString access;
    QString refresh;
    bool operator==(const Tokens &) const = default;
};

using Profile = QMap<QString, QString>;

// The session in memory, persisted to secure storage behind the caller's back.
class TokenStore
{
public:
    virtual ~TokenStore() = default;
    virtual std::optional<Tokens> tokens() const = 0;
    virtual std::optional<Profile> profile() const = 0;
    // Sets the tokens at once (nothing signs out and drops the profile too) and persists.
    virtual void write(std::optional<Tokens> tokens) = 0;
    virtual void writeProfile(Profile profile) = 0;
    // Re-reads the stored session once every queued write has reached storage.
    virtual QCoro::Task<> reload() = 0;
    // Changes whenever the session in memory is replaced, so that late answers can tell.
    virtual quint64 generation() const = 0;
    // False while the session in memory could not be put in secure storage (there is none, or
    // it refused): it lasts only as long as the program runs. It is never stored in clear.
    virtual bool kept() const = 0;
    // Called whenever kept() changes.
    virtual void setOnKeptChanged(std::function<void()> listener) = 0;
};

class PersistentTokenStore : public TokenStore
{
public:
    static constexpr char kEntry[] = "quelmar.restaurant.session";

    // Creates the store over `backend` and loads the stored session. Never fails.
    static QCoro::Task<std::unique_ptr<PersistentTokenStore>>
    open(std::shared_ptr<SecureStore> backend);
    explicit PersistentTokenStore(std::shared_ptr<SecureStore> backend);

    std::optional<Tokens> tokens() const override { return m_tokens; }
    std::optional<Profile> profile() const override { return m_profile; }
    void write(std::optional<Tokens> tokens) override;
    void writeProfile(Profile profile) override;
    QCoro::Task<> reload() override;
    quint64 generation() const override { return m_generation; }
    bool kept() const override { return m_storage->kept; }
    void setOnKeptChanged(std::function<void()> listener) override
    {
        m_storage->onKeptChanged = std::move(listener);
    }

    // Completes once every write queued so far has reached storage (or failed there).
    SharedFuture<std::monostate> pendingWrites() const { return m_chain; }

private:
    void persist();

    // What the writes, which run behind the caller's back, found out about the storage.
    struct Storage
    {
        bool kept = true;
        std::function<void()> onKeptChanged;
    };

    std::shared_ptr<SecureStore> m_backend;
    std::shared_ptr<Storage> m_storage = std::make_shared<Storage>();
    std::optional<Tokens> m_tokens;
    std::optional<Profile> m_profile;
    SharedFuture<std::monostate> m_chain = SharedFuture<std::monostate>::ready({});
    quint64 m_generation = 0;
};
