#pragma once

#include "l10n/string_table.h"

#include <QString>

class QWidget;

// The texts of the More page, the agent help page, the support card and the photo views in one
// language ("fr", "en"; Arabic for any other code). A key missing in that language falls back
// to Arabic, then to the key itself.
class MoreStrings : public StringTable<MoreStrings>
{
public:
    static const TextTable &texts();
};

// The message for a failed photo upload or brand change, by the server's error code.
QString photoErrorText(const MoreStrings &strings, const QString &code);
