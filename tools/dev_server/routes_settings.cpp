// The property's French and English names: the ones in force and the requests to change them,
// which the administration reviews (approved, rejected, or withdrawn while pending). A test aid
// decides the pending request as the administration would.
#include "dev_server/dev_server.h"

#include <QJsonArray>

namespace devserver {

namespace {

// Applied after trimming, so "  ab  " counts as 2 characters, and a name still longer than 80
// characters after trimming is refused.
constexpr int kNameLimit = 80;

// A name of the request body: a text of at most 80 characters, trimmed (empty: no translation).
QString nameOf(const QJsonObject &body, const char *key)
{
    const QJsonValue v = body.value(QLatin1String(key));
    // A missing key or a non-text value also fails here, so both names must be sent as strings on
    // every request, even when empty.
    if (!v.isString() || v.toString().trimmed().size() > kNameLimit)
        throw Refusal{400, QStringLiteral("VALIDATION"),
                      QStringLiteral("displayNameFr and displayNameEn: texts of at most 80")};
    return v.toString().trimmed();
}

} // namespace

// Shared by the settings routes through m_settings. pending holds the id of the request whose
// status is PENDING, and the POST route refuses a second one, so at most one is pending at a time.
struct DevServer::SettingsState
{
    QString currentFr = QStringLiteral("Dar El Yasmine");
    QString currentEn = QStringLiteral("Jasmine House");
    QList<QJsonObject> requests; // newest first
    std::optional<QString> pending;
    // pr-1 and pr-2 are taken by the seeded requests, so the first new request becomes pr-3.
    int next = 3;

    // Builds the GET answer. Any empty current name is left out, and the pending key appears only
    // while a request awaits a decision.
    QJsonObject reply() const
    {
        QJsonObject current;
        if (!currentFr.isEmpty())
            current.insert(QStringLiteral("displayNameFr"), currentFr);
        if (!currentEn.isEmpty())
            current.insert(QStringLiteral("displayNameEn"), currentEn);
        QJsonArray list;
        for (const QJsonObject &r : requests)
            list.append(r);
        QJsonObject o{{QStringLiteral("current"), current}, {QStringLiteral("requests"), list}};
        if (pending)
            o.insert(QStringLiteral("pending"), *pending);
        return o;
    }

    // Builds one history entry. The changes object always carries both names, empty or not, and
    // the time is written as ISO text.
    static QJsonObject request(const QString &id, const QString &status, const QString &fr,
                               const QString &en, const QDateTime &at)
    {
        return {{QStringLiteral("id"), id},
                {QStringLiteral("status"), status},
                {QStringLiteral("changes"), QJsonObject{{QStringLiteral("displayNameFr"), fr},
                                                        {QStringLiteral("displayNameEn"), en}}},
                {QStringLiteral("createdAt"), at.toString(Qt::ISODate)}};
    }
};

void DevServer::addSettingsRoutes()
{
    m_settings = std::make_shared<SettingsState>();
    SettingsState &st = *m_settings;
    Market &m = m_market;

    // Start: a first request approved, a later one rejected with the reviewer's reason.
    const QDateTime now = m.now();
    QJsonObject rejected = SettingsState::request(
        QStringLiteral("pr-2"), QStringLiteral("REJECTED"), QStringLiteral("Dar Yasmine Tipaza"),
        QStringLiteral("Yasmine Beach Resort"), now.addDays(-6));
    rejected.insert(QStringLiteral("reviewReason"),
                    QStringLiteral("The English name must match the sign at the entrance."));
    // Newest first, matching the order that prepend keeps: the rejected request from six days ago
    // comes before the approved one from forty days ago, whose names equal the current ones.
    st.requests = {rejected,
                   SettingsState::request(QStringLiteral("pr-1"), QStringLiteral("APPROVED"),
                                          st.currentFr, st.currentEn, now.addDays(-40))};

    route("GET", "organizations/{}/profile-requests", [&st](const Call &) { return st.reply(); });

    route("POST", "organizations/{}/profile-requests", [this, &st, &m](const Call &c) {
        requirePermission(QStringLiteral("settings.edit"));
        const QString fr = nameOf(c.body, "displayNameFr");
        const QString en = nameOf(c.body, "displayNameEn");
        // The names are checked before this test, so a malformed body gets 400 even while a
        // request is pending.
        if (st.pending)
            throw Refusal{409, QStringLiteral("REQUEST_PENDING"),
                          QString::fromUtf8("لديك طلب قيد المراجعة.")};
        // The counter advances only after every check has passed, so refused requests use up no
        // ids.
        const QString id = QStringLiteral("pr-%1").arg(st.next++);
        st.requests.prepend(SettingsState::request(id, QStringLiteral("PENDING"), fr, en, m.now()));
        st.pending = id;
        m_options.say(QStringLiteral("[dev] name request %1 awaits review").arg(id));
        return st.requests.first();
    });

    route("DELETE", "organizations/{}/profile-requests/{}", [this, &st](const Call &c) {
        requirePermission(QStringLiteral("settings.edit"));
        // c.args.at(1) is the request id from the second path placeholder. Only the pending
        // request can be withdrawn; an approved or rejected one gives 404.
        if (!st.pending || *st.pending != c.args.at(1))
            throw Refusal{404, QStringLiteral("NOT_FOUND"),
                          QStringLiteral("no such pending request")};
        // Withdrawing deletes the entry from the history instead of giving it a status.
        st.requests.removeIf([&](const QJsonObject &r) {
            return r.value(QLatin1String("id")).toString() == c.args.at(1);
        });
        st.pending.reset();
        return QJsonValue(QJsonValue::Undefined);
    });

    // The administration's decision on the pending request, for trying the screens:
    // {"status": "APPROVED" | "REJECTED", "reason": text}.
    open("POST", "dev/profile-requests/decide", [&st](const Call &c) {
        // No permission check is made here, unlike the other settings routes. A missing status
        // reads as empty text and is refused.
        const QString status = c.body.value(QLatin1String("status")).toString();
        if (!st.pending ||
            (status != QLatin1String("APPROVED") && status != QLatin1String("REJECTED")))
            throw Refusal{400, QStringLiteral("VALIDATION"),
                          QStringLiteral("a pending request and APPROVED or REJECTED")};
        // Only the entry whose id equals the pending id is changed.
        for (QJsonObject &r : st.requests) {
            if (r.value(QLatin1String("id")).toString() != *st.pending)
                continue;
            r.insert(QStringLiteral("status"), status);
            const QString reason = c.body.value(QLatin1String("reason")).toString().trimmed();
            if (!reason.isEmpty())
                r.insert(QStringLiteral("reviewReason"), reason);
            // Approval copies both requested names into the current ones, so an approved empty
            // name is then left out of later replies.
            if (status == QLatin1String("APPROVED")) {
                const QJsonObject changes = r.value(QLatin1String("changes")).toObject();
                st.currentFr = changes.value(QLatin1String("displayNameFr")).toString();
                st.currentEn = changes.value(QLatin1String("displayNameEn")).toString();
            }
        }
        // Clearing pending lets the POST route accept a new request again.
        st.pending.reset();
        return st.reply();
    });
}

} // namespace devserver
