#include "dev_server/dev_server.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QJsonArray>
#include <QPainter>

// The housekeeping tasks and the maintenance reports of the property: a few of each at start,
// created, moved along their states and refused as the marketplace does (a missing permission,
// another member's task, a state that cannot follow).
namespace devserver {

namespace {
// The only task kinds a new task may have.
const QStringList kKinds{QStringLiteral("CLEANING"), QStringLiteral("INSPECTION"),
                         QStringLiteral("LAUNDRY"), QStringLiteral("OTHER")};
// The only priorities a new report may have.
const QStringList kPriorities{QStringLiteral("LOW"), QStringLiteral("NORMAL"),
                              QStringLiteral("HIGH"), QStringLiteral("URGENT")};
// Checked after every photo entry has been validated.
constexpr qsizetype kMostPhotos = 5;
// Applies to the trimmed title of both tasks and reports.
constexpr qsizetype kMostTitle = 200;
// Prefix shared by the seeded photo paths and the pattern of the photo handler.
const QString kDemoPhotos = QStringLiteral("/demo-photos/");

// A small picture for the demo reports, so their thumbnails show something.
QByteArray demoPhoto(int hue)
{
    // A 160-pixel square filled with a pale tint of the hue, with a darker ring of the same hue
    // drawn on it, returned as PNG bytes.
    QImage image(160, 160, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(hue, 90, 225));
    QPainter painter(&image);
    painter.setPen(QPen(QColor::fromHsv(hue, 160, 140), 10));
    painter.drawEllipse(40, 40, 80, 80);
    // Painting is ended before the image is saved, so the ring is complete in the output.
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// Callers throw the returned refusal, which carries status 400 and code VALIDATION.
Refusal invalid(const QString &what)
{
    return Refusal{400, QStringLiteral("VALIDATION"), what};
}

// An optional text of a body: absent is none; present, it must be a text.
std::optional<QString> optionalText(const QJsonObject &body, const char *key)
{
    const QJsonValue v = body.value(QLatin1String(key));
    if (v.isUndefined())
        return std::nullopt;
    // A null value counts as sent, so it is refused like any other non-text value.
    if (!v.isString())
        throw invalid(QString::fromLatin1(key) + QStringLiteral(" must be a text when sent"));
    return v.toString();
}
} // namespace

struct DevServer::RoomsState
{
    struct Task
    {
        QString id;
        QString kind;
        QString title;
        QString status = QStringLiteral("TODO");
        std::optional<QString> unitId;
        std::optional<QString> assigneeUserId;
        std::optional<QString> assigneeName;
        // Reported under the key "auto".
        bool autoCreated = false;
    };
    struct Report
    {
        QString id;
        QString title;
        std::optional<QString> description;
        QString priority;
        // A new report starts OPEN; the PUT route moves it on.
        QString status = QStringLiteral("OPEN");
        std::optional<QString> unitId;
        QStringList photos;
        std::optional<QString> reportedBy;
        std::optional<QString> resolutionNote;
    };
    QList<Task> tasks;     // oldest first
    QList<Report> reports; // newest first
    // Counters only ever grow, so ids are never reused.
    int nextTask = 1;
    int nextReport = 1;

    // Adds the unit fields only when the item has a unit, with names taken from the market.
    static void addUnit(QJsonObject &o, const std::optional<QString> &unitId, const Market &m)
    {
        if (!unitId)
            return;
        o.insert(QStringLiteral("unitId"), *unitId);
        o.insert(QStringLiteral("unitName"), m.unitName(*unitId));
        o.insert(QStringLiteral("unitNameI18n"), m.unitNames(*unitId));
    }

    static QJsonObject json(const Task &t, const Market &m)
    {
        QJsonObject o{{QStringLiteral("id"), t.id},
                      {QStringLiteral("kind"), t.kind},
                      {QStringLiteral("title"), t.title},
                      {QStringLiteral("status"), t.status},
                      {QStringLiteral("auto"), t.autoCreated}};
        addUnit(o, t.unitId, m);
        if (t.assigneeUserId)
            o.insert(QStringLiteral("assigneeUserId"), *t.assigneeUserId);
        if (t.assigneeName)
            o.insert(QStringLiteral("assigneeName"), *t.assigneeName);
        return o;
    }

    static QJsonObject json(const Report &r, const Market &m)
    {
        QJsonObject o{{QStringLiteral("id"), r.id},
                      {QStringLiteral("title"), r.title},
                      {QStringLiteral("priority"), r.priority},
                      {QStringLiteral("status"), r.status},
                      {QStringLiteral("photos"), QJsonArray::fromStringList(r.photos)}};
        addUnit(o, r.unitId, m);
        if (r.description)
            o.insert(QStringLiteral("description"), *r.description);
        if (r.reportedBy)
            o.insert(QStringLiteral("reportedBy"), *r.reportedBy);
        if (r.resolutionNote)
            o.insert(QStringLiteral("resolutionNote"), *r.resolutionNote);
        return o;
    }

    Task &addTask(Task t)
    {
        // Any id the caller set is overwritten here.
        t.id = QStringLiteral("task-%1").arg(nextTask++);
        tasks.append(t);
        // The reference points into the list and stays valid only until the list next changes.
        return tasks.last();
    }

    Report &addReport(Report r)
    {
        r.id = QStringLiteral("issue-%1").arg(nextReport++);
        // Prepending keeps the newest first: seeded as lamp, wifi, aircon and heater, the reports
        // list with heater first.
        reports.prepend(r);
        return reports.first();
    }

    // A linear search that refuses with 404 when no task has the id.
    Task &task(const QString &id)
    {
        for (Task &t : tasks) {
            if (t.id == id)
                return t;
        }
        throw Refusal{404, QStringLiteral("NOT_FOUND"), QStringLiteral("no such task")};
    }

    Report &report(const QString &id)
    {
        for (Report &r : reports) {
            if (r.id == id)
                return r;
        }
        throw Refusal{404, QStringLiteral("NOT_FOUND"), QStringLiteral("no such report")};
    }
};

void DevServer::addRoomsRoutes()
{
    m_rooms = std::make_shared<RoomsState>();
    RoomsState &st = *m_rooms;
    Market &m = m_market;

    // Start: an automatic cleaning after this morning's departure, work under way, another
    // member's task, one without a unit, and one done (not in the open list).
    using Task = RoomsState::Task;
    // Builds an unassigned seed task; the title is read as UTF-8.
    const auto task = [](const char *kind, const char *title, const char *status,
                         std::optional<QString> unitId) {
        Task t;
        t.kind = QLatin1String(kind);
        t.title = QString::fromUtf8(title);
        t.status = QLatin1String(status);
        t.unitId = std::move(unitId);
        return t;
    };
    Task cleaning = task("CLEANING", "Clean after check-out", "TODO", QStringLiteral("unit-103"));
    cleaning.autoCreated = true;
    st.addTask(cleaning);
    Task minibar = task("INSPECTION", "Check the minibar", "DOING", QStringLiteral("unit-s1"));
    // Assigned to another member, so a PUT from a different user who lacks tasks.manage gets 403.
    minibar.assigneeUserId = QStringLiteral("staff-samira");
    minibar.assigneeName = QStringLiteral("Samira Haddad");
    st.addTask(minibar);
    Task towels = task("LAUNDRY", "Wash the pool towels", "TODO", std::nullopt);
    towels.assigneeUserId = QStringLiteral("staff-samira");
    towels.assigneeName = QStringLiteral("Samira Haddad");
    st.addTask(towels);
    st.addTask(task("OTHER", "Replace the terrace bulbs", "TODO", QStringLiteral("unit-a1")));
    // Already DONE, so any further PUT on it gets 409.
    st.addTask(task("CLEANING", "Deep clean the suite", "DONE", QStringLiteral("unit-s2")));

    using Report = RoomsState::Report;
    Report lamp;
    lamp.title = QStringLiteral("Bedside lamp broken");
    lamp.priority = QStringLiteral("LOW");
    // Already RESOLVED, so any further PUT on it gets 409.
    lamp.status = QStringLiteral("RESOLVED");
    lamp.unitId = QStringLiteral("unit-102");
    lamp.resolutionNote = QStringLiteral("Bulb holder replaced");
    st.addReport(lamp);
    Report wifi;
    wifi.title = QStringLiteral("Weak Wi-Fi on the terrace");
    wifi.priority = QStringLiteral("NORMAL");
    st.addReport(wifi);
    Report aircon;
    aircon.title = QStringLiteral("Noisy air conditioning");
    aircon.priority = QStringLiteral("HIGH");
    aircon.status = QStringLiteral("IN_PROGRESS");
    aircon.unitId = QStringLiteral("unit-201");
    aircon.reportedBy = QStringLiteral("Samira Haddad");
    st.addReport(aircon);
    Report heater;
    heater.title = QStringLiteral("Water heater leaking");
    heater.description =
        QStringLiteral("Water under the heater in the bathroom since this morning.");
    heater.priority = QStringLiteral("URGENT");
    heater.unitId = QStringLiteral("unit-a2");
    heater.photos = {kDemoPhotos + QStringLiteral("heater-1.png"),
                     kDemoPhotos + QStringLiteral("heater-2.png")};
    heater.reportedBy = QStringLiteral("Samira Haddad");
    st.addReport(heater);

    // The unit a body names, checked; none when it names none.
    const auto unitOf = [&m](const QJsonObject &body) -> std::optional<QString> {
        const std::optional<QString> id = optionalText(body, "unitId");
        if (id && m.unitName(*id).isEmpty())
            throw invalid(QStringLiteral("no such unit"));
        return id;
    };

    route("GET", "organizations/{}/stay/tasks", [&st, &m](const Call &c) {
        // Only the exact value 1 filters out DONE tasks; any other value lists them all.
        const bool openOnly = c.query.value(QStringLiteral("open")) == QLatin1String("1");
        QJsonArray out;
        for (const Task &t : std::as_const(st.tasks)) {
            if (!openOnly || t.status != QLatin1String("DONE"))
                out.append(RoomsState::json(t, m));
        }
        return out;
    });

    route("POST", "organizations/{}/stay/tasks", [this, &st, &m, unitOf](const Call &c) {
        requirePermission(QStringLiteral("tasks.manage"));
        const QString kind = c.body.value(QLatin1String("kind")).toString();
        const QString title = c.body.value(QLatin1String("title")).toString().trimmed();
        if (!kKinds.contains(kind) || title.isEmpty() || title.size() > kMostTitle)
            throw invalid(QStringLiteral("a known kind and a title"));
        Task t;
        t.kind = kind;
        t.title = title;
        t.unitId = unitOf(c.body);
        return RoomsState::json(st.addTask(t), m);
    });

    route("PUT", "organizations/{}/stay/tasks/{}", [this, &st, &m](const Call &c) {
        requirePermission(QStringLiteral("housekeeping.work"));
        // A missing task answers 404 before the ownership and status checks.
        Task &t = st.task(c.args.at(1));
        // A member who does not manage the tasks works only on their own or unassigned ones.
        if (t.assigneeUserId && *t.assigneeUserId != c.userId &&
            !memberCan(QStringLiteral("tasks.manage")))
            throw Refusal{403, QStringLiteral("NOT_YOUR_TASK"),
                          QStringLiteral("the task is another member's")};
        const QString status = c.body.value(QLatin1String("status")).toString();
        const bool follows = (t.status == QLatin1String("TODO") && status == u"DOING") ||
                             (t.status == QLatin1String("DOING") && status == u"DONE");
        if (status != u"DOING" && status != u"DONE")
            throw invalid(QStringLiteral("status DOING or DONE"));
        if (!follows)
            throw Refusal{409, QStringLiteral("CONFLICT"),
                          QStringLiteral("the task is already past that state")};
        t.status = status;
        return RoomsState::json(t, m);
    });

    route("GET", "organizations/{}/stay/maintenance", [&st, &m](const Call &) {
        QJsonArray out;
        // Every report is listed, newest first, with no filter.
        for (const Report &r : std::as_const(st.reports))
            out.append(RoomsState::json(r, m));
        return out;
    });

    route("POST", "organizations/{}/stay/maintenance", [this, &st, &m, unitOf](const Call &c) {
        requirePermission(QStringLiteral("maintenance.report"));
        const QString title = c.body.value(QLatin1String("title")).toString().trimmed();
        const QString priority = c.body.value(QLatin1String("priority")).toString();
        // The title must be 2 to 200 characters after trimming, and the priority one of the known
        // four.
        if (title.size() < 2 || title.size() > kMostTitle || !kPriorities.contains(priority))
            throw invalid(QStringLiteral("a title of two characters or more and a priority"));
        Report r;
        r.title = title;
        r.priority = priority;
        r.unitId = unitOf(c.body);
        // A description that is blank after trimming is dropped, while a non-text one is refused.
        if (const auto description = optionalText(c.body, "description")) {
            if (!description->trimmed().isEmpty())
                r.description = description->trimmed();
        }
        const QJsonValue photos = c.body.value(QLatin1String("photos"));
        if (!photos.isUndefined()) {
            if (!photos.isArray())
                throw invalid(QStringLiteral("photos must be a list when sent"));
            // Every entry must be a non-empty text. A bad entry anywhere is refused as VALIDATION
            // before the count is checked, so six valid entries give TOO_MANY_PHOTOS.
            for (const QJsonValue &p : photos.toArray()) {
                if (!p.isString() || p.toString().isEmpty())
                    throw invalid(QStringLiteral("photos are addresses"));
                r.photos.append(p.toString());
            }
            if (r.photos.size() > kMostPhotos)
                throw Refusal{400, QStringLiteral("TOO_MANY_PHOTOS"),
                              QStringLiteral("five photos at most")};
        }
        return RoomsState::json(st.addReport(r), m);
    });

    route("PUT", "organizations/{}/stay/maintenance/{}", [this, &st, &m](const Call &c) {
        requirePermission(QStringLiteral("maintenance.manage"));
        Report &r = st.report(c.args.at(1));
        const QString status = c.body.value(QLatin1String("status")).toString();
        if (status != u"IN_PROGRESS" && status != u"RESOLVED")
            throw invalid(QStringLiteral("status IN_PROGRESS or RESOLVED"));
        // From OPEN either target is accepted; from IN_PROGRESS only RESOLVED. RESOLVED is final,
        // and IN_PROGRESS to IN_PROGRESS is refused.
        const bool follows = (r.status == QLatin1String("OPEN")) ||
                             (r.status == QLatin1String("IN_PROGRESS") && status == u"RESOLVED");
        if (!follows)
            throw Refusal{409, QStringLiteral("CONFLICT"),
                          QStringLiteral("the report is already past that state")};
        // The note is read before the status is set, so a non-text note refuses the whole change.
        // A blank note keeps any earlier one.
        const std::optional<QString> note = optionalText(c.body, "resolutionNote");
        r.status = status;
        if (note && !note->trimmed().isEmpty())
            r.resolutionNote = note->trimmed();
        return RoomsState::json(r, m);
    });

    // The demo reports' photos, without a token like any public picture.
    m_http->onHandler("GET", kDemoPhotos + QLatin1Char('*'), [](const RecordedRequest &r) {
        // A path ending in -2.png gets a warm hue and every other path a cool one; the image is
        // drawn anew on each request.
        const int hue = r.path.endsWith(QLatin1String("-2.png")) ? 20 : 200;
        CannedReply reply = CannedReply::raw(200, demoPhoto(hue));
        // The bytes are PNG, so the type is set to image/png.
        reply.headers.append(std::pair<QByteArray, QByteArray>("Content-Type", "image/png"));
        return reply;
    });
}

} // namespace devserver
