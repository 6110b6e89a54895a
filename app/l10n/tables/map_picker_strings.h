/*
 * Declares the map picker's labels and messages. Each getter returns the text of one fixed key,
 * read through the private t in the language the instance is bound to.
 */
#pragma once

#include "l10n/string_table.h"

#include <QString>

// The picker's texts in one language: French for "fr", English for "en", Arabic otherwise.
class MapPickerStrings : public StringTable<MapPickerStrings>
{
public:
    static const TextTable &texts();

    QString searchHint() const { return t("searchHint"); }
    QString searchEmpty() const { return t("searchEmpty"); }
    QString searchUnavailable() const { return t("searchUnavailable"); }
    QString myLocation() const { return t("myLocation"); }
    QString locationFailed() const { return t("locationFailed"); }
    QString outsideAlgeria() const { return t("outsideAlgeria"); }
    QString confirm() const { return t("confirm"); }
    QString pinText() const { return t("pinText"); }
    QString credit() const { return t("credit"); }
    QString streetLabel() const { return t("streetLabel"); }
    QString addressLabel() const { return t("addressLabel"); }
    QString addressHint() const { return t("addressHint"); }
    QString editAddress() const { return t("editAddress"); }
    QString resolving() const { return t("resolving"); }
    QString pinFirst() const { return t("pinFirst"); }

private:
    // Converts the ASCII key with fromLatin1 and reads it through the base's call operator. Each
    // getter's key string is its only link to a table entry, so a key must be renamed in the
    // getter and in the table together.
    QString t(const char *key) const { return (*this)(QString::fromLatin1(key)); }
};
