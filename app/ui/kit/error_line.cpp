#include "ui/kit/error_line.h"

#include "theme/qm_theme.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDialog>
#include <QScrollArea>
#include <QTimer>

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
        bringIntoViewLater();
    }
}

void ErrorLine::bringIntoViewLater()
{
    // Only in a dialog: a page scrolls only when a person asks it to. Once the line is laid out,
    // with the column and the dialog grown for it as far as they may.
    QTimer::singleShot(0, this, [this] {
        if (!isVisible() || !qobject_cast<QDialog *>(window()))
            return;
        for (int depth = 0; depth < 4; ++depth)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        for (QWidget *w = parentWidget(); w && !w->isWindow(); w = w->parentWidget()) {
            auto *area = qobject_cast<QScrollArea *>(w);
            if (area && area->widget() && area->widget()->isAncestorOf(this)) {
                area->ensureWidgetVisible(this, 0, 8);
                return;
            }
        }
    });
}

QString ErrorLine::error() const
{
    return isHidden() ? QString() : text();
}
