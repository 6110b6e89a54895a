#include "theme/qm_style.h"

#include "theme/focus_mark.h"

#include <QAbstractButton>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QStyleOption>
#include <QToolButton>

QmStyle::QmStyle() : QProxyStyle() {}

namespace {

// The corner of the ring: the style sheet's radius of the kind of button.
qreal cornerOf(const QAbstractButton *button)
{
    if (qobject_cast<const QPushButton *>(button)) {
        if (button->property("qmVariant").toString() == QLatin1String("chip"))
            return button->height() / 2.0;
        return 12;
    }
    if (qobject_cast<const QToolButton *>(button))
        return 8;
    return 6;
}

// A push button's fill as its style sheet paints it in its present state (checked, hovered):
// the middle of its panel drawn apart. Transparent for a button without one.
QColor fillOf(const QStyleOption *option, const QWidget *widget)
{
    if (widget->size().isEmpty())
        return {};
    QImage panel(widget->size(), QImage::Format_ARGB32_Premultiplied);
    panel.fill(Qt::transparent);
    QStyleOptionButton look;
    look.QStyleOption::operator=(*option);
    look.rect = widget->rect();
    {
        QPainter p(&panel);
        widget->style()->drawControl(QStyle::CE_PushButtonBevel, &look, &p, widget);
    }
    return panel.pixelColor(panel.width() / 2, panel.height() / 2);
}

} // namespace

void QmStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                            const QWidget *widget) const
{
    if (element != PE_FrameFocusRect || !widget)
        return QProxyStyle::drawPrimitive(element, option, painter, widget);
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget)) {
        // As the platform's styles: once the keyboard has moved, not for a click.
        if (!(option->state & State_KeyboardFocusChange))
            return;
        // A push button's fill as drawn now; the others show what is behind them.
        QColor fill;
        if (qobject_cast<const QPushButton *>(button))
            fill = fillOf(option, widget);
        // Inside an outlined button's border, whose colour is too close to the focus colour.
        const qreal inset =
            button->property("qmVariant").toString() == QLatin1String("outlined") ? 1 : 0;
        paintFocusMark(*painter, widget,
                       QRectF(widget->rect()).adjusted(inset, inset, -inset, -inset),
                       cornerOf(button) - inset, fill);
        return;
    }
    if (option->state & State_Item) {
        // The current item of a view with the keyboard: a day of a month grid.
        const auto *focus = qstyleoption_cast<const QStyleOptionFocusRect *>(option);
        paintFocusMark(*painter, widget, QRectF(option->rect), 0,
                       focus ? focus->backgroundColor : QColor());
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}
