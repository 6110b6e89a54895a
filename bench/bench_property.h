/*
 * Builds the shared scripted server state for the benches around 2026-03-10. `day` turns a day
 * offset into an ISO date, and `bigProperty` uses it for every block and booking date of the
 * single active property "p1".
 */
#pragma once

#include "stay/stay_script.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <memory>
#include <optional>

// The large property that the live state and page benches serve: 300 units with a block each
// (two with `secondBlock`), 5 000 bookings in the calendar window of 2026-03-10, of which 100 are
// pending requests, 2 000 confirmed, 300 in house and the rest closed.
namespace benchdata {

inline QString day(int offset)
{
    return QDate(2026, 3, 10).addDays(offset).toString(Qt::ISODate);
}

inline std::shared_ptr<stayscript::Script> bigProperty(bool secondBlock)
{
    using namespace stayscript;
    auto script = std::make_shared<Script>();
    script->mine = {propertyRef("p1", "ACTIVE")};
    Property &p = (*script)["p1"];
    p.summaries = {summary("2026-03-10", 100)};
    for (int u = 0; u < 300; ++u) {
        const QString id = QStringLiteral("u%1").arg(u);
        p.units.append(unit(id, QStringLiteral("Room %1").arg(u)));
        // The first block spans two days and moves with the unit number modulo 20. For example,
        // unit 25 gives offsets 10 to 12, so 2026-03-20 to 2026-03-22.
        QJsonArray blocks{block(id + "-k1", day(5 + u % 20), day(7 + u % 20))};
        if (secondBlock)
            blocks.append(block(id + "-k2", day(30 + u % 10), day(31 + u % 10)));
        p.blocks[id] = blocks;
    }
    const char *closed[] = {"COMPLETED", "NO_SHOW", "CANCELLED", "DECLINED", "EXPIRED"};
    for (int i = 0; i < 5000; ++i) {
        // Because 7 and 60 share no factor, each run of 60 bookings takes every start offset from
        // -31 to 28 once.
        const int start = -31 + (i * 7) % 60;
        QString status;
        std::optional<QString> respondBy;
        std::optional<QString> createdAt;
        if (i < 100) {
            status = "REQUESTED";
            // Requests answer by an hour from 11 to 22, zero-padded to two digits.
            respondBy = QStringLiteral("2026-03-10T%1:00:00Z").arg(11 + i % 12, 2, 10, QChar('0'));
            createdAt = QStringLiteral("2026-03-10T09:%1:00Z").arg(i % 60, 2, 10, QChar('0'));
        } else if (i < 2100) {
            status = "CONFIRMED";
        } else if (i < 2400) {
            status = "CHECKED_IN";
        } else {
            status = closed[i % 5];
        }
        // Stays last one to five nights. Units u0 to u199 get 17 bookings and the others 16.
        p.bookings.append(booking(QStringLiteral("b%1").arg(i), 1000 + i, status, day(start),
                                  day(start + 1 + i % 5), respondBy, createdAt,
                                  QStringLiteral("u%1").arg(i % 300)));
    }
    return script;
}

} // namespace benchdata
