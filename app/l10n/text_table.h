#pragma once

#include <QHash>
#include <QMap>
#include <QString>

#include <array>

// A text table of three columns: Arabic, French, English.
using TextTable = QHash<QString, std::array<const char16_t *, 3>>;

// The column of a language code: 1 French, 2 English, 0 (Arabic) for any other code.
int textColumn(const QString &language);

// The key's text in `column`, else in Arabic, else the key itself; every "{name}" replaced.
QString lookupText(const TextTable &table, int column, const QString &key,
                   const QMap<QString, QString> &values = {});

// Replaces each "{name}" of `text` that has a value, in one pass: a value that itself holds
// "{other}" is put in as it is (values come from outside). Placeholders without a value stay.
QString fillPlaceholders(const QString &text, const QMap<QString, QString> &values);
