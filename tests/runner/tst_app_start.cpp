// The module's start in the program's window: the start frame, then the first screen; a start
// that fails is shown on the frame with Retry, never left on a bare frame.
#include "alerts/alert_fakes.h"
#include "app_entry.h"
#include "config/env.h"
#include "data/secure_store.h"
#include "support/async_test.h"
#include "ui/gate/gate.h"
#include "ui/gate/stay_app.h"
#include "ui/gate/stay_start.h"

#include <QCoro/QCoroTimer>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>

using namespace std::chrono_literals;
using namespace alertfakes;

namespace {
// A start that fails (in the way of the row) its first `failures` times, then starts over the
// test's own stores.
class FlakyStart
{
public:
    FlakyStart(int failures, bool standardError, QString preferencesFile)
        : m_failures(failures), m_standardError(standardError),
          m_preferences(std::move(preferencesFile))
    {}

    int calls = 0;

    QCoro::Task<std::unique_ptr<StayServices>> operator()()
    {
        ++calls;
        if (calls <= m_failures)
            return failing(m_standardError);
        StayStartOptions options;
        options.secureStore = std::make_shared<MemorySecureStore>();
        options.preferencesFile = m_preferences;
        options.clientOptions.readRetryDelays = {};
        options.alertPlatform = [](std::shared_ptr<AlertMemory> memory) {
            AlertPlatform platform;
            platform.sound = std::make_shared<FakeSound>();
            platform.notifier = std::make_shared<FakeNotifier>();
            platform.wakeLock = std::make_shared<FakeWakeLock>();
            platform.memory = std::move(memory);
            return platform;
        };
        return startStay(std::move(options));
    }

private:
    // As a store fails: after the start has waited on it.
    static QCoro::Task<std::unique_ptr<StayServices>> failing(bool standardError)
    {
        co_await QCoro::sleepFor(1ms);
        if (standardError)
            throw std::runtime_error("the secure store went away");
        throw 7;
    }

    int m_failures;
    bool m_standardError;
    QString m_preferences;
};
} // namespace

class TestAppStart : public QObject
{
    Q_OBJECT
    QTemporaryDir m_prefs;

private Q_SLOTS:
    void init()
    {
        // Nothing answers there: the sign-in methods are simply unknown.
        Env::resetToDefaults();
        Env::apply(QStringLiteral("{\"apiUrl\":\"http://127.0.0.1:9\"}"));
    }

    void cleanup()
    {
        stopApplication();
        Env::resetToDefaults();
    }

    void failedStartShownWithRetry_data()
    {
        QTest::addColumn<int>("failures");
        QTest::addColumn<bool>("standardError");
        QTest::newRow("fails once") << 1 << true;
        QTest::newRow("fails again after Retry") << 2 << true;
        QTest::newRow("throws something else") << 1 << false;
    }

    // The window never stays on its bare start frame: each failure shows on it with Retry, and
    // Retry starts again until the first screen comes.
    void failedStartShownWithRetry()
    {
        QFETCH(int, failures);
        QFETCH(bool, standardError);
        auto start = std::make_shared<FlakyStart>(failures, standardError,
                                                  m_prefs.filePath(QStringLiteral("prefs.ini")));
        QMainWindow window;
        window.resize(800, 600);
        startModule(window, [start] { return (*start)(); });
        window.show();

        for (int attempt = 1; attempt <= failures; ++attempt) {
            QTRY_COMPARE_WITH_TIMEOUT(start->calls, attempt, testing::kPatienceMs);
            auto *frame = qobject_cast<StartFrame *>(window.centralWidget());
            QVERIFY2(frame, "the failure shows on the start frame");
            QTRY_VERIFY_WITH_TIMEOUT(frame->failureShown(), testing::kPatienceMs);
            auto *text = frame->findChild<QLabel *>(QStringLiteral("start-failed-text"));
            QVERIFY(text && text->isVisible());
            QVERIFY(!text->text().isEmpty());
            auto *retry = frame->findChild<QPushButton *>(QStringLiteral("start-retry"));
            QVERIFY(retry && retry->isVisible());
            QVERIFY(!retry->text().isEmpty());
            QVERIFY(!window.findChild<Gate *>());
            retry->click();
            QVERIFY(!frame->failureShown());
        }

        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<StayApp *>(window.centralWidget()),
                                 testing::kPatienceMs);
        QCOMPARE(start->calls, failures + 1);
        auto *gate = window.findChild<Gate *>(QStringLiteral("gate"));
        QVERIFY(gate);
        QCOMPARE(gate->screen(), Gate::Screen::login);
    }
};

QTEST_MAIN(TestAppStart)
#include "tst_app_start.moc"
