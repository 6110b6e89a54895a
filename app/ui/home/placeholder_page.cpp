#include "ui/home/placeholder_page.h"

#include "theme/qm_theme.h"

#include <QLabel>
#include <QVBoxLayout>

PlaceholderPage::PlaceholderPage(const QString &title, const QString &line, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("placeholder-page"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(8);
    auto *heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("page-title"));
    heading->setTextFormat(Qt::PlainText);
    QmThemeContext::setTextStyle(heading, QmTextStyle::headlineSmall, 800);
    auto *note = new QLabel(line, this);
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);
    QmThemeContext::setColorRole(note, "muted");
    column->addWidget(heading);
    column->addWidget(note);
    column->addStretch(1);
}
