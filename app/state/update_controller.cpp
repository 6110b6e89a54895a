/*
 * Checks a JSON update manifest for a newer program version and holds the offer until the user
 * dismisses it. start() reads the dismissed version from the preferences, runs one check, then
 * repeats check() on a timer at the set interval. Each check fetches the manifest within the time
 * limit and emits changed() only when "version" compares newer than Env::kVersion and "url" is an
 * https address. dispose() stops the timer, aborts replies under way and cuts every changed()
 * connection; after every await the code checks the QPointer and the disposed flag before touching
 * members.
 */
#include "state/update_controller.h"

#include "config/env.h"
#include "config/test_mode.h"
#include "data/start_step.h"

#include <QCoro/QCoroNetworkReply>
#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSettings>
#include <QTimer>

#include <array>

namespace {

std::optional<std::array<qint64, 3>> parseVersion(QString text)
{
    text = text.trimmed();
    if (text.startsWith(QLatin1Char('v')))
        text.remove(0, 1);
    // The suffix goes before splitting, so "1.2.3+build.7" becomes "1.2.3" and the suffix's dots
    // add no parts.
    const qsizetype suffix = text.indexOf(QRegularExpression(QStringLiteral("[-+]")));
    if (suffix >= 0)
        text.truncate(suffix);
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 3)
        return std::nullopt;
    // Each part is digits and nothing else (toLongLong alone would take " 0" or "+1").
    static const QRegularExpression digits(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,9}")));
    // At most nine digits per part keeps every number far inside qint64.
    std::array<qint64, 3> numbers{};
    for (int i = 0; i < 3; ++i) {
        if (!digits.match(parts.at(i)).hasMatch())
            return std::nullopt;
        numbers[std::size_t(i)] = parts.at(i).toLongLong();
    }
    return numbers;
}

} // namespace

bool isNewerVersion(const QString &candidate)
{
    const auto offered = parseVersion(candidate);
    const auto current = parseVersion(QString::fromLatin1(Env::kVersion));
    if (!offered || !current)
        return false;
    // std::array compares element by element, so the first differing part decides: {1, 10, 0} is
    // newer than {1, 9, 9}.
    return *offered > *current;
}

UpdateController::UpdateController(QUrl manifest, QObject *parent)
    : QObject(parent), m_manifest(std::move(manifest)), m_http(new QNetworkAccessManager(this))
{}

UpdateController::~UpdateController() = default;

void UpdateController::setPreferences(std::shared_ptr<QSettings> preferences)
{
    m_preferences = std::move(preferences);
}

void UpdateController::setTiming(std::chrono::milliseconds interval,
                                 std::chrono::milliseconds timeLimit)
{
    m_interval = interval;
    m_timeLimit = timeLimit;
    if (m_timer)
        m_timer->setInterval(m_interval);
}

QSettings &UpdateController::preferences()
{
    if (!m_preferences)
        m_preferences = std::make_shared<QSettings>();
    return *m_preferences;
}

QCoro::Task<> UpdateController::start()
{
    if (isTestMode() || m_disposed)
        co_return;
    const QVariant dismissed = preferences().value(QString::fromLatin1(kDismissedKey));
    // Only a string counts; any other value stored under the key leaves no dismissal.
    if (dismissed.typeId() == QMetaType::QString)
        m_dismissed = dismissed.toString();
    QPointer<UpdateController> self(this);
    co_await check();
    if (!self || m_disposed)
        co_return;
    // A second start() reuses the timer and its one connection, so checks are not doubled; start()
    // restarts its interval.
    if (!m_timer) {
        m_timer = new QTimer(this);
        connect(m_timer, &QTimer::timeout, this, [this] { startStep(check()); });
    }
    m_timer->start(m_interval);
}

QCoro::Task<> UpdateController::check()
{
    if (isTestMode() || m_disposed || !m_http)
        co_return;
    QPointer<UpdateController> self(this);
    QNetworkRequest request(m_manifest);
    // The manifest sits on the public web site: no token, no redirect to another scheme.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *reply = m_http->get(request);
    // The whole reply within the limit, not only between two packets; a precise timer, as a coarse
    // one may end the wait 5% early.
    QTimer::singleShot(m_timeLimit, Qt::PreciseTimer, reply, [reply] { reply->abort(); });
    co_await reply;
    // Deletion waits for the event loop, and no await follows, so the reply stays readable for the
    // rest of this check.
    reply->deleteLater();
    if (!self || m_disposed)
        co_return;
    if (reply->error() != QNetworkReply::NoError ||
        reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
        co_return;
    const QJsonDocument doc = QJsonDocument::fromJson(reply->readAll());
    if (!doc.isObject())
        co_return;
    const QJsonValue version = doc.object().value(QLatin1String("version"));
    const QJsonValue url = doc.object().value(QLatin1String("url"));
    if (!version.isString() || !url.isString() ||
        !url.toString().startsWith(QLatin1String("https://")))
        co_return;
    if (!isNewerVersion(version.toString()))
        co_return;
    // An offer is only ever replaced by a newer one: a later check that finds nothing newer leaves
    // it as it was.
    m_offered = version.toString();
    m_download = url.toString();
    Q_EMIT changed();
}

bool UpdateController::show() const
{
    return m_offered && m_download && m_offered != m_dismissed;
}

QCoro::Task<> UpdateController::later()
{
    // With no offer, the dismissal becomes none and nothing is written to the preferences.
    m_dismissed = m_offered;
    Q_EMIT changed();
    if (m_offered) {
        QSettings &store = preferences();
        store.setValue(QString::fromLatin1(kDismissedKey), *m_offered);
        store.sync();
    }
    co_return;
}

void UpdateController::dispose()
{
    m_disposed = true;
    if (m_timer)
        m_timer->stop();
    if (m_http) {
        // Replies under way end now; their checks see the controller disposed.
        for (QNetworkReply *reply : m_http->findChildren<QNetworkReply *>())
            reply->abort();
        m_http->deleteLater();
    }
    // Listeners hear nothing more, even from a check already past its last disposed test.
    disconnect(this, &UpdateController::changed, nullptr, nullptr);
}
