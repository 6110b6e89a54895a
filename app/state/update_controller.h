#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QSettings;
class QTimer;

// True when `candidate` is a newer version than the program's own ("1.0.0"): three numbers,
// optionally after a "v" and before a "-" or "+" suffix. Anything that does not read is not newer.
bool isNewerVersion(const QString &candidate);

// Offers a newer version of the program from the update manifest: checked at start and every
// six hours; "Later" is remembered for the offered version. Does nothing in test mode.
class UpdateController : public QObject
{
    Q_OBJECT
public:
    static constexpr char kDismissedKey[] = "update_dismissed_version";

    explicit UpdateController(QUrl manifest, QObject *parent = nullptr);
    ~UpdateController() override;

    // The preferences store ("Later"); the application's QSettings unless given.
    void setPreferences(std::shared_ptr<QSettings> preferences);
    // The interval of the periodic check and the time limit of one check (tests shorten them).
    void setTiming(std::chrono::milliseconds interval, std::chrono::milliseconds timeLimit);

    QCoro::Task<> start();
    // Never fails: any failure leaves the offer as it was.
    QCoro::Task<> check();
    // An offer with a download address, for a version other than the dismissed one.
    bool show() const;
    QCoro::Task<> later();
    void dispose();

    std::optional<QString> offeredVersion() const { return m_offered; }
    std::optional<QString> downloadUrl() const { return m_download; }

Q_SIGNALS:
    void changed();

private:
    QSettings &preferences();

    QUrl m_manifest;
    std::shared_ptr<QSettings> m_preferences;
    std::chrono::milliseconds m_interval{std::chrono::hours(6)};
    std::chrono::milliseconds m_timeLimit{std::chrono::seconds(10)};
    QPointer<QNetworkAccessManager> m_http;
    QTimer *m_timer = nullptr;
    std::optional<QString> m_offered;
    std::optional<QString> m_download;
    std::optional<QString> m_dismissed;
    bool m_disposed = false;
};
