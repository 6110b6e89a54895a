#pragma once

struct QmColors;
class QPushButton;

// Makes a button "outlined" or "text" (the theme's variants) at least `minHeight` high. The
// theme's variant rules would also colour a disabled button as an enabled one: here it looks
// disabled.
void setButtonVariant(QPushButton *button, const char *variant, const QmColors &qm,
                      int minHeight = 44);
