#pragma once

#include "ui/test_env_banner.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class Appearance;
class Gate;
class LocaleController;

// The root of the interface: language, direction and theme of the window, its title, and the
// test-environment strip over every screen. Pages opened over the window stay under that strip.
class StayApp : public QWidget
{
    Q_OBJECT
public:
    // The gate is made by `makeGate` in the place given to it, and taken over. The window the
    // app is placed in gets the theme and the title.
    StayApp(LocaleController *locale, const std::function<Gate *(QWidget *)> &makeGate,
            TestEnvBanner::LoadMethods loadMethods, QWidget *parent = nullptr);

    Gate *gate() const { return m_gate; }
    TestEnvBanner *banner() const { return m_banner; }
    // Where pages opened over the window are placed.
    QWidget *pageHost() const { return m_host; }

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void applyAppearance();
    void applyLanguage();

    LocaleController *m_locale;
    Gate *m_gate = nullptr;
    QWidget *m_host;
    TestEnvBanner *m_banner;
    QPointer<Appearance> m_appearance;
};
