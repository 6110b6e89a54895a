#include "ui/gate/appearance.h"

#include "l10n/ui_language.h"
#include "platform/theme_mode.h"
#include "state/locale_controller.h"
#include "theme/qm_theme.h"
#include "theme/theme_fade.h"
#include "ui/kit/click_guard.h"
#include "ui/kit/wheel_guard.h"

Appearance::Appearance(LocaleController *locale, QWidget *root, DarkQuery prefersDark,
                       QObject *parent)
    : QObject(parent), m_locale(locale), m_root(root), m_prefersDark(std::move(prefersDark)),
      m_asksDesktop(!m_prefersDark)
{
    if (m_asksDesktop)
        m_prefersDark = [] { return knownPrefersDark().value_or(false); };
    // The mouse's rules belong to the whole application, as its look does.
    installWheelGuard();
    clickGuard::install();
    connect(m_locale, &LocaleController::changed, this, &Appearance::applyNow);
    apply();
}

void Appearance::apply()
{
    applyNow();
    if (!m_asksDesktop)
        return;
    QPointer<Appearance> self(this);
    askSystemPrefersDark(this, [self](bool dark) {
        if (self && dark != (self->m_brightness == QmBrightness::dark))
            self->applyNow();
    });
}

void Appearance::applyNow()
{
    const QString language = m_locale->language();
    const QmBrightness before = m_brightness;
    m_brightness = m_prefersDark() ? QmBrightness::dark : QmBrightness::light;
    applyUiLanguage(language);
    if (!m_root)
        return;
    // A switch between light and dark fades over the old picture; a new language shows at once.
    if (m_applied && before != m_brightness)
        ThemeFade::begin(m_root);
    QmThemeContext::install(m_root, m_brightness, language);
    m_applied = true;
}
