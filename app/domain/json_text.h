#pragma once

#include <QJsonArray>
#include <QJsonValue>
#include <QString>
#include <QStringList>

// The text form of a JSON value, for lists of codes that the server may send as texts or
// numbers: a text as it is, a number in its shortest form ("3", "2.5"), true or false, "null",
// and an object or a list as compact JSON.
QString textForm(const QJsonValue &value);
QStringList textForms(const QJsonArray &values);
