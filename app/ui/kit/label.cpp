#include "ui/kit/label.h"

#include "theme/qm_theme.h"

BidiText *label(const QString &text, QmTextStyle style, int weight, Wrap wrap, QWidget *parent)
{
    auto *l = new BidiText(text, parent);
    l->setWordWrap(wrap == Wrap::yes);
    QmThemeContext::setTextStyle(l, style, weight);
    return l;
}

BidiText *label(const QString &text, Wrap wrap, QWidget *parent)
{
    auto *l = new BidiText(text, parent);
    l->setWordWrap(wrap == Wrap::yes);
    return l;
}
