#pragma once

#include <QString>

// The picker's texts in one language: French for "fr", English for "en", Arabic otherwise.
class MapPickerStrings
{
public:
    static MapPickerStrings of(const QString &lang);

    // The chosen language's text, else the Arabic one.
    QString t(const char *key) const;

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
    explicit MapPickerStrings(int language) : m_language(language) {}
    int m_language; // 0 Arabic, 1 French, 2 English
};
