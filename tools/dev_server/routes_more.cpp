/*
 * Serves the development server's More-page endpoints from one shared MoreState: help requests
 * with a cap on open ones, per-unit photo lists, logo and cover selection, and image uploads that
 * are sniffed, capped and kept in memory. addMoreRoutes must run first. It creates the state,
 * registers the JSON routes, puts the unit routes ahead of the core ones, and hooks multipart
 * uploads and public /media/ reads directly onto the HTTP layer. An upload returns an id and a
 * /media/ address; the brand routes then point logo or cover at that id, and the media route
 * serves the bytes by exact address match.
 */
#include "dev_server/dev_server.h"

#include "support/fake_server.h"

#include <QHash>
#include <QJsonArray>
#include <QUrlQuery>

// The More page's side of the development server: help requests and the support contact, unit
// photos, the brand images, the images themselves (served without a token), and two test aids
// that change the member's role and add a second property.
namespace devserver {

namespace {
// 5 * 1024 * 1024 = 5,242,880 bytes. A 5,242,881-byte upload is refused with 413 before its type
// is looked at.
constexpr qsizetype kMaxImageBytes = 5 * 1024 * 1024;
// Checked only against the photos list of a unit PUT; the addresses in that list are not checked
// against stored images.
constexpr int kMaxUnitPhotos = 10;
// Counted over the whole images hash: once it holds 100 entries, the next upload is refused.
constexpr int kMaxStoredImages = 100; // per property
// Only requests whose status is OPEN count; the seeded HANDLED request does not.
constexpr int kMaxOpenHelp = 3;
const QString kMediaPrefix = QStringLiteral("/media/");
const QString kSecondOrgId = QStringLiteral("org-second");
// Matched exactly and case-sensitively against the posted topic.
const QStringList kHelpTopics{QStringLiteral("MENU"),    QStringLiteral("DOCUMENTS"),
                              QStringLiteral("ACCOUNT"), QStringLiteral("BALANCE"),
                              QStringLiteral("ORDERS"),  QStringLiteral("OTHER")};

// One upload as kept in memory: the bytes as received, the content type found by sniffing, and the
// /media/ address it is served at.
struct Image
{
    QByteArray bytes;
    QByteArray contentType;
    QString url; // relative to the server's origin
};

struct HelpRequest
{
    QString id;
    QString topic;
    QString message;
    QString status; // OPEN or HANDLED
    // Unset on requests created by POST; only the seeded request carries a response.
    std::optional<QString> response;
    // Reported through isoUtc, so it is sent in UTC with milliseconds.
    QDateTime createdAt;
};

// The image type by its first bytes; empty for anything else.
QByteArray imageType(const QByteArray &bytes)
{
    // Decides by the leading signature bytes alone; the part's declared content type and file name
    // are not consulted.
    if (bytes.startsWith("\xFF\xD8\xFF"))
        return "image/jpeg";
    if (bytes.startsWith("\x89PNG\r\n\x1A\n"))
        return "image/png";
    // The size check guarantees that mid(8, 4) has four bytes to compare.
    if (bytes.size() >= 12 && bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP")
        return "image/webp";
    return {};
}

QByteArray extensionOf(const QByteArray &type)
{
    // Anything that is not JPEG or PNG maps to webp. store only calls this with a type imageType
    // recognised, so the fallback covers just WEBP.
    return type == "image/jpeg" ? "jpg" : type == "image/png" ? "png" : "webp";
}

QString isoUtc(const QDateTime &t)
{
    return t.toUTC().toString(Qt::ISODateWithMs);
}
} // namespace

struct DevServer::MoreState
{
    // Keyed by the "img-N" ids that store hands out.
    QHash<QString, Image> images; // by id
    // Only ever incremented, so ids are never reused: successive uploads get img-1, img-2, and so
    // on.
    int nextImage = 1;
    // Holds an image id, not an address; urlOf turns it into the address each time it is read.
    std::optional<QString> logoId;
    std::optional<QString> coverId;
    QHash<QString, QStringList> unitPhotos; // image addresses by unit id
    // POST prepends, so helpState emits the requests in this newest-first order.
    QList<HelpRequest> help;                // newest first
    int nextHelp = 1;
    bool secondProperty = false;

    // The uploaded image of a multipart body, stored; or a refusal.
    QJsonObject store(const RecordedRequest &request)
    {
        QByteArray bytes;
        bool found = false;
        // Takes the first part that has a file name; any other parts, named or not, are ignored.
        for (const RecordedRequest::Part &part : request.multipart()) {
            if (!part.fileName().isEmpty()) {
                bytes = part.body;
                found = true;
                break;
            }
        }
        // The checks run in this order: no file part gives 400, size gives 413, type gives 415, a
        // full store gives 400. An oversized non-image therefore gets 413, not 415.
        if (!found)
            throw Refusal{400, QStringLiteral("VALIDATION"), QStringLiteral("no file part")};
        if (bytes.size() > kMaxImageBytes)
            throw Refusal{413, QStringLiteral("FILE_TOO_LARGE"), QStringLiteral("over 5 MB")};
        const QByteArray type = imageType(bytes);
        if (type.isEmpty())
            throw Refusal{415, QStringLiteral("UNSUPPORTED_FILE"),
                          QStringLiteral("JPEG, PNG or WEBP only")};
        if (images.size() >= kMaxStoredImages)
            throw Refusal{400, QStringLiteral("TOO_MANY_IMAGES"),
                          QStringLiteral("the property holds its most images")};
        // Example: the first PNG upload becomes id img-1, served at /media/img-1.png.
        const QString id = QStringLiteral("img-") + QString::number(nextImage++);
        const QString url =
            kMediaPrefix + id + QLatin1Char('.') + QString::fromLatin1(extensionOf(type));
        images.insert(id, Image{bytes, type, url});
        return {{QStringLiteral("id"), id}, {QStringLiteral("url"), url}};
    }

    QJsonValue urlOf(const std::optional<QString> &id) const
    {
        // Returns null for an unset slot or an id not held in images, so the brand GET reports
        // null instead of failing.
        if (!id || !images.contains(*id))
            return QJsonValue::Null;
        return images.value(*id).url;
    }

    // Builds the GET reply: the request list plus fixed agent and support contact blocks.
    QJsonObject helpState() const
    {
        QJsonArray requests;
        for (const HelpRequest &r : help) {
            QJsonObject o{{QStringLiteral("id"), r.id},
                          {QStringLiteral("topic"), r.topic},
                          {QStringLiteral("message"), r.message},
                          {QStringLiteral("status"), r.status},
                          {QStringLiteral("createdAt"), isoUtc(r.createdAt)}};
            // When there is no response, the key is left out entirely rather than sent as null.
            if (r.response)
                o.insert(QStringLiteral("response"), *r.response);
            requests.append(o);
        }
        return {{QStringLiteral("agent"),
                 QJsonObject{{QStringLiteral("name"), QStringLiteral("Karim Benali")}}},
                {QStringLiteral("requests"), requests},
                {QStringLiteral("support"),
                 QJsonObject{
                     {QStringLiteral("source"), QStringLiteral("AGENT")},
                     {QStringLiteral("agentName"), QStringLiteral("Karim Benali")},
                     {QStringLiteral("phone"), QStringLiteral("+213 555 10 20 30")},
                     {QStringLiteral("whatsapp"), QStringLiteral("https://wa.me/213555102030")}}}};
    }
};

QJsonArray DevServer::extraOrganizations() const
{
    QJsonArray orgs;
    // The null check lets this run before addMoreRoutes; the list stays empty until dev/member
    // sets secondProperty to true.
    if (m_more && m_more->secondProperty) {
        orgs.append(
            QJsonObject{{QStringLiteral("id"), kSecondOrgId},
                        {QStringLiteral("kind"), QStringLiteral("PROPERTY")},
                        {QStringLiteral("displayName"), QString::fromUtf8("بيت البحر")},
                        {QStringLiteral("displayNameI18n"),
                         QJsonObject{{QStringLiteral("ar"), QString::fromUtf8("بيت البحر")},
                                     {QStringLiteral("fr"), QStringLiteral("Maison de la Mer")},
                                     {QStringLiteral("en"), QStringLiteral("Sea House")}}},
                        {QStringLiteral("status"), QStringLiteral("ACTIVE")},
                        {QStringLiteral("wilayaCode"), QStringLiteral("42")}});
    }
    return orgs;
}

QJsonObject DevServer::currentMember() const
{
    return m_market.member();
}

// Forwards to currentMember, which reads the market's member, so changes made by PUT dev/member
// show up here.
QJsonObject DevServer::member() const
{
    return currentMember();
}

void DevServer::addMoreRoutes()
{
    // The handlers below capture references into this state, so m_more must keep owning it for as
    // long as they can run.
    m_more = std::make_shared<MoreState>();
    MoreState &st = *m_more;
    Market &m = m_market;
    SignIn &auth = m_signIn;
    // One request already answered, so the list shows both states.
    st.help.append(HelpRequest{
        QStringLiteral("help-0"), QStringLiteral("DOCUMENTS"),
        QStringLiteral("Which papers do you need for the listing?"), QStringLiteral("HANDLED"),
        QStringLiteral("Your registration and an ID; send them here."), m.now().addDays(-2)});

    // Routes that take the place of the core ones (matched first).
    auto first = [this](const char *method, const char *pattern, Handler handler) {
        route(method, pattern, std::move(handler));
        // route() adds the new entry at the end; moving it to the front makes it match before a
        // core route with the same method and pattern.
        m_routes.prepend(m_routes.takeLast());
    };

    // Test aids: the member's role and permissions, and a second property in the list.
    route("PUT", "dev/member", [&st, &m](const Call &c) {
        // Starts from the current member, so fields that are not sent stay as they are. A role
        // that is not a string, or permissions that are not an array, are ignored without an
        // error.
        QJsonObject member = m.member();
        if (c.body.value(QLatin1String("role")).isString())
            member.insert(QStringLiteral("role"), c.body.value(QLatin1String("role")));
        if (c.body.value(QLatin1String("permissions")).isArray())
            member.insert(QStringLiteral("permissions"),
                          c.body.value(QLatin1String("permissions")));
        m.setMember(member);
        // This changes only what extraOrganizations reports; it is not part of the returned
        // member.
        if (c.body.value(QLatin1String("secondProperty")).isBool())
            st.secondProperty = c.body.value(QLatin1String("secondProperty")).toBool();
        return member;
    });

    // Help requests and the support contact.
    route("GET", "organizations/{}/help-requests", [&st](const Call &) { return st.helpState(); });
    route("POST", "organizations/{}/help-requests", [&st, &m](const Call &c) {
        const QString topic = c.body.value(QLatin1String("topic")).toString();
        // The length is counted after trimming, in QString units: "  hi  " trims to 2 and is
        // refused.
        const QString message = c.body.value(QLatin1String("message")).toString().trimmed();
        if (!kHelpTopics.contains(topic) || message.size() < 3 || message.size() > 1000)
            throw Refusal{400, QStringLiteral("VALIDATION"),
                          QStringLiteral("a known topic and 3 to 1000 characters")};
        const auto open = std::count_if(st.help.cbegin(), st.help.cend(), [](const auto &r) {
            return r.status == QLatin1String("OPEN");
        });
        // Example: with the seed already handled, three posts leave three requests OPEN, so the
        // fourth post gets 429.
        if (open >= kMaxOpenHelp)
            throw Refusal{429, QStringLiteral("TOO_MANY_OPEN"),
                          QStringLiteral("wait until the open requests are handled")};
        // nextHelp starts at 1, so the seed's help-0 id is never produced again.
        const HelpRequest r{QStringLiteral("help-") + QString::number(st.nextHelp++),
                            topic,
                            message,
                            QStringLiteral("OPEN"),
                            std::nullopt,
                            m.now()};
        st.help.prepend(r);
        return QJsonObject{{QStringLiteral("id"), r.id}};
    });

    // Unit photos: the list of addresses kept per unit, the first one the cover.
    first("GET", "organizations/{}/stay/units", [&st, &m](const Call &) {
        QJsonArray units = m.units();
        for (qsizetype i = 0; i < units.size(); ++i) {
            QJsonObject u = units.at(i).toObject();
            // A unit with no stored list gets an empty array, because QHash::value returns a
            // default-constructed QStringList.
            u.insert(QStringLiteral("photos"), QJsonArray::fromStringList(st.unitPhotos.value(
                                                   u.value(QLatin1String("id")).toString())));
            units.replace(i, u);
        }
        return units;
    });
    first("PUT", "organizations/{}/stay/units/{}", [&st, &m](const Call &c) {
        const QJsonValue photos = c.body.value(QLatin1String("photos"));
        QStringList list;
        // An absent photos field leaves the stored list alone; an empty array clears it.
        if (!photos.isUndefined()) {
            if (!photos.isArray())
                throw Refusal{400, QStringLiteral("VALIDATION"), QStringLiteral("photos")};
            for (const QJsonValue &p : photos.toArray()) {
                if (!p.isString())
                    throw Refusal{400, QStringLiteral("VALIDATION"), QStringLiteral("photos")};
                list.append(p.toString());
            }
            if (list.size() > kMaxUnitPhotos)
                throw Refusal{400, QStringLiteral("TOO_MANY_IMAGES"),
                              QStringLiteral("ten photos at most")};
        }
        // A bad photos list is refused before updateUnit is called, and the new list is stored
        // only after updateUnit returns. args.at(1) is the unit id taken from the second
        // placeholder.
        QJsonObject unit = m.updateUnit(c.args.at(1), c.body);
        if (!photos.isUndefined())
            st.unitPhotos.insert(c.args.at(1), list);
        unit.insert(QStringLiteral("photos"),
                    QJsonArray::fromStringList(st.unitPhotos.value(c.args.at(1))));
        return unit;
    });

    // The brand images: read, and set or clear by the id of an uploaded image.
    route("GET", "organizations/{}/images/brand", [&st](const Call &) {
        return QJsonObject{{QStringLiteral("logo"), st.urlOf(st.logoId)},
                           {QStringLiteral("cover"), st.urlOf(st.coverId)}};
    });
    // Registers two PUT routes from one body. logo is captured by value, so each route writes its
    // own slot.
    for (const char *kind : {"logo", "cover"}) {
        const bool logo = QByteArray(kind) == "logo";
        const QByteArray pattern = QByteArray("organizations/{}/images/") + kind;
        route("PUT", pattern.constData(), [&st, logo](const Call &c) {
            const QJsonValue id = c.body.value(QLatin1String("imageId"));
            std::optional<QString> &slot = logo ? st.logoId : st.coverId;
            // An explicit null clears the slot; clearing a slot that is already empty is a 404.
            if (id.isNull()) {
                if (!slot)
                    throw Refusal{404, QStringLiteral("NOT_FOUND"), QStringLiteral("no image set")};
                slot.reset();
            } else {
                // A non-string id is turned into decimal text. A missing imageId becomes "-1",
                // which matches no stored id and gets a 404.
                const QString text =
                    id.isString() ? id.toString() : QString::number(id.toInteger(-1));
                if (!st.images.contains(text))
                    throw Refusal{404, QStringLiteral("NOT_FOUND"), QStringLiteral("no image")};
                slot = text;
            }
            return QJsonObject();
        });
    }

    // Uploads come as multipart bodies, which the JSON routes do not read; they are answered
    // here, before the JSON dispatch.
    auto upload = [&st, &auth](const RecordedRequest &request, bool brand) {
        try {
            // The token is checked before the body is read. A Refusal from here, from the kind
            // check or from store becomes an error reply through the catch below.
            auth.userOf(request.header("authorization"));
            if (brand) {
                // The kind must be exactly LOGO or COVER, but it does not choose the slot; the
                // brand PUT routes do that.
                const QString kind =
                    QUrlQuery(request.query).queryItemValue(QStringLiteral("kind"));
                if (kind != QLatin1String("LOGO") && kind != QLatin1String("COVER"))
                    throw Refusal{400, QStringLiteral("VALIDATION"), QStringLiteral("kind")};
            }
            return CannedReply::ok(st.store(request));
        } catch (const Refusal &r) {
            return CannedReply::error(r.status, r.code, r.message);
        }
    };
    // The upload handlers answer only on paths for this one fixed organization id.
    const QString org = QStringLiteral("/organizations/") + Market::kOrgId;
    m_http->onHandler(
        "POST", org + QStringLiteral("/images"), [this, upload](const RecordedRequest &request) {
            return once(request, [upload](const RecordedRequest &r) { return upload(r, true); });
        });
    m_http->onHandler(
        "POST", org + QStringLiteral("/stay/images"),
        [this, upload](const RecordedRequest &request) {
            return once(request, [upload](const RecordedRequest &r) { return upload(r, false); });
        });
    // The images themselves, without a token, like any public picture.
    m_http->onHandler("GET", kMediaPrefix + QLatin1Char('*'), [&st](const RecordedRequest &r) {
        // Scans every stored image and compares its address with the request path exactly; no
        // token is required here.
        for (const Image &image : std::as_const(st.images)) {
            if (image.url == r.path) {
                CannedReply reply = CannedReply::raw(200, image.bytes);
                reply.headers.append({"Content-Type", image.contentType});
                return reply;
            }
        }
        return CannedReply::error(404, QStringLiteral("NOT_FOUND"), QStringLiteral("no image"));
    });
}

int DevServer::storedImages() const
{
    return int(m_more->images.size());
}

} // namespace devserver
