/*
 * Lays out a page as a scroll area holding a centred column no wider than maxWidth: a title row
 * with a back button, a wrapping row of actions, then the body widgets. The back button appears
 * only when placeBack finds back allowed, the header visible and the page inside one opened with
 * pushPage. That check runs again on show and on a change of layout direction. Pressing the button
 * closes that pushed page.
 */
#include "ui/kit/ops_page.h"

#include "l10n/tables/desk_strings.h"
#include "theme/qm_theme.h"
#include "ui/kit/flow_layout.h"
#include "ui/kit/label.h"
#include "ui/kit/navigator.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

OpsPage::OpsPage(const QString &title, QWidget *parent, int maxWidth)
    : QWidget(parent), m_scroll(new QScrollArea), m_back(new QToolButton),
      m_title(label(title, QmTextStyle::headlineSmall, 800, Wrap::yes)), m_actions(new QWidget),
      m_actionFlow(new FlowLayout(m_actions, 8)), m_body(new QVBoxLayout)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_scroll);
    m_scroll->setWidgetResizable(true);
    // With no horizontal scrolling, the content is kept to the viewport's width.
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto *content = new QWidget;
    auto *centre = new QHBoxLayout(content);
    centre->setContentsMargins(0, 0, 0, 0);
    auto *columnWidget = new QWidget;
    columnWidget->setMaximumWidth(maxWidth);
    centre->addStretch();
    // The large stretch factor lets the column take all the width up to maxWidth, and the side
    // stretches share what is left.
    centre->addWidget(columnWidget, 1000);
    centre->addStretch();
    auto *column = new QVBoxLayout(columnWidget);
    column->setContentsMargins(16, 24, 16, 110);
    column->setSpacing(0);

    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    m_back->setObjectName(QStringLiteral("page-back"));
    m_back->setCursor(Qt::PointingHandCursor);
    // Hidden until placeBack finds a page to go back from.
    m_back->hide();
    QmThemeContext::setTextStyle(m_back, QmTextStyle::titleLarge);
    // The page is looked up at click time; with no pushed page around this one, popPage gets null
    // and does nothing.
    connect(m_back, &QToolButton::clicked, this, [this] { popPage(pushedPageOf(this)); });
    m_title->setObjectName(QStringLiteral("page-title"));
    titleRow->addWidget(m_back);
    titleRow->addWidget(m_title, 1);
    column->addLayout(titleRow);

    m_actions->setContentsMargins(0, 8, 0, 0);
    // Shown only once there are actions.
    m_actions->hide();
    column->addWidget(m_actions);
    column->addSpacing(16);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(0);
    column->addLayout(m_body);
    column->addStretch();
    m_scroll->setWidget(content);
    setTitle(title);
}

void OpsPage::setTitle(const QString &title)
{
    m_title->setText(title);
    m_title->setAccessibleName(title);
}

QString OpsPage::title() const
{
    return m_title->text();
}

void OpsPage::setActions(const QList<QWidget *> &actions)
{
    // The previous action widgets are deleted, not just taken out of the row.
    while (QLayoutItem *item = m_actionFlow->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (QWidget *action : actions)
        m_actionFlow->addWidget(action);
    m_actions->setVisible(!actions.isEmpty());
}

void OpsPage::addAction(QWidget *action)
{
    m_actionFlow->addWidget(action);
    m_actions->show();
}

void OpsPage::addBody(QWidget *view)
{
    m_body->addWidget(view);
}

void OpsPage::setBackAllowed(bool allowed)
{
    m_backAllowed = allowed;
    placeBack();
}

void OpsPage::setHeaderVisible(bool visible)
{
    m_headerVisible = visible;
    // Hiding the header also hides the back button, through placeBack.
    m_title->setVisible(visible);
    placeBack();
}

void OpsPage::showEvent(QShowEvent *event)
{
    // Checked on show, since this page is found inside a pushed page only once it has been placed
    // there.
    placeBack();
    QWidget::showEvent(event);
}

void OpsPage::changeEvent(QEvent *event)
{
    // The arrow's direction follows the reading direction.
    if (event->type() == QEvent::LayoutDirectionChange)
        placeBack();
    QWidget::changeEvent(event);
}

void OpsPage::placeBack()
{
    // Only a page opened over the window has one to return to.
    m_back->setText(isRightToLeft() ? QStringLiteral("\u2192") : QStringLiteral("\u2190"));
    // The operations table has no "Back": the front desk's table holds it.
    m_back->setAccessibleName(DeskStrings::of(this)(QStringLiteral("back")));
    // All three must hold: back allowed, header shown, and the page inside one opened with
    // pushPage.
    m_back->setVisible(m_backAllowed && m_headerVisible && pushedPageOf(this) != nullptr);
}
