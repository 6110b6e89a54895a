#pragma once

// What a person reads of a text in a place that may render it as markup.

#include <QString>
#include <QTextDocument>

namespace testing {

// `text` as a place that renders it in `format` shows it: markup rendered when the place takes it
// as markup, the text itself otherwise.
inline QString shownText(const QString &text, Qt::TextFormat format)
{
    const bool markup =
        format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text));
    if (!markup)
        return text;
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
}

// A tooltip as shown: tooltips take markup when the text looks like it.
inline QString shownToolTip(const QString &tip)
{
    return shownText(tip, Qt::AutoText);
}

} // namespace testing
