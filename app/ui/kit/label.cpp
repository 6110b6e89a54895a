#include "ui/kit/label.h"

#include "theme/qm_theme.h"
#include "ui/kit/bidi_text.h"

QLabel *label(const QString &text, QmTextStyle style, int weight, Wrap wrap)
{
    auto *l = new BidiText(text);
    l->setWordWrap(wrap == Wrap::yes);
    QmThemeContext::setTextStyle(l, style, weight);
    return l;
}
