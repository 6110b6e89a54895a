/*
 * Runs KeychainSecureStore and PersistentTokenStore against a real secret service through
 * QtKeychain. It checks that values of any length come back unchanged, that a shorter value leaves
 * no part of a longer split one behind, and that a session written by one store is read by a fresh
 * store on the same service and is gone after sign-out. init skips every test when the keyring
 * environment variable is unset. Otherwise it gives each test a service name of its own.
 */
#include "data/keychain_secure_store.h"
#include "data/token_store.h"
#include "support/async_test.h"

#include <QTest>
#include <QUuid>

// Runs against the real secret service through QtKeychain (see support/with_keyring.sh).
class TestTokenStoreKeyring : public QObject
{
    Q_OBJECT
    QString m_service;

private Q_SLOTS:
    void init()
    {
        if (!qEnvironmentVariableIsSet("QUELMAR_KEYRING"))
            QSKIP("no secret service could be started on this machine");
        // A random UUID per test keeps entries left by earlier tests or runs out of this service.
        m_service = QStringLiteral("Quelmar Stay test ") + QUuid::createUuid().toString();
    }

    void valuesRoundTrip_data()
    {
        QTest::addColumn<int>("length");
        QTest::newRow("short") << 40;
        // Per its name, this row forces the store to split the value, which the rest of the test
        // then checks.
        QTest::newRow("longer than one credential holds") << 5000;
    }

    void valuesRoundTrip()
    {
        QFETCH(int, length);
        KeychainSecureStore store(m_service);
        QString value;
        // Repeats an Arabic word with a counter until the length is reached, then cuts it, so the
        // value is non-Latin text of exactly length characters.
        for (int i = 0; value.size() < length; ++i)
            value += QStringLiteral("جلسة-%1;").arg(i);
        value.truncate(length);
        const QString key = QStringLiteral("round.trip");
        testing::run(store.write(key, value));
        QCOMPARE(testing::run(store.read(key)), std::optional<QString>(value));
        // A shorter value replaces a split one completely.
        testing::run(store.write(key, QStringLiteral("short")));
        QCOMPARE(testing::run(store.read(key)), std::optional<QString>(QStringLiteral("short")));
        // The name with .part1 is read as a key of its own; nothing answers to it once the short
        // value has been written.
        QCOMPARE(testing::run(store.read(key + QStringLiteral(".part1"))), std::nullopt);
        testing::run(store.remove(key));
        QCOMPARE(testing::run(store.read(key)), std::nullopt);
    }

    void sessionSurvivesARestart()
    {
        const QString longToken(3000, QLatin1Char('x'));
        {
            // The inner scope drops the first store, so the reopened one can only see what reached
            // the service.
            auto store = testing::run(
                PersistentTokenStore::open(std::make_shared<KeychainSecureStore>(m_service)));
            QVERIFY(!store->tokens());
            store->write(Tokens{longToken, QStringLiteral("refresh-1")});
            store->writeProfile({{QStringLiteral("id"), QStringLiteral("u1")}});
            // reload lets the unawaited writes finish before the store is destroyed.
            testing::run(store->reload());
        }
        auto reopened = testing::run(
            PersistentTokenStore::open(std::make_shared<KeychainSecureStore>(m_service)));
        QVERIFY(reopened->tokens());
        QCOMPARE(reopened->tokens()->access, longToken);
        QCOMPARE(reopened->profile()->value(QStringLiteral("id")), QStringLiteral("u1"));
        // Sign-out must remove the entry from the service itself, which a third store opened
        // afterwards confirms.
        reopened->write(std::nullopt);
        testing::run(reopened->reload());
        auto again = testing::run(
            PersistentTokenStore::open(std::make_shared<KeychainSecureStore>(m_service)));
        QVERIFY(!again->tokens());
    }
};

QTEST_GUILESS_MAIN(TestTokenStoreKeyring)
#include "tst_token_store_keyring.moc"
