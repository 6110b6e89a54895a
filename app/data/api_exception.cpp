/*
 * Builds the HTTP layer's exception and fixes its what() text at construction, from toString, so
 * what() only returns stored bytes.
 */
#include "data/api_exception.h"

ApiException::ApiException(int status, QString code, QString message,
                           std::optional<QJsonObject> details)
    : status(status), code(std::move(code)), message(std::move(message)),
      details(std::move(details)), m_what(toString().toStdString())
{}

QString ApiException::toString() const
{
    return QStringLiteral("ApiException(%1, %2, %3)").arg(status).arg(code, message);
}
