#pragma once

#include <QMap>
#include <QString>

class QWidget;

// The texts of the More page, the agent help page, the support card and the photo views in one
// language ("fr", "en"; Arabic for any other code). A key missing in that language falls back
// to Arabic, then to the key itself.
class MoreStrings
{
public:
    static MoreStrings of(const QString &language);
    // In the language of the view.
    static MoreStrings of(const QWidget *context);

    QString operator()(const QString &key, const QMap<QString, QString> &values = {}) const;

private:
    explicit MoreStrings(int column) : m_column(column) {}
    int m_column;
};

// The message for a failed photo upload or brand change, by the server's error code.
QString photoErrorText(const MoreStrings &strings, const QString &code);
