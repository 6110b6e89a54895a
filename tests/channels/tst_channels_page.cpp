#include "data/api_exception.h"
#include "data/ops_api.h"
#include "l10n/tables/ops_strings.h"
#include "support/object_census.h"
#include "support/screen_rig.h"
#include "support/shown_text.h"
#include "ui/kit/bidi_text.h"
#include "ui/kit/keyed_rows.h"
#include "ui/kit/lazy_rows.h"
#include "ui/kit/run_write.h"
#include "ui/ops/channels/channels_page.h"
#include "ui/ops/channels/ical_conflicts_banner.h"
#include "ui/ops/channels/unit_channel.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QJsonArray>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QUrlQuery>

using namespace std::chrono_literals;

// The channels page on the signed-in development server: the feeds' status and actions, which
// actions refresh the live state, the checks before a feed or an import is sent, one record per
// double click, the secret export addresses with their rotation, the conflicts banner, the cards
// kept across live-state changes, and the page as a person sees it.
class TestChannelsPage : public QObject
{
    Q_OBJECT

    static QString en(const char *key)
    {
        return OpsStrings::forLanguage(QStringLiteral("en"))(QLatin1String(key));
    }

    static QString path(const QString &tail)
    {
        return QStringLiteral("/organizations/org-yasmine/stay") + tail;
    }

    // The units the tests work on (of the demo's twelve, fewer cards load faster).
    static QStringList fewUnits()
    {
        return {QStringLiteral("unit-101"), QStringLiteral("unit-s1"), QStringLiteral("unit-a1"),
                QStringLiteral("unit-a2")};
    }

    // The server's units with only `active` left active, and the sea apartment renamed in
    // English when a name is given.
    static void serveUnits(testrig::ScreenRig &r, const QStringList &active,
                           const QString &seaName = {})
    {
        testrig::ScreenRig *rig = &r;
        r.http().intercept("GET", path(QStringLiteral("/units")),
                           [rig, active, seaName](const RecordedRequest &) {
                               QJsonArray units = rig->server->market().units();
                               for (qsizetype i = 0; i < units.size(); ++i) {
                                   QJsonObject u = units.at(i).toObject();
                                   const QString id = u.value("id").toString();
                                   u.insert(QStringLiteral("active"), active.contains(id));
                                   if (id == u"unit-a1" && !seaName.isEmpty())
                                       u.insert(QStringLiteral("nameI18n"),
                                                QJsonObject{{"en", seaName}, {"fr", "Mer"}});
                                   units.replace(i, u);
                               }
                               return CannedReply::ok(units);
                           });
    }

    // Scrolls each unit's card into view, so that every card is made and loads; back to the top
    // after. The cards lie in view only once the page shows them (its first cards have loaded).
    // (The limits are for a loaded machine, where the first cards take seconds to load.)
    static void viewEveryCard(ChannelsPage *page)
    {
        if (!QTest::qWaitFor([page] { return page->isShown(); }, 30000))
            qFatal("the channels page did not show its cards");
        auto *rows = page->findChild<LazyRows *>(QStringLiteral("channels-units"));
        for (const QString &key : rows->keys()) {
            if (!rows->reveal(key))
                qFatal("a card in view was not made");
        }
        page->scrollArea()->verticalScrollBar()->setValue(0);
    }

    // Scrolls to the row that holds the control of the key, as a person does before looking at
    // it or pressing it: a feed, a link or a run is made as it comes near the view. The row's
    // key ends the control's key, or stands in it between dashes ("feed-run-feed-1-0" lies in
    // the card of "feed-1").
    static void reach(testrig::ScreenRig &r, const QString &key)
    {
        for (int round = 0; round < 3 && !r.shown(key); ++round) {
            for (LazyRows *rows : r.root->findChildren<LazyRows *>()) {
                for (const QString &row : rows->keys()) {
                    if (key == row || key.endsWith(u'-' + row) || key.contains(u'-' + row + u'-'))
                        rows->reveal(row);
                }
            }
        }
    }
    static bool reached(testrig::ScreenRig &r, const QString &key)
    {
        reach(r, key);
        return r.shown(key);
    }
    static bool waitReached(testrig::ScreenRig &r, const QString &key)
    {
        return QTest::qWaitFor([&] { return reached(r, key); }, 5000);
    }

    static ChannelsPage *open(testrig::ScreenRig &r)
    {
        serveUnits(r, fewUnits());
        testing::run(r.stay->refresh());
        auto *page = new ChannelsPage(r.stay.get());
        r.show(page);
        viewEveryCard(page);
        const bool loaded = QTest::qWaitFor(
            [&] {
                return r.shown(QStringLiteral("ical-url-unit-a1")) &&
                       reached(r, QStringLiteral("feed-feed-1")) &&
                       reached(r, QStringLiteral("export-exp-5")) &&
                       r.shown(QStringLiteral("import-imp-4")) &&
                       r.shown(QStringLiteral("ical-conflicts"));
            },
            30000);
        if (!loaded)
            qFatal("the channels page did not load");
        return page;
    }

    // Presses a button wherever it lies in the scrolling page.
    static void press(testrig::ScreenRig &r, const QString &key)
    {
        reach(r, key);
        auto *button = r.find<QAbstractButton>(key);
        QVERIFY2(button, qPrintable(key));
        QVERIFY2(button->isEnabled(), qPrintable(key));
        button->click();
    }

    static void fill(testrig::ScreenRig &r, const QString &key, const QString &text)
    {
        if (auto *line = r.find<QLineEdit>(key))
            line->setText(text);
        else if (auto *lines = r.find<QPlainTextEdit>(key))
            lines->setPlainText(text);
        else
            QFAIL(qPrintable(key));
    }

    // The loads of one unit's section (its feeds) and of one card (its export path).
    static int sectionLoads(testrig::ScreenRig &r, const QString &unitId)
    {
        int n = 0;
        for (const RecordedRequest &q :
             r.http().requestsTo("GET", path(QStringLiteral("/ical/feeds"))))
            n += QUrlQuery(q.query).queryItemValue(QStringLiteral("unitId")) == unitId;
        return n;
    }
    static int exportLoads(testrig::ScreenRig &r, const QString &unitId)
    {
        return r.http().count(
            "GET", path(QStringLiteral("/units/") + unitId + QStringLiteral("/ical/exports")));
    }
    static int cardLoads(testrig::ScreenRig &r, const QString &unitId)
    {
        return r.http().count(
            "GET", path(QStringLiteral("/units/") + unitId + QStringLiteral("/ical/imports")));
    }
    // The live state's refresh begins with the member.
    static int refreshes(testrig::ScreenRig &r)
    {
        return r.http().count("GET", path(QStringLiteral("/me")));
    }

    // Runs the layout passes asked for until none is left, a wrapped label's second one
    // included; nothing else runs meanwhile (no answer is read, no timer fires).
    static void layOut()
    {
        for (int pass = 0; pass < 10; ++pass)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }

    static QString waitMessage(testrig::ScreenRig &r)
    {
        if (!QTest::qWaitFor([&] { return !r.message().isEmpty(); }, 5000))
            return QStringLiteral("<no message>");
        return r.message();
    }

    // The diagnostic lines written while it lives.
    struct DebugLines
    {
        DebugLines()
        {
            lines().clear();
            previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &,
                                                 const QString &text) { lines().append(text); });
        }
        ~DebugLines() { qInstallMessageHandler(previous); }
        static QStringList &lines()
        {
            static QStringList held;
            return held;
        }
        bool mention(const QString &text) const
        {
            for (const QString &line : lines()) {
                if (line.contains(text))
                    return true;
            }
            return false;
        }
        QtMessageHandler previous;
    };

private Q_SLOTS:
    void feeds_data()
    {
        QTest::addColumn<QString>("feed");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<QString>("timing");
        QTest::addColumn<bool>("errorLine");
        QTest::addColumn<QString>("toggle");
        QTest::newRow("active and working")
            << "feed-1"
            << "Airbnb · Airbnb"
            << "Working"
            << "success"
            << "Every 1 h · Last sync: 5 min ago" << false << "Pause";
        QTest::newRow("active and failing") << "feed-2"
                                            << "Booking.com · Booking"
                                            << "Failed"
                                            << "danger"
                                            << "Every 3 h · Last sync: 3 h ago" << true << "Pause";
        QTest::newRow("paused after a failure")
            << "feed-3"
            << "Expedia · Expedia"
            << "Paused"
            << "muted"
            << "Every 12 h · Last sync: 4 d ago" << true << "Resume";
    }

    // Each feed card says what the server reports: status, timing, the error of a failing feed
    // (paused or not) and the pause or resume button.
    void feeds()
    {
        QFETCH(QString, feed);
        QFETCH(QString, title);
        QFETCH(QString, status);
        QFETCH(QString, colour);
        QFETCH(QString, timing);
        QFETCH(bool, errorLine);
        QFETCH(QString, toggle);
        testrig::ScreenRig r;
        open(r);
        QVERIFY(waitReached(r, QStringLiteral("feed-") + feed));
        QCOMPARE(r.text(QStringLiteral("feed-title-") + feed), title);
        QCOMPARE(r.text(QStringLiteral("feed-status-") + feed), status);
        QCOMPARE(r.find(QStringLiteral("feed-status-") + feed)->property("qmColor").toString(),
                 colour);
        QCOMPARE(r.text(QStringLiteral("feed-when-") + feed), timing);
        QCOMPARE(r.shown(QStringLiteral("feed-error-") + feed), errorLine);
        if (errorLine)
            QCOMPARE(r.text(QStringLiteral("feed-error-") + feed),
                     u"The platform did not answer (host not found)");
        QCOMPARE(r.text(QStringLiteral("feed-toggle-") + feed), toggle);
        QCOMPARE(r.find(QStringLiteral("feed-sync-") + feed)->accessibleName(), en("ic_sync_now"));
        QVERIFY(!r.find(QStringLiteral("feed-del-") + feed)->accessibleName().isEmpty());
        // The one-off import of room 101 comes in its feeds list without an address: no card.
        QVERIFY(!r.shown(QStringLiteral("feed-imp-4")));
        for (const LazyRows *rows : r.root->findChildren<LazyRows *>())
            QVERIFY(!rows->keys().contains(QStringLiteral("imp-4")));
        QVERIFY(r.shown(QStringLiteral("import-imp-4")));
    }

    void actions_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("sent");    // the path that must be reached once
        QTest::addColumn<QJsonValue>("body"); // undefined: no body at all
        QTest::addColumn<bool>("card");       // reloads the card (else the section)
        QTest::addColumn<bool>("refresh");    // refreshes the live state afterwards
        const QJsonValue none(QJsonValue::Undefined);
        QTest::newRow("sync now") << "unit-a1"
                                  << "feed-sync-feed-1" << QByteArray("POST")
                                  << "/ical/feeds/feed-1/sync" << none << false << true;
        QTest::newRow("pause") << "unit-a1"
                               << "feed-toggle-feed-1" << QByteArray("PUT") << "/ical/feeds/feed-1"
                               << QJsonValue(QJsonObject{{"active", false}}) << false << false;
        QTest::newRow("resume") << "unit-101"
                                << "feed-toggle-feed-3" << QByteArray("PUT") << "/ical/feeds/feed-3"
                                << QJsonValue(QJsonObject{{"active", true}}) << false << false;
        QTest::newRow("remove feed by the unit's import path")
            << "unit-a1"
            << "feed-del-feed-2" << QByteArray("DELETE") << "/units/unit-a1/ical/imports/feed-2"
            << none << false << true;
        QTest::newRow("remove export link")
            << "unit-a1"
            << "export-del-exp-5" << QByteArray("DELETE") << "/units/unit-a1/ical/exports/exp-5"
            << none << false << false;
        QTest::newRow("remove import")
            << "unit-101"
            << "import-del-imp-4" << QByteArray("DELETE") << "/units/unit-101/ical/imports/imp-4"
            << none << true << true;
    }

    // Each action reaches the server once, the view loads again, and only the actions that
    // change what the live state shows refresh it.
    void actions()
    {
        QFETCH(QString, unit);
        QFETCH(QString, button);
        QFETCH(QByteArray, method);
        QFETCH(QString, sent);
        QFETCH(QJsonValue, body);
        QFETCH(bool, card);
        QFETCH(bool, refresh);
        testrig::ScreenRig r;
        open(r);
        const int loadsBefore = card ? cardLoads(r, unit) : exportLoads(r, unit);
        const int refreshesBefore = refreshes(r);
        press(r, button);
        // A section's reload ends with the export links, asked for one round trip after its
        // feeds; a refresh would have begun with the reload.
        QVERIFY(QTest::qWaitFor(
            [&] { return (card ? cardLoads(r, unit) : exportLoads(r, unit)) > loadsBefore; },
            5000));
        const QList<RecordedRequest> asked = r.http().requestsTo(method, path(sent));
        QCOMPARE(asked.size(), 1);
        if (body.isUndefined())
            QVERIFY(asked.first().body.isEmpty());
        else
            QCOMPARE(asked.first().json(), body);
        if (refresh)
            QVERIFY(QTest::qWaitFor([&] { return refreshes(r) > refreshesBefore; }, 5000));
        else
            QCOMPARE(refreshes(r), refreshesBefore);
        QVERIFY(r.message().isEmpty()); // no done message for these
    }

    void addFeed_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("sent");
        QTest::newRow("trimmed address") << "  Vrbo "
                                         << "   https://www.vrbo.example/cal.ics  " << true;
        QTest::newRow("plain http") << "Vrbo"
                                    << "http://www.vrbo.example/cal.ics" << false;
        QTest::newRow("scheme in capitals") << "Vrbo"
                                            << "HTTPS://www.vrbo.example/cal.ics" << false;
        QTest::newRow("no name") << "   "
                                 << "https://www.vrbo.example/cal.ics" << false;
    }

    // "Add and sync" sends the trimmed name and address with the chosen platform and interval,
    // clears the two fields and refreshes the live state; a name missing or an address that is
    // not https stays here with its message. No debug line carries the address.
    void addFeed()
    {
        QFETCH(QString, name);
        QFETCH(QString, url);
        QFETCH(bool, sent);
        testrig::ScreenRig r;
        open(r);
        DebugLines debug;
        fill(r, QStringLiteral("feed-name-unit-a1"), name);
        fill(r, QStringLiteral("feed-url-unit-a1"), url);
        r.find<QComboBox>(QStringLiteral("feed-platform-unit-a1"))->setCurrentIndex(3); // VRBO
        r.find<QComboBox>(QStringLiteral("feed-interval-unit-a1"))->setCurrentIndex(5); // 24 h
        QCOMPARE(r.find(QStringLiteral("feed-platform-unit-a1"))->accessibleName(), u"Vrbo");
        const int refreshesBefore = refreshes(r);
        press(r, QStringLiteral("feed-add-unit-a1"));
        const QString addPath = path(QStringLiteral("/units/unit-a1/ical/feeds"));
        if (!sent) {
            QCOMPARE(waitMessage(r), en("ic_url_https"));
            QCOMPARE(r.http().count("POST", addPath), 0);
            QCOMPARE(r.text(QStringLiteral("feed-url-unit-a1")), url);
            return;
        }
        QCOMPARE(waitMessage(r), en("saved"));
        const QList<RecordedRequest> posts = r.http().requestsTo("POST", addPath);
        QCOMPARE(posts.size(), 1);
        QCOMPARE(posts.first().json().toObject(), (QJsonObject{{"name", name.trimmed()},
                                                               {"url", url.trimmed()},
                                                               {"platform", "VRBO"},
                                                               {"intervalMinutes", 1440}}));
        QVERIFY(waitReached(r, QStringLiteral("feed-feed-9")));
        QCOMPARE(r.text(QStringLiteral("feed-when-feed-9")), u"Every 24 h · Last sync: just now");
        QCOMPARE(r.text(QStringLiteral("feed-name-unit-a1")), QString());
        QCOMPARE(r.text(QStringLiteral("feed-url-unit-a1")), QString());
        QCOMPARE(r.find<QComboBox>(QStringLiteral("feed-platform-unit-a1"))->currentData(),
                 QVariant(QStringLiteral("VRBO")));
        QVERIFY(QTest::qWaitFor([&] { return refreshes(r) > refreshesBefore; }, 5000));
        QVERIFY(!debug.mention(QStringLiteral("vrbo.example")));
    }

    // A refused add keeps what was typed and shows the server's refusal.
    void refusedFeedKeepsFields()
    {
        testrig::ScreenRig r;
        open(r);
        const QString taken =
            QStringLiteral("https://www.airbnb.com/calendar/ical/48213377.ics?s=5f1c");
        fill(r, QStringLiteral("feed-name-unit-a1"), QStringLiteral("Airbnb again"));
        fill(r, QStringLiteral("feed-url-unit-a1"), taken);
        press(r, QStringLiteral("feed-add-unit-a1"));
        QVERIFY(QTest::qWaitFor(
            [&] { return !r.message().isEmpty() && r.message() != en("saved"); }, 5000));
        QCOMPARE(r.text(QStringLiteral("feed-url-unit-a1")), taken);
        QCOMPARE(r.text(QStringLiteral("feed-name-unit-a1")), u"Airbnb again");
        QVERIFY(r.find(QStringLiteral("feed-add-unit-a1"))->isEnabled());
    }

    void doubleClick_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("sent");
        QTest::newRow("add and sync") << "feed-add-unit-a1"
                                      << "/units/unit-a1/ical/feeds";
        QTest::newRow("add export link") << "export-add-unit-a1"
                                         << "/units/unit-a1/ical/exports";
        QTest::newRow("import") << "ical-run-unit-a1"
                                << "/units/unit-a1/ical/import";
    }

    // The button is off while its request runs: two clicks make one feed, link or import.
    void doubleClick()
    {
        QFETCH(QString, button);
        QFETCH(QString, sent);
        testrig::ScreenRig r;
        open(r);
        fill(r, QStringLiteral("feed-name-unit-a1"), QStringLiteral("Google"));
        fill(r, QStringLiteral("feed-url-unit-a1"),
             QStringLiteral("https://calendar.google.com/x.ics"));
        fill(r, QStringLiteral("export-name-unit-a1"), QStringLiteral("Google"));
        fill(r, QStringLiteral("ical-name-unit-a1"), QStringLiteral("Agenda"));
        fill(r, QStringLiteral("ical-ics-unit-a1"),
             QStringLiteral("BEGIN:VCALENDAR\nBEGIN:VEVENT\nDTSTART:20270101\nEND:VEVENT\n"
                            "END:VCALENDAR\n"));
        r.http().holdNext("POST", path(sent));
        auto *b = r.find<QAbstractButton>(button);
        b->click();
        b->click();
        QVERIFY(QTest::qWaitFor([&] { return r.http().heldCount() == 1; }, 5000));
        QVERIFY(!b->isEnabled());
        r.http().releaseHeld();
        QVERIFY(QTest::qWaitFor([&] { return b->isEnabled(); }, 5000));
        QCOMPARE(r.http().count("POST", path(sent)), 1);
    }

    void importCheck_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("ics");
        QTest::addColumn<bool>("sent");
        const QString twenty = QStringLiteral("BEGIN:VCALENDAR\nEND:");
        QTest::newRow("20 characters, spaces and breaks kept")
            << " Airbnb  " << QStringLiteral("\n  ") + twenty + QStringLiteral("  \n\t") << true;
        QTest::newRow("19 characters")
            << "Airbnb" << QStringLiteral("  ") + twenty.left(19) << false;
        QTest::newRow("name of spaces") << "    " << twenty << false;
    }

    // The import needs a name and 20 characters of text; it sends the text exactly as typed,
    // shows the counts, empties the text (not the name) and refreshes the live state.
    void importCheck()
    {
        QFETCH(QString, name);
        QFETCH(QString, ics);
        QFETCH(bool, sent);
        testrig::ScreenRig r;
        open(r);
        fill(r, QStringLiteral("ical-name-unit-a1"), name);
        fill(r, QStringLiteral("ical-ics-unit-a1"), ics);
        const QString importPath = path(QStringLiteral("/units/unit-a1/ical/import"));
        const int refreshesBefore = refreshes(r);
        press(r, QStringLiteral("ical-run-unit-a1"));
        if (!sent) {
            QCOMPARE(waitMessage(r), en("err_validation"));
            QCOMPARE(r.http().count("POST", importPath), 0);
            QVERIFY(!r.shown(QStringLiteral("ical-result-unit-a1")));
            return;
        }
        QVERIFY(r.waitShown(QStringLiteral("ical-result-unit-a1")));
        const QList<RecordedRequest> posts = r.http().requestsTo("POST", importPath);
        QCOMPARE(posts.size(), 1);
        QCOMPARE(posts.first().json().toObject(),
                 (QJsonObject{{"name", name.trimmed()}, {"ics", ics}}));
        QCOMPARE(r.text(QStringLiteral("ical-result-unit-a1")), u"0 events added, 0 skipped");
        QCOMPARE(r.text(QStringLiteral("ical-ics-unit-a1")), QString());
        QCOMPARE(r.text(QStringLiteral("ical-name-unit-a1")), name);
        QVERIFY(QTest::qWaitFor([&] { return r.shown(QStringLiteral("import-imp-9")); }, 5000));
        QVERIFY(QTest::qWaitFor([&] { return refreshes(r) > refreshesBefore; }, 5000));
    }

    // A refused import keeps the fields and the last result.
    void refusedImportKeepsFields()
    {
        testrig::ScreenRig r;
        open(r);
        const QString ics = QStringLiteral("BEGIN:VCALENDAR\nBEGIN:VEVENT\nDTSTART:20270101\n"
                                           "END:VEVENT\nBEGIN:VEVENT\nEND:VEVENT\nEND:VCALENDAR");
        fill(r, QStringLiteral("ical-name-unit-a1"), QStringLiteral("Agenda"));
        fill(r, QStringLiteral("ical-ics-unit-a1"), ics);
        press(r, QStringLiteral("ical-run-unit-a1"));
        QVERIFY(r.waitShown(QStringLiteral("ical-result-unit-a1")));
        QCOMPARE(r.text(QStringLiteral("ical-result-unit-a1")), u"1 events added, 1 skipped");
        fill(r, QStringLiteral("ical-ics-unit-a1"),
             QStringLiteral("this is not a calendar at all"));
        QVERIFY(QTest::qWaitFor(
            [&] { return r.find(QStringLiteral("ical-run-unit-a1"))->isEnabled(); }, 5000));
        press(r, QStringLiteral("ical-run-unit-a1"));
        QVERIFY(QTest::qWaitFor([&] { return !r.message().isEmpty(); }, 5000));
        QCOMPARE(r.text(QStringLiteral("ical-ics-unit-a1")), u"this is not a calendar at all");
        QCOMPARE(r.text(QStringLiteral("ical-result-unit-a1")), u"1 events added, 1 skipped");
    }

    void rotation_data()
    {
        QTest::addColumn<QString>("answer"); // confirm, cancel, close
        QTest::addColumn<int>("status");     // of the rotation; 0: not sent
        QTest::newRow("confirmed") << "confirm" << 200;
        QTest::newRow("cancelled") << "cancel" << 0;
        QTest::newRow("dialog closed") << "close" << 0;
        QTest::newRow("rotation failed") << "confirm" << 503;
    }

    // Rotating asks first; confirmed, the new address is shown and copied at once; cancelled,
    // nothing is sent; a failed rotation says so and keeps the old address, which still works.
    void rotation()
    {
        QFETCH(QString, answer);
        QFETCH(int, status);
        testrig::ScreenRig r;
        open(r);
        DebugLines debug;
        const QString rotatePath = path(QStringLiteral("/units/unit-a1/ical/rotate"));
        if (status != 200 && status != 0)
            r.http().intercept("POST", rotatePath,
                               CannedReply::error(status, QStringLiteral("UNAVAILABLE")));
        const QString before = r.find<BidiText>(QStringLiteral("ical-url-unit-a1"))->spokenText();
        testrig::whenShown(QStringLiteral("rotate-dialog"), [answer](QDialog *d) {
            QCOMPARE(testrig::Probe{d}.text(QStringLiteral("rotate-text")), en("ch_rotate_warn"));
            if (answer == u"confirm")
                testrig::Probe{d}.click(QStringLiteral("rotate-confirm"));
            else if (answer == u"cancel")
                testrig::Probe{d}.click(QStringLiteral("rotate-cancel"));
            else
                d->reject();
        });
        QCOMPARE(r.find(QStringLiteral("ical-rotate-unit-a1"))->toolTip(), en("ch_rotate"));
        press(r, QStringLiteral("ical-rotate-unit-a1"));
        // A failed rotation hides the address (and its buttons) until it has been read again.
        QVERIFY(QTest::qWaitFor(
            [&] {
                auto *rotate = r.find(QStringLiteral("ical-rotate-unit-a1"));
                return rotate && rotate->isEnabled();
            },
            5000));
        QCOMPARE(r.http().count("POST", rotatePath), status ? 1 : 0);
        const QString shown = r.find<BidiText>(QStringLiteral("ical-url-unit-a1"))->spokenText();
        if (status == 200) {
            QVERIFY(shown != before);
            QVERIFY(shown.startsWith(r.http().origin() + QStringLiteral("/v1/ical/units/")));
            press(r, QStringLiteral("ical-copy-unit-a1"));
            QCOMPARE(QGuiApplication::clipboard()->text(), shown);
            QCOMPARE(waitMessage(r), en("copied"));
        } else {
            QCOMPARE(shown, before);
        }
        if (status == 503) {
            const ApiException refused(503, QStringLiteral("UNAVAILABLE"));
            QCOMPARE(waitMessage(r), opsErrorText(OpsStrings::forLanguage(QStringLiteral("en")),
                                                  std::make_exception_ptr(refused)));
        }
        // The secret path never reaches a debug line.
        QVERIFY(!debug.mention(QStringLiteral("/ical/units/")));
    }

    void exportPaths_data()
    {
        QTest::addColumn<QString>("served"); // the path the server hands out
        QTest::addColumn<bool>("shown");
        QTest::newRow("a path from the root") << "/v1/ical/units/abc.ics" << true;
        QTest::newRow("user info to another host") << "@evil.example/x.ics" << false;
        QTest::newRow("two slashes") << "//evil.example/x.ics" << false;
        QTest::newRow("the unit's path fails to load") << "" << false;
    }

    // The address is the origin of the server address (its "/v1" dropped) and the path, shown
    // left to right and copied without the marks; a path that does not begin with one "/"
    // gives no address row, for the unit and for a link.
    void exportPaths()
    {
        QFETCH(QString, served);
        QFETCH(bool, shown);
        testrig::ScreenRig r;
        // No path served: the read fails.
        r.http().intercept("GET", path(QStringLiteral("/units/unit-a2/ical")),
                           served.isEmpty() ? CannedReply::error(500, QStringLiteral("INTERNAL"))
                                            : CannedReply::ok(QJsonObject{{"path", served}}));
        r.http().intercept(
            "GET", path(QStringLiteral("/units/unit-a2/ical/exports")),
            CannedReply::ok(QJsonArray{QJsonObject{
                {"id", "x1"}, {"name", "Expedia"}, {"path", served}, {"fetchCount", 0}}}));
        open(r);
        QVERIFY(waitReached(r, QStringLiteral("export-x1")));
        auto *card = r.find(QStringLiteral("channel-unit-a2"))->findChild<UnitChannel *>();
        QVERIFY(card);
        const QString address = r.http().origin() + served;
        if (!shown) {
            // Loaded (the link row is there) yet no address for either.
            QVERIFY(!r.shown(QStringLiteral("ical-url-unit-a2")));
            QVERIFY(!r.shown(QStringLiteral("ical-copy-unit-a2")));
            QVERIFY(!card->exportAddress());
            QVERIFY(!r.shown(QStringLiteral("export-url-x1")));
            QVERIFY(!r.shown(QStringLiteral("export-copy-x1")));
            QCOMPARE(r.text(QStringLiteral("export-fetched-x1")), en("ic_never_fetched"));
            // The heading and the hint stand without an address, and nothing is said.
            QCOMPARE(card->findChild<BidiText *>(QStringLiteral("ical-url-unit-a2"))->text(),
                     QString());
            QVERIFY(r.message().isEmpty());
            return;
        }
        QVERIFY(r.waitShown(QStringLiteral("ical-url-unit-a2")));
        QCOMPARE(r.text(QStringLiteral("ical-url-unit-a2")),
                 QChar(0x2066) + address + QChar(0x2069));
        QCOMPARE(r.text(QStringLiteral("export-url-x1")), QChar(0x2066) + address + QChar(0x2069));
        press(r, QStringLiteral("ical-copy-unit-a2"));
        QCOMPARE(QGuiApplication::clipboard()->text(), address);
        QCOMPARE(waitMessage(r), en("copied"));
        QGuiApplication::clipboard()->clear();
        press(r, QStringLiteral("export-copy-x1"));
        QCOMPARE(QGuiApplication::clipboard()->text(), address);
        QVERIFY(!r.find(QStringLiteral("ical-copy-unit-a2"))->accessibleName().isEmpty());
    }
    // A name from outside is shown as typed in the tooltips of the buttons that carry it: its
    // markup is neither bold nor an image of a local file.
    void namesInToolTipsShownAsTyped()
    {
        testrig::ScreenRig r;
        const QString name = QStringLiteral("<b>Airbnb</b> <img src=\"file:///etc/hosts\">");
        const QString unit = path(QStringLiteral("/units/unit-a2/ical"));
        const auto add = [&](const QString &tail, QJsonObject body) {
            body.insert(QStringLiteral("name"), name);
            return testing::run(r.client->postJson(unit + tail, body))
                .value(QStringLiteral("id"))
                .toString();
        };
        const QString feed = add(QStringLiteral("/feeds"), {{"url", "https://airbnb.example/a.ics"},
                                                            {"platform", "AIRBNB"},
                                                            {"intervalMinutes", 60}});
        const QString import =
            add(QStringLiteral("/import"), {{"ics", "BEGIN:VCALENDAR\nEND:VCALENDAR"}});
        const QString link = add(QStringLiteral("/exports"), {});
        QVERIFY(!feed.isEmpty() && !import.isEmpty() && !link.isEmpty());
        open(r);
        const struct
        {
            QString key;
            const char *verb;
        } buttons[] = {{QStringLiteral("feed-del-") + feed, "delete"},
                       {QStringLiteral("import-del-") + import, "delete"},
                       {QStringLiteral("export-copy-") + link, "copy"},
                       {QStringLiteral("export-del-") + link, "delete"}};
        for (const auto &b : buttons) {
            QVERIFY2(waitReached(r, b.key), qPrintable(b.key));
            const QString tip = r.find(b.key)->toolTip();
            QCOMPARE(testing::shownToolTip(tip), en(b.verb) + QStringLiteral(" · ") + name);
        }
    }

    // The banner counts the open conflicts and names each; "Resolved" sends an empty object,
    // says "Saved" and asks again; the last one resolved takes the banner away, once a read
    // after it lands.
    void conflicts()
    {
        testrig::ScreenRig r;
        open(r);
        QCOMPARE(r.text(QStringLiteral("ical-conflicts-title")),
                 u"2 calendar conflict(s) need your attention");
        QCOMPARE(r.find(QStringLiteral("ical-conflicts-title"))->property("qmColor").toString(),
                 u"danger");
        QCOMPARE(r.text(QStringLiteral("conflict-title-cf-7")), u"Sea apartment · Booking.com");
        QCOMPARE(r.text(QStringLiteral("conflict-title-cf-8")), u"Sea apartment · Airbnb");
        // The days kept left to right as one run, then the booking's number when there is one.
        const QList<IcalConflict> listed =
            testing::run(r.stay->ops()->icalConflicts(QStringLiteral("org-yasmine")));
        QCOMPARE(listed.size(), 2);
        QVERIFY(listed.at(0).bookingNumber && !listed.at(1).bookingNumber);
        for (const IcalConflict &c : listed) {
            QString when =
                QChar(0x2066) + c.from + QStringLiteral(" \u2192 ") + c.to + QChar(0x2069);
            if (c.bookingNumber)
                when += QStringLiteral(" · #") + QString::number(*c.bookingNumber);
            QCOMPARE(r.text(QStringLiteral("conflict-when-") + c.id), when);
        }
        QVERIFY(!r.find(QStringLiteral("conflict-resolve-cf-7"))->accessibleName().isEmpty());

        const int loads = r.http().count("GET", path(QStringLiteral("/ical/conflicts")));
        press(r, QStringLiteral("conflict-resolve-cf-7"));
        QCOMPARE(waitMessage(r), en("saved"));
        const QString resolvePath = path(QStringLiteral("/ical/conflicts/cf-7/resolve"));
        QCOMPARE(r.http().requestsTo("POST", resolvePath).first().json(),
                 QJsonValue(QJsonObject()));
        QVERIFY(r.waitShown(QStringLiteral("conflict-cf-7"), false));
        QCOMPARE(r.http().count("GET", path(QStringLiteral("/ical/conflicts"))), loads + 1);
        QCOMPARE(r.text(QStringLiteral("ical-conflicts-title")),
                 u"1 calendar conflict(s) need your attention");
        // The read after the last one fails: the conflict stays, its button off, under the
        // failure with Retry; Retry with the server back takes the banner away.
        r.http().answerNext("GET", path(QStringLiteral("/ical/conflicts")),
                            CannedReply::error(500, QStringLiteral("INTERNAL")));
        press(r, QStringLiteral("conflict-resolve-cf-8"));
        QVERIFY(r.waitShown(QStringLiteral("ops-load-error")));
        QVERIFY(r.shown(QStringLiteral("conflict-cf-8")));
        QVERIFY(!testrig::enabled(r, QStringLiteral("conflict-resolve-cf-8")));
        QVERIFY(testrig::enabled(r, QStringLiteral("ops-retry")));
        r.click(QStringLiteral("ops-retry"));
        QVERIFY(r.waitShown(QStringLiteral("ical-conflicts"), false));
    }

    void units_data()
    {
        QTest::addColumn<QStringList>("active"); // the units left active
        QTest::addColumn<bool>("conflicts");
        QTest::newRow("all inactive, no conflict") << QStringList() << false;
        QTest::newRow("all inactive, conflicts") << QStringList() << true;
        QTest::newRow("one active") << QStringList{"unit-s1"} << false;
        QTest::newRow("two active, listed out of order")
            << QStringList{"unit-a1", "unit-102"} << true;
    }

    // Only active units get a card, in the live state's order; without conflicts the banner
    // takes no space at all.
    void units()
    {
        QFETCH(QStringList, active);
        QFETCH(bool, conflicts);
        testrig::Options options;
        options.start = false;
        testrig::ScreenRig r(options);
        serveUnits(r, active);
        if (!conflicts)
            r.http().intercept("GET", path(QStringLiteral("/ical/conflicts")),
                               CannedReply::ok(QJsonArray()));
        testing::run(r.stay->start());
        auto *page = new ChannelsPage(r.stay.get());
        r.show(page);
        QVERIFY(QTest::qWaitFor(
            [&] { return r.http().count("GET", path(QStringLiteral("/ical/conflicts"))) == 1; },
            5000));
        viewEveryCard(page);
        for (const QString &unit : active)
            QVERIFY(r.waitShown(QStringLiteral("channel-") + unit));
        QCOMPARE(r.waitShown(QStringLiteral("ical-conflicts"), conflicts), true);
        QCOMPARE(page->findChildren<UnitChannel *>().size(), active.size());
        // In the live state's order, whatever the order asked in.
        QStringList order;
        for (const StayUnit &u : r.stay->units()) {
            if (active.contains(u.id))
                order << u.id;
        }
        QCOMPARE(page->findChild<LazyRows *>(QStringLiteral("channels-units"))->keys(), order);
        QCOMPARE(r.text(QStringLiteral("page-title")), en("nav_channels"));
        // No conflict: the banner is hidden, so it takes no space at all.
        QCOMPARE(page->findChild<IcalConflictsBanner *>()->isHidden(), !conflicts);
    }

    // "Log" fetches the runs and shows them in the server's order; pressed again it closes
    // without asking; another feed's log closes the first; a log that fails to come changes
    // nothing and says nothing.
    void log()
    {
        testrig::ScreenRig r;
        open(r);
        const QString logPath = path(QStringLiteral("/ical/feeds/feed-1/log"));
        press(r, QStringLiteral("feed-log-feed-1"));
        QVERIFY(waitReached(r, QStringLiteral("feed-run-feed-1-0")));
        QCOMPARE(r.text(QStringLiteral("feed-run-feed-1-0")),
                 QStringLiteral("5 min ago · \u2066+0 \u22120\u2069"));
        QCOMPARE(r.text(QStringLiteral("feed-run-feed-1-1")),
                 QStringLiteral("1 h ago · \u2066+1 \u22121\u2069 · 1 conflict(s)"));
        QCOMPARE(r.text(QStringLiteral("feed-run-feed-1-2")),
                 QStringLiteral("2 d ago · \u2066+3 \u22120\u2069"));
        // The log stays open across a reload of the section.
        const int loads = exportLoads(r, QStringLiteral("unit-a1"));
        press(r, QStringLiteral("feed-toggle-feed-1"));
        QVERIFY(QTest::qWaitFor([&] { return exportLoads(r, QStringLiteral("unit-a1")) > loads; },
                                5000));
        QVERIFY(QTest::qWaitFor(
            [&] { return r.text(QStringLiteral("feed-toggle-feed-1")) == en("ic_resume"); }, 5000));
        QVERIFY(r.shown(QStringLiteral("feed-run-feed-1-0")));
        press(r, QStringLiteral("feed-log-feed-1"));
        QVERIFY(r.waitShown(QStringLiteral("feed-run-feed-1-0"), false));
        QCOMPARE(r.http().count("GET", logPath), 1);

        press(r, QStringLiteral("feed-log-feed-2"));
        QVERIFY(waitReached(r, QStringLiteral("feed-run-feed-2-0")));
        QCOMPARE(r.text(QStringLiteral("feed-run-feed-2-0")),
                 u"3 h ago · Failed: The platform did not answer (host not found)");
        press(r, QStringLiteral("feed-log-feed-1"));
        QVERIFY(waitReached(r, QStringLiteral("feed-run-feed-1-0")));
        QVERIFY(!r.shown(QStringLiteral("feed-run-feed-2-0")));

        r.http().intercept("GET", path(QStringLiteral("/ical/feeds/feed-2/log")),
                           CannedReply::error(500, QStringLiteral("INTERNAL")));
        press(r, QStringLiteral("feed-log-feed-2"));
        QVERIFY(QTest::qWaitFor(
            [&] { return r.find(QStringLiteral("feed-log-feed-2"))->isEnabled(); }, 5000));
        QVERIFY(r.shown(QStringLiteral("feed-run-feed-1-0")));
        QVERIFY(!r.shown(QStringLiteral("feed-run-feed-2-0")));
        QVERIFY(r.message().isEmpty());
    }

    // The page shows nothing but its spinner until every card it makes first has had its first
    // answers, then lays out once: a button aimed at does not move while the last answers come in.
    void laysOutOnce()
    {
        testrig::ScreenRig r;
        serveUnits(r, fewUnits());
        testing::run(r.stay->refresh());
        // The last of the cards made before the page shows (the cards below are made as they
        // come into view, and move nothing above them).
        const QString late = path(QStringLiteral("/units/unit-a1/ical/imports"));
        r.http().holdNext("GET", late);
        auto *page = new ChannelsPage(r.stay.get());
        r.show(page);
        QVERIFY(r.waitShown(QStringLiteral("channels-loading")));
        QVERIFY(QTest::qWaitFor([&] { return r.http().count("GET", late) == 1; }, 5000));
        // Every other first answer has come: only the one held back is still on its way.
        QVERIFY(QTest::qWaitFor(
            [&] {
                for (auto *manager : r.client->findChildren<QNetworkAccessManager *>()) {
                    for (QNetworkReply *reply : manager->findChildren<QNetworkReply *>()) {
                        if (reply->isRunning() && !reply->url().path().endsWith(late))
                            return false;
                    }
                }
                return true;
            },
            5000));
        testing::drain();
        QVERIFY(!page->isShown());
        QVERIFY(!r.shown(QStringLiteral("ical-rotate-unit-101")));
        QVERIFY(!r.shown(QStringLiteral("ical-conflicts")));

        r.http().releaseHeld();
        QVERIFY(QTest::qWaitFor([&] { return page->isShown(); }, 5000));
        QVERIFY(!r.shown(QStringLiteral("channels-loading")));
        QStringList keys;
        for (const QString &unit : fewUnits().mid(0, 3))
            keys << QStringLiteral("ical-rotate-") + unit;
        keys << QStringLiteral("conflict-resolve-cf-7");
        const auto places = [&] {
            QList<QPoint> at;
            for (const QString &key : keys) {
                QWidget *w = r.find(key);
                at << (w ? w->mapTo(page, QPoint(0, 0)) : QPoint(-1, -1));
            }
            return at;
        };
        // The first frame's layout (a label that wraps takes its height in a second pass).
        layOut();
        const QList<QPoint> first = places();
        QVERIFY(!first.contains(QPoint(-1, -1)));
        QVERIFY(testing::quiet(r.client.get()));
        // Every answer is in: a short look for anything that still moves.
        QTest::qWait(200);
        layOut();
        QCOMPARE(places(), first);
    }

    // The click that opens the page makes none of its cards (each costs most of a frame): the
    // first ones come in the turns after it, one a turn at least, and the page shows them loaded.
    void firstCardsComeAfterTheClick()
    {
        testrig::ScreenRig r;
        serveUnits(r, fewUnits());
        testing::run(r.stay->refresh());
        auto *page = new ChannelsPage(r.stay.get());
        QVERIFY(page->findChildren<UnitChannel *>().isEmpty());
        QVERIFY(page->findChild<LazyRows *>(QStringLiteral("channels-units"))->filling());
        r.show(page);
        QTRY_VERIFY_WITH_TIMEOUT(page->isShown(), 30000);
        for (const QString &unit : fewUnits().mid(0, 3))
            QVERIFY2(r.shown(QStringLiteral("ical-rotate-") + unit), qPrintable(unit));
    }

    // A change of the live state keeps each card, what is typed in it and the export address,
    // without loading it again; a new name reaches the card in place.
    void cardsKeepTheirState()
    {
        testrig::ScreenRig r;
        ChannelsPage *page = open(r);
        auto *before = r.find(QStringLiteral("channel-unit-a1"))->findChild<UnitChannel *>();
        fill(r, QStringLiteral("ical-name-unit-a1"), QStringLiteral("Half typed"));
        const int loads = cardLoads(r, QStringLiteral("unit-a1"));
        serveUnits(r, fewUnits(), QStringLiteral("Seaside apartment"));
        testing::run(r.stay->refresh());
        QVERIFY(QTest::qWaitFor(
            [&] { return r.text(QStringLiteral("channel-name-unit-a1")) == u"Seaside apartment"; },
            5000));
        QCOMPARE(r.find(QStringLiteral("channel-unit-a1"))->findChild<UnitChannel *>(), before);
        QCOMPARE(r.text(QStringLiteral("ical-name-unit-a1")), u"Half typed");
        QVERIFY(r.shown(QStringLiteral("ical-url-unit-a1")));
        QCOMPARE(cardLoads(r, QStringLiteral("unit-a1")), loads);
        QCOMPARE(page->findChildren<UnitChannel *>().size(), fewUnits().size());
    }

    // The page opens with the cards in view made and loading; another card is made, and its
    // four reads start, when it comes into view; a card passed over is neither made nor read.
    void cardsComeIntoView()
    {
        testrig::Options options;
        options.start = false;
        testrig::ScreenRig r(options);
        QStringList all;
        for (const devserver::Unit &u : r.server->market().unitList())
            all << u.id;
        QVERIFY(all.size() >= 8);
        serveUnits(r, all);
        testing::run(r.stay->start());
        auto *page = new ChannelsPage(r.stay.get());
        r.show(page);
        QVERIFY(r.waitShown(QStringLiteral("ical-url-") + all.first()));
        QVERIFY(testing::quiet(r.client.get()));
        const auto made = [&] { return page->findChildren<UnitChannel *>().size(); };
        const qsizetype first = made();
        QVERIFY(first >= 1);
        QVERIFY(first < all.size() / 2);
        const auto reads = [&](const QString &unit) {
            return cardLoads(r, unit) + exportLoads(r, unit) + sectionLoads(r, unit) +
                   r.http().count("GET",
                                  path(QStringLiteral("/units/") + unit + QStringLiteral("/ical")));
        };
        QCOMPARE(reads(all.first()), 4);
        QCOMPARE(reads(all.last()), 0);
        QVERIFY(!r.shown(QStringLiteral("channel-") + all.last()));

        auto *rows = page->findChild<LazyRows *>(QStringLiteral("channels-units"));
        QVERIFY(rows->reveal(all.last()));
        QVERIFY(r.waitShown(QStringLiteral("ical-url-") + all.last()));
        QVERIFY(testing::quiet(r.client.get()));
        QCOMPARE(reads(all.last()), 4);
        QCOMPARE(reads(all.at(all.size() / 2)), 0);
        QVERIFY(made() < all.size());
    }

    // Opened and closed again and again, the page leaves nothing behind: no card, section,
    // request or timer of it outlives it.
    void closedPageLeavesNothing()
    {
        testrig::ScreenRig r;
        const auto openAndClose = [&] {
            ChannelsPage *page = open(r);
            QVERIFY(testing::quiet(r.client.get()));
            page->deleteLater();
            testing::drain();
        };
        // The client's connections and the caches of a first opening stay for the next.
        openAndClose();
        testing::ObjectCensus census;
        for (int i = 0; i < 3; ++i)
            openAndClose();
        // Qt keeps the pan gesture of a deleted scroll area until its gesture manager next
        // filters an event: not the page's. Nor is a connection that the client opened (and the
        // server accepted) when more requests than before overlapped, as on a loaded machine:
        // the connections stay for the next requests.
        QStringList alive = census.alive();
        alive.removeAll(QStringLiteral("QPanGesture"));
        for (const char *connection : {"QTcpSocket", "QNativeSocketEngine", "QSocketNotifier"})
            alive.removeAll(QLatin1String(connection));
        QVERIFY2(alive.isEmpty(), qPrintable(alive.join(u", ")));
    }

    void addLink_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("blank: nothing happens") << "   ";
        QTest::newRow("trimmed") << " Google ";
    }

    // "Add" sends the trimmed name, empties the field and shows the new link (never fetched);
    // a blank name sends nothing and says nothing.
    void addLink()
    {
        QFETCH(QString, typed);
        testrig::ScreenRig r;
        open(r);
        const QString addPath = path(QStringLiteral("/units/unit-a1/ical/exports"));
        fill(r, QStringLiteral("export-name-unit-a1"), typed);
        press(r, QStringLiteral("export-add-unit-a1"));
        if (typed.trimmed().isEmpty()) {
            // Nothing to wait for: the check is made before anything starts.
            QCOMPARE(r.http().count("POST", addPath), 0);
            QVERIFY(r.find(QStringLiteral("export-add-unit-a1"))->isEnabled());
            QVERIFY(r.message().isEmpty());
            return;
        }
        QVERIFY(waitReached(r, QStringLiteral("export-exp-9")));
        QCOMPARE(r.http().requestsTo("POST", addPath).first().json(),
                 QJsonValue(QJsonObject{{"name", "Google"}}));
        QCOMPARE(r.text(QStringLiteral("export-fetched-exp-9")), en("ic_never_fetched"));
        QCOMPARE(r.text(QStringLiteral("export-name-unit-a1")), QString());
        QVERIFY(r.message().isEmpty());
    }

    // Switching to another property drops this one's conflicts and cards with it.
    void anotherProperty()
    {
        testrig::Options options;
        options.start = false;
        testrig::ScreenRig r(options);
        r.startAs(QStringLiteral("OWNER"), Me::allPermissions(), true);
        open(r);
        std::optional<PropertyRef> second;
        for (const PropertyRef &p : r.stay->properties()) {
            if (p.id != u"org-yasmine")
                second = p;
        }
        QVERIFY(second);
        testing::run(r.stay->select(*second));
        QVERIFY(r.waitShown(QStringLiteral("ical-conflicts"), false));
        QVERIFY(!r.shown(QStringLiteral("channel-unit-a1")));
    }

    void screenshots_data() { testrig::screenshotRows(); }

    void screenshots()
    {
        QFETCH(QString, language);
        QFETCH(bool, dark);
        testrig::Options options;
        options.language = language;
        options.dark = dark;
        options.size = QSize(1000, 1400);
        testrig::ScreenRig r(options);
        open(r);
        press(r, QStringLiteral("feed-log-feed-1"));
        QVERIFY(waitReached(r, QStringLiteral("feed-run-feed-1-0")));
        r.screenshot(QStringLiteral("channels"));
        // The sea apartment's card with its two feeds and links, and room 101's paused feed.
        QVERIFY(testrig::saveShot(r.find(QStringLiteral("channel-unit-a1")),
                                  QStringLiteral("channels-sea-") + QTest::currentDataTag()));
        QVERIFY(testrig::saveShot(r.find(QStringLiteral("channel-unit-101")),
                                  QStringLiteral("channels-101-") + QTest::currentDataTag()));
        r.window->resize(400, 1400);
        // Wrapped lines settle over a few layout passes.
        for (int i = 0; i < 10; ++i)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QVERIFY(testrig::saveShot(r.find(QStringLiteral("channel-unit-101")),
                                  QStringLiteral("channels-narrow-") + QTest::currentDataTag()));
        testrig::whenShown(QStringLiteral("rotate-dialog"), [](QDialog *d) {
            QVERIFY(
                testrig::saveShot(d, QStringLiteral("channels-rotate-") + QTest::currentDataTag()));
            d->reject();
        });
        press(r, QStringLiteral("ical-rotate-unit-a1"));
        QVERIFY(QTest::qWaitFor(
            [&] { return r.find(QStringLiteral("ical-rotate-unit-a1"))->isEnabled(); }, 5000));
    }
};

QTEST_MAIN(TestChannelsPage)
#include "tst_channels_page.moc"
