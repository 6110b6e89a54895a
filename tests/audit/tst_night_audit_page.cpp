/*
 * Widget tests for NightAuditPage against a development server, reached through a ScreenRig. The
 * rig shows the page, finds its widgets by object name, and records, holds or intercepts HTTP
 * requests. Most tests first PUT replacement figures to a development endpoint, then open the page
 * and wait for the occupancy label, so every check reads a page loaded from those figures. The
 * checks cover how figures are formatted, when the all-clear line appears, which sections of open
 * items show, how a closed day reads, how long outside names are cut, and that closing the day
 * sends exactly one request carrying the date and the trimmed note.
 */
#include "data/ops_api.h"
#include "l10n/tables/ops_strings.h"
#include "l10n/text_format.h"
#include "support/screen_rig.h"
#include "ui/kit/kv.h"
#include "ui/ops/audit/night_audit_page.h"

#include <QJsonArray>
#include <QLabel>

using namespace std::chrono_literals;

// The end-of-day audit on the signed-in development server: its figures and counts, when the
// all-clear line shows, the sections of open items, a closed day, and closing the day once with
// its note, whatever the clicks.
class TestNightAuditPage : public QObject
{
    Q_OBJECT

    const QString kClosePath = QStringLiteral("/organizations/org-yasmine/stay/night-audit/close");
    // The page's load endpoint. refusedClosingKeepsThePage counts GETs on it to show that a
    // refused close reloads nothing.
    const QString kAuditPath = QStringLiteral("/organizations/org-yasmine/stay/night-audit");

    // Expected texts come from the English string table, with optional placeholder values, so the
    // tests follow the table rather than fixed wording.
    static QString en(const char *key, const QMap<QString, QString> &values = {})
    {
        return OpsStrings::forLanguage(QStringLiteral("en"))(QLatin1String(key), values);
    }

    // Lays figures over the server's audit ({} puts them back).
    static void overrideAudit(testrig::ScreenRig &r, const QJsonObject &figures)
    {
        // testing::run waits for the PUT to finish, so the page opened next loads the new figures.
        testing::run(r.client->putJson(QStringLiteral("/dev/night-audit"), figures));
    }

    static NightAuditPage *open(testrig::ScreenRig &r)
    {
        auto *page = new NightAuditPage(r.stay.get());
        r.show(page);
        // The occupancy label appearing marks a finished load. qFatal stops the whole run, because
        // every later check would read a page that never loaded.
        if (!r.waitShown(QStringLiteral("audit-occupancy")))
            qFatal("the audit did not load");
        return page;
    }

    // Nothing open at all: the all-clear line's starting point.
    static QJsonObject quietDay()
    {
        // Zeroes every figure and list that can block the all-clear line. allClear then lays one
        // row's change over it.
        return {{QStringLiteral("pendingRequests"), 0},
                {QStringLiteral("checkedInWithoutRegistry"), 0},
                {QStringLiteral("arrivalsNotCheckedIn"), QJsonArray()},
                {QStringLiteral("overstays"), QJsonArray()},
                {QStringLiteral("unpaidDepartures"), QJsonArray()}};
    }

private Q_SLOTS:
    void figures_data()
    {
        // Occupancy arrives in basis points: 7350 is 73.50 % and rounds to 74 %, 7349 is 73.49 %
        // and rounds to 73 %, and 10000 shows as 100 %.
        QTest::addColumn<int>("occupancyBp");
        QTest::addColumn<QString>("occupancy");
        QTest::addColumn<int>("urgent");
        QTest::newRow("half up") << 7350 << "74%" << 0;
        QTest::newRow("just under half") << 7349 << "73%" << 1;
        QTest::newRow("none") << 0 << "0%" << 0;
        QTest::newRow("full") << 10000 << "100%" << 2;
    }

    // Occupancy to the nearest whole percent, amounts in money, counts as digits; the
    // maintenance count in the danger colour once one issue is urgent.
    void figures()
    {
        QFETCH(int, occupancyBp);
        QFETCH(QString, occupancy);
        QFETCH(int, urgent);
        testrig::ScreenRig r;
        // Amounts are in minor units: 1250050 shows as 12 500,50 DA, and 4000000 shows as 40 000
        // DA with no decimals.
        overrideAudit(r, {{QStringLiteral("occupancyBp"), occupancyBp},
                          {QStringLiteral("nightRevenueMinor"), 1250050},
                          {QStringLiteral("cashReceivedMinor"), 4000000},
                          {QStringLiteral("pendingRequests"), 2},
                          {QStringLiteral("dirtyRooms"), 3},
                          {QStringLiteral("openMaintenance"), 4},
                          {QStringLiteral("urgentMaintenance"), urgent},
                          {QStringLiteral("checkedInWithoutRegistry"), 5}});
        open(r);
        QCOMPARE(r.text(QStringLiteral("audit-occupancy")), ltrIsolate(occupancy));
        // Groups of thousands apart by a narrow no-break space from 10 000 dinars.
        const QString gap(QChar(0x202F));
        QCOMPARE(r.text(QStringLiteral("audit-revenue")),
                 ltrIsolate(QStringLiteral("12") + gap + QStringLiteral("500,50")) +
                     QStringLiteral(" DA"));
        QCOMPARE(r.text(QStringLiteral("audit-cash")),
                 ltrIsolate(QStringLiteral("40") + gap + QStringLiteral("000")) +
                     QStringLiteral(" DA"));
        QCOMPARE(r.text(QStringLiteral("audit-pending")), u"2");
        QCOMPARE(r.text(QStringLiteral("audit-dirty")), u"3");
        QCOMPARE(r.text(QStringLiteral("audit-issues")), u"4");
        QCOMPARE(r.text(QStringLiteral("audit-no-registry")), u"5");
        // Reads the text colour the page set on the label and compares it with the light palette's
        // danger colour.
        const QColor issues =
            r.find<QLabel>(QStringLiteral("audit-issues"))->palette().color(QPalette::WindowText);
        QCOMPARE(issues == QmColors::light().danger, urgent >= 1);
    }

    void allClear_data()
    {
        QTest::addColumn<QJsonObject>("change");
        QTest::addColumn<bool>("clear");
        // An empty change leaves the quiet day as it is.
        QTest::newRow("nothing open") << QJsonObject() << true;
        // Dirty rooms and maintenance, even urgent issues, do not hold back the all-clear line.
        QTest::newRow("dirty rooms and maintenance")
            << QJsonObject{{QStringLiteral("dirtyRooms"), 3},
                           {QStringLiteral("openMaintenance"), 2},
                           {QStringLiteral("urgentMaintenance"), 1}}
            << true;
        QTest::newRow("a request unanswered")
            << QJsonObject{{QStringLiteral("pendingRequests"), 1}} << false;
        QTest::newRow("a guest without register")
            << QJsonObject{{QStringLiteral("checkedInWithoutRegistry"), 1}} << false;
        QTest::newRow("an overstay")
            << QJsonObject{{QStringLiteral("overstays"),
                            QJsonArray{QJsonObject{{QStringLiteral("number"), 7}}}}}
            << false;
        // A closed day never shows the all-clear line, even with nothing open.
        QTest::newRow("closed") << QJsonObject{{QStringLiteral("closed"), true}} << false;
    }

    // "Nothing pending" only when no list has entries, no request waits, every guest in house
    // is registered, and the day is still open.
    void allClear()
    {
        QFETCH(QJsonObject, change);
        QFETCH(bool, clear);
        testrig::ScreenRig r;
        QJsonObject figures = quietDay();
        // Inserting replaces the quiet day's value for each key the row names.
        for (auto it = change.constBegin(); it != change.constEnd(); ++it)
            figures.insert(it.key(), it.value());
        overrideAudit(r, figures);
        open(r);
        QCOMPARE(r.shown(QStringLiteral("audit-clear")), clear);
        // The text is checked only when the line is expected to show.
        if (clear)
            QCOMPARE(r.text(QStringLiteral("audit-clear")), en("na_clear"));
    }

    // The demo's open items in their sections, each titled with its count; an empty list has no
    // section at all.
    void sections()
    {
        testrig::ScreenRig r;
        // Reads the audit straight from the API, so the expected counts match whatever demo data
        // the server holds.
        const NightAudit audit =
            testing::run(r.stay->ops()->nightAudit(QStringLiteral("org-yasmine")));
        open(r);
        // Guards the check below: an empty arrivals list would have no section and no title to
        // compare.
        QVERIFY(!audit.arrivalsNotCheckedIn.isEmpty());
        QCOMPARE(r.text(QStringLiteral("audit-arrivals-title")),
                 en("na_arrivals") +
                     QStringLiteral(" (%1)").arg(audit.arrivalsNotCheckedIn.size()));
        QCOMPARE(r.text(QStringLiteral("audit-overstays-title")),
                 en("na_overstays") + QStringLiteral(" (%1)").arg(audit.overstays.size()));
        const QJsonObject overstay = audit.overstays.first();
        // The expected overstay line joins the number, guest name, English unit name and short
        // check-out day with middle dots.
        const QString line =
            QStringLiteral("#%1 · %2 · %3 · %4")
                .arg(overstay.value(QLatin1String("number")).toInteger())
                .arg(overstay.value(QLatin1String("guestName")).toString(),
                     overstay.value(QLatin1String("unitNameI18n"))
                         .toObject()
                         .value(QLatin1String("en"))
                         .toString(),
                     shortDay(QStringLiteral("en"),
                              overstay.value(QLatin1String("checkOut")).toString()));
        bool found = false;
        // Every label under the section is searched, since the line's position within it is not
        // fixed.
        for (QLabel *l : r.find(QStringLiteral("audit-overstays"))->findChildren<QLabel *>())
            found = found || l->text() == line;
        QVERIFY2(found, qPrintable(line));
    }

    // An empty list leaves its section out, title included.
    void emptySectionLeftOut()
    {
        testrig::ScreenRig r;
        // Only overstays is emptied. Arrivals keep the server's data, so their section must still
        // show.
        overrideAudit(r, {{QStringLiteral("overstays"), QJsonArray()}});
        open(r);
        QVERIFY(!r.shown(QStringLiteral("audit-overstays")));
        QVERIFY(!r.shown(QStringLiteral("audit-overstays-title")));
        QVERIFY(r.shown(QStringLiteral("audit-arrivals")));
    }

    void closedDay_data()
    {
        // QJsonValue::Undefined in a row means the key is left out of the figures entirely.
        QTest::addColumn<QJsonValue>("closedBy");
        QTest::addColumn<QJsonValue>("note");
        QTest::addColumn<QString>("text");
        QTest::newRow("by someone, with a note")
            << QJsonValue(QStringLiteral("Samir")) << QJsonValue(QStringLiteral("Till counted"))
            << en("na_closed", {{QStringLiteral("n"), QStringLiteral("Samir")}}) +
                   QStringLiteral("\nTill counted");
        // Without either key, the closed text gets an empty name and no note line.
        QTest::newRow("nobody named, no note")
            << QJsonValue(QJsonValue::Undefined) << QJsonValue(QJsonValue::Undefined)
            << en("na_closed", {{QStringLiteral("n"), QString()}});
    }

    // A closed day shows who closed it and the note, and no longer offers the note and the
    // button.
    void closedDay()
    {
        QFETCH(QJsonValue, closedBy);
        QFETCH(QJsonValue, note);
        QFETCH(QString, text);
        testrig::ScreenRig r;
        QJsonObject figures{{QStringLiteral("closed"), true}};
        if (!closedBy.isUndefined())
            figures.insert(QStringLiteral("closedBy"), closedBy);
        if (!note.isUndefined())
            figures.insert(QStringLiteral("note"), note);
        overrideAudit(r, figures);
        open(r);
        QCOMPARE(r.text(QStringLiteral("audit-closed-text")), text);
        QVERIFY(!r.shown(QStringLiteral("audit-note")));
        QVERIFY(!r.shown(QStringLiteral("audit-close")));
    }

    void outsideNamesCutOnce_data()
    {
        QTest::addColumn<QJsonObject>("figures");
        QTest::addColumn<QString>("shownIn");
        // A pasted document for a name: its line breaks and its length stay out of the line.
        const QString pasted =
            QStringLiteral("Amina\n") + QStringLiteral("Guestname ").repeated(10000);
        const QJsonObject arrival{{QStringLiteral("number"), 7},
                                  {QStringLiteral("guestName"), QStringLiteral("Amina")},
                                  {QStringLiteral("unitName"), QStringLiteral("Room 1")}};
        // Copies the base arrival and replaces one field with the pasted text.
        const auto arrivalWith = [&](const char *key) {
            QJsonObject entry = arrival;
            entry.insert(QLatin1String(key), pasted);
            return QJsonObject{{QStringLiteral("arrivalsNotCheckedIn"), QJsonArray{entry}}};
        };
        QTest::newRow("guest") << arrivalWith("guestName") << "audit-arrivals";
        QTest::newRow("unit") << arrivalWith("unitName") << "audit-arrivals";
        QTest::newRow("closed by")
            << QJsonObject{{QStringLiteral("closed"), true}, {QStringLiteral("closedBy"), pasted}}
            << "audit-closed";
    }

    // A name of any length is cut to what a line shows, with an ellipsis, before its line is
    // laid out.
    void outsideNamesCutOnce()
    {
        QFETCH(QJsonObject, figures);
        QFETCH(QString, shownIn);
        testrig::ScreenRig r;
        overrideAudit(r, figures);
        open(r);
        QString shown;
        for (QLabel *l : r.find(shownIn)->findChildren<QLabel *>()) {
            // Keeps the last label whose text holds the first word of the pasted name.
            if (l->text().contains(QStringLiteral("Amina")))
                shown = l->text();
        }
        // The pasted line break shows as a space between the two words, and the ellipsis marks the
        // cut.
        QVERIFY(shown.contains(QStringLiteral("Amina Guestname")));
        QVERIFY(shown.contains(QChar(0x2026)));
        // Far below the pasted length, so the label holds a cut copy and not the whole text.
        QVERIFY2(shown.size() < 1200, qPrintable(QString::number(shown.size())));
    }

    void closesOnce_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent"); // empty: no note sent
        // Outer spaces are trimmed before sending. A note of only spaces sends no note key at all.
        QTest::newRow("with a note") << "  Till counted "
                                     << "Till counted";
        QTest::newRow("blank note") << "   "
                                    << "";
    }

    // A double click closes the day once: the button is off while the request runs and stays
    // off after it; the page then shows the closed day with its note.
    void closesOnce()
    {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        testrig::ScreenRig r;
        open(r);
        r.type(QStringLiteral("audit-note"), typed);
        // Keeps the next close request unanswered, so the button can be checked while it runs.
        r.http().holdNext("POST", kClosePath);
        auto *button = r.find<QAbstractButton>(QStringLiteral("audit-close"));
        QCOMPARE(button->accessibleName(), en("na_close"));
        // A double click and a click: three presses in all, against the one request expected
        // below.
        QTest::mouseDClick(button, Qt::LeftButton);
        QTest::mouseClick(button, Qt::LeftButton);
        // Waits until the one held request has reached the server.
        QVERIFY(QTest::qWaitFor([&] { return r.http().heldCount() == 1; }, 5000));
        QVERIFY(!button->isEnabled());
        // Answering the held request lets the page show its success message and the closed day.
        r.http().releaseHeld();
        QVERIFY(QTest::qWaitFor([&] { return r.message() == en("na_closed_ok"); }, 5000));
        QVERIFY(r.waitShown(QStringLiteral("audit-closed")));
        QVERIFY(!r.shown(QStringLiteral("audit-close")));
        const QList<RecordedRequest> closes = r.http().requestsTo("POST", kClosePath);
        QCOMPARE(closes.size(), 1);
        // The body always carries the property's current date, plus the note only when it is
        // non-empty after trimming.
        QJsonObject expected{{QStringLiteral("date"), r.stay->propertyToday()}};
        if (!sent.isEmpty())
            expected.insert(QStringLiteral("note"), sent);
        QCOMPARE(closes.first().json().toObject(), expected);
        if (!sent.isEmpty())
            QVERIFY(r.text(QStringLiteral("audit-closed-text")).endsWith(u'\n' + sent));
    }

    // A refused closing shows its failure and leaves the page as it was, the note included.
    void refusedClosingKeepsThePage()
    {
        testrig::ScreenRig r;
        open(r);
        r.type(QStringLiteral("audit-note"), QStringLiteral("Late arrival expected"));
        // The server answers the close with a 409 error.
        r.http().intercept("POST", kClosePath,
                           CannedReply::error(409, QStringLiteral("ARRIVALS_PENDING")));
        // Taken before the click; an unchanged count afterwards shows that the failure triggered
        // no reload.
        const int loads = r.http().count("GET", kAuditPath);
        r.click(QStringLiteral("audit-close"));
        QVERIFY(QTest::qWaitFor([&] { return !r.message().isEmpty(); }, 5000));
        QVERIFY(r.message() != en("na_closed_ok"));
        // The button comes back within 2 s, so the day can be closed again.
        QVERIFY(QTest::qWaitFor(
            [&] { return r.find<QAbstractButton>(QStringLiteral("audit-close"))->isEnabled(); },
            2000));
        QCOMPARE(r.text(QStringLiteral("audit-note")), u"Late arrival expected");
        QCOMPARE(r.http().count("GET", kAuditPath), loads);
    }

    // testrig::screenshotRows supplies the language and dark columns fetched below.
    void screenshots_data() { testrig::screenshotRows(); }

    void screenshots()
    {
        QFETCH(QString, language);
        QFETCH(bool, dark);
        testrig::Options options;
        options.language = language;
        options.dark = dark;
        // A tall window, so that every section fits in the screenshot.
        options.size = QSize(1000, 1400);
        testrig::ScreenRig r(options);
        open(r);
        r.screenshot(QStringLiteral("audit"));
    }
};

QTEST_MAIN(TestNightAuditPage)
#include "tst_night_audit_page.moc"
