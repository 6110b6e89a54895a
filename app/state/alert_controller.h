#pragma once

#include "domain/alert_item.h"
#include "domain/alert_scheduler.h"
#include "state/alert_platform.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>

#include <functional>

class AlertSource;
class QTimer;

// Turns the live state's pending requests into sound, one desktop notification per batch of new
// requests and a kept-awake screen. Device failures never surface: a failed unlock or play turns
// sound off (the screens then offer to switch it back on).
class AlertController : public QObject
{
    Q_OBJECT
public:
    // Title of the notification for a number of new requests.
    using TitleBuilder = std::function<QString(qsizetype)>;

    explicit AlertController(AlertPlatform platform, QObject *parent = nullptr);

    // Follows the live state from now on. Called once.
    void attach(AlertSource *source);
    // The user's click on the switch-on control: unlocks sound, asks for notification permission.
    QCoro::Task<> enable();
    // Silences every pending request, for good.
    void stop();
    // Plays the new-request tone, unless sound is off.
    QCoro::Task<> testSound();
    // Plays the lost-connection tone, unless sound is off.
    QCoro::Task<> connectionLost();

    bool soundEnabled() const { return m_soundEnabled; }
    QString permission() const { return m_permission; }
    const TitleBuilder &title() const { return m_title; }
    void setTitle(TitleBuilder title) { m_title = std::move(title); }

    // Stops ringing, releases the live state and the devices; no tone starts and no change is
    // announced afterwards, even when a play under way completes.
    void dispose();

Q_SIGNALS:
    void changed();

private:
    void sync();
    void ring();
    QCoro::Task<> play(AlertTone tone);
    void notifyBrowser(const QList<AlertItem> &items);
    static QString defaultBody(const QList<AlertItem> &items);
    void notify();

    AlertPlatform m_platform;
    AlertScheduler m_scheduler;
    TitleBuilder m_title;
    bool m_soundEnabled = true;
    QString m_permission = QStringLiteral("default");
    QPointer<AlertSource> m_source;
    QMetaObject::Connection m_sourceChanged;
    QTimer *m_ringTimer;
    bool m_disposed = false;
};
