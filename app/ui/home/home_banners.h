#pragma once

#include "ui/home/home_nav.h"

#include <QCoro/QCoroTask>
#include <QPushButton>
#include <QWidget>

#include <optional>

class AlertController;
class AuthController;
class QLabel;
class QVBoxLayout;
class StayController;

enum class BannerIcon { none, bell, pin, policy, speaker };

// One full-width tappable strip: an optional icon, a text and an underlined action word. A strip
// that `acts` is pressed with the mouse, Enter or Space; one that only says something is left
// out of the Tab chain.
class BannerStrip : public QPushButton
{
    Q_OBJECT
public:
    BannerStrip(const QString &key, bool acts, QWidget *parent = nullptr);

    void set(BannerIcon icon, const QString &text, const QString &action, const QColor &background,
             const QColor &foreground, bool centred = false);
    QString fullText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // What the strip was last set to: the same again touches nothing (a pixmap or a style sheet
    // set again would lay out and restyle the home screen at every poll).
    struct Shown
    {
        BannerIcon icon;
        QString text;
        QString action;
        QColor background;
        QColor foreground;
        bool centred;
        qreal ratio;
        bool operator==(const Shown &) const = default;
    };

    QLabel *m_icon;
    QLabel *m_label;
    QString m_plain;
    QColor m_background;
    std::optional<Shown> m_shown;
};

// The stack of banners above the page: offline, a load that failed, rights not read, a session
// that cannot be kept, new request waiting, pin on the map, policy missing, sound alerts off. Each
// shows only while its condition holds.
class HomeBanners : public QWidget
{
    Q_OBJECT
public:
    HomeBanners(StayController *stay, AlertController *alerts, AuthController *auth, OpenPage open,
                QWidget *parent = nullptr);

    void refresh();

private:
    // Reads the live state again from the load-error banner; a failure leaves the banner.
    QCoro::Task<> retry();

    StayController *m_stay;
    AlertController *m_alerts;
    AuthController *m_auth;
    OpenPage m_open;
    BannerStrip *m_offline;
    BannerStrip *m_loadFailed;
    BannerStrip *m_rights;
    BannerStrip *m_notKept;
    BannerStrip *m_alert;
    BannerStrip *m_location;
    BannerStrip *m_policy;
    BannerStrip *m_enableAlerts;
    bool m_retrying = false; // a read from the banner's Retry is on its way
};
