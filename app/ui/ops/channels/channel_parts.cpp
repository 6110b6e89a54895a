/*
 * Small widget builders shared by the channels page: selectable address text, icon buttons, link
 * rows and section heads, plus relabelling a field and copying text to the clipboard.
 */
#include "ui/ops/channels/channel_parts.h"

#include "l10n/text_format.h"
#include "theme/qm_theme.h"
#include "ui/kit/dialog_frame.h"
#include "ui/kit/icons.h"
#include "ui/kit/label.h"
#include "ui/kit/spacing.h"
#include "ui/kit/text_field.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

BidiText *addressLabel(const QString &key, const QString &address)
{
    // Isolated left to right so an address keeps its order in a right-to-left language; it can be
    // selected by mouse or keyboard for copying.
    BidiText *text = label(ltrIsolate(address), QmTextStyle::bodySmall, 0, Wrap::yes);
    text->setObjectName(key);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text->setWordWrap(true);
    return text;
}

QToolButton *iconButton(const QString &key, const QString &icon, const QColor &colour,
                        const QString &name)
{
    auto *button = new QToolButton;
    button->setObjectName(key);
    button->setIcon(materialIcon(icon, colour));
    // A 22-pixel icon inside a button of at least 40 by 40 pixels.
    button->setIconSize(QSize(22, 22));
    button->setAccessibleName(name);
    button->setToolTip(plainToolTip(name)); // may hold a feed's or a link's name
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumSize(40, 40);
    return button;
}

void setFieldLabel(TextField *field, const QString &text)
{
    // A label that is a BidiText gets its text through setBidiText; any other label gets plain
    // setText.
    if (auto *bidi = qobject_cast<BidiText *>(field->labelWidget()))
        bidi->setBidiText(text);
    else
        field->labelWidget()->setText(text);
    // The editor's spoken name follows the new label.
    field->editor()->setAccessibleName(text);
}

void copyText(const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
}

// The name and the given lines stack in a column that takes the free width; the buttons follow at
// their own size, in the order given.
QWidget *linkRow(const QString &key, const QString &name, int weight, const QList<QWidget *> &lines,
                 const QList<QWidget *> &buttons)
{
    auto *row = new QWidget;
    row->setObjectName(key);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    auto *text = new QVBoxLayout;
    text->setSpacing(2);
    text->addWidget(label(name, QmTextStyle::bodyLarge, weight, Wrap::yes));
    for (QWidget *w : lines)
        text->addWidget(w);
    line->addLayout(text, 1);
    for (QWidget *b : buttons)
        line->addWidget(b);
    return row;
}

// Title and hint start empty; the caller fills them through the returned pointers.
SectionHead addSectionHead(QVBoxLayout *column)
{
    column->addWidget(divider());
    BidiText *title = label(QString(), QmTextStyle::titleSmall, 800, Wrap::yes);
    setGaps(title, Gap::field, Gap::tight);
    column->addWidget(title);
    BidiText *hint = label(QString(), QmTextStyle::bodySmall, 0, Wrap::yes);
    QmThemeContext::setColorRole(hint, "muted");
    setGaps(hint, Gap::none, Gap::field);
    column->addWidget(hint);
    return {title, hint};
}
