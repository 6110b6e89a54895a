#pragma once

#include "ui/home/stay_page.h"
#include "ui/kit/page_frame.h"

#include <QString>
#include <QWidget>

#include <functional>

class AlertController;
class AuthController;
class LocaleController;
class StayController;

// The home screen's page of everything outside the main navigation: the other pages the member
// may open, the partner's account, agent help, a sound test, the account tiles, the switch to
// another property, the language and signing out. It keeps no state: it is built again from its
// controllers whenever what it shows changes.
class MorePage : public PageFrame
{
    Q_OBJECT
public:
    using OpenPage = std::function<void(StayPage)>;

    MorePage(StayController *stay, AlertController *alerts, AuthController *auth,
             LocaleController *locale, OpenPage openPage, QWidget *parent = nullptr);

    // The pages whose tiles the member sees, in the page's order.
    static QList<StayPage> tilePages(const StayController &stay);

protected:
    void changeEvent(QEvent *event) override;

private:
    void refresh();
    void rebuild();
    QString signature() const;

    StayController *m_stay;
    AlertController *m_alerts;
    AuthController *m_auth;
    LocaleController *m_locale;
    OpenPage m_openPage;
    QWidget *m_list = nullptr;
    QString m_shown; // the signature of what is shown
};

// Opens the partner's account with the marketplace over the window of `context`, for the
// selected property (nothing without one).
void openPayAccount(QWidget *context, StayController *stay);
