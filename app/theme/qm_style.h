#pragma once

#include <QProxyStyle>

// The application's style: the platform's, with one focus mark for the controls whose mark the
// style draws (push buttons, check boxes, radio buttons, a grid's current day). The
// platform's own mark is a faint tint or a dotted line that cannot be seen on the palette's
// fills; this one is paintFocusMark's ring, at the control's edge.
class QmStyle : public QProxyStyle
{
    Q_OBJECT
public:
    QmStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
};
