#include "ui/kit/error_line.h"

#include "theme/qm_theme.h"

#include <QAccessible>

ErrorLine::ErrorLine(const QString &key, QWidget *parent) : BidiText(QString(), parent)
{
    setObjectName(key);
    setWordWrap(true);
    QmThemeContext::setTextStyle(this, QmTextStyle::bodyMedium, 700);
    QmThemeContext::setColorRole(this, "danger");
    hide();
}

void ErrorLine::setError(const QString &text)
{
    // Said again only when it is news: forms set their line on every redraw.
    const bool news = !text.isEmpty() && (isHidden() || text != this->text());
    setBidiText(text);
    setVisible(!text.isEmpty());
    if (news) {
        // Shown under a form the reader may not be looking at: announce it.
        QAccessibleEvent alert(this, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    }
}

QString ErrorLine::error() const
{
    return isHidden() ? QString() : text();
}
