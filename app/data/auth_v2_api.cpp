#include "data/auth_v2_api.h"

#include <QDebug>

namespace {
QJsonObject challengeKeys(const ReverseChallenge &challenge)
{
    return QJsonObject{{QStringLiteral("requestId"), challenge.requestId},
                       {QStringLiteral("pollToken"), challenge.pollToken}};
}
} // namespace

AuthV2Exception::AuthV2Exception(int status, QString code)
    : status(status), code(std::move(code)), network(status == 0), m_what(toString().toStdString())
{}

QString AuthV2Exception::toString() const
{
    return QStringLiteral("AuthV2Exception(%1, %2)").arg(status).arg(code);
}

AuthV2Api::AuthV2Api(std::shared_ptr<AuthV2Transport> transport) : m_transport(std::move(transport))
{}

QCoro::Task<AuthMethods> AuthV2Api::methods()
{
    // The frame keeps the transport: nothing of `this` is touched after the first suspension.
    const auto transport = m_transport;
    QJsonValue reply;
    try {
        reply = co_await transport->get(QStringLiteral("/auth/methods"));
    } catch (const std::exception &e) {
        qDebug() << "[auth] sign-in methods unavailable:" << e.what();
        co_return AuthMethods();
    } catch (...) {
        co_return AuthMethods();
    }
    const AuthMethods methods =
        reply.isObject() ? AuthMethods::fromJson(reply.toObject()) : AuthMethods();
    co_return methods;
}

QCoro::Task<Challenge> AuthV2Api::start(QString phone)
{
    const auto transport = m_transport;
    const QJsonObject body{{QStringLiteral("phone"), phone}};
    const QJsonObject reply =
        co_await transport->post(QStringLiteral("/auth/verify/start"), body, false);
    Challenge challenge = parseChallenge(reply);
    co_return challenge;
}

QCoro::Task<VerifyStatus> AuthV2Api::status(ReverseChallenge challenge)
{
    const auto transport = m_transport;
    const QJsonObject body = challengeKeys(challenge);
    const QJsonObject reply =
        co_await transport->post(QStringLiteral("/auth/verify/status"), body, false);
    VerifyStatus status = VerifyStatus::fromJson(reply);
    status.requestId = challenge.requestId;
    co_return status;
}

QCoro::Task<ReverseChallenge> AuthV2Api::switchTo(ReverseChallenge challenge, Operator op)
{
    const auto transport = m_transport;
    QJsonObject body = challengeKeys(challenge);
    body.insert(QStringLiteral("code"), challenge.code);
    body.insert(QStringLiteral("operator"), operatorWireName(op));
    const QJsonObject reply =
        co_await transport->post(QStringLiteral("/auth/verify/switch"), body, false);
    const ReverseChallenge next = ReverseChallenge::fromJson(reply);
    co_return next;
}

QCoro::Task<QJsonObject> AuthV2Api::partnerCode(QString phone, QString code)
{
    const auto transport = m_transport;
    const QJsonObject body{{QStringLiteral("phone"), phone}, {QStringLiteral("code"), code}};
    const QJsonObject reply =
        co_await transport->post(QStringLiteral("/auth/partner-code"), body, false);
    co_return reply;
}

QCoro::Task<QJsonObject> AuthV2Api::emergencyStart(QString phone, std::optional<QString> deviceId)
{
    const auto transport = m_transport;
    QJsonObject body{{QStringLiteral("phone"), phone}};
    if (deviceId)
        body.insert(QStringLiteral("deviceId"), *deviceId);
    const QJsonObject reply =
        co_await transport->post(QStringLiteral("/auth/emergency/start"), body, false);
    co_return reply;
}

QCoro::Task<Challenge> AuthV2Api::phoneStart(QString phone)
{
    const auto transport = m_transport;
    const QJsonObject body{{QStringLiteral("phone"), phone}};
    const QJsonObject reply =
        co_await transport->post(QStringLiteral("/auth/phone/start"), body, true);
    Challenge challenge = parseChallenge(reply);
    co_return challenge;
}

QCoro::Task<QJsonObject> AuthV2Api::phoneConfirm(QString challengeId, QString code)
{
    const auto transport = m_transport;
    const QJsonObject body{{QStringLiteral("challengeId"), challengeId},
                           {QStringLiteral("code"), code}};
    const QJsonObject reply =
        co_await transport->post(QStringLiteral("/auth/phone/confirm"), body, true);
    co_return reply;
}

QCoro::Task<QJsonObject> AuthV2Api::deletionPreview()
{
    const auto transport = m_transport;
    const QJsonObject reply =
        co_await transport->post(QStringLiteral("/me/deletion/preview"), QJsonObject(), true);
    co_return reply;
}

QCoro::Task<Challenge> AuthV2Api::deletionStart()
{
    const auto transport = m_transport;
    const QJsonObject reply =
        co_await transport->post(QStringLiteral("/me/deletion/start"), QJsonObject(), true);
    Challenge challenge = parseChallenge(reply);
    co_return challenge;
}

QCoro::Task<QJsonObject> AuthV2Api::deletionStatus(ReverseChallenge challenge,
                                                   std::optional<qint64> acceptPointsLossMinor)
{
    const auto transport = m_transport;
    QJsonObject body = challengeKeys(challenge);
    if (acceptPointsLossMinor)
        body.insert(QStringLiteral("acceptPointsLossMinor"), *acceptPointsLossMinor);
    const QJsonObject reply =
        co_await transport->post(QStringLiteral("/me/deletion/status"), body, true);
    co_return reply;
}

QCoro::Task<QJsonObject> AuthV2Api::deletionConfirm(QString challengeId, QString code,
                                                    std::optional<qint64> acceptPointsLossMinor)
{
    const auto transport = m_transport;
    QJsonObject body{{QStringLiteral("challengeId"), challengeId}, {QStringLiteral("code"), code}};
    if (acceptPointsLossMinor)
        body.insert(QStringLiteral("acceptPointsLossMinor"), *acceptPointsLossMinor);
    const QJsonObject reply =
        co_await transport->post(QStringLiteral("/me/deletion/confirm"), body, true);
    co_return reply;
}

QCoro::Task<QJsonObject> AuthV2Api::deletionFinalize(QString ticket)
{
    const auto transport = m_transport;
    const QJsonObject body{{QStringLiteral("ticket"), ticket}};
    const QJsonObject reply =
        co_await transport->post(QStringLiteral("/me/deletion/finalize"), body, true);
    co_return reply;
}
