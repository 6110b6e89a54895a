#pragma once

#include <QColor>
#include <QList>
#include <QString>

class BidiText;
class TextField;
class QToolButton;
class QVBoxLayout;
class QWidget;

// Small pieces the channels page and its synchronisation sections share.

// A secret address as small selectable text, kept left to right in every language.
BidiText *addressLabel(const QString &key, const QString &address);
// A flat icon button with its spoken name (also its tooltip).
QToolButton *iconButton(const QString &key, const QString &icon, const QColor &colour,
                        const QString &name);
// Gives a field its label again (a language change), and its editor the same spoken name.
void setFieldLabel(TextField *field, const QString &text);
// A listed calendar link's row (an export, an import), keyed `key`: its name (of `weight`) over
// the lines given, and the buttons at the end.
QWidget *linkRow(const QString &key, const QString &name, int weight, const QList<QWidget *> &lines,
                 const QList<QWidget *> &buttons);
// A section's head, added to `column` under a divider: its title over its muted hint (their
// texts are set with the others').
struct SectionHead
{
    BidiText *title;
    BidiText *hint;
};
SectionHead addSectionHead(QVBoxLayout *column);
// Puts the text on the clipboard.
void copyText(const QString &text);
