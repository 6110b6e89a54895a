/*
 * Builds each sign-in request body and sends it through the shared AuthV2Transport, turning
 * replies into records or handing sessions back as raw objects. The free helpers send and
 * sendForChallenge take the transport by shared_ptr, so a request's coroutine frame holds the
 * transport itself and nothing of the AuthV2Api. The member coroutines copy m_transport into a
 * local before their first await for the same reason. Challenge replies go through parseChallenge,
 * which picks the enter-code or send-SMS form.
 */
#include "data/auth_v2_api.h"

#include <QDebug>

namespace {
// The two keys that identify a send-SMS challenge to the status, switch and deletion-status calls.
QJsonObject challengeKeys(const ReverseChallenge &challenge)
{
    return QJsonObject{{QStringLiteral("requestId"), challenge.requestId},
                       {QStringLiteral("pollToken"), challenge.pollToken}};
}
QCoro::Task<QJsonObject> send(std::shared_ptr<AuthV2Transport> transport, QString path,
                              QJsonObject body, bool auth)
{
    const QJsonObject reply = co_await transport->post(path, body, auth);
    co_return reply;
}

// The reply's mode decides which Challenge alternative comes back; a reply that does not read
// throws FormatError even though the request itself succeeded.
QCoro::Task<Challenge> sendForChallenge(std::shared_ptr<AuthV2Transport> transport, QString path,
                                        QJsonObject body, bool auth)
{
    const QJsonObject reply = co_await transport->post(path, body, auth);
    const Challenge challenge = parseChallenge(reply);
    co_return challenge;
}
} // namespace

// network is derived, not passed, so it cannot disagree with status; the what() text is fixed
// here.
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
    // An object with unexpected members still yields flags, since AuthMethods::fromJson treats
    // missing values as false.
    const AuthMethods methods =
        reply.isObject() ? AuthMethods::fromJson(reply.toObject()) : AuthMethods();
    co_return methods;
}

QCoro::Task<Challenge> AuthV2Api::start(QString phone)
{
    // Not a coroutine: path and body are built now and moved into the helper's frame as its
    // parameters, so the task stays usable after this call returns.
    return sendForChallenge(m_transport, QStringLiteral("/auth/verify/start"),
                            {{QStringLiteral("phone"), phone}}, false);
}

QCoro::Task<VerifyStatus> AuthV2Api::status(ReverseChallenge challenge)
{
    const auto transport = m_transport;
    const QJsonObject body = challengeKeys(challenge);
    const QJsonObject reply =
        co_await transport->post(QStringLiteral("/auth/verify/status"), body, false);
    VerifyStatus status = VerifyStatus::fromJson(reply);
    // VerifyStatus::fromJson does not read a request id, so the polled one is copied onto the
    // result.
    status.requestId = challenge.requestId;
    co_return status;
}

QCoro::Task<ReverseChallenge> AuthV2Api::switchTo(ReverseChallenge challenge, Operator op)
{
    const auto transport = m_transport;
    QJsonObject body = challengeKeys(challenge);
    // The switch repeats the current code alongside the keys, with the operator's upper-case wire
    // name.
    body.insert(QStringLiteral("code"), challenge.code);
    body.insert(QStringLiteral("operator"), operatorWireName(op));
    const QJsonObject reply =
        co_await transport->post(QStringLiteral("/auth/verify/switch"), body, false);
    const ReverseChallenge next = ReverseChallenge::fromJson(reply);
    co_return next;
}

QCoro::Task<QJsonObject> AuthV2Api::partnerCode(QString phone, QString code)
{
    return send(m_transport, QStringLiteral("/auth/partner-code"),
                {{QStringLiteral("phone"), phone}, {QStringLiteral("code"), code}}, false);
}

QCoro::Task<QJsonObject> AuthV2Api::emergencyStart(QString phone, std::optional<QString> deviceId)
{
    QJsonObject body{{QStringLiteral("phone"), phone}};
    // Without a device id the key is left out rather than sent as null.
    if (deviceId)
        body.insert(QStringLiteral("deviceId"), *deviceId);
    return send(m_transport, QStringLiteral("/auth/emergency/start"), body, false);
}

QCoro::Task<Challenge> AuthV2Api::phoneStart(QString phone)
{
    // Unlike start, this request goes with the bearer token.
    return sendForChallenge(m_transport, QStringLiteral("/auth/phone/start"),
                            {{QStringLiteral("phone"), phone}}, true);
}

QCoro::Task<QJsonObject> AuthV2Api::phoneConfirm(QString challengeId, QString code)
{
    return send(m_transport, QStringLiteral("/auth/phone/confirm"),
                {{QStringLiteral("challengeId"), challengeId}, {QStringLiteral("code"), code}},
                true);
}

QCoro::Task<QJsonObject> AuthV2Api::deletionPreview()
{
    // The body is an empty JSON object.
    return send(m_transport, QStringLiteral("/me/deletion/preview"), {}, true);
}

QCoro::Task<Challenge> AuthV2Api::deletionStart()
{
    return sendForChallenge(m_transport, QStringLiteral("/me/deletion/start"), {}, true);
}

QCoro::Task<QJsonObject> AuthV2Api::deletionStatus(ReverseChallenge challenge,
                                                   std::optional<qint64> acceptPointsLossMinor)
{
    QJsonObject body = challengeKeys(challenge);
    // The key is added only when an amount is given.
    if (acceptPointsLossMinor)
        body.insert(QStringLiteral("acceptPointsLossMinor"), *acceptPointsLossMinor);
    return send(m_transport, QStringLiteral("/me/deletion/status"), body, true);
}

QCoro::Task<QJsonObject> AuthV2Api::deletionConfirm(QString challengeId, QString code,
                                                    std::optional<qint64> acceptPointsLossMinor)
{
    QJsonObject body{{QStringLiteral("challengeId"), challengeId}, {QStringLiteral("code"), code}};
    if (acceptPointsLossMinor)
        body.insert(QStringLiteral("acceptPointsLossMinor"), *acceptPointsLossMinor);
    return send(m_transport, QStringLiteral("/me/deletion/confirm"), body, true);
}

QCoro::Task<QJsonObject> AuthV2Api::deletionFinalize(QString ticket)
{
    return send(m_transport, QStringLiteral("/me/deletion/finalize"),
                {{QStringLiteral("ticket"), ticket}}, true);
}
