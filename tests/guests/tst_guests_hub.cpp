/*
 * Drives the guests hub, with its directory, reviews and invoices tabs, through a ScreenRig and
 * checks both what each tab shows and which requests reach the rig's HTTP log. Each case builds
 * its own rig, and most open a GuestsHub on a tab with showHub. They wait for a keyed widget to
 * appear, then read texts, accessible names and recorded requests by path. Data-driven cases pair
 * a _data slot that fills QTest columns with the slot of the same name, which reads them through
 * QFETCH. Server replies are steered with intercept and CannedReply, and expected wording comes
 * from the English OpsStrings table through en.
 */
#include "data/ops_api.h"
#include "domain/ops_records.h"
#include "domain/stay_days.h"
#include "l10n/tables/ops_strings.h"
#include "support/screen_rig.h"
#include "ui/format.h"
#include "ui/home/home_pages.h"
#include "ui/ops/guests/guest_reviews_tab.h"
#include "ui/ops/guests/guests_hub.h"
#include "ui/ops/reports/stay_reports_page.h"

#include <QAccessible>
#include <QJsonDocument>
#include <QLabel>
#include <QTemporaryDir>
#include <QUrlQuery>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {
// Path prefix of the stay endpoints for the demo organization org-yasmine; each request check
// below appends a suffix such as /guests, /reviews or /invoices to it.
const QString kStay = u"/organizations/org-yasmine/stay"_s;
// A guest of the demo with a note, by its key.
const QString kNoted = u"g213555104211"_s;

// Reads the accessible Name that assistive tools announce for the widget; a null widget or one
// without an accessibility interface gives an empty string, so a missing widget fails the
// comparison instead of crashing.
QString spokenName(QWidget *widget)
{
    QAccessibleInterface *face = widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
    return face ? face->text(QAccessible::Name) : QString();
}

// Looks a key up in the English operations table with optional placeholder values, so expectations
// follow the table rather than hard-coded wording.
QString en(const QString &key, const QMap<QString, QString> &values = {})
{
    return OpsStrings::forLanguage(u"en"_s)(key, values);
}

// Builds the hub over the rig's stay controller, asking for the given tab index, and gives it to
// the rig to display; the hub may settle on another tab when the member lacks the right.
GuestsHub *showHub(testrig::ScreenRig &r, int tab)
{
    auto *hub = new GuestsHub(r.stay.get(), tab);
    r.show(hub);
    return hub;
}

// Parses the JSON body of the latest request recorded for that method and path; with no such
// request it returns an empty object, so lookups on it yield undefined values and the comparisons
// fail.
QJsonObject lastBody(testrig::ScreenRig &r, const QByteArray &method, const QString &path)
{
    const QList<RecordedRequest> requests = r.http().requestsTo(method, path);
    return requests.isEmpty() ? QJsonObject() : requests.last().json().toObject();
}

// Joins the from and to query parameters as from..to, for example 2025-02-01..2025-02-28, the form
// the expectations are written in; a missing parameter leaves its side empty.
QString rangeOf(const RecordedRequest &request)
{
    const QUrlQuery query(request.query);
    return query.queryItemValue(u"from"_s) + u".."_s + query.queryItemValue(u"to"_s);
}
} // namespace

// QTest runs every private slot as a case, and a slot ending in _data runs first to supply the
// rows for its partner.
class TestGuestsHub : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A tab is offered only to a member allowed to open it; a page that opens a tab the member
    // may not see shows the first one allowed.
    void tabsFollowRights_data()
    {
        // Columns: the member's permissions, the tab index asked for, the tab buttons expected in
        // order, and the tab index the hub ends on, -1 when none is allowed.
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<int>("opened");
        QTest::addColumn<QStringList>("tabs");
        QTest::addColumn<int>("shown");
        QTest::newRow("everything")
            << QStringList{"guests.view", "invoices.issue"} << 2
            << QStringList{"tab-directory", "tab-reviews", "tab-invoices"} << 2;
        QTest::newRow("reviews page")
            << QStringList{"guests.view", "invoices.issue"} << 1
            << QStringList{"tab-directory", "tab-reviews", "tab-invoices"} << 1;
        QTest::newRow("invoices only")
            << QStringList{"invoices.issue"} << 2 << QStringList{"tab-invoices"} << 2;
        // Asking for tab 0 without guests.view falls through to the first allowed tab, invoices at
        // index 2.
        QTest::newRow("invoices only, opened on guests")
            << QStringList{"invoices.issue"} << 0 << QStringList{"tab-invoices"} << 2;
        QTest::newRow("guests only")
            << QStringList{"guests.view"} << 2 << QStringList{"tab-directory", "tab-reviews"} << 0;
        // No guest or invoice right at all: no tab button shows and hub->tab() reports -1.
        QTest::newRow("neither") << QStringList{"bookings.view"} << 0 << QStringList() << -1;
    }

    void tabsFollowRights()
    {
        QFETCH(QStringList, permissions);
        QFETCH(int, opened);
        QFETCH(QStringList, tabs);
        QFETCH(int, shown);
        // The rig is built unstarted so that startAs can begin the session with the row's role and
        // permissions before the hub is shown.
        testrig::ScreenRig r({.start = false});
        r.startAs(u"RECEPTION"_s, permissions);
        GuestsHub *hub = showHub(r, opened);
        QCOMPARE(hub->tab(), shown);
        QStringList offered;
        // Checks the tab buttons in their fixed order, so the comparison covers order as well as
        // presence.
        for (const QString &key : {u"tab-directory"_s, u"tab-reviews"_s, u"tab-invoices"_s}) {
            if (r.shown(key))
                offered << key;
        }
        QCOMPARE(offered, tabs);
        // What the member may not see is never asked for (checked once the tab shown has
        // loaded, as a tab's load starts with it).
        const char *const loaded[] = {"guest-g213555104211", "rv-summary", "iv-month"};
        // With no tab allowed there is nothing to wait for, and the request checks below run at
        // once.
        if (shown >= 0)
            QVERIFY(r.waitShown(QLatin1String(loaded[shown])));
        if (!permissions.contains(u"guests.view"_s)) {
            // Without guests.view neither the guest list nor the reviews may ever be fetched.
            QCOMPARE(r.http().count("GET", kStay + u"/guests"_s), 0);
            QCOMPARE(r.http().count("GET", kStay + u"/reviews"_s), 0);
        }
        if (!permissions.contains(u"invoices.issue"_s))
            QCOMPARE(r.http().requestsTo("GET", kStay + u"/invoices"_s).size(), 0);
        // The heading stays "Guests" whichever tab shows.
        QCOMPARE(r.text(u"page-title"_s), en(u"nav_guests"_s));
    }

    // Switching tabs loads the tab again; a tab's button reads its name.
    void switchingTabs()
    {
        testrig::ScreenRig r;
        GuestsHub *hub = showHub(r, GuestsHub::invoices);
        QVERIFY(r.waitShown(u"iv-month"_s));
        QCOMPARE(spokenName(r.find(u"tab-reviews"_s)), en(u"nav_reviews"_s));
        r.click(u"tab-reviews"_s);
        QVERIFY(r.waitShown(u"rv-summary"_s));
        QCOMPARE(hub->tab(), int(GuestsHub::reviews));
        r.click(u"tab-directory"_s);
        QVERIFY(r.waitShown(u"guest-"_s + kNoted));
        r.click(u"tab-reviews"_s);
        QVERIFY(r.waitShown(u"rv-summary"_s));
        // Reviews were opened twice, so two GETs show that each visit reloads the tab instead of
        // reusing the first answer.
        QCOMPARE(r.http().count("GET", kStay + u"/reviews"_s), 2);
    }

    // A note saved from the guest's card reaches the server trimmed and shows as plain text;
    // a blank one clears the note.
    void noteSaved_data()
    {
        // typed goes into the note field, sent is the JSON value the PUT must carry, and shown is
        // the label text afterwards.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QJsonValue>("sent");
        QTest::addColumn<QString>("shown"); // "" for no note
        // Spaces around the text are trimmed before sending, while the tags and ampersand must
        // arrive and show unchanged.
        QTest::newRow("markup stays text")
            << "  <b>VIP</b> & late  " << QJsonValue(u"<b>VIP</b> & late"_s) << "<b>VIP</b> & late";
        // Only spaces trim to nothing, which goes out as JSON null and removes the note label.
        QTest::newRow("blank clears") << "   " << QJsonValue(QJsonValue::Null) << "";
    }

    void noteSaved()
    {
        QFETCH(QString, typed);
        QFETCH(QJsonValue, sent);
        QFETCH(QString, shown);
        testrig::ScreenRig r;
        showHub(r, GuestsHub::directory);
        const QString card = u"guest-"_s + kNoted;
        QVERIFY(r.waitShown(card));
        // The demo guest already has a note, so its label shows before any edit.
        QVERIFY(r.shown(u"guest-note-"_s + kNoted));
        QVERIFY(!spokenName(r.find(card)).isEmpty());
        r.click(card);
        QDialog *dialog = testrig::dialog(u"ops-dialog"_s);
        QVERIFY(dialog);
        const testrig::Probe in{dialog};
        auto *field = in.find<QPlainTextEdit>(u"gd-note"_s);
        QVERIFY(field);
        // The existing note is cleared first so the typed text replaces it rather than joining it.
        field->clear();
        in.type(u"gd-note"_s, typed);
        in.click(u"ops-dialog-save"_s);
        QVERIFY(QTest::qWaitFor([&] { return !dialog->isVisible(); }, 3000));
        QCOMPARE(r.http().count("PUT", kStay + u"/guests/note"_s), 1);
        const QJsonObject body = lastBody(r, "PUT", kStay + u"/guests/note"_s);
        QCOMPARE(body.value(u"guestKey"_s).toString(), kNoted);
        QCOMPARE(body.value(u"note"_s), sent);
        const QString noteKey = u"guest-note-"_s + kNoted;
        if (shown.isEmpty()) {
            // waitShown with false waits for the label to be gone.
            QVERIFY(r.waitShown(noteKey, false));
        } else {
            QVERIFY(QTest::qWaitFor([&] { return r.text(noteKey) == shown; }, 3000));
            // Plain-text format keeps the tags from being rendered as rich text.
            QCOMPARE(r.find<QLabel>(noteKey)->textFormat(), Qt::PlainText);
        }
    }

    // A refused note keeps the dialog open with the text, and says why.
    void refusedNote()
    {
        testrig::ScreenRig r;
        showHub(r, GuestsHub::directory);
        QVERIFY(r.waitShown(u"guest-"_s + kNoted));
        // The interception is set after the list has loaded, so only the note save meets the 403.
        r.http().intercept("PUT", kStay + u"/guests/note"_s,
                           CannedReply::error(403, u"FORBIDDEN"_s));
        r.click(u"guest-"_s + kNoted);
        QDialog *dialog = testrig::dialog(u"ops-dialog"_s);
        QVERIFY(dialog);
        const testrig::Probe in{dialog};
        in.find<QPlainTextEdit>(u"gd-note"_s)->clear();
        in.type(u"gd-note"_s, u"Late arrival"_s);
        in.click(u"ops-dialog-save"_s);
        // The rig's message holds the error shown to the member; the 403 reply maps to the
        // err_forbidden wording.
        QVERIFY(QTest::qWaitFor([&] { return !r.message().isEmpty(); }, 3000));
        QCOMPARE(r.message(), en(u"err_forbidden"_s));
        QVERIFY(dialog->isVisible());
        // The typed text survives the refusal so the member can try again without retyping.
        QCOMPARE(in.text(u"gd-note"_s), u"Late arrival"_s);
    }

    // A guest without a name shows its phone laid out left to right.
    void guestWithoutName()
    {
        // Arabic lays the screen out right to left, the case where the phone number needs its
        // direction mark.
        testrig::ScreenRig r({.language = u"ar"_s});
        showHub(r, GuestsHub::directory);
        const QString card = u"guest-g213550000111"_s;
        QVERIFY(r.waitShown(card));
        // The leading U+200E left-to-right mark keeps the plus sign ahead of the digits inside
        // right-to-left text.
        QCOMPARE(spokenName(r.find(card)), u"\u200E+213550000111"_s);
    }

    // A reply is posted once however fast Save is pressed, and shows in the list.
    void replyPostedOnce()
    {
        testrig::ScreenRig r;
        showHub(r, GuestsHub::reviews);
        QVERIFY(r.waitShown(u"review-reply-btn-rv-2"_s));
        // rv-2 has no reply yet, only the button to write one.
        QVERIFY(!r.shown(u"review-reply-rv-2"_s));
        QCOMPARE(spokenName(r.find(u"review-reply-btn-rv-2"_s)), en(u"rv_reply"_s));
        r.click(u"review-reply-btn-rv-2"_s);
        QDialog *dialog = testrig::dialog(u"ops-dialog"_s);
        QVERIFY(dialog);
        const testrig::Probe in{dialog};
        QCOMPARE(in.text(u"ops-dialog-save"_s), en(u"rv_send"_s));
        in.type(u"rv-reply"_s, u"Merci <3 & see you"_s);
        auto *save = in.find(u"ops-dialog-save"_s);
        // Two single clicks and a double click all land before the first request can answer; only
        // one POST may result.
        QTest::mouseClick(save, Qt::LeftButton);
        QTest::mouseClick(save, Qt::LeftButton);
        QTest::mouseDClick(save, Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return !dialog->isVisible(); }, 3000));
        QVERIFY(QTest::qWaitFor(
            [&] { return r.text(u"review-reply-rv-2"_s) == u"Merci <3 & see you"_s; }, 3000));
        QCOMPARE(r.http().count("POST", kStay + u"/reviews/rv-2/reply"_s), 1);
        QCOMPARE(lastBody(r, "POST", kStay + u"/reviews/rv-2/reply"_s).value(u"reply"_s).toString(),
                 u"Merci <3 & see you"_s);
        // The reply's angle bracket and ampersand must show literally, not as markup.
        QCOMPARE(r.find<QLabel>(u"review-reply-rv-2"_s)->textFormat(), Qt::PlainText);
    }

    // An empty reply is refused without a word or a request; the dialog stays open, and the
    // reply typed next is the only one sent.
    void emptyReply()
    {
        testrig::ScreenRig r;
        showHub(r, GuestsHub::reviews);
        QVERIFY(r.waitShown(u"review-reply-btn-rv-2"_s));
        r.click(u"review-reply-btn-rv-2"_s);
        QDialog *dialog = testrig::dialog(u"ops-dialog"_s);
        QVERIFY(dialog);
        const testrig::Probe in{dialog};
        // Whitespace alone counts as an empty reply.
        in.type(u"rv-reply"_s, u"   "_s);
        in.click(u"ops-dialog-save"_s);
        QVERIFY(dialog->isVisible());
        // Save stays enabled after the refusal so the next attempt can go through.
        QVERIFY(in.find(u"ops-dialog-save"_s)->isEnabled());
        QVERIFY(r.message().isEmpty());
        in.type(u"rv-reply"_s, u"Thanks"_s);
        in.click(u"ops-dialog-save"_s);
        QVERIFY(QTest::qWaitFor([&] { return !dialog->isVisible(); }, 3000));
        const QList<RecordedRequest> sent =
            r.http().requestsTo("POST", kStay + u"/reviews/rv-2/reply"_s);
        // Exactly one POST: the blank attempt sent nothing.
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().json().toObject().value(u"reply"_s).toString(), u"Thanks"_s);
        QVERIFY(r.message().isEmpty());
    }

    // Without "reviews.reply" there are no reply buttons; without "guests.reveal" no register.
    void rightsWithinTabs()
    {
        // With only guests.view the reviews and directory still show, but replying and the
        // register each need a right of their own.
        testrig::ScreenRig r({.start = false});
        r.startAs(u"RECEPTION"_s, {u"guests.view"_s});
        showHub(r, GuestsHub::reviews);
        QVERIFY(r.waitShown(u"review-rv-2"_s));
        QVERIFY(!r.shown(u"review-reply-btn-rv-2"_s));
        r.click(u"tab-directory"_s);
        QVERIFY(r.waitShown(u"guest-"_s + kNoted));
        QVERIFY(!r.shown(u"register-export"_s));
    }

    // The summary line of the reviews.
    void reviewsSummary_data()
    {
        QTest::addColumn<qint64>("unanswered");
        QTest::addColumn<QString>("text");
        // U+2066 and U+2069 isolate the average as left-to-right inside the sentence, so 4.5 keeps
        // its order whatever direction surrounds it.
        QTest::newRow("all answered") << qint64(0) << u"Average \u20664.5\u2069 from 3 reviews"_s;
        // A nonzero unanswered count adds a second clause after a middle dot.
        QTest::newRow("two unanswered")
            << qint64(2) << u"Average \u20664.5\u2069 from 3 reviews · 2 unanswered"_s;
    }

    void reviewsSummary()
    {
        QFETCH(qint64, unanswered);
        QFETCH(QString, text);
        testrig::ScreenRig r;
        ReviewsSummary summary;
        summary.count = 3;
        summary.average = 4.5;
        summary.unanswered = unanswered;
        // Calls the formatter directly with the rig's window as its widget, without showing any
        // tab.
        QCOMPARE(reviewsSummaryText(r.window.get(), summary), text);
    }

    // The register: the window around the property's today, saved with the byte-order mark, a
    // bare header, the unit in the UI language and formula-like cells neutralised; a cancelled
    // save dialog is no error; test mode refuses to save, and says so.
    void registerExport_data()
    {
        // answer drives the fake save dialog: save gives a path in the temporary folder, cancel
        // gives no path, and an empty answer installs no dialog handler, where the test mode
        // refuses with err_generic.
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("message");
        QTest::newRow("saved") << "save"
                               << "";
        QTest::newRow("cancelled") << "cancel"
                                   << "";
        QTest::newRow("test mode") << "" << en(u"err_generic"_s);
    }

    void registerExport()
    {
        QFETCH(QString, answer);
        QFETCH(QString, message);
        QTemporaryDir folder;
        QString suggested;
        std::optional<testrig::SaveDialogAnswer> answering;
        // The handler lives in an optional declared before the rig, so it outlives the rig; it
        // records the suggested name and answers as the row says.
        if (!answer.isEmpty())
            answering.emplace([&](const QString &name) -> std::optional<QString> {
                suggested = name;
                if (answer == u"cancel")
                    return std::nullopt;
                return folder.filePath(name);
            });
        testrig::ScreenRig r;
        // Seeds the development server's register, through its /dev route and before the hub
        // loads, with one entry whose name, nationality and ID number begin with =, + and -, and
        // whose unit has an English name.
        testing::run(r.client->putJson(
            u"/dev/guest-register"_s,
            QJsonDocument::fromJson(R"({"entries": [{"bookingNumber": 7, "unitName": "جناح",
                "unitNameI18n": {"en": "Suite"}, "checkIn": "2025-06-01", "checkOut": "2025-06-03",
                "fullName": "=cmd|' /C calc'!A0", "birthDate": "1990-01-01", "nationality": "+DZ",
                "idType": "ID_CARD", "idNumber": "-12"}]})")
                .object()));
        showHub(r, GuestsHub::directory);
        QVERIFY(r.waitShown(u"register-export"_s));
        QCOMPARE(spokenName(r.find(u"register-export"_s)), en(u"nav_register"_s));
        r.click(u"register-export"_s);
        // The button is given back once the export has ended.
        QVERIFY(QTest::qWaitFor(
            [&] {
                // Both conditions together, one register fetch and a re-enabled button, mark the
                // end of the export in every row.
                return r.http().requestsTo("GET", kStay + u"/guest-register"_s).size() == 1 &&
                       r.find(u"register-export"_s)->isEnabled();
            },
            3000));
        QCOMPARE(r.message(), message);
        // The request must span 30 days either side of the property's today: with today as day N,
        // from is ymdOf(N - 30) and to is ymdOf(N + 30).
        const qint64 today = dayNumber(r.stay->propertyToday());
        QCOMPARE(rangeOf(r.http().requestsTo("GET", kStay + u"/guest-register"_s).first()),
                 ymdOf(today - 30) + u".."_s + ymdOf(today + 30));
        // With no dialog handler nothing was saved, so there is no file to inspect.
        if (answer.isEmpty())
            return;
        QCOMPARE(suggested, u"guest-register.csv"_s);
        QFile file(folder.filePath(suggested));
        // A cancelled dialog must leave no file at the suggested name.
        QCOMPARE(file.exists(), answer == u"save");
        if (answer != u"save")
            return;
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The file must open with the UTF-8 mark bytes EF BB BF followed by the unquoted column
        // names.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"
                                 "bookingNumber,unitName,checkIn,checkOut,fullName,birthDate,"
                                 "nationality,idType,idNumber\n"));
        // Every data cell is quoted, the unit takes its English name Suite, and cells beginning
        // with =, + or - gain a leading apostrophe.
        QVERIFY(bytes.contains("\"7\",\"Suite\",\"2025-06-01\",\"2025-06-03\","
                               "\"'=cmd|' /C calc'!A0\",\"1990-01-01\",\"'+DZ\",\"ID_CARD\","
                               "\"'-12\"\n"));
    }

    // The invoices tab asks up to the month's last day and steps across the years' ends.
    void invoiceMonths_data()
    {
        // at fixes the rig's clock, press optionally names a month button to click, and asked is
        // the range the last invoices request must carry.
        QTest::addColumn<QDateTime>("at");
        QTest::addColumn<QString>("press");
        QTest::addColumn<QString>("asked");
        QTest::newRow("february") << QDateTime(QDate(2025, 2, 10), QTime(9, 0), Qt::UTC) << ""
                                  << "2025-02-01..2025-02-28";
        // 2024 is a leap year, so February ends on the 29th.
        QTest::newRow("leap february") << QDateTime(QDate(2024, 2, 10), QTime(9, 0), Qt::UTC) << ""
                                       << "2024-02-01..2024-02-29";
        QTest::newRow("back from january")
            << QDateTime(QDate(2025, 1, 10), QTime(9, 0), Qt::UTC) << "iv-prev"
            << "2024-12-01..2024-12-31";
        QTest::newRow("on from december")
            << QDateTime(QDate(2024, 12, 10), QTime(9, 0), Qt::UTC) << "iv-next"
            << "2025-01-01..2025-01-31";
    }

    void invoiceMonths()
    {
        QFETCH(QDateTime, at);
        QFETCH(QString, press);
        QFETCH(QString, asked);
        // The clock lambda makes the hub's current month come from at rather than the real time.
        testrig::ScreenRig r({.clock = [at] { return at; }});
        showHub(r, GuestsHub::invoices);
        QVERIFY(r.waitShown(u"iv-month"_s));
        if (!press.isEmpty()) {
            r.click(press);
            // A second GET shows the button moved the month; the first came from opening the tab.
            QVERIFY(QTest::qWaitFor(
                [&] { return r.http().requestsTo("GET", kStay + u"/invoices"_s).size() == 2; },
                2000));
            QVERIFY(r.waitShown(u"iv-month"_s));
        }
        QCOMPARE(rangeOf(r.http().requestsTo("GET", kStay + u"/invoices"_s).last()), asked);
    }

    // An invoice's card shows its code, booking number and guest, and its total; a month with a
    // row that lacks its total shows the error view and none of its rows.
    void invoiceRows_data()
    {
        // Each expected entry packs the invoice id, the heading line and the total in minor units,
        // split on the bar.
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QStringList>("headings"); // by card, in order; empty: the error view
        // A null guest name leaves the heading's last part empty, and a zero total still shows.
        QTest::newRow("read")
            << R"([{"id": "iv-1", "code": "F-1", "bookingNumber": 1042, "guestName": "Amina",
                    "totalMinor": 125000, "bookingId": "b-1"},
                   {"id": "iv-2", "code": "F-2", "bookingNumber": 7, "guestName": null,
                    "totalMinor": 0}])"
            << QStringList{u"iv-1|F-1 · #1042 · Amina|125000"_s, u"iv-2|F-2 · #7 · |0"_s};
        // The second row lacks totalMinor, which turns the whole month into the error view.
        QTest::newRow("a row without its total")
            << R"([{"id": "iv-1", "code": "F-1", "bookingNumber": 1, "totalMinor": 100},
                   {"id": "iv-2", "code": "F-2", "bookingNumber": 2}])"
            << QStringList{};
    }

    void invoiceRows()
    {
        QFETCH(QString, rows);
        QFETCH(QStringList, headings);
        testrig::ScreenRig r;
        // The canned array answers every invoices request, whatever month is asked.
        r.http().intercept("GET", kStay + u"/invoices"_s,
                           CannedReply::ok(QJsonDocument::fromJson(rows.toUtf8()).array()));
        GuestsHub *hub = showHub(r, GuestsHub::invoices);
        if (headings.isEmpty()) {
            QVERIFY(r.waitShown(u"ops-load-error"_s));
            QVERIFY(!r.shown(u"invoice-iv-1"_s));
            return;
        }
        for (const QString &expected : headings) {
            const QStringList parts = expected.split(u'|');
            QVERIFY(r.waitShown(u"invoice-"_s + parts[0]));
            const QList<QLabel *> labels =
                r.find(u"invoice-"_s + parts[0])->findChildren<QLabel *>();
            // The heading is sought among all the card's labels, wherever it is placed.
            QVERIFY(std::any_of(labels.cbegin(), labels.cend(),
                                [&](const QLabel *l) { return l->text() == parts[1]; }));
            // Totals are compared with money() applied to the minor units, so the expectation
            // follows the hub's own money formatting.
            QCOMPARE(r.text(u"invoice-total-"_s + parts[0]), money(hub, parts[2].toLongLong()));
        }
    }

    // Printing fetches the booking's invoice: test mode does not print and says so; a refused
    // invoice says why; the button is given back either way.
    void printInvoice_data()
    {
        // Status 0 leaves the booking request alone, so the message comes from the test mode
        // refusing to print.
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("test mode") << 0 << en(u"err_generic"_s);
        QTest::newRow("refused") << 403 << en(u"err_forbidden"_s);
    }

    void printInvoice()
    {
        QFETCH(int, status);
        QFETCH(QString, message);
        testrig::ScreenRig r;
        showHub(r, GuestsHub::invoices);
        QVERIFY(r.waitShown(u"iv-month"_s));
        // When the current month has no invoices, step back one month so there is a card to print
        // from.
        if (r.shown(u"iv-none"_s)) {
            r.click(u"iv-prev"_s);
            QVERIFY(QTest::qWaitFor(
                [&] { return r.shown(u"iv-month"_s) && !r.shown(u"iv-none"_s); }, 3000));
        }
        // Lists invoices straight from the API over a wide date range, then picks the first whose
        // print button is on screen.
        const QList<QJsonObject> rows = testing::run(
            r.api->ops()->invoices(u"org-yasmine"_s, u"2000-01-01"_s, u"2100-01-01"_s));
        QString shownId;
        for (const QJsonObject &row : rows) {
            if (r.shown(u"invoice-print-"_s + row.value(u"id"_s).toString())) {
                shownId = row.value(u"id"_s).toString();
                break;
            }
        }
        QVERIFY(!shownId.isEmpty());
        QCOMPARE(spokenName(r.find(u"invoice-print-"_s + shownId)), en(u"rp_pdf"_s));
        if (status)
            r.http().intercept("GET", kStay + u"/bookings/*"_s,
                               CannedReply::error(status, u"FORBIDDEN"_s));
        r.click(u"invoice-print-"_s + shownId);
        QVERIFY(QTest::qWaitFor([&] { return !r.message().isEmpty(); }, 3000));
        QCOMPARE(r.message(), message);
        // Exactly one booking fetch per click, in both rows.
        QCOMPARE(r.http().requestsTo("GET", kStay + u"/bookings/*"_s).size(), 1);
        QVERIFY(r.find(u"invoice-print-"_s + shownId)->isEnabled());
    }

    // The home screen's pages open the reports page and the hub on their own tab.
    void homePages_data()
    {
        QTest::addColumn<int>("page");
        // page is a StayPage value and tab the hub tab expected for it.
        QTest::addColumn<int>("tab"); // -1: the reports page
        QTest::newRow("guests") << int(StayPage::guests) << int(GuestsHub::directory);
        QTest::newRow("reviews") << int(StayPage::reviews) << int(GuestsHub::reviews);
        QTest::newRow("invoices") << int(StayPage::invoices) << int(GuestsHub::invoices);
        QTest::newRow("reports") << int(StayPage::reports) << -1;
    }

    void homePages()
    {
        QFETCH(int, page);
        QFETCH(int, tab);
        testrig::ScreenRig r;
        HomeContext home;
        home.stay = r.stay.get();
        // Built from a HomeContext with only the stay controller set and a null parent.
        QWidget *shown = makeHomePage(StayPage(page), home, nullptr);
        r.show(shown);
        // Reports is not a hub tab: it gets its own page class, confirmed once its occupancy
        // figure shows.
        if (tab < 0) {
            QVERIFY(qobject_cast<StayReportsPage *>(shown));
            QVERIFY(r.waitShown(u"kpi-occupancy"_s));
            return;
        }
        auto *hub = qobject_cast<GuestsHub *>(shown);
        QVERIFY(hub);
        QCOMPARE(hub->tab(), tab);
        QCOMPARE(r.text(u"page-title"_s), en(u"nav_guests"_s));
    }

    // The rows come from the rig, one per language and theme, read below as language and dark.
    void screenshots_data() { testrig::screenshotRows(); }

    void screenshots()
    {
        QFETCH(QString, language);
        QFETCH(bool, dark);
        testrig::ScreenRig r({.language = language, .dark = dark, .size = QSize(1000, 1200)});
        showHub(r, GuestsHub::directory);
        QVERIFY(r.waitShown(u"guest-"_s + kNoted));
        // Each tab is captured only after its keyed widget shows, so the picture holds loaded
        // data.
        r.screenshot(u"guests-directory"_s);
        r.click(u"tab-reviews"_s);
        QVERIFY(r.waitShown(u"rv-summary"_s));
        r.screenshot(u"guests-reviews"_s);
        r.click(u"tab-invoices"_s);
        QVERIFY(r.waitShown(u"iv-month"_s));
        r.screenshot(u"guests-invoices"_s);
    }
};

// QTEST_MAIN supplies main, creating the application object the widgets need and then running the
// slots in order.
QTEST_MAIN(TestGuestsHub)
#include "tst_guests_hub.moc"
