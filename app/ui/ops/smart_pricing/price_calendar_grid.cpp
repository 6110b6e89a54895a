/*
 * Draws a month of daily prices as a seven-column grid under a row of weekday names, and lets the
 * user drag across days to choose a range. Day index i sits at position m_lead + i: column
 * position % 7, row position / 7, below the header. Painting goes through caches. prepare builds
 * static texts and shrunk price fonts for the current cell width. plainGrid renders every cell
 * unselected into one pixmap, and selectedGrid renders every cell selected into another.
 * paintEvent draws the first, then copies the selected strip for each week row in the range. A
 * press sets the anchor, moves set the end, and release emits the two dates in order and clears
 * the selection. Size, font, palette or style changes drop the caches.
 */
#include "ui/ops/smart_pricing/price_calendar_grid.h"

#include "l10n/language.h"
#include "l10n/money.h"
#include "l10n/text_format.h"
#include "theme/qm_theme.h"
#include "ui/ops/smart_pricing/pricing_logic.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {
// Space under the weekday names, counted in headerHeight.
constexpr qreal kHeaderGap = 4;
// Inset of each cell's rounded box from its slot on every side.
constexpr qreal kCellMargin = 1;
constexpr qreal kCellRadius = 8;
constexpr qreal kTextPadding = 4; // each side of a price inside its cell
constexpr qreal kLineGap = 2;
// Special days get the amber tint, season days the plain tint, and weekends violet at 12% opacity.
// No rule or any other rule leaves the cell transparent.
QColor ruleTint(const QmColors &qm, const std::optional<QString> &rule)
{
    if (rule == kRuleSpecial)
        return qm.amberTint;
    if (rule == kRuleSeason)
        return qm.tint;
    if (rule == kRuleWeekend) {
        QColor violet = qm.violet;
        violet.setAlphaF(0.12f);
        return violet;
    }
    return Qt::transparent;
}
} // namespace

// The month is normalised to its first day before the lead is computed from it.
PriceCalendarGrid::PriceCalendarGrid(QDate month, QList<PriceDay> days, QWidget *parent)
    : QWidget(parent), m_month(QDate(month.year(), month.month(), 1)), m_days(std::move(days)),
      m_lead(pricegrid::lead(m_month))
{
    setObjectName(QStringLiteral("price-grid"));
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The height depends only on the header font and the number of week rows, so it is fixed, and
    // width alone follows the layout.
    setFixedHeight(sizeHint().height());
}

int PriceCalendarGrid::headerHeight() const
{
    const QFont small = qmFont(QmTextStyle::labelSmall, uiLang(this)).resolve(font());
    // Rounded up so the header never clips its text.
    return qCeil(QFontMetricsF(small).height() + kHeaderGap);
}

QSize PriceCalendarGrid::sizeHint() const
{
    // Prefers 64 per column, so 448 wide.
    return {7 * 64,
            headerHeight() + pricegrid::rows(m_lead, int(m_days.size())) * pricegrid::kRowHeight};
}

QSize PriceCalendarGrid::minimumSizeHint() const
{
    // Columns may shrink to 36 each, 252 in all. Prices then shrink in prepare.
    return {7 * 36, sizeHint().height()};
}

// Example: with a lead of 3, index 10 is position 13, which is column 6 of row 1, so it sits one
// row height below the header.
QRectF PriceCalendarGrid::dayRect(int index) const
{
    const int p = m_lead + index;
    const qreal w = qreal(width()) / 7;
    return {(p % 7) * w, headerHeight() + qreal(p / 7) * pricegrid::kRowHeight, w,
            qreal(pricegrid::kRowHeight)};
}

// Moves a widget point into the coordinates of the day area below the header.
QPointF PriceCalendarGrid::dayAreaPoint(QPointF point) const
{
    return point - QPointF(0, headerHeight());
}

std::optional<int> PriceCalendarGrid::indexAt(QPointF point) const
{
    return pricegrid::indexAt(dayAreaPoint(point), width(), m_lead, int(m_days.size()));
}

QString PriceCalendarGrid::dayKey(int index) const
{
    // value() returns a default-built day for an index out of range instead of failing.
    return QStringLiteral("price-day-") + m_days.value(index).date;
}

std::optional<std::pair<int, int>> PriceCalendarGrid::selection() const
{
    if (!m_anchor || !m_end)
        return std::nullopt;
    // The drag may run backwards: an anchor on 12 with the end on 5 gives (5, 12).
    return std::pair{std::min(*m_anchor, *m_end), std::max(*m_anchor, *m_end)};
}

void PriceCalendarGrid::prepare()
{
    const qreal cellWidth = qreal(width()) / 7;
    // The cache is keyed on cell width alone. changeEvent and resizeEvent set it to -1, which no
    // real width equals, to force a rebuild.
    if (m_texts.cellWidth == cellWidth)
        return;
    const QString lang = uiLang(this);
    Texts t;
    t.cellWidth = cellWidth;
    t.small = qmFont(QmTextStyle::labelSmall, lang).resolve(font());
    const QFont bold = qmFont(QmTextStyle::labelLarge, lang, 700).resolve(font());
    auto made = [](const QString &text, const QFont &f) {
        QStaticText s(text);
        s.setTextFormat(Qt::PlainText);
        s.prepare(QTransform(), f);
        return s;
    };
    // Header texts are stored in column order, and plainGrid draws entry c in column c.
    for (int d = 1; d <= 7; ++d)
        t.header.append(made(weekdayShort(lang, d), t.small));
    // Room is the cell width less the margin and padding on both sides, at least 8. A 64-wide cell
    // leaves 54.
    const qreal room = std::max<qreal>(cellWidth - 2 * (kCellMargin + kTextPadding), 8);
    for (int i = 0; i < m_days.size(); ++i) {
        t.numbers.append(made(QString::number(i + 1), t.small));
        const QString price = ltrIsolate(formatDinarAmount(m_days.at(i).priceMinor));
        // Scaled down until it fits the cell.
        QFont f = bold;
        const qreal wide = QFontMetricsF(f).horizontalAdvance(price);
        if (wide > room) {
            // A font is sized either in pixels or in points, and pixelSize() is -1 for the latter.
            const qreal size = f.pixelSize() > 0 ? f.pixelSize() : f.pointSizeF();
            // Scaled in proportion, with a floor of 6. Example: a 90-wide price in a 54 room at
            // size 14 becomes 14 × 54 / 90 = 8.4, so pixel size 8.
            const qreal fitted = std::max<qreal>(size * room / wide, 6);
            if (f.pixelSize() > 0)
                f.setPixelSize(std::max(1, int(fitted)));
            else
                f.setPointSizeF(fitted);
        }
        t.priceFonts.append(f);
        t.prices.append(made(price, f));
    }
    m_texts = std::move(t);
    // Both pixmaps were drawn with the old texts, so they are dropped.
    m_plain = QPixmap();
    m_selected = QPixmap();
}

void PriceCalendarGrid::paintCell(QPainter &p, const QmColors &qm, int index, bool selected) const
{
    // Inset by the margin on each side, which leaves a 2-unit gap between neighbouring boxes.
    const QRectF cell =
        dayRect(index).adjusted(kCellMargin, kCellMargin, -kCellMargin, -kCellMargin);
    // A selected cell looks the same in both palettes: navy on the amber.
    const QColor &selectedInk = qm.onBrand;
    p.setPen(QPen(selected ? selectedInk : qm.line, 1));
    p.setBrush(selected ? qm.amber : ruleTint(qm, m_days.at(index).rule));
    // A half-unit inset keeps the 1-wide pen inside the cell.
    p.drawRoundedRect(cell.adjusted(0.5, 0.5, -0.5, -0.5), kCellRadius, kCellRadius);

    const QStaticText &number = m_texts.numbers.at(index);
    const QStaticText &price = m_texts.prices.at(index);
    const qreal tall = number.size().height() + kLineGap + price.size().height();
    // The day number and price are stacked and centred together vertically in the cell.
    const qreal top = cell.top() + (cell.height() - tall) / 2;
    p.setFont(m_texts.small);
    p.setPen(selected ? selectedInk : qm.muted);
    p.drawStaticText(QPointF(cell.center().x() - number.size().width() / 2, top), number);
    p.setFont(m_texts.priceFonts.at(index));
    p.setPen(selected ? selectedInk : qm.ink);
    p.drawStaticText(QPointF(cell.center().x() - price.size().width() / 2,
                             top + number.size().height() + kLineGap),
                     price);
}

// Reused while the device-pixel size, the ink colour and the pixel ratio are unchanged. A theme
// switch shows as a different ink colour.
const QPixmap &PriceCalendarGrid::plainGrid(const QmColors &qm)
{
    const qreal dpr = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * dpr).toSize();
    if (!m_plain.isNull() && m_plain.size() == pixels && m_plainInk == qm.ink.rgba() &&
        m_plain.devicePixelRatio() == dpr)
        return m_plain;
    m_plain = QPixmap(pixels);
    m_plain.setDevicePixelRatio(dpr);
    m_plain.fill(Qt::transparent);
    m_plainInk = qm.ink.rgba();
    // The selected copy must match this pixmap's size, so it is rebuilt with it.
    m_selected = QPixmap();
    QPainter p(&m_plain);
    // Columns stand from the left in every language, Monday leftmost.
    p.setLayoutDirection(Qt::LeftToRight);
    const qreal w = qreal(width()) / 7;
    const qreal headerTextHeight = QFontMetricsF(m_texts.small).height();
    p.setFont(m_texts.small);
    p.setPen(qm.muted);
    for (int c = 0; c < 7; ++c) {
        const QStaticText &s = m_texts.header.at(c);
        p.drawStaticText(
            QPointF(c * w + (w - s.size().width()) / 2, (headerTextHeight - s.size().height()) / 2),
            s);
    }
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < m_days.size(); ++i)
        paintCell(p, qm, i, false);
    return m_plain;
}

const QPixmap &PriceCalendarGrid::selectedGrid(const QmColors &qm)
{
    if (!m_selected.isNull())
        return m_selected;
    // Takes its size from the plain grid, so it must follow plainGrid, as paintEvent does.
    m_selected = QPixmap(m_plain.size());
    m_selected.setDevicePixelRatio(m_plain.devicePixelRatio());
    m_selected.fill(Qt::transparent);
    QPainter p(&m_selected);
    p.setLayoutDirection(Qt::LeftToRight);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < m_days.size(); ++i)
        paintCell(p, qm, i, true);
    return m_selected;
}

void PriceCalendarGrid::paintEvent(QPaintEvent *)
{
    // Texts must be ready before either pixmap is drawn.
    prepare();
    const QmColors &qm = QmThemeContext::qm(this);
    QPainter p(this);
    p.drawPixmap(0, 0, plainGrid(qm));
    const std::optional<std::pair<int, int>> chosen = selection();
    if (!chosen)
        return;
    const QPixmap &selected = selectedGrid(qm);
    const qreal dpr = selected.devicePixelRatio();
    // One copy per week row that the selection crosses.
    for (int first = chosen->first; first <= chosen->second;) {
        // The last index in first's week row. Example: a lead of 3 and first 5 give (3+5) % 7 = 1,
        // so rowEnd is 10, position 13, the last column.
        const int rowEnd = first + (6 - (m_lead + first) % 7);
        const int last = std::min(rowEnd, chosen->second);
        // Whole pixels: a copy between fractional rectangles would be scaled.
        const QRect run = dayRect(first).united(dayRect(last)).toRect();
        // The source rectangle is the same area in device pixels of the selected pixmap.
        p.drawPixmap(
            run, selected,
            QRect((QPointF(run.topLeft()) * dpr).toPoint(), (QSizeF(run.size()) * dpr).toSize()));
        first = last + 1;
    }
}

void PriceCalendarGrid::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // A press outside any day leaves no anchor, so moves fall through and release emits nothing.
    m_anchor = indexAt(event->position());
    m_end = m_anchor;
    update();
    event->accept();
}

void PriceCalendarGrid::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_anchor) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const std::optional<int> at = indexAt(event->position());
    // Moving over the header or past the last day keeps the last end instead of clearing it.
    if (at && at != m_end) {
        m_end = at;
        update();
    }
    event->accept();
}

void PriceCalendarGrid::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // Read before the reset, and emitted after the grid is cleared, so a handler sees no selection
    // left.
    const std::optional<std::pair<int, int>> chosen = selection();
    m_anchor.reset();
    m_end.reset();
    update();
    event->accept();
    if (chosen)
        emit rangeChosen(m_days.at(chosen->first).date, m_days.at(chosen->second).date);
}

void PriceCalendarGrid::cancel()
{
    // Returns early when nothing is selected, so no repaint is needed.
    if (!m_anchor && !m_end)
        return;
    m_anchor.reset();
    m_end.reset();
    update();
}

void PriceCalendarGrid::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::LocaleChange:
    case QEvent::LanguageChange:
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
        // Font and style changes alter the texts and the header height, so the height is fixed
        // again too.
        m_texts.cellWidth = -1;
        m_plain = QPixmap();
        m_selected = QPixmap();
        setFixedHeight(sizeHint().height());
        update();
        break;
    case QEvent::EnabledChange:
    case QEvent::ActivationChange:
        // A drag that loses its window is abandoned, as a cancelled pointer.
        if (!isEnabled() || !isActiveWindow())
            cancel();
        break;
    default:
        break;
    }
}

void PriceCalendarGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The old texts and pixmaps were sized for the previous width.
    m_texts.cellWidth = -1;
    m_plain = QPixmap();
    m_selected = QPixmap();
}
