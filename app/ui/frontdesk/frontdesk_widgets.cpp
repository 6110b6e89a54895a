/*
 * Shared pieces of the front-desk pages: the scrolling page column, theme-styled plain labels, a
 * way to drop a rebuilt body, and button variants with a disabled look.
 */
#include "ui/frontdesk/frontdesk_widgets.h"

#include "theme/qm_style_sheet.h"
#include "theme/qm_theme.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

// The scroll area resizes its content to its own width and horizontal scrolling is off, so the
// column is held to the visible width.
QVBoxLayout *pageColumn(QWidget *page, QScrollArea *scroll)
{
    auto *outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 24, 16, 110);
    column->setSpacing(16);
    scroll->setWidget(content);
    return column;
}

QLabel *textLabel(const QString &text, QmTextStyle style, int weight)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    // At the start edge of the interface whatever the text's own direction (a Latin name in an
    // Arabic window stays on the right).
    label->setAlignment(Qt::AlignAbsolute | Qt::AlignVCenter |
                        (QGuiApplication::isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft));
    QmThemeContext::setTextStyle(label, style, weight);
    return label;
}

// Hiding first removes the widget from view at once, and detaching takes it out of its parent's
// layout. deleteLater defers deletion to the event loop, so a handler running inside the widget
// can finish. A null pointer is ignored.
void retire(QWidget *old)
{
    if (!old)
        return;
    old->hide();
    old->setParent(nullptr);
    old->deleteLater();
}

// Replaces any style sheet the button had. The disabled state uses the muted colour for text and
// the line colour for the border.
void setButtonVariant(QPushButton *button, const char *variant, const QmColors &qm,
                      int minHeight)
{
    button->setProperty("qmVariant", QString::fromLatin1(variant));
    button->setStyleSheet(QStringLiteral("QPushButton { min-height: %1px; } QPushButton:disabled "
                                         "{ color: %2; border-color: %3; }")
                              .arg(minHeight)
                              .arg(qssColor(qm.muted), qssColor(qm.line)));
}
