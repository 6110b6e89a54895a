#include "ui/kit/bidi_text.h"

#include "l10n/bidi_runs.h"

#include <QEvent>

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
