#include "ui/kit/bidi_text.h"

#include "l10n/bidi_runs.h"

#include <QEvent>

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
    setText(text);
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
    const Qt::Alignment start = isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft;
    setAlignment(start | Qt::AlignAbsolute | Qt::AlignVCenter);
}
