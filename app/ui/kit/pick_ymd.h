#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

class QWidget;

// Asks for a day in a date picker (keyed "ops-date-dialog"): from 1 January of last year to
// `last` ("YYYY-MM-DD") or else 1 January three years ahead, starting at `initial` or today.
// `first`, when given, replaces the first day offered.
// Gives the day as "YYYY-MM-DD", or none when the picker is dismissed.
QCoro::Task<std::optional<QString>> pickYmd(QWidget *context, std::optional<QString> initial,
                                            std::optional<QString> last = std::nullopt,
                                            std::optional<QString> first = std::nullopt);
