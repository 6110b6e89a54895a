#pragma once

#include "state/alert_controller.h"
#include "state/alert_platform.h"
#include "state/stay_controller.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class AuthController;
class HomeScreen;
class LocaleController;
class StayApi;

// Chooses from the session what the user sees: the sign-in screens, the phone confirmation or
// the home screen. It owns the signed-in session's live state and alert controllers: made when
// the home screen is first needed, disposed (alerts first) when the session ends.
class Gate : public QWidget
{
    Q_OBJECT
public:
    enum class Screen { none, login, phone, home };

    Gate(AuthController *auth, LocaleController *locale, StayApi *api, AlertPlatform platform,
         QWidget *parent = nullptr);
    ~Gate() override;

    Screen screen() const { return m_screen; }
    QWidget *current() const { return m_current; }
    StayController *stay() const { return m_stay; }
    AlertController *alerts() const { return m_alerts; }

private:
    void evaluate();
    void show(Screen screen, QWidget *widget, const QString &key = {});
    void closeSessionWindows();
    void ensureControllers();
    void dropControllers();

    AuthController *m_auth;
    LocaleController *m_locale;
    StayApi *m_api;
    AlertPlatform m_platform;
    QPointer<StayController> m_stay;
    QPointer<AlertController> m_alerts;
    Screen m_screen = Screen::none;
    QString m_key;
    QPointer<QWidget> m_current;
};
