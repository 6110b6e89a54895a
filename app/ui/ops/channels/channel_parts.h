#pragma once

#include <QColor>
#include <QString>

class BidiText;
class OpsField;
class QToolButton;

// Small pieces the channels page and its synchronisation sections share.

// A secret address as small selectable text, kept left to right in every language.
BidiText *addressLabel(const QString &key, const QString &address);
// A flat icon button with its spoken name (also its tooltip).
QToolButton *iconButton(const QString &key, const QString &icon, const QColor &colour,
                        const QString &name);
// Gives a field its label again (a language change), and its editor the same spoken name.
void setFieldLabel(OpsField *field, const QString &text);
// Puts the text on the clipboard.
void copyText(const QString &text);
