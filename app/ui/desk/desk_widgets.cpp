#include "ui/desk/desk_widgets.h"

#include "l10n/language.h"
#include "theme/qm_colors.h"
#include "theme/qm_style_sheet.h"

#include <QAbstractButton>
#include <QLabel>

namespace desk {

QString inUiDirection(const QString &text, const QString &language)
{
    return QChar(isRightToLeft(language) ? 0x200F : 0x200E) + text;
}

QLabel *label(const QString &text, QWidget *parent, bool wrap)
{
    auto *l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(wrap);
    return l;
}

void colorOnYellow(QWidget *widget, const char *role)
{
    const QmColors &light = QmColors::light();
    const QByteArray name(role);
    QColor color = darkInk();
    if (name == "muted")
        color = light.muted;
    else if (name == "warning")
        color = light.warning;
    else if (name == "danger")
        color = light.danger;
    widget->setProperty("qmColor", QString::fromLatin1(role));
    widget->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;").arg(qssColor(color)));
}

void filledOnYellow(QAbstractButton *button)
{
    button->setStyleSheet(
        QStringLiteral("QPushButton { background-color: %1; color: #ffffff; min-height: 44px; }"
                       "QPushButton:hover { background-color: %2; }"
                       "QPushButton:disabled { background-color: %3; color: %4; }")
            .arg(qssColor(darkInk()), qssColor(darkInk().lighter(140)),
                 qssColor(QColor::fromRgba(0x3316254F)), qssColor(QColor::fromRgba(0x9916254F))));
}

void outlinedOnYellow(QAbstractButton *button)
{
    button->setStyleSheet(
        QStringLiteral("QPushButton { background-color: transparent; color: %1; border: 1px solid "
                       "%1; min-height: 44px; }"
                       "QPushButton:hover { background-color: %2; }"
                       "QPushButton:disabled { color: %3; border-color: %3; }")
            .arg(qssColor(darkInk()), qssColor(QColor::fromRgba(0x1916254F)),
                 qssColor(QColor::fromRgba(0x6616254F))));
}

} // namespace desk
