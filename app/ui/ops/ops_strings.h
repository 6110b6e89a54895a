#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

class QWidget;

// The operations screens' texts, bound to one language. The table holds, for every key, the
// same text in Arabic, French and English; "fr" reads French, "en" English, any other code
// Arabic.
class OpsStrings
{
public:
    static OpsStrings of(const QWidget *context);
    static OpsStrings forLanguage(const QString &code);

    // Whether the table holds the key, whatever the language.
    static bool has(const QString &key);
    // Every key, in table order.
    static QStringList keys();

    QString language() const { return m_language; }
    // The key's text with every "{name}" of the values replaced; the key itself when the table
    // lacks it. Placeholders without a value stay as written.
    QString operator()(const QString &key, const QMap<QString, QString> &values = {}) const;

private:
    explicit OpsStrings(QString language) : m_language(std::move(language)) {}
    QString m_language;
};
