#pragma once

#include <QMap>
#include <QString>

class QWidget;

// The texts of the calendar, bookings and housekeeping pages in one language ("fr", "en";
// Arabic for any other code). A key missing in that language falls back to Arabic, then to the
// key itself.
class FrontdeskStrings
{
public:
    static FrontdeskStrings of(const QWidget *context);
    static FrontdeskStrings forLanguage(const QString &language);

    QString operator()(const QString &key, const QMap<QString, QString> &values = {}) const;

    // "3 new": the figure of the marketplace bookings card.
    QString newBookings(qint64 count) const;
    // "Last 90 days": how far back the closed bookings reach.
    QString lastDays(qint64 days) const;
    // "Requests", and " (2)" after it while requests wait.
    QString requestsTab(qint64 pending) const;

private:
    FrontdeskStrings(QString language, int column)
        : m_language(std::move(language)), m_column(column)
    {}
    QString m_language;
    int m_column;
};
