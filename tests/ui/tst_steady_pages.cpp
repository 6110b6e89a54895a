#include "support/page_writes.h"
#include "theme/qm_card.h"
#include "ui/desk/housekeeping_page.h"
#include "ui/desk/today_page.h"
#include "ui/kit/busy_keys.h"
#include "ui/kit/click_guard.h"
#include "ui/kit/lazy_rows.h"
#include "ui/ops/audit/night_audit_page.h"
#include "ui/ops/booking_file/booking_file.h"
#include "ui/ops/channels/channels_page.h"
#include "ui/ops/expenses/expenses_page.h"
#include "ui/ops/prices/prices_page.h"
#include "ui/ops/rooms/rooms_page.h"
#include "ui/ops/settings/settings_page.h"
#include "ui/ops/staff/staff_page.h"
#include "ui/ops/units/units_page.h"

#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

using namespace testrig::writes;

// Where every card of the page shown now is, from the top of its view.
QHash<const QWidget *, QPoint> cardPlaces(PageFrame *page)
{
    QHash<const QWidget *, QPoint> places;
    QWidget *viewport = page->scrollArea()->viewport();
    for (const QmCard *card : page->findChildren<QmCard *>()) {
        if (card->isVisible())
            places.insert(card, card->mapTo(viewport, QPoint()));
    }
    return places;
}

// Scrolls the page so that `w` ends 10 above the bottom of the view: the controls after it lie
// below the view.
void bringNearTheBottom(PageFrame *page, const QWidget *w)
{
    QScrollArea *area = page->scrollArea();
    const int bottom = w->mapTo(area->widget(), QPoint(0, w->height())).y();
    area->verticalScrollBar()->setValue(bottom + 10 - area->viewport()->height());
    testing::drain();
}

QPoint centreIn(const QWidget *window, const QWidget *w)
{
    return w->mapTo(window, w->rect().center());
}

// Whether the widget under `at` in the window is `w` or inside it.
bool under(const QWidget *window, QPoint at, const QWidget *w)
{
    const QWidget *found = window->childAt(at);
    return found && (found == w || w->isAncestorOf(found));
}

// Where each named widget seen in the page's view and wholly above `pointer` is in the window:
// the content above the pointer, which a read of the page does not move.
QHash<QString, int> placesAbove(PageFrame *page, const QWidget *window, QPoint pointer)
{
    QHash<QString, int> places;
    QWidget *viewport = page->scrollArea()->viewport();
    const int viewTop = viewport->mapTo(window, QPoint()).y();
    for (const QWidget *w : page->scrollArea()->widget()->findChildren<QWidget *>()) {
        const QString name = w->objectName();
        if (name.isEmpty() || name.startsWith(u"qt_"_s) || !w->isVisible() || places.contains(name))
            continue;
        const int top = w->mapTo(window, QPoint()).y();
        if (top >= viewTop && top + w->height() <= pointer.y())
            places.insert(name, top);
    }
    return places;
}

// The shown widget with the name in the page.
QWidget *shownIn(PageFrame *page, const QString &name)
{
    for (QWidget *w : page->findChildren<QWidget *>(name)) {
        if (w->isVisible())
            return w;
    }
    return nullptr;
}

// Whether the requests since `from` hold a write, then a read whose path holds `read`.
bool readAfterWrite(testrig::ScreenRig &r, qsizetype from, const QString &read)
{
    const QList<RecordedRequest> log = r.http().requests();
    bool written = false;
    for (qsizetype i = from; i < log.size(); ++i) {
        const RecordedRequest &q = log.at(i);
        if (q.method != "GET")
            written = true;
        else if (written && !read.isEmpty() && q.path.contains(read))
            return true;
    }
    // No read follows: the write's answer is what is shown.
    return written && read.isEmpty();
}

// A page with one of its own writes: pressed on a card far down the scrolled page, then the page
// is read again.
struct Write : PageWrite
{
    QString reread;       // a part of the path of the read that follows the write
    bool stays = true;    // the pressed card is still there once read again
    bool above = false;   // the write changes content above the pointer
    bool between = false; // a row comes between the content above and the pointer
};

Write writeOf(testrig::ScreenRig &r, const QString &name)
{
    Write w;
    if (name == u"rooms") {
        auto *page = new RoomsPage(r.stay.get());
        r.show(page);
        w.page = page;
        w.reread = u"/stay/rooms"_s;
        if (loaded(r, u"rooms-list"_s))
            w.control = roomChange(r, page).button;
        return w;
    }
    if (name.startsWith(u"tasks")) {
        // Enough tasks for the page to scroll past the one pressed.
        const QStringList ids = addTasks(r, u"Steady"_s);
        const QString id = ids.at(3);
        const bool finish = name == u"tasks finish";
        if (finish)
            testing::run(r.client->putJson(kOrg + u"tasks/"_s + id, {{"status", "DOING"}}));
        auto *page = new RoomsPage(r.stay.get());
        page->showTab(RoomsPage::tasks);
        r.show(page);
        w.page = page;
        w.reread = u"/stay/tasks"_s;
        // A finished task leaves the open ones.
        w.stays = !finish;
        if (loaded(r, u"tasks-rows"_s))
            w.control = onRow(r, page, u"tasks-rows"_s, id,
                              (finish ? u"task-finish-"_s : u"task-start-"_s) + id);
        return w;
    }
    if (name.startsWith(u"maintenance")) {
        const QStringList ids = addReports(r, u"Steady"_s);
        // The newest come first: the third made is the fourth shown.
        const QString id = ids.at(2);
        const bool resolve = name == u"maintenance resolve";
        auto *page = new RoomsPage(r.stay.get());
        page->showTab(RoomsPage::issues);
        r.show(page);
        w.page = page;
        w.reread = u"/stay/maintenance"_s;
        if (resolve) {
            w.answer = [] {
                QDialog *d = testrig::dialog(u"ops-dialog"_s);
                QVERIFY(d);
                testrig::Probe{d}.type(u"mt-resolution"_s, u"Fixed"_s);
                testrig::Probe{d}.click(u"ops-dialog-save"_s);
            };
        }
        if (loaded(r, u"issues-rows"_s))
            w.control = onRow(r, page, u"issues-rows"_s, id,
                              (resolve ? u"issue-resolve-"_s : u"issue-progress-"_s) + id);
        return w;
    }
    if (name == u"audit") {
        auto *page = new NightAuditPage(r.stay.get());
        r.show(page);
        w.page = page->findChild<PageFrame *>(u"audit-frame"_s);
        w.reread = u"/night-audit"_s;
        // The day closed shows at the top; the note and the button go.
        w.stays = false;
        w.above = true;
        if (loaded(r, u"audit-close"_s))
            w.control = r.find(u"audit-close"_s);
        return w;
    }
    if (name == u"expenses") {
        addExpenses(r);
        auto *page = new ExpensesPage(r.stay.get());
        r.show(page);
        w.page = page->findChild<PageFrame *>();
        w.reread = u"/stay/expenses"_s;
        // Deleted at once, it goes.
        w.stays = false;
        if (loaded(r, u"ex-rows"_s)) {
            const QStringList keys = page->findChild<LazyRows *>(u"ex-rows"_s)->keys();
            const QString id = keys.at(keys.size() / 2);
            w.control = onRow(r, w.page, u"ex-rows"_s, id, u"expense-del-"_s + id);
        }
        return w;
    }
    if (name == u"staff") {
        const QStringList ids = addStaff(r, u"Steady"_s, u"055500001"_s);
        auto *page = new StaffPage(r.stay.get());
        r.show(page);
        w.page = page;
        w.reread = u"/stay/staff"_s;
        w.answer = [] {
            QDialog *d = testrig::dialog(u"ops-dialog"_s);
            QVERIFY(d);
            testrig::Probe{d}.type(u"sf-name"_s, u" Jr"_s);
            testrig::Probe{d}.click(u"ops-dialog-save"_s);
        };
        if (loaded(r, u"sf-rows"_s))
            w.control = onRow(r, page, u"sf-rows"_s, ids.at(3), u"staff-edit-"_s + ids.at(3));
        return w;
    }
    if (name == u"prices") {
        auto *page = new PricesPage(r.stay.get());
        r.show(page);
        w.page = page;
        w.reread = u"/stay/units"_s;
        if (!loaded(r, u"price-row-unit-101"_s))
            return w;
        auto *rows = page->findChild<LazyRows *>();
        const QStringList keys = rows->keys();
        const QString key = keys.at(keys.size() / 2);
        const QString unit = key.section(u'-', 0, -2);
        rows->reveal(key);
        if (!r.waitShown(u"price-save-"_s + unit))
            return w;
        auto *field = r.find(u"price-row-"_s + unit)->findChild<QLineEdit *>();
        if (!field)
            return w;
        field->setText(u"9100"_s);
        w.control = r.find(u"price-save-"_s + unit);
        return w;
    }
    if (name.startsWith(u"booking ")) {
        const QString tab = name.mid(8);
        // In the house, with a balance to pay, or room for a few guests on its register.
        const Booking b = testrig::demo::bookingWhere(r, [tab](const QJsonObject &o) {
            return testrig::demo::guestStay(o, "CHECKED_IN") &&
                   (tab == u"guests" ? o.value("guests").toInteger() >= 2
                                     : o.value("balanceDueMinor").toInteger() >= 20000);
        });
        if (b.id.isEmpty())
            return w;
        if (tab == u"guests") {
            // As many guests as the booking takes.
            fillRegister(r, b, u"Steady"_s);
        }
        // Short enough for the file to scroll to its first controls.
        auto *page = showBookingFile(r, b, tab == u"invoice" ? 180 : 300, tab);
        w.page = page;
        if (tab == u"payments") {
            w.reread = u"/folio"_s;
            w.answer = [] {
                QDialog *d = testrig::dialog(u"ops-dialog"_s);
                QVERIFY(d);
                testrig::Probe{d}.click(u"ops-dialog-save"_s);
            };
            if (loaded(r, u"pay-add"_s))
                w.control = r.find(u"pay-add"_s);
        } else if (tab == u"guests") {
            w.reread = u"/guests"_s;
            w.stays = false;
            const QString del = u"guest-del-"_s + QString::number(b.guests / 2);
            if (loaded(r, del))
                w.control = r.find(del);
        } else if (tab == u"messages") {
            w.reread = u"/messages"_s;
            // The message sent shows above the field it was typed in.
            w.above = true;
            w.between = true;
            if (loaded(r, u"ms-send"_s)) {
                r.type(u"ms-field"_s, u"Steady"_s);
                w.control = r.find(u"ms-send"_s);
            }
        } else {
            // The invoice the issue answers is shown as it came: no read follows. The button
            // goes with it.
            w.reread.clear();
            w.stays = false;
            if (loaded(r, u"inv-issue"_s))
                w.control = r.find(u"inv-issue"_s);
        }
        return w;
    }
    if (name == u"settings") {
        auto *page = new SettingsPage(r.stay.get(), r.alerts.get(), [](StayPage) {});
        r.show(page);
        w.page = page;
        w.reread = u"/profile-requests"_s;
        // The request under review shows in place of the button.
        w.stays = false;
        w.answer = [] {
            QDialog *d = testrig::dialog(u"names-dialog"_s);
            QVERIFY(d);
            testrig::Probe{d}.type(u"names-fr"_s, u" Steady"_s);
            testrig::Probe{d}.click(u"names-send"_s);
        };
        if (loaded(r, u"names-edit"_s))
            w.control = r.find(u"names-edit"_s);
        return w;
    }
    if (name == u"channels") {
        auto *page = showChannels(r);
        w.page = page;
        w.reread = u"/ical/feeds"_s;
        // The feed added shows above the button that added it.
        w.above = true;
        w.between = true;
        if (!QTest::qWaitFor([page] { return page->isShown(); }, 30000))
            return w;
        auto *cards = page->findChild<LazyRows *>(u"channels-units"_s);
        if (!cards || !cards->reveal(u"unit-a1"_s) || !loaded(r, u"feed-add-unit-a1"_s))
            return w;
        r.find<QLineEdit>(u"feed-name-unit-a1"_s)->setText(u"Vrbo"_s);
        r.find<QLineEdit>(u"feed-url-unit-a1"_s)->setText(u"https://www.vrbo.com/ical/77.ics"_s);
        w.control = r.find(u"feed-add-unit-a1"_s);
        return w;
    }
    if (name == u"units") {
        auto *page = new UnitsPage(r.stay.get());
        r.show(page);
        w.page = page;
        w.reread = u"/stay/units"_s;
        w.answer = [] {
            QDialog *d = testrig::dialog(u"unit-form"_s);
            QVERIFY(d);
            const testrig::Probe form{d};
            QWidget *price = form.find(u"unit-price"_s);
            QVERIFY(price);
            auto *field = qobject_cast<QLineEdit *>(price) ? qobject_cast<QLineEdit *>(price)
                                                           : price->findChild<QLineEdit *>();
            QVERIFY(field);
            field->setText(u"9300"_s);
            form.click(u"unit-save"_s);
        };
        if (!loaded(r, u"units-list"_s))
            return w;
        const QStringList keys = page->findChild<LazyRows *>(u"units-list"_s)->keys();
        const QString id = keys.at(keys.size() / 2);
        w.control = onRow(r, page, u"units-list"_s, id, u"unit-"_s + id);
        return w;
    }
    return w;
}

} // namespace

// The pages move only when a person asks them to. A button pressed on a card (turning busy, or
// opening a dialog that is closed again) leaves the page and its cards where they were, and so
// does the page read again once the write is answered; content under the pointer stays put when
// the request banner comes back above the page and when a feed is added above the pointer.
class TestSteadyPages : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cardButtonsLeaveThePageWhereItIs_data()
    {
        QTest::addColumn<QString>("press");
        QTest::newRow("decline, then Escape") << u"decline"_s;
        QTest::newRow("accept") << u"accept"_s;
        QTest::newRow("check in") << u"check in"_s;
        QTest::newRow("a housekeeping change") << u"housekeeping"_s;
    }

    void cardButtonsLeaveThePageWhereItIs()
    {
        QFETCH(QString, press);
        // Wide enough for the day lists, short enough for the page to scroll to any card.
        testrig::ScreenRig r({.size = QSize(1000, 380)});
        QString checkIn;
        if (press == u"check in") {
            checkIn = testrig::bookToday(r, u"Amel Steady"_s);
            QVERIFY(!checkIn.isEmpty());
        }
        PageFrame *page = nullptr;
        if (press == u"housekeeping")
            page = new HousekeepingPage(r.stay.get());
        else
            page = new TodayPage(r.stay.get(), [](const QString &) {});
        r.show(page);
        testing::settle(200ms);

        QPushButton *button = nullptr;
        if (press == u"check in") {
            // Its card is made as it comes into view: scrolled to first.
            for (LazyRows *rows : page->findChildren<LazyRows *>()) {
                if (rows->keys().contains(checkIn))
                    rows->reveal(checkIn);
            }
            button = r.find<QPushButton>(u"day-action-"_s + checkIn);
        } else if (press == u"housekeeping") {
            // A unit's change far enough down for the page to scroll to it.
            const QList<StayUnit> units = r.stay->units();
            for (qsizetype i = 2; i < units.size() && !button; ++i) {
                for (const char *kind : {"hk-dirty-", "hk-start-", "hk-done-"}) {
                    auto *b = r.find<QPushButton>(QString::fromLatin1(kind) + units.at(i).id);
                    if (b && b->isEnabled()) {
                        button = b;
                        break;
                    }
                }
            }
        } else {
            QVERIFY(r.stay->pending().size() >= 2);
            button = r.find<QPushButton>(press + u'-' + r.stay->pending().at(0).id);
        }
        QVERIFY(button);
        bringNearTheBottom(page, button);
        QVERIFY(QTest::qWaitFor([button] { return !clickGuard::held(button); }));
        // The lists made the cards near the view they scrolled to, and measured them.
        QVERIFY(QTest::qWaitFor([page] {
            const QList<LazyRows *> lists = page->findChildren<LazyRows *>();
            return std::none_of(lists.cbegin(), lists.cend(),
                                [](const LazyRows *l) { return l->filling(); });
        }));
        testing::settle(100ms);
        // The answer is held back: only the press itself is looked at.
        r.http().holdNext("POST", u"*"_s);
        r.http().holdNext("PUT", u"*"_s);
        const int scrolled = page->scrollArea()->verticalScrollBar()->value();
        QVERIFY(scrolled > 0);
        const QHash<const QWidget *, QPoint> places = cardPlaces(page);

        QTest::mouseClick(r.window->windowHandle(), Qt::LeftButton, {},
                          centreIn(r.window.get(), button));
        if (press == u"decline") {
            QDialog *reason = testrig::dialog(u"reason-dialog"_s);
            QVERIFY(reason);
            QTest::keyClick(reason, Qt::Key_Escape);
            const QPointer<QDialog> asked(reason);
            QVERIFY(QTest::qWaitFor([&] { return !asked || !asked->isVisible(); }));
        } else {
            QVERIFY(QTest::qWaitFor([&] { return r.http().heldCount() == 1; }));
        }
        testing::settle(100ms);
        // Nor did the keyboard move on to another card's control, where a second press of the
        // key lands: it is set down on the list or the page.
        QWidget *keyboard = QApplication::focusWidget();
        const QString on = keyboard ? keyboard->objectName() + u' ' +
                                          QString::fromLatin1(keyboard->metaObject()->className())
                                    : QString();
        QVERIFY2(!keyboard || keyboard == button || !isControl(keyboard), qPrintable(on));

        QCOMPARE(page->scrollArea()->verticalScrollBar()->value(), scrolled);
        const QHash<const QWidget *, QPoint> now = cardPlaces(page);
        QCOMPARE(now.size(), places.size());
        for (auto it = places.cbegin(); it != places.cend(); ++it)
            QCOMPARE(now.value(it.key(), QPoint(-1, -1)), it.value());
        r.http().releaseHeld();
        QVERIFY(testing::quiet(r.client.get()));
    }

    // A page read again after one of its own writes, the answer let through: the page stays
    // where it was, the card pressed and the content above it stay where they were on the
    // screen, and the keyboard is on no other card's control.
    void aPageReadAgainAfterItsWriteStaysPut_data()
    {
        QTest::addColumn<QString>("page");
        QTest::newRow("rooms: a housekeeping change") << u"rooms"_s;
        QTest::newRow("tasks: Start") << u"tasks start"_s;
        QTest::newRow("tasks: Finish") << u"tasks finish"_s;
        QTest::newRow("maintenance: Start work") << u"maintenance progress"_s;
        QTest::newRow("maintenance: Mark resolved") << u"maintenance resolve"_s;
        QTest::newRow("audit: Close the day") << u"audit"_s;
        QTest::newRow("expenses: a delete") << u"expenses"_s;
        QTest::newRow("staff: a member saved") << u"staff"_s;
        QTest::newRow("prices: a unit's price saved") << u"prices"_s;
        QTest::newRow("units: a unit saved") << u"units"_s;
        QTest::newRow("settings: names sent for review") << u"settings"_s;
        QTest::newRow("channels: a feed added") << u"channels"_s;
        QTest::newRow("booking file: a payment") << u"booking payments"_s;
        QTest::newRow("booking file: a guest removed") << u"booking guests"_s;
        QTest::newRow("booking file: the invoice issued") << u"booking invoice"_s;
        QTest::newRow("booking file: a message sent") << u"booking messages"_s;
    }

    void aPageReadAgainAfterItsWriteStaysPut()
    {
        QFETCH(QString, page);
        testrig::ScreenRig r({.size = QSize(1000, 380)});
        const Write w = writeOf(r, page);
        QVERIFY(w.page);
        QVERIFY(w.control);
        QWidget *window = r.window.get();
        bringNearTheBottom(w.page, w.control);
        QVERIFY(QTest::qWaitFor([&] { return w.control && !clickGuard::held(w.control); }));
        const QPoint pointer = centreIn(window, w.control);
        QTest::mouseMove(window->windowHandle(), pointer);
        // Rows made as they came into view are measured by now.
        testing::settle(200ms);
        QScrollBar *bar = w.page->scrollArea()->verticalScrollBar();
        const int scrolled = bar->value();
        QVERIFY(scrolled > 0);
        const QString controlKey = w.control->objectName();
        const int controlTop = w.control->mapTo(window, QPoint()).y();
        const QString cardKey = cardOf(w.control)->objectName();
        const int cardTop = cardOf(w.control)->mapTo(window, QPoint()).y();
        QHash<QString, int> above = placesAbove(w.page, window, pointer);
        const qsizetype logged = r.http().requests().size();

        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, pointer);
        if (w.answer)
            w.answer();
        QVERIFY(QTest::qWaitFor([&] { return readAfterWrite(r, logged, w.reread); },
                                testing::kPatienceMs));
        QVERIFY(testing::quiet(r.client.get()));
        testing::settle(300ms);

        if (!w.above)
            QCOMPARE(bar->value(), scrolled);
        QVERIFY(bar->value() > 0);
        if (w.between)
            above.clear();
        // The content above stays where it was; only a page that grew shorter than the place
        // needs is at its end, everything above moved by the same.
        std::optional<int> moved;
        for (auto it = above.cbegin(); it != above.cend(); ++it) {
            const QWidget *now = shownIn(w.page, it.key());
            if (!now)
                continue;
            const int by = now->mapTo(window, QPoint()).y() - it.value();
            if (!moved)
                moved = by;
            QCOMPARE(qMakePair(it.key(), by), qMakePair(it.key(), *moved));
        }
        if (moved && *moved != 0)
            QCOMPARE(bar->value(), bar->maximum());
        // The card pressed stays where it was (but when a row came above the pointer in it).
        const QWidget *card = shownIn(w.page, cardKey);
        if (w.stays)
            QVERIFY2(card, qPrintable(cardKey));
        if (card && !w.between)
            QCOMPARE(card->mapTo(window, QPoint()).y(), cardTop);
        // So does the control, where it is still there: the next click lands on it again.
        if (const QWidget *control = shownIn(w.page, controlKey)) {
            QCOMPARE(control->mapTo(window, QPoint()).y(), controlTop);
            QVERIFY(under(window, pointer, control));
        } else {
            QVERIFY2(!w.between, qPrintable(controlKey));
        }
        // The keyboard is on no other card's control, where a key pressed next would act.
        if (QWidget *keyboard = QApplication::focusWidget()) {
            const QString on = cardOf(keyboard)->objectName();
            QVERIFY2(cardOf(keyboard) == keyboard || on == cardKey, qPrintable(on));
        }
    }

    // Stop hides the banner of new requests; a new request brings it back above the page: the
    // card under the pointer stays where it was.
    void requestBannerComingBackKeepsContentUnderThePointer()
    {
        testrig::ScreenRig r({.size = QSize(1000, 700)});
        HomeScreen *home = r.showHome();
        QVERIFY(home);
        home->openPage(StayPage::today);
        QVERIFY(QTest::qWaitFor([&] { return home->shownPage() == StayPage::today; }));
        auto *page = qobject_cast<TodayPage *>(home->pageWidget());
        QVERIFY(page);
        QVERIFY(QTest::qWaitFor([&] { return r.stay->hasAlert(); }));
        QVERIFY(r.waitShown(u"alert-banner"_s));
        testing::settle(100ms);

        r.click(u"alert-banner"_s);
        QVERIFY(r.waitShown(u"alert-banner"_s, false));
        testing::settle(100ms);
        // A card in the middle of the view, the page scrolled.
        QScrollBar *bar = page->scrollArea()->verticalScrollBar();
        bar->setValue(bar->maximum() / 2);
        testing::drain();
        QVERIFY(bar->value() > 0);
        const QmCard *card = nullptr;
        QWidget *viewport = page->scrollArea()->viewport();
        for (const QmCard *c : page->findChildren<QmCard *>()) {
            const int y = c->mapTo(viewport, QPoint()).y();
            if (c->isVisible() && y > 100 && y + c->height() < viewport->height()) {
                card = c;
                break;
            }
        }
        QVERIFY(card);
        const QPoint pointer = centreIn(r.window.get(), card);
        QTest::mouseMove(r.window->windowHandle(), pointer);
        const QPoint before = card->mapTo(r.window.get(), QPoint());

        r.server->addRequest();
        testing::run(r.stay->refresh());
        QVERIFY(r.waitShown(u"alert-banner"_s));
        testing::settle(100ms);
        QCOMPARE(card->mapTo(r.window.get(), QPoint()), before);
        QVERIFY(under(r.window.get(), pointer, card));
    }

    // A feed added above the pointer, which stays on the button that added it: the button
    // stays where it was, the feed's row shown above it.
    void aFeedAddedKeepsContentUnderThePointer()
    {
        testrig::ScreenRig r({.size = QSize(1000, 700)});
        // Four units of the demo's twelve: fewer cards load faster.
        testrig::onlyUnitsActive(r, {u"unit-101"_s, u"unit-s1"_s, u"unit-a1"_s, u"unit-a2"_s});
        auto *page = new ChannelsPage(r.stay.get());
        r.show(page);
        QVERIFY(QTest::qWaitFor([page] { return page->isShown(); }, 30000));
        auto *cards = page->findChild<LazyRows *>(u"channels-units"_s);
        QVERIFY(cards && cards->reveal(u"unit-a1"_s));
        QVERIFY(r.waitShown(u"feed-add-unit-a1"_s));
        auto *feeds = page->findChild<LazyRows *>(u"feeds-unit-a1"_s);
        QVERIFY(feeds);
        QVERIFY(QTest::qWaitFor([feeds] { return feeds->count() == 2; }));
        QVERIFY(testing::quiet(r.client.get()));
        testing::settle(200ms);

        r.find<QLineEdit>(u"feed-name-unit-a1"_s)->setText(u"Vrbo"_s);
        r.find<QLineEdit>(u"feed-url-unit-a1"_s)->setText(u"https://www.vrbo.com/ical/77.ics"_s);
        auto *add = r.find<QPushButton>(u"feed-add-unit-a1"_s);
        // The button in the middle of the view.
        QScrollArea *area = page->scrollArea();
        area->verticalScrollBar()->setValue(add->mapTo(area->widget(), QPoint()).y() -
                                            area->viewport()->height() / 2);
        testing::drain();
        QVERIFY(area->verticalScrollBar()->value() > 0);
        const QPoint pointer = centreIn(r.window.get(), add);
        const QPoint before = add->mapTo(r.window.get(), QPoint());
        QVERIFY(QTest::qWaitFor([add] { return !clickGuard::held(add); }));

        QTest::mouseClick(r.window->windowHandle(), Qt::LeftButton, {}, pointer);
        QVERIFY(QTest::qWaitFor([feeds] { return feeds->count() == 3; }));
        QVERIFY(testing::quiet(r.client.get()));
        testing::settle(200ms);
        QCOMPARE(add->mapTo(r.window.get(), QPoint()), before);
        QVERIFY(under(r.window.get(), pointer, add));
    }
};

QTEST_MAIN(TestSteadyPages)
#include "tst_steady_pages.moc"
