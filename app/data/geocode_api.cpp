/*
 * Asks the marketplace for addresses by text and by point, through ApiClient's JSON GET. reverse
 * sends the coordinates as plain decimal text and turns each kind of failure into no answer: a
 * request error, a reply that is not JSON, a body that is not an object, or a "result" that
 * tryFromJson rejects. search lets request failures reach the caller and keeps only the "results"
 * entries that tryFromJson accepts.
 */
#include "data/geocode_api.h"

#include "data/api_client.h"
#include "data/api_exception.h"
#include "domain/format_error.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>

GeocodeApi::GeocodeApi(ApiClient *client) : m_client(client) {}

QString GeocodeApi::coordinateText(double value)
{
    // 'f' with FloatingPointShortest gives round-trip digits without an exponent, but a whole
    // number such as 36.0 comes out as "36", which is why ".0" is added below.
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')))
        text += QLatin1String(".0");
    return text;
}

QCoro::Task<std::optional<GeoPlace>> GeocodeApi::reverse(QString lang, double lat, double lng)
{
    const QueryPairs query{{QStringLiteral("lat"), coordinateText(lat)},
                           {QStringLiteral("lng"), coordinateText(lng)},
                           {QStringLiteral("lang"), lang}};
    QJsonValue value;
    // The try covers only the request, so the checks on the reply's shape below run outside it.
    try {
        const QJsonValue reply =
            co_await m_client->getJson(QStringLiteral("/geocode/reverse"), query);
        value = reply;
    } catch (const ApiException &) {
        co_return std::nullopt;
    } catch (const FormatError &) {
        co_return std::nullopt; // a reply that is not JSON: no answer either
    }
    if (!value.isObject())
        co_return std::nullopt;
    // A reply without "result" hands tryFromJson an undefined value, which then decides the
    // answer.
    co_return GeoPlace::tryFromJson(value.toObject().value(QLatin1String("result")));
}

QCoro::Task<QList<GeoPlace>> GeocodeApi::search(QString query, QString lang)
{
    const QueryPairs pairs{{QStringLiteral("q"), query}, {QStringLiteral("lang"), lang}};
    const QJsonValue value = co_await m_client->getJson(QStringLiteral("/geocode/search"), pairs);
    QList<GeoPlace> places;
    // A body that is not an object, or one without "results", reads as an empty array, so the list
    // is empty rather than an error.
    const QJsonValue results = value.toObject().value(QLatin1String("results"));
    for (const QJsonValue &element : results.toArray()) {
        if (const std::optional<GeoPlace> place = GeoPlace::tryFromJson(element))
            places.append(*place);
    }
    co_return places;
}
