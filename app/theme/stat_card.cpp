/*
 * A card showing a figure and its caption in one column, built on QmCard with padding chosen by
 * the compact flag. Compact cards centre both labels and put the figure above the caption. Other
 * cards put the caption first and align both to the window's start side. That alignment is set
 * again whenever the layout direction changes.
 */
#include "theme/stat_card.h"

#include "theme/qm_theme.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// A compact card has 12 pixels of padding on every side; other cards have 16 above and below.
// Neither has a border.
QmCardOptions cardOptions(const StatCardOptions &options)
{
    const int vertical = options.compact ? 12 : 16;
    return {.padding = QMargins(12, vertical, 12, vertical),
            .background = options.background,
            .border = std::nullopt,
            .borderWidth = 0};
}

} // namespace

StatCard::StatCard(const QString &figure, const QString &label, const StatCardOptions &options,
                   QWidget *parent)
    : QmCard(new QWidget, cardOptions(options), parent), m_compact(options.compact),
      m_figure(new QLabel(figure)), m_caption(new QLabel(label))
{
    // Figures and captions may come from outside: never markup.
    m_figure->setTextFormat(Qt::PlainText);
    m_caption->setTextFormat(Qt::PlainText);
    // An empty key leaves the figure label's object name unset.
    if (!options.figureKey.isEmpty())
        m_figure->setObjectName(options.figureKey);
    auto *column = new QVBoxLayout(content());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    // The caption takes the sheet's muted text colour through its qmColor role.
    QmThemeContext::setColorRole(m_caption, "muted");
    if (options.compact) {
        QmThemeContext::setTextStyle(m_figure, QmTextStyle::headlineMedium, 800);
        // A compact caption is set at weight 600, while the other layout keeps bodySmall's own
        // weight.
        QmThemeContext::setTextStyle(m_caption, QmTextStyle::bodySmall, 600);
        column->addWidget(m_figure);
        column->addWidget(m_caption);
    } else {
        QmThemeContext::setTextStyle(m_figure, QmTextStyle::headlineMedium, 800);
        QmThemeContext::setTextStyle(m_caption, QmTextStyle::bodySmall);
        column->addWidget(m_caption);
        column->addWidget(m_figure);
    }
    alignLabels();
}

void StatCard::changeEvent(QEvent *event)
{
    // A change of direction re-aligns the labels before the event goes on to QmCard.
    if (event->type() == QEvent::LayoutDirectionChange)
        alignLabels();
    QmCard::changeEvent(event);
}

void StatCard::alignLabels()
{
    // A plain label aligns by the direction of its own text, so a figure of digits would sit on
    // the left in Arabic: give the window's start side explicitly.
    Qt::Alignment horizontal = Qt::AlignHCenter;
    // A compact card keeps centred labels. AlignAbsolute makes Left and Right literal, so Qt does
    // not mirror them a second time in right-to-left layouts.
    if (!m_compact)
        horizontal = (isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute;
    m_figure->setAlignment(horizontal | Qt::AlignVCenter);
    m_caption->setAlignment(horizontal | Qt::AlignVCenter);
}
