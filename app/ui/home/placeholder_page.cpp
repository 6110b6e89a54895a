/*
 * Shows a page's title as a bold, unwrapped heading with a wrapped, muted line beneath it.
 */
#include "ui/home/placeholder_page.h"

#include "theme/qm_theme.h"
#include "ui/kit/label.h"
#include "ui/kit/spacing.h"

#include <QLabel>
#include <QVBoxLayout>

PlaceholderPage::PlaceholderPage(const QString &title, const QString &line, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("placeholder-page"));
    auto *column = new QVBoxLayout(this);
    setPadding(column, Pad::screen);
    column->setSpacing(8);
    BidiText *heading = label(title, QmTextStyle::headlineSmall, 800, Wrap::no, this);
    heading->setObjectName(QStringLiteral("page-title"));
    BidiText *note = label(line, Wrap::yes, this);
    QmThemeContext::setColorRole(note, "muted");
    column->addWidget(heading);
    column->addWidget(note);
    // The stretch keeps the heading and the line at the top however tall the page is.
    column->addStretch(1);
}
