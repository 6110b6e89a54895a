/*
 * Checks PersistentTokenStore over in-memory secure storage. It covers how open turns the stored
 * entry into tokens and an optional profile, how write and writeProfile reach storage in call
 * order, how sign-out removes the entry, and how refused writes are reported through kept(). Each
 * test builds a MemorySecureStore, or the slower SlowStore, and seeds its entries map under
 * kEntry. testing::run drives each coroutine to completion. write and writeProfile are called
 * without being awaited and change memory at once, so tests await reload() or pendingWrites()
 * before they inspect the backend.
 */
#include "data/token_store.h"
#include "support/async_test.h"

#include <QCoro/QCoroTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace std::chrono_literals;

namespace {
// The storage key of the store's single entry, as a QString so the tests can seed and look up
// backend->entries directly.
const QString kEntry = QString::fromLatin1(PersistentTokenStore::kEntry);

// Storage whose every operation takes a while, to show that writes keep their order.
class SlowStore : public MemorySecureStore
{
public:
    // Waits 15 ms before delegating, so a read started while writes are pending would finish late
    // if it were not ordered with them.
    QCoro::Task<std::optional<QString>> read(QString key) override
    {
        co_await QCoro::sleepFor(15ms);
        co_return co_await MemorySecureStore::read(key);
    }
    QCoro::Task<> write(QString key, QString value) override
    {
        // A value holding a null profile (the tokens-only write in writesReachStorageInOrder)
        // waits 40 ms and every other write 5 ms. Without ordering, the earlier write would finish
        // last and overwrite the later one.
        co_await QCoro::sleepFor(value.contains(QLatin1String("profile\":null")) ? 40ms : 5ms);
        co_await MemorySecureStore::write(key, value);
    }
    QCoro::Task<> remove(QString key) override
    {
        co_await QCoro::sleepFor(5ms);
        co_await MemorySecureStore::remove(key);
    }
};

// Reads a stored value's top-level object; text that is not a JSON object yields an empty object.
QJsonObject parse(const QString &text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}
} // namespace

namespace {
// Wraps pendingWrites() in a task of its own so testing::run can drive it until it completes.
QCoro::Task<> waitForWrites(PersistentTokenStore *store)
{
    co_await store->pendingWrites();
}
} // namespace

class TestTokenStore : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each row seeds the entry, or leaves it out, and states what open must give. A session needs
    // access and refresh as texts, with refresh non-empty; an empty access is accepted. A profile
    // counts only when it is an object, and an object holding a non-text member makes the whole
    // entry unreadable, not only the profile.
    void openReadsTheStoredValue_data()
    {
        QTest::addColumn<QString>("stored"); // "<none>": no entry
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("access");
        QTest::addColumn<bool>("hasProfile");

        QTest::newRow("no entry") << "<none>" << false << QString() << false;
        QTest::newRow("full session")
            << R"({"access":"a1","refresh":"r1","profile":{"id":"u1","phone":"+213555"}})" << true
            << "a1" << true;
        QTest::newRow("empty refresh token")
            << R"({"access":"a1","refresh":"","profile":null})" << false << QString() << false;
        QTest::newRow("empty access token is accepted")
            << R"({"access":"","refresh":"r1","profile":null})" << true << "" << false;
        QTest::newRow("profile null")
            << R"({"access":"a","refresh":"r","profile":null})" << true << "a" << false;
        QTest::newRow("profile missing")
            << R"({"access":"a","refresh":"r"})" << true << "a" << false;
        QTest::newRow("profile of another type")
            << R"({"access":"a","refresh":"r","profile":[]})" << true << "a" << false;
        QTest::newRow("profile member a number")
            << R"({"access":"a","refresh":"r","profile":{"id":7}})" << false << QString() << false;
        QTest::newRow("refresh a number")
            << R"({"access":"a","refresh":5})" << false << QString() << false;
        QTest::newRow("access missing") << R"({"refresh":"r"})" << false << QString() << false;
        QTest::newRow("not JSON") << "access=a" << false << QString() << false;
        QTest::newRow("JSON array") << R"(["a","r"])" << false << QString() << false;
    }

    void openReadsTheStoredValue()
    {
        QFETCH(QString, stored);
        QFETCH(bool, signedIn);
        QFETCH(QString, access);
        QFETCH(bool, hasProfile);
        // A fresh backend per row, so the entries of one row cannot leak into the next.
        auto backend = std::make_shared<MemorySecureStore>();
        if (stored != QLatin1String("<none>"))
            backend->entries.insert(kEntry, stored);
        // open is a coroutine; testing::run drives it to the end and returns the opened store.
        auto store = testing::run(PersistentTokenStore::open(backend));
        QCOMPARE(store->tokens().has_value(), signedIn);
        if (signedIn)
            QCOMPARE(store->tokens()->access, access);
        QCOMPARE(store->profile().has_value(), hasProfile);
        // A value that does not read is left in storage as it is.
        QCOMPARE(backend->entries.contains(kEntry), stored != QLatin1String("<none>"));
    }

    // Two unawaited writes, the first slower in SlowStore. The log must hold them in call order:
    // first tokens with a null profile, then tokens together with the profile.
    void writesReachStorageInOrder()
    {
        auto backend = std::make_shared<SlowStore>();
        PersistentTokenStore store(backend);
        // The first write is the slowest: the second must still land after it.
        store.write(Tokens{QStringLiteral("a1"), QStringLiteral("r1")});
        store.writeProfile({{QStringLiteral("id"), QStringLiteral("u1")},
                            {QStringLiteral("phone"), QStringLiteral("+213555000111")}});
        // Before any storage work has finished, the new tokens are already readable from memory.
        QCOMPARE(store.tokens()->access, QStringLiteral("a1")); // memory first
        // Awaiting reload is what lets both pending writes reach the backend before the log is
        // examined.
        testing::run(store.reload());
        // The log holds one record per write or removal, as key and optional value, so two records
        // mean both writes landed separately.
        QCOMPARE(backend->log.size(), 2);
        const QJsonObject first = parse(*backend->log.at(0).second);
        const QJsonObject second = parse(*backend->log.at(1).second);
        QVERIFY(first.value(QLatin1String("profile")).isNull());
        QCOMPARE(second.value(QLatin1String("access")).toString(), QStringLiteral("a1"));
        QCOMPARE(second.value(QLatin1String("refresh")).toString(), QStringLiteral("r1"));
        QCOMPARE(
            second.value(QLatin1String("profile")).toObject().value(QLatin1String("id")).toString(),
            QStringLiteral("u1"));
        // The profile in memory keeps every field handed to writeProfile, not only the id.
        QCOMPARE(store.profile()->value(QStringLiteral("phone")), QStringLiteral("+213555000111"));
    }

    // write(nullopt) signs out: tokens and profile clear in memory at once, then the entry is
    // removed, logged as a record without a value.
    void signOutDeletesTheEntry()
    {
        auto backend = std::make_shared<SlowStore>();
        backend->entries.insert(kEntry, R"({"access":"a","refresh":"r","profile":{"id":"u"}})");
        auto store = testing::run(PersistentTokenStore::open(backend));
        QVERIFY(store->tokens());
        store->write(std::nullopt);
        QVERIFY(!store->tokens());
        QVERIFY(!store->profile());
        testing::run(store->reload());
        QVERIFY(!backend->entries.contains(kEntry));
        QCOMPARE(backend->log.last().second, std::nullopt);
        QVERIFY(!store->tokens());
    }

    // A session that secure storage refused is not kept, says so, and is not replaced by the
    // older stored one at a reload (the refresh reloads first); nothing goes anywhere in clear.
    void writeFailureKeepsTheSessionInMemoryAndSaysSo()
    {
        auto backend = std::make_shared<MemorySecureStore>();
        backend->entries.insert(kEntry, R"({"access":"old","refresh":"r0","profile":null})");
        auto store = testing::run(PersistentTokenStore::open(backend));
        int told = 0;
        // Counts calls of the kept-changed callback. It fires on each change only, so one refused
        // write and one accepted write give 2.
        store->setOnKeptChanged([&] { ++told; });
        QVERIFY(store->kept());
        backend->failWrites = true;
        store->write(Tokens{QStringLiteral("new"), QStringLiteral("r1")});
        // write is not awaited, so the test waits for pendingWrites before it looks at kept().
        testing::run(waitForWrites(store.get()));
        QVERIFY(!store->kept());
        QCOMPARE(told, 1);
        // While the session is not kept, reload keeps the in-memory "new" session rather than the
        // "old" one still stored.
        testing::run(store->reload());
        QCOMPARE(store->tokens()->access, QStringLiteral("new"));
        // The refused value never reached the backend entry.
        QVERIFY(!backend->entries.value(kEntry).contains(QStringLiteral("new")));

        // Once storage takes the session again, it is kept, and storage is read again.
        backend->failWrites = false;
        store->write(Tokens{QStringLiteral("newer"), QStringLiteral("r2")});
        testing::run(waitForWrites(store.get()));
        QVERIFY(store->kept());
        QCOMPARE(told, 2);
        testing::run(store->reload());
        QCOMPARE(store->tokens()->access, QStringLiteral("newer"));
    }

    // A read that fails during reload leaves the session written before it in memory.
    void readFailureKeepsMemory()
    {
        auto backend = std::make_shared<MemorySecureStore>();
        PersistentTokenStore store(backend);
        store.write(Tokens{QStringLiteral("a"), QStringLiteral("r")});
        backend->failReads = true;
        testing::run(store.reload());
        QCOMPARE(store.tokens()->access, QStringLiteral("a"));
        backend->failReads = false;
        backend->failWrites = false;
    }

    // A read that fails at open yields a store without a session instead of a failure.
    void openNeverFails()
    {
        auto backend = std::make_shared<MemorySecureStore>();
        backend->failReads = true;
        auto store = testing::run(PersistentTokenStore::open(backend));
        QVERIFY(!store->tokens());
    }
};

// Runs the tests under a core application with an event loop, which the timers and coroutines
// need, but without a GUI.
QTEST_GUILESS_MAIN(TestTokenStore)
#include "tst_token_store.moc"
