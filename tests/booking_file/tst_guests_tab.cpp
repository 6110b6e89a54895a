// The guests register of a booking against the development server: adding, the duplicate
// refusal, masked numbers and their reveal for the members allowed, removing.

#include "support/screen_rig.h"

#include "data/ops_api.h"
#include "l10n/tables/ops_strings.h"
#include "l10n/text_format.h"
#include "state/stay_controller.h"
#include "ui/ops/booking_file/guests_tab.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QTest>

using namespace testrig::demo;

namespace {
const OpsStrings en = OpsStrings::forLanguage(QStringLiteral("en"));

// A confirmed guest booking for at least two, nobody registered yet.
Booking forTwo(testrig::ScreenRig &r)
{
    // The first match is used. The guest count is read as an integer, and two or more leaves the
    // register open after one entry, so the later duplicate refusal comes from the server's
    // document check and not from a full register.
    return bookingWhere(r, [](const QJsonObject &b) {
        return guestStay(b, "CONFIRMED") && b.value(QLatin1String("guests")).toInteger() >= 2;
    });
}

// One guest as typed into the form, in the form's field order.
struct Person
{
    QString name;
    QString birth;
    QString nationality;
    int type; // index in the drop-down
    QString idNumber;
};

void fill(const testrig::Probe &in, const Person &p)
{
    in.type("gu-name", p.name);
    in.type("gu-birth", p.birth);
    // setText replaces the value the form starts with (DZ, as the first test reads) rather than
    // adding to it.
    in.find<QLineEdit>("gu-nat")->setText(p.nationality);
    // Index 1 is Passport: it is shown as "Passport" and sent as PASSPORT.
    in.find<QComboBox>("gu-type")->setCurrentIndex(p.type);
    in.type("gu-idno", p.idNumber);
}

// Opens the form from "Add a guest", fills it and saves.
void addGuest(testrig::ScreenRig &r, const Person &p)
{
    // QVERIFY inside this helper returns only from the helper on failure; the caller carries on
    // and fails at its own next check.
    r.click("gu-add");
    QPointer<QDialog> d = testrig::dialog("ops-dialog");
    QVERIFY(d);
    const testrig::Probe in{d};
    fill(in, p);
    in.click("ops-dialog-save");
    // The dialog closes after saving even when the server then refuses the guest; the refusal
    // shows afterwards as a message.
    QTRY_VERIFY(!d);
}
} // namespace

class TestGuestsTab : public QObject
{
    Q_OBJECT

private slots:
    void addedThenDuplicateRefused()
    {
        testrig::ScreenRig r;
        const Booking b = forTwo(r);
        auto *tab = new GuestsTab(r.stay.get(), b);
        r.show(tab);
        QVERIFY(r.waitShown("gu-expected"));
        QCOMPARE(r.text("gu-expected"),
                 en("gu_expected", {{"n", "0"}, {"m", QString::number(b.guests)}}));
        QCOMPARE(r.text("gu-privacy"), en("gu_privacy"));
        QCOMPARE(r.find("gu-add")->accessibleName(), en("gu_add"));

        r.click("gu-add");
        QPointer<QDialog> d = testrig::dialog("ops-dialog");
        QVERIFY(d);
        // Guarded while the form is open.
        QVERIFY(tab->busy());
        QVERIFY(!r.find("gu-add")->isEnabled());
        const testrig::Probe in{d};
        QCOMPARE(in.text("gu-nat"), "DZ");
        // The name's surrounding spaces are dropped before it is shown and sent.
        fill(in, {" Nour Haddad ", "1992-05-30", "DZ", 1, "P1234567"});
        in.click("ops-dialog-save");
        QTRY_VERIFY(!d);
        QTRY_COMPARE(r.message(), en("saved"));
        QVERIFY(r.waitShown("guest-0"));
        QCOMPARE(r.text("guest-name-0"), "Nour Haddad");
        // Only the last three characters of the number show: "P1234567" has eight, so five
        // asterisks and "567". The whole is isolated left-to-right.
        QCOMPARE(r.text("guest-id-0"), "Passport · " + ltrIsolate("*****567"));
        QCOMPARE(r.text("guest-born-0"), ltrIsolate("1992-05-30") + " · DZ");
        // The count of registered guests goes from 0 to 1 against the same expected total.
        QCOMPARE(r.text("gu-expected"),
                 en("gu_expected", {{"n", "1"}, {"m", QString::number(b.guests)}}));
        QTRY_VERIFY(!tab->busy());
        const QString path = bookingPath(b, "guests");
        QCOMPARE(bodyOf(r.http().requestsTo("POST", path).first()),
                 QJsonObject({{"fullName", "Nour Haddad"},
                              {"birthDate", "1992-05-30"},
                              {"nationality", "DZ"},
                              {"idType", "PASSPORT"},
                              {"idNumber", "P1234567"}}));

        // The same document again: refused by the server, and said so.
        addGuest(r, {"Someone Else", "1980-01-01", "FR", 1, "p123-4567"});
        QTRY_COMPARE(r.message(), en("err_guest_duplicate"));
        // Both attempts were posted: the duplicate is caught by the server, whose match ignores
        // the case and the hyphen that set "p123-4567" apart from "P1234567".
        QCOMPARE(r.http().count("POST", path), 2);
        // The list reads again after the refusal: wait for it before looking at the button.
        QTRY_VERIFY(!tab->busy() && r.shown("gu-add") && r.find("gu-add")->isEnabled());
        QVERIFY(!r.shown("guest-1"));
    }

    // Each row breaks one rule while the rest is valid: an identity number of three characters, a
    // "#" in the number, a day-first date, a one-letter name. "A1B2" with "1990-01-02" and "Amel"
    // is the accepted baseline.
    void formRefusesBadEntries_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("birth");
        QTest::addColumn<QString>("idNumber");
        QTest::newRow("three characters") << "Amel"
                                          << "1990-01-02"
                                          << "A1B";
        QTest::newRow("hash") << "Amel"
                              << "1990-01-02"
                              << "A1B2#";
        QTest::newRow("day order") << "Amel"
                                   << "02-01-1990"
                                   << "A1B2";
        QTest::newRow("one letter") << "A"
                                    << "1990-01-02"
                                    << "A1B2";
    }

    void formRefusesBadEntries()
    {
        QFETCH(QString, name);
        QFETCH(QString, birth);
        QFETCH(QString, idNumber);
        testrig::ScreenRig r;
        const Booking b = forTwo(r);
        r.show(new GuestsTab(r.stay.get(), b));
        QVERIFY(r.waitShown("gu-add"));
        r.click("gu-add");
        QPointer<QDialog> d = testrig::dialog("ops-dialog");
        const testrig::Probe in{d};
        fill(in, {name, birth, "DZ", 0, idNumber});
        in.click("ops-dialog-save");
        QVERIFY(in.waitShown("gu-error"));
        QCOMPARE(in.text("gu-error"), en("err_validation"));
        QVERIFY(d->isVisible());
        // Refused in the form itself: nothing was posted.
        QCOMPARE(r.http().count("POST", bookingPath(b, "guests")), 0);
        d->reject();
        // Cancelled: the button is free again.
        QTRY_VERIFY(r.find("gu-add")->isEnabled());
    }

    // Full numbers for owners and managers only; pressed again, masked again.
    void revealForTheAllowedRole_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<bool>("mayReveal");
        QTest::newRow("manager") << "MANAGER"
                                 << QStringList{"bookings.view", "guests.view", "guests.reveal"}
                                 << true;
        QTest::newRow("reception")
            << "RECEPTION" << QStringList{"bookings.view", "guests.view"} << false;
    }

    void revealForTheAllowedRole()
    {
        QFETCH(QString, role);
        QFETCH(QStringList, permissions);
        QFETCH(bool, mayReveal);
        // Not started yet, so the register can be read in full as owner before signing in with the
        // role under test.
        testrig::ScreenRig r({.start = false});
        // The stay in house whose register the demo fills completely, read in full as its owner.
        QList<GuestEntry> full;
        const Booking b = bookingWhere(r, [&](const QJsonObject &o) {
            if (!guestStay(o, "CHECKED_IN"))
                return false;
            // The last argument asks for full numbers; the lambda overwrites it on each candidate,
            // so it holds the register of the booking returned.
            full = testing::run(r.stay->ops()->guests(kOrg, o.value("id").toString(), true));
            // A full register has as many entries as the booking's guest count.
            return !full.isEmpty() && full.size() == o.value("guests").toInteger();
        });
        r.startAs(role, permissions);
        QVERIFY(!full.isEmpty());
        r.show(new GuestsTab(r.stay.get(), b));
        QVERIFY(r.waitShown("guest-id-0"));
        QVERIFY(r.text("guest-id-0").contains(u'*'));
        // The full number is not in the row, only its masked form.
        QVERIFY(!r.text("guest-id-0").contains(full.first().idNumber));
        // Every registered guest is there: nobody may be added.
        QVERIFY(!r.find("gu-add")->isEnabled());
        QCOMPARE(r.shown("gu-reveal"), mayReveal);
        if (!mayReveal)
            return;
        QCOMPARE(r.find("gu-reveal")->accessibleName(), en("gu_reveal"));
        r.click("gu-reveal");
        QTRY_VERIFY(r.shown("guest-id-0") &&
                    r.text("guest-id-0").contains(ltrIsolate(full.first().idNumber)));
        // Revealing reads the register again with reveal=1 in the query.
        QCOMPARE(r.http().requestsTo("GET", bookingPath(b, "guests")).last().query, "reveal=1");
        r.click("gu-reveal");
        QTRY_VERIFY(r.shown("guest-id-0") && r.text("guest-id-0").contains(u'*'));
        // Masking again reads it once more with no query at all.
        QCOMPARE(r.http().requestsTo("GET", bookingPath(b, "guests")).last().query, QString());
    }

    void removedWithoutAsking()
    {
        testrig::ScreenRig r;
        const Booking b = forTwo(r);
        GuestEntry e;
        e.fullName = "Amel";
        e.birthDate = "1990-01-02";
        e.nationality = "DZ";
        e.idType = "NATIONAL_ID";
        e.idNumber = "A1B2C3";
        // The guest is registered through the API before the tab opens, so the tab reads it at
        // start.
        testing::run(r.stay->ops()->addGuest(kOrg, b.id, e));
        r.show(new GuestsTab(r.stay.get(), b));
        QVERIFY(r.waitShown("guest-del-0"));
        QCOMPARE(r.find("guest-del-0")->accessibleName(), en("delete"));
        // One press removes the row: no confirming dialog is opened.
        r.click("guest-del-0");
        QTRY_VERIFY(!r.shown("guest-0") && r.shown("gu-expected"));
        // The pattern stands for the guest's id at the end of the path.
        QCOMPARE(r.http().count("DELETE", bookingPath(b, "guests/*")), 1);
        // The server's register is empty afterwards, not just the screen.
        QVERIFY(testing::run(r.stay->ops()->guests(kOrg, b.id, false)).isEmpty());
    }
};

QTEST_MAIN(TestGuestsTab)
#include "tst_guests_tab.moc"
