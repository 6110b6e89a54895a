/*
 * Drives the smart pricing page the way a person would, through a ScreenRig with a recorded HTTP
 * client: clicks, typing, synthesized mouse drags over the price calendar grid, and answers to the
 * date picker. Each check then reads both what is shown and the requests sent (method, path under
 * the unit, query, JSON body). Every test builds a fresh rig and page with `open`, or by hand when
 * the first load must fail, and `cleanup` clears both after each one. Saves and deletions reload
 * the page in place, so tests wait on `version()` and `waitLoaded` before reading the grid again.
 * `holdNext`/`releaseHeld` keep a request pending to check busy buttons and repeated clicks.
 */
#include "l10n/money.h"
#include "l10n/text_format.h"
#include "support/screen_rig.h"
#include "ui/kit/busy_button.h"
#include "ui/kit/lazy_rows.h"
#include "ui/kit/navigator.h"
#include "ui/ops/prices/prices_page.h"
#include "ui/ops/smart_pricing/price_calendar_grid.h"
#include "ui/ops/smart_pricing/pricing_page.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

using namespace std::chrono_literals;

namespace {
// Path prefix of every unit request; `sent` appends the unit id and endpoint.
const QString kUnitPath = QStringLiteral("/organizations/org-yasmine/stay/units/");

// ISO yyyy-MM-dd, the form of the calendar query, the rule bodies and the grid's day dates.
QString ymd(const QDate &d)
{
    return d.toString(Qt::ISODate);
}

// The page opens on the current month, so `grid()->days().at(i)` is `thisMonth().addDays(i)`.
QDate thisMonth()
{
    const QDate today = QDate::currentDate();
    return QDate(today.year(), today.month(), 1);
}

// Local point for the widget, global point from mapToGlobal. The left button is reported held for
// press and move and released afterwards, as a real drag reports it. sendEvent delivers
// synchronously, so the grid has handled the event when this returns.
void send(QWidget *w, QEvent::Type type, QPointF at)
{
    QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// The raw JSON of a request, keys as sent.
QByteArray raw(const RecordedRequest &r)
{
    // A QJsonObject orders its keys, so the expected byte strings list keys alphabetically.
    return QJsonDocument(r.json().toObject()).toJson(QJsonDocument::Compact);
}
} // namespace

class TestPricingPage : public QObject
{
    Q_OBJECT

    std::unique_ptr<testrig::ScreenRig> rig;
    // Raw pointer to the shown page; it is not deleted here and is cleared in `cleanup` before the
    // rig goes.
    PricingPage *page = nullptr;

    // Reads the rig's live stay state on each call, so after a save it returns the updated unit;
    // an unknown id gives a default StayUnit.
    StayUnit unit(const QString &id) const
    {
        for (const StayUnit &u : rig->stay->units()) {
            if (u.id == id)
                return u;
        }
        return {};
    }

    // The page is built from the unit's current snapshot; options carry language, dark mode and
    // window size.
    void open(const QString &unitId, testrig::Options options = {})
    {
        rig = std::make_unique<testrig::ScreenRig>(options);
        page = new PricingPage(rig->stay.get(), unit(unitId));
        rig->show(page);
        waitLoaded();
    }

    void waitLoaded() const
    {
        // A load in place keeps the content meanwhile: wait for the answers themselves.
        QVERIFY(testing::quiet(rig->client.get()));
        // Loaded means data present, no load running, and the grid built, with up to 5 s allowed.
        QTRY_VERIFY_WITH_TIMEOUT(page->content()->hasData() && !page->content()->isLoading() &&
                                     rig->find<PriceCalendarGrid>(QStringLiteral("price-grid")),
                                 5000);
    }

    // Looked up by object name on every call rather than kept, and called again after each reload.
    PriceCalendarGrid *grid() const
    {
        return rig->find<PriceCalendarGrid>(QStringLiteral("price-grid"));
    }

    // All recorded requests with this method to this unit path, in the order sent.
    QList<RecordedRequest> sent(const QByteArray &method, const QString &tail) const
    {
        return rig->http().requestsTo(method, kUnitPath + tail);
    }

    // The shown rule form, looked into as a person sees it.
    testrig::Probe form() const
    {
        // Looked up on each call; when no dialog is open the probe's root is null, which tests
        // check with `form().root`.
        QDialog *d = testrig::dialog(QStringLiteral("ops-dialog"));
        return testrig::Probe{d};
    }

    // Press on the first day's centre, a single move to the last, release there: the grid's drag
    // gesture that opens the special-date form.
    void drag(int from, int to) const
    {
        PriceCalendarGrid *g = grid();
        send(g, QEvent::MouseButtonPress, g->dayRect(from).center());
        send(g, QEvent::MouseMove, g->dayRect(to).center());
        send(g, QEvent::MouseButtonRelease, g->dayRect(to).center());
    }

    // Answers the date picker the form opens with `day`.
    void pickDate(const QString &button, const QDate &day) const
    {
        // The handler is registered before the click that opens the picker, so it runs as soon as
        // the dialog appears.
        testrig::whenShown(QStringLiteral("ops-date-dialog"), [day](QDialog *d) {
            d->findChild<QCalendarWidget *>()->setSelectedDate(day);
            d->findChild<QPushButton *>(QStringLiteral("ops-date-ok"))->click();
        });
        form().click(button);
    }

    // Types into a field of the open rule form, found by its key.
    void typeInForm(const QString &key, const QString &text) const { form().type(key, text); }

private slots:
    // QtTest calls this after each test function, including each data row, so every test starts
    // without a rig or page.
    void cleanup()
    {
        page = nullptr;
        rig.reset();
    }

    // Uses the rig's seeded unit-s1, which has three rules, a special date and a season in the
    // current month, and set pricing fields.
    void loadedContent()
    {
        open(QStringLiteral("unit-s1"));
        QCOMPARE(rig->text(QStringLiteral("pricing-title")),
                 QStringLiteral("Smart pricing · Jasmine suite"));
        QCOMPARE(rig->text(QStringLiteral("pricing-base")), moneyText("en", 1450000));
        QVERIFY(!rig->shown(QStringLiteral("rules-none")));
        // The demo's three rules of this unit, in the server's order.
        for (const char *id : {"rule-rule-1", "rule-rule-2", "rule-rule-3"})
            QVERIFY2(rig->shown(QString::fromLatin1(id)), id);
        // The month asked of the server: from its 1st to the 1st of the next.
        const QList<RecordedRequest> loads = sent("GET", QStringLiteral("unit-s1/price-calendar"));
        // One calendar request per load, covering the 1st up to the 1st of the next month.
        QCOMPARE(loads.size(), 1);
        QCOMPARE(
            loads.first().query,
            QStringLiteral("from=%1&to=%2").arg(ymd(thisMonth()), ymd(thisMonth().addMonths(1))));
        QCOMPARE(rig->text(QStringLiteral("pc-month")), monthYear("en", thisMonth()));
        // The calendar shows what the server priced: one night a day, the rules' kinds.
        QCOMPARE(grid()->days().size(), thisMonth().daysInMonth());
        // Index 6 is the 7th of the month; priceMinor is per night in minor units.
        QCOMPARE(grid()->days().at(6).rule, std::optional<QString>(QStringLiteral("SPECIAL")));
        QCOMPARE(grid()->days().at(6).priceMinor, qint64(2200000));
        QCOMPARE(grid()->days().at(15).rule, std::optional<QString>(QStringLiteral("SEASON")));
        // Qt counts Monday as 1 and Sunday as 7, so this maps Monday to 0 and Sunday to 6, the
        // Monday-first lead.
        QCOMPARE(grid()->lead(), (thisMonth().dayOfWeek() - 1) % 7);
        // The discounts and extras as the unit holds them.
        QCOMPARE(rig->text(QStringLiteral("pr-weekly")), QStringLiteral("12,50"));
        QCOMPARE(rig->text(QStringLiteral("pr-base-guests")), QStringLiteral("2"));
        QCOMPARE(rig->text(QStringLiteral("pr-extra")), QStringLiteral("1500"));
        QCOMPARE(rig->text(QStringLiteral("pr-tax")), QStringLiteral("200"));
        // What a screen reader says of the key controls.
        QCOMPARE(grid()->accessibleName(),
                 QStringLiteral("Price calendar · ") + monthYear("en", thisMonth()));
        QCOMPARE(rig->find(QStringLiteral("pr-weekly"))->accessibleName(),
                 QStringLiteral("Discount for stays of 7+ nights %"));
        QCOMPARE(rig->find(QStringLiteral("pricing-save"))->accessibleName(),
                 QStringLiteral("Save"));
        QCOMPARE(rig->find(QStringLiteral("rule-del-rule-1"))->accessibleName(),
                 QStringLiteral("Delete"));
    }

    // This unit has no rules, so every day carries its base price, and an unset base guest count
    // shows an empty field.
    void unitWithoutRules()
    {
        open(QStringLiteral("unit-101"));
        QVERIFY(rig->shown(QStringLiteral("rules-none")));
        QCOMPARE(rig->text(QStringLiteral("rules-none")),
                 QStringLiteral("No rules: base price for every night"));
        QCOMPARE(rig->text(QStringLiteral("pr-base-guests")), QString());
        for (const PriceDay &d : grid()->days())
            QCOMPARE(d.priceMinor, qint64(650000));
    }

    // Weekdays go on the wire ascending, 0 being Sunday, whatever order they were chosen in;
    // the rule added shows in the calendar after the reload.
    void weekendRule()
    {
        // The weekend form opens with days 5 and 6 (Friday and Saturday, 0 = Sunday) checked.
        // Clicking 5 unchecks Friday, and 3 and 0 add Wednesday and Sunday, leaving {0, 3, 6}.
        open(QStringLiteral("unit-101"));
        rig->click(QStringLiteral("add-weekend"));
        QVERIFY(form().root);
        QVERIFY(form().find<QPushButton>(QStringLiteral("rule-day-5"))->isChecked());
        QVERIFY(form().find<QPushButton>(QStringLiteral("rule-day-6"))->isChecked());
        form().click(QStringLiteral("rule-day-5"));
        form().click(QStringLiteral("rule-day-3"));
        form().click(QStringLiteral("rule-day-0"));
        typeInForm(QStringLiteral("rule-price"), QStringLiteral("175"));
        form().click(QStringLiteral("ops-dialog-save"));
        QTRY_COMPARE_WITH_TIMEOUT(sent("POST", QStringLiteral("unit-101/price-rules")).size(), 1,
                                  5000);
        QCOMPARE(raw(sent("POST", QStringLiteral("unit-101/price-rules")).first()),
                 QByteArray(R"({"kind":"WEEKEND","priceMinor":17500,"weekdays":[0,3,6]})"));
        // `version` reaches 1 once the save goes through; `waitLoaded` then waits for the in-place
        // reload.
        QTRY_COMPARE_WITH_TIMEOUT(page->version(), 1, 5000);
        waitLoaded();
        QVERIFY(!rig->shown(QStringLiteral("rules-none")));
        QVERIFY(rig->shown(QStringLiteral("rule-rule-5")));
        for (const PriceDay &d : grid()->days()) {
            // Qt's Sunday is 7, so % 7 turns it into the wire's 0 while leaving Wednesday 3 and
            // Saturday 6 as they are.
            const int weekday = QDate::fromString(d.date, Qt::ISODate).dayOfWeek() % 7;
            const bool ruled = weekday == 0 || weekday == 3 || weekday == 6;
            QCOMPARE(d.priceMinor, ruled ? qint64(17500) : qint64(650000));
        }
    }

    void seasonRuleWithPickedDates()
    {
        open(QStringLiteral("unit-102"));
        rig->click(QStringLiteral("add-season"));
        // Before a pick the date button shows a dash; afterwards it shows the date wrapped by
        // `ltrIsolate`.
        QCOMPARE(form().text(QStringLiteral("rule-from")), QStringLiteral("From: —"));
        // The season runs from the 3rd to the 10th of the month.
        const QDate first = thisMonth().addDays(2);
        const QDate last = thisMonth().addDays(9);
        pickDate(QStringLiteral("rule-from"), first);
        QTRY_COMPARE_WITH_TIMEOUT(form().text(QStringLiteral("rule-from")),
                                  QStringLiteral("From: ") + ltrIsolate(ymd(first)), 3000);
        pickDate(QStringLiteral("rule-to"), last);
        QTRY_COMPARE_WITH_TIMEOUT(form().text(QStringLiteral("rule-to")),
                                  QStringLiteral("To: ") + ltrIsolate(ymd(last)), 3000);
        typeInForm(QStringLiteral("rule-price"), QStringLiteral("165,50"));
        typeInForm(QStringLiteral("rule-min"), QStringLiteral("3"));
        typeInForm(QStringLiteral("rule-label"), QStringLiteral("  Summer  "));
        form().click(QStringLiteral("ops-dialog-save"));
        QTRY_COMPARE_WITH_TIMEOUT(sent("POST", QStringLiteral("unit-102/price-rules")).size(), 1,
                                  5000);
        // Compared as objects, so key order is irrelevant; the label arrives trimmed and minNights
        // as a number.
        QCOMPARE(sent("POST", QStringLiteral("unit-102/price-rules")).first().json().toObject(),
                 (QJsonObject{{"kind", "SEASON"},
                              {"priceMinor", 16550},
                              {"from", ymd(first)},
                              {"to", ymd(last)},
                              {"minNights", 3},
                              {"label", "Summer"}}));
        QTRY_COMPARE_WITH_TIMEOUT(page->version(), 1, 5000);
        waitLoaded();
        // Index 2 starts the season and index 9 still has its price, so `to` is inclusive; index
        // 10 has no rule.
        QCOMPARE(grid()->days().at(2).rule, std::optional<QString>(QStringLiteral("SEASON")));
        QCOMPARE(grid()->days().at(9).priceMinor, qint64(16550));
        QCOMPARE(grid()->days().at(10).rule, std::optional<QString>());
    }

    // Dragging across days either way opens the special-date form with both dates set; the
    // rule exists once the form is saved.
    void specialFromDrag_data()
    {
        QTest::addColumn<int>("down");
        QTest::addColumn<int>("up");
        QTest::newRow("forwards") << 3 << 5;
        QTest::newRow("backwards") << 5 << 3;
        QTest::newRow("one day") << 4 << 4;
    }
    // From is always the earlier of the pressed and released days and to the later, whichever way
    // the drag went; a one-day drag gives equal dates.
    void specialFromDrag()
    {
        QFETCH(int, down);
        QFETCH(int, up);
        open(QStringLiteral("unit-103"));
        const QString first = ymd(thisMonth().addDays(std::min(down, up)));
        const QString last = ymd(thisMonth().addDays(std::max(down, up)));
        drag(down, up);
        QVERIFY(form().root);
        QCOMPARE(form().text(QStringLiteral("rule-from")),
                 QStringLiteral("From: ") + ltrIsolate(first));
        QCOMPARE(form().text(QStringLiteral("rule-to")), QStringLiteral("To: ") + ltrIsolate(last));
        QCOMPARE(form().text(QStringLiteral("rule-price")), QString());
        // Opening the form sends nothing; only Save does.
        QCOMPARE(sent("POST", QStringLiteral("unit-103/price-rules")).size(), 0);
        typeInForm(QStringLiteral("rule-price"), QStringLiteral("220"));
        form().click(QStringLiteral("ops-dialog-save"));
        QTRY_COMPARE_WITH_TIMEOUT(sent("POST", QStringLiteral("unit-103/price-rules")).size(), 1,
                                  5000);
        QCOMPARE(sent("POST", QStringLiteral("unit-103/price-rules")).first().json().toObject(),
                 (QJsonObject{
                     {"kind", "SPECIAL"}, {"priceMinor", 22000}, {"from", first}, {"to", last}}));
        QTRY_COMPARE_WITH_TIMEOUT(page->version(), 1, 5000);
        waitLoaded();
        // Every day of the inclusive range carries the new special price after the reload.
        for (int i = std::min(down, up); i <= std::max(down, up); ++i) {
            QCOMPARE(grid()->days().at(i).rule, std::optional<QString>(QStringLiteral("SPECIAL")));
            QCOMPARE(grid()->days().at(i).priceMinor, qint64(22000));
        }
    }

    // Each row leaves the form invalid in one way; the weekend row's clicks uncheck the two days
    // the form preselects.
    void formRefusals_data()
    {
        QTest::addColumn<QString>("add");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("minNights");
        QTest::addColumn<QStringList>("clicks"); // in the form, before Save
        QTest::newRow("99 centimes") << "add-weekend"
                                     << "0,99"
                                     << "" << QStringList();
        QTest::newRow("no price") << "add-weekend"
                                  << ""
                                  << "" << QStringList();
        QTest::newRow("minimum nights 0") << "add-weekend"
                                          << "100"
                                          << "0" << QStringList();
        QTest::newRow("minimum nights negative") << "add-weekend"
                                                 << "100"
                                                 << "-1" << QStringList();
        QTest::newRow("minimum nights a word") << "add-weekend"
                                               << "100"
                                               << "two" << QStringList();
        QTest::newRow("every weekday deselected") << "add-weekend"
                                                  << "100"
                                                  << "" << QStringList{"rule-day-5", "rule-day-6"};
        QTest::newRow("season without dates") << "add-season"
                                              << "100"
                                              << "" << QStringList();
        QTest::newRow("special without dates") << "add-special"
                                               << "100"
                                               << "" << QStringList();
    }
    // Both fields are typed in every row, so empty strings are typed into the blank ones.
    void formRefusals()
    {
        QFETCH(QString, add);
        QFETCH(QString, price);
        QFETCH(QString, minNights);
        QFETCH(QStringList, clicks);
        open(QStringLiteral("unit-104"));
        rig->click(add);
        QVERIFY(form().root);
        QVERIFY(!form().shown(QStringLiteral("rule-error")));
        typeInForm(QStringLiteral("rule-price"), price);
        typeInForm(QStringLiteral("rule-min"), minNights);
        for (const QString &key : clicks)
            form().click(key);
        form().click(QStringLiteral("ops-dialog-save"));
        QTRY_VERIFY_WITH_TIMEOUT(form().shown(QStringLiteral("rule-error")), 3000);
        QCOMPARE(form().text(QStringLiteral("rule-error")),
                 QStringLiteral("Check the required fields"));
        // The form stays open with its values, and nothing was sent.
        QVERIFY(form().find(QStringLiteral("ops-dialog-save"))->isEnabled());
        QCOMPARE(form().text(QStringLiteral("rule-price")), price);
        QCOMPARE(sent("POST", QStringLiteral("unit-104/price-rules")).size(), 0);
    }

    // The server refuses a special date over another one: its message, the form still open.
    void refusedRuleKeepsTheForm()
    {
        // Days 5 and 6 (the 6th and 7th) overlap the seeded special date, so the server refuses
        // the new one and its refusal shows as the generic message.
        open(QStringLiteral("unit-s1"));
        drag(5, 6); // the demo's special date is on the 7th and 8th
        typeInForm(QStringLiteral("rule-price"), QStringLiteral("300"));
        form().click(QStringLiteral("ops-dialog-save"));
        QTRY_COMPARE_WITH_TIMEOUT(rig->message(),
                                  QStringLiteral("Not possible in the current state"), 5000);
        QVERIFY(form().root);
        // The save button is re-enabled once the refusal arrives, and the typed price is kept;
        // `version` stays 0 because nothing was saved.
        QTRY_VERIFY_WITH_TIMEOUT(form().find(QStringLiteral("ops-dialog-save"))->isEnabled(), 3000);
        QCOMPARE(form().text(QStringLiteral("rule-price")), QStringLiteral("300"));
        QCOMPARE(page->version(), 0);
    }

    // The DELETE is held so the button stays disabled while it is pending; a double click then
    // must not add a second request.
    void deleteRuleOnce()
    {
        open(QStringLiteral("unit-s1"));
        const QString path = kUnitPath + QStringLiteral("unit-s1/price-rules/rule-3");
        rig->http().holdNext("DELETE", path);
        rig->click(QStringLiteral("rule-del-rule-3"));
        auto *del = rig->find<QToolButton>(QStringLiteral("rule-del-rule-3"));
        QVERIFY(!del->isEnabled());
        QTest::mouseDClick(del, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(rig->http().requestsTo("DELETE", path).size(), 1, 5000);
        rig->http().releaseHeld();
        QTRY_VERIFY_WITH_TIMEOUT(!rig->shown(QStringLiteral("rule-rule-3")), 5000);
        QCOMPARE(rig->http().requestsTo("DELETE", path).size(), 1);
        QVERIFY(rig->shown(QStringLiteral("rule-rule-1")));
        // The same month again, without the special date.
        QTRY_VERIFY_WITH_TIMEOUT(grid()->days().at(6).rule != QStringLiteral("SPECIAL"), 5000);
        QCOMPARE(page->version(), 0);
    }

    // A refused removal shows its message, in Arabic the server's own words; the rule stays
    // and can be removed again.
    void failedRemovalKeepsTheRule_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("message");
        QTest::newRow("en") << "en"
                            << "Not possible in the current state";
        QTest::newRow("ar") << "ar"
                            << "القاعدة مستعملة في حجز قائم";
    }
    // The interceptor answers 409 with code RULE_IN_USE and an Arabic message. In English the page
    // shows its own generic text, in Arabic the server's message as given.
    void failedRemovalKeepsTheRule()
    {
        QFETCH(QString, language);
        QFETCH(QString, message);
        open(QStringLiteral("unit-s1"), {.language = language});
        const QString path = kUnitPath + QStringLiteral("unit-s1/price-rules/rule-2");
        rig->http().intercept("DELETE", path,
                              CannedReply::error(409, QStringLiteral("RULE_IN_USE"),
                                                 QStringLiteral("القاعدة مستعملة في حجز قائم")));
        rig->click(QStringLiteral("rule-del-rule-2"));
        QTRY_COMPARE_WITH_TIMEOUT(rig->message(), message, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(rig->find(QStringLiteral("rule-del-rule-2"))->isEnabled(), 3000);
        QVERIFY(rig->shown(QStringLiteral("rule-rule-2")));
        QCOMPARE(rig->http().requestsTo("DELETE", path).size(), 1);
        // Only the two requests of the first load: the list was not loaded again.
        QCOMPARE(sent("GET", QStringLiteral("unit-s1/price-rules")).size(), 1);
    }

    // The load fails when either of its two requests does; Retry loads both again.
    void failedLoadOffersRetry_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QByteArray>("later"); // the answer to the retry
        QTest::newRow("rules") << "unit-s1/price-rules" << QByteArray("[]");
        QTest::newRow("calendar") << "unit-s1/price-calendar" << QByteArray(R"({"days":[]})");
    }
    // Built by hand rather than with `open`, because the interceptor must be in place before the
    // first load and `open` waits for a load that succeeds here.
    void failedLoadOffersRetry()
    {
        QFETCH(QString, failing);
        QFETCH(QByteArray, later);
        rig = std::make_unique<testrig::ScreenRig>();
        rig->http().intercept("GET", kUnitPath + failing, CannedReply::error(500, "INTERNAL"));
        page = new PricingPage(rig->stay.get(), unit(QStringLiteral("unit-s1")));
        rig->show(page);
        // While in the error state neither the grid nor the save button exist.
        QVERIFY(rig->waitShown(QStringLiteral("ops-load-error")));
        QVERIFY(!grid());
        QVERIFY(!rig->find(QStringLiteral("pricing-save")));
        // The second intercept replaces the failing reply with a successful one (no rules, or no
        // days) for the retry.
        rig->http().intercept("GET", kUnitPath + failing, CannedReply::raw(200, later));
        rig->click(QStringLiteral("ops-retry"));
        waitLoaded();
        QVERIFY(!rig->shown(QStringLiteral("ops-load-error")));
        QVERIFY(rig->shown(QStringLiteral("pricing-save")));
        // Retry sends both requests again, whichever one failed: two of each.
        QCOMPARE(sent("GET", QStringLiteral("unit-s1/price-rules")).size(), 2);
        QCOMPARE(sent("GET", QStringLiteral("unit-s1/price-calendar")).size(), 2);
    }

    // Same text rules as the logic test's pricing bodies, here typed into the page; an empty
    // expected body means the save is refused and nothing is sent.
    void savePricing_data()
    {
        QTest::addColumn<QString>("weekly");
        QTest::addColumn<QString>("guests");
        QTest::addColumn<QString>("extra");
        QTest::addColumn<QString>("tax");
        QTest::addColumn<QByteArray>("body"); // empty: refused, nothing sent
        QTest::newRow("every field empty")
            << ""
            << ""
            << ""
            << ""
            << QByteArray(R"({"baseGuests":null,"extraGuestFeeMinor":0,)"
                          R"("taxPerGuestNightMinor":0,"weeklyDiscountBp":0})");
        QTest::newRow("every field")
            << "12,5"
            << "2"
            << "1500"
            << "200,50"
            << QByteArray(R"({"baseGuests":2,"extraGuestFeeMinor":150000,)"
                          R"("taxPerGuestNightMinor":20050,"weeklyDiscountBp":1250})");
        QTest::newRow("fee and tax of spaces")
            << "7.25"
            << ""
            << "   "
            << " "
            << QByteArray(R"({"baseGuests":null,"extraGuestFeeMinor":0,)"
                          R"("taxPerGuestNightMinor":0,"weeklyDiscountBp":725})");
        QTest::newRow("discount of spaces") << "  "
                                            << ""
                                            << ""
                                            << "" << QByteArray();
        QTest::newRow("discount above 90 %") << "90,01"
                                             << ""
                                             << ""
                                             << "" << QByteArray();
        QTest::newRow("letters as guests") << ""
                                           << "two"
                                           << ""
                                           << "" << QByteArray();
    }
    // Each field is cleared before typing because the unit's stored values are already shown.
    void savePricing()
    {
        QFETCH(QString, weekly);
        QFETCH(QString, guests);
        QFETCH(QString, extra);
        QFETCH(QString, tax);
        QFETCH(QByteArray, body);
        open(QStringLiteral("unit-201"));
        const std::pair<const char *, QString> fields[] = {{"pr-weekly", weekly},
                                                           {"pr-base-guests", guests},
                                                           {"pr-extra", extra},
                                                           {"pr-tax", tax}};
        // Keys and texts are paired in the field order the page lays out.
        for (const auto &[key, text] : fields) {
            rig->find<QLineEdit>(QString::fromLatin1(key))->clear();
            rig->type(QString::fromLatin1(key), text);
        }
        rig->click(QStringLiteral("pricing-save"));
        const QString path = QStringLiteral("unit-201/pricing");
        // A refusal shows as a message, with no PUT sent.
        if (body.isEmpty()) {
            QTRY_COMPARE_WITH_TIMEOUT(rig->message(), QStringLiteral("Check the required fields"),
                                      3000);
            QCOMPARE(sent("PUT", path).size(), 0);
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(rig->message(), QStringLiteral("Saved"), 5000);
        QCOMPARE(sent("PUT", path).size(), 1);
        QCOMPARE(raw(sent("PUT", path).first()), body);
        // The live state learns the unit's values; the page keeps what was typed.
        QTRY_VERIFY_WITH_TIMEOUT(!rig->find<BusyButton>(QStringLiteral("pricing-save"))->isBusy(),
                                 5000);
        // Once the save finishes, the live unit holds the sent discount, while the field keeps the
        // typed text ("12,5") rather than reformatting it.
        const QJsonObject sentBody = sent("PUT", path).first().json().toObject();
        QCOMPARE(unit(QStringLiteral("unit-201")).weeklyDiscountBp,
                 sentBody.value(QStringLiteral("weeklyDiscountBp")).toInteger());
        QCOMPARE(rig->text(QStringLiteral("pr-weekly")), weekly);
    }

    // Same pattern as deleting: a held PUT keeps the button busy, and a double click meanwhile
    // must not send again.
    void pricingSaveSendsOnce()
    {
        open(QStringLiteral("unit-202"));
        const QString path = kUnitPath + QStringLiteral("unit-202/pricing");
        rig->http().holdNext("PUT", path);
        rig->click(QStringLiteral("pricing-save"));
        auto *save = rig->find<BusyButton>(QStringLiteral("pricing-save"));
        QVERIFY(save->isBusy());
        QTest::mouseDClick(save, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(rig->http().requestsTo("PUT", path).size(), 1, 5000);
        rig->http().releaseHeld();
        QTRY_VERIFY_WITH_TIMEOUT(!save->isBusy(), 5000);
        QCOMPARE(rig->http().requestsTo("PUT", path).size(), 1);
    }

    // `month()` changes on the click, before the answer comes; each load asks for the 1st up to
    // the next month's 1st.
    void monthButtons()
    {
        open(QStringLiteral("unit-s2"));
        rig->click(QStringLiteral("pc-next"));
        QCOMPARE(page->month(), thisMonth().addMonths(1));
        waitLoaded();
        QCOMPARE(rig->text(QStringLiteral("pc-month")), monthYear("en", thisMonth().addMonths(1)));
        QCOMPARE(sent("GET", QStringLiteral("unit-s2/price-calendar")).last().query,
                 QStringLiteral("from=%1&to=%2")
                     .arg(ymd(thisMonth().addMonths(1)), ymd(thisMonth().addMonths(2))));
        QCOMPARE(grid()->days().size(), thisMonth().addMonths(1).daysInMonth());
        rig->click(QStringLiteral("pc-prev"));
        waitLoaded();
        rig->click(QStringLiteral("pc-prev"));
        waitLoaded();
        QCOMPARE(page->month(), thisMonth().addMonths(-1));
        // Four calendar loads: the first, next, and two previous.
        QCOMPARE(sent("GET", QStringLiteral("unit-s2/price-calendar")).size(), 4);
        // On to December, then over the year's end.
        while (page->month().month() != 12) {
            rig->click(QStringLiteral("pc-next"));
            waitLoaded();
        }
        const int year = page->month().year();
        rig->click(QStringLiteral("pc-next"));
        waitLoaded();
        // January of the next year, with the query's year moving on both bounds and 31 days
        // starting on the 1st.
        QCOMPARE(page->month(), QDate(year + 1, 1, 1));
        QCOMPARE(rig->text(QStringLiteral("pc-month")), monthYear("en", QDate(year + 1, 1, 1)));
        QCOMPARE(sent("GET", QStringLiteral("unit-s2/price-calendar")).last().query,
                 QStringLiteral("from=%1-01-01&to=%1-02-01").arg(year + 1));
        QCOMPARE(grid()->days().size(), 31);
        QCOMPARE(grid()->days().first().date, QStringLiteral("%1-01-01").arg(year + 1));
    }

    // Another month and a saved rule load in place: the page keeps what it shows until the
    // answer comes, and keeps its scroll position after it.
    void keepsItsScrollPosition()
    {
        // 900×640 keeps the page taller than its view, so there is room to scroll.
        open(QStringLiteral("unit-s2"), {.size = QSize(900, 640)});
        QScrollBar *bar = page->scrollArea()->verticalScrollBar();
        QVERIFY(bar->maximum() > 200);
        bar->setValue(bar->maximum() - 100);
        const int at = bar->value();

        const QString days = kUnitPath + QStringLiteral("unit-s2/price-calendar");
        // Holding the month's GET leaves the page mid-load. The size of 2 counts the first load
        // plus the held one. No loading view replaces the content, `shownMonth` stays on this
        // month, and the scroll is untouched.
        rig->http().holdNext("GET", days);
        rig->click(QStringLiteral("pc-next"));
        QTRY_COMPARE_WITH_TIMEOUT(rig->http().requestsTo("GET", days).size(), 2, 5000);
        testing::drain();
        QVERIFY(!rig->shown(QStringLiteral("ops-loading")));
        QCOMPARE(page->shownMonth(), thisMonth());
        QCOMPARE(bar->value(), at);
        rig->http().releaseHeld();
        // `shownMonth` follows the answer, not the click; the scroll position survives the new
        // content.
        QTRY_COMPARE_WITH_TIMEOUT(page->shownMonth(), thisMonth().addMonths(1), 5000);
        waitLoaded();
        QCOMPARE(rig->text(QStringLiteral("pc-month")), monthYear("en", thisMonth().addMonths(1)));
        QCOMPARE(bar->value(), at);

        // The rules in the list (a card far above the view is made only when it comes near).
        const auto ruleCards = [this] {
            auto *rows = page->findChild<LazyRows *>(QStringLiteral("pricing-rules"));
            return rows && rows->isVisible() ? rows->count() : 0;
        };
        // Counted before the weekend rule is added, then compared after its reload.
        const int rulesBefore = ruleCards();
        rig->click(QStringLiteral("add-weekend"));
        QVERIFY(form().root);
        typeInForm(QStringLiteral("rule-price"), QStringLiteral("175"));
        form().click(QStringLiteral("ops-dialog-save"));
        QTRY_COMPARE_WITH_TIMEOUT(page->version(), 1, 5000);
        waitLoaded();
        QCOMPARE(ruleCards(), rulesBefore + 1);
        QCOMPARE(bar->value(), at);
    }

    // The row's smart pricing button pushes a PricingPage onto the window's navigator; popping it
    // leaves no top page.
    void openedFromThePricesPage()
    {
        rig = std::make_unique<testrig::ScreenRig>();
        rig->show(new PricesPage(rig->stay.get()));
        rig->click(QStringLiteral("price-smart-unit-a1"));
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<PricingPage *>(topPage(rig->window.get())), 3000);
        auto *opened = qobject_cast<PricingPage *>(topPage(rig->window.get()));
        QTRY_COMPARE_WITH_TIMEOUT(testrig::Probe{opened}.text(QStringLiteral("pricing-title")),
                                  QStringLiteral("Smart pricing · Sea apartment"), 3000);
        popPage(opened);
        QTRY_VERIFY_WITH_TIMEOUT(!topPage(rig->window.get()), 3000);
    }

    // The smart pricing opened again from the same price row shows the unit as it is now, after
    // a save of its own or a change that came with a reload; a save then sends what is shown.
    void reopenedFromTheRowShowsTheCurrentUnit()
    {
        rig = std::make_unique<testrig::ScreenRig>();
        rig->show(new PricesPage(rig->stay.get()));
        // Returns null if no PricingPage appears within 3 s. It sets the `page` member so
        // `waitLoaded` and `close` act on the page just opened.
        const auto openFromRow = [this]() -> PricingPage * {
            rig->click(QStringLiteral("price-smart-unit-a1"));
            if (!QTest::qWaitFor(
                    [this] { return qobject_cast<PricingPage *>(topPage(rig->window.get())); },
                    3000))
                return nullptr;
            page = qobject_cast<PricingPage *>(topPage(rig->window.get()));
            waitLoaded();
            return page;
        };
        const auto close = [this] {
            popPage(page);
            page = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT(!topPage(rig->window.get()), 3000);
        };
        QVERIFY(openFromRow());
        rig->find<QLineEdit>(QStringLiteral("pr-weekly"))->clear();
        rig->type(QStringLiteral("pr-weekly"), QStringLiteral("15"));
        rig->click(QStringLiteral("pricing-save"));
        QTRY_COMPARE_WITH_TIMEOUT(rig->message(), QStringLiteral("Saved"), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!rig->find<BusyButton>(QStringLiteral("pricing-save"))->isBusy(),
                                 5000);
        close();

        // The reopened page shows the 15 % saved before. Its own save sends that 1500 bp together
        // with the new tax of 100 dinars (10000 minor), the second PUT to the unit.
        QVERIFY(openFromRow());
        QCOMPARE(rig->text(QStringLiteral("pr-weekly")), QStringLiteral("15"));
        rig->find<QLineEdit>(QStringLiteral("pr-tax"))->clear();
        rig->type(QStringLiteral("pr-tax"), QStringLiteral("100"));
        rig->click(QStringLiteral("pricing-save"));
        const QString path = QStringLiteral("unit-a1/pricing");
        QTRY_COMPARE_WITH_TIMEOUT(sent("PUT", path).size(), 2, 5000);
        const QJsonObject second = sent("PUT", path).last().json().toObject();
        QCOMPARE(second.value(QStringLiteral("weeklyDiscountBp")).toInteger(), 1500);
        QCOMPARE(second.value(QStringLiteral("taxPerGuestNightMinor")).toInteger(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!rig->find<BusyButton>(QStringLiteral("pricing-save"))->isBusy(),
                                 5000);
        close();

        // A change made elsewhere arrives with a reload; the row stays, its price unchanged.
        QWidget *row = rig->find(QStringLiteral("price-row-unit-a1"));
        // The server's pricing is changed and the stay state refreshed. The row widget is the same
        // object afterwards, and reopening shows 2250 bp as "22,50" while the tax saved earlier
        // stays.
        rig->server->market().setPricing(QStringLiteral("unit-a1"),
                                         {{QStringLiteral("weeklyDiscountBp"), 2250}});
        testing::run(rig->stay->refresh());
        QCOMPARE(rig->find(QStringLiteral("price-row-unit-a1")), row);
        QVERIFY(openFromRow());
        QCOMPARE(rig->text(QStringLiteral("pr-weekly")), QStringLiteral("22,50"));
        QCOMPARE(rig->text(QStringLiteral("pr-tax")), QStringLiteral("100"));
    }

    // Rows come from the rig and carry the language and dark columns fetched below.
    void screenshots_data() { testrig::screenshotRows(); }
    void screenshots()
    {
        QFETCH(QString, language);
        QFETCH(bool, dark);
        // A 2000 px tall window fits the whole page in one shot.
        open(QStringLiteral("unit-s1"),
             {.language = language, .dark = dark, .size = QSize(900, 2000)});
        rig->screenshot(QStringLiteral("pricing-page"));
        // A drag under way, then the form it opens.
        PriceCalendarGrid *g = grid();
        // Press and move without release capture the drag under way; the release then opens the
        // special-date form.
        send(g, QEvent::MouseButtonPress, g->dayRect(9).center());
        send(g, QEvent::MouseMove, g->dayRect(16).center());
        QVERIFY(testrig::saveShot(g, QStringLiteral("pricing-drag-") +
                                         QLatin1String(QTest::currentDataTag())));
        send(g, QEvent::MouseButtonRelease, g->dayRect(16).center());
        QDialog *d = testrig::dialog(QStringLiteral("ops-dialog"));
        QVERIFY(d);
        QCoreApplication::processEvents(); // its layout settles
        QVERIFY(testrig::saveShot(d, QStringLiteral("pricing-special-form-") +
                                         QLatin1String(QTest::currentDataTag())));
        // The first form must be gone before the weekend form opens, so the dialog lookup finds
        // the new one.
        testrig::closeDialogs();
        QTRY_VERIFY_WITH_TIMEOUT(!page->formOpen(), 3000);
        rig->click(QStringLiteral("add-weekend"));
        d = testrig::dialog(QStringLiteral("ops-dialog"));
        QVERIFY(d);
        QCoreApplication::processEvents();
        QVERIFY(testrig::saveShot(d, QStringLiteral("pricing-weekend-form-") +
                                         QLatin1String(QTest::currentDataTag())));
    }
};

// Full QApplication main, as the page's widgets need.
QTEST_MAIN(TestPricingPage)
#include "tst_pricing_page.moc"
