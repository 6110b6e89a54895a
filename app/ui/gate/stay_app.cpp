#include "ui/gate/stay_app.h"

#include "l10n/app_l10n.h"
#include "state/locale_controller.h"
#include "ui/gate/appearance.h"
#include "ui/gate/gate.h"

#include <QEvent>
#include <QVBoxLayout>

StayApp::StayApp(LocaleController *locale, const std::function<Gate *(QWidget *)> &makeGate,
                 TestEnvBanner::LoadMethods loadMethods, QWidget *parent)
    : QWidget(parent), m_locale(locale)
{
    setObjectName(QStringLiteral("stay-app"));
    // Made in its window: the theme and the language are set, and the gate is made in its place,
    // before the first screen is made, so that the screen's widgets are polished and laid out
    // once, in their own look and direction.
    if (parent)
        applyAppearance();
    m_host = new QWidget;
    m_host->setObjectName(QStringLiteral("page-host"));
    auto *hostColumn = new QVBoxLayout(m_host);
    hostColumn->setContentsMargins(0, 0, 0, 0);
    m_banner = new TestEnvBanner(std::move(loadMethods), m_host, this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_banner);
    m_gate = makeGate(m_host);
    hostColumn->addWidget(m_gate);
    connect(m_locale, &LocaleController::changed, this, &StayApp::applyLanguage);
}

void StayApp::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    applyAppearance();
}

void StayApp::applyAppearance()
{
    if (m_appearance)
        return;
    // The theme belongs to the whole window; it is set once the app is placed in it.
    m_appearance = new Appearance(m_locale, window(), {}, this);
    applyLanguage();
}

void StayApp::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The system switched between light and dark.
    if (event->type() == QEvent::ThemeChange && m_appearance)
        m_appearance->apply();
}

void StayApp::applyLanguage()
{
    window()->setWindowTitle(AppL10n::forLanguage(m_locale->language()).appTitle());
}
