#pragma once

#include "theme/qm_colors.h"
#include "theme/qm_type_scale.h"

#include <QString>

class QPainter;
class QRectF;
class QWidget;

// Theme access for widgets: the palette of the window a widget is in, and the installation of
// palette, fonts and style sheet on a root window.
class QmThemeContext
{
public:
    // The palette installed on the nearest themed ancestor (dialogs follow their parent);
    // the light palette outside any themed root.
    static const QmColors &qm(const QWidget *context);

    // Themes `root` and everything in it, child windows included: palette, font families of the
    // language, the generated style sheet, and the type scale of the widgets that named a text
    // style. The text colour and font families are the application's, so popups and windows
    // outside the root have them too. Called again on every language or light/dark change.
    static void install(QWidget *root, QmBrightness brightness, const QString &language);

    // Gives a widget one style of the type scale, in the language of its window; the style is
    // re-applied when the theme is installed again. `weight` 0 keeps the style's own weight.
    static void setTextStyle(QWidget *widget, QmTextStyle style, int weight = 0);

    // One of the palette's text roles of the style sheet ("muted", "danger"...).
    static void setColorRole(QWidget *widget, const char *role);

    // The focus mark of a control that paints itself (a tile, a day cell): a ring in the
    // palette's focus colour just inside `box` while `widget` has the keyboard.
    static void paintFocusRing(QPainter &p, const QWidget *widget, const QRectF &box, qreal radius);
};
