/*
 * Builds a QLabel for untrusted text: plain format so markup is shown as written, word-wrapped, in
 * a theme style.
 */
#include "ui/more/plain_label.h"

#include "theme/qm_theme.h"

#include <QLabel>

QLabel *plainLabel(const QString &text, QWidget *parent, QmTextStyle style, int weight)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QmThemeContext::setTextStyle(label, style, weight);
    return label;
}
