#include "ui/gate/appearance.h"

#include "l10n/ui_language.h"
#include "platform/theme_mode.h"
#include "state/locale_controller.h"
#include "theme/qm_theme.h"

Appearance::Appearance(LocaleController *locale, QWidget *root, DarkQuery prefersDark,
                       QObject *parent)
    : QObject(parent), m_locale(locale), m_root(root),
      m_prefersDark(prefersDark ? std::move(prefersDark) : DarkQuery(systemPrefersDark))
{
    connect(m_locale, &LocaleController::changed, this, &Appearance::apply);
    apply();
}

void Appearance::apply()
{
    const QString language = m_locale->language();
    m_brightness = m_prefersDark() ? QmBrightness::dark : QmBrightness::light;
    applyUiLanguage(language);
    if (m_root)
        QmThemeContext::install(m_root, m_brightness, language);
}
