/*
 * Checks the prices page against a fake server held by testrig::ScreenRig. It covers the rows of
 * per-unit night prices built from the live state, the policy card (cancellation policy, deposit,
 * check-in and check-out times) and the ways the home screen opens the page. Most tests call
 * open() for a rig with the demo property, edit fields by object name through retype() and press
 * Save. They then read the rig's message and the PUT requests it recorded through sent(). Tests
 * that must seed the server first build the rig with start off, change the fake market, start the
 * stay and show the page themselves.
 */
#include "l10n/money.h"
#include "support/screen_rig.h"
#include "ui/home/home_screen.h"
#include "ui/kit/busy_button.h"
#include "ui/kit/lazy_rows.h"
#include "ui/ops/prices/prices_page.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

using namespace std::chrono_literals;

namespace {
// A unit's price is written by a PUT to this prefix followed by the unit id.
const QString kUnits = QStringLiteral("/organizations/org-yasmine/stay/units/");
const QString kSettings = QStringLiteral("/organizations/org-yasmine/stay-settings");

// Parses the body of a recorded request as a JSON object, so it can be compared exactly with what
// the page should send.
QJsonObject bodyOf(const RecordedRequest &r)
{
    return r.json().toObject();
}
} // namespace

// The home screen once showed a page of this class for a page it did not have yet; none may
// show in its place.
class PlaceholderPage : public QWidget
{
    Q_OBJECT
};

class TestPricesPage : public QObject
{
    Q_OBJECT

    std::unique_ptr<testrig::ScreenRig> rig;
    PricesPage *page = nullptr;

    // Options default to the rig's own defaults; tests pass a language, a theme or a window size
    // through them.
    void open(testrig::Options options = {})
    {
        rig = std::make_unique<testrig::ScreenRig>(options);
        page = new PricesPage(rig->stay.get());
        rig->show(page);
    }

    // Returns the recorded requests that match this method and exact path; tests compare their
    // count with the number of writes the page should have made.
    QList<RecordedRequest> sent(const QByteArray &method, const QString &path) const
    {
        return rig->http().requestsTo(method, path);
    }

    QLineEdit *field(const QString &key) const { return rig->find<QLineEdit>(key); }

    // The field is cleared first so the typed text replaces the loaded value, and key clicks go
    // through the editor as keystrokes would; a missing field makes QVERIFY2 fail the test and
    // return from this helper only, naming the key.
    void retype(const QString &key, const QString &text) const
    {
        QLineEdit *edit = field(key);
        QVERIFY2(edit, qPrintable(key));
        edit->clear();
        QTest::keyClicks(edit, text);
    }

    // Waits until the live state has loaded again after a write.
    void waitIdle(const QString &saveKey) const
    {
        QTRY_VERIFY_WITH_TIMEOUT(
            rig->find<BusyButton>(saveKey) && !rig->find<BusyButton>(saveKey)->isBusy(), 5000);
    }

private slots:
    void cleanup()
    {
        // The page pointer is cleared along with the rig, so no pointer carries over into the next
        // test.
        page = nullptr;
        rig.reset();
    }

    void rowsAndCardFromTheLiveState()
    {
        open();
        // One row a unit in the controller's order, each price as an editable amount.
        QCOMPARE(rig->text(QStringLiteral("price-name-unit-101")),
                 QStringLiteral("Double room 101"));
        // The field holds whole dinars, not minor units: 6500 is shown for the unit's price.
        QCOMPARE(rig->text(QStringLiteral("price-unit-101")), QStringLiteral("6500"));
        QCOMPARE(rig->text(QStringLiteral("price-unit-s1")), QStringLiteral("14500"));
        QVERIFY(rig->shown(QStringLiteral("price-smart-unit-a2")));
        // The card as the demo property's settings have it.
        QVERIFY(rig->find<QRadioButton>(QStringLiteral("policy-MEDIUM"))->isChecked());
        QCOMPARE(rig->text(QStringLiteral("deposit-field")), QStringLiteral("20"));
        QCOMPARE(rig->text(QStringLiteral("checkin-time")), QStringLiteral("14:00"));
        QCOMPARE(rig->text(QStringLiteral("checkout-time")), QStringLiteral("12:00"));
        QVERIFY(!rig->shown(QStringLiteral("policy-not-set")));
        // Save is enabled because the demo property already has a policy; propertyWithoutSettings
        // checks the opposite case.
        QVERIFY(rig->find(QStringLiteral("policy-save"))->isEnabled());
        // What a screen reader says of the key controls.
        QCOMPARE(field(QStringLiteral("price-unit-101"))->accessibleName(),
                 QStringLiteral("Price per night"));
        QCOMPARE(rig->find(QStringLiteral("price-smart-unit-101"))->accessibleName(),
                 QStringLiteral("Smart pricing"));
        QCOMPARE(rig->find(QStringLiteral("price-save-unit-101"))->accessibleName(),
                 QStringLiteral("Save"));
        QCOMPARE(field(QStringLiteral("deposit-field"))->accessibleName(),
                 QStringLiteral("Deposit (% of total)"));
        QCOMPARE(field(QStringLiteral("checkin-time"))->accessibleName(),
                 QStringLiteral("Check-in from (HH:MM)"));
        QCOMPARE(rig->find(QStringLiteral("policy-save"))->accessibleName(),
                 QStringLiteral("Save"));
    }

    void savePrice_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("minor"); // -1: nothing sent
        QTest::addColumn<QString>("message");
        // Enter in the field in place of Save.
        QTest::addColumn<bool>("enter");
        // The typed text becomes minor units at 100 per dinar: 7000 gives 700000 and 1 gives 100.
        QTest::newRow("whole dinars") << "7000" << qint64(700000) << "Saved." << false;
        // The 5 after the comma reads as 50 centimes, so 7000,5 becomes 700050.
        QTest::newRow("centimes after a comma") << "7000,5" << qint64(700050) << "Saved." << false;
        QTest::newRow("one dinar") << "1" << qint64(100) << "Saved." << false;
        // 0,99 would be 99 minor units, below the one dinar accepted above, so it is refused like
        // empty or non-numeric text.
        QTest::newRow("99 centimes") << "0,99" << qint64(-1) << "Check the fields." << false;
        QTest::newRow("empty") << "" << qint64(-1) << "Check the fields." << false;
        QTest::newRow("letters") << "cheap" << qint64(-1) << "Check the fields." << false;
        // Return in the field takes the same check-and-save path as the button, for accepted and
        // refused text alike.
        QTest::newRow("Enter saves") << "7000" << qint64(700000) << "Saved." << true;
        QTest::newRow("Enter checks") << "cheap" << qint64(-1) << "Check the fields." << true;
    }
    void savePrice()
    {
        QFETCH(QString, typed);
        QFETCH(qint64, minor);
        QFETCH(QString, message);
        QFETCH(bool, enter);
        open();
        retype(QStringLiteral("price-unit-101"), typed);
        if (enter)
            QTest::keyClick(field(QStringLiteral("price-unit-101")), Qt::Key_Return);
        else
            rig->click(QStringLiteral("price-save-unit-101"));
        // The message is awaited first, so an accepted save has reached the server before the
        // recorded requests are read.
        QTRY_COMPARE_WITH_TIMEOUT(rig->message(), message, 5000);
        const QList<RecordedRequest> puts = sent("PUT", kUnits + QStringLiteral("unit-101"));
        if (minor < 0) {
            QCOMPARE(puts.size(), 0);
            // The field keeps what was typed.
            QCOMPARE(rig->text(QStringLiteral("price-unit-101")), typed);
            return;
        }
        QCOMPARE(puts.size(), 1);
        // The unit's price alone, nothing else of the unit.
        QCOMPARE(bodyOf(puts.first()),
                 (QJsonObject{{QStringLiteral("priceMinor"), double(minor)}}));
        // The reload brings the new price into a row made anew.
        QTRY_COMPARE_WITH_TIMEOUT(rig->text(QStringLiteral("price-unit-101")),
                                  dinarInputText(minor), 5000);
    }

    // A reload that changes one unit's price makes that row anew; text typed in the others
    // survives, in the same widgets.
    void rowsKeepTypedTextAcrossReload()
    {
        open();
        QLineEdit *other = field(QStringLiteral("price-unit-102"));
        QLineEdit *changed = field(QStringLiteral("price-unit-103"));
        retype(QStringLiteral("price-unit-102"), QStringLiteral("8123"));
        // Focus is put in the other row so the test can show that the reload keeps it in the same
        // widget.
        other->setFocus();
        // The fake server's unit 103 changes to 720000 minor units, 7200 dinars, without the
        // page's knowledge; the refresh is then run through testing::run before the checks.
        rig->server->market().updateUnit(QStringLiteral("unit-103"),
                                         {{QStringLiteral("priceMinor"), 720000}});
        testing::run(rig->stay->refresh());
        // The same pointer shows that unit 102's row was kept rather than rebuilt.
        QCOMPARE(field(QStringLiteral("price-unit-102")), other);
        QCOMPARE(other->text(), QStringLiteral("8123"));
        QVERIFY(other->hasFocus());
        // A different pointer shows that unit 103's row was rebuilt for its new price.
        QVERIFY(field(QStringLiteral("price-unit-103")) != changed);
        QCOMPARE(rig->text(QStringLiteral("price-unit-103")), QStringLiteral("7200"));
    }

    // A property of hundreds of units: the rows near the view are made, the others as they
    // scroll into view; a far row's Save sends that row's unit, and what was typed into a row
    // stays once it has scrolled away and back.
    void manyUnitsMadeAsTheyScrollIntoView()
    {
        // With start off, the fake market can be filled before the stay first loads it.
        rig = std::make_unique<testrig::ScreenRig>(testrig::Options{.start = false});
        QString last;
        // Adds 300 units at 800000 minor units each on top of the demo property's own units, which
        // is why count() exceeds 300.
        for (int i = 0; i < 300; ++i) {
            last = rig->server->market().createUnit(
                {{QStringLiteral("name"), QStringLiteral("Room %1").arg(i)},
                 {QStringLiteral("category"), "HOTEL"},
                 {QStringLiteral("maxGuests"), 2},
                 {QStringLiteral("quantity"), 1},
                 {QStringLiteral("priceMinor"), 800000},
                 {QStringLiteral("minNights"), 1},
                 {QStringLiteral("bookingMode"), "INSTANT"}});
        }
        testing::run(rig->stay->start());
        page = new PricesPage(rig->stay.get());
        rig->show(page);
        QTRY_VERIFY(rig->shown(QStringLiteral("price-unit-101")));
        auto *rows = page->findChild<LazyRows *>();
        // count() covers every row, made or not, while madeCount() counts only rows that have
        // widgets; fewer than 60 made shows that the far rows were left for later.
        QVERIFY(rows->count() > 300);
        QTRY_VERIFY(!rows->filling());
        QVERIFY2(rows->madeCount() < 60, qPrintable(QString::number(rows->madeCount())));
        // The last created unit has no field yet, because its row has not been made.
        QVERIFY(!rig->find(QStringLiteral("price-") + last));

        // This text goes into the first row and is not saved, so the test can later check that it
        // survives scrolling away and back.
        retype(QStringLiteral("price-unit-101"), QStringLiteral("6600"));
        QScrollBar *bar = page->scrollArea()->verticalScrollBar();
        const QString lastSave = QStringLiteral("price-save-") + last;
        // Scrolling to the maximum is repeated, up to 20 times with 20 ms waits, in case the
        // maximum grows as more rows are made, until the last row's Save is shown.
        for (int i = 0; i < 20 && !rig->shown(lastSave); ++i) {
            bar->setValue(bar->maximum());
            QTest::qWait(20);
        }
        QTRY_VERIFY(rig->shown(lastSave));
        retype(QStringLiteral("price-") + last, QStringLiteral("9100"));
        rig->click(lastSave);
        QTRY_COMPARE_WITH_TIMEOUT(sent("PUT", kUnits + last).size(), 1, 5000);
        // 9100 dinars becomes 910000 minor units, and the body carries only that key.
        QCOMPARE(bodyOf(sent("PUT", kUnits + last).first()),
                 (QJsonObject{{QStringLiteral("priceMinor"), 910000.0}}));
        // The first row's 6600 was typed but never saved, so nothing was sent for unit 101.
        QCOMPARE(sent("PUT", kUnits + QStringLiteral("unit-101")).size(), 0);
        bar->setValue(0);
        QTRY_VERIFY(rig->shown(QStringLiteral("price-unit-101")));
        QCOMPARE(rig->text(QStringLiteral("price-unit-101")), QStringLiteral("6600"));
    }

    void doubleClickSendsOnce_data()
    {
        QTest::addColumn<QString>("save");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::newRow("price") << "price-save-unit-104" << QByteArray("PUT")
                               << kUnits + QStringLiteral("unit-104");
        QTest::newRow("policy") << "policy-save" << QByteArray("PUT") << kSettings;
    }
    void doubleClickSendsOnce()
    {
        QFETCH(QString, save);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        open();
        // The next PUT is held without a reply, so the button stays busy and disabled through the
        // clicks that follow.
        rig->http().holdNext(method, path);
        rig->click(save);
        auto *button = rig->find<BusyButton>(save);
        QVERIFY(button->isBusy());
        QVERIFY(!button->isEnabled());
        // The double click and the extra click land on the disabled button, so only the first
        // click's request may be recorded.
        QTest::mouseDClick(button, Qt::LeftButton);
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(sent(method, path).size(), 1, 5000);
        rig->http().releaseHeld();
        waitIdle(save);
        // The count is checked again once the page is idle, so it would also catch a write sent
        // after the held reply landed.
        QCOMPARE(sent(method, path).size(), 1);
    }

    void saveSettings_data()
    {
        QTest::addColumn<QString>("deposit");
        QTest::addColumn<QString>("checkIn");
        QTest::addColumn<QString>("checkOut");
        // depositBp is in basis points, 100 per percent: 30 % is 3000 and 100 % is 10000.
        QTest::addColumn<qint64>("depositBp"); // -1: refused, nothing sent
        // The property holds 25.5 %: the field shows 25 and must not bring back 2500.
        QTest::newRow("deposit untouched keeps 2550") << ""
                                                      << "15:00"
                                                      << "11:00" << qint64(2550);
        QTest::newRow("deposit changed") << "30"
                                         << "09:00"
                                         << "23:59" << qint64(3000);
        QTest::newRow("whole deposit") << "100"
                                       << "14:00"
                                       << "12:00" << qint64(10000);
        QTest::newRow("above 100") << "101"
                                   << "14:00"
                                   << "12:00" << qint64(-1);
        QTest::newRow("negative") << "-1"
                                  << "14:00"
                                  << "12:00" << qint64(-1);
        // The deposit must be a whole percent from 0 to 100, so 12.5, 101 and -1 are all refused.
        QTest::newRow("decimal") << "12.5"
                                 << "14:00"
                                 << "12:00" << qint64(-1);
        // 9:00 lacks the leading zero of HH:MM and is refused.
        QTest::newRow("one-digit hour") << ""
                                        << "9:00"
                                        << "12:00" << qint64(-1);
        // 24:00 is refused while 23:59 is accepted above, so hours run from 00 to 23.
        QTest::newRow("midnight as 24:00") << ""
                                           << "14:00"
                                           << "24:00" << qint64(-1);
    }
    void saveSettings()
    {
        QFETCH(QString, deposit);
        QFETCH(QString, checkIn);
        QFETCH(QString, checkOut);
        QFETCH(qint64, depositBp);
        rig = std::make_unique<testrig::ScreenRig>(testrig::Options{.start = false});
        // Seeds 2550 basis points, 25.5 %, which the whole-percent field can show only as 25.
        rig->server->market().saveSettings({{QStringLiteral("cancellationPolicy"), "FLEXIBLE"},
                                            {QStringLiteral("depositBp"), 2550},
                                            {QStringLiteral("checkInTime"), "14:00"},
                                            {QStringLiteral("checkOutTime"), "12:00"}});
        testing::run(rig->stay->start());
        page = new PricesPage(rig->stay.get());
        rig->show(page);
        QCOMPARE(rig->text(QStringLiteral("deposit-field")), QStringLiteral("25"));
        // An empty deposit column leaves the field as it was loaded.
        if (!deposit.isEmpty())
            retype(QStringLiteral("deposit-field"), deposit);
        retype(QStringLiteral("checkin-time"), checkIn);
        retype(QStringLiteral("checkout-time"), checkOut);
        // STRICT replaces the seeded FLEXIBLE, so the policy in the body shows that the radio
        // choice was read.
        rig->click(QStringLiteral("policy-STRICT"));
        rig->click(QStringLiteral("policy-save"));
        if (depositBp < 0) {
            QTRY_COMPARE_WITH_TIMEOUT(rig->message(), QStringLiteral("Check the fields."), 5000);
            QCOMPARE(sent("PUT", kSettings).size(), 0);
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(rig->message(), QStringLiteral("Policy saved."), 5000);
        QCOMPARE(sent("PUT", kSettings).size(), 1);
        // The body carries all four settings, with the check-in and check-out times exactly as
        // typed.
        QCOMPARE(bodyOf(sent("PUT", kSettings).first()),
                 (QJsonObject{{QStringLiteral("cancellationPolicy"), "STRICT"},
                              {QStringLiteral("depositBp"), double(depositBp)},
                              {QStringLiteral("checkInTime"), checkIn},
                              {QStringLiteral("checkOutTime"), checkOut}}));
        // The card stays the user's: the reload does not touch it, and a second save of the
        // same text sends the same deposit.
        waitIdle(QStringLiteral("policy-save"));
        // Saving the same text a second time must send the same basis points: 2550 again in the
        // untouched case, not the 2500 that the 25 shown would give.
        rig->click(QStringLiteral("policy-save"));
        QTRY_COMPARE_WITH_TIMEOUT(sent("PUT", kSettings).size(), 2, 5000);
        QCOMPARE(bodyOf(sent("PUT", kSettings).last()).value(QStringLiteral("depositBp")),
                 QJsonValue(double(depositBp)));
    }

    // Enter in any field of the policy card saves the card.
    void enterInTheCardSaves_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("deposit") << "deposit-field";
        QTest::newRow("check-in") << "checkin-time";
        QTest::newRow("check-out") << "checkout-time";
    }
    void enterInTheCardSaves()
    {
        QFETCH(QString, key);
        open();
        // Waits until Save is enabled, which on the demo property needs its loaded policy.
        QTRY_VERIFY(rig->find(QStringLiteral("policy-save"))->isEnabled());
        rig->click(QStringLiteral("policy-STRICT"));
        // Return in any one of the three fields triggers the card's save.
        QTest::keyClick(field(key), Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(rig->message(), QStringLiteral("Policy saved."), 5000);
        QCOMPARE(sent("PUT", kSettings).size(), 1);
        QCOMPARE(bodyOf(sent("PUT", kSettings).first()).value("cancellationPolicy"),
                 QJsonValue("STRICT"));
    }

    void propertyWithoutSettings()
    {
        rig = std::make_unique<testrig::ScreenRig>(testrig::Options{.start = false});
        // With its settings cleared, the property has no policy, and the page shows the
        // policy-not-set notice.
        rig->server->market().clearSettings();
        testing::run(rig->stay->start());
        page = new PricesPage(rig->stay.get());
        rig->show(page);
        QVERIFY(rig->shown(QStringLiteral("policy-not-set")));
        QCOMPARE(rig->text(QStringLiteral("policy-not-set")),
                 QStringLiteral(
                     "Policy not set yet: your units are hidden from guests until you set it."));
        for (const char *policy : {"policy-FLEXIBLE", "policy-MEDIUM", "policy-STRICT"})
            QVERIFY(!rig->find<QRadioButton>(QString::fromLatin1(policy))->isChecked());
        // With no settings, the card shows a deposit of 0 and the times 14:00 and 12:00.
        QCOMPARE(rig->text(QStringLiteral("deposit-field")), QStringLiteral("0"));
        QCOMPARE(rig->text(QStringLiteral("checkin-time")), QStringLiteral("14:00"));
        QCOMPARE(rig->text(QStringLiteral("checkout-time")), QStringLiteral("12:00"));
        // Save stays disabled until a policy is picked, and picking one enables it.
        QVERIFY(!rig->find(QStringLiteral("policy-save"))->isEnabled());
        rig->click(QStringLiteral("policy-FLEXIBLE"));
        QVERIFY(rig->find(QStringLiteral("policy-save"))->isEnabled());
        rig->click(QStringLiteral("policy-save"));
        QTRY_COMPARE_WITH_TIMEOUT(rig->message(), QStringLiteral("Policy saved."), 5000);
        QCOMPARE(bodyOf(sent("PUT", kSettings).first()).value(QStringLiteral("depositBp")),
                 QJsonValue(0));
        // Read again after the save: the property now has its policy.
        QTRY_VERIFY_WITH_TIMEOUT(!rig->shown(QStringLiteral("policy-not-set")), 5000);
        // After the reload that follows the save, the stay holds settings.
        QVERIFY(rig->stay->settings());
    }

    // A refused or unanswered save shows the code's text in the page's language; the fields
    // keep what was typed and the Save is pressable again.
    void failedSaveShowsTheCode_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("save");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("answered"); // false: the connection closes without a reply
        QTest::addColumn<QString>("message");
        const QString price = QStringLiteral("price-save-unit-101");
        const QString unit = kUnits + QStringLiteral("unit-101");
        const QString policy = QStringLiteral("policy-save");
        QTest::newRow("price refused, en")
            << "en" << price << unit << true << "It has upcoming confirmed bookings.";
        QTest::newRow("price refused, ar")
            << "ar" << price << unit << true << "عليها حجوزات مؤكدة قادمة.";
        QTest::newRow("price unanswered, en")
            << "en" << price << unit << false
            << "Cannot reach the server. Make sure it is running.";
        QTest::newRow("policy unanswered, ar")
            << "ar" << policy << kSettings << false << "تعذّر الاتصال بالخادم. تأكد أنه يعمل.";
        QTest::newRow("policy refused, en")
            << "en" << policy << kSettings << true << "It has upcoming confirmed bookings.";
    }
    void failedSaveShowsTheCode()
    {
        QFETCH(QString, language);
        QFETCH(QString, save);
        QFETCH(QString, path);
        QFETCH(bool, answered);
        QFETCH(QString, message);
        open({.language = language});
        // Every PUT to the path is either answered with a 409 that carries the code or dropped
        // without any reply.
        rig->http().intercept("PUT", path,
                              answered
                                  ? CannedReply::error(409, QStringLiteral("UNIT_HAS_BOOKINGS"))
                                  : CannedReply::dropped());
        retype(QStringLiteral("price-unit-101"), QStringLiteral("7000"));
        // Both fields are typed into, so either save can be checked to leave both texts as typed.
        retype(QStringLiteral("deposit-field"), QStringLiteral("30"));
        rig->click(save);
        QTRY_COMPARE_WITH_TIMEOUT(rig->message(), message, 5000);
        // Qt's HTTP stack itself sends a write again once when the connection closes unanswered.
        if (answered)
            QCOMPARE(sent("PUT", path).size(), 1);
        // The texts typed before the failed save are still in the fields.
        QCOMPARE(rig->text(QStringLiteral("price-unit-101")), QStringLiteral("7000"));
        QCOMPARE(rig->text(QStringLiteral("deposit-field")), QStringLiteral("30"));
        // Save becomes pressable again within 3 s.
        QTRY_VERIFY_WITH_TIMEOUT(rig->find(save)->isEnabled(), 3000);
    }

    // A page left while its save is on its way shows nothing of the answer, whatever it is, and
    // nothing breaks.
    void pageLeftDuringSave_data()
    {
        QTest::addColumn<QString>("save");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("refused");
        const QString price = QStringLiteral("price-save-unit-101");
        const QString unit = kUnits + QStringLiteral("unit-101");
        const QString policy = QStringLiteral("policy-save");
        QTest::newRow("price saved") << price << unit << false;
        QTest::newRow("price refused") << price << unit << true;
        QTest::newRow("policy saved") << policy << kSettings << false;
        QTest::newRow("policy refused") << policy << kSettings << true;
    }
    void pageLeftDuringSave()
    {
        QFETCH(QString, save);
        QFETCH(QString, path);
        QFETCH(bool, refused);
        open();
        // intercept() sets a refusing reply, and holdNext() holds the PUT until it is released,
        // whichever reply it is to get.
        if (refused)
            rig->http().intercept("PUT", path,
                                  CannedReply::error(409, QStringLiteral("UNIT_HAS_BOOKINGS")));
        rig->http().holdNext("PUT", path);
        retype(QStringLiteral("price-unit-101"), QStringLiteral("7000"));
        rig->click(save);
        // A held count of 1 confirms the request is out before the page is deleted.
        QTRY_COMPARE_WITH_TIMEOUT(rig->http().heldCount(), 1, 5000);
        // The page is deleted while its write is still pending; releasing the request then
        // delivers the reply with no page left to show it.
        delete page;
        page = nullptr;
        rig->http().releaseHeld();
        // The answer lands at once on this machine; a message would show within this time.
        QTest::qWait(500);
        QCOMPARE(rig->message(), QString());
        // Exactly one PUT was sent, even though the page is gone.
        QCOMPARE(sent("PUT", path).size(), 1);
    }

    // The page is reached from the sidebar of a wide window, from the floating bar of a narrow
    // one and from the banner of a property without a policy, for members who may edit prices;
    // others never see it.
    void reachedFromTheHomeScreen_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("sidebar") << 1200 << "side-prices" << true;
        QTest::newRow("floating bar") << 700 << "nav-prices" << true;
        QTest::newRow("policy banner") << 1200 << "policy-banner" << true;
        QTest::newRow("sidebar without pricing.edit") << 1200 << "side-prices" << false;
    }
    void reachedFromTheHomeScreen()
    {
        QFETCH(int, width);
        QFETCH(QString, entry);
        QFETCH(bool, allowed);
        // A width of 1200 shows the sidebar entry, and 700 shows the floating bar.
        rig = std::make_unique<testrig::ScreenRig>(
            testrig::Options{.size = QSize(width, 800), .start = false});
        // Clearing the settings is what makes the policy banner appear.
        if (entry == QStringLiteral("policy-banner"))
            rig->server->market().clearSettings();
        if (!allowed) {
            // The member keeps every permission except pricing.edit, set through the fake server's
            // /dev/member before the home screen is built.
            QStringList permissions = Me::allPermissions();
            permissions.removeAll(QStringLiteral("pricing.edit"));
            testing::run(rig->client->putJson(
                QStringLiteral("/dev/member"),
                {{QStringLiteral("role"), QStringLiteral("MANAGER")},
                 {QStringLiteral("permissions"), QJsonArray::fromStringList(permissions)}}));
        }
        auto *home =
            new HomeScreen(rig->stay.get(), rig->alerts.get(), rig->auth.get(), &rig->locale);
        rig->show(home);
        // The home screen has chosen a page and the stay has stopped loading before any entry is
        // checked.
        QTRY_VERIFY_WITH_TIMEOUT(!rig->stay->loading() && home->shownPage(), 5000);
        if (!allowed) {
            QVERIFY(!rig->shown(entry));
            // Asking for the prices page directly is refused as well, and no PricesPage is ever
            // created.
            home->openPage(StayPage::prices);
            QVERIFY(home->shownPage() != StayPage::prices);
            QVERIFY(!rig->window->findChild<PricesPage *>());
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(rig->shown(entry), 3000);
        rig->click(entry);
        QTRY_COMPARE_WITH_TIMEOUT(home->shownPage(), std::optional(StayPage::prices), 3000);
        QTRY_VERIFY_WITH_TIMEOUT(rig->find<PricesPage>(QStringLiteral("prices-page")), 3000);
        // No PlaceholderPage was shown in the prices page's place.
        QVERIFY(!rig->window->findChild<PlaceholderPage *>());
        QVERIFY(rig->shown(QStringLiteral("price-unit-101")));
        // The keyboard went into the page with it: what is typed next lands in its first field,
        // the first unit's price (its rows come a turn after the page), in view, not in the entry
        // that opened it nor in a field further down. The window stays active all along, as on a
        // desktop: activating it again would hand the keyboard to whatever last asked for it.
        QTRY_COMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                 : QString(),
                     QStringLiteral("price-unit-101"));
        QCOMPARE(QApplication::activeWindow(), rig->window.get());
        auto *typed = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(typed);
        // A non-empty visible region means the focused field is in view, not scrolled out of it.
        QVERIFY(!typed->visibleRegion().isEmpty());
        QTest::keyClicks(typed, QStringLiteral("4200"));
        QCOMPARE(typed->text(), QStringLiteral("4200"));
        home->release();
    }

    // screenshotRows() supplies the language and dark columns fetched below.
    void screenshots_data() { testrig::screenshotRows(); }
    void screenshots()
    {
        QFETCH(QString, language);
        QFETCH(bool, dark);
        open({.language = language, .dark = dark, .size = QSize(900, 1500)});
        rig->screenshot(QStringLiteral("prices-page"));
        QScrollBar *scroll = page->scrollArea()->verticalScrollBar();
        // Scrolling to the bottom brings the policy card into view for the second shot.
        scroll->setValue(scroll->maximum());
        rig->screenshot(QStringLiteral("prices-policy"));
        scroll->setValue(0);
        // A narrow window puts each name above its price.
        rig->window->resize(420, 1500);
        rig->screenshot(QStringLiteral("prices-page-narrow"));
    }
};

QTEST_MAIN(TestPricesPage)
#include "tst_prices_page.moc"
