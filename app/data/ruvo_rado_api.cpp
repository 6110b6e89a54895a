/*
 * Reads and changes a property's brand images, lists its guest phone reveals, and reads or files a
 * complaint about the guest of a booking. Setting a brand image takes two requests: the file is
 * uploaded to the images path with its kind in the query, then the returned id is set as logo or
 * cover through setBrand, which removeBrand also uses with a JSON null. The plain phone-reveal
 * read calls its Fresh form with no previous reply and unwraps the value. Complaints are addressed
 * by booking alone, without the organisation.
 */
#include "data/ruvo_rado_api.h"

#include "data/api_client.h"
#include "data/wrapper_support.h"
#include "domain/format_error.h"
#include "domain/json_text.h"

using namespace json;

namespace {
const QString kOrganizations = QStringLiteral("organizations");
const QString kImages = QStringLiteral("images");

// The kind as the upload query names it, in upper case; kindPathWord gives the lower-case path
// word used by setBrand.
QString kindWire(BrandKind kind)
{
    return kind == BrandKind::logo ? QStringLiteral("LOGO") : QStringLiteral("COVER");
}

QString kindPathWord(BrandKind kind)
{
    return kind == BrandKind::logo ? QStringLiteral("logo") : QStringLiteral("cover");
}

// Complaint paths hang off stay/bookings/<id>, with no organisation segment, unlike every other
// call here.
QString complaintPath(const QString &bookingId)
{
    return apiPath(QStringLiteral("stay"), QStringLiteral("bookings"), bookingId,
                   QStringLiteral("property-complaint"));
}
} // namespace

RuvoRadoApi::RuvoRadoApi(ApiClient *client) : m_client(client) {}

QCoro::Task<BrandImages> RuvoRadoApi::brand(QString orgId)
{
    const QJsonValue value =
        co_await m_client->getJson(apiPath(kOrganizations, orgId, kImages, "brand"));
    const QJsonObject o = reply::object(value);
    // Either image may be absent from the reply; optionalString leaves that field empty.
    co_return BrandImages{optionalString(o, "cover"), optionalString(o, "logo")};
}

QCoro::Task<> RuvoRadoApi::setBrand(QString orgId, BrandKind kind, QJsonValue imageId)
{
    const QJsonObject body{{QStringLiteral("imageId"), imageId}};
    co_await m_client->putJson(apiPath(kOrganizations, orgId, kImages, kindPathWord(kind)), body);
}

QCoro::Task<> RuvoRadoApi::uploadBrand(QString orgId, BrandKind kind, QByteArray bytes,
                                       QString fileName, QString writeKey)
{
    // For a logo the path ends in images?kind=LOGO; the query is built by encodeQuery rather than
    // passed to the client.
    const QString path = apiPath(kOrganizations, orgId, kImages) + QLatin1Char('?') +
                         encodeQuery({{QStringLiteral("kind"), kindWire(kind)}});
    const QJsonObject uploaded = co_await m_client->uploadFile(path, bytes, fileName, {}, writeKey);
    // The id goes back as it came (text or number).
    const std::optional<QJsonValue> id = present(uploaded, "id");
    if (!id || !(id->isString() || id->isDouble()))
        throw FormatError(QStringLiteral("id: expected a text or a number"));
    co_await setBrand(orgId, kind, *id);
}

QCoro::Task<> RuvoRadoApi::removeBrand(QString orgId, BrandKind kind)
{
    // Removal is the same PUT with a JSON null id.
    co_await setBrand(orgId, kind, QJsonValue(QJsonValue::Null));
}

QCoro::Task<QList<GuestPhoneUnlock>> RuvoRadoApi::guestPhoneUnlocks(QString orgId)
{
    Fresh<QList<GuestPhoneUnlock>> read = co_await guestPhoneUnlocks(orgId, std::nullopt);
    // No previous reply is passed, so the read is not skipped and its value is moved out.
    co_return std::move(*read.value);
}

QCoro::Task<Fresh<QList<GuestPhoneUnlock>>>
RuvoRadoApi::guestPhoneUnlocks(QString orgId, std::optional<QByteArray> last)
{
    Fresh<QJsonValue> r = co_await m_client->getJsonUnlessSame(
        apiPath(kOrganizations, orgId, QStringLiteral("stay"), "guest-phone-unlocks"), {}, last);
    co_return readFresh<QList<GuestPhoneUnlock>>(std::move(r), [](const QJsonValue &v) {
        return reply::rows<GuestPhoneUnlock>(v, "phone reveals");
    });
}

QCoro::Task<GuestComplaint> RuvoRadoApi::complaint(QString bookingId)
{
    const QJsonValue value = co_await m_client->getJson(complaintPath(bookingId));
    const QJsonObject o = reply::object(value);
    GuestComplaint c;
    // A reply without a "complaint" object leaves filedReason empty, meaning none filed yet;
    // missing "reasons" gives an empty list.
    const QJsonValue filed = o.value(QLatin1String("complaint"));
    if (filed.isObject())
        c.filedReason = optionalString(filed.toObject(), "reason");
    c.reasons = textForms(arrayOrEmpty(o, "reasons"));
    co_return c;
}

QCoro::Task<> RuvoRadoApi::complain(QString bookingId, QString reason, QString note,
                                    QString writeKey)
{
    QJsonObject body{{QStringLiteral("reason"), reason}};
    // A note of only whitespace leaves the body with the reason alone.
    const QString trimmedNote = note.trimmed();
    if (!trimmedNote.isEmpty())
        body.insert(QStringLiteral("note"), trimmedNote);
    co_await m_client->postJson(complaintPath(bookingId), body, true, writeKey);
}
