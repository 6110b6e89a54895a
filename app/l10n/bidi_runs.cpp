/*
 * Works with Unicode bidirectional isolation marks. One helper wraps text in a left-to-right
 * isolate and another cuts text back into runs at those marks. A third wraps outside text in a
 * first-strong isolate, and a fourth finds the first strong direction while skipping isolated
 * content.
 */
#include "l10n/bidi_runs.h"

#include "l10n/text_format.h"

#include <algorithm>

QString ltrPart(const QString &text)
{
    QString bare = text;
    bare.remove(kLeftToRightIsolate);
    bare.remove(kPopDirectionalIsolate);
    return ltrIsolate(bare);
}

QList<IsolateRun> splitIsolates(const QString &text)
{
    QList<IsolateRun> runs;
    qsizetype position = 0;
    while (position < text.size()) {
        const qsizetype open = text.indexOf(kLeftToRightIsolate, position);
        if (open < 0) {
            runs.append({text.mid(position), false});
            break;
        }
        if (open > position)
            runs.append({text.mid(position, open - position), false});
        // The search for the closing mark starts after the opening one, so a second U+2066 before
        // it is kept as text rather than nesting.
        const qsizetype close = text.indexOf(kPopDirectionalIsolate, open + 1);
        const qsizetype end = close < 0 ? text.size() : close;
        if (end > open + 1)
            runs.append({text.mid(open + 1, end - open - 1), true});
        // An unclosed isolate moves the position to the end, which ends the loop.
        position = close < 0 ? text.size() : close + 1;
    }
    return runs;
}

QString ownIsolate(const QString &text)
{
    // Nothing to isolate: marks alone would leave invisible characters in a text that shows none.
    if (text.isEmpty())
        return text;
    // U+2068 is the first-strong isolate, so the text takes the direction of its own first strong
    // letter.
    return QChar(0x2068) + text + kPopDirectionalIsolate;
}

Qt::LayoutDirection firstStrongDirection(const QString &text, Qt::LayoutDirection otherwise)
{
    // Depth counts the open isolates. Strong letters decide the direction only at depth 0.
    int depth = 0;
    for (const QChar c : text) {
        switch (c.direction()) {
        case QChar::DirLRI:
        case QChar::DirRLI:
        case QChar::DirFSI:
            ++depth;
            break;
        case QChar::DirPDI:
            // Clamping stops a stray U+2069 from driving the depth negative, so later letters
            // still count as top level.
            depth = std::max(0, depth - 1);
            break;
        case QChar::DirL:
            if (depth == 0)
                return Qt::LeftToRight;
            break;
        case QChar::DirR:
        case QChar::DirAL:
            if (depth == 0)
                return Qt::RightToLeft;
            break;
        default:
            break;
        }
    }
    return otherwise;
}
