#include "ui/kit/label.h"
#include "ui/kit/label_text.h"

#include "theme/qm_theme.h"

#include <QEvent>
#include <QFontMetrics>
#include <QTextDocument>

#include <algorithm>

namespace {

// One line that fits its column: the whole text when there is room, else its start and an
// ellipsis. Its accessible name and tooltip keep the whole text.
class ElidedText : public BidiText
{
public:
    ElidedText(const QString &text, QWidget *parent)
        : BidiText(text, parent), m_full(cutToSeen(text))
    {
        setWordWrap(false);
        setToolTip(plainToolTip(m_full));
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }

    QSize sizeHint() const override
    {
        const QMargins m = contentsMargins();
        return {fullAdvance() + m.left() + m.right() + 2 * margin(), BidiText::sizeHint().height()};
    }
    QSize minimumSizeHint() const override { return {0, BidiText::minimumSizeHint().height()}; }

    void setFull(const QString &whole)
    {
        const QString text = cutToSeen(whole);
        if (text == m_full)
            return;
        m_full = text;
        setToolTip(plainToolTip(text));
        setBidiText(text);
        fit();
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        fit();
    }
    void changeEvent(QEvent *event) override
    {
        BidiText::changeEvent(event);
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
            fit();
    }

private:
    void fit()
    {
        const QString shown = elideAtEnd(m_full, fontMetrics(), contentsRect().width());
        if (text() != shown)
            setText(shown); // the accessible name stays the whole text
    }

    // The whole text's advance, kept for the font it was measured in: a layout asks the hint
    // again and again, and each measure shapes the whole text.
    int fullAdvance() const
    {
        if (m_advanceText != m_full || m_advanceFont != font()) {
            m_advance = fontMetrics().horizontalAdvance(m_full);
            m_advanceText = m_full;
            m_advanceFont = font();
        }
        return m_advance;
    }

    QString m_full;
    mutable QString m_advanceText;
    mutable QFont m_advanceFont;
    mutable int m_advance = 0;
};

} // namespace

QString plainToolTip(const QString &text)
{
    // A text that does not look like markup is shown as it is already.
    if (!Qt::mightBeRichText(text))
        return text;
    // Escaped inside markup of our own: the tooltip reads markup and shows the escaped text
    // literally, on one line as a plain tooltip would be.
    return QStringLiteral("<p style=\"white-space:pre\">") + text.toHtmlEscaped() +
           QStringLiteral("</p>");
}

QString elideAtEnd(const QString &text, const QFontMetrics &metrics, int width)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    const QString cut = metrics.elidedText(text, Qt::ElideRight, std::max(0, width));
    // Isolated in the text's own direction, the ellipsis ends the text where a reader of it
    // expects the end, inside left-to-right or right-to-left surroundings alike.
    return QChar(text.isRightToLeft() ? 0x2067 : 0x2066) + cut + QChar(0x2069);
}

QString paintedLine(const QString &text)
{
    // Wider than any screen at the smallest type: what is cut here is never seen.
    constexpr qsizetype kLine = 1024;
    qsizetype end = std::min(text.size(), kLine);
    if (end < text.size() && text.at(end - 1).isHighSurrogate())
        --end; // not half a character
    QString line = text.left(end);
    for (QChar &c : line) {
        const QChar::Category kind = c.category();
        if (kind == QChar::Other_Control || kind == QChar::Separator_Line ||
            kind == QChar::Separator_Paragraph)
            c = QLatin1Char(' ');
    }
    if (end < text.size())
        line += QChar(0x2026);
    return line;
}

void setLabelText(BidiText *label, const QString &text)
{
    if (auto *elided = dynamic_cast<ElidedText *>(label)) {
        elided->setFull(text);
        return;
    }
    if (label->text() != cutToSeen(text))
        label->setBidiText(text);
}

BidiText *label(const QString &text, QmTextStyle style, int weight, Wrap wrap, QWidget *parent)
{
    BidiText *l = label(text, wrap, parent);
    QmThemeContext::setTextStyle(l, style, weight);
    return l;
}

BidiText *label(const QString &text, Wrap wrap, QWidget *parent)
{
    if (wrap == Wrap::elide)
        return new ElidedText(text, parent);
    auto *l = new BidiText(text, parent);
    l->setWordWrap(wrap == Wrap::yes);
    return l;
}
