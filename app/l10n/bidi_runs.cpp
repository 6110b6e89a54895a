#include "l10n/bidi_runs.h"

#include "l10n/text_format.h"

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
        const qsizetype close = text.indexOf(kPopDirectionalIsolate, open + 1);
        const qsizetype end = close < 0 ? text.size() : close;
        if (end > open + 1)
            runs.append({text.mid(open + 1, end - open - 1), true});
        position = close < 0 ? text.size() : close + 1;
    }
    return runs;
}
