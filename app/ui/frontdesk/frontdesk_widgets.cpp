#include "ui/frontdesk/frontdesk_widgets.h"

#include "theme/qm_theme.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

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
    QmThemeContext::setTextStyle(label, style, weight);
    return label;
}
