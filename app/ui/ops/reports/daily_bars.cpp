/*
 * Draws a day's revenue as bars and answers hover tooltips. setDays stores the days and their
 * largest revenue. barRect maps a day index to its rectangle from that largest revenue and the
 * current width. paintEvent draws through barRect, and the tooltip handler finds its bar through
 * barAt, so drawing and hit-testing share one geometry.
 */
#include "ui/ops/reports/daily_bars.h"

#include "theme/qm_theme.h"
#include "ui/kit/label.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

namespace {
constexpr qreal kGap = 1;      // free on each side of a bar
constexpr qreal kTallest = 84; // added to the shortest for the month's best day
constexpr qreal kShortest = 4;
} // namespace

DailyBars::DailyBars(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMouseTracking(true);
}

void DailyBars::setDays(QList<Day> days)
{
    m_days = std::move(days);
    // The largest value starts at 1, so days that are all zero or negative never divide by zero in
    // barRect.
    m_max = 1;
    for (const Day &d : std::as_const(m_days))
        m_max = std::max(m_max, d.revenueMinor);
    update();
}

QRectF DailyBars::barRect(qsizetype i) const
{
    if (i < 0 || i >= m_days.size())
        return {};
    const qreal slot = qreal(width()) / qreal(m_days.size());
    // Negative revenue counts as zero and draws the shortest bar.
    const qreal revenue = qreal(std::max<qint64>(0, m_days.at(i).revenueMinor));
    // Example: with m_max 1000, a revenue of 500 gives 0.5 × 84 + 4 = 46 pixels, and the best day
    // gets 88 of the 90.
    const qreal h = revenue / qreal(m_max) * kTallest + kShortest;
    // The first day sits at the start edge: the left, or the right in a right-to-left layout.
    const qreal x = layoutDirection() == Qt::RightToLeft ? width() - (i + 1) * slot : i * slot;
    // The width drops to zero when a slot is narrower than the two gaps.
    return QRectF(x + kGap, height() - h, std::max<qreal>(0, slot - 2 * kGap), h);
}

qsizetype DailyBars::barAt(const QPointF &point) const
{
    if (m_days.isEmpty() || width() <= 0)
        return -1;
    const qreal slot = qreal(width()) / qreal(m_days.size());
    const qreal fromStart = layoutDirection() == Qt::RightToLeft ? width() - point.x() : point.x();
    // A point at or past the end edge gives an index of the day count, which is rejected below.
    const qsizetype i = qsizetype(fromStart / slot);
    return i >= 0 && i < m_days.size() ? i : -1;
}

QSize DailyBars::sizeHint() const
{
    // The hint is 12 pixels per day with at least 10 slots, so 31 days ask for 372 wide.
    return {int(std::max<qsizetype>(m_days.size(), 10) * 12), kHeight};
}

QSize DailyBars::minimumSizeHint() const
{
    return {0, kHeight};
}

bool DailyBars::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const qsizetype i = barAt(help->pos());
        // Passing the bar's rectangle hides the tip once the pointer leaves that bar.
        if (i >= 0)
            QToolTip::showText(help->globalPos(), plainToolTip(m_days.at(i).tip), this,
                               barRect(i).toAlignedRect());
        else
            QToolTip::hideText();
        // The event is accepted even when the tip is hidden, so the base class never shows a
        // widget-level tooltip.
        return true;
    }
    return QWidget::event(event);
}

void DailyBars::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QmThemeContext::qm(this).violet);
    for (qsizetype i = 0; i < m_days.size(); ++i)
        p.drawRoundedRect(barRect(i), 1.5, 1.5);
}
