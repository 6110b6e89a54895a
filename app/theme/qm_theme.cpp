#include "theme/qm_theme.h"

#include "l10n/language.h"
#include "theme/focus_mark.h"
#include "theme/qm_style.h"
#include "theme/qm_style_sheet.h"

#include <QApplication>
#include <QHash>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QVariant>
#include <QWidget>

#include <algorithm>

// The theme's images live in the static app library; register them before the first sheet.
static void initThemeResources()
{
    Q_INIT_RESOURCE(theme);
}

namespace {

constexpr char kTextStyleProperty[] = "qmTextStyle";
constexpr char kWeightProperty[] = "qmTextWeight";
constexpr char kLanguageProperty[] = "qmLanguage";

// The brightness of every themed root, found by address: widgets read it at every paint, and
// reading a dynamic property by name on each ancestor cost a visible share of a repaint. A root
// leaves the table when it is destroyed, so a new widget at its address is not taken for it.
QHash<const QWidget *, QmBrightness> &themedRoots()
{
    // Never destroyed: a root may outlive the statics, at the program's end.
    static auto *roots = new QHash<const QWidget *, QmBrightness>;
    return *roots;
}

// The language the nearest themed ancestor was installed with, else the view's own.
QString themedLanguage(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        const QVariant value = w->property(kLanguageProperty);
        if (value.isValid())
            return value.toString();
    }
    return uiLang(widget);
}

QPalette paletteFrom(const QmColors &c)
{
    QPalette p;
    p.setColor(QPalette::Window, c.canvas);
    p.setColor(QPalette::WindowText, c.ink);
    p.setColor(QPalette::Base, c.canvas);
    p.setColor(QPalette::AlternateBase, c.tint);
    p.setColor(QPalette::Text, c.ink);
    p.setColor(QPalette::PlaceholderText, c.muted);
    p.setColor(QPalette::Button, c.brand);
    p.setColor(QPalette::ButtonText, c.onBrand);
    p.setColor(QPalette::Highlight, c.brand);
    p.setColor(QPalette::HighlightedText, c.onBrand);
    p.setColor(QPalette::ToolTipBase, c.navy);
    p.setColor(QPalette::ToolTipText, Qt::white);
    p.setColor(QPalette::Link, c.link);
    p.setColor(QPalette::Mid, c.line);
    p.setColor(QPalette::Shadow, c.shadowSm.color);
    p.setColor(QPalette::Disabled, QPalette::Text, c.muted);
    p.setColor(QPalette::Disabled, QPalette::WindowText, c.muted);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, c.muted);
    return p;
}

// The text colour of every widget without one of its own, windows, menus and tooltips included
// (they inherit nothing from the root): set on the application rather than by a sheet rule on
// every widget, which would give each widget its own palette.
void applyApplicationInk(const QmColors &c)
{
    QPalette palette = QApplication::palette();
    QColor placeholder = c.ink;
    placeholder.setAlpha((placeholder.alpha() + 1) / 2);
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::WindowText, c.ink);
        palette.setColor(group, QPalette::Text, c.ink);
        palette.setColor(group, QPalette::ButtonText, c.ink);
        palette.setColor(group, QPalette::PlaceholderText, placeholder);
    }
    if (palette != QApplication::palette())
        QApplication::setPalette(palette);
}

// The font families of every text without families of its own, as with the colour above.
void applyApplicationFamilies(const QString &language)
{
    QFont font = QApplication::font();
    if (font.families() == qmFontFamilies(language))
        return;
    font.setFamilies(qmFontFamilies(language));
    QApplication::setFont(font);
}

void applyTextStyle(QWidget *widget, const QString &language)
{
    const QVariant style = widget->property(kTextStyleProperty);
    if (!style.isValid())
        return;
    widget->setFont(qmFont(static_cast<QmTextStyle>(style.toInt()), language,
                           widget->property(kWeightProperty).toInt()));
}

} // namespace

const QmColors &QmThemeContext::qm(const QWidget *context)
{
    const QHash<const QWidget *, QmBrightness> &roots = themedRoots();
    if (!roots.isEmpty()) {
        for (const QWidget *w = context; w; w = w->parentWidget()) {
            const auto found = roots.constFind(w);
            if (found != roots.constEnd())
                return QmColors::of(*found);
        }
    }
    return QmColors::light();
}

void QmThemeContext::install(QWidget *root, QmBrightness brightness, const QString &language)
{
    initThemeResources();
    // One focus mark for every control the sheet draws (before the palette: a new style resets
    // the application's).
    if (!qobject_cast<QmStyle *>(QApplication::style()))
        QApplication::setStyle(new QmStyle);
    const QmColors &colors = QmColors::of(brightness);
    QHash<const QWidget *, QmBrightness> &roots = themedRoots();
    if (!roots.contains(root))
        QObject::connect(root, &QObject::destroyed, [root] { themedRoots().remove(root); });
    roots.insert(root, brightness);
    root->setProperty(kLanguageProperty, language);
    applyApplicationInk(colors);
    applyApplicationFamilies(language);
    root->setPalette(paletteFrom(colors));
    // Clearing first lets the widgets drop the fonts the previous sheet gave them; a sheet that
    // replaces another directly leaves them in place.
    root->setStyleSheet(QString());
    root->setStyleSheet(qmStyleSheet(colors, language));
    QFont base = qmFont(QmTextStyle::bodyMedium, language);
    base.setFamilies(qmFontFamilies(language));
    root->setFont(base);
    applyTextStyle(root, language);
    for (QWidget *child : root->findChildren<QWidget *>())
        applyTextStyle(child, language);
}

void QmThemeContext::setTextStyle(QWidget *widget, QmTextStyle style, int weight)
{
    widget->setProperty(kTextStyleProperty, static_cast<int>(style));
    widget->setProperty(kWeightProperty, weight);
    applyTextStyle(widget, themedLanguage(widget));
}

void QmThemeContext::setColorRole(QWidget *widget, const char *role)
{
    widget->setProperty("qmColor", QString::fromLatin1(role));
    // Property selectors are matched when a widget is polished.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

void QmThemeContext::paintFocusRing(QPainter &p, const QWidget *widget, const QRectF &box,
                                    qreal radius)
{
    paintFocusMark(p, widget, box, radius);
}
