#include "ui/gate/gate.h"

#include "state/alert_controller.h"
#include "state/auth_controller.h"
#include "state/stay_controller.h"
#include "ui/account/phone_change_screen.h"
#include "ui/home/home_screen.h"
#include "ui/kit/navigator.h"
#include "ui/login_screen.h"

#include <QDialog>
#include <QPointer>
#include <QVBoxLayout>

Gate::Gate(AuthController *auth, LocaleController *locale, StayApi *api, AlertPlatform platform,
           QWidget *parent)
    : QWidget(parent), m_auth(auth), m_locale(locale), m_api(api), m_platform(std::move(platform))
{
    setObjectName(QStringLiteral("gate"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    connect(m_auth, &AuthController::changed, this, &Gate::evaluate);
    evaluate();
}

Gate::~Gate()
{
    disconnect(m_auth, nullptr, this, nullptr);
    // The home screen stops listening before its controllers go.
    if (auto *home = qobject_cast<HomeScreen *>(m_current.data()))
        home->release();
    delete m_current;
    if (m_alerts) {
        m_alerts->dispose();
        delete m_alerts;
    }
    if (m_stay) {
        m_stay->dispose();
        delete m_stay;
    }
}

void Gate::evaluate()
{
    if (m_auth->stage() == AuthStage::SignedIn && m_auth->showPhoneConfirm()) {
        const PhoneTrustStatus trust = m_auth->trust();
        const bool reassigned = trust.phoneReassigned && !trust.phone;
        const QString key = QStringLiteral("confirm/") +
                            (reassigned ? QStringLiteral("true") : QStringLiteral("false"));
        if (m_screen == Screen::phone && m_key == key)
            return;
        QPointer<AuthController> auth(m_auth);
        PhoneChangeScreen::OnLater later;
        if (!reassigned) {
            later = [auth] {
                if (auth)
                    auth->confirmLater();
            };
        }
        auto *screen = new PhoneChangeScreen(
            m_auth->v2Api(), trust.phone,
            reassigned ? PhoneFlowMode::reassigned : PhoneFlowMode::confirm,
            m_auth->methods().emergency,
            [auth](const QJsonObject &session) { return auth && auth->phoneConfirmed(session); },
            std::move(later));
        show(Screen::phone, screen, key);
        return;
    }
    if (m_auth->stage() == AuthStage::SignedIn) {
        ensureControllers();
        if (m_screen != Screen::home)
            show(Screen::home, new HomeScreen(m_stay, m_alerts, m_auth, m_locale));
        return;
    }
    if (m_screen == Screen::login)
        return;
    // Nothing of the session stays on screen to act on controllers that are about to go.
    closeSessionWindows();
    // The home screen lets go of the controllers before they are disposed.
    show(Screen::none, nullptr);
    dropControllers();
    show(Screen::login, new LoginScreen(m_auth, m_locale));
}

void Gate::show(Screen screen, QWidget *widget, const QString &key)
{
    if (QWidget *old = m_current) {
        // The old screen may be the one whose action led here: it goes once that action is over.
        layout()->removeWidget(old);
        old->hide();
        if (auto *home = qobject_cast<HomeScreen *>(old))
            home->release();
        old->deleteLater();
    }
    m_current = widget;
    m_screen = screen;
    m_key = key;
    if (widget) {
        widget->setParent(this);
        layout()->addWidget(widget);
        widget->show();
    }
}

void Gate::closeSessionWindows()
{
    // Sheets and dialogs are windows of their own over the gate's window, and pages are pushed
    // over it: all of them were opened in the session that ends here.
    closeAllPages(this);
    QList<QPointer<QDialog>> dialogs;
    for (QDialog *dialog : window()->findChildren<QDialog *>()) {
        if (dialog->isVisible())
            dialogs.append(dialog);
    }
    for (const QPointer<QDialog> &dialog : std::as_const(dialogs)) {
        if (dialog)
            dialog->reject();
    }
}

void Gate::ensureControllers()
{
    if (m_stay)
        return;
    m_stay = new StayController(m_api, m_platform.memory);
    m_alerts = new AlertController(m_platform);
}

void Gate::dropControllers()
{
    // Disposed at once, alerts first, so nothing rings or polls from here on; deleted once the
    // screens that still point at them (going later, too) are gone.
    if (m_alerts) {
        m_alerts->dispose();
        m_alerts->deleteLater();
    }
    if (m_stay) {
        m_stay->dispose();
        m_stay->deleteLater();
    }
    m_alerts.clear();
    m_stay.clear();
}
