#pragma once

#include "alerts/alert_fakes.h"
#include "support/screen_rig.h"

// The live state of the development server's demo property behind a themed window, for the
// front desk's dialogs: find their controls by key, tap days, wait for them to open and close.

#include "data/api_client.h"
#include "data/auth_api.h"
#include "data/secure_store.h"
#include "data/stay_api.h"
#include "data/token_store.h"
#include "dev_server/dev_server.h"
#include "domain/alert_memory.h"
#include "domain/stay_days.h"
#include "l10n/text_format.h"
#include "l10n/ui_language.h"
#include "state/stay_controller.h"
#include "support/async_test.h"
#include "theme/qm_theme.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDir>
#include <QHash>
#include <QLabel>
#include <QTest>
#include <QWidget>

#include <memory>
#include <optional>

namespace dialogrig {

using namespace std::chrono_literals;

using testrig::launch;
using testrig::Outcome;

struct Rig
{
    std::unique_ptr<devserver::DevServer> server;
    std::shared_ptr<MemorySecureStore> backend;
    std::unique_ptr<PersistentTokenStore> store;
    std::unique_ptr<ApiClient> client;
    std::unique_ptr<StayApi> api;
    std::unique_ptr<StayController> stay;
    std::unique_ptr<QWidget> host;
    QString before;

    // The demo property loaded, and a window in `language` to open dialogs over.
    void start(const QString &language = QStringLiteral("en"))
    {
        devserver::DevServerOptions options;
        options.port = 0;
        options.requestEvery = 0ms;
        options.signIn.fixedCode = QStringLiteral("123456");
        server = std::make_unique<devserver::DevServer>(options);
        QVERIFY(server->isListening());
        backend = std::make_shared<MemorySecureStore>();
        store = testing::run(PersistentTokenStore::open(backend));
        ApiClientOptions clientOptions;
        clientOptions.readRetryDelays = {};
        client = std::make_unique<ApiClient>(server->baseUrl(), store.get(), clientOptions);
        AuthApi auth(client.get());
        const OtpChallenge challenge =
            testing::run(auth.requestOtp(QStringLiteral("0555 12 34 56")));
        testing::run(auth.verifyOtp(challenge.challengeId, QStringLiteral("123456")));
        api = std::make_unique<StayApi>(client.get());
        stay = std::make_unique<StayController>(api.get(),
                                                std::make_shared<alertfakes::FakeMemory>(), 1h);
        testing::run(stay->start());
        QVERIFY(!stay->units().isEmpty());
        openHost(language);
    }

    void openHost(const QString &language, bool dark = false)
    {
        before = QLocale().name().left(2);
        applyUiLanguage(language);
        host = std::make_unique<QWidget>();
        host->resize(900, 900);
        QmThemeContext::install(host.get(), dark ? QmBrightness::dark : QmBrightness::light,
                                language);
        host->show();
    }

    // The window again, in another language.
    void rehost(const QString &language, bool dark = false)
    {
        host.reset();
        openHost(language, dark);
    }

    // Rows of a test that looks at a dialog in Arabic (right to left) and in English, light and
    // dark: the language, the dark flag and the picture's name suffix.
    static void languageRows()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("ar") << "ar" << false << "ar";
        QTest::newRow("en") << "en" << false << "en";
        QTest::newRow("ar dark") << "ar" << true << "ar-dark";
        QTest::newRow("en dark") << "en" << true << "en-dark";
    }

    void stop()
    {
        host.reset();
        testing::drain();
        if (stay)
            stay->dispose();
        stay.reset();
        api.reset();
        client.reset();
        store.reset();
        server.reset();
        if (!before.isEmpty())
            applyUiLanguage(before);
    }

    const StayUnit &unit(const QString &id) const
    {
        for (const StayUnit &u : stay->units()) {
            if (u.id == id)
                return u;
        }
        qFatal("no unit %s", qPrintable(id));
    }

    template <typename T = QWidget> T *find(const QString &key) const
    {
        return host->findChild<T *>(key);
    }

    template <typename T = QWidget> T *child(const QString &key) const
    {
        T *w = find<T>(key);
        if (!w)
            qFatal("no %s", qPrintable(key));
        return w;
    }

    QString text(const QString &key) const { return child<QLabel>(key)->text(); }
    bool shown(const QString &key) const
    {
        QWidget *w = find(key);
        return w && w->isVisible();
    }

    // The open dialog of that key (waits for it), or null.
    QDialog *dialog(const QString &key) const
    {
        QDialog *d = nullptr;
        const bool open = QTest::qWaitFor(
            [&] {
                d = find<QDialog>(key);
                return d && d->isVisible();
            },
            3000);
        return open ? d : nullptr;
    }

    // Taps a day of the open range picker, moving forward month by month to it.
    bool tapDay(qint64 day) const
    {
        const QString key = QStringLiteral("pick-day-") + ymdOf(day);
        for (int step = 0; step < 24; ++step) {
            auto *cell = find<QAbstractButton>(key);
            if (cell && cell->isVisible()) {
                cell->click();
                QCoreApplication::processEvents();
                return true;
            }
            child<QAbstractButton>(QStringLiteral("pick-next"))->click();
            QCoreApplication::processEvents();
        }
        return false;
    }

    // The first day of the month `months` after property today's.
    qint64 monthAhead(int months) const
    {
        const QDate today = parseCalendarDay(stay->propertyToday());
        return dayNumber(dayText(QDate(today.year(), today.month(), 1).addMonths(months)));
    }

    // Saves what the dialog shows, for a person to look at: $QUELMAR_SCREENSHOT_DIR when set,
    // else "screenshots" under the working folder.
    static void screenshot(QWidget *w, const QString &name)
    {
        const QString fromEnv = qEnvironmentVariable("QUELMAR_SCREENSHOT_DIR");
        const QString folder =
            fromEnv.isEmpty() ? QDir::current().filePath(QStringLiteral("screenshots")) : fromEnv;
        QDir().mkpath(folder);
        testing::drain();
        w->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
    }
};

} // namespace dialogrig
