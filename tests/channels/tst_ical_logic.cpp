/*
 * Drives the widget-free helpers behind the calendar synchronisation screens through Qt's
 * data-driven tests. Each _data slot builds a table of rows, and its partner slot fetches one row,
 * calls one helper and compares the result with text from the English string table, or from
 * another language where the row names one. Every helper that depends on time receives the fixed
 * instant from now(), so ages and the lines built on them come out the same on every run. Feeds,
 * sync logs and export links are built from JSON through their fromJson readers, so missing keys
 * also test the readers' defaults.
 */
#include "l10n/tables/ops_strings.h"
#include "ui/ops/channels/ical_logic.h"

#include <QJsonObject>
#include <QTest>

// What the calendar synchronisation views compute without widgets: the status of a feed, the
// interval and age texts at their boundaries, the log and link lines, the export addresses built
// from the server address, and the checks made before a feed or an import is sent.
class TestIcalLogic : public QObject
{
    Q_OBJECT

    static OpsStrings en() { return OpsStrings::forLanguage(QStringLiteral("en")); }

    // One fixed instant, built once, that every age check measures from. Passing it in rather than
    // reading the clock keeps each expected text exact.
    static const QDateTime &now()
    {
        // A UTC instant, so the ages below do not depend on the time zone of the machine running
        // the tests.
        static const QDateTime at(QDate(2026, 12, 15), QTime(10, 30, 0), Qt::UTC);
        return at;
    }

    // ISO text, in whole seconds, for the instant that many seconds before now(). For example,
    // before(60) gives 10:29:00Z on the same day.
    static QString before(qint64 seconds) { return now().addSecs(-seconds).toString(Qt::ISODate); }

private Q_SLOTS:
    void status_data()
    {
        QTest::addColumn<QJsonObject>("feed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("colour");
        // Starts each feed from the same three keys and lays the row's extra keys over them, so a
        // row states only what it changes. An extra key with a base key's name replaces the base
        // value.
        const auto feed = [](QJsonObject extra) {
            QJsonObject o{{"id", "f1"}, {"unitId", "u1"}, {"name", "Airbnb"}};
            for (auto it = extra.begin(); it != extra.end(); ++it)
                o.insert(it.key(), it.value());
            return o;
        };
        QTest::newRow("active, last run ok") << feed({{"lastStatus", "OK"}}) << "Working"
                                             << "success";
        // With neither lastStatus nor an active key, the feed reads as active and working.
        QTest::newRow("active, never run") << feed({}) << "Working"
                                           << "success";
        QTest::newRow("active, failed") << feed({{"lastStatus", "ERROR"}}) << "Failed"
                                        << "danger";
        QTest::newRow("status in lower case is no failure")
            << feed({{"lastStatus", "error"}}) << "Working"
            << "success";
        QTest::newRow("paused, last run ok")
            << feed({{"active", false}, {"lastStatus", "OK"}}) << "Paused"
            << "muted";
        QTest::newRow("paused after a failure")
            << feed({{"active", false}, {"lastStatus", "ERROR"}}) << "Paused"
            << "muted";
        // The string "false" is not a JSON false, so the feed is read as active and its ERROR
        // shows through as Failed.
        QTest::newRow("active as text is still active")
            << feed({{"active", "false"}, {"lastStatus", "ERROR"}}) << "Failed"
            << "danger";
    }

    // Paused wins over a failure; only an exact "ERROR" fails.
    void status()
    {
        QFETCH(QJsonObject, feed);
        QFETCH(QString, text);
        QFETCH(QString, colour);
        // The helper returns a string-table key and a colour name as Latin-1 bytes. The key is
        // looked up in English here so the row can state the visible text.
        const FeedStatus s = feedStatus(IcalFeed::fromJson(feed));
        QCOMPARE(en()(s.key), text);
        QCOMPARE(QString::fromLatin1(s.colour), colour);
    }

    void every_data()
    {
        QTest::addColumn<qint64>("minutes");
        QTest::addColumn<QString>("text");
        // A zero or absent interval is printed as it is rather than hidden.
        QTest::newRow("absent") << qint64(0) << "Every 0 min";
        QTest::newRow("15") << qint64(15) << "Every 15 min";
        QTest::newRow("59") << qint64(59) << "Every 59 min";
        // From 60 minutes on, the text switches to whole hours by integer division: 90 / 60 = 1
        // and 119 / 60 = 1, so the remainder is lost.
        QTest::newRow("60") << qint64(60) << "Every 1 h";
        QTest::newRow("90 drops the half hour") << qint64(90) << "Every 1 h";
        QTest::newRow("119") << qint64(119) << "Every 1 h";
        QTest::newRow("1440") << qint64(1440) << "Every 24 h";
    }

    void every()
    {
        QFETCH(qint64, minutes);
        QFETCH(QString, text);
        QCOMPARE(everyText(en(), minutes), text);
    }

    void ago_data()
    {
        QTest::addColumn<QString>("instant");
        QTest::addColumn<QString>("text");
        // Any text that does not parse as an ISO date-time, including an empty one or an
        // out-of-range month, reads as never.
        QTest::newRow("no text") << QString() << "never";
        QTest::newRow("not a date") << "yesterday"
                                    << "never";
        QTest::newRow("half a date-time") << "2026-13-45T99:00:00Z"
                                          << "never";
        // An instant after now() does not give a negative age; it folds into just now.
        QTest::newRow("in the future") << now().addSecs(3600).toString(Qt::ISODate) << "just now";
        QTest::newRow("30 seconds") << before(30) << "just now";
        // 59.9 seconds is still under a whole minute, so it stays just now. ISODateWithMs is
        // needed so the milliseconds survive into the text.
        QTest::newRow("59.9 seconds")
            << now().addMSecs(-59900).toString(Qt::ISODateWithMs) << "just now";
        QTest::newRow("one minute") << before(60) << "1 min ago";
        // 59 minutes 59 seconds: 3599 / 60 = 59 whole minutes, still below the hour.
        QTest::newRow("59 minutes") << before(59 * 60 + 59) << "59 min ago";
        QTest::newRow("60 minutes") << before(60 * 60) << "1 h ago";
        // 1439 minutes / 60 = 23 h, one minute short of the first day.
        QTest::newRow("1439 minutes") << before(1439 * 60) << "23 h ago";
        QTest::newRow("1440 minutes") << before(1440 * 60) << "1 d ago";
        QTest::newRow("ten days") << before(10 * 86400 + 5) << "10 d ago";
        // The instant is 125 minutes before now, written with a +01:00 offset and milliseconds.
        // The offset must be honoured for the result to be 125 / 60 = 2 h.
        QTest::newRow("milliseconds and zone")
            << now().addSecs(-125 * 60).toOffsetFromUtc(3600).toString(Qt::ISODateWithMs)
            << "2 h ago";
    }

    // Whole minutes from the instant to now, the rest dropped at each step.
    void ago()
    {
        QFETCH(QString, instant);
        QFETCH(QString, text);
        QCOMPARE(agoText(en(), instant, now()), text);
    }

    void lines_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QJsonObject>("run");
        QTest::addColumn<QString>("text");
        // Two hours and one minute before now(), so every line with this time begins with 2 h ago.
        const QString at = before(2 * 3600 + 60);
        const QJsonObject counted{{"trigger", "SCHEDULED"}, {"status", "OK"}, {"added", 3},
                                  {"removed", 1},           {"conflicts", 0}, {"at", at}};
        // The counts are isolated left to right: "+3 −1" keeps its signs in front in Arabic.
        QTest::newRow("no conflict")
            << "en" << counted << QStringLiteral("2 h ago · \u2066+3 \u22121\u2069");
        // The Arabic expectation is built from the Arabic table itself, so this row checks only
        // how the line is put together and its isolation marks, not the translation.
        QTest::newRow("arabic") << "ar" << counted
                                << OpsStrings::forLanguage(QStringLiteral("ar"))(
                                       QStringLiteral("ic_hour_ago"), {{"n", "2"}}) +
                                       QStringLiteral(" · \u2066+3 \u22121\u2069");
        // removed is absent here and shows as −0. A conflict count above zero adds a third
        // segment.
        QTest::newRow("one conflict")
            << "en"
            << QJsonObject{{"trigger", "MANUAL"},
                           {"status", "OK"},
                           {"added", 0},
                           {"conflicts", 1},
                           {"at", at}}
            << QStringLiteral("2 h ago · \u2066+0 \u22120\u2069 · 1 conflict(s)");
        // A failed run shows its error text in place of the counts, even when added is set.
        QTest::newRow("failed") << "en"
                                << QJsonObject{{"trigger", "MANUAL"},
                                               {"status", "ERROR"},
                                               {"added", 4},
                                               {"error", "HTTP 404"},
                                               {"at", at}}
                                << "2 h ago · Failed: HTTP 404";
        // With neither at nor error, the line still has its two parts: never, then the failure
        // prefix with nothing after it.
        QTest::newRow("failed without a text, no time")
            << "en" << QJsonObject{{"trigger", "MANUAL"}, {"status", "ERROR"}}
            << "never · Failed: ";
    }

    void lines()
    {
        QFETCH(QString, language);
        QFETCH(QJsonObject, run);
        QFETCH(QString, text);
        QCOMPARE(runText(OpsStrings::forLanguage(language), IcalSyncLog::fromJson(run), now()),
                 text);
    }

    void fetched_data()
    {
        QTest::addColumn<QJsonObject>("link");
        QTest::addColumn<QString>("text");
        // The base link has neither fetchCount nor lastFetchedAt.
        const QJsonObject base{{"id", "x"}, {"name", "Booking"}, {"path", "/v1/ical/x.ics"}};
        QJsonObject never = base;
        QTest::newRow("never fetched") << never << "Not fetched yet";
        QJsonObject counted = base;
        counted.insert("fetchCount", 3);
        // A count without a time falls back to the same never text that agoText gives.
        QTest::newRow("count without a time") << counted << "Fetched 3 times, last never";
        counted.insert("lastFetchedAt", before(5 * 60));
        QTest::newRow("count and time") << counted << "Fetched 3 times, last 5 min ago";
    }

    void fetched()
    {
        QFETCH(QJsonObject, link);
        QFETCH(QString, text);
        QCOMPARE(fetchedText(en(), IcalExport::fromJson(link), now()), text);
    }

    // A platform the table does not know shows its key, as the table does for any missing key.
    void platforms()
    {
        // Keys are looked up as ic_pf_ followed by the platform name. The French row shows that
        // the lookup follows the chosen language.
        QCOMPARE(platformText(en(), QStringLiteral("AIRBNB")), u"Airbnb");
        QCOMPARE(
            platformText(OpsStrings::forLanguage(QStringLiteral("fr")), QStringLiteral("OTHER")),
            u"Autre");
        QCOMPARE(platformText(en(), QStringLiteral("HOMEAWAY")), u"ic_pf_HOMEAWAY");
    }

    void origin_data()
    {
        QTest::addColumn<QString>("apiUrl");
        QTest::addColumn<QString>("origin");
        // Only the scheme, the host and a port that is not the default make up the origin.
        QTest::newRow("path dropped") << "https://api.quelmar.dz/v1"
                                      << "https://api.quelmar.dz";
        QTest::newRow("default https port dropped") << "https://api.quelmar.dz:443/v1/"
                                                    << "https://api.quelmar.dz";
        QTest::newRow("default http port dropped") << "http://127.0.0.1:80/v1"
                                                   << "http://127.0.0.1";
        QTest::newRow("other port kept") << "http://127.0.0.1:8787/v1"
                                         << "http://127.0.0.1:8787";
        // A port is dropped only when it is the default for the address's own scheme, so 80 under
        // https is kept.
        QTest::newRow("https on 80 keeps it") << "https://api.quelmar.dz:80"
                                              << "https://api.quelmar.dz:80";
        QTest::newRow("user, query and fragment dropped")
            << "https://me:pw@api.quelmar.dz/v1?x=1#top"
            << "https://api.quelmar.dz";
        QTest::newRow("host in lower case") << "https://API.Quelmar.DZ/v1"
                                            << "https://api.quelmar.dz";
        // Without a scheme, the text is not taken as an address and the origin is empty.
        QTest::newRow("not an address") << "api.quelmar.dz"
                                        << "";
    }

    void origin()
    {
        QFETCH(QString, apiUrl);
        QFETCH(QString, origin);
        QCOMPARE(icalOrigin(apiUrl), origin);
    }

    void address_data()
    {
        QTest::addColumn<QString>("apiUrl");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("address"); // empty: neither shown nor copied
        // The :443 here is dropped from the origin, so each address joined to it has no port.
        const QString api = QStringLiteral("https://api.quelmar.dz:443/v1");
        QTest::newRow("bare origin then the path")
            << api << "/v1/ical/units/ab12.ics"
            << "https://api.quelmar.dz/v1/ical/units/ab12.ics";
        QTest::newRow("port kept") << "http://127.0.0.1:8787/v1"
                                   << "/ical/x.ics?t=9"
                                   << "http://127.0.0.1:8787/ical/x.ics?t=9";
        // Each of these paths, glued straight after the origin, would change the host or port that
        // the address reaches. Any path that does not start with exactly one slash gives no
        // address.
        QTest::newRow("another host by user info") << api << "@evil.example/x.ics"
                                                   << "";
        QTest::newRow("another host by its name") << api << ".evil.example/x.ics"
                                                  << "";
        QTest::newRow("another port") << api << ":8443/x.ics"
                                      << "";
        QTest::newRow("two slashes") << api << "//evil.example/x.ics"
                                     << "";
        QTest::newRow("no slash") << api << "ical/x.ics"
                                  << "";
        // An empty path and an empty server address both give no address at all.
        QTest::newRow("empty path") << api << ""
                                    << "";
        QTest::newRow("no server address") << ""
                                           << "/ical/x.ics"
                                           << "";
    }

    // The export address is the origin followed by the path, and only a path that begins with
    // one "/" can make one.
    void address()
    {
        QFETCH(QString, apiUrl);
        QFETCH(QString, path);
        QFETCH(QString, address);
        // An empty optional is compared as an empty string, matching the empty cells in the table.
        const std::optional<QString> made = icalAddress(apiUrl, path);
        QCOMPARE(made.value_or(QString()), address);
        // A made address must not contain U+2066, the left-to-right isolate used in the log lines,
        // because the address is both shown and copied.
        if (made)
            QVERIFY(!made->contains(QChar(0x2066)));
    }

    void https_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("https") << "https://a.example/c.ics" << true;
        // Spaces and line breaks around the address are trimmed before the check.
        QTest::newRow("spaces and a line break around") << "  https://a.example/c.ics \n" << true;
        QTest::newRow("http") << "http://a.example/c.ics" << false;
        QTest::newRow("upper case scheme") << "HTTPS://a.example/c.ics" << false;
        QTest::newRow("webcal") << "webcal://a.example/c.ics" << false;
        QTest::newRow("text before") << "x https://a.example" << false;
        QTest::newRow("empty") << "" << false;
    }

    void https()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QCOMPARE(isHttpsFeedAddress(typed), accepted);
    }

    void importCheck_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("ics");
        QTest::addColumn<bool>("accepted");
        // Exactly 20 characters, the shortest content that is accepted.
        const QString twenty = QStringLiteral("BEGIN:VCALENDAR\nEND:");
        QTest::newRow("20 characters") << "Airbnb" << twenty << true;
        QTest::newRow("19 characters") << "Airbnb" << twenty.left(19) << false;
        // Whitespace around the content does not count toward the 20; it is trimmed before
        // measuring.
        QTest::newRow("19 inside spaces and breaks")
            << "Airbnb" << QStringLiteral("  \n") + twenty.left(19) + QStringLiteral("\n\n  ")
            << false;
        // A name made only of spaces counts as empty.
        QTest::newRow("blank name") << "   " << twenty << false;
        QTest::newRow("empty name") << "" << twenty << false;
    }

    void importCheck()
    {
        QFETCH(QString, name);
        QFETCH(QString, ics);
        QFETCH(bool, accepted);
        QCOMPARE(importAccepted(name, ics), accepted);
    }

    // One-off imports come in the feeds list without an address: they are not feeds.
    void onlyFeedsWithAddress()
    {
        // Feed b has no url. The other two keep their order in the result.
        const QList<IcalFeed> all{
            IcalFeed::fromJson({{"id", "a"}, {"unitId", "u"}, {"name", "A"}, {"url", "https://a"}}),
            IcalFeed::fromJson({{"id", "b"}, {"unitId", "u"}, {"name", "B"}}),
            IcalFeed::fromJson(
                {{"id", "c"}, {"unitId", "u"}, {"name", "C"}, {"url", "https://c"}})};
        const QList<IcalFeed> shown = subscribedFeeds(all);
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown.at(0).id, u"a");
        QCOMPARE(shown.at(1).id, u"c");
    }
};

QTEST_APPLESS_MAIN(TestIcalLogic)
#include "tst_ical_logic.moc"
