/*
 * Holds the helpers the front-desk views share. UnitNames reads the units' names for one language
 * once, so a long list looks names up by id. inUiDirection() prefixes a direction mark so that a
 * line beginning with outside data takes the interface's direction. The other functions colour
 * text and buttons on the yellow highlight from the light palette, whatever the window's theme.
 */
#include "ui/desk/desk_widgets.h"

#include "l10n/language.h"
#include "state/stay_controller.h"
#include "theme/qm_colors.h"
#include "theme/qm_style_sheet.h"

#include <QAbstractButton>
#include <QLabel>

namespace desk {

UnitNames::UnitNames(const StayController &stay, const QString &language)
{
    const QList<StayUnit> &units = stay.units();
    // Room for every unit; duplicate ids leave some of it unused.
    m_names.reserve(units.size());
    // The first unit of an id names it, as the live state's own look-up does.
    for (const StayUnit &unit : units)
        if (!m_names.contains(unit.id))
            m_names.insert(unit.id, unit.nameFor(language));
}

QString inUiDirection(const QString &text, const QString &language)
{
    // U+200F is the right-to-left mark and U+200E the left-to-right mark; both are invisible.
    return QChar(isRightToLeft(language) ? 0x200F : 0x200E) + text;
}

void colorOnYellow(QWidget *widget, const char *role)
{
    const QmColors &light = QmColors::light();
    const QByteArray name(role);
    QColor color = light.ink;
    // A role that matches none of these, "ink" included, gets the light ink.
    if (name == "muted")
        color = light.muted;
    else if (name == "warning")
        color = light.warning;
    else if (name == "danger")
        color = light.danger;
    // The role stays readable on the widget even though the colour is fixed in the style sheet.
    widget->setProperty("qmColor", QString::fromLatin1(role));
    widget->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;").arg(qssColor(color)));
}

namespace {

// The light palette's ink with an opacity: what stands on the yellow, in either theme.
QColor inkAt(double opacity)
{
    QColor c = QmColors::light().ink;
    c.setAlphaF(opacity);
    return c;
}

} // namespace

void filledOnYellow(QAbstractButton *button)
{
    // %1 is full ink for the background, %2 the same ink 40% lighter on hover, %3 and %4 the ink
    // at 20% and 60% opacity for a disabled button, and %5 the light palette's white for the text.
    button->setStyleSheet(
        QStringLiteral("QPushButton { background-color: %1; color: %5; min-height: 44px; }"
                       "QPushButton:hover { background-color: %2; }"
                       "QPushButton:disabled { background-color: %3; color: %4; }")
            .arg(qssColor(inkAt(1)), qssColor(inkAt(1).lighter(140)), qssColor(inkAt(0.2)),
                 qssColor(inkAt(0.6)), qssColor(QmColors::light().white)));
}

void outlinedOnYellow(QAbstractButton *button)
{
    // %1 serves as both the text and the border colour; the hover fill is the ink at 10% and the
    // disabled state uses 40%.
    button->setStyleSheet(
        QStringLiteral("QPushButton { background-color: transparent; color: %1; border: 1px solid "
                       "%1; min-height: 44px; }"
                       "QPushButton:hover { background-color: %2; }"
                       "QPushButton:disabled { color: %3; border-color: %3; }")
            .arg(qssColor(inkAt(1)), qssColor(inkAt(0.1)), qssColor(inkAt(0.4))));
}

} // namespace desk
