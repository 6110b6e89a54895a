#pragma once

#include <QMap>
#include <QString>

// The rewards screens' texts in one language ("fr", "en"; Arabic for any other code). A key
// missing in that language falls back to Arabic, then to the key itself.
class RewardsStrings
{
public:
    static RewardsStrings of(const QString &language);
    QString operator()(const QString &key, const QMap<QString, QString> &values = {}) const;

private:
    explicit RewardsStrings(int column) : m_column(column) {}
    int m_column;
};
