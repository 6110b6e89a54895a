#pragma once

#include <QList>
#include <QString>

// Values put into a sign-in, phone-change or deletion text stay readable inside right-to-left
// text when they sit between U+2066 and U+2069.

// U+2066, the text without any U+2066 or U+2069 of its own, U+2069: wrapping twice is wrapping
// once.
QString ltrPart(const QString &text);

// One run of a text cut at its isolation marks: the text without marks, and whether it lay
// inside an isolate.
struct IsolateRun
{
    QString text;
    bool isLtr = false;
    bool operator==(const IsolateRun &) const = default;
};

// Cuts a text at its isolates. Isolates do not nest (a U+2066 inside one is text); an isolate
// without its closing mark runs to the end; an empty isolate gives no run; a U+2069 outside any
// isolate stays in the plain run.
QList<IsolateRun> splitIsolates(const QString &text);

// Outside text (a name, a message, a reason) put inside a text of ours: U+2068, the text,
// U+2069. It takes the direction of its first strong letter and keeps its punctuation at its own
// ends, whatever the direction around it. An empty text stays empty.
QString ownIsolate(const QString &text);

// The direction of the first strong letter of `text` outside its isolates; `otherwise` when it
// has none (digits and signs alone).
Qt::LayoutDirection firstStrongDirection(const QString &text, Qt::LayoutDirection otherwise);
