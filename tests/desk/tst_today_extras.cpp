/*
 * Checks the today page's extras panel against a scripted property: which quick-action tiles
 * appear for which permissions and how they share the row, which alerts show and in what order,
 * the in-house guest list, and where each tap leads. Most tests set the member's permissions and
 * the day through setDay, call rig->start(), then build the panel in a fresh host with showExtras,
 * which captures page opens in opened. keysInOrder reads widgets by object name in screen order,
 * so order checks follow the layout rather than creation order. The last data-driven test only
 * saves pictures.
 */
#include "desk/booking_json.h"
#include "support/screen_rig.h"

#include "l10n/tables/ops_strings.h"
#include "l10n/text_format.h"
#include "theme/qm_card.h"
#include "ui/desk/today_extras.h"
#include "ui/desk/today_page.h"

#include <QJsonArray>

#include <algorithm>

using namespace desktest;
using namespace testrig;
using namespace Qt::StringLiterals;

namespace {

// Builds a CHECKED_IN booking on the given unit; its number is 2000 plus the id's length, so "h1"
// gives 2002 and ids of equal length share a number.
QJsonObject inHouse(const QString &id, const QString &checkIn, const QString &checkOut,
                    const QString &unitId = u"u1"_s)
{
    return bookingJson({{"id", id},
                        {"number", 2000 + id.size()},
                        {"status", "CHECKED_IN"},
                        {"unitId", unitId},
                        {"checkIn", checkIn},
                        {"checkOut", checkOut}});
}

// The keys under `root` that begin with `prefix`, from the top and, on one line, from the left.
QStringList keysInOrder(QWidget *root, const QString &prefix)
{
    // Only widgets visible relative to root are kept, so hidden alternatives do not show up in the
    // order.
    QList<QWidget *> found;
    for (QWidget *w : root->findChildren<QWidget *>()) {
        if (w->objectName().startsWith(prefix) && w->isVisibleTo(root))
            found.append(w);
    }
    // Sorts by exact top edge, then by left edge; two widgets whose tops differ by one pixel count
    // as separate lines, and equal tops are ordered left to right by position whatever the layout
    // direction.
    std::sort(found.begin(), found.end(), [root](QWidget *a, QWidget *b) {
        const QPoint pa = a->mapTo(root, QPoint());
        const QPoint pb = b->mapTo(root, QPoint());
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    QStringList keys;
    for (QWidget *w : found)
        keys.append(w->objectName());
    return keys;
}

} // namespace

// The today page's extras: quick actions by permission, the day's alerts, the guests in house.
class TestTodayExtras : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScriptedStay> rig;
    std::unique_ptr<Host> host;
    // Names passed to the extras' open callback, in call order; init clears them between tests.
    QStringList opened;

    // Replaces any earlier host; the fixed 700 by 900 size gives quickActionsByPermission a known
    // panel width to add tile widths against.
    TodayExtras *showExtras(const QString &language = u"en"_s, bool dark = false)
    {
        host = std::make_unique<Host>(language, dark);
        host->window->resize(700, 900);
        auto *extras = new TodayExtras(rig->stay.get(), [this](const QString &n) { opened << n; });
        host->show(extras);
        return extras;
    }

    // Replaces the day's summary with one whose housekeeping counts carry the given dirty figure,
    // and sets the unread count and the bookings; tests call it before rig->start().
    void setDay(qint64 dirty, qint64 unread, const QJsonArray &bookings)
    {
        QJsonObject s = stayscript::summary(rig->day());
        s.insert("housekeeping",
                 QJsonObject{{"clean", 1}, {"cleaning", 0}, {"dirty", dirty}, {"maintenance", 0}});
        rig->property().summaries = {s};
        rig->property().unread = unread;
        rig->property().bookings = bookings;
    }

    // Returns a label's text, else the widget's accessible name; a missing widget yields a "<no
    // key>" marker, so a failed comparison names what was absent rather than dereferencing null.
    QString text(const QString &key) const
    {
        QWidget *w = host->find(key);
        if (auto *l = qobject_cast<QLabel *>(w))
            return l->text();
        return w ? w->accessibleName() : u"<no "_s + key + u">"_s;
    }

private Q_SLOTS:
    void init()
    {
        rig = std::make_unique<ScriptedStay>();
        opened.clear();
    }

    void cleanup()
    {
        host.reset();
        rig.reset();
    }

    void quickActionsByPermission_data()
    {
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<QStringList>("tiles");
        QTest::newRow("every right")
            << QStringList{"bookings.view", "bookings.manage", "audit.close", "expenses.manage"}
            << QStringList{"qa-walkin", "qa-audit", "qa-timeline", "qa-expense"};
        // With bookings.view alone, only the timeline tile remains.
        QTest::newRow("receptionist") << QStringList{"bookings.view"} << QStringList{"qa-timeline"};
        QTest::newRow("audit only") << QStringList{"bookings.view", "audit.close"}
                                    << QStringList{"qa-audit", "qa-timeline"};
    }

    // The tiles share the row; a receptionist's one tile fills it.
    void quickActionsByPermission()
    {
        QFETCH(QStringList, permissions);
        QFETCH(QStringList, tiles);
        rig->property().me = stayscript::member(permissions, u"RECEPTION"_s);
        setDay(0, 0, {});
        rig->start();
        TodayExtras *extras = showExtras();
        // The pattern keeps keys made of qa- and letters only, dropping any widget whose name
        // extends a tile key with a further dash or other characters.
        QCOMPARE(keysInOrder(extras, u"qa-"_s).filter(QRegularExpression(u"^qa-[a-z]+$"_s)), tiles);
        int widths = 0;
        for (const QString &key : tiles)
            widths += host->find(key)->width();
        // Tiles plus an 8-pixel gap between each pair must span the panel within 2 pixels: four
        // tiles leave three gaps, 24 pixels, while one tile has no gap and must fill the width
        // alone.
        QVERIFY(std::abs(extras->width() - widths - 8 * (int(tiles.size()) - 1)) <= 2);
        QCOMPARE(host->find(u"qa-timeline"_s)->accessibleName(), u"Timeline"_s);
    }

    void alerts_data()
    {
        QTest::addColumn<qint64>("dirty");
        QTest::addColumn<qint64>("unread");
        QTest::addColumn<QStringList>("checkOuts"); // days from today of in-house guests
        QTest::addColumn<QStringList>("alerts");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("nothing") << qint64(0) << qint64(0) << QStringList{}
                                 << QStringList{"alerts-none"}
                                 << QStringList{"No alerts right now"};
        // A check-out today (offset "0") already counts as past, while "1" does not, so one guest
        // is reported.
        QTest::newRow("leaving today counts as past check-out")
            << qint64(0) << qint64(0) << QStringList{"0", "1"} << QStringList{"alert-overstay"}
            << QStringList{"1 guests past check-out"};
        QTest::newRow("leaving tomorrow does not")
            << qint64(0) << qint64(0) << QStringList{"1"} << QStringList{"alerts-none"}
            << QStringList{"No alerts right now"};
        // Offsets -2 and 0 are both past check-out, giving 2; the alerts stack as unread,
        // overstay, dirty.
        QTest::newRow("all three, in order")
            << qint64(3) << qint64(2) << QStringList{"-2", "0"}
            << QStringList{"alert-unread", "alert-overstay", "alert-dirty"}
            << QStringList{"2 unread guest messages", "2 guests past check-out",
                           "3 dirty rooms waiting"};
    }

    void alerts()
    {
        QFETCH(qint64, dirty);
        QFETCH(qint64, unread);
        QFETCH(QStringList, checkOuts);
        QFETCH(QStringList, alerts);
        QFETCH(QStringList, texts);
        QJsonArray bookings;
        for (const QString &days : checkOuts)
            bookings.append(inHouse(u"h"_s + days, rig->day(-3), rig->day(days.toInt())));
        setDay(dirty, unread, bookings);
        rig->property().me = stayscript::member({"bookings.view", "messages.use"});
        rig->start();
        TodayExtras *extras = showExtras();
        QStringList shown = keysInOrder(extras, u"alert"_s);
        QCOMPARE(shown, alerts);
        QStringList read;
        for (const QString &key : shown)
            read << text(key);
        QCOMPARE(read, texts);
        // The light palette is the reference because showExtras defaults to a light host.
        if (alerts.contains(u"alert-overstay"_s)) // urgent: drawn in the danger colour
            QCOMPARE(host->find<QmCard>(u"alert-overstay"_s)->borderColor(),
                     QmColors::light().danger);
    }

    // Before the first summary there is nothing to compare check-outs with.
    void beforeTheFirstSummary()
    {
        // rig->start() is not called, so the panel is shown before any summary and falls back to
        // both empty states.
        TodayExtras *extras = showExtras();
        QCOMPARE(keysInOrder(extras, u"alert"_s), QStringList{"alerts-none"});
        QCOMPARE(text(u"in-house-none"_s), u"No guests in house"_s);
    }

    void tilesOpenTheirPages()
    {
        rig->property().me = stayscript::member(
            {"bookings.view", "bookings.manage", "audit.close", "expenses.manage", "messages.use"});
        // One dirty room, one unread message and a guest leaving today make all three alert cards
        // exist to be tapped.
        setDay(1, 1, {inHouse(u"h1"_s, rig->day(-2), rig->day())});
        rig->start();
        showExtras();
        // Expected opens pair up in order: unread to bookings, overstay to audit, dirty to rooms,
        // then the three tiles; qa-walkin is left out because walkIn covers it.
        for (const char *key : {"alert-unread", "alert-overstay", "alert-dirty", "qa-audit",
                                "qa-timeline", "qa-expense"})
            QTest::mouseClick(host->find(QString::fromLatin1(key)), Qt::LeftButton);
        // Unread messages open the bookings, not the inbox.
        QCOMPARE(opened,
                 (QStringList{"bookings", "audit", "rooms", "audit", "timeline", "expenses"}));
    }

    void walkIn_data()
    {
        QTest::addColumn<bool>("active");
        QTest::newRow("an active unit") << true;
        QTest::newRow("every unit inactive") << false;
    }

    void walkIn()
    {
        QFETCH(bool, active);
        QJsonObject unit = stayscript::unit(u"u1"_s, u"Room"_s);
        // The walk-in tap opens the owner booking dialog only when an active unit exists, and in
        // neither case reports a page through the open callback.
        unit.insert("active", active);
        rig->property().units = QJsonArray{unit};
        setDay(0, 0, {});
        rig->start();
        showExtras();
        QTest::mouseClick(host->find(u"qa-walkin"_s), Qt::LeftButton);
        QDialog *d = dialog(u"owner-booking-dialog"_s);
        QCOMPARE(d != nullptr, active);
        if (d)
            d->reject();
        QVERIFY(opened.isEmpty());
    }

    void guestsInHouse()
    {
        rig->property().units = QJsonArray{stayscript::unit(u"u1"_s, u"Room"_s)};
        // h2 sits on u9, which the property does not list, so its own unitName must be used; c1
        // carries only an id over bookingJson's defaults and must not appear among the guests.
        QJsonObject gone = inHouse(u"h2"_s, rig->day(-1), u"2026-03-14"_s, u"u9"_s);
        gone.insert("unitName", "Old annex");
        gone.insert("guestName", "Nadia");
        QJsonObject here = inHouse(u"h1"_s, rig->day(-1), u"2026-03-12"_s);
        here.insert("guestName", "Karim");
        setDay(0, 0, {here, bookingJson({{"id", "c1"}}), gone});
        rig->start();
        TodayExtras *extras = showExtras();
        // Only h1 and h2 are listed, h1 above h2.
        QCOMPARE(keysInOrder(extras, u"in-house-guest-"_s),
                 (QStringList{"in-house-guest-h1", "in-house-guest-h2"}));
        // The accessible name joins guest and unit with a middle dot and carries no direction
        // marks.
        QCOMPARE(host->find(u"in-house-guest-h1"_s)->accessibleName(), u"Karim \u00B7 Room"_s);
        // A unit that is no longer listed shows the booking's own unit name.
        QCOMPARE(host->find(u"in-house-guest-h2"_s)->accessibleName(), u"Nadia \u00B7 Old annex"_s);
        // Each name keeps its own direction inside the line.
        QCOMPARE(text(u"in-house-guest-h2"_s),
                 u"\u200E\u2068Nadia\u2069 \u00B7 \u2068Old annex\u2069"_s);
        // The check-out line is an en dash followed by the short English day of the booking's
        // check-out.
        QCOMPARE(text(u"in-house-out-h1"_s), u"\u2013 "_s + shortDay(u"en"_s, u"2026-03-12"_s));
        // With guests listed, the empty-state widget does not exist at all, not merely hidden.
        QVERIFY(!host->find(u"in-house-none"_s));
        // Tapping a guest row opens the booking sheet for that booking.
        QTest::mouseClick(host->find(u"in-house-h1"_s), Qt::LeftButton);
        QDialog *sheet = dialog(u"booking-sheet"_s);
        QVERIFY(sheet);
        sheet->reject();
    }

    // Pictures for a person to look at (nothing is compared): the today page in Arabic and
    // English, light and dark, with alerts and without.
    void screenshots_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("withAlerts");
        for (const char *language : {"ar", "en"}) {
            for (bool dark : {false, true}) {
                for (bool withAlerts : {true, false}) {
                    // Eight rows from two languages, two themes, and with or without alerts; each
                    // data tag also names the saved picture.
                    QTest::addRow("%s-%s-%s", language, dark ? "dark" : "light",
                                  withAlerts ? "alerts" : "calm")
                        << QString::fromLatin1(language) << dark << withAlerts;
                }
            }
        }
    }

    void screenshots()
    {
        QFETCH(QString, language);
        QFETCH(bool, dark);
        QFETCH(bool, withAlerts);
        rig->property().me = stayscript::member(
            {"bookings.view", "bookings.manage", "audit.close", "expenses.manage", "messages.use"});
        if (withAlerts) {
            // a leaves today, so it is past check-out; b's right-to-left name shows direction
            // handling in both languages.
            QJsonObject a = inHouse(u"h1"_s, rig->day(-2), rig->day());
            a.insert("guestName", u"Amel Ouali"_s);
            QJsonObject b = inHouse(u"h2"_s, rig->day(-1), rig->day(3));
            b.insert("guestName", u"كريم بن علي"_s);
            setDay(2, 3, {a, b});
        } else {
            setDay(0, 0, {});
        }
        rig->start();
        host = std::make_unique<Host>(language, dark);
        host->window->resize(1000, 2600);
        host->show(new TodayPage(rig->stay.get(), [](const QString &) {}));
        // Lets fetches and layouts finish before the grab; the next check confirms the extras sit
        // inside the page.
        testing::settle(200ms);
        QVERIFY(host->find(u"today-extras"_s));
        const QDir folder(screenshotFolder());
        const QString name = u"today-extras-"_s + QString::fromLatin1(QTest::currentDataTag());
        // Saves into screenshotFolder under the data tag; a failed write fails the test.
        QVERIFY(host->window->grab().save(folder.filePath(name + u".png"_s)));
    }
};

QTEST_MAIN(TestTodayExtras)
#include "tst_today_extras.moc"
