#pragma once

#include "domain/ops_report_records.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>

// The documents' sample data, shared by the tests of the documents and of their printing.
namespace docfixtures {

using namespace Qt::StringLiterals;

// An invoice whose texts carry markup, quotes and an apostrophe, with a fractional amount.
inline QJsonObject invoice()
{
    return QJsonObject{
        {"code", "INV-2026-0042"},
        {"issuedAt", "2026-03-10T09:15:00.000Z"},
        {"organization",
         QJsonObject{{"name", "Dar <El> Bahia & Co"}, {"address", "12 rue \"Didouche\", Alger"}}},
        {"booking",
         QJsonObject{{"checkIn", "2026-03-08"},
                     {"checkOut", "2026-03-10"},
                     {"unitName", u"الجناح الأزرق"_s},
                     {"unitNameI18n", QJsonObject{{"en", "Blue suite"}, {"fr", "Suite bleue"}}}}},
        {"guest", QJsonObject{{"name", "<b>Amel</b> O'Brien"}}},
        {"lines", QJsonArray{QJsonObject{{"description", "Nights 8-10 March"},
                                         {"quantity", 2},
                                         {"unitMinor", 1250000},
                                         {"totalMinor", 2500000}},
                             QJsonObject{{"description", "Extra bed <script>x</script>"},
                                         {"quantity", "1"},
                                         {"unitMinor", 150050.9},
                                         {"totalMinor", 150050}}}},
        {"totalMinor", 2650050},
        {"paidMinor", 500000},
        {"dueMinor", 2150050},
        {"stayTaxMinor", 20000},
    };
}

// A month with an unknown source, a unit name that is a formula and one that is markup, a
// negative day, and no platform fees at all.
inline StayReport report()
{
    return StayReport::fromJson(QJsonObject{
        {"from", "2026-03-01"},
        {"to", "2026-04-01"},
        {"availableNights", 93},
        {"soldNights", 67},
        {"occupancyBp", 7250},
        {"revenueMinor", 8400000},
        {"adrMinor", 125373},
        {"revparMinor", 90322},
        {"expensesMinor", 1200000},
        {"profitMinor", -350000},
        {"bySource",
         QJsonArray{
             QJsonObject{
                 {"source", "INSTANT"}, {"bookings", 4}, {"nights", 30}, {"revenueMinor", 4000000}},
             QJsonObject{
                 {"source", "OWNER"}, {"bookings", 3}, {"nights", 25}, {"revenueMinor", 3400000}},
             QJsonObject{
                 {"source", "AGENT"}, {"bookings", 1}, {"nights", 12}, {"revenueMinor", 1000000}}}},
        {"byUnit", QJsonArray{QJsonObject{{"name", "=HYPERLINK(\"http://x.test\",\"Suite\")"},
                                          {"nights", 40},
                                          {"revenueMinor", 5000000},
                                          {"occupancyBp", 6450}},
                              QJsonObject{{"name", "<i>Studio</i>"},
                                          {"nights", 27},
                                          {"revenueMinor", 3400000},
                                          {"occupancyBp", 8710}}}},
        {"daily",
         QJsonArray{QJsonObject{{"date", "2026-03-01"}, {"occupied", 2}, {"revenueMinor", 250000}},
                    QJsonObject{{"date", "2026-03-02"}, {"occupied", 0}, {"revenueMinor", -5000}}}},
    });
}

// Register entries: a formula in a name, an ID number that starts with "-", a missing birth
// date, a unit with translations and one without.
inline QList<QJsonObject> registerEntries()
{
    return {
        QJsonObject{{"bookingNumber", 1041},
                    {"unitName", u"الجناح الأزرق"_s},
                    {"unitNameI18n", QJsonObject{{"en", "Blue suite"}}},
                    {"checkIn", "2026-03-08"},
                    {"checkOut", "2026-03-10"},
                    {"fullName", "=cmd|' /C calc'!A0"},
                    {"birthDate", "1990-05-01"},
                    {"nationality", "DZ"},
                    {"idType", "PASSPORT"},
                    {"idNumber", "-AB123"}},
        QJsonObject{{"bookingNumber", 1042},
                    {"unitName", "Studio"},
                    {"checkIn", "2026-03-09"},
                    {"checkOut", "2026-03-12"},
                    {"fullName", "Sara \"Sasa\" <b>B</b>"},
                    {"birthDate", QJsonValue::Null},
                    {"nationality", "FR"},
                    {"idType", "NATIONAL_ID"},
                    {"idNumber", "0123456789"}},
    };
}

inline QJsonObject without(QJsonObject o, const QString &key)
{
    o.remove(key);
    return o;
}

} // namespace docfixtures
