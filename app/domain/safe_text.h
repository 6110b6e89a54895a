#pragma once

#include <QString>

// Outside text made safe for the page or the file name it goes into.

// Text made safe to insert into an HTML page: "&", "<", ">" and the double quote, in that order.
// The apostrophe stays, so attribute values are always written in double quotes.
QString escapeHtml(const QString &text);
// The part of a suggested file name that comes from outside text: letters, digits, "-" and "_"
// only (no folders, dots, spaces or direction marks), and at most its first 64 of those, so that
// the whole name stays within what a file system takes.
QString safeFileNamePart(const QString &text);
