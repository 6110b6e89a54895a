/*
 * Shows the pages and dialogs that print a unit's name, after the fake server's unit names have
 * been lengthened, once per data row (Arabic dark, French light). Each page is checked for width
 * and saved as an image; dialogs opened from pages are saved the same way. Every page gets a fresh
 * rig through begin(), so no state carries over from the page before. Dialogs are closed after
 * their shot, so the next page starts without them.
 */
#include "support/screen_rig.h"

#include "ui/desk/booking_sheet.h"
#include "ui/desk/calendar_page.h"
#include "ui/desk/housekeeping_page.h"
#include "ui/kit/navigator.h"
#include "ui/ops/channels/channels_page.h"
#include "ui/ops/money/money_pages.h"
#include "ui/ops/reports/stay_reports_page.h"
#include "ui/ops/rooms/rooms_page.h"
#include "ui/ops/smart_pricing/pricing_page.h"
#include "ui/ops/staff/staff_page.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>

using namespace Qt::StringLiterals;

// The pages that show a unit's name, with a unit whose names are 150 characters long, in Arabic
// dark and French light: each fits its window (no page scrolls sideways, the window keeps its
// width) and is saved for a person to look at.
class TestLongNames : public QObject
{
    Q_OBJECT

    static constexpr QSize kSize{1000, 900};
    // The unit whose names are lengthened; the issue form, pricing page and booking sheet are
    // pointed at it so the long name shows.
    const QString kUnit = u"unit-101"_s;

    // Rebuilt by begin() for each page and dropped in cleanup() after each data row.
    std::unique_ptr<testrig::ScreenRig> rig;

    void begin()
    {
        QFETCH(QString, language);
        QFETCH(bool, dark);
        rig.reset(); // the language of the one before goes with it
        rig = std::make_unique<testrig::ScreenRig>(
            testrig::Options{.language = language, .dark = dark, .size = kSize});
        // The names are lengthened on the server, then the stay is refreshed so the client holds
        // them before any page is built.
        rig->server->market().lengthenUnitNames(kUnit);
        testing::run(rig->stay->refresh());
    }

    // Shows the page, waits for its answers, checks that it fits and saves it, scrolled to the
    // control `at` when one is given.
    void shoot(QWidget *page, const QString &name, const QString &at = {})
    {
        rig->show(page);
        QVERIFY(testing::quiet(rig->client.get()));
        QTest::qWait(100);
        if (!at.isEmpty()) {
            QWidget *target = rig->find(at);
            QVERIFY2(target, qPrintable(at));
            // Only the scroll area whose content holds the target is moved; the 300 px margin
            // leaves surroundings visible in the shot.
            for (QScrollArea *area : page->findChildren<QScrollArea *>()) {
                if (area->widget() && area->widget()->isAncestorOf(target))
                    area->ensureWidgetVisible(target, 0, 300);
            }
            QTest::qWait(50);
        }
        QCOMPARE(rig->window->width(), kSize.width());
        for (QScrollArea *area : page->findChildren<QScrollArea *>()) {
            // The scroll area named gantt-scroll is the only one allowed a horizontal bar.
            QVERIFY2(!area->horizontalScrollBar()->isVisible() ||
                         area->objectName() == u"gantt-scroll",
                     qPrintable(name));
        }
        rig->screenshot(u"long-"_s + name);
    }

    void shootDialog(const QString &key, const QString &name)
    {
        // If the dialog never opened, this check reports the missing key.
        QDialog *d = testrig::dialog(key);
        QVERIFY2(d, qPrintable(key));
        QVERIFY(testing::quiet(rig->client.get()));
        testrig::screenshotOf(d, u"long-"_s + name);
        testrig::closeDialogs();
    }

private Q_SLOTS:
    void cleanup() { rig.reset(); }

    void pages_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("dark");
        // Each row runs the whole of pages() with its own language and theme.
        QTest::newRow("ar-dark") << "ar" << true;
        QTest::newRow("fr") << "fr" << false;
    }

    void pages()
    {
        begin();
        shoot(new CalendarPage(rig->stay.get(), rig->window.get()), u"calendar"_s);
        begin();
        shoot(new HousekeepingPage(rig->stay.get(), rig->window.get()), u"housekeeping"_s);
        begin();
        shoot(new RoomsPage(rig->stay.get(), rig->window.get()), u"rooms"_s);
        rig->click(u"tab-issues"_s);
        QVERIFY(rig->waitShown(u"mt-new"_s));
        rig->click(u"mt-new"_s);
        if (QDialog *d = testrig::dialog(u"ops-dialog"_s)) {
            auto *units = d->findChild<QComboBox *>(u"mt-unit"_s);
            // The unit is chosen by its item data, so the form shows the long name whatever its
            // label.
            units->setCurrentIndex(units->findData(kUnit));
        }
        shootDialog(u"ops-dialog"_s, u"issue-form"_s);
        begin();
        shoot(new StayReportsPage(rig->stay.get(), rig->window.get()), u"reports"_s,
              u"rp-unit-row-0"_s);
        begin();
        shoot(new ChannelsPage(rig->stay.get(), rig->window.get()), u"channels"_s);
        begin();
        shoot(new PricingPage(rig->stay.get(), rig->unit(kUnit), rig->window.get()), u"pricing"_s);
        begin();
        shoot(new StaffPage(rig->stay.get(), nullptr, rig->window.get()), u"staff"_s);
        rig->click(u"sf-new"_s);
        if (QDialog *d = testrig::dialog(u"ops-dialog"_s))
            QTest::keyClicks(d->findChild<QLineEdit *>(u"sf-name"_s), QString(85, u'n'));
        shootDialog(u"ops-dialog"_s, u"staff-form"_s);
        begin();
        // A confirmed booking on the long-named unit, so the sheet shows that name.
        const Booking booking = testrig::demo::bookingWhere(*rig, [this](const QJsonObject &o) {
            return o.value("unitId").toString() == kUnit &&
                   o.value("status").toString() == u"CONFIRMED";
        });
        QVERIFY(!booking.id.isEmpty());
        // An empty widget is shown so the sheet opens over a blank window.
        rig->show(new QWidget);
        auto sheet = testrig::launch(showBookingSheet(rig->window.get(), rig->stay.get(), booking));
        shootDialog(u"booking-sheet"_s, u"booking-sheet"_s);
        // The sheet's task is checked only after shootDialog has closed its dialog; QTRY_VERIFY
        // waits for it to end.
        QTRY_VERIFY(sheet->done);
        begin();
        shoot(makeRewardsPage(rig->stay.get(), rig->window.get()), u"rewards"_s);
    }
};

QTEST_MAIN(TestLongNames)
#include "tst_long_names.moc"
