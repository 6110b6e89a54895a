#pragma once

#include "l10n/text_table.h"

#include <QString>

// The texts of the property registration screen and of the update bar, in Arabic, French and
// English.
class AccountStrings
{
public:
    // "fr" and "en" give their texts; any other code gives Arabic.
    explicit AccountStrings(const QString &language) : m_column(textColumn(language)) {}

    // The key's text in this language, else in Arabic, else the key itself.
    QString text(const char *key) const;

    // "A new Quelmar Stay version is available: " and the version.
    QString updateAvailable(const QString &version) const;

private:
    int m_column;
};

const TextTable &accountTable();
