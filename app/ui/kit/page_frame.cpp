/*
 * Builds the scrolling page frame. The outer column holds an optional fixed top bar and the scroll
 * area. The scroll area's content stacks a full-width band slot over a centred column, which holds
 * the title row, the wrapping action row and the body. The constructor fixes this structure once;
 * the setters then swap the title, actions, band and top bar in place. placeBack recomputes the
 * back arrow from three inputs: whether back is allowed, whether the header is visible, and
 * whether the page was pushed. It runs on each show, each direction change and each related
 * setter.
 */
#include "ui/kit/page_frame.h"

#include "l10n/tables/desk_strings.h"
#include "theme/qm_theme.h"
#include "ui/kit/flow_layout.h"
#include "ui/kit/label.h"
#include "ui/kit/navigator.h"
#include "ui/kit/retire.h"
#include "ui/kit/scroll_area.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

PageFrame::PageFrame(const QString &title, QWidget *parent, PageFrameOptions options)
    : QWidget(parent), m_scroll(new ScrollArea), m_back(new QToolButton),
      m_title(label(title, QmTextStyle::headlineSmall, 800, Wrap::yes)), m_actions(new QWidget),
      m_actionFlow(new FlowLayout(m_actions, 8)), m_bandSlot(new QVBoxLayout),
      m_column(new QVBoxLayout), m_body(new QVBoxLayout), m_hasHeader(options.header),
      m_headerVisible(options.header)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(m_scroll);
    // Resizable, so the content follows the viewport's width and the column inside can be centred
    // in it.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    // The band over the whole width, then the column centred below it.
    auto *content = new QWidget;
    auto *rows = new QVBoxLayout(content);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    m_bandSlot->setContentsMargins(0, 0, 0, 0);
    rows->addLayout(m_bandSlot);
    auto *centre = new QHBoxLayout;
    centre->setContentsMargins(0, 0, 0, 0);
    // Stretch 1 gives the centred row all leftover height, so the band slot keeps only its own
    // height.
    rows->addLayout(centre, 1);
    auto *columnWidget = new QWidget;
    if (options.maxWidth > 0)
        columnWidget->setMaximumWidth(options.maxWidth);
    centre->addStretch();
    // Stretch 1000 against the two empty stretches makes the column take nearly all the width up
    // to its maximum. The stretches then split what is left equally, which centres the column.
    centre->addWidget(columnWidget, 1000);
    centre->addStretch();
    columnWidget->setLayout(m_column);
    if (options.padding)
        setPadding(m_column, *options.padding);
    else
        m_column->setContentsMargins(16, 24, 16, 110);
    // Remembered so that setBand can restore the top padding when a band is removed; with the
    // default padding this is 24.
    m_top = m_column->contentsMargins().top();
    m_column->setSpacing(0);

    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    m_back->setObjectName(QStringLiteral("page-back"));
    m_back->setCursor(Qt::PointingHandCursor);
    m_back->hide();
    QmThemeContext::setTextStyle(m_back, QmTextStyle::titleLarge);
    // The pushed page is looked up at click time, so the arrow pops whatever pushed page holds
    // this frame then.
    connect(m_back, &QToolButton::clicked, this, [this] { popPage(pushedPageOf(this)); });
    m_title->setObjectName(QStringLiteral("page-title"));
    titleRow->addWidget(m_back);
    titleRow->addWidget(m_title, 1);
    m_column->addLayout(titleRow);

    // 8 of space above the actions; the row stays hidden until there is at least one action.
    m_actions->setContentsMargins(0, 8, 0, 0);
    m_actions->hide();
    m_column->addWidget(m_actions);
    // Without a header, the 16 of space is left out and the title is hidden. The title row stays
    // in the column, so setHeaderVisible can still toggle it.
    if (m_hasHeader)
        m_column->addSpacing(16);
    else
        m_title->hide();
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(options.spacing);
    m_column->addLayout(m_body);
    // The trailing stretch keeps a short body at the top of the column instead of spreading its
    // views down the page.
    m_column->addStretch();
    m_scroll->setWidget(content);
    setTitle(title);
}

void PageFrame::setTitle(const QString &title)
{
    m_title->setText(title);
    m_title->setAccessibleName(title);
}

QString PageFrame::title() const
{
    return m_title->text();
}

void PageFrame::setActions(const QList<QWidget *> &actions)
{
    // takeAt(0) runs until it returns null, emptying the flow. Each taken widget is deleted
    // together with its item, so a caller must not pass old action widgets in again.
    while (QLayoutItem *item = m_actionFlow->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (QWidget *action : actions)
        m_actionFlow->addWidget(action);
    // An empty list hides the action row, so no 8 of space is left above the body.
    m_actions->setVisible(!actions.isEmpty());
}

void PageFrame::addAction(QWidget *action)
{
    m_actionFlow->addWidget(action);
    m_actions->show();
}

void PageFrame::addBody(QWidget *view)
{
    m_body->addWidget(view);
}

void PageFrame::setBand(QWidget *band)
{
    // The previous band goes first; passing null only removes it.
    retire(m_band);
    m_band = band;
    if (band)
        m_bandSlot->addWidget(band);
    const QMargins padding = m_column->contentsMargins();
    // With a band the column starts 16 under it; without one the remembered top comes back, for
    // example 24 with the default padding.
    m_column->setContentsMargins(padding.left(), band ? 16 : m_top, padding.right(),
                                 padding.bottom());
}

void PageFrame::setTopBar(QWidget *bar)
{
    retire(m_topBar);
    m_topBar = bar;
    if (bar)
        static_cast<QVBoxLayout *>(layout())->insertWidget(0, bar);
}

void PageFrame::setBackAllowed(bool allowed)
{
    m_backAllowed = allowed;
    placeBack();
}

void PageFrame::setHeaderVisible(bool visible)
{
    // A frame built with header false can never show its title later, whatever is passed here.
    m_headerVisible = visible && m_hasHeader;
    m_title->setVisible(m_headerVisible);
    placeBack();
}

void PageFrame::showEvent(QShowEvent *event)
{
    placeBack();
    QWidget::showEvent(event);
}

void PageFrame::changeEvent(QEvent *event)
{
    // The arrow's direction follows the layout direction, so it is redrawn when that changes.
    if (event->type() == QEvent::LayoutDirectionChange)
        placeBack();
    QWidget::changeEvent(event);
}

// Called on show as well as from the setters, because whether the page was pushed can change after
// construction.
void PageFrame::placeBack()
{
    // Only a page opened over the window has one to return to.
    m_back->setText(isRightToLeft() ? QStringLiteral("\u2192") : QStringLiteral("\u2190"));
    // The operations table has no "Back": the front desk's table holds it.
    m_back->setAccessibleName(DeskStrings::of(this)(QStringLiteral("back")));
    // All three must hold. For example, a pushed page after setHeaderVisible(false) shows no
    // arrow, and neither does an unpushed page with back allowed.
    m_back->setVisible(m_backAllowed && m_headerVisible && pushedPageOf(this) != nullptr);
}
