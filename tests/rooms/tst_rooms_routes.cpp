/*
 * Checks, through a test rig's HTTP client, which stay task and maintenance requests the server
 * accepts or refuses, and what it keeps after a change. Each refusals row gives permissions, a
 * method, a path under the organization's stay prefix, a JSON body and the expected status and
 * error code. refusals signs in as HOUSEKEEPING with those permissions, sends one request and
 * turns a thrown ApiException into that status and code. kept resolves a report with a padded
 * note, then reads reports and tasks back through both the ops layer and raw JSON.
 */
#include "data/api_exception.h"
#include "data/ops_api.h"
#include "domain/setup_records.h"
#include "support/screen_rig.h"

#include <QJsonArray>

// The development server's tasks and maintenance reports: what each permission lets a member do,
// another member's task, the states that cannot follow, and the bodies it refuses.
class TestRoomsRoutes : public QObject
{
    Q_OBJECT

    static QJsonObject parse(const char *json)
    {
        // Malformed JSON gives a null document whose object() is empty, so a typo in a row's
        // literal would silently send an empty body.
        return QJsonDocument::fromJson(QByteArray(json)).object();
    }

private Q_SLOTS:
    void refusals_data()
    {
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path"); // under the property's stay paths
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<int>("status"); // 200: done
        // Empty when the row expects success, because refusals leaves its code empty unless an
        // exception arrives.
        QTest::addColumn<QString>("code");
        const QString work = QStringLiteral("housekeeping.work");
        const QString manage = QStringLiteral("tasks.manage");
        const QStringList all = Me::allPermissions();
        const QJsonObject doing = parse(R"({"status": "DOING"})");
        const QJsonObject task = parse(R"({"kind": "OTHER", "title": "Sweep the yard"})");
        const QJsonObject issue = parse(R"({"title": "Door sticks", "priority": "LOW"})");
        QTest::newRow("task created without tasks.manage")
            << QStringList{work} << QByteArray("POST") << "/tasks" << task << 403 << "FORBIDDEN";
        QTest::newRow("task created")
            << QStringList{manage} << QByteArray("POST") << "/tasks" << task << 200 << "";
        // The task created row leaves unitId out and passes, but an explicit null is refused.
        QTest::newRow("task with a null unit")
            << all << QByteArray("POST") << "/tasks"
            << parse(R"({"kind": "OTHER", "title": "Sweep", "unitId": null})") << 400
            << "VALIDATION";
        QTest::newRow("task started without housekeeping.work")
            << QStringList{manage} << QByteArray("PUT") << "/tasks/task-1" << doing << 403
            << "FORBIDDEN";
        QTest::newRow("an unassigned task started")
            << QStringList{work} << QByteArray("PUT") << "/tasks/task-1" << doing << 200 << "";
        // A work permission alone is enough for task-1 but not for task-3, which the next row
        // shows a task manager may still change.
        QTest::newRow("another member's task")
            << QStringList{work} << QByteArray("PUT") << "/tasks/task-3" << doing << 403
            << "NOT_YOUR_TASK";
        QTest::newRow("another member's task, by a task manager")
            << QStringList{work, manage} << QByteArray("PUT") << "/tasks/task-3" << doing << 200
            << "";
        // The row expects task-1 to still be unstarted in this rig, so DONE cannot follow its
        // current state.
        QTest::newRow("a task finished before it was started")
            << all << QByteArray("PUT") << "/tasks/task-1" << parse(R"({"status": "DONE"})") << 409
            << "CONFLICT";
        QTest::newRow("report without maintenance.report")
            << QStringList{QStringLiteral("maintenance.manage")} << QByteArray("POST")
            << "/maintenance" << issue << 403 << "FORBIDDEN";
        QTest::newRow("report") << QStringList{QStringLiteral("maintenance.report")}
                                << QByteArray("POST") << "/maintenance" << issue << 200 << "";
        QTest::newRow("report with six photos") << all << QByteArray("POST") << "/maintenance"
                                                << parse(R"({"title": "Tiles", "priority": "LOW",
                         "photos": ["/a", "/b", "/c", "/d", "/e", "/f"]})")
                                                << 400 << "TOO_MANY_PHOTOS";
        // The title has three characters only if its spaces are counted, and the row expects a
        // refusal, so the spaces are not counted.
        QTest::newRow("report with a one-letter title")
            << all << QByteArray("POST") << "/maintenance"
            << parse(R"({"title": " x ", "priority": "LOW"})") << 400 << "VALIDATION";
        QTest::newRow("resolved without maintenance.manage")
            << QStringList{QStringLiteral("maintenance.report")} << QByteArray("PUT")
            << "/maintenance/issue-4" << parse(R"({"status": "RESOLVED"})") << 403 << "FORBIDDEN";
        QTest::newRow("work started on a resolved report")
            << all << QByteArray("PUT") << "/maintenance/issue-1"
            << parse(R"({"status": "IN_PROGRESS"})") << 409 << "CONFLICT";
    }

    void refusals()
    {
        QFETCH(QStringList, permissions);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QJsonObject, body);
        QFETCH(int, status);
        QFETCH(QString, code);
        // The rig is built unstarted so that startAs can start it with this row's role and
        // permissions.
        testrig::ScreenRig r({.start = false});
        r.startAs(QStringLiteral("HOUSEKEEPING"), permissions);
        const QString full = QStringLiteral("/organizations/org-yasmine/stay") + path;
        // No exception means success, which is written as 200 with an empty code to match the
        // rows.
        int answered = 200;
        QString answeredCode;
        try {
            // Only POST picks postJson; every other method, PUT included, goes through putJson.
            if (method == "POST")
                testing::run(r.client->postJson(full, body));
            else
                testing::run(r.client->putJson(full, body));
        } catch (const ApiException &e) {
            answered = e.status;
            answeredCode = e.code;
        }
        QCOMPARE(answered, status);
        QCOMPARE(answeredCode, code);
    }

    // A resolution note is kept trimmed; an open task list leaves out the tasks done.
    void kept()
    {
        testrig::ScreenRig r;
        const QString stay = QStringLiteral("/organizations/org-yasmine/stay");
        // The note is padded on both sides so that the later comparison shows the server trims it.
        testing::run(r.client->putJson(
            stay + QStringLiteral("/maintenance/issue-2"),
            parse(R"({"status": "RESOLVED", "resolutionNote": "  Router moved  "})")));
        const QList<MaintenanceReport> reports =
            testing::run(r.stay->ops()->maintenance(QStringLiteral("org-yasmine")));
        const auto it = std::find_if(reports.begin(), reports.end(),
                                     [](const MaintenanceReport &m) { return m.id == u"issue-2"; });
        QVERIFY(it != reports.end());
        QCOMPARE(it->status, QStringLiteral("RESOLVED"));
        // The note is read from the raw JSON list, because the test checks only id and status on
        // MaintenanceReport.
        const QJsonArray raw =
            testing::run(r.client->getJson(stay + QStringLiteral("/maintenance"))).toArray();
        QString note;
        // If issue-2 is missing from the list, note stays empty and the comparison below fails.
        for (const QJsonValue &v : raw) {
            if (v.toObject().value(u"id").toString() == u"issue-2")
                note = v.toObject().value(u"resolutionNote").toString();
        }
        QCOMPARE(note, QStringLiteral("Router moved"));
        const QList<StayTask> open =
            testing::run(r.stay->ops()->tasks(QStringLiteral("org-yasmine")));
        // Without this check an empty list would pass the loop below.
        QVERIFY(!open.isEmpty());
        for (const StayTask &t : open)
            QVERIFY(t.status != u"DONE");
    }
};

// The class is declared in this .cpp, so the moc output is included here to give Q_OBJECT its
// generated code.
QTEST_MAIN(TestRoomsRoutes)
#include "tst_rooms_routes.moc"
