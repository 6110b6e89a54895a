/*
 * Keeps the session tokens and profile in memory and writes a compact JSON snapshot of them to
 * secure storage behind the caller's back. Each write is a step that first awaits the step before
 * it, so snapshots reach storage in the order of the calls. The steps share the Storage record
 * with the store to report whether the session could be kept. reload waits for every queued step
 * before reading back, and generation moves whenever the tokens in memory are replaced.
 */
#include "data/token_store.h"

#include "data/start_step.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
template <typename Storage>
QCoro::Task<> persistStep(std::shared_ptr<SecureStore> backend, std::shared_ptr<Storage> storage,
                          SharedFuture<std::monostate> previous, SharedFuture<std::monostate> step,
                          std::optional<QString> snapshot)
{
    // Waiting here keeps an earlier snapshot from landing after a later one and overwriting it.
    co_await previous;
    bool stored = true;
    try {
        if (snapshot)
            co_await backend->write(QString::fromLatin1(PersistentTokenStore::kEntry), *snapshot);
        else
            co_await backend->remove(QString::fromLatin1(PersistentTokenStore::kEntry));
    } catch (const std::exception &e) {
        // The memory keeps the new values; only the stored copy is behind.
        qWarning() << "[session] secure storage write failed:" << e.what();
        stored = false;
    }
    // Signing out needs no storage: only a session that could not be stored is not kept.
    const bool kept = stored || !snapshot;
    if (kept != storage->kept) {
        storage->kept = kept;
        if (storage->onKeptChanged)
            storage->onKeptChanged();
    }
    // Set on failure too, so the chain never stalls and later steps and reload still run.
    step.set({});
}
} // namespace

PersistentTokenStore::PersistentTokenStore(std::shared_ptr<SecureStore> backend)
    : m_backend(std::move(backend))
{}

QCoro::Task<std::unique_ptr<PersistentTokenStore>>
PersistentTokenStore::open(std::shared_ptr<SecureStore> backend)
{
    auto store = std::make_unique<PersistentTokenStore>(std::move(backend));
    co_await store->reload();
    co_return store;
}

void PersistentTokenStore::write(std::optional<Tokens> tokens)
{
    m_tokens = std::move(tokens);
    // Signing out drops the profile with the tokens.
    if (!m_tokens)
        m_profile.reset();
    // Moves on every write, even when the same tokens are written again.
    ++m_generation;
    persist();
}

void PersistentTokenStore::writeProfile(Profile profile)
{
    m_profile = std::move(profile);
    persist();
}

void PersistentTokenStore::persist()
{
    // Left empty when signed out, which makes the step remove the entry.
    std::optional<QString> snapshot;
    if (m_tokens) {
        QJsonObject obj;
        obj.insert(QStringLiteral("access"), m_tokens->access);
        obj.insert(QStringLiteral("refresh"), m_tokens->refresh);
        if (m_profile) {
            QJsonObject profile;
            for (auto it = m_profile->cbegin(); it != m_profile->cend(); ++it)
                profile.insert(it.key(), it.value());
            obj.insert(QStringLiteral("profile"), profile);
        } else {
            obj.insert(QStringLiteral("profile"), QJsonValue::Null);
        }
        snapshot = QString::fromUtf8(QJsonDocument(obj).toJson(QJsonDocument::Compact));
    }
    // The step holds its own shared copies of the backend and Storage, and m_chain then points at
    // it so the next persist and reload wait for it.
    SharedFuture<std::monostate> step;
    startStep(persistStep(m_backend, m_storage, m_chain, step, snapshot));
    m_chain = step;
}

QCoro::Task<> PersistentTokenStore::reload()
{
    // The store lives from start-up to exit, so `this` outlives the awaits here.
    co_await m_chain;
    // The storage holds an older session than memory, or none: memory is the session.
    if (!m_storage->kept)
        co_return;
    std::optional<QString> text;
    try {
        text = co_await m_backend->read(QString::fromLatin1(kEntry));
    } catch (const std::exception &e) {
        qWarning() << "[session] secure storage read failed:" << e.what();
        // A read failure leaves the session in memory as it is.
        co_return;
    }
    std::optional<Tokens> tokens;
    std::optional<Profile> profile;
    if (text) {
        const QJsonDocument doc = QJsonDocument::fromJson(text->toUtf8());
        const QJsonObject obj = doc.object();
        const QJsonValue access = obj.value(QLatin1String("access"));
        const QJsonValue refresh = obj.value(QLatin1String("refresh"));
        // The refresh token must be non-empty; the access token only has to be a string.
        bool valid = doc.isObject() && access.isString() && refresh.isString() &&
                     !refresh.toString().isEmpty();
        const QJsonValue p = obj.value(QLatin1String("profile"));
        // A profile that is missing or not an object leaves the session valid without a profile;
        // any non-string value inside one invalidates the whole session.
        if (valid && p.isObject()) {
            Profile map;
            const QJsonObject po = p.toObject();
            for (auto it = po.begin(); it != po.end(); ++it) {
                if (!it.value().isString()) {
                    valid = false;
                    break;
                }
                map.insert(it.key(), it.value().toString());
            }
            if (valid)
                profile = map;
        }
        // An unreadable entry reads as signed out: no tokens and no profile.
        if (valid)
            tokens = Tokens{access.toString(), refresh.toString()};
        else
            profile.reset();
    }
    // The generation moves only when the tokens read differ from those in memory.
    if (tokens != m_tokens)
        ++m_generation;
    m_tokens = tokens;
    m_profile = profile;
}
