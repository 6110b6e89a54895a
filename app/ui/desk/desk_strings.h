#pragma once

#include <QMap>
#include <QString>

class QWidget;

// The front desk's texts (today page, booking sheet and their dialogs) in one language: French
// for "fr", English for "en", Arabic otherwise.
class DeskStrings
{
public:
    static DeskStrings of(const QWidget *context);
    static DeskStrings forLanguage(const QString &language);

    QString language() const { return m_language; }
    // The key's text with every "{name}" replaced; the key itself when the table lacks it.
    QString operator()(const QString &key, const QMap<QString, QString> &values = {}) const;

    // Counted texts, by the language's plural rules.
    QString nights(qint64 n) const;
    QString guests(qint64 n) const;
    QString newBookings(qint64 n) const;

private:
    explicit DeskStrings(QString language) : m_language(std::move(language)) {}
    QString m_language;
};
