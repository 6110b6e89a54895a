#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

// What deleting the account would cost, from the server's preview.
struct DeletionPreviewInfo
{
    QString confirmWith = QStringLiteral("PHONE"); // "PHONE", "SUPPORT" or "GOOGLE"
    qint64 forfeitPoints = 0;
    qint64 forfeitPointsMinor = 0;
    qint64 cancelledApplications = 0;

    // Without a `confirmWith` text: "PHONE" when `phone` is known and not empty, else "SUPPORT".
    // Numbers are truncated toward zero; anything else counts as 0.
    static DeletionPreviewInfo parse(const QJsonObject &reply, const std::optional<QString> &phone);
};

enum class DeletionResult { deleted, blocked, expired, confirmPointsLoss };

struct DeletionOutcome
{
    DeletionResult result = DeletionResult::blocked;
    QStringList blockers; // only with `blocked`
};

// None while the request is still pending. A "VERIFIED" status whose `result` is an object is
// read from that object.
std::optional<DeletionOutcome> parseDeletionOutcome(const QJsonObject &outcome);
// The blocker codes of a preview, read as a blocked outcome's.
QStringList previewBlockers(const QJsonObject &preview);

// The server asks once more because points would be lost; exists only with a text `ticket`.
struct PointsLossQuestion
{
    qint64 points = 0;
    QString ticket;

    static std::optional<PointsLossQuestion> parse(const QJsonObject &outcome);
};
