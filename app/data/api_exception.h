#pragma once

#include <QJsonObject>
#include <QString>

#include <exception>
#include <optional>
#include <string>

// The one failure of the HTTP layer. status is 0 when no usable reply arrived.
class ApiException : public std::exception
{
public:
    ApiException(int status, QString code, QString message = {},
                 std::optional<QJsonObject> details = std::nullopt);

    int status;
    QString code;
    QString message;
    std::optional<QJsonObject> details;

    // "ApiException(status, code, message)"
    QString toString() const;
    const char *what() const noexcept override { return m_what.c_str(); }

private:
    std::string m_what;
};
