/*
 * Drives the rooms hub through a ScreenRig, which holds a development server, a signed-in client
 * and a log of every HTTP request. Each test opens the hub on a tab with open(), presses widgets
 * by their object names, and then checks two things: the recorded requests, as counts and as JSON
 * bodies read back through lastBody(), and the text, visibility or enabled state of the widgets
 * that follow. Forms are reached through form(), which wraps the dialog named "ops-dialog" in a
 * Probe. Tests that hold a request call holdNext before the press that sends it and releaseHeld
 * later, so the state while a request is under way can be checked. Expected wording comes from the
 * English ops strings table through en().
 */
#include "l10n/tables/ops_strings.h"
#include "support/screen_rig.h"
#include "theme/qm_card.h"
#include "theme/qm_theme.h"
#include "ui/home/home_pages.h"
#include "ui/kit/busy_button.h"
#include "ui/kit/lazy_rows.h"
#include "ui/kit/net_photo.h"
#include "ui/ops/rooms/issues_tab.h"
#include "ui/ops/rooms/rooms_page.h"
#include "ui/ops/rooms/rooms_tab.h"
#include "ui/ops/rooms/tasks_tab.h"

#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QJsonArray>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

// The rooms hub on the signed-in development server: the counts each room button sends, one
// change of a unit at a time, the task and issue forms and what they send, the photo limit with
// uploads on their way, the resolve note, the buttons each permission shows, and the three tabs
// as a person sees them.
class TestRoomsPage : public QObject
{
    Q_OBJECT

    const QString kOrg = QStringLiteral("/organizations/org-yasmine/stay");

    // Reads the English text for a key from the ops strings table, so the expectations follow the
    // table instead of repeating its wording.
    static QString en(const char *key)
    {
        return OpsStrings::forLanguage(QStringLiteral("en"))(QLatin1String(key));
    }

    // Encodes an 8×8 image filled with pixel value 0 as PNG bytes; the QBuffer writes straight
    // into the returned array.
    static QByteArray png()
    {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(0);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }

    // Completes at once with the PNG under the name "leak.png". It never yields an empty optional,
    // so every press of a photo button here starts an upload.
    static QCoro::Task<std::optional<PickedImage>> picked()
    {
        co_return PickedImage{QStringLiteral("leak.png"), png()};
    }

    // The hub on a tab, with a picker that gives an image at once.
    static RoomsPage *open(testrig::ScreenRig &r, RoomsPage::Tab tab, const QString &waitFor)
    {
        // The third argument is the image picker. The lambda makes a new task on each call, so
        // each photo press gets its own image.
        auto *page = new RoomsPage(r.stay.get(), nullptr, [] { return picked(); });
        r.show(page);
        // The hub opens on its rooms tab, so only the other two tabs need their tab button
        // clicked.
        if (tab != RoomsPage::rooms)
            r.click(QLatin1String(tab == RoomsPage::tasks ? "tab-tasks" : "tab-issues"));
        // QVERIFY can only be used in a function returning void, so this pointer-returning helper
        // stops the whole run with qFatal when the awaited key never shows.
        if (!r.waitShown(waitFor))
            qFatal("the tab did not load: %s", qPrintable(waitFor));
        return page;
    }

    // Clicks the opener and returns a Probe built on the dialog named "ops-dialog", so the form's
    // fields and buttons are found in that dialog.
    static testrig::Probe form(testrig::ScreenRig &r, const QString &opener)
    {
        r.click(opener);
        // The dialog is looked up by object name after the click. A missing form aborts through
        // qFatal for the same reason as in open().
        QDialog *dialog = testrig::dialog(QStringLiteral("ops-dialog"));
        if (!dialog)
            qFatal("no form after %s", qPrintable(opener));
        return testrig::Probe{dialog};
    }

    // Counts a form as open only while a top-level widget named ops-dialog is visible. A dialog
    // that is hidden but still alive reads as closed, and that is how a closed form is detected.
    static bool dialogShown()
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->objectName() == u"ops-dialog" && w->isVisible())
                return true;
        }
        return false;
    }

    // Returns false both for a missing button and for a disabled one, so an absent button never
    // passes as usable.
    static bool enabled(const testrig::Probe &p, const QString &key)
    {
        auto *button = p.find<QAbstractButton>(key);
        return button && button->isEnabled();
    }

    // The path is taken relative to kOrg. Only the most recent matching request counts. When none
    // was sent, the result is an empty object, which fails any comparison with an expected
    // non-empty body.
    QJsonObject lastBody(testrig::ScreenRig &r, const QByteArray &method, const QString &path)
    {
        const QList<RecordedRequest> sent = r.http().requestsTo(method, kOrg + path);
        return sent.isEmpty() ? QJsonObject() : sent.last().json().toObject();
    }

private Q_SLOTS:
    // Each row sets the unit's quantity and its cleaning and dirty counts, then presses one
    // button; clean is what remains. For example, "mark dirty" with quantity 4, cleaning 1 and
    // dirty 1 has 2 clean rooms, and moving one of them to dirty sends cleaning 1 and dirty 2.
    void roomButtons_data()
    {
        QTest::addColumn<qint64>("quantity");
        QTest::addColumn<qint64>("cleaning");
        QTest::addColumn<qint64>("dirty");
        QTest::addColumn<QString>("button");      // dirty, start or done
        QTest::addColumn<qint64>("sentCleaning"); // -1: the button is disabled
        QTest::addColumn<qint64>("sentDirty");
        QTest::newRow("mark dirty")
            << qint64(4) << qint64(1) << qint64(1) << "dirty" << qint64(1) << qint64(2);
        // Quantity 2 with 1 cleaning and 1 dirty leaves 0 clean rooms, so there is nothing to mark
        // dirty.
        QTest::newRow("mark dirty without a clean room")
            << qint64(2) << qint64(1) << qint64(1) << "dirty" << qint64(-1) << qint64(-1);
        // Start moves one dirty room into cleaning: cleaning 1 and dirty 1 become cleaning 2 and
        // dirty 0.
        QTest::newRow("start") << qint64(3) << qint64(1) << qint64(1) << "start" << qint64(2)
                               << qint64(0);
        QTest::newRow("start without a dirty room")
            << qint64(3) << qint64(2) << qint64(0) << "start" << qint64(-1) << qint64(-1);
        // Done takes from cleaning before dirty: cleaning 2 and dirty 3 become 1 and 3. When
        // nothing is being cleaned, 0 and 3 become 0 and 2. With one of each, 1 and 1 become 0 and
        // 1.
        QTest::newRow("done takes a room being cleaned first")
            << qint64(6) << qint64(2) << qint64(3) << "done" << qint64(1) << qint64(3);
        QTest::newRow("done takes a dirty room when none is being cleaned")
            << qint64(6) << qint64(0) << qint64(3) << "done" << qint64(0) << qint64(2);
        QTest::newRow("done with one of each")
            << qint64(2) << qint64(1) << qint64(1) << "done" << qint64(0) << qint64(1);
        QTest::newRow("done with nothing to finish")
            << qint64(2) << qint64(0) << qint64(0) << "done" << qint64(-1) << qint64(-1);
    }

    // Each button sends the unit's new absolute counts from those shown; the tab then shows the
    // server's counts. A button whose move is not possible is disabled.
    void roomButtons()
    {
        QFETCH(qint64, quantity);
        QFETCH(qint64, cleaning);
        QFETCH(qint64, dirty);
        QFETCH(QString, button);
        QFETCH(qint64, sentCleaning);
        QFETCH(qint64, sentDirty);
        testrig::ScreenRig r;
        // The counts are set on the server before the page opens, so the first load already shows
        // them.
        r.server->market().setUnitQuantity(QStringLiteral("unit-101"), quantity);
        r.server->market().setHousekeeping(QStringLiteral("unit-101"), cleaning, dirty);
        auto *page = open(r, RoomsPage::rooms, QStringLiteral("room-unit-101"));
        // Builds keys such as "room-start-unit-101" from the row's button word.
        const QString key = QStringLiteral("room-") + button + QStringLiteral("-unit-101");
        const QString path = QStringLiteral("/units/unit-101/housekeeping");
        // For a disabled button, a raw mouse click and a 50 ms wait give any send time to happen;
        // the PUT count must still be 0.
        if (sentCleaning < 0) {
            QVERIFY(!enabled(r, key));
            QTest::mouseClick(r.find(key), Qt::LeftButton);
            QTest::qWait(50);
            QCOMPARE(r.http().count("PUT", kOrg + path), 0);
            return;
        }
        r.click(key);
        // Waits for exactly one PUT before reading its body.
        QVERIFY(QTest::qWaitFor([&] { return r.http().count("PUT", kOrg + path) == 1; }, 3000));
        // The body carries the two absolute counts and no delta; the clean count is never sent.
        QCOMPARE(lastBody(r, "PUT", path), (QJsonObject{{QStringLiteral("cleaning"), sentCleaning},
                                                        {QStringLiteral("dirty"), sentDirty}}));
        // The clean count is derived as, for example, "start" on quantity 3: 3 − 2 − 0 = 1.
        const qint64 clean = quantity - sentCleaning - sentDirty;
        // Builds a pill's expected text as the English label, a space and the number.
        const auto pill = [](const char *key, qint64 n) {
            return en(key) + QLatin1Char(' ') + QString::number(n);
        };
        // The server's counts, once the tab has loaded again.
        QVERIFY(QTest::qWaitFor(
            [&] {
                return r.text(QStringLiteral("room-clean-unit-101")) == pill("rm_clean", clean) &&
                       r.text(QStringLiteral("room-cleaning-unit-101")) ==
                           pill("rm_cleaning", sentCleaning) &&
                       r.text(QStringLiteral("room-dirty-count-unit-101")) ==
                           pill("rm_dirty", sentDirty);
            },
            3000));
        // The static_cast is unchecked, so it relies on the hub still showing its rooms tab here.
        QCOMPARE(static_cast<RoomsTab *>(page->view())->version(), 1);
    }

    // While a unit's change is on its way its three buttons are off: a second press sends
    // nothing. A refused change leaves the counts and gives the buttons back.
    void oneChangeOfAUnitAtATime()
    {
        testrig::ScreenRig r;
        // Quantity 4 with 1 cleaning and 2 dirty leaves 1 clean room, so all three buttons start
        // enabled.
        r.server->market().setUnitQuantity(QStringLiteral("unit-101"), 4);
        r.server->market().setHousekeeping(QStringLiteral("unit-101"), 1, 2);
        open(r, RoomsPage::rooms, QStringLiteral("room-unit-101"));
        const QString path = kOrg + QStringLiteral("/units/unit-101/housekeeping");
        // Both are set before the press. The intercept makes the reply a 403, and holdNext keeps
        // that reply back, so the buttons can be inspected while the change is under way.
        r.http().intercept("PUT", path, CannedReply::error(403, QStringLiteral("FORBIDDEN")));
        r.http().holdNext("PUT", path);
        r.click(QStringLiteral("room-done-unit-101"));
        // A held count of 1 shows that the PUT has left.
        QVERIFY(QTest::qWaitFor([&] { return r.http().heldCount() == 1; }, 3000));
        for (const char *key : {"room-dirty-unit-101", "room-start-unit-101", "room-done-unit-101"})
            QVERIFY2(!enabled(r, QLatin1String(key)), key);
        // Two more raw clicks while the change is held. The later PUT count of 1 shows they sent
        // nothing.
        QTest::mouseClick(r.find(QStringLiteral("room-done-unit-101")), Qt::LeftButton);
        QTest::mouseClick(r.find(QStringLiteral("room-start-unit-101")), Qt::LeftButton);
        // Another unit is not held up.
        QVERIFY(enabled(r, QStringLiteral("room-dirty-unit-102")));
        // Lets the held 403 come back.
        r.http().releaseHeld();
        QVERIFY(QTest::qWaitFor([&] { return !r.message().isEmpty(); }, 3000));
        QCOMPARE(r.message(), en("err_forbidden"));
        QCOMPARE(r.http().count("PUT", path), 1);
        // Cleaning still reads 1, the count from before the refused change; done would have sent
        // cleaning 0 and dirty 2.
        QCOMPARE(r.text(QStringLiteral("room-cleaning-unit-101")),
                 en("rm_cleaning") + QStringLiteral(" 1"));
        for (const char *key : {"room-dirty-unit-101", "room-start-unit-101", "room-done-unit-101"})
            QVERIFY2(enabled(r, QLatin1String(key)), key);
        // Once the refusal is handled, the done button's text is the rm_clean label again.
        QCOMPARE(r.find<BusyButton>(QStringLiteral("room-done-unit-101"))->text(), en("rm_clean"));
    }

    // The card of a unit: its name and quantity, today's movements, and the maintenance pill
    // only when rooms are out of service. A property without units shows no card.
    void roomCards()
    {
        testrig::ScreenRig r;
        // Quantity 3 is what the card's name line must end with, after " · ".
        r.server->market().setUnitQuantity(QStringLiteral("unit-a2"), 3);
        RoomsPage *hub = open(r, RoomsPage::rooms, QStringLiteral("rooms-list"));
        // Cards are made near the view only: the card is scrolled to.
        QVERIFY(hub->findChild<LazyRows *>(QStringLiteral("rooms-list"))
                    ->reveal(QStringLiteral("unit-a2")));
        QVERIFY(r.waitShown(QStringLiteral("room-unit-a2")));
        // The card's name line is the unit's name and its quantity joined by " · ".
        QVERIFY(r.text(QStringLiteral("room-name-unit-a2")).endsWith(u" · 3"));
        QVERIFY(r.text(QStringLiteral("room-today-unit-a2")).startsWith(u"Arrivals "));
        QVERIFY(r.text(QStringLiteral("room-today-unit-a2")).contains(u" · Departures "));
        QCOMPARE(r.text(QStringLiteral("room-maint-unit-a2")),
                 en("rm_maint") + QStringLiteral(" 1"));
        QVERIFY(r.shown(QStringLiteral("room-unit-101")));
        QVERIFY(!r.shown(QStringLiteral("room-maint-unit-101")));
        // The spoken name of the start button is "– ", the cleaning label, " · " and the unit's
        // name. The name is the first " · " section of the card's name text with the U+2068 and
        // U+2069 isolate marks removed, so neither the quantity nor the marks are spoken.
        QCOMPARE(r.find(QStringLiteral("room-start-unit-101"))->accessibleName(),
                 QStringLiteral("– ") + en("rm_cleaning") + QStringLiteral(" · ") +
                     r.text(QStringLiteral("room-name-unit-101"))
                         .section(QStringLiteral(" · "), 0, 0)
                         .remove(QChar(0x2068))
                         .remove(QChar(0x2069)));

        // A second rig whose rooms list comes back as an empty array. The page is built directly
        // instead of through open(), because no unit card will show.
        testrig::ScreenRig empty;
        empty.http().intercept("GET", kOrg + QStringLiteral("/rooms"),
                               CannedReply::ok(QJsonArray()));
        auto *page = new RoomsPage(empty.stay.get());
        empty.show(page);
        QVERIFY(empty.waitShown(QStringLiteral("rooms-list")));
        // An empty list counts as a successful load: it has no cards and shows no load error.
        QVERIFY(empty.find(QStringLiteral("rooms-list"))->findChildren<QmCard *>().isEmpty());
        QVERIFY(!empty.shown(QStringLiteral("ops-load-error")));
    }

    // English and French see the units by their name in that language, on the room cards and
    // in the unit lists of both forms, as on every other page; Arabic sees the Arabic name.
    void unitNamesInTheUiLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("other"); // a name of another language, nowhere to be seen
        QTest::newRow("ar") << "ar" << u"غرفة مزدوجة 101"_s << u"Double room 101"_s;
        QTest::newRow("fr") << "fr" << u"Chambre double 101"_s << u"غرفة مزدوجة 101"_s;
        QTest::newRow("en") << "en" << u"Double room 101"_s << u"غرفة مزدوجة 101"_s;
    }

    // The card must show this language's name and must not contain the name of the other language.
    void unitNamesInTheUiLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, name);
        QFETCH(QString, other);
        testrig::ScreenRig r({.language = language});
        open(r, RoomsPage::rooms, u"room-unit-101"_s);
        const QString card = r.text(u"room-name-unit-101"_s);
        QVERIFY2(card.contains(name) && !card.contains(other), qPrintable(card));
        QVERIFY(r.find(u"room-done-unit-101"_s)->accessibleName().endsWith(name));

        // Switches tab, opens that tab's form, reads the text of the unit entry whose data is
        // "unit-101", then closes the dialogs. A missing opener returns a "<no …>" text that fails
        // the comparison instead of aborting the run.
        const auto unitEntry = [&](const char *tab, const char *opener, const char *choice) {
            r.click(QLatin1String(tab));
            if (!r.waitShown(QLatin1String(opener)))
                return QStringLiteral("<no %1>").arg(QLatin1String(opener));
            const testrig::Probe f = form(r, QLatin1String(opener));
            auto *units = f.find<QComboBox>(QLatin1String(choice));
            // findData gives -1 when no entry holds unit-101, and itemText(-1) is then empty, so
            // the comparison fails.
            const QString text = units->itemText(units->findData(u"unit-101"_s));
            testrig::closeDialogs();
            return text;
        };
        QCOMPARE(unitEntry("tab-tasks", "tk-new", "tk-unit"), name);
        QCOMPARE(unitEntry("tab-issues", "mt-new", "mt-unit"), name);
    }

    // Each row lists the member's permissions and which of four buttons must show. For example,
    // the housekeeper's housekeeping.work grants start and finish, and maintenance.report grants
    // the new-report button.
    void rights_data()
    {
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<bool>("newTask");
        QTest::addColumn<bool>("startFinish");
        QTest::addColumn<bool>("report");
        QTest::addColumn<bool>("manageIssues");
        const QString view = QStringLiteral("rooms.view");
        QTest::newRow("viewer") << QStringList{view} << false << false << false << false;
        QTest::newRow("housekeeper") << QStringList{view, QStringLiteral("housekeeping.work"),
                                                    QStringLiteral("maintenance.report")}
                                     << false << true << true << false;
        // tasks.manage alone offers the new-task button but neither start nor finish.
        QTest::newRow("task manager without housekeeping")
            << QStringList{view, QStringLiteral("tasks.manage")} << true << false << false << false;
        QTest::newRow("maintenance manager")
            << QStringList{view, QStringLiteral("maintenance.manage")} << false << false << false
            << true;
    }

    // Each button is offered only to a member who holds its permission.
    void rights()
    {
        QFETCH(QStringList, permissions);
        QFETCH(bool, newTask);
        QFETCH(bool, startFinish);
        QFETCH(bool, report);
        QFETCH(bool, manageIssues);
        // The rig is built with start off and then started with startAs, under the HOUSEKEEPING
        // role and the row's permissions.
        testrig::ScreenRig r({.start = false});
        r.startAs(QStringLiteral("HOUSEKEEPING"), permissions);
        open(r, RoomsPage::tasks, QStringLiteral("task-task-1"));
        QCOMPARE(r.shown(QStringLiteral("tk-new")), newTask);
        // task-1 is checked for its start button and task-2 for its finish button, so both buttons
        // of the pair are covered.
        QCOMPARE(r.shown(QStringLiteral("task-start-task-1")), startFinish);
        QCOMPARE(r.shown(QStringLiteral("task-finish-task-2")), startFinish);
        r.click(QStringLiteral("tab-issues"));
        QVERIFY(r.waitShown(QStringLiteral("issue-issue-4")));
        QCOMPARE(r.shown(QStringLiteral("mt-new")), report);
        QCOMPARE(r.shown(QStringLiteral("issue-progress-issue-4")), manageIssues);
        QCOMPARE(r.shown(QStringLiteral("issue-resolve-issue-3")), manageIssues);
    }

    // Start and Finish move a task along and the list loads again; another member's task is
    // refused to a member who does not manage the tasks.
    void startAndFinish()
    {
        testrig::ScreenRig r;
        open(r, RoomsPage::tasks, QStringLiteral("task-task-1"));
        // A task's details line reads kind · unit name · status · assignee, and the tk_auto text
        // stands in the assignee's place for task-1. task-3 has no unit part.
        QCOMPARE(r.text(QStringLiteral("task-details-task-1")),
                 en("tk_k_CLEANING") + QStringLiteral(" · Double room 103 · ") + en("tk_s_TODO") +
                     QStringLiteral(" · ") + en("tk_auto"));
        QCOMPARE(r.text(QStringLiteral("task-details-task-3")),
                 en("tk_k_LAUNDRY") + QStringLiteral(" · ") + en("tk_s_TODO") +
                     QStringLiteral(" · Samira Haddad"));
        QVERIFY(!r.shown(QStringLiteral("task-task-5"))); // done: not open
        // Start sends DOING and the reloaded row then offers finish.
        r.click(QStringLiteral("task-start-task-1"));
        QVERIFY(r.waitShown(QStringLiteral("task-finish-task-1")));
        QCOMPARE(lastBody(r, "PUT", QStringLiteral("/tasks/task-1")),
                 (QJsonObject{{QStringLiteral("status"), QStringLiteral("DOING")}}));
        r.click(QStringLiteral("task-finish-task-1"));
        // Passing false waits for the task to disappear: a DONE task leaves the open list.
        QVERIFY(r.waitShown(QStringLiteral("task-task-1"), false));
        QCOMPARE(lastBody(r, "PUT", QStringLiteral("/tasks/task-1")),
                 (QJsonObject{{QStringLiteral("status"), QStringLiteral("DONE")}}));

        // A housekeeping member without tasks.manage tries to start task-3. The server refuses
        // with forbidden, one PUT is counted, and the button stays enabled for the member.
        testrig::ScreenRig staff({.start = false});
        staff.startAs(QStringLiteral("HOUSEKEEPING"),
                      {QStringLiteral("rooms.view"), QStringLiteral("housekeeping.work")});
        open(staff, RoomsPage::tasks, QStringLiteral("task-task-3"));
        staff.click(QStringLiteral("task-start-task-3"));
        QVERIFY(QTest::qWaitFor([&] { return !staff.message().isEmpty(); }, 3000));
        QCOMPARE(staff.message(), en("err_forbidden"));
        QVERIFY(enabled(staff, QStringLiteral("task-start-task-3")));
        QCOMPARE(staff.http().count("PUT", kOrg + QStringLiteral("/tasks/task-3")), 1);
    }

    // Kind indices map as seen in the rows: 0 is CLEANING, 1 is INSPECTION and 2 is LAUNDRY.
    void newTask_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("kind");         // index in the kinds
        QTest::addColumn<QList<int>>("units"); // unit entries chosen in turn (0: "—")
        QTest::addColumn<QJsonObject>("body"); // empty: refused in the form
        // A single space trims to an empty title, so the form refuses it.
        QTest::newRow("one space") << " " << 0 << QList<int>{} << QJsonObject();
        QTest::newRow("one letter, no unit")
            << "a" << 0 << QList<int>{}
            << QJsonObject{{QStringLiteral("kind"), QStringLiteral("CLEANING")},
                           {QStringLiteral("title"), QStringLiteral("a")}};
        QTest::newRow("trimmed, with a unit")
            << "  Fold the linen " << 2 << QList<int>{1}
            << QJsonObject{{QStringLiteral("kind"), QStringLiteral("LAUNDRY")},
                           {QStringLiteral("title"), QStringLiteral("Fold the linen")},
                           {QStringLiteral("unitId"), QStringLiteral("unit-101")}};
        // Choosing unit index 2 and then 0 ends on "—", so the body has no unitId key at all.
        QTest::newRow("a unit, then none again")
            << "Check the safe" << 1 << QList<int>{2, 0}
            << QJsonObject{{QStringLiteral("kind"), QStringLiteral("INSPECTION")},
                           {QStringLiteral("title"), QStringLiteral("Check the safe")}};
    }

    // The create-task body: the trimmed title, the kind, and the unit only when one is chosen
    // (never a null); a title that is empty once trimmed keeps the form open.
    void newTask()
    {
        QFETCH(QString, title);
        QFETCH(int, kind);
        QFETCH(QList<int>, units);
        QFETCH(QJsonObject, body);
        testrig::ScreenRig r;
        open(r, RoomsPage::tasks, QStringLiteral("task-task-1"));
        const testrig::Probe f = form(r, QStringLiteral("tk-new"));
        // The form opens on CLEANING and "—", and the unit choice has a spoken name.
        QCOMPARE(f.find<QComboBox>(QStringLiteral("tk-kind"))->currentData().toString(),
                 QStringLiteral("CLEANING"));
        QCOMPARE(f.find<QComboBox>(QStringLiteral("tk-unit"))->currentText(), QStringLiteral("—"));
        QVERIFY(!f.find(QStringLiteral("tk-unit"))->accessibleName().isEmpty());
        f.type(QStringLiteral("tk-title"), title);
        f.find<QComboBox>(QStringLiteral("tk-kind"))->setCurrentIndex(kind);
        // The indices are applied in turn, so only the last one decides the unit that is sent.
        for (int unit : units)
            f.find<QComboBox>(QStringLiteral("tk-unit"))->setCurrentIndex(unit);
        f.click(QStringLiteral("ops-dialog-save"));
        const QString path = kOrg + QStringLiteral("/tasks");
        // In a refused case the error label shows err_validation, the form stays open and nothing
        // is posted. The still-open dialog is closed before returning.
        if (body.isEmpty()) {
            QVERIFY(f.waitShown(QStringLiteral("tk-error")));
            QCOMPARE(f.text(QStringLiteral("tk-error")), en("err_validation"));
            QVERIFY(dialogShown());
            QCOMPARE(r.http().count("POST", path), 0);
            testrig::closeDialogs();
            return;
        }
        // On success the form closes, one POST goes out with the expected body, and the new task-6
        // appears in the reloaded list.
        QVERIFY(QTest::qWaitFor([] { return !dialogShown(); }, 3000));
        QCOMPARE(r.http().count("POST", path), 1);
        QCOMPARE(lastBody(r, "POST", QStringLiteral("/tasks")), body);
        QVERIFY(QTest::qWaitFor([&] { return r.shown(QStringLiteral("task-task-6")); }, 3000));
    }

    // When the units cannot be read the form does not open, and the failure is told.
    void unitsUnreadable_data()
    {
        // The tab is carried as an int and cast back with RoomsPage::Tab(tab).
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("loaded");
        QTest::newRow("new task") << int(RoomsPage::tasks) << "tk-new"
                                  << "task-task-1";
        QTest::newRow("report") << int(RoomsPage::issues) << "mt-new"
                                << "issue-issue-4";
    }

    void unitsUnreadable()
    {
        QFETCH(int, tab);
        QFETCH(QString, opener);
        QFETCH(QString, loaded);
        testrig::ScreenRig r;
        open(r, RoomsPage::Tab(tab), loaded);
        // The 500 is installed only after the tab has loaded, so only the units read made when the
        // form opens fails.
        r.http().intercept("GET", kOrg + QStringLiteral("/rooms"),
                           CannedReply::error(500, QStringLiteral("INTERNAL")));
        r.click(opener);
        QVERIFY(QTest::qWaitFor([&] { return !r.message().isEmpty(); }, 3000));
        QCOMPARE(r.message(), en("err_generic"));
        QVERIFY(!dialogShown());
        // The opener stays enabled for another try.
        QVERIFY(enabled(r, opener));
    }

    // Priority index 3 is URGENT. A title of "  a " trims to one character and is refused, while "
    // ab " trims to "ab" and passes. Details made only of spaces leave out the description key.
    void report_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("details");
        QTest::addColumn<int>("priority"); // index; -1 leaves NORMAL
        QTest::addColumn<int>("unit");
        QTest::addColumn<QJsonObject>("body"); // empty: refused in the form
        QTest::newRow("one letter after trimming") << "  a "
                                                   << "" << -1 << 0 << QJsonObject();
        QTest::newRow("two letters")
            << " ab "
            << "   " << -1 << 0
            << QJsonObject{{QStringLiteral("title"), QStringLiteral("ab")},
                           {QStringLiteral("priority"), QStringLiteral("NORMAL")}};
        QTest::newRow("everything")
            << "Shower drain blocked"
            << " Water stays in the tray " << 3 << 1
            << QJsonObject{
                   {QStringLiteral("title"), QStringLiteral("Shower drain blocked")},
                   {QStringLiteral("description"), QStringLiteral("Water stays in the tray")},
                   {QStringLiteral("priority"), QStringLiteral("URGENT")},
                   {QStringLiteral("unitId"), QStringLiteral("unit-101")}};
    }

    // The report body: trimmed texts, the details and the unit only when given, never a null;
    // a title shorter than two characters keeps the form open.
    void report()
    {

        QFETCH(QString, title);
        QFETCH(QString, details);
        QFETCH(int, priority);
        QFETCH(int, unit);
        QFETCH(QJsonObject, body);
        testrig::ScreenRig r;
        open(r, RoomsPage::issues, QStringLiteral("issue-issue-4"));
        const testrig::Probe f = form(r, QStringLiteral("mt-new"));
        QCOMPARE(f.find<QComboBox>(QStringLiteral("mt-priority"))->currentData().toString(),
                 QStringLiteral("NORMAL"));
        QVERIFY(!f.find(QStringLiteral("mt-priority"))->accessibleName().isEmpty());
        f.type(QStringLiteral("mt-title"), title);
        f.type(QStringLiteral("mt-desc"), details);
        if (priority >= 0)
            f.find<QComboBox>(QStringLiteral("mt-priority"))->setCurrentIndex(priority);
        // Unit index 0 means no unit; index 1 is unit-101.
        f.find<QComboBox>(QStringLiteral("mt-unit"))->setCurrentIndex(unit);
        f.click(QStringLiteral("ops-dialog-save"));
        const QString path = kOrg + QStringLiteral("/maintenance");
        if (body.isEmpty()) {
            QVERIFY(f.waitShown(QStringLiteral("mt-error")));
            QCOMPARE(f.text(QStringLiteral("mt-error")), en("err_validation"));
            QVERIFY(dialogShown());
            QCOMPARE(r.http().count("POST", path), 0);
            testrig::closeDialogs();
            return;
        }
        QVERIFY(QTest::qWaitFor([] { return !dialogShown(); }, 3000));
        QCOMPARE(r.http().count("POST", path), 1);
        QCOMPARE(lastBody(r, "POST", QStringLiteral("/maintenance")), body);
        QVERIFY(QTest::qWaitFor([&] { return r.shown(QStringLiteral("issue-issue-5")); }, 3000));
    }

    // Photos on their way hold their place: after five presses the attach button is gone even
    // before any upload has ended, and the report carries the five addresses.
    void photoLimitWithUploadsUnderWay()
    {
        testrig::ScreenRig r;
        open(r, RoomsPage::issues, QStringLiteral("issue-issue-4"));
        const testrig::Probe f = form(r, QStringLiteral("mt-new"));
        const QString images = kOrg + QStringLiteral("/images");
        // All five holds are arranged before the presses, so every upload stays pending. After
        // press i, a held count of i + 1 shows that this press's upload has left.
        for (int i = 0; i < 5; ++i)
            r.http().holdNext("POST", images);
        for (int i = 0; i < 5; ++i) {
            QVERIFY2(f.waitShown(QStringLiteral("mt-photo")), qPrintable(QString::number(i)));
            f.click(QStringLiteral("mt-photo"));
            QVERIFY(QTest::qWaitFor([&] { return r.http().heldCount() == i + 1; }, 3000));
        }
        // With five uploads pending, the attach button is already gone and no thumbnail shows yet.
        QVERIFY(!f.shown(QStringLiteral("mt-photo")));
        QVERIFY(!f.shown(QStringLiteral("mt-thumb-0")));
        r.http().releaseHeld();
        // The fifth thumbnail (index 4) appears once the uploads return, and the button stays
        // hidden because the limit has been reached.
        QVERIFY(f.waitShown(QStringLiteral("mt-thumb-4")));
        QVERIFY(!f.shown(QStringLiteral("mt-photo")));
        f.type(QStringLiteral("mt-title"), QStringLiteral("Cracked tiles"));
        f.click(QStringLiteral("ops-dialog-save"));
        QVERIFY(QTest::qWaitFor([] { return !dialogShown(); }, 3000));
        // The report carries five server addresses, each starting with "/media/", and exactly five
        // image POSTs were sent, so none was repeated.
        const QJsonArray photos =
            lastBody(r, "POST", QStringLiteral("/maintenance")).value(u"photos").toArray();
        QCOMPARE(photos.size(), 5);
        for (const QJsonValue &p : photos)
            QVERIFY(p.toString().startsWith(u"/media/"));
        QCOMPARE(r.http().count("POST", images), 5);
    }

    void saveWaitsForUploadsUnderWay_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("the upload arrives") << false;
        QTest::newRow("the upload is refused") << true;
    }

    // Save pressed while a photo still uploads waits for it: the report goes with the photo, or
    // not at all when the upload fails (its error is told and the form stays open).
    void saveWaitsForUploadsUnderWay()
    {
        QFETCH(bool, refused);
        testrig::ScreenRig r;
        open(r, RoomsPage::issues, QStringLiteral("issue-issue-4"));
        const testrig::Probe f = form(r, QStringLiteral("mt-new"));
        const QString images = kOrg + QStringLiteral("/images");
        const QString path = kOrg + QStringLiteral("/maintenance");
        // The first photo is refused at once; it holds nothing up afterwards.
        auto uploads = std::make_shared<int>(0);
        r.http().intercept("POST", images, [uploads, refused](const RecordedRequest &) {
            if (++*uploads == 1)
                return CannedReply::error(403, QStringLiteral("FORBIDDEN"));
            if (refused)
                return CannedReply::error(503, QStringLiteral("HTTP_503"));
            return CannedReply::ok(QJsonObject{{QStringLiteral("url"), u"/media/late.png"_s}});
        });
        f.click(QStringLiteral("mt-photo"));
        QVERIFY(QTest::qWaitFor([&] { return r.message() == en("err_forbidden"); }, 3000));
        // Held after the intercept is in place, so the reply released later is the intercept's
        // second answer: a 503 or the late URL.
        r.http().holdNext("POST", images);
        QVERIFY(f.waitShown(QStringLiteral("mt-photo")));
        f.click(QStringLiteral("mt-photo"));
        QVERIFY(QTest::qWaitFor([&] { return r.http().heldCount() == 1; }, 3000));
        f.type(QStringLiteral("mt-title"), QStringLiteral("Cracked tiles"));
        f.click(QStringLiteral("ops-dialog-save"));
        // After a 100 ms settle no report has been posted and the form is still open: save is
        // waiting for the pending upload.
        testing::settle(100ms);
        QCOMPARE(r.http().count("POST", path), 0);
        QVERIFY(dialogShown());

        r.http().releaseHeld();
        // When the upload is refused with 503, err_generic is shown, the report is never posted,
        // and save is enabled again in the still-open form.
        if (refused) {
            QVERIFY(QTest::qWaitFor([&] { return r.message() == en("err_generic"); }, 3000));
            testing::settle(100ms);
            QCOMPARE(r.http().count("POST", path), 0);
            QVERIFY(dialogShown());
            QVERIFY(f.find(QStringLiteral("ops-dialog-save"))->isEnabled());
            testrig::closeDialogs();
            return;
        }
        QVERIFY(QTest::qWaitFor([] { return !dialogShown(); }, 3000));
        QCOMPARE(r.http().count("POST", path), 1);
        const QJsonArray photos =
            lastBody(r, "POST", QStringLiteral("/maintenance")).value(u"photos").toArray();
        // Exactly one photo, because the first upload was refused and added nothing.
        QCOMPARE(photos.size(), 1);
        QCOMPARE(photos.first().toString(), u"/media/late.png"_s);
    }

    // A refused upload is told and adds nothing; the button stays for another try.
    void failedUpload()
    {
        testrig::ScreenRig r;
        open(r, RoomsPage::issues, QStringLiteral("issue-issue-4"));
        const testrig::Probe f = form(r, QStringLiteral("mt-new"));
        r.http().intercept("POST", kOrg + QStringLiteral("/images"),
                           CannedReply::error(403, QStringLiteral("FORBIDDEN")));
        f.click(QStringLiteral("mt-photo"));
        QVERIFY(QTest::qWaitFor([&] { return !r.message().isEmpty(); }, 3000));
        QCOMPARE(r.message(), en("err_forbidden"));
        QVERIFY(f.waitShown(QStringLiteral("mt-photo")));
        // No thumbnail was added for the refused upload.
        QVERIFY(!f.shown(QStringLiteral("mt-thumb-0")));
        testrig::closeDialogs();
    }

    // A note is trimmed, so "  New seal fitted " is sent as "New seal fitted". A note of spaces
    // only sends no resolutionNote key, and cancelling sends nothing.
    void resolve_data()
    {
        QTest::addColumn<QString>("note");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QJsonObject>("body"); // empty: nothing sent
        QTest::newRow("with a note")
            << "  New seal fitted " << false
            << QJsonObject{{QStringLiteral("status"), QStringLiteral("RESOLVED")},
                           {QStringLiteral("resolutionNote"), QStringLiteral("New seal fitted")}};
        QTest::newRow("blank note")
            << "   " << false
            << QJsonObject{{QStringLiteral("status"), QStringLiteral("RESOLVED")}};
        QTest::newRow("cancelled") << "Done" << true << QJsonObject();
    }

    // Mark resolved asks what was done; the note travels only when there is one, and a
    // cancelled note sends nothing. The urgent report loses its red frame once resolved.
    void resolve()
    {
        QFETCH(QString, note);
        QFETCH(bool, cancel);
        QFETCH(QJsonObject, body);
        testrig::ScreenRig r;
        open(r, RoomsPage::issues, QStringLiteral("issue-issue-4"));
        // The theme colours of the rig's window. issue-4 is framed in the danger colour and
        // issue-3 is not.
        const QmColors &qm = QmThemeContext::qm(r.window.get());
        QCOMPARE(r.find<QmCard>(QStringLiteral("issue-issue-4"))->borderColor(), qm.danger);
        QVERIFY(r.find<QmCard>(QStringLiteral("issue-issue-3"))->borderColor() != qm.danger);
        r.click(QStringLiteral("issue-resolve-issue-4"));
        QDialog *dialog = testrig::dialog(QStringLiteral("ops-dialog"));
        QVERIFY(dialog);
        const testrig::Probe d{dialog};
        d.type(QStringLiteral("mt-resolution"), note);
        d.click(QLatin1String(cancel ? "ops-dialog-cancel" : "ops-dialog-save"));
        const QString path = kOrg + QStringLiteral("/maintenance/issue-4");
        if (cancel) {
            QVERIFY(QTest::qWaitFor([] { return !dialogShown(); }, 3000));
            // The 50 ms wait after the dialog closes gives any late PUT time to be counted.
            QTest::qWait(50);
            QCOMPARE(r.http().count("PUT", path), 0);
            QVERIFY(enabled(r, QStringLiteral("issue-resolve-issue-4")));
            return;
        }
        QVERIFY(QTest::qWaitFor([&] { return r.http().count("PUT", path) == 1; }, 3000));
        QCOMPARE(lastBody(r, "PUT", QStringLiteral("/maintenance/issue-4")), body);
        QVERIFY(QTest::qWaitFor(
            [&] {
                return r.text(QStringLiteral("issue-details-issue-4"))
                    .startsWith(en("mt_s_RESOLVED"));
            },
            3000));
        // Once resolved, the issue offers no resolve button and loses the danger frame.
        QVERIFY(!r.shown(QStringLiteral("issue-resolve-issue-4")));
        QVERIFY(r.find<QmCard>(QStringLiteral("issue-issue-4"))->borderColor() != qm.danger);
    }

    // Start work sends the status alone and leaves Mark resolved.
    void startWork()
    {
        testrig::ScreenRig r;
        open(r, RoomsPage::issues, QStringLiteral("issue-issue-2"));
        QVERIFY(!r.shown(QStringLiteral("issue-progress-issue-3"))); // already in progress
        r.click(QStringLiteral("issue-progress-issue-2"));
        // Passing false waits for the start-work button to disappear, which shows the tab has
        // reloaded.
        QVERIFY(r.waitShown(QStringLiteral("issue-progress-issue-2"), false));
        QCOMPARE(lastBody(r, "PUT", QStringLiteral("/maintenance/issue-2")),
                 (QJsonObject{{QStringLiteral("status"), QStringLiteral("IN_PROGRESS")}}));
        QVERIFY(r.waitShown(QStringLiteral("issue-resolve-issue-2")));
        QVERIFY(r.text(QStringLiteral("issue-details-issue-2")).startsWith(en("mt_s_IN_PROGRESS")));
    }

    // The home screen builds the hub for its rooms page.
    void homeRow()
    {
        testrig::ScreenRig r;
        // Finds the home row for StayPage::rooms and checks that it has a maker.
        const auto row = std::find_if(homePages().begin(), homePages().end(),
                                      [](const PageRow &p) { return p.page == StayPage::rooms; });
        QVERIFY(row != homePages().end());
        QVERIFY(row->make);
        HomeContext context;
        context.stay = r.stay.get();
        // The maker gets a context holding only the rig's stay and null as its second argument;
        // the unique_ptr deletes the page when the test ends.
        std::unique_ptr<QWidget> page(row->make(context, nullptr));
        QVERIFY(qobject_cast<RoomsPage *>(page.get()));
    }

    // screenshotRows supplies the language and dark columns read in screenshots().
    void screenshots_data() { testrig::screenshotRows(); }

    void screenshots()
    {
        QFETCH(QString, language);
        QFETCH(bool, dark);
        testrig::ScreenRig r({.language = language, .dark = dark, .size = {1000, 1100}});
        // unit-201 gets 4 rooms with 1 cleaning and 2 dirty, leaving 1 clean, so all three counts
        // on its card are non-zero.
        r.server->market().setUnitQuantity(QStringLiteral("unit-201"), 4);
        r.server->market().setHousekeeping(QStringLiteral("unit-201"), 1, 2);
        open(r, RoomsPage::rooms, QStringLiteral("room-unit-201"));
        r.screenshot(QStringLiteral("rooms-rooms"));
        r.click(QStringLiteral("tab-tasks"));
        QVERIFY(r.waitShown(QStringLiteral("task-task-1")));
        r.screenshot(QStringLiteral("rooms-tasks"));
        r.click(QStringLiteral("tab-issues"));
        QVERIFY(r.waitShown(QStringLiteral("issue-issue-4")));
        QTest::qWait(200); // the thumbnails
        r.screenshot(QStringLiteral("rooms-issues"));
        const testrig::Probe f = form(r, QStringLiteral("mt-new"));
        f.click(QStringLiteral("mt-photo"));
        QVERIFY(f.waitShown(QStringLiteral("mt-thumb-0")));
        // Waits until the form's first thumbnail has loaded, so the saved shot shows the image
        // instead of its loading state. The shot's name ends with the current data tag.
        QVERIFY(QTest::qWaitFor(
            [&] {
                return f.find<NetPhoto>(QStringLiteral("mt-thumb-0"))->state() ==
                       NetPhoto::State::loaded;
            },
            3000));
        QVERIFY(testrig::saveShot(f.root, QStringLiteral("rooms-report-form-") +
                                              QLatin1String(QTest::currentDataTag())));
        testrig::closeDialogs();
    }
};

// QTEST_MAIN creates the application and runs the private slots in order. The moc include is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestRoomsPage)
#include "tst_rooms_page.moc"
