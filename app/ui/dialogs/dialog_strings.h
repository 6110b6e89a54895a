#pragma once

#include <QMap>
#include <QString>

class QWidget;

// The texts of the front desk's dialogs (date range, early departure, blocks, front-desk
// booking), bound to one language: French for "fr", English for "en", Arabic otherwise.
class DialogStrings
{
public:
    static DialogStrings of(const QWidget *context);
    static DialogStrings forLanguage(const QString &code);

    QString language() const { return m_language; }
    // The key's text with every "{name}" replaced; the Arabic text, else the key, when missing.
    QString operator()(const char *key, const QMap<QString, QString> &values = {}) const;

    // "This unit sleeps 3 guests at most", by the plural rules.
    QString capacity(qint64 maxGuests) const;

private:
    explicit DialogStrings(QString language) : m_language(std::move(language)) {}
    QString m_language;
};
