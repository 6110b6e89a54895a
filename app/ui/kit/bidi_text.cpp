#include "ui/kit/bidi_text.h"

#include "l10n/bidi_runs.h"

#include <QCache>
#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <vector>

QString cutToSeen(const QString &text)
{
    // Wider than any screen on one line, more than a screen can hold wrapped in a column.
    constexpr qsizetype kSeen = 4096;
    if (text.size() <= kSeen)
        return text;
    qsizetype end = kSeen;
    if (text.at(end - 1).isHighSurrogate())
        --end; // not half a character
    return text.left(end) + QChar(0x2026);
}

BidiText::BidiText(const QString &text, QWidget *parent, std::optional<Qt::Alignment> alignment)
    : QLabel(parent), m_alignment(alignment)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setBidiText(text);
    align();
}

void BidiText::setBidiText(const QString &text)
{
    setText(cutToSeen(text));
    setAccessibleName(spokenText());
}

QString BidiText::spokenText() const
{
    QString spoken;
    for (const IsolateRun &run : splitIsolates(text()))
        spoken += run.text;
    return spoken;
}

void BidiText::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LayoutDirectionChange)
        align();
    QLabel::changeEvent(event);
}

void BidiText::align()
{
    if (m_alignment) {
        setAlignment(*m_alignment);
        return;
    }
    // A text its screen centred (an empty list's note, a month's name) stays centred in either
    // direction.
    if (alignment() & Qt::AlignHCenter)
        return;
    const Qt::Alignment start = isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft;
    setAlignment(start | Qt::AlignAbsolute | Qt::AlignVCenter);
}

// The layout of the text as a plain label's paint makes it (a line per break, lines on whole
// pixels, as many as reach the bottom of the rectangle), kept for what it was made for.
struct BidiText::Kept
{
    QString text;
    QFont font;
    int flags = 0;
    QSize size;
    // False: the text holds what this layout would not draw as the label does (a tab, a variant
    // mark, a paragraph mark, an unusual trailing space in right-aligned right-to-left text).
    bool drawable = true;
    std::optional<QTextLayout> layout;
    qreal width = 0;
    qreal height = 0;
    // Per line, the width of its trailing spaces: a right-aligned right-to-left line stands that
    // much further left.
    std::vector<qreal> trailing;
};

BidiText::~BidiText() = default;

namespace {

struct LayoutKey
{
    QString text;
    QString font; // QFont::key(): the families after the first are compared on a hit
    int flags = 0;
    QSize size;
    bool operator==(const LayoutKey &) const = default;
};

size_t qHash(const LayoutKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.text, key.font, key.flags, key.size.width(), key.size.height());
}

} // namespace

bool BidiText::canKeepLayout() const
{
    // What a plain label draws otherwise: through a text document (rich text, selection, focus),
    // with a mnemonic, in a disabled look, in another colour on hover, with decorations drawn
    // after the lines, or nothing but a picture.
    if (text().isEmpty() || textFormat() != Qt::PlainText || !isEnabled() || hasFocus() ||
        buddy() != nullptr || testAttribute(Qt::WA_Hover))
        return false;
    if (textInteractionFlags() & ~Qt::TextInteractionFlags(Qt::LinksAccessibleByMouse))
        return false;
    const QFont &f = font();
    return !f.underline() && !f.overline() && !f.strikeOut();
}

QRect BidiText::textRect(int visualAlign) const
{
    QRect r = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    int m = indent();
    if (m < 0 && frameWidth() != 0)
        m = fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 - margin();
    if (m > 0) {
        if (visualAlign & Qt::AlignLeft)
            r.setLeft(r.left() + m);
        if (visualAlign & Qt::AlignRight)
            r.setRight(r.right() - m);
        if (visualAlign & Qt::AlignTop)
            r.setTop(r.top() + m);
        if (visualAlign & Qt::AlignBottom)
            r.setBottom(r.bottom() - m);
    }
    return r;
}

void BidiText::layOut(Kept &kept, const QRectF &rect)
{
    const int tf = kept.flags;
    const bool rightToLeft = tf & Qt::TextForceRightToLeft;
    const bool rightAligned = tf & Qt::AlignRight;
    QString shown = kept.text;
    for (QChar &c : shown) {
        if (c == u'\r') {
            c = u' ';
        } else if (c == u'\n') {
            c = QChar::LineSeparator;
        } else if (c == u'\t' || c == QChar(0x9c)) {
            kept.drawable = false;
            return;
        }
        if (c == QChar::ParagraphSeparator) {
            kept.drawable = false;
            return;
        }
    }
    kept.layout.emplace(shown, kept.font);
    QTextLayout &layout = *kept.layout;
    QTextOption option;
    option.setTextDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    option.setAlignment((tf & Qt::AlignJustify) ? Qt::AlignJustify : Qt::AlignLeft);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);

    const QFontMetricsF metrics(kept.font);
    const bool wrap = tf & Qt::TextWordWrap;
    const qreal lineWidth = wrap ? std::max<qreal>(0, rect.width()) : 0x01000000;
    const qreal leading = metrics.leading();
    qreal height = -leading;
    qreal width = 0;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(lineWidth);
        height += leading;
        height = std::ceil(height);
        line.setPosition(QPointF(0, height));
        height += line.ascent() + line.descent();
        width = std::max(width, line.naturalTextWidth());
        if (height >= rect.height())
            break;
    }
    layout.endLayout();
    kept.width = width;
    kept.height = height;

    kept.trailing.assign(layout.lineCount(), 0);
    if (!rightToLeft || !rightAligned)
        return;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        const qsizetype start = line.textStart();
        const qsizetype end = start + line.textLength();
        // The spaces that end the text count as its own width; a forced break after spaces is
        // left to the label's own paint.
        if (end == shown.size())
            continue;
        if (shown.at(end - 1) == QChar::LineSeparator) {
            if (end - 1 > start && shown.at(end - 2).isSpace()) {
                kept.drawable = false;
                return;
            }
            continue;
        }
        qsizetype spaces = 0;
        while (end - spaces > start && shown.at(end - spaces - 1) == u' ')
            ++spaces;
        // Other white space may or may not count as trailing: the label's own paint decides.
        if (end - spaces > start && shown.at(end - spaces - 1).isSpace()) {
            kept.drawable = false;
            return;
        }
        if (spaces > 0)
            kept.trailing[std::size_t(i)] = metrics.horizontalAdvance(QString(spaces, u' '));
    }
}

std::shared_ptr<const BidiText::Kept> BidiText::layoutFor(const QString &text, const QFont &font,
                                                          int flags, const QRect &rect)
{
    // About three screens of a dense list's labels. Never destroyed: its layouts hold font
    // engines, which must not be let go after the application has let its fonts go.
    static auto *const recent = new QCache<LayoutKey, std::shared_ptr<const Kept>>(512);
    LayoutKey key{text, font.key(), flags, rect.size()};
    if (const auto *found = recent->object(key); found && (*found)->font == font)
        return *found;
    auto kept = std::make_shared<Kept>();
    kept->text = text;
    kept->font = font;
    kept->flags = flags;
    kept->size = rect.size();
    layOut(*kept, QRectF(rect));
    recent->insert(std::move(key), new std::shared_ptr<const Kept>(kept));
    return kept;
}

void BidiText::paintEvent(QPaintEvent *event)
{
    m_paintedKept = false;
    if (!canKeepLayout()) {
        m_kept.reset();
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    const Qt::LayoutDirection direction =
        text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    int labelFlags = int(alignment());
    if (wordWrap())
        labelFlags |= Qt::TextWordWrap;
    const int align = int(QStyle::visualAlignment(direction, Qt::Alignment(labelFlags)));
    const QRect rect = textRect(align);
    int tf = align |
             (direction == Qt::LeftToRight ? Qt::TextForceLeftToRight : Qt::TextForceRightToLeft);
    tf = int(QStyle::visualAlignment(direction, Qt::Alignment(tf)));

    const QFont &font = painter.font();
    if (!m_kept || m_kept->flags != tf || m_kept->size != rect.size() || m_kept->text != text() ||
        m_kept->font != font)
        m_kept = layoutFor(text(), font, tf, rect);
    if (!m_kept->drawable) {
        painter.end();
        QLabel::paintEvent(event);
        return;
    }

    drawFrame(&painter);
    QStyleOption option;
    option.initFrom(this);
    painter.setPen(QPen(option.palette.brush(foregroundRole()), painter.pen().widthF()));

    const QRectF r(rect);
    const Kept &kept = *m_kept;
    qreal yoff = 0;
    qreal xoff = 0;
    if (tf & Qt::AlignBottom)
        yoff = r.height() - kept.height;
    else if (tf & Qt::AlignVCenter)
        yoff = (r.height() - kept.height) / 2;
    if (tf & Qt::AlignRight)
        xoff = r.width() - kept.width;
    else if (tf & Qt::AlignHCenter)
        xoff = (r.width() - kept.width) / 2;
    const QRectF bounds(r.x() + xoff, r.y() + yoff, kept.width, kept.height);
    if (!r.contains(bounds))
        painter.setClipRect(r, Qt::IntersectClip);
    for (int i = 0; i < kept.layout->lineCount(); ++i) {
        const QTextLine line = kept.layout->lineAt(i);
        const qreal advance = line.horizontalAdvance();
        xoff = 0;
        if (tf & Qt::AlignRight)
            xoff = r.width() - advance - kept.trailing[std::size_t(i)];
        else if (tf & Qt::AlignHCenter)
            xoff = (r.width() - advance) / 2;
        line.draw(&painter, QPointF(r.x() + xoff, r.y() + yoff));
    }
    m_paintedKept = true;
}
