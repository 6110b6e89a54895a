#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// One pending booking request as the alert logic sees it.
struct AlertItem
{
    QString id;
    qint64 number = 0;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> respondBy;
};
