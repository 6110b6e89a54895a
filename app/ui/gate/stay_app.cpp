#include "ui/gate/stay_app.h"

#include "l10n/app_l10n.h"
#include "state/locale_controller.h"
#include "ui/gate/appearance.h"
#include "ui/gate/gate.h"

#include <QEvent>
#include <QVBoxLayout>

StayApp::StayApp(LocaleController *locale, Gate *gate, TestEnvBanner::LoadMethods loadMethods,
                 QWidget *parent)
    : QWidget(parent), m_locale(locale), m_gate(gate)
{
    setObjectName(QStringLiteral("stay-app"));
    m_host = new QWidget;
    m_host->setObjectName(QStringLiteral("page-host"));
    auto *hostColumn = new QVBoxLayout(m_host);
    hostColumn->setContentsMargins(0, 0, 0, 0);
    hostColumn->addWidget(gate);
    m_banner = new TestEnvBanner(std::move(loadMethods), m_host, this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_banner);
    connect(m_locale, &LocaleController::changed, this, &StayApp::applyLanguage);
    // Made in its window: the screens are polished once, with the theme, when they are shown.
    if (parent)
        applyAppearance();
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
