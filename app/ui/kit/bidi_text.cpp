#include "ui/kit/bidi_text.h"

#include "l10n/bidi_runs.h"

#include <QCache>
#include <QEvent>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTextLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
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

namespace {

// Where a text `width` x `height` stands in `r` by the alignment in `tf` (visual: left, right).
QRectF placedIn(const QRectF &r, int tf, qreal width, qreal height)
{
    qreal yoff = 0;
    qreal xoff = 0;
    if (tf & Qt::AlignBottom)
        yoff = r.height() - height;
    else if (tf & Qt::AlignVCenter)
        yoff = (r.height() - height) / 2;
    if (tf & Qt::AlignRight)
        xoff = r.width() - width;
    else if (tf & Qt::AlignHCenter)
        xoff = (r.width() - width) / 2;
    return {r.x() + xoff, r.y() + yoff, width, height};
}

struct LinesLaid
{
    qreal width = 0; // the widest line's natural width
    qreal height = 0;
    int count = 0;
};

// Lays `layout` out in lines of `lineWidth` as a plain label's text is: each line on a whole pixel,
// `leading` below the one before; no more once the lines reach `stopAt`.
LinesLaid layLines(QTextLayout &layout, qreal lineWidth, qreal leading, qreal stopAt)
{
    LinesLaid laid{0, -leading, 0};
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(lineWidth);
        laid.height += leading;
        laid.height = std::ceil(laid.height);
        line.setPosition(QPointF(0, laid.height));
        // Not QTextLine::height(), which rounds up: where a font's ascent or descent is
        // fractional, the label's lines are not.
        laid.height += line.ascent() + line.descent();
        laid.width = std::max(laid.width, line.naturalTextWidth());
        ++laid.count;
        if (laid.height >= stopAt)
            break;
    }
    layout.endLayout();
    return laid;
}

} // namespace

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
    const LinesLaid laid = layLines(layout, lineWidth, metrics.leading(), rect.height());
    kept.width = laid.width;
    kept.height = laid.height;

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

// A text as the label's font metrics measure it for a bounding rectangle (left to right, the runs
// not reordered), with what it measured at the widths it was broken for. Laying out shapes the
// whole text again, so each layout counts: a text needs a layout only for what an earlier one
// does not tell. A layout breaks a line only where what follows would not fit, so one in which no
// line was broken for want of room says how the text lays out at any greater width: its lines
// are the text's own (one more than its forced breaks).
struct BidiText::Measure
{
    QString shown; // the text with its breaks as the layout takes them
    QFont font;
    bool justify = false;
    // False: the text holds what a plain label measures otherwise (a tab, a variant mark, a
    // paragraph mark, another control character).
    bool usable = true;
    qreal leading = 0;
    int ownLines = 1;

    struct Laid
    {
        qreal lineWidth = 0;
        qreal width = 0;
        qreal height = 0;
    };
    // The text's own lines, laid out at `unbroken` and at any greater width; unbroken < 0: none
    // yet.
    Laid unbroken{-1, 0, 0};
    // The last few other widths.
    std::array<Laid, 4> recent{};
    std::size_t recentCount = 0;
    std::size_t recentNext = 0;

    Laid laidOut(qreal lineWidth)
    {
        if (unbroken.lineWidth >= 0 && lineWidth >= unbroken.lineWidth)
            return {lineWidth, unbroken.width, unbroken.height};
        for (std::size_t i = 0; i < recentCount; ++i) {
            if (recent[i].lineWidth == lineWidth)
                return recent[i];
        }
        QTextLayout layout(shown, font);
        QTextOption option;
        option.setTextDirection(Qt::LeftToRight);
        option.setAlignment(justify ? Qt::AlignJustify : Qt::AlignLeft);
        layout.setTextOption(option);
        layout.setFlags(Qt::TextForceLeftToRight); // the runs are not reordered
        layout.setCacheEnabled(true);
        // The label's measure lays every line out, whatever the rectangle's height.
        const LinesLaid all =
            layLines(layout, lineWidth, leading, std::numeric_limits<qreal>::infinity());
        const Laid laid{lineWidth, all.width, all.height};
        const int lines = all.count;
        if (lines < ownLines) {
            // Not the breaks counted: nothing is taken from this text's layouts.
            ownLines = -1;
            unbroken = {-1, 0, 0};
        }
        if (lines == ownLines) {
            if (unbroken.lineWidth < 0 || lineWidth < unbroken.lineWidth)
                unbroken = laid;
        } else {
            recent[recentNext] = laid;
            recentNext = (recentNext + 1) % recent.size();
            recentCount = std::min(recentCount + 1, recent.size());
        }
        return laid;
    }

    // The rectangle the label's font metrics give for `flags` in (0, 0, width, 2000).
    QRect bounds(int width, int flags)
    {
        const QRectF r(QRect(0, 0, width, 2000));
        const int tf = int(QStyle::visualAlignment(Qt::LeftToRight, Qt::Alignment(flags)));
        const Laid laid =
            laidOut((tf & Qt::TextWordWrap) ? std::max<qreal>(0, r.width()) : 0x01000000);
        return placedIn(r, tf, laid.width, laid.height).toAlignedRect();
    }
};

struct BidiText::Hints
{
    QString text;
    QFont font;
    int flags = 0; // alignment and word wrap
    int margin = 0;
    int indent = 0;
    int frameWidth = 0;
    QMargins contents;
    QSize minimum;
    QSize maximum;

    std::shared_ptr<Measure> measure;
    bool rightToLeft = false;
    int lineSpacing = 0;
    int averageCharWidth = 0;
    int xAdvance = 0;

    bool hinted = false;
    QSize size;
    QSize minimumSize;
    int heightWidth = 0;
    int height = -1; // for heightWidth, -1: none yet
};

namespace {

struct ShapeKey
{
    QString text;
    QString font;
    bool justify = false;
    bool operator==(const ShapeKey &) const = default;
};

size_t qHash(const ShapeKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.text, key.font, key.justify);
}

} // namespace

std::shared_ptr<BidiText::Measure> BidiText::measureFor(const QString &text, const QFont &font,
                                                        bool justify)
{
    // Rows made again (scrolled back into view) and a column's recurring values find theirs.
    // Never destroyed, as the paint's layouts.
    static auto *const recent = new QCache<ShapeKey, std::shared_ptr<BidiText::Measure>>(1024);
    ShapeKey key{text, font.key(), justify};
    if (const auto *found = recent->object(key); found && (*found)->font == font)
        return *found;
    auto measure = std::make_shared<BidiText::Measure>();
    measure->shown = text;
    measure->font = font;
    measure->justify = justify;
    for (QChar &c : measure->shown) {
        if (c == u'\r') {
            c = u' ';
        } else if (c == u'\n') {
            c = QChar::LineSeparator;
            ++measure->ownLines;
        } else if (c == QChar::LineSeparator) {
            ++measure->ownLines;
        } else if (c == u'\t' || c == QChar(0x9c) || c == QChar::ParagraphSeparator ||
                   c.category() == QChar::Other_Control) {
            measure->usable = false;
            break;
        }
    }
    measure->leading = QFontMetricsF(font).leading();
    recent->insert(std::move(key), new std::shared_ptr<BidiText::Measure>(measure));
    return measure;
}

namespace {

bool hasTextControl(const QObject *label)
{
    // A plain label measures through a text document once it has one (it makes one on focus).
    for (const QObject *child : label->children()) {
        if (qstrcmp(child->metaObject()->className(), "QWidgetTextControl") == 0)
            return true;
    }
    return false;
}

} // namespace

BidiText::Hints *BidiText::hints() const
{
    // What a plain label measures otherwise: a text document (rich or selectable text), a
    // mnemonic, no text at all.
    if (text().isEmpty() || textFormat() != Qt::PlainText || buddy() != nullptr ||
        (textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard)) ||
        hasTextControl(this))
        return nullptr;
    int flags = int(alignment());
    if (wordWrap())
        flags |= Qt::TextWordWrap;
    const QFont &f = font();
    Hints *h = m_hints.get();
    if (!h || h->text != text() || h->flags != flags || h->margin != margin() ||
        h->indent != indent() || h->frameWidth != frameWidth() ||
        h->contents != contentsMargins() || h->minimum != minimumSize() ||
        h->maximum != maximumSize() || h->font != f) {
        if (!h) {
            m_hints = std::make_unique<Hints>();
            h = m_hints.get();
        }
        *h = Hints{};
        h->text = text();
        h->font = f;
        h->flags = flags;
        h->margin = margin();
        h->indent = indent();
        h->frameWidth = frameWidth();
        h->contents = contentsMargins();
        h->minimum = minimumSize();
        h->maximum = maximumSize();
        h->measure = measureFor(h->text, f, flags & Qt::AlignJustify);
        h->rightToLeft = h->text.isRightToLeft();
        // Only what the settings use: each costs a look into the font.
        const QFontMetrics metrics(f);
        if (flags & Qt::TextWordWrap) {
            h->lineSpacing = metrics.lineSpacing();
            h->averageCharWidth = metrics.averageCharWidth();
        }
        if (h->indent < 0 && h->frameWidth != 0)
            h->xAdvance = metrics.horizontalAdvance(u'x');
    }
    return h->measure->usable ? h : nullptr;
}

// The label's size for `width` as a plain label computes it.
QSize BidiText::sizeForWidth(const Hints &hints, int width) const
{
    int w = width;
    if (hints.minimum.width() > 0)
        w = std::max(w, hints.minimum.width());
    const QSize contentsMargin(hints.contents.left() + hints.contents.right(),
                               hints.contents.top() + hints.contents.bottom());
    int hextra = 2 * hints.margin;
    int vextra = hextra;
    const int align = int(QStyle::visualAlignment(
        hints.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight, Qt::Alignment(hints.flags)));
    int m = hints.indent;
    if (m < 0 && hints.frameWidth != 0)
        m = hints.xAdvance - hints.margin * 2;
    if (m > 0) {
        if (align & (Qt::AlignLeft | Qt::AlignRight))
            hextra += m;
        if (align & (Qt::AlignTop | Qt::AlignBottom))
            vextra += m;
    }
    // Centring is left out: only the size counts.
    const int flags = align & ~(Qt::AlignVCenter | Qt::AlignHCenter);
    const bool tryWidth = w < 0 && (align & Qt::TextWordWrap);
    if (tryWidth)
        w = std::min(hints.averageCharWidth * 80, hints.maximum.width());
    else if (w < 0)
        w = 2000;
    w -= hextra + contentsMargin.width();
    Measure &measure = *hints.measure;
    QRect br = measure.bounds(w, flags);
    // A wrapped text without a width tries narrower ones while it stays a few lines high.
    if (tryWidth && br.height() < 4 * hints.lineSpacing && br.width() > w / 2)
        br = measure.bounds(w / 2, flags);
    if (tryWidth && br.height() < 2 * hints.lineSpacing && br.width() > w / 4)
        br = measure.bounds(w / 4, flags);
    const QSize contentsSize(br.width() + hextra, br.height() + vextra);
    return (contentsSize + contentsMargin).expandedTo(hints.minimum);
}

QSize BidiText::minimumSizeHint() const
{
    ensurePolished();
    Hints *h = hints();
    m_hintsMeasuredHere = h != nullptr;
    if (!h)
        return QLabel::minimumSizeHint();
    if (!h->hinted) {
        // The text's own lines first: they answer the widths that follow when those fit them.
        const int oneLine = sizeForWidth(*h, QWIDGETSIZE_MAX).height();
        h->size = sizeForWidth(*h, -1);
        // The widest word, one line high (or the hint's height when lower).
        h->minimumSize = QSize(sizeForWidth(*h, 0).width(), std::min(oneLine, h->size.height()));
        h->hinted = true;
    }
    return h->minimumSize;
}

QSize BidiText::sizeHint() const
{
    (void)BidiText::minimumSizeHint();
    return m_hintsMeasuredHere ? m_hints->size : QLabel::sizeHint();
}

int BidiText::heightForWidth(int width) const
{
    Hints *h = hints();
    m_hintsMeasuredHere = h != nullptr;
    if (!h)
        return QLabel::heightForWidth(width);
    if (h->height < 0 || h->heightWidth != width) {
        h->height = sizeForWidth(*h, width).height();
        h->heightWidth = width;
    }
    return h->height;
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
    const QRectF bounds = placedIn(r, tf, kept.width, kept.height);
    if (!r.contains(bounds))
        painter.setClipRect(r, Qt::IntersectClip);
    for (int i = 0; i < kept.layout->lineCount(); ++i) {
        const QTextLine line = kept.layout->lineAt(i);
        const qreal advance = line.horizontalAdvance();
        qreal xoff = 0;
        if (tf & Qt::AlignRight)
            xoff = r.width() - advance - kept.trailing[std::size_t(i)];
        else if (tf & Qt::AlignHCenter)
            xoff = (r.width() - advance) / 2;
        line.draw(&painter, QPointF(r.x() + xoff, bounds.y()));
    }
    m_paintedKept = true;
}
