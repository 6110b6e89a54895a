#pragma once

#include "data/fresh_read.h"
#include "domain/property_records.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class ApiClient;

enum class BrandKind { logo, cover };

struct BrandImages
{
    std::optional<QString> cover;
    std::optional<QString> logo;
};

// A complaint about a guest: the one already filed and the reasons the property may give.
struct GuestComplaint
{
    std::optional<QString> filedReason;
    QStringList reasons;
};

// Brand images, guest phone reveals and complaints about guests.
class RuvoRadoApi
{
public:
    explicit RuvoRadoApi(ApiClient *client);

    QCoro::Task<BrandImages> brand(QString orgId);
    // Uploads the image, then makes it the logo or the cover. An upload reply without an image
    // id is a FormatError and changes nothing (a missing id must not clear the current image).
    QCoro::Task<> uploadBrand(QString orgId, BrandKind kind, QByteArray bytes, QString fileName,
                              QString writeKey = {});
    QCoro::Task<> removeBrand(QString orgId, BrandKind kind);
    // A reveal that does not read is left out; the others stand.
    QCoro::Task<QList<GuestPhoneUnlock>> guestPhoneUnlocks(QString orgId);
    // The same, skipped when the reply repeats `last` (see Fresh).
    QCoro::Task<Fresh<QList<GuestPhoneUnlock>>> guestPhoneUnlocks(QString orgId,
                                                                  std::optional<QByteArray> last);
    QCoro::Task<GuestComplaint> complaint(QString bookingId);
    // The note is sent trimmed, only when not blank.
    QCoro::Task<> complain(QString bookingId, QString reason, QString note, QString writeKey = {});

private:
    QCoro::Task<> setBrand(QString orgId, BrandKind kind, QJsonValue imageId);

    ApiClient *m_client;
};
