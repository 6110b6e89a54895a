/*
 * Factory functions for the labels that the kit's main label cannot be: a centred one-line
 * BidiText, styled by the theme's type scale or left in the inherited font; a picture-only QLabel;
 * and a QLabel that renders rich text.
 */
#include "ui/kit/other_labels.h"

#include "theme/qm_theme.h"

BidiText *centredLabel(const QString &text, QmTextStyle style, int weight, QWidget *parent)
{
    BidiText *l = centredLabel(text, parent);
    QmThemeContext::setTextStyle(l, style, weight);
    return l;
}

BidiText *centredLabel(const QString &text, QWidget *parent)
{
    auto *l = new BidiText(text, parent, Qt::AlignCenter);
    l->setWordWrap(false);
    return l;
}

QLabel *imageLabel(const QPixmap &pixmap, QWidget *parent)
{
    auto *l = new QLabel(parent);
    // A null pixmap leaves the label empty, so a later setPixmap can fill it.
    if (!pixmap.isNull())
        l->setPixmap(pixmap);
    return l;
}

QLabel *markupLabel(QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setTextFormat(Qt::RichText);
    return l;
}
