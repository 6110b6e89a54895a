/*
 * Builds a section title by setting its margins and its text style once, in the constructor.
 */
#include "ui/kit/section_title.h"

#include "theme/qm_theme.h"

SectionTitle::SectionTitle(const QString &text, QWidget *parent) : BidiText(text, parent)
{
    setContentsMargins(0, 16, 0, 8);
    QmThemeContext::setTextStyle(this, QmTextStyle::titleLarge, 800);
}
