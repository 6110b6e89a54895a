/*
 * Drives StaffPage through a testrig::ScreenRig against the staff list at kPath, reading widgets
 * by object name. open builds the page and waits for a card, and openForm clicks a button and
 * returns the member form, which tests fill and read through a testrig::Probe. startAs and
 * startAsManager choose the signed-in role and permissions before the page exists, and
 * interceptions replace the server's answers where a row needs it. Expected messages are looked up
 * in OpsStrings by key and language instead of being written out.
 */
#include "data/api_exception.h"
#include "data/ops_api.h"
#include "l10n/tables/ops_strings.h"
#include "support/screen_rig.h"
#include "theme/qm_card.h"
#include "ui/home/home_screen.h"
#include "ui/ops/staff/staff_page.h"

#include <QComboBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QToolButton>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

// The home screen once showed a page of this class for a page it did not have yet; none may
// show in its place.
class PlaceholderPage : public QWidget
{
    Q_OBJECT
};

// The staff page on the signed-in development server: what each role is offered and may change,
// what the member form sends (and what it refuses before sending), the server's refusals, removal,
// the PIN kept out of sight and out of the debug output, and the page reached from the home
// screen.
class TestStaffPage : public QObject
{
    Q_OBJECT

    const QString kPath = u"/organizations/org-yasmine/stay/staff"_s;
    // The demo staff besides the owner and the signed-in member.
    const QStringList kDemo{u"staff-1"_s, u"staff-2"_s, u"staff-3"_s, u"staff-4"_s};

    // Looks up an OpsStrings entry by key for a language, so expected texts follow the table; en
    // is the English shorthand.
    static QString text(const QString &language, const char *key)
    {
        return OpsStrings::forLanguage(language)(QLatin1String(key));
    }
    static QString en(const char *key) { return text(u"en"_s, key); }

    // The signed-in member's id, read from the rig's auth user; data rows name it SELF.
    static QString selfId(testrig::ScreenRig &r) { return r.auth->user()->id; }

    // Builds the page on the rig's stay and auth objects and waits up to 5 s for shownKey, which
    // defaults to the first demo card. If it never shows, qFatal ends the run, so rows that expect
    // the none note pass sf-none instead.
    static StaffPage *open(testrig::ScreenRig &r, const QString &shownKey = u"staff-staff-1"_s)
    {
        auto *page = new StaffPage(r.stay.get(), r.auth.get());
        r.show(page);
        if (!QTest::qWaitFor([&] { return r.shown(shownKey); }, 5000))
            qFatal("the staff list did not load");
        return page;
    }

    // Clicks button and expects a dialog named ops-dialog, the form used for both new and edited
    // members; if none appears, the run ends.
    static QDialog *openForm(testrig::ScreenRig &r, const QString &button)
    {
        r.click(button);
        QDialog *d = testrig::dialog(u"ops-dialog"_s);
        if (!d)
            qFatal("no member form");
        return d;
    }

    // True while any visible top-level widget is named ops-dialog; tests use it to see that a save
    // closed the form.
    static bool formShown()
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->objectName() == u"ops-dialog" && w->isVisible())
                return true;
        }
        return false;
    }

    // Types into a field; text a keyboard here cannot type (Arabic-Indic digits) is put in as
    // an input method would.
    static void enter(const testrig::Probe &form, const QString &key, const QString &text)
    {
        // Text whose code units are all below 0x80 is typed key by key; anything else, such as the
        // Arabic-Indic digits row, is inserted into the field in one go.
        bool latin1 = true;
        for (const QChar c : text)
            latin1 = latin1 && c.unicode() < 0x80;
        if (latin1)
            form.type(key, text);
        else
            form.find<QLineEdit>(key)->insert(text);
    }

    // Returns the role codes stored as item data on sf-role, in the box's order; a missing box
    // gives an empty list.
    static QStringList roleItems(const testrig::Probe &form)
    {
        QStringList items;
        auto *box = form.find<QComboBox>(u"sf-role"_s);
        for (int i = 0; box && i < box->count(); ++i)
            items << box->itemData(i).toString();
        return items;
    }

    // The demo members and the ids in `keys` ("SELF": the signed-in user) that show a button.
    QStringList withButton(testrig::ScreenRig &r, const QString &prefix) const
    {
        // Checks the four demo members, then the signed-in user, then user-owner, so results come
        // back in that order with SELF after the demo ids.
        QStringList ids = kDemo;
        ids << selfId(r) << u"user-owner"_s;
        QStringList shown;
        for (const QString &id : ids) {
            if (r.shown(prefix + id))
                shown << (id == selfId(r) ? u"SELF"_s : id);
        }
        return shown;
    }

    // A staff list of one member object per JSON text.
    static CannedReply listOf(const QList<QJsonObject> &members)
    {
        QJsonArray list;
        for (const QJsonObject &m : members)
            list.append(m);
        return CannedReply::ok(list);
    }

    // Returns more with userId and role set from id and role, replacing those keys if more already
    // had them.
    static QJsonObject member(const char *id, const char *role, QJsonObject more = {})
    {
        more.insert(u"userId"_s, QString::fromLatin1(id));
        more.insert(u"role"_s, QString::fromLatin1(role));
        return more;
    }

private Q_SLOTS:
    void rolePolicy_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<QStringList>("editable");
        QTest::addColumn<QStringList>("removable");
        // all is the demo staff; belowManager drops staff-1, which the manager row treats as the
        // other manager.
        const QStringList all{u"staff-1"_s, u"staff-2"_s, u"staff-3"_s, u"staff-4"_s};
        const QStringList belowManager{u"staff-2"_s, u"staff-3"_s, u"staff-4"_s};
        // An owner is offered three roles and may edit and remove every demo member.
        QTest::newRow("owner") << "OWNER" << QStringList{"MANAGER", "RECEPTION", "HOUSEKEEPING"}
                               << all << all;
        // A manager changes neither the other manager nor themselves.
        QTest::newRow("manager") << "MANAGER" << QStringList{"RECEPTION", "HOUSEKEEPING"}
                                 << belowManager << belowManager;
        // A receptionist may edit their own card, never remove it.
        QTest::newRow("reception")
            << "RECEPTION" << QStringList{"RECEPTION", "HOUSEKEEPING"}
            << QStringList{"staff-2", "staff-3", "staff-4", "SELF"} << belowManager;
        // Nobody is offered a role above their own.
        QTest::newRow("housekeeping") << "HOUSEKEEPING" << QStringList{"HOUSEKEEPING"}
                                      << QStringList{"staff-3", "SELF"} << QStringList{"staff-3"};
    }

    // The roles the form offers (the first chosen) and the cards that show edit and remove, for
    // the signed-in member's role; an owner's card never shows them.
    void rolePolicy()
    {
        QFETCH(QString, role);
        QFETCH(QStringList, offered);
        QFETCH(QStringList, editable);
        QFETCH(QStringList, removable);
        testrig::ScreenRig r({.start = false});
        r.startAs(role, {u"staff.manage"_s});
        open(r);
        // withButton lists SELF after the demo ids, which is the order the rows give.
        QCOMPARE(withButton(r, u"staff-edit-"_s), editable);
        QCOMPARE(withButton(r, u"staff-del-"_s), removable);
        // For an OWNER the owner card is the signed-in member's own; other roles look for
        // user-owner, which no row lists among the cards with buttons.
        const QString owner = role == u"OWNER" ? selfId(r) : u"user-owner"_s;
        QVERIFY(r.shown(u"staff-"_s + owner));
        // The none note stays hidden because the demo list has members besides the owner.
        QVERIFY(!r.shown(u"sf-none"_s));
        const testrig::Probe form{openForm(r, u"sf-new"_s)};
        QCOMPARE(roleItems(form), offered);
        // The first role offered is the one selected when the form opens.
        QCOMPARE(form.find<QComboBox>(u"sf-role"_s)->currentData().toString(), offered.first());
        // Closes the form so that no dialog outlives the row.
        testrig::closeDialogs();
    }

    // What the server does when a client asks outside the policy anyway.
    void serverRefusesOutsideThePolicy_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("target"); // "SELF": the signed-in user
        QTest::addColumn<QString>("givenRole");
        QTest::newRow("manager makes a manager") << "MANAGER" << QByteArray("POST") << ""
                                                 << "MANAGER";
        QTest::newRow("manager makes an owner") << "MANAGER" << QByteArray("POST") << ""
                                                << "OWNER";
        QTest::newRow("owner makes an owner") << "OWNER" << QByteArray("POST") << ""
                                              << "OWNER";
        QTest::newRow("manager edits the other manager")
            << "MANAGER" << QByteArray("PUT") << "staff-1"
            << "RECEPTION";
        QTest::newRow("reception promotes a housekeeper")
            << "RECEPTION" << QByteArray("PUT") << "staff-3"
            << "MANAGER";
        QTest::newRow("housekeeper makes a receptionist")
            << "HOUSEKEEPING" << QByteArray("POST") << ""
            << "RECEPTION";
        QTest::newRow("manager removes the owner")
            << "MANAGER" << QByteArray("DELETE") << "user-owner"
            << "";
        QTest::newRow("reception removes themselves")
            << "RECEPTION" << QByteArray("DELETE") << "SELF"
            << "";
        QTest::newRow("owner removes themselves") << "OWNER" << QByteArray("DELETE") << "SELF"
                                                  << "";
    }

    void serverRefusesOutsideThePolicy()
    {
        QFETCH(QString, role);
        QFETCH(QByteArray, method);
        QFETCH(QString, target);
        QFETCH(QString, givenRole);
        testrig::ScreenRig r({.start = false});
        r.startAs(role, {u"staff.manage"_s});
        testing::run(r.client->getJson(kPath)); // puts the signed-in member on the list
        const QString id = target == u"SELF" ? selfId(r) : target;
        // The same body serves POST and PUT; DELETE rows leave givenRole empty and don't send it.
        const QJsonObject body{{u"phone"_s, u"0770 99 88 77"_s},
                               {u"fullName"_s, u"Lina Saadi"_s},
                               {u"role"_s, givenRole}};
        // code stays empty when the call succeeds, so a request the server accepts fails the
        // comparison below.
        QString code;
        try {
            // POST creates a member with givenRole, PUT changes target's role, and any other
            // method removes target through the ops API.
            if (method == "POST")
                testing::run(r.client->postJson(kPath, body));
            else if (method == "PUT")
                testing::run(r.client->putJson(kPath + u'/' + id, body));
            else
                testing::run(r.stay->ops()->removeStaff(u"org-yasmine"_s, id));
        } catch (const ApiException &e) {
            code = e.code;
        }
        QCOMPARE(code, u"CANNOT_MANAGE_ROLE"_s);
    }

    void lists_data()
    {
        QTest::addColumn<QList<QJsonObject>>("members"); // empty: the demo list
        QTest::addColumn<bool>("noneShown");
        QTest::newRow("demo") << QList<QJsonObject>{} << false;
        QTest::newRow("only the owner")
            << QList<QJsonObject>{member("own", "OWNER", {{u"fullName"_s, u"Karim"_s}})} << true;
        // An empty QList already means the demo list, so one empty object marks the row whose
        // server list is empty.
        QTest::newRow("empty") << QList<QJsonObject>{{}} << true;
    }

    // Each member's lines as the server gives them, and the note when nobody but the owner is
    // there (an empty list shows the note alone).
    void lists()
    {
        QFETCH(QList<QJsonObject>, members);
        QFETCH(bool, noneShown);
        testrig::ScreenRig r;
        const bool empty = members.size() == 1 && members.first().isEmpty();
        // Only the non-demo rows intercept the GET, the empty row with an empty array.
        if (!members.isEmpty())
            r.http().intercept("GET", kPath, listOf(empty ? QList<QJsonObject>{} : members));
        // Rows that expect the note wait for sf-none instead of a demo card that will not come.
        open(r, noneShown ? u"sf-none"_s : u"staff-staff-1"_s);
        QCOMPARE(r.shown(u"sf-none"_s), noneShown);
        if (noneShown) {
            QCOMPARE(r.text(u"sf-none"_s), en("sf_none"));
            // In the owner-only row the owner's card shows without an edit button and is the one
            // card in the list; the empty row has none.
            QCOMPARE(r.shown(u"staff-own"_s), !empty);
            QVERIFY(!r.shown(u"staff-edit-own"_s));
            QCOMPARE(r.find<QWidget>(u"sf-list"_s)->findChildren<QmCard *>().size(), empty ? 0 : 1);
            return;
        }
        // Expected phones sit inside a left-to-right isolate, U+2066 before and U+2069 after.
        const QString isolated = u"\u2066%1\u2069"_s;
        QCOMPARE(r.text(u"staff-name-staff-2"_s), u"Yacine Amrani"_s);
        // The second line joins the role, the isolated phone and the PIN state with middle dots,
        // in the muted colour.
        QCOMPARE(r.text(u"staff-line-staff-2"_s),
                 u"Reception · "_s + isolated.arg(u"0770 11 22 33"_s) + u" · Has PIN"_s);
        QCOMPARE(r.find(u"staff-line-staff-2"_s)->property("qmColor").toString(), u"muted"_s);
        // A locked PIN: the whole second line in the danger colour.
        QCOMPARE(r.text(u"staff-line-staff-3"_s), u"Housekeeping · "_s +
                                                      isolated.arg(u"0550 99 88 77"_s) +
                                                      u" · Has PIN · PIN locked"_s);
        QCOMPARE(r.find(u"staff-line-staff-3"_s)->property("qmColor").toString(), u"danger"_s);
        // No name: the phone is the first line.
        QCOMPARE(r.text(u"staff-name-staff-4"_s), isolated.arg(u"0699 88 77 66"_s));
        // staff-4's second line has no PIN part, and its phone appears on both lines.
        QCOMPARE(r.text(u"staff-line-staff-4"_s),
                 u"Reception · "_s + isolated.arg(u"0699 88 77 66"_s));
    }

    void bodies_data()
    {
        QTest::addColumn<QString>("open"); // the button that opens the form
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("roleIndex");
        QTest::addColumn<QString>("pin");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("body");
        // roleIndex picks from the form's role box: 0, 1 and 2 give MANAGER, RECEPTION and
        // HOUSEKEEPING, as the body column shows. In this row, spaces around phone, name and PIN
        // are all trimmed before sending.
        QTest::newRow("new, with a PIN")
            << "sf-new"
            << " 0770 99 88 77 "
            << "  Lina Saadi " << 1 << " 4826 " << QByteArray("POST") << ""
            << QJsonObject{{"phone", "0770 99 88 77"},
                           {"fullName", "Lina Saadi"},
                           {"role", "RECEPTION"},
                           {"pin", "4826"}};
        QTest::newRow("new, no PIN")
            << "sf-new"
            << "0770998877"
            << "Lina" << 0 << "" << QByteArray("POST") << ""
            << QJsonObject{{"phone", "0770998877"}, {"fullName", "Lina"}, {"role", "MANAGER"}};
        // Only blanks typed: no PIN at all.
        QTest::newRow("new, blank PIN")
            << "sf-new"
            << "0770998877"
            << "Lina" << 2 << "   " << QByteArray("POST") << ""
            << QJsonObject{{"phone", "0770998877"}, {"fullName", "Lina"}, {"role", "HOUSEKEEPING"}};
        // An edit is a PUT to the member's own path and its body has no phone key.
        QTest::newRow("edit, new PIN")
            << "staff-edit-staff-2"
            << ""
            << " Yacine A. " << 2 << "97531" << QByteArray("PUT") << "/staff-2"
            << QJsonObject{{"fullName", "Yacine A."}, {"role", "HOUSEKEEPING"}, {"pin", "97531"}};
        // An empty name column leaves the field as the form opened, so Samira Bouzid is sent
        // unchanged.
        QTest::newRow("edit, name only")
            << "staff-edit-staff-1"
            << ""
            << "" << 0 << "" << QByteArray("PUT") << "/staff-1"
            << QJsonObject{{"fullName", "Samira Bouzid"}, {"role", "MANAGER"}};
    }

    // What reaches the server: trimmed texts, the chosen role, `pin` only when one was typed,
    // and never a phone on an edit; the list loads again afterwards.
    void bodies()
    {
        QFETCH(QString, open);
        QFETCH(QString, phone);
        QFETCH(QString, name);
        QFETCH(int, roleIndex);
        QFETCH(QString, pin);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QJsonObject, body);
        testrig::ScreenRig r;
        // this-> is needed because the fetched QString named open hides the open helper inside
        // this function.
        this->open(r);
        const int loads = r.http().count("GET", kPath);
        const testrig::Probe form{openForm(r, open)};
        // The phone field shows only on a new member's form.
        QCOMPARE(form.shown(u"sf-phone"_s), method == "POST");
        if (method == "POST")
            form.type(u"sf-phone"_s, phone);
        if (!name.isEmpty()) {
            // The name is cleared first because an edit form opens with the member's current name.
            form.find<QLineEdit>(u"sf-name"_s)->clear();
            form.type(u"sf-name"_s, name);
        }
        form.find<QComboBox>(u"sf-role"_s)->setCurrentIndex(roleIndex);
        // The PIN is typed even when it is empty, so the no-PIN and blank-PIN rows go through the
        // same steps.
        form.type(u"sf-pin"_s, pin);
        form.click(u"ops-dialog-save"_s);
        // Waits for the form to close, then expects exactly one request with exactly the row's
        // body.
        QVERIFY(QTest::qWaitFor([] { return !formShown(); }, 5000));
        const QList<RecordedRequest> sent = r.http().requestsTo(method, kPath + path);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().json().toObject(), body);
        // The list must load exactly once more after the save and show staff-2 again.
        QVERIFY(QTest::qWaitFor([&] { return r.http().count("GET", kPath) == loads + 1; }, 5000));
        QVERIFY(r.waitShown(u"staff-staff-2"_s));
    }

    void checks_data()
    {
        QTest::addColumn<QString>("open");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("pin");
        QTest::addColumn<bool>("sent");
        const QString good = u"0770 99 88 77"_s;
        // A name needs two characters after trimming: L and "  L" are refused, and Li passes.
        QTest::newRow("one-letter name") << "sf-new" << good << "L"
                                         << "" << false;
        QTest::newRow("two spaces and a letter") << "sf-new" << good << "  L"
                                                 << "" << false;
        QTest::newRow("two letters") << "sf-new" << good << "Li"
                                     << "" << true;
        // The name is checked first: a bad phone does not matter then, nor on an edit.
        QTest::newRow("bad name and phone") << "sf-new"
                                            << "1"
                                            << "L"
                                            << "" << false;
        // Phones are trimmed before counting: " 0770998 " has 7 characters and is refused, while
        // 07709988 has 8 and passes.
        QTest::newRow("phone of 7 after trimming") << "sf-new"
                                                   << " 0770998 "
                                                   << "Lina"
                                                   << "" << false;
        QTest::newRow("phone of 8") << "sf-new"
                                    << "07709988"
                                    << "Lina"
                                    << "" << true;
        QTest::newRow("edit has no phone to check") << "staff-edit-staff-2"
                                                    << ""
                                                    << ""
                                                    << "" << true;
        // PINs of 4, 5 and 6 digits pass; 3 and 7 digits are refused.
        QTest::newRow("PIN of 3") << "sf-new" << good << "Lina"
                                  << "482" << false;
        QTest::newRow("PIN of 4") << "sf-new" << good << "Lina"
                                  << "4826" << true;
        QTest::newRow("PIN of 5") << "sf-new" << good << "Lina"
                                  << "48261" << true;
        QTest::newRow("PIN of 6") << "sf-new" << good << "Lina"
                                  << "482619" << true;
        QTest::newRow("PIN of 7") << "sf-new" << good << "Lina"
                                  << "4826193" << false;
        // Letters, an inner space and Arabic-Indic digits are refused even at a passing length.
        QTest::newRow("PIN with a letter") << "sf-new" << good << "Lina"
                                           << "48a6" << false;
        QTest::newRow("PIN with a space inside") << "sf-new" << good << "Lina"
                                                 << "48 26" << false;
        QTest::newRow("PIN in Arabic-Indic digits")
            << "sf-new" << good << "Lina" << QString::fromUtf8("٤٨٢٦") << false;
        // An edit checks the PIN too, and 8 digits are refused there.
        QTest::newRow("PIN check on an edit") << "staff-edit-staff-2"
                                              << ""
                                              << ""
                                              << "12345678" << false;
    }

    // A refused form keeps the dialog open with "Check the required fields" and sends nothing;
    // the error line stays while the fields change. A form that passes is sent once.
    void checks()
    {
        QFETCH(QString, open);
        QFETCH(QString, phone);
        QFETCH(QString, name);
        QFETCH(QString, pin);
        QFETCH(bool, sent);
        testrig::ScreenRig r;
        this->open(r);
        const testrig::Probe form{openForm(r, open)};
        // Only a new form shows a phone field and gets a typed name; an edit keeps the member's
        // name.
        if (form.shown(u"sf-phone"_s))
            form.type(u"sf-phone"_s, phone);
        if (open == u"sf-new")
            form.type(u"sf-name"_s, name);
        // The PIN goes through enter so that non-ASCII digits still reach the field.
        enter(form, u"sf-pin"_s, pin);
        // No error line may show before the first save.
        QVERIFY(!form.shown(u"sf-error"_s));
        form.click(u"ops-dialog-save"_s);
        const QByteArray method = open == u"sf-new" ? "POST" : "PUT";
        const QString path = open == u"sf-new" ? kPath : kPath + u"/staff-2"_s;
        if (sent) {
            // A passing form must send exactly once within 5 s.
            QVERIFY(QTest::qWaitFor([&] { return r.http().count(method, path) == 1; }, 5000));
            testrig::closeDialogs();
            return;
        }
        QVERIFY(form.waitShown(u"sf-error"_s));
        QCOMPARE(form.text(u"sf-error"_s), en("err_validation"));
        QVERIFY(formShown());
        // A refusal leaves the form open and the save button enabled for another try.
        QVERIFY(form.find(u"ops-dialog-save"_s)->isEnabled());
        // Typing more into the name after a refusal must not clear the error line; the 20 ms pause
        // gives any reaction time to happen.
        form.type(u"sf-name"_s, u"ina"_s);
        QTest::qWait(20);
        QVERIFY(form.shown(u"sf-error"_s));
        // Nothing was sent for a refused form.
        QCOMPARE(r.http().count(method, path), 0);
        testrig::closeDialogs();
    }

    // The name field holds no more than the server takes (80) and says so under it; what it
    // holds goes through.
    void nameTakesWhatTheServerTakes()
    {
        testrig::ScreenRig r;
        this->open(r);
        const testrig::Probe form{openForm(r, u"sf-new"_s)};
        // The counter starts at 0/80 inside a left-to-right isolate.
        QCOMPARE(form.text(u"sf-name-count"_s), u"\u2066"
                                                u"0/80"
                                                u"\u2069"_s);
        form.type(u"sf-phone"_s, u"0555 98 76 54"_s);
        // 85 characters are typed and only 80 are kept.
        form.type(u"sf-name"_s, QString(85, u'n'));
        QCOMPARE(form.find<QLineEdit>(u"sf-name"_s)->text(), QString(80, u'n'));
        QCOMPARE(form.text(u"sf-name-count"_s), u"\u2066"
                                                u"80/80"
                                                u"\u2069"_s);
        form.click(u"ops-dialog-save"_s);
        QVERIFY(QTest::qWaitFor([&] { return r.http().count("POST", kPath) == 1; }, 5000));
        QVERIFY(QTest::qWaitFor([&] { return !formShown(); }, 5000));
        // The last POST's fullName holds all 80 characters.
        QCOMPARE(r.http().requestsTo("POST", kPath).last().json()[u"fullName"_s].toString(),
                 QString(80, u'n'));
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("pin");
        QTest::addColumn<QString>("code");  // scripted when not one the server gives itself
        QTest::addColumn<QString>("shown"); // an OpsStrings key, or "server" for its message
        // With no scripted code the development server refuses 1234 itself, and the English
        // err_validation text is expected.
        QTest::newRow("weak PIN, en") << "en"
                                      << "0770998877"
                                      << "1234"
                                      << ""
                                      << "err_validation";
        // The same kind of refusal in Arabic, where the row expects the server's own message
        // instead of a table entry.
        QTest::newRow("weak PIN, ar: the server's words") << "ar"
                                                          << "0770998877"
                                                          << "4444"
                                                          << ""
                                                          << "server";
        // 12345678 has 8 characters and passes the form's check, so this refusal comes from the
        // server.
        QTest::newRow("invalid phone, fr") << "fr"
                                           << "12345678"
                                           << ""
                                           << ""
                                           << "err_validation";
        // Scripted codes are answered with a 403; CANNOT_MANAGE_ROLE and FORBIDDEN both show
        // err_forbidden.
        QTest::newRow("cannot manage the role") << "en"
                                                << "0770998877"
                                                << ""
                                                << "CANNOT_MANAGE_ROLE"
                                                << "err_forbidden";
        QTest::newRow("forbidden, ar") << "ar"
                                       << "0770998877"
                                       << ""
                                       << "FORBIDDEN"
                                       << "err_forbidden";
    }

    // A refused save says why over the dialog, which stays open with what was typed and can be
    // sent again.
    void refusals()
    {
        QFETCH(QString, language);
        QFETCH(QString, phone);
        QFETCH(QString, pin);
        QFETCH(QString, code);
        QFETCH(QString, shown);
        testrig::ScreenRig r({.language = language});
        if (!code.isEmpty())
            r.http().intercept("POST", kPath,
                               CannedReply::error(403, code, u"not for this member"_s));
        open(r);
        const testrig::Probe form{openForm(r, u"sf-new"_s)};
        form.type(u"sf-phone"_s, phone);
        form.type(u"sf-name"_s, u"Lina Saadi"_s);
        form.type(u"sf-pin"_s, pin);
        form.click(u"ops-dialog-save"_s);
        QVERIFY(QTest::qWaitFor([&] { return !form.message().isEmpty(); }, 5000));
        // The server row compares against the server's Arabic text exactly as written.
        if (shown == u"server")
            QCOMPARE(form.message(), QString::fromUtf8("الرمز السري سهل التخمين. اختر رمزاً آخر."));
        else
            QCOMPARE(form.message(), text(language, qPrintable(shown)));
        QVERIFY(formShown());
        // The save button comes back enabled, the name and PIN keep what was typed, and exactly
        // one POST was sent.
        QVERIFY(QTest::qWaitFor([&] { return form.find(u"ops-dialog-save"_s)->isEnabled(); }));
        QCOMPARE(form.text(u"sf-name"_s), u"Lina Saadi"_s);
        QCOMPARE(form.find<QLineEdit>(u"sf-pin"_s)->text(), pin);
        QCOMPARE(r.http().count("POST", kPath), 1);
        testrig::closeDialogs();
    }

    void removal_data()
    {
        QTest::addColumn<QString>("answer"); // the dialog's button, or "" to close it otherwise
        QTest::addColumn<bool>("removed");
        QTest::newRow("confirm") << "staff-del-confirm" << true;
        QTest::newRow("cancel") << "staff-del-cancel" << false;
        QTest::newRow("closed") << "" << false;
    }

    // Only Confirm removes: one DELETE, then the list loads again without the member.
    void removal()
    {
        QFETCH(QString, answer);
        QFETCH(bool, removed);
        testrig::ScreenRig r;
        open(r);
        // staff-4 is the member removed or kept; its confirm dialog's title must be the English
        // sf_remove text.
        r.click(u"staff-del-staff-4"_s);
        QDialog *ask = testrig::dialog(u"staff-del-dialog"_s);
        QVERIFY(ask);
        QCOMPARE(testrig::Probe{ask}.find<QLabel>(u"dialog-title"_s)->text(), en("sf_remove"));
        if (answer.isEmpty())
            ask->close();
        else
            testrig::Probe{ask}.click(answer);
        if (removed) {
            // On confirm the card goes away, and then the list shows staff-2 again.
            QVERIFY(r.waitShown(u"staff-staff-4"_s, false));
            QVERIFY(r.waitShown(u"staff-staff-2"_s));
        } else {
            // A QPointer is used because the closed dialog may be deleted; a null pointer counts
            // as closed.
            const QPointer<QDialog> asked(ask);
            QVERIFY(QTest::qWaitFor([&] { return !asked || !asked->isVisible(); }));
        }
        // One DELETE only on confirm, and the card's visibility follows.
        QCOMPARE(r.http().count("DELETE", kPath + u"/staff-4"_s), removed ? 1 : 0);
        QCOMPARE(r.shown(u"staff-staff-4"_s), !removed);
    }

    // The PIN field hides what is typed, and no debug line carries the PIN or the body that
    // holds it, whether the save succeeds or is refused.
    void pinStaysSecret()
    {
        testrig::ScreenRig r;
        open(r);
        // static so that the handler lambda captures nothing and converts to the plain function
        // pointer qInstallMessageHandler takes; it is cleared at each run.
        static QStringList lines;
        lines.clear();
        // Every debug line from here to the restore is stored instead of printed.
        const QtMessageHandler before = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &line) { lines << line; });
        // Each save is refused with a 500, so the form shows a message before it is closed.
        r.http().intercept("POST", kPath, CannedReply::error(500, u"INTERNAL"_s));
        // Two PINs, each typed into a fresh form.
        for (const QString &pin : {u"907314"_s, u"1111"_s}) {
            const testrig::Probe form{openForm(r, u"sf-new"_s)};
            auto *field = form.find<QLineEdit>(u"sf-pin"_s);
            // The field must be in password echo mode and flagged as sensitive data for input
            // methods, and its display text must not hold the PIN.
            QCOMPARE(field->echoMode(), QLineEdit::Password);
            QVERIFY(field->inputMethodHints().testFlag(Qt::ImhSensitiveData));
            form.type(u"sf-phone"_s, u"0770998877"_s);
            form.type(u"sf-name"_s, u"Lina"_s);
            form.type(u"sf-pin"_s, pin);
            QVERIFY(!field->displayText().contains(pin));
            form.click(u"ops-dialog-save"_s);
            QVERIFY(QTest::qWaitFor([&] { return !form.message().isEmpty(); }, 5000));
            testrig::closeDialogs();
            // After each try, no stored line may contain that PIN.
            for (const QString &line : std::as_const(lines))
                QVERIFY2(!line.contains(pin), qPrintable(line));
        }
        // Restores the previous handler; both refused POSTs must have reached the server.
        qInstallMessageHandler(before);
        QCOMPARE(r.http().count("POST", kPath), 2);
    }

    // Every key control has a name a screen reader can say.
    void accessibleNames()
    {
        testrig::ScreenRig r;
        open(r);
        // The add button and staff-2's edit and remove buttons are checked on the page, then the
        // role box and PIN field in the form.
        for (const QString &key : {u"sf-new"_s, u"staff-edit-staff-2"_s, u"staff-del-staff-2"_s})
            QVERIFY2(!r.find(key)->accessibleName().isEmpty(), qPrintable(key));
        const testrig::Probe form{openForm(r, u"sf-new"_s)};
        for (const QString &key : {u"sf-role"_s, u"sf-pin"_s})
            QVERIFY2(!form.find(key)->accessibleName().isEmpty(), qPrintable(key));
        testrig::closeDialogs();
    }

    void reached_data()
    {
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<QSize>("size");
        QTest::newRow("sidebar and More page") << true << QSize(1300, 900);
        QTest::newRow("floating bar, then More page") << true << QSize(700, 900);
        QTest::newRow("without staff.manage") << false << QSize(1300, 900);
    }

    // The home screen opens the staff page itself (no placeholder) from the sidebar, the More
    // page and the floating bar, only for a member holding staff.manage.
    void reached()
    {
        QFETCH(bool, allowed);
        QFETCH(QSize, size);
        testrig::ScreenRig r({.size = size, .start = false});
        // The list holds staff.manage only in the row named without staff.manage; the other rows
        // pass an empty list.
        r.startAsManager(allowed ? QStringList() : QStringList{u"staff.manage"_s});
        HomeScreen *home = r.showHome();
        QVERIFY(home);
        // Above 1000 wide the sidebar shows the staff entry only when allowed, and the page is
        // opened from it first before going to More.
        const bool wide = size.width() > 1000;
        if (wide) {
            QCOMPARE(r.shown(u"side-staff"_s), allowed);
            if (allowed) {
                r.click(u"side-staff"_s);
                QVERIFY(QTest::qWaitFor([&] { return r.shown(u"staff-staff-2"_s); }, 5000));
                QVERIFY(qobject_cast<StaffPage *>(home->pageWidget()));
            }
            home->openPage(StayPage::more);
        } else {
            r.click(u"nav-more"_s);
        }
        QVERIFY(r.waitShown(u"more-page"_s));
        QCOMPARE(r.shown(u"more-staff"_s), allowed);
        if (!allowed)
            return;
        // The More page's entry must open the page itself, with staff-2's card and no
        // PlaceholderPage in the window.
        r.click(u"more-staff"_s);
        QVERIFY(QTest::qWaitFor([&] { return r.shown(u"staff-staff-2"_s); }, 5000));
        QVERIFY(qobject_cast<StaffPage *>(home->pageWidget()));
        QVERIFY(!r.window->findChild<PlaceholderPage *>());
    }

    void screenshots_data() { testrig::screenshotRows({u"ar"_s, u"fr"_s}); }

    void screenshots()
    {
        QFETCH(QString, language);
        QFETCH(bool, dark);
        testrig::ScreenRig r({.language = language, .dark = dark, .size = QSize(900, 800)});
        open(r);
        r.screenshot(u"staff-page"_s);
        // The edit form for staff-3 gets a one-letter name and a two-digit PIN, so saving shows
        // the error line in the form's shot.
        QDialog *form = openForm(r, u"staff-edit-staff-3"_s);
        const testrig::Probe in{form};
        // setText replaces the name that the edit form opened with.
        in.find<QLineEdit>(u"sf-name"_s)->setText(u"x"_s);
        in.type(u"sf-pin"_s, u"12"_s);
        in.click(u"ops-dialog-save"_s);
        QVERIFY(in.waitShown(u"sf-error"_s));
        // Pauses 50 ms before saving the form's shot, which is named after the row's data tag.
        QTest::qWait(50);
        QVERIFY(testrig::saveShot(form, u"staff-form-"_s + QLatin1String(QTest::currentDataTag())));
        testrig::closeDialogs();
    }
};

QTEST_MAIN(TestStaffPage)
#include "tst_staff_page.moc"
