#pragma once

#include "domain/geo_place.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <optional>

class ApiClient;

// Address search and reverse geocoding for the map picker, relayed by the marketplace.
class GeocodeApi
{
public:
    explicit GeocodeApi(ApiClient *client);

    // The address under a point, or none: a failed request or an unusable reply is no answer.
    QCoro::Task<std::optional<GeoPlace>> reverse(QString lang, double lat, double lng);
    // Places matching the text, in the server's order; unusable entries are skipped. Failures
    // reach the caller.
    QCoro::Task<QList<GeoPlace>> search(QString query, QString lang);

    // The shortest decimal text that reads back as the same number, always with a fraction
    // ("36.1898", "36.0"), never with an exponent.
    static QString coordinateText(double value);

private:
    ApiClient *m_client;
};
