#pragma once

#include "theme/qm_colors.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class LocaleController;

// Keeps the root window in step with the chosen language: locale, direction, Qt's own
// translations, fonts and style sheet; the system's light or dark setting picks the palette.
// Without a query of its own it starts in the brightness last known and follows the desktop's
// answer when it comes: nothing waits on the desktop.
// The root's widgets stay in place (nothing of their state is lost); screens that show texts
// rebuild them on LocaleController::changed. Create it before the screens connect to that signal,
// so that they rebuild with the new language already applied.
class Appearance : public QObject
{
    Q_OBJECT
public:
    using DarkQuery = std::function<bool()>;

    Appearance(LocaleController *locale, QWidget *root, DarkQuery prefersDark = {},
               QObject *parent = nullptr);

    // Applies the current language and the system's brightness now (and asks the desktop
    // again, without a query of its own).
    void apply();

    QmBrightness brightness() const { return m_brightness; }

private:
    void applyNow();

    LocaleController *m_locale;
    QPointer<QWidget> m_root;
    DarkQuery m_prefersDark;
    bool m_asksDesktop = false;
    QmBrightness m_brightness = QmBrightness::light;
    bool m_applied = false;
};
