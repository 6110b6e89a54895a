#pragma once

#include "data/auth_v2_records.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <exception>
#include <memory>
#include <optional>
#include <string>

// The one failure of the sign-in client for an error of the server or the network.
class AuthV2Exception : public std::exception
{
public:
    AuthV2Exception(int status, QString code);

    int status;   // 0 when no reply arrived
    QString code; // the server's error code, or the one the HTTP layer derived
    bool network; // exactly when status is 0

    // "AuthV2Exception(status, code)"
    QString toString() const;
    const char *what() const noexcept override { return m_what.c_str(); }

private:
    std::string m_what;
};

// The two requests the sign-in client needs; the session layer serves them. Both throw
// AuthV2Exception for a failure of the server or the network.
class AuthV2Transport
{
public:
    virtual ~AuthV2Transport() = default;
    // GET without the bearer token.
    virtual QCoro::Task<QJsonValue> get(QString path) = 0;
    // POST of a JSON object; the bearer token (and its refresh) only when `auth` is true.
    virtual QCoro::Task<QJsonObject> post(QString path, QJsonObject body, bool auth) = 0;
};

// Verification, staff code, emergency access, phone change and account deletion. Records that
// do not read throw FormatError; sessions are returned as the server's objects, unread.
class AuthV2Api
{
public:
    explicit AuthV2Api(std::shared_ptr<AuthV2Transport> transport);

    // Never fails: any failure, or a reply that is not an object, gives the default.
    QCoro::Task<AuthMethods> methods();
    QCoro::Task<Challenge> start(QString phone);
    QCoro::Task<VerifyStatus> status(ReverseChallenge challenge);
    QCoro::Task<ReverseChallenge> switchTo(ReverseChallenge challenge, Operator op);
    QCoro::Task<QJsonObject> partnerCode(QString phone, QString code);
    QCoro::Task<QJsonObject> emergencyStart(QString phone, std::optional<QString> deviceId);
    QCoro::Task<Challenge> phoneStart(QString phone);
    QCoro::Task<QJsonObject> phoneConfirm(QString challengeId, QString code);

    // Account deletion; all with the bearer token.
    QCoro::Task<QJsonObject> deletionPreview();
    QCoro::Task<Challenge> deletionStart();
    QCoro::Task<QJsonObject> deletionStatus(ReverseChallenge challenge,
                                            std::optional<qint64> acceptPointsLossMinor);
    QCoro::Task<QJsonObject> deletionConfirm(QString challengeId, QString code,
                                             std::optional<qint64> acceptPointsLossMinor);
    QCoro::Task<QJsonObject> deletionFinalize(QString ticket);

private:
    std::shared_ptr<AuthV2Transport> m_transport;
};
