#pragma once

#include <QString>

// Outside text made safe for the page or the file name it goes into.

// Text made safe to insert into an HTML page: "&", "<", ">" and the double quote, in that order.
// The apostrophe stays, so attribute values are always written in double quotes.
QString escapeHtml(const QString &text);
// The part of a suggested file name that comes from outside text, between a prefix and an
// extension of ours: the text as it stands but for what a file name cannot hold on Windows or
// Linux (< > : " / \ | ? *, control characters, unpaired surrogates) and the direction marks
// that would show the name other than it is; at most its first 64 characters, so that the whole
// name stays within what a file system takes.
QString safeFileNamePart(const QString &text);
