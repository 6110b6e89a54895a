/*
 * Tags a button with one of the theme's variants and gives it a style sheet of its own for its
 * height and disabled colours.
 */
#include "ui/kit/button_variant.h"

#include "theme/qm_colors.h"
#include "theme/qm_style_sheet.h"

#include <QPushButton>

void setButtonVariant(QPushButton *button, const char *variant, const QmColors &qm, int minHeight)
{
    button->setProperty("qmVariant", QString::fromLatin1(variant));
    // The height is filled in as pixels (the default 44 gives min-height: 44px); the disabled text
    // takes the muted colour and the border the line colour.
    button->setStyleSheet(QStringLiteral("QPushButton { min-height: %1px; } QPushButton:disabled "
                                         "{ color: %2; border-color: %3; }")
                              .arg(minHeight)
                              .arg(qssColor(qm.muted), qssColor(qm.line)));
}
