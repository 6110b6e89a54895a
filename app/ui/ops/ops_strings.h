#pragma once

#include <QMap>
#include <QString>

class QWidget;

// The operations screens' texts, bound to one language.
class OpsStrings
{
public:
    // The language of the view: "fr" French, "en" English, anything else Arabic.
    static OpsStrings of(const QWidget *context);
    static OpsStrings forLanguage(const QString &code);

    QString language() const { return m_language; }
    // The key's text with every "{name}" replaced; the key itself when the table lacks it.
    QString operator()(const QString &key, const QMap<QString, QString> &values = {}) const;

private:
    explicit OpsStrings(QString language) : m_language(std::move(language)) {}
    QString m_language;
};
