/*
 * Builds a tool button whose popup lists one checkable action per entry of kChoices, all in one
 * exclusive group. Choosing an action asks the LocaleController to switch language. The
 * controller's changed signal, and the button's own style or locale change events, run refresh.
 * Refresh resets the tooltip, redraws the icon in the theme's ink colour and checks the action
 * whose data equals the current language code.
 */
#include "ui/language_menu.h"

#include "l10n/app_l10n.h"
#include "state/locale_controller.h"
#include "theme/qm_theme.h"

#include <QActionGroup>
#include <QEvent>
#include <QMenu>
#include <QPainter>

namespace {

struct Choice
{
    const char *code;
    const char16_t *label;
};

constexpr Choice kChoices[] = {
    {"ar", u"العربية"},
    {"fr", u"Français"},
    {"en", u"English"},
};

// A globe: no icon theme is guaranteed on the desktops we run on.
QIcon globeIcon(const QColor &color)
{
    // Drawn on a 48-pixel canvas and shown at the button's 24-pixel icon size. It is an outer
    // circle, a narrower ellipse as the meridian, and three horizontal lines.
    QPixmap pixmap(48, 48);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, 3));
    const QRectF globe(6, 6, 36, 36);
    p.drawEllipse(globe);
    p.drawEllipse(QRectF(16, 6, 16, 36));
    p.drawLine(QPointF(6, 24), QPointF(42, 24));
    p.drawLine(QPointF(10, 15), QPointF(38, 15));
    p.drawLine(QPointF(10, 33), QPointF(38, 33));
    return QIcon(pixmap);
}

} // namespace

LanguageMenu::LanguageMenu(LocaleController *locale, QWidget *parent)
    : QToolButton(parent), m_locale(locale), m_menu(new QMenu(this))
{
    setObjectName(QStringLiteral("language-menu"));
    setIconSize(QSize(24, 24));
    setPopupMode(QToolButton::InstantPopup);
    setAutoRaise(true);
    // Gives each menu row at least 32 pixels of height and generous padding.
    m_menu->setStyleSheet(QStringLiteral("QMenu::item { min-height: 32px; padding: 8px 24px; }"));
    // The group is exclusive by default, so checking one language unchecks the others.
    auto *group = new QActionGroup(this);
    for (const Choice &choice : kChoices) {
        QAction *action = m_menu->addAction(QString::fromUtf16(choice.label));
        const QString code = QString::fromLatin1(choice.code);
        action->setObjectName(QStringLiteral("language-") + code);
        // The code stored as data is what refresh compares with the current language.
        action->setData(code);
        action->setCheckable(true);
        group->addAction(action);
        // The code is captured by value, so each action sets its own language.
        connect(action, &QAction::triggered, this, [this, code] { m_locale->set(code); });
    }
    setMenu(m_menu);
    connect(m_locale, &LocaleController::changed, this, &LanguageMenu::refresh);
    refresh();
}

void LanguageMenu::changeEvent(QEvent *event)
{
    // A style change can bring a different ink colour, so the icon is drawn again.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::LocaleChange)
        refresh();
    QToolButton::changeEvent(event);
}

void LanguageMenu::refresh()
{
    setToolTip(AppL10n::forLanguage(m_locale->language()).languageLabel());
    setIcon(globeIcon(QmThemeContext::qm(this).ink));
    // Checked here rather than by the click, so the ticks follow the controller even when the
    // language is changed elsewhere.
    for (QAction *action : m_menu->actions())
        action->setChecked(action->data().toString() == m_locale->language());
}
