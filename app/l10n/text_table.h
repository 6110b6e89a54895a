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
