#pragma once

#include "domain/json_read.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// Names that the server sends in Arabic with French and English translations beside them.

// Arabic shows the base name; another language its trimmed translation when that is not blank,
// else the base name as sent.
QString localizedName(const QString &base, const json::NameMap &names, const QString &lang);

// The same, for records whose unit name may be absent: none stays none.
std::optional<QString> unitFor(const std::optional<QString> &base, const json::NameMap &names,
                               const QString &lang);

// The unit name of a raw object of the operations screens (`unitName`, `unitNameI18n`).
QString unitLabelOf(const QJsonObject &o, const QString &lang);
