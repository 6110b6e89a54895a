#include "support/page_writes.h"
#include "ui/kit/busy_button.h"
#include "ui/kit/busy_keys.h"
#include "ui/kit/click_guard.h"
#include "ui/kit/keyed_rows.h"
#include "ui/kit/lazy_rows.h"
#include "ui/ops/audit/night_audit_page.h"
#include "ui/ops/booking_file/booking_file.h"
#include "ui/ops/channels/channels_page.h"
#include "ui/ops/expenses/expenses_page.h"
#include "ui/ops/guests/guests_hub.h"
#include "ui/ops/rooms/rooms_page.h"
#include "ui/ops/settings/settings_page.h"
#include "ui/ops/smart_pricing/pricing_page.h"
#include "ui/ops/staff/staff_page.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

using namespace testrig::writes;

// The shown widgets of the page whose names start with `prefix`.
int shownWith(const QWidget *page, const QString &prefix)
{
    int n = 0;
    for (const QWidget *w : page->findChildren<QWidget *>()) {
        if (w->objectName().startsWith(prefix) && w->isVisible())
            ++n;
    }
    return n;
}

// A page with one of its own writes, the list read again after it.
struct Write : PageWrite
{
    QByteArray method; // the write
    QString path;      // the write's path ("*" at the end: a prefix)
    QString read;      // the path of the list read again
    QString row;       // the row the write removes; none: it stays
    QStringList held;  // controls that stay off until a read succeeds
    QString card;      // what stays put; none: the card the control is on
    // The part of the view seen holds no room free of the page's controls: the failure keeps
    // its place above the rows.
    bool crowded = false;
    std::function<bool()> current; // whether the list the server holds now is shown
};

Write writeOf(testrig::ScreenRig &r, const QString &name)
{
    Write w;
    if (name.startsWith(u"expenses")) {
        addExpenses(r);
        auto *page = new ExpensesPage(r.stay.get());
        r.show(page);
        w.page = page->findChild<PageFrame *>();
        w.read = kOrg + u"expenses"_s;
        if (!loaded(r, u"ex-rows"_s))
            return w;
        QPointer<LazyRows> rows = page->findChild<LazyRows *>(u"ex-rows"_s);
        const QStringList keys = rows->keys();
        const QString id = keys.at(keys.size() / 2);
        w.control = onRow(r, w.page, u"ex-rows"_s, id, u"expense-del-"_s + id);
        if (name == u"expenses add") {
            // The list scrolled to a row in the middle; the expense added from the header.
            w.control = r.find(u"ex-new"_s);
            w.answer = [] {
                QDialog *d = testrig::dialog(u"ops-dialog"_s);
                QVERIFY(d);
                testrig::Probe{d}.type(u"ex-amount"_s, u"250"_s);
                testrig::Probe{d}.click(u"ops-dialog-save"_s);
            };
            w.method = "POST";
            w.path = kOrg + u"expenses"_s;
            const qsizetype before = keys.size();
            w.current = [rows, before] { return rows && rows->keys().size() == before + 1; };
            return w;
        }
        w.method = "DELETE";
        w.path = kOrg + u"expenses/"_s + id;
        w.row = u"expense-"_s + id;
        w.held = {u"expense-del-"_s + id};
        return w;
    }
    if (name == u"staff") {
        const QStringList ids = addStaff(r, u"Held"_s, u"055500002"_s);
        auto *page = new StaffPage(r.stay.get());
        r.show(page);
        w.page = page;
        w.read = kOrg + u"staff"_s;
        const QString id = ids.at(3);
        w.method = "DELETE";
        w.path = kOrg + u"staff/"_s + id;
        w.row = u"staff-"_s + id;
        w.held = {u"staff-del-"_s + id, u"staff-edit-"_s + id};
        w.answer = [] {
            QDialog *d = testrig::dialog(u"staff-del-dialog"_s);
            QVERIFY(d);
            testrig::Probe{d}.click(u"staff-del-confirm"_s);
        };
        if (loaded(r, u"sf-rows"_s))
            w.control = onRow(r, page, u"sf-rows"_s, id, u"staff-del-"_s + id);
        return w;
    }
    if (name == u"guests") {
        // In the house, with room for a few guests on its register, all of them registered.
        const Booking b = testrig::demo::bookingWhere(r, [](const QJsonObject &o) {
            return testrig::demo::guestStay(o, "CHECKED_IN") && o.value("guests").toInteger() >= 2;
        });
        if (b.id.isEmpty())
            return w;
        fillRegister(r, b, u"Held"_s);
        // Short enough for the file to scroll to the register's rows.
        auto *page = showBookingFile(r, b, 300, u"guests"_s);
        w.page = page;
        w.read = testrig::demo::bookingPath(b, u"guests"_s);
        w.method = "DELETE";
        w.path = testrig::demo::bookingPath(b, u"guests/*"_s);
        // Rows keyed by their place: the register's last row goes.
        const QString place = QString::number(b.guests / 2);
        w.held = {u"guest-del-"_s + place};
        if (!loaded(r, u"guest-del-"_s + place))
            return w;
        w.control = r.find(u"guest-del-"_s + place);
        const int before = shownWith(page, u"guest-del-"_s);
        QPointer<PageFrame> file(page);
        w.current = [file, before] {
            return file && shownWith(file, u"guest-del-"_s) == before - 1;
        };
        return w;
    }
    if (name == u"payments" || name == u"messages") {
        // In the house, with a balance to pay.
        const Booking b = testrig::demo::bookingWhere(r, [](const QJsonObject &o) {
            return testrig::demo::guestStay(o, "CHECKED_IN") &&
                   o.value("balanceDueMinor").toInteger() >= 20000;
        });
        if (b.id.isEmpty())
            return w;
        // Short enough for the file to scroll to its first controls.
        auto *page = showBookingFile(r, b, 300, name);
        w.page = page;
        w.method = "POST";
        if (name == u"payments") {
            w.path = testrig::demo::bookingPath(b, u"payments"_s);
            w.read = testrig::demo::bookingPath(b, u"folio"_s);
            w.answer = [] {
                QDialog *d = testrig::dialog(u"ops-dialog"_s);
                QVERIFY(d);
                testrig::Probe{d}.click(u"ops-dialog-save"_s);
            };
            if (!loaded(r, u"pay-add"_s))
                return w;
            w.control = r.find(u"pay-add"_s);
            w.current = [&r, before = r.text(u"folio-due"_s)] {
                return r.text(u"folio-due"_s) != before;
            };
            return w;
        }
        w.path = testrig::demo::bookingPath(b, u"messages"_s);
        w.read = w.path;
        if (!loaded(r, u"ms-send"_s))
            return w;
        r.type(u"ms-field"_s, u"Held message"_s);
        w.control = r.find(u"ms-send"_s);
        QPointer<PageFrame> file(page);
        w.current = [file] {
            if (!file)
                return false;
            for (const QLabel *l : file->findChildren<QLabel *>()) {
                if (l->isVisible() && l->text().contains(u"Held message"_s))
                    return true;
            }
            return false;
        };
        return w;
    }
    if (name == u"note" || name == u"reply") {
        const bool note = name == u"note";
        auto *hub = new GuestsHub(r.stay.get(), note ? GuestsHub::directory : GuestsHub::reviews);
        r.show(hub);
        w.page = hub;
        const QString key = note ? u"guest-g213555104211"_s : u"review-reply-btn-rv-2"_s;
        const QString shown = note ? u"guest-note-g213555104211"_s : u"review-reply-rv-2"_s;
        const QString field = note ? u"gd-note"_s : u"rv-reply"_s;
        w.method = note ? "PUT" : "POST";
        w.path = kOrg + (note ? u"guests/note"_s : u"reviews/rv-2/reply"_s);
        w.read = kOrg + (note ? u"guests"_s : u"reviews"_s);
        w.answer = [field] {
            QDialog *d = testrig::dialog(u"ops-dialog"_s);
            QVERIFY(d);
            const testrig::Probe in{d};
            auto *text = in.find<QPlainTextEdit>(field);
            QVERIFY(text);
            text->clear();
            in.type(field, u"Held words"_s);
            in.click(u"ops-dialog-save"_s);
        };
        w.current = [&r, shown] { return r.text(shown) == u"Held words"; };
        if (loaded(r, key))
            w.control = r.find(key);
        return w;
    }
    if (name == u"pricing") {
        const QList<StayUnit> units = r.stay->units();
        const auto unit = std::find_if(units.cbegin(), units.cend(),
                                       [](const StayUnit &u) { return u.id == u"unit-s1"; });
        if (unit == units.cend())
            return w;
        auto *page = new PricingPage(r.stay.get(), *unit);
        r.show(page);
        w.page = page;
        w.method = "DELETE";
        w.path = kOrg + u"units/unit-s1/price-rules/rule-3"_s;
        w.read = kOrg + u"units/unit-s1/price-rules"_s;
        w.row = u"rule-rule-3"_s;
        w.held = {u"rule-del-rule-3"_s};
        if (loaded(r, u"rule-del-rule-3"_s))
            w.control = r.find(u"rule-del-rule-3"_s);
        return w;
    }
    if (name == u"rooms") {
        auto *page = new RoomsPage(r.stay.get());
        r.show(page);
        w.page = page;
        w.read = kOrg + u"rooms"_s;
        w.method = "PUT";
        w.path = kOrg + u"units/*"_s;
        if (!loaded(r, u"rooms-list"_s))
            return w;
        const RoomChange change = roomChange(r, page);
        if (!change.button)
            return w;
        w.control = change.button;
        const QString id = change.room;
        w.held = {u"room-dirty-"_s + id, u"room-start-"_s + id, u"room-done-"_s + id};
        // The counts as shown before the change.
        const auto counts = [&r, id] {
            return r.text(u"room-clean-"_s + id) + r.text(u"room-cleaning-"_s + id) +
                   r.text(u"room-dirty-count-"_s + id);
        };
        w.current = [counts, before = counts()] { return counts() != before; };
        return w;
    }
    if (name.startsWith(u"tasks")) {
        const QStringList ids = addTasks(r, u"Held"_s);
        const QString id = ids.at(3);
        testing::run(r.client->putJson(kOrg + u"tasks/"_s + id, {{"status", "DOING"}}));
        auto *page = new RoomsPage(r.stay.get());
        page->showTab(RoomsPage::tasks);
        r.show(page);
        w.page = page;
        w.read = kOrg + u"tasks"_s;
        w.method = "PUT";
        w.path = kOrg + u"tasks/"_s + id;
        // A finished task leaves the open ones.
        w.row = u"task-"_s + id;
        w.held = {u"task-finish-"_s + id};
        if (loaded(r, u"tasks-rows"_s))
            w.control = onRow(r, page, u"tasks-rows"_s, id, u"task-finish-"_s + id);
        return w;
    }
    if (name == u"maintenance") {
        const QStringList ids = addReports(r, u"Held"_s);
        // The newest come first: the third made is the fourth shown.
        const QString id = ids.at(2);
        auto *page = new RoomsPage(r.stay.get());
        page->showTab(RoomsPage::issues);
        r.show(page);
        w.page = page;
        w.read = kOrg + u"maintenance"_s;
        w.method = "PUT";
        w.path = kOrg + u"maintenance/"_s + id;
        w.held = {u"issue-progress-"_s + id};
        // Work started, the report offers no Start any more.
        w.current = [&r, id] {
            return r.shown(u"issue-"_s + id) && !r.shown(u"issue-progress-"_s + id);
        };
        if (loaded(r, u"issues-rows"_s))
            w.control = onRow(r, page, u"issues-rows"_s, id, u"issue-progress-"_s + id);
        return w;
    }
    if (name.startsWith(u"channels")) {
        auto *page = showChannels(r);
        w.page = page;
        if (!QTest::qWaitFor([page] { return page->isShown(); }, 30000))
            return w;
        auto *cards = page->findChild<LazyRows *>(u"channels-units"_s);
        w.method = "DELETE";
        if (name == u"channels import") {
            // A one-off import of the unit's own list.
            w.read = kOrg + u"units/unit-101/ical/imports"_s;
            w.path = w.read + u"/imp-4"_s;
            w.row = u"import-imp-4"_s;
            w.held = {u"import-del-imp-4"_s};
            // Its row, on the unit's card whose top the failure's place moves up.
            w.card = w.row;
            // Over it, the card's import form.
            w.crowded = true;
            if (cards && cards->reveal(u"unit-101"_s) && loaded(r, w.held.constFirst()))
                w.control = r.find(w.held.constFirst());
            return w;
        }
        w.read = kOrg + u"ical/feeds"_s;
        if (!cards || !cards->reveal(u"unit-a1"_s) || !loaded(r, u"feed-add-unit-a1"_s))
            return w;
        auto *feeds = page->findChild<LazyRows *>(u"feeds-unit-a1"_s);
        if (!feeds || feeds->keys().isEmpty())
            return w;
        const QString id = feeds->keys().constLast();
        w.path = kOrg + u"units/unit-a1/ical/imports/"_s + id;
        w.row = u"feed-"_s + id;
        w.held = {u"feed-sync-"_s + id, u"feed-toggle-"_s + id, u"feed-log-"_s + id,
                  u"feed-del-"_s + id};
        w.control = onRow(r, page, u"feeds-unit-a1"_s, id, u"feed-del-"_s + id);
        return w;
    }
    if (name == u"settings") {
        auto *page = new SettingsPage(r.stay.get(), r.alerts.get(), [](StayPage) {});
        r.show(page);
        w.page = page;
        w.method = "POST";
        w.path = u"/organizations/org-yasmine/profile-requests"_s;
        w.read = w.path;
        // Sent, the card offers no second request until the server tells what it holds.
        w.held = {u"names-edit"_s};
        w.answer = [] {
            QDialog *d = testrig::dialog(u"names-dialog"_s);
            QVERIFY(d);
            testrig::Probe{d}.type(u"names-fr"_s, u" Held"_s);
            testrig::Probe{d}.click(u"names-send"_s);
        };
        w.current = [&r] { return r.shown(u"names-pending"_s); };
        if (loaded(r, u"names-edit"_s))
            w.control = r.find(u"names-edit"_s);
        return w;
    }
    if (name == u"audit") {
        auto *page = new NightAuditPage(r.stay.get());
        r.show(page);
        w.page = page->findChild<PageFrame *>(u"audit-frame"_s);
        w.read = kOrg + u"night-audit"_s;
        w.method = "POST";
        w.path = kOrg + u"night-audit/close"_s;
        w.held = {u"audit-close"_s};
        w.current = [&r] { return r.shown(u"audit-closed"_s) && !r.shown(u"audit-close"_s); };
        if (loaded(r, u"audit-close"_s))
            w.control = r.find(u"audit-close"_s);
        return w;
    }
    return w;
}

// The shown controls under `root` that a person presses or types in.
QList<QWidget *> controlsOf(const QWidget *root)
{
    QList<QWidget *> found;
    for (QWidget *w : root->findChildren<QWidget *>()) {
        if (w->isVisible() &&
            (qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w) ||
             qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSpinBox *>(w) ||
             qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QTextEdit *>(w)))
            found << w;
    }
    return found;
}

// Whether `w` is on a row of a list inside `view` (the rows kept, which the failure may float
// over).
bool onListRow(const QWidget *w, const QWidget *view)
{
    for (const QWidget *p = w->parentWidget(); p && p != view; p = p->parentWidget()) {
        if (qobject_cast<const LazyRows *>(p) || qobject_cast<const KeyedRows *>(p))
            return view->isAncestorOf(p);
    }
    return false;
}

// What of `w` a person sees in the page's view, in the window.
QRect seenIn(const QWidget *w, const QScrollArea *area)
{
    QRect seen(w->mapTo(w->window(), QPoint()), w->size());
    if (const QWidget *parent = w->parentWidget())
        seen &= QRect(parent->mapTo(w->window(), QPoint()), parent->size());
    const QWidget *view = area->viewport();
    return seen & QRect(view->mapTo(view->window(), QPoint()), view->size());
}

// The failure shown with its Retry: the text beside a Retry that can be pressed.
bool failureShown(const testrig::ScreenRig &r)
{
    QWidget *view = r.find(u"ops-load-error"_s);
    if (!view)
        return false;
    auto *retry = view->findChild<QPushButton *>(u"ops-retry"_s);
    bool text = false;
    for (const QLabel *l : view->findChildren<QLabel *>())
        text = text || (l->isVisible() && !l->text().isEmpty());
    return text && retry && retry->isVisible() && retry->isEnabled() && !retry->text().isEmpty();
}

} // namespace

// A page read again after one of its own writes, when that read fails: the page keeps its rows
// where they were and shows the failure with Retry, a row just removed still shown with its
// buttons off; Retry with the server back shows the list it holds now and the failure goes.
class TestReloadAfterWrite : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void aFailedReadAfterAWriteShowsRetry_data()
    {
        QTest::addColumn<QString>("page");
        // How Retry is pressed once the server is back: with Space, or clicked.
        QTest::addColumn<bool>("space");
        QTest::newRow("expenses: a delete") << u"expenses"_s << true;
        QTest::newRow("expenses: an expense added") << u"expenses add"_s << true;
        QTest::newRow("staff: a member removed") << u"staff"_s << true;
        QTest::newRow("booking file: a guest removed") << u"guests"_s << true;
        QTest::newRow("booking file: a payment") << u"payments"_s << true;
        QTest::newRow("booking file: a message sent") << u"messages"_s << true;
        QTest::newRow("pricing: a rule removed") << u"pricing"_s << true;
        QTest::newRow("guests: a note saved") << u"note"_s << true;
        QTest::newRow("reviews: a reply sent") << u"reply"_s << true;
        QTest::newRow("rooms: a housekeeping change") << u"rooms"_s << true;
        QTest::newRow("tasks: Finish") << u"tasks finish"_s << true;
        QTest::newRow("maintenance: Start work") << u"maintenance"_s << true;
        QTest::newRow("audit: Close the day") << u"audit"_s << true;
        QTest::newRow("settings: names sent for review") << u"settings"_s << true;
        QTest::newRow("channels: a feed removed") << u"channels"_s << true;
        QTest::newRow("channels: an import removed") << u"channels import"_s << true;
        QTest::newRow("expenses: a delete, Retry clicked") << u"expenses"_s << false;
        QTest::newRow("tasks: Finish, Retry clicked") << u"tasks finish"_s << false;
    }

    void aFailedReadAfterAWriteShowsRetry()
    {
        QFETCH(QString, page);
        QFETCH(bool, space);
        testrig::ScreenRig r({.size = QSize(1000, 380)});
        const Write w = writeOf(r, page);
        QVERIFY(w.page);
        QVERIFY(w.control);
        QWidget *window = r.window.get();
        // The page scrolled: the control near the bottom of the view, or near its top when it
        // is at the top of the page (a header's add).
        QScrollArea *area = w.page->scrollArea();
        QScrollBar *bar = area->verticalScrollBar();
        QVERIFY(area->widget()->isAncestorOf(w.control));
        const int top = w.control->mapTo(area->widget(), QPoint()).y();
        const int bottom = top + w.control->height() + 10 - area->viewport()->height();
        bar->setValue(bottom > 0 ? bottom : top - 10);
        testing::drain();
        QVERIFY(QTest::qWaitFor([&] { return w.control && !clickGuard::held(w.control); }));
        const QPoint pointer = w.control->mapTo(window, w.control->rect().center());
        QTest::mouseMove(window->windowHandle(), pointer);
        testing::settle(200ms);
        QVERIFY(bar->value() > 0);
        const QString cardKey = w.card.isEmpty() ? cardOf(w.control)->objectName() : w.card;
        const int cardTop = r.find(cardKey)->mapTo(window, QPoint()).y();
        if (w.current)
            QVERIFY(!w.current());

        // The write goes through; the list read after it answers 500.
        r.http().holdNext(w.method, w.path);
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, pointer);
        if (w.answer)
            w.answer();
        QVERIFY(QTest::qWaitFor([&] { return r.http().heldCount() == 1; }, testing::kPatienceMs));
        const int reads = r.http().count("GET", w.read);
        r.http().answerNext("GET", w.read, CannedReply::error(500, u"HTTP_500"_s));
        r.http().releaseHeld();
        QVERIFY(QTest::qWaitFor([&] { return r.http().count("GET", w.read) > reads; },
                                testing::kPatienceMs));
        QVERIFY(testing::quiet(r.client.get()));
        testing::settle(300ms);

        QVERIFY(failureShown(r));
        QWidget *failure = r.find(u"ops-load-error"_s);
        // It covers none of the page's own controls: only rows kept may lie under it.
        const QRect covered = seenIn(failure, area);
        for (const QWidget *control : controlsOf(w.page)) {
            if (failure->isAncestorOf(control) || onListRow(control, failure->parentWidget()))
                continue;
            QVERIFY2(!covered.intersects(seenIn(control, area)), qPrintable(control->objectName()));
        }
        // In the page's view, wherever the page was scrolled to, when there is room for it.
        const QRect seen(failure->mapTo(area->viewport(), QPoint()), failure->size());
        if (w.crowded)
            QCOMPARE(failure->y(), 0);
        else
            QVERIFY(area->viewport()->rect().contains(seen));
        // The rows stay, the one removed too, every control of it off.
        if (!w.row.isEmpty()) {
            QWidget *row = r.find(w.row);
            QVERIFY2(row, qPrintable(w.row));
            for (const QWidget *control : controlsOf(row))
                QVERIFY2(!control->isEnabled(), qPrintable(control->objectName()));
        }
        for (const QString &key : w.held) {
            QWidget *control = r.find(key);
            QVERIFY2(control && !control->isEnabled(), qPrintable(key));
        }
        // The write has ended: nothing spins, whatever the read after it did.
        for (const BusyButton *button : window->findChildren<BusyButton *>())
            QVERIFY2(!button->isBusy(), qPrintable(button->objectName()));
        if (w.current)
            QVERIFY(!w.current());
        // The card pressed stays where it was, under the pointer, and the failure does not
        // cover it.
        QVERIFY(bar->value() > 0);
        QWidget *card = r.find(cardKey);
        QVERIFY2(card, qPrintable(cardKey));
        QCOMPARE(card->mapTo(window, QPoint()).y(), cardTop);
        QVERIFY(!failure->rect().contains(failure->mapFrom(window, pointer)));

        // Retry with the server back: the list it holds now, the failure gone.
        r.http().clearAnswersNext();
        const qsizetype sent = r.http().requests().size();
        if (space) {
            auto *retry = r.find<QPushButton>(u"ops-retry"_s);
            QVERIFY(retry);
            // The window active again after the page's dialog, as a person's key press finds it.
            window->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(window));
            retry->setFocus(Qt::TabFocusReason);
            QVERIFY(retry->hasFocus());
            QTest::keyClick(retry, Qt::Key_Space);
        } else {
            r.click(u"ops-retry"_s);
        }
        if (!w.row.isEmpty())
            QVERIFY(r.waitShown(w.row, false));
        if (w.current)
            QVERIFY(QTest::qWaitFor(w.current, testing::kPatienceMs));
        QVERIFY(r.waitShown(u"ops-load-error"_s, false));
        QVERIFY(testing::quiet(r.client.get()));
        QVERIFY(!failureShown(r));
        QVERIFY(!r.shown(u"ops-loading"_s));
        // What stays of the row is usable again.
        QStringList left;
        bool usable = false;
        for (const QString &key : w.held) {
            if (QWidget *control = r.find(key)) {
                left << key;
                usable = usable || control->isEnabled();
            }
        }
        QVERIFY2(left.isEmpty() || usable, qPrintable(left.join(u' ')));

        // Retry went with its failure: the keyboard it had is on the list or the page, on no
        // other record's button, and a second Space there sends nothing.
        QWidget *keyboard = QApplication::focusWidget();
        QVERIFY2(!keyboard || !isControl(keyboard), qPrintable(keyboard->objectName()));
        QTest::keyClick(keyboard ? keyboard : window, Qt::Key_Space);
        testing::settle(300ms);
        QVERIFY(testing::quiet(r.client.get()));
        const QList<RecordedRequest> after = r.http().requests().mid(sent);
        for (const RecordedRequest &q : after)
            QVERIFY2(q.method == "GET", qPrintable(q.method + ' ' + q.path));
    }
};

QTEST_MAIN(TestReloadAfterWrite)
#include "tst_reload_after_write.moc"
