#pragma once

#include "alerts/alert_fakes.h"
#include "data/api_client.h"
#include "data/auth_api.h"
#include "data/secure_store.h"
#include "data/stay_api.h"
#include "data/token_store.h"
#include "dev_server/dev_server.h"
#include "domain/stay_days.h"
#include "l10n/ui_language.h"
#include "state/stay_controller.h"
#include "support/async_test.h"
#include "theme/qm_theme.h"

#include <QDir>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>

namespace deskrig {

using namespace std::chrono_literals;

// A TCP relay in front of the development server that holds back the reply to every request
// whose request line contains `slowMarker` for `delay`, so that an older request can answer
// after a newer one. It records the request lines it relays.
class DelayProxy : public QObject
{
public:
    DelayProxy(quint16 target, QObject *parent = nullptr) : QObject(parent), m_target(target)
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] { accept(); });
    }

    QString baseUrl() const
    {
        return QStringLiteral("http://127.0.0.1:%1/v1").arg(m_server.serverPort());
    }
    void slowDown(const QByteArray &marker, std::chrono::milliseconds delay)
    {
        m_marker = marker;
        m_delay = delay;
    }
    // Requests whose line contains the marker lose their connection without a reply.
    void dropWhen(const QByteArray &marker) { m_drop = marker; }
    QList<QByteArray> requestLines;

private:
    void accept()
    {
        while (QTcpSocket *client = m_server.nextPendingConnection()) {
            auto *upstream = new QTcpSocket(client);
            auto slow = std::make_shared<bool>(false);
            QObject::connect(client, &QTcpSocket::readyRead, upstream, [=, this] {
                const QByteArray data = client->readAll();
                static const QList<QByteArray> methods{"GET ", "POST ", "PUT ", "DELETE "};
                for (const QByteArray &m : methods) {
                    if (data.startsWith(m)) {
                        const QByteArray line = data.left(data.indexOf("\r\n"));
                        requestLines.append(line);
                        *slow = !m_marker.isEmpty() && line.contains(m_marker);
                        if (!m_drop.isEmpty() && line.contains(m_drop)) {
                            client->abort();
                            return;
                        }
                    }
                }
                upstream->write(data);
            });
            QObject::connect(upstream, &QTcpSocket::readyRead, client, [=, this] {
                const QByteArray data = upstream->readAll();
                if (!*slow) {
                    client->write(data);
                    return;
                }
                QPointer<QTcpSocket> to(client);
                QTimer::singleShot(m_delay, client, [to, data] {
                    if (to)
                        to->write(data);
                });
            });
            QObject::connect(upstream, &QTcpSocket::disconnected, client, [client] {
                QTimer::singleShot(3000ms, client, [client] { client->disconnectFromHost(); });
            });
            QObject::connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
            upstream->connectToHost(QHostAddress::LocalHost, m_target);
        }
    }

    QTcpServer m_server;
    quint16 m_target;
    QByteArray m_marker;
    QByteArray m_drop;
    std::chrono::milliseconds m_delay{0};
};

// The development server, a signed-in client through the relay and a started live state with
// a poll too slow to interfere: tests refresh when they want the server's news.
struct Rig
{
    std::unique_ptr<devserver::DevServer> server;
    std::unique_ptr<DelayProxy> proxy;
    std::shared_ptr<MemorySecureStore> backend;
    std::unique_ptr<PersistentTokenStore> store;
    std::unique_ptr<ApiClient> client;
    std::unique_ptr<StayApi> api;
    std::unique_ptr<StayController> stay;

    void start()
    {
        devserver::DevServerOptions options;
        options.port = 0;
        options.requestEvery = 0ms;
        options.signIn.fixedCode = QStringLiteral("123456");
        server = std::make_unique<devserver::DevServer>(options);
        proxy = std::make_unique<DelayProxy>(server->port());
        backend = std::make_shared<MemorySecureStore>();
        store = testing::run(PersistentTokenStore::open(backend));
        ApiClientOptions clientOptions;
        clientOptions.readRetryDelays = {};
        client = std::make_unique<ApiClient>(proxy->baseUrl(), store.get(), clientOptions);
        AuthApi auth(client.get());
        const OtpChallenge challenge =
            testing::run(auth.requestOtp(QStringLiteral("0555 12 34 56")));
        testing::run(auth.verifyOtp(challenge.challengeId, QStringLiteral("123456")));
        api = std::make_unique<StayApi>(client.get());
        stay = std::make_unique<StayController>(
            api.get(), std::make_shared<alertfakes::FakeMemory>(), std::chrono::hours(1));
        testing::run(stay->start());
    }

    void stop()
    {
        if (stay)
            stay->dispose();
        testing::drain();
        stay.reset();
        api.reset();
        client.reset();
        store.reset();
        proxy.reset();
        server.reset();
    }

    // A booking taken at the desk for a guest arriving today on the first unit free tonight,
    // read into the live state; its id (empty when no unit was free).
    QString bookToday(const QString &guestName)
    {
        const QString today = stay->propertyToday();
        const QString tomorrow = dayText(QDate::fromString(today, Qt::ISODate).addDays(1));
        for (const StayUnit &u : stay->units()) {
            if (!u.active || u.minNights > 1)
                continue;
            try {
                const QJsonObject made =
                    server->market().createOwnerBooking(QJsonObject{{"unitId", u.id},
                                                                    {"checkIn", today},
                                                                    {"checkOut", tomorrow},
                                                                    {"guests", 1},
                                                                    {"guestName", guestName}});
                testing::run(stay->refresh());
                return made.value("id").toString();
            } catch (...) {
                // Taken tonight: the next unit.
            }
        }
        return {};
    }

    // The first active unit whose copies fit the test.
    StayUnit unitWithQuantity(qint64 atLeast) const
    {
        for (const StayUnit &u : stay->units()) {
            if (u.active && u.quantity >= atLeast)
                return u;
        }
        qFatal("no unit with %lld copies", atLeast);
    }
};

// A themed window around a page, in one language.
inline void showThemed(QWidget *page, const QString &language, QSize size,
                       QmBrightness brightness = QmBrightness::light)
{
    applyUiLanguage(language);
    page->setLocale(QLocale(language));
    page->setLayoutDirection(language == QLatin1String("ar") ? Qt::RightToLeft : Qt::LeftToRight);
    QmThemeContext::install(page, brightness, language);
    page->resize(size);
    page->show();
}

// Saves a picture of a widget for a person to look at: $QUELMAR_SCREENSHOT_DIR when set, else
// "screenshots" under the working folder.
inline bool saveShot(QWidget *widget, const QString &name)
{
    const QString fromEnv = qEnvironmentVariable("QUELMAR_SCREENSHOT_DIR");
    const QString folder =
        fromEnv.isEmpty() ? QDir::current().filePath(QStringLiteral("screenshots")) : fromEnv;
    QDir().mkpath(folder);
    return widget->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

// The fixture of a page test: the rig and the page under test.
template <typename Page> struct PageFixture
{
    Rig rig;
    std::unique_ptr<Page> page;

    Page *openPage(const QString &language, QSize size,
                   QmBrightness brightness = QmBrightness::light)
    {
        applyUiLanguage(language);
        page = std::make_unique<Page>(rig.stay.get());
        showThemed(page.get(), language, size, brightness);
        (void)testing::quiet(rig.client.get());
        return page.get();
    }

    void tearDown()
    {
        page.reset();
        rig.stop();
        applyUiLanguage(QStringLiteral("en"));
    }

    // The rows of the screenshot tests: Arabic, English and French, light and dark.
    static void screenshotRows()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("dark");
        QTest::newRow("ar") << "ar" << false;
        QTest::newRow("en") << "en" << false;
        QTest::newRow("fr") << "fr" << false;
        QTest::newRow("ar-dark") << "ar" << true;
        QTest::newRow("en-dark") << "en" << true;
        QTest::newRow("fr-dark") << "fr" << true;
    }

    // Opens the page as the current screenshot row says, lets `prepare` act on it, and saves it
    // under `name` and the row's tag.
    void shoot(const QString &name, QSize size, const std::function<void(Page *)> &prepare = {})
    {
        QFETCH(QString, language);
        QFETCH(bool, dark);
        openPage(language, size, dark ? QmBrightness::dark : QmBrightness::light);
        if (prepare)
            prepare(page.get());
        QVERIFY(testing::quiet(rig.client.get()));
        QVERIFY(saveShot(page.get(), name + QLatin1Char('-') + QTest::currentDataTag()));
    }
};

template <typename T> T *child(const QWidget *root, const QString &key)
{
    T *w = root->findChild<T *>(key);
    if (!w)
        qFatal("no %s", qPrintable(key));
    return w;
}

} // namespace deskrig
