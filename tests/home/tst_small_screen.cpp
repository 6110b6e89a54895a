#include "l10n/language.h"
#include "support/dialog_openers.h"
#include "support/focus_marks.h"
#include "support/screen_config.h"
#include "support/screen_rig.h"
#include "theme/qm_card.h"
#include "theme/qm_theme.h"
#include "ui/desk/housekeeping_page.h"
#include "ui/desk/today_page.h"
#include "ui/kit/click_guard.h"
#include "ui/kit/dialog_wait.h"
#include "ui/kit/screen_fit.h"
#include "ui/kit/scroll_area.h"
#include "ui/ops/units/units_page.h"

#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTextEdit>

using namespace Qt::StringLiterals;
using testrig::openers::Opener;

namespace {

QRect available()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

QString shown(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

Q_DECLARE_METATYPE(Opener)

namespace {

// The rows of the dialog tables: every dialog of the application in each language.
void dialogRows(std::initializer_list<const char *> languages)
{
    namespace o = testrig::openers;
    QTest::addColumn<QString>("language");
    QTest::addColumn<Opener>("open");
    // The main button's key; empty: the dialog's default button.
    QTest::addColumn<QString>("main");
    // The field the keyboard is in when the dialog opens; empty: none to check.
    QTest::addColumn<QString>("firstField");
    struct Row
    {
        const char *name;
        Opener open;
        QString main;
        QString firstField;
    };
    const Row rows[] = {
        {"front-desk booking", [](auto &r) { return o::booking(r, false); }, u"ob-save"_s,
         u"ob-unit"_s},
        {"front-desk booking, dates picked", o::bookingWithDates, u"ob-save"_s, {}},
        {"walk-in", [](auto &r) { return o::booking(r, true); }, u"ob-save"_s, u"ob-unit"_s},
        {"stay dates", o::stayRange, u"pick-confirm"_s, {}},
        {"new task", [](auto &r) { return o::roomsForm(r, u"tab-tasks"_s, u"tk-new"_s); },
         u"ops-dialog-save"_s, u"tk-title"_s},
        {"report an issue", [](auto &r) { return o::roomsForm(r, u"tab-issues"_s, u"mt-new"_s); },
         u"ops-dialog-save"_s, u"mt-title"_s},
        {"points convert", [](auto &r) { return o::points(r, u"pts-redeem"_s); }, u"pts-submit"_s,
         u"pts-amount"_s},
        {"points gift", [](auto &r) { return o::points(r, u"pts-gift"_s); }, u"pts-submit"_s,
         u"pts-phone"_s},
        {"points convert, confirm step",
         [](auto &r) { return o::pointsConfirm(r, u"pts-redeem"_s); },
         u"pts-submit"_s,
         {}},
        {"points gift, confirm step",
         [](auto &r) { return o::pointsConfirm(r, u"pts-gift"_s); },
         u"pts-submit"_s,
         {}},
        {"decline reason", o::declineReason, u"reason-confirm"_s, u"reason-field"_s},
        {"question", o::question, u"ask-confirm"_s, {}},
        {"date", o::dateOnly, u"ops-date-ok"_s, {}},
        {"block dates", o::blockDates, u"block-save"_s, u"block-unit"_s},
        {"unit form", o::unitForm, {}, {}},
        {"new unit", o::newUnit, {}, {}},
        {"house rules", o::orgRules, u"org-rules-save"_s, {}},
        {"early departure", o::earlyDeparture, u"ed-confirm"_s, {}},
        {"guest complaint", o::guestComplaint, u"cx-send"_s, {}},
        {"new member", o::staffAdd, u"ops-dialog-save"_s, u"sf-phone"_s},
        {"new expense", o::expenseAdd, u"ops-dialog-save"_s, {}},
        {"price rule", o::priceRule, u"ops-dialog-save"_s, {}},
        {"names", o::names, u"names-send"_s, {}},
    };
    for (const char *language : languages) {
        for (const Row &row : rows) {
            QTest::newRow(
                qPrintable(QString::fromLatin1(language) + u' ' + QString::fromLatin1(row.name)))
                << QString::fromLatin1(language) << row.open << row.main << row.firstField;
        }
    }
}

// A dialog of a row opened over the home screen, in a window of the main window's size kept
// inside the screen, with a unit named at the greatest length (its drop-downs offer it).
struct OpenDialog
{
    std::unique_ptr<testrig::ScreenRig> rig;
    QPointer<QDialog> dialog;
    QPointer<QPushButton> main;
};

OpenDialog openRow(const QString &language, const Opener &open, const QString &main)
{
    OpenDialog o;
    o.rig = std::make_unique<testrig::ScreenRig>(
        testrig::Options{.language = language, .size = QSize(1366, 820)});
    testrig::ScreenRig &r = *o.rig;
    r.window->move(10, 10);
    fitToScreen(r.window.get());
    r.server->market().lengthenUnitNames(u"unit-101"_s);
    testing::run(r.stay->refresh());
    if (!r.showHome())
        return o;
    r.window->activateWindow();
    const QString key = open(r);
    if (key.isEmpty())
        return o;
    o.dialog = testrig::dialog(key);
    if (!o.dialog)
        return o;
    o.dialog->activateWindow();
    if (!QTest::qWaitForWindowActive(o.dialog))
        return o;
    // What the dialog reads on opening (the picker's free days) is in: its grid is drawn.
    if (!testing::quiet(r.client.get()))
        return o;
    testing::settle(std::chrono::milliseconds(50));
    for (auto *b : o.dialog->findChildren<QPushButton *>()) {
        if (main.isEmpty() ? b->isDefault() && b->isVisible() : b->objectName() == main)
            o.main = b;
    }
    return o;
}

// The writes the server has received (reads left out, and the front desk's price question,
// which a dialog asks on its own timer).
int writes(testrig::ScreenRig &r)
{
    int n = 0;
    for (const RecordedRequest &request : r.http().requests())
        n += request.method != "GET" && !request.path.endsWith(u"/reception-quote"_s);
    return n;
}

// Whether a Tab stop is something a person sees and uses: a field or a control, not a part
// that holds them (a scroll area, a frame, a label, a plain widget).
bool isControl(QWidget *w)
{
    if (qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QTextEdit *>(w) ||
        qobject_cast<QAbstractItemView *>(w))
        return true;
    if (qobject_cast<QAbstractScrollArea *>(w) || qobject_cast<QLabel *>(w))
        return false;
    return qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w) ||
           qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<QComboBox *>(w) ||
           qobject_cast<QAbstractSlider *>(w) || qobject_cast<QTabBar *>(w) ||
           qobject_cast<QmCard *>(w);
}

QString nameOf(const QWidget *w)
{
    if (!w)
        return u"(gone)"_s;
    const auto *button = qobject_cast<const QAbstractButton *>(w);
    const QString name = !w->objectName().isEmpty() ? w->objectName()
                         : button                   ? button->text()
                                                    : QString();
    return QString::fromLatin1(w->metaObject()->className()) + u' ' + name;
}

// What keeps `w` from being seen whole: a scroll area holding it with it out of its view, or a
// bar floating over the lower part of its window over it. Empty: nothing.
QString hiddenBy(QWidget *w)
{
    for (QWidget *p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget()) {
        auto *area = qobject_cast<QScrollArea *>(p);
        if (!area || !area->widget() || !area->widget()->isAncestorOf(w))
            continue;
        QWidget *view = area->viewport();
        const QRect at(w->mapTo(view, QPoint()), w->size());
        if (!view->rect().contains(at))
            return nameOf(w) + u" at "_s + shown(at) + u" out of a view "_s + shown(view->rect());
    }
    QWidget *window = w->window();
    const QRect at(w->mapTo(window, QPoint()), w->size());
    for (QWidget *bar : window->findChildren<QWidget *>()) {
        if (!bar->property(kFloatsOverPages).toBool() || !bar->isVisible())
            continue;
        const QRect over(bar->mapTo(window, QPoint()), bar->size());
        if (over.intersects(at))
            return nameOf(w) + u" at "_s + shown(at) + u" under the floating bar at "_s +
                   shown(over);
    }
    return {};
}

// What a walk over the Tab stops found wrong: stops that are no field or control in view when
// Tab reaches them, stops out of their scroll area's view or under the floating bar (also after
// Tab wraps round), and stops whose mark does not read (testrig::marks).
struct StopFaults
{
    QStringList unseen;
    QStringList hidden;
    QStringList unmarked;
};

// The part of `w` its mark goes round: the current day of a grid (an item of a view), else all of
// it (empty).
QRect markedPart(QWidget *w)
{
    if (auto *view = qobject_cast<QAbstractItemView *>(w)) {
        const QRect item = view->visualRect(view->currentIndex());
        if (item.isValid())
            return QRect(view->viewport()->mapTo(view, item.topLeft()), item.size());
    }
    return {};
}

QString readsAt(double contrast)
{
    return QString::number(contrast, 'f', 2) + u":1"_s;
}

// The place of every stop with the keyboard on it and without it, the keyboard moved by `move`
// from each stop to the next (a Tab, or set there straight): the stop before is drawn without it
// while the keyboard is on the next. A button's or a day grid's mark that does not read (a ring
// two pixels thick at 3:1) is noted with the contrast it reaches; a field's that does not show.
void compareMarks(const QList<QPointer<QWidget>> &stops, const QString &theme,
                  const std::function<void(qsizetype)> &move, QStringList *unmarked)
{
    namespace marks = testrig::marks;
    const qsizetype n = stops.size();
    QList<marks::Shot> marked(n);
    QList<marks::Shot> plain(n);
    QList<QRect> parts(n);
    const auto grab = [&](qsizetype i) {
        return stops.at(i) ? marks::shoot(stops.at(i), parts.at(i)) : marks::Shot{};
    };
    for (qsizetype i = 0; i <= n; ++i) {
        move(i % n);
        if (i < n && stops.at(i) && QApplication::focusWidget() == stops.at(i)) {
            parts[i] = markedPart(stops.at(i));
            marked[i] = grab(i);
        }
        if (i > 0 && n > 1)
            plain[i - 1] = grab(i - 1);
    }
    if (n == 1 && stops.first()) {
        stops.first()->clearFocus();
        plain[0] = grab(0);
        stops.first()->setFocus(Qt::TabFocusReason);
    }
    for (qsizetype i = 0; i < n; ++i) {
        if (!stops.at(i) || marked.at(i).image.isNull())
            continue;
        // A field's ring is its border drawn in the focus colour: it only has to show.
        if (!qobject_cast<QAbstractButton *>(stops.at(i)) &&
            !qobject_cast<QAbstractItemView *>(stops.at(i))) {
            if (marked.at(i).image == plain.at(i).image)
                unmarked->append(nameOf(stops.at(i)) + u" ("_s + theme + u')');
            continue;
        }
        const double reads = marks::ringContrast(marked.at(i), plain.at(i));
        if (reads < marks::kLeast)
            unmarked->append(nameOf(stops.at(i)) + u" ("_s + theme + u", "_s + readsAt(reads) +
                             u')');
    }
}

// The Tab stops of `dialog` from where the keyboard is, in the order Tab reaches them, each
// once; the keyboard is back where it started. `faults`, when given, gets what was wrong at
// each of them, the marks looked at in light and in dark.
QList<QPointer<QWidget>> tabStops(QDialog *dialog, StopFaults *faults = nullptr)
{
    QList<QPointer<QWidget>> stops;
    const auto noteHidden = [&](QWidget *at, const QString &how) {
        if (!faults || !at)
            return;
        if (const QString hidden = hiddenBy(at); !hidden.isEmpty())
            faults->hidden.append(hidden + how);
    };
    for (int presses = 0; presses < 400; ++presses) {
        QWidget *at = QApplication::focusWidget();
        if (!at || !dialog->isAncestorOf(at))
            break;
        if (stops.contains(at)) {
            noteHidden(at, u", Tab from the last stop"_s);
            break;
        }
        stops.append(at);
        noteHidden(at, QString());
        if (faults && (!isControl(at) || !at->isVisible() || at->size().isEmpty()))
            faults->unseen.append(nameOf(at));
        QTest::keyClick(at, Qt::Key_Tab);
    }
    if (!faults || stops.isEmpty() || QApplication::focusWidget() != stops.first())
        return stops;
    // Round the other way: Shift+Tab from the first stop reaches the last, and Tab back.
    QTest::keyClick(stops.first(), Qt::Key_Tab, Qt::ShiftModifier);
    noteHidden(QApplication::focusWidget(), u", Shift+Tab from the first stop"_s);
    if (QApplication::focusWidget())
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    noteHidden(QApplication::focusWidget(), u", Tab from the last stop"_s);

    compareMarks(
        stops, u"light"_s,
        [&](qsizetype i) {
            if (QApplication::focusWidget() != stops.at(i) && QApplication::focusWidget())
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        },
        &faults->unmarked);
    // Dark: the same stops, the keyboard set on each in turn and brought into view, as a Tab
    // brings it.
    QWidget *root = dialog->parentWidget() ? dialog->parentWidget()->window() : dialog;
    const QString language = uiLang(dialog);
    QmThemeContext::install(root, QmBrightness::dark, language);
    testing::drain();
    compareMarks(
        stops, u"dark"_s,
        [&](qsizetype i) {
            if (!stops.at(i))
                return;
            stops.at(i)->setFocus(Qt::TabFocusReason);
            ScrollArea::showKeyboardFocus(stops.at(i));
        },
        &faults->unmarked);
    QmThemeContext::install(root, QmBrightness::light, language);
    testing::drain();
    if (stops.first())
        stops.first()->setFocus(Qt::TabFocusReason);
    return stops;
}

// What Tab can reach in `dialog`: changed by a press that redraws or steps the dialog.
QList<QWidget *> reachable(QDialog *dialog)
{
    QList<QWidget *> chain;
    for (QWidget *w = dialog->nextInFocusChain(); w && w != dialog; w = w->nextInFocusChain()) {
        if (dialog->isAncestorOf(w) && w->isVisible() && w->isEnabled() &&
            (w->focusPolicy() & Qt::TabFocus))
            chain.append(w);
    }
    return chain;
}

// Tab from where the keyboard is until it reaches `target`; false when it never does.
bool tabTo(QWidget *target, qsizetype stops)
{
    for (qsizetype i = 0; i <= stops && QApplication::focusWidget() != target; ++i) {
        if (!QApplication::focusWidget())
            return false;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    return QApplication::focusWidget() == target;
}

} // namespace

// On the smallest screen the client serves, 800 × 600 (a laptop at 150 % shows about that), the
// home screen and every dialog stay inside the screen's available area in both directions, in
// Arabic and in English: the main button in view and not cut by a scrolling part, the keyboard
// in the first field, and Enter runs the main button.
class TestSmallScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QCOMPARE(available().size(), QSize(800, 600)); }
    void cleanup() { testrig::closeDialogs(); }

    void homeScreenFits_data() { testrig::languageRows(); }

    // A window of the main window's size is kept inside the screen, the home screen's least size
    // included.
    void homeScreenFits()
    {
        QFETCH(QString, language);
        testrig::ScreenRig r({.language = language, .size = QSize(1366, 820)});
        r.window->move(10, 10);
        fitToScreen(r.window.get());
        HomeScreen *home = r.showHome();
        QVERIFY(home);
        testing::drain();
        QTRY_VERIFY2(available().contains(r.window->frameGeometry()),
                     qPrintable(shown(r.window->frameGeometry())));
        QVERIFY(r.window->minimumSizeHint().width() <= available().width());
        r.screenshot(u"small-home-"_s + language);
    }

    void dialogsFit_data() { dialogRows({"ar", "en"}); }

    void enterOnFocusedButton_data() { dialogRows({"en"}); }

    // Every Tab stop of a dialog, from where it opens, is a field or a control that shows. Enter
    // and Space on each button that is not the main one (push or tool button, tile, day cell)
    // press that button only: the main one is not pressed and nothing reaches the server (Cancel
    // and Back close or go back). A check box or a radio button keeps the platform's rule: Space
    // toggles it, and Enter there runs the main button. Enter in the dialog's first field runs
    // the main button: dialogsFit. The stops are walked in one opening while a press leaves the
    // dialog as it was; after one that changes it, the dialog is opened again.
    void enterOnFocusedButton()
    {
        QFETCH(QString, language);
        QFETCH(Opener, open);
        QFETCH(QString, main);
        OpenDialog o = openRow(language, open, main);
        QVERIFY(o.dialog && o.main);
        StopFaults faults;
        QList<QPointer<QWidget>> stops = tabStops(o.dialog, &faults);
        QVERIFY(!stops.isEmpty());
        QVERIFY2(faults.unseen.isEmpty(), qPrintable(faults.unseen.join(u", "_s)));
        QVERIFY2(faults.hidden.isEmpty(), qPrintable(faults.hidden.join(u"; "_s)));
        QVERIFY2(faults.unmarked.isEmpty(), qPrintable(faults.unmarked.join(u", "_s)));
        // The theme put back may have made parts again: the stops as they are now.
        stops = tabStops(o.dialog);
        const qsizetype count = stops.size();
        bool reopen = false;
        // Enter on a check box is the dialog's, the same for each: checked on the first.
        bool toggleEnterSeen = false;
        int buttons = 0;
        for (qsizetype i = 0; i < count; ++i) {
            for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
                if (reopen) {
                    testrig::closeDialogs();
                    o = OpenDialog{};
                    o = openRow(language, open, main);
                    QVERIFY(o.dialog && o.main);
                    stops = tabStops(o.dialog);
                    QCOMPARE(stops.size(), count);
                    reopen = false;
                }
                QPointer<QAbstractButton> button = qobject_cast<QAbstractButton *>(stops.at(i));
                if (!button || button == o.main || !button->isEnabled())
                    break;
                const bool toggle =
                    qobject_cast<QCheckBox *>(button) || qobject_cast<QRadioButton *>(button);
                if (toggle && key == Qt::Key_Return && toggleEnterSeen)
                    continue;
                const QString name =
                    nameOf(button) + (key == Qt::Key_Space ? u", Space"_s : u", Enter"_s);
                // A grid just drawn again takes no press for the double-click interval.
                QTRY_VERIFY2(!clickGuard::held(button), qPrintable(name));
                QVERIFY2(button && tabTo(button, count), qPrintable(name));
                const QString objectKey = button->objectName();
                const QString text = button->text();
                const bool wasChecked = button->isChecked();
                const bool mainOn = o.main->isEnabled();
                const QList<QWidget *> before = reachable(o.dialog);
                QSignalSpy pressed(button.data(), &QAbstractButton::clicked);
                QSignalSpy mainPressed(o.main.data(), &QPushButton::clicked);
                // The home screen's own start-up requests land first: only the press is counted.
                QVERIFY(testing::quiet(o.rig->client.get()));
                const int sent = writes(*o.rig);
                QTest::keyClick(button, key);
                testing::settle(std::chrono::milliseconds(150));
                ++buttons;
                if (toggle && key == Qt::Key_Return) {
                    // The platform's rule: Enter is the main button's, the box stays as it was.
                    toggleEnterSeen = true;
                    QVERIFY2(pressed.isEmpty(), qPrintable(name));
                    QVERIFY2(mainPressed.size() == (mainOn ? 1 : 0), qPrintable(name));
                    if (button)
                        QVERIFY2(button->isChecked() == wasChecked, qPrintable(name));
                    reopen = true;
                    continue;
                }
                QVERIFY2(pressed.size() == 1, qPrintable(name));
                QVERIFY2(mainPressed.isEmpty(), qPrintable(name));
                QVERIFY2(writes(*o.rig) == sent, qPrintable(name));
                if (toggle && button) {
                    QVERIFY2(button->isChecked() ==
                                 (qobject_cast<QRadioButton *>(button) || !wasChecked),
                             qPrintable(name));
                }
                // A cancel or close closes the dialog, as cancelled; no other button accepts it.
                if ((objectKey.endsWith(u"-cancel"_s) || objectKey.endsWith(u"-close"_s) ||
                     text == u"Cancel"_s) &&
                    text != u"Back"_s)
                    QTRY_VERIFY2(!o.dialog || !o.dialog->isVisible(), qPrintable(name));
                if (o.dialog && !o.dialog->isVisible())
                    QCOMPARE(o.dialog->result(), int(QDialog::Rejected));
                // Pressed without a change: the next stop in the same opening.
                reopen = !o.dialog || !o.dialog->isVisible() || !button ||
                         QApplication::focusWidget() != button || reachable(o.dialog) != before;
            }
        }
        QVERIFY(buttons > 0);
        testrig::closeDialogs();
    }

    void opensOnAMarkedButton_data()
    {
        namespace o = testrig::openers;
        QTest::addColumn<Opener>("open");
        QTest::newRow("early departure") << Opener(o::earlyDeparture);
        QTest::newRow("question") << Opener(o::question);
        QTest::newRow("points gift, confirm step")
            << Opener([](auto &r) { return o::pointsConfirm(r, u"pts-gift"_s); });
        QTest::newRow("stay dates") << Opener(o::stayRange);
    }

    // A dialog that opens with the keyboard on a button (nothing to fill) shows that button's
    // mark, before any key is pressed.
    void opensOnAMarkedButton()
    {
        QFETCH(Opener, open);
        OpenDialog o = openRow(u"en"_s, open, {});
        QVERIFY(o.dialog);
        auto *first = qobject_cast<QAbstractButton *>(QApplication::focusWidget());
        QVERIFY2(first && o.dialog->isAncestorOf(first), qPrintable(nameOf(first)));
        const testrig::marks::Shot marked = testrig::marks::shoot(first);
        first->clearFocus();
        const testrig::marks::Shot plain = testrig::marks::shoot(first);
        first->setFocus(Qt::OtherFocusReason);
        const double reads = testrig::marks::ringContrast(marked, plain);
        QVERIFY2(reads >= testrig::marks::kLeast,
                 qPrintable(nameOf(first) + u", "_s + readsAt(reads)));
    }

    void pageMarks_data()
    {
        QTest::addColumn<QString>("page");
        // The beginnings of the buttons' keys ("a|b": either), the first shown of each taken.
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<bool>("dark");
        for (const bool dark : {false, true}) {
            const QString theme = dark ? u", dark"_s : u", light"_s;
            // Filled green, outlined, plain text.
            QTest::newRow(qPrintable(u"housekeeping"_s + theme))
                << u"housekeeping"_s
                << QStringList{u"hk-done-"_s, u"hk-start-|hk-dirty-"_s, u"hk-all-"_s} << dark;
            // Filled navy and outlined on a yellow card.
            QTest::newRow(qPrintable(u"requests"_s + theme))
                << u"today"_s << QStringList{u"accept-"_s, u"decline-"_s} << dark;
            // Filled violet.
            QTest::newRow(qPrintable(u"units"_s + theme))
                << u"units"_s << QStringList{u"add-unit"_s} << dark;
        }
    }

    // The buttons the pages colour themselves show a mark that reads as the keyboard reaches
    // them, as the dialogs' stops do (enterOnFocusedButton).
    void pageMarks()
    {
        QFETCH(QString, page);
        QFETCH(QStringList, keys);
        QFETCH(bool, dark);
        testrig::ScreenRig r({.language = u"en"_s, .dark = dark, .size = QSize(1366, 820)});
        QWidget *shown = nullptr;
        if (page == u"housekeeping"_s)
            shown = new HousekeepingPage(r.stay.get());
        else if (page == u"today"_s)
            shown = new TodayPage(r.stay.get(), [](const QString &) {});
        else
            shown = new UnitsPage(r.stay.get(), nullptr, {});
        r.show(shown);
        r.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(r.window.get()));
        QVERIFY(testing::quiet(r.client.get()));
        testing::settle(std::chrono::milliseconds(100));
        QList<QPointer<QWidget>> stops;
        for (const QString &key : keys) {
            const QStringList alternatives = key.split(u'|');
            QPointer<QWidget> found;
            QVERIFY2(QTest::qWaitFor(
                         [&] {
                             for (auto *b : r.window->findChildren<QPushButton *>()) {
                                 const bool named =
                                     std::any_of(alternatives.cbegin(), alternatives.cend(),
                                                 [b](const QString &a) {
                                                     return b->objectName().startsWith(a);
                                                 });
                                 if (!found && named && b->isEnabled() && b->isVisible() &&
                                     b->visibleRegion().boundingRect() == b->rect())
                                     found = b;
                             }
                             return !found.isNull();
                         },
                         testing::kPatienceMs),
                     qPrintable(key));
            stops << found;
        }
        // A Tab marks the window as the keyboard's, as a person's first one does.
        stops.first()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(stops.first(), Qt::Key_Tab);
        QStringList unmarked;
        compareMarks(
            stops, dark ? u"dark"_s : u"light"_s,
            [&](qsizetype i) {
                if (stops.at(i))
                    stops.at(i)->setFocus(Qt::TabFocusReason);
            },
            &unmarked);
        for (const QPointer<QWidget> &stop : std::as_const(stops))
            QVERIFY(stop);
        QVERIFY2(unmarked.isEmpty(), qPrintable(unmarked.join(u", "_s)));
    }

    // The channels page's form that adds a calendar, walked with Tab from its first field: its
    // fields and its button follow each other, then the links' rows and their own field and
    // button. Every stop shows something and lies in view, clear of the floating bar.
    void calendarFormFollowsTab_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::newRow("a unit with feeds and links") << u"unit-101"_s;
        QTest::newRow("a unit without any") << u"unit-102"_s;
    }

    void calendarFormFollowsTab()
    {
        QFETCH(QString, unit);
        testrig::ScreenRig r({.language = u"en"_s, .size = QSize(1366, 820)});
        r.window->move(10, 10);
        fitToScreen(r.window.get());
        QVERIFY(r.showHome());
        r.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(r.window.get()));
        r.click(u"nav-more"_s);
        QVERIFY(r.waitShown(u"more-channels"_s));
        r.click(u"more-channels"_s);
        QVERIFY(QTest::qWaitFor([&] { return r.shown(u"feed-name-"_s + unit); }, 30000));
        QVERIFY(testing::quiet(r.client.get()));
        testing::settle(std::chrono::milliseconds(50));
        // The control of the key, or its own part that has the keyboard (a field's editor).
        const auto isKey = [](QWidget *w, const QString &key) {
            for (; w && !w->isWindow(); w = w->parentWidget()) {
                if (w->objectName() == key)
                    return true;
            }
            return false;
        };
        auto *first = r.find<QLineEdit>(u"feed-name-"_s + unit);
        QVERIFY(first);
        first->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(first->hasFocus());
        QStringList faults;
        const auto step = [&] {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget *at = QApplication::focusWidget();
            if (!at) {
                faults << u"(none)"_s;
                return at;
            }
            if (!isControl(at) || !at->isVisible())
                faults << nameOf(at) + u" shows nothing"_s;
            if (const QString hidden = hiddenBy(at); !hidden.isEmpty())
                faults << hidden;
            return at;
        };
        for (const QString &next : {u"feed-url-"_s + unit, u"feed-platform-"_s + unit,
                                    u"feed-interval-"_s + unit, u"feed-add-"_s + unit}) {
            QWidget *at = step();
            QVERIFY2(isKey(at, next), qPrintable(nameOf(at) + u", not "_s + next));
        }
        // The links' rows, which a person passes on the way to their field.
        QWidget *at = nullptr;
        for (int presses = 0; presses < 40 && !isKey(at, u"export-name-"_s + unit); ++presses) {
            at = step();
            QVERIFY2(at && at->window() == r.window.get() && !isKey(at, u"feed-name-"_s + unit),
                     qPrintable(nameOf(at)));
        }
        QVERIFY(isKey(at, u"export-name-"_s + unit));
        at = step();
        QVERIFY2(isKey(at, u"export-add-"_s + unit), qPrintable(nameOf(at)));
        // The whole card of the unit, from its first control: Tab reaches each of its controls
        // in reading order, and then leaves it downwards, not for another part of the page.
        QWidget *card = first;
        while (card->parentWidget() && card->parentWidget()->objectName() != u"channels-units"_s)
            card = card->parentWidget();
        QVERIFY(card->parentWidget());
        QScrollArea *page = nullptr;
        for (QWidget *w = card; w; w = w->parentWidget()) {
            if (auto *area = qobject_cast<QScrollArea *>(w))
                page = area;
        }
        QVERIFY(page && page->widget());
        const auto top = [page](QWidget *w) { return w->mapTo(page->widget(), QPoint()).y(); };
        QList<QWidget *> controls;
        for (QWidget *w : card->findChildren<QWidget *>()) {
            if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) &&
                !w->focusProxy() && w->window() == card->window())
                controls << w;
        }
        QVERIFY(!controls.isEmpty());
        controls.first()->setFocus(Qt::TabFocusReason);
        QWidget *was = controls.first();
        QSet<QWidget *> reached{was};
        for (int presses = 0; presses < 200; ++presses) {
            QWidget *now = step();
            QVERIFY(now);
            const bool inCard = card->isAncestorOf(now);
            // Beside the stop before it or below it.
            QVERIFY2(top(now) + now->height() / 2 > top(was),
                     qPrintable(nameOf(was) + u" then "_s + nameOf(now)));
            if (!inCard)
                break;
            reached.insert(now);
            was = now;
        }
        for (QWidget *w : std::as_const(controls))
            QVERIFY2(reached.contains(w), qPrintable(nameOf(w) + u" never reached"_s));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u"; "_s)));
    }

    // A failure a dialog shows is scrolled into view: on this screen the proof dialog's form
    // scrolls, and the error that Send shows without a receipt has its place below the part of
    // the form in view.
    void errorScrolledIntoView()
    {
        OpenDialog o = openRow(u"en"_s, testrig::openers::proof, u"pay-submit"_s);
        QVERIFY(o.dialog && o.main);
        QWidget *error = o.dialog->findChild<QWidget *>(u"pay-error"_s);
        QVERIFY(error);
        QScrollArea *column = nullptr;
        for (QWidget *w = error->parentWidget(); w && !column; w = w->parentWidget())
            column = qobject_cast<QScrollArea *>(w);
        QVERIFY(column && column->widget());
        QCOMPARE(column->verticalScrollBar()->value(), 0);
        auto *amount = o.dialog->findChild<QLineEdit *>(u"pay-amount"_s);
        QVERIFY(amount);
        amount->clear();
        QTest::keyClicks(amount, u"1500"_s);
        QTest::mouseClick(o.main, Qt::LeftButton, {}, o.main->rect().center());
        QTRY_VERIFY(error->isVisible());
        QWidget *view = column->viewport();
        // The form grew past what the dialog shows of it: the error is out of view unless
        // scrolled to.
        QTRY_VERIFY(column->verticalScrollBar()->maximum() > 0);
        QVERIFY(error->mapTo(column->widget(), QPoint()).y() + error->height() > view->height());
        const auto place = [&] { return QRect(error->mapTo(view, QPoint()), error->size()); };
        QTRY_VERIFY2(view->rect().contains(place()),
                     qPrintable(shown(place()) + u" in a view "_s + shown(view->rect())));
        QVERIFY(testing::quiet(o.rig->client.get()));
        QCOMPARE(o.rig->http().count(
                     "POST", u"/organizations/%1/payment-proofs"_s.arg(testrig::demo::kOrg)),
                 0);
    }

    void dialogsFit()
    {
        QFETCH(QString, language);
        QFETCH(Opener, open);
        QFETCH(QString, main);
        QFETCH(QString, firstField);
        // The home screen in a window of the main window's size, kept inside the screen; a unit
        // named at the greatest length, which its drop-downs offer.
        testrig::ScreenRig r({.language = language, .size = QSize(1366, 820)});
        r.window->move(10, 10);
        fitToScreen(r.window.get());
        r.server->market().lengthenUnitNames(u"unit-101"_s);
        testing::run(r.stay->refresh());
        QVERIFY(r.showHome());
        r.window->activateWindow();
        const QString key = open(r);
        QVERIFY(!key.isEmpty());
        QDialog *dialog = testrig::dialog(key);
        QVERIFY(dialog);
        dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        testing::settle(std::chrono::milliseconds(50));
        testrig::screenshotOf(dialog, u"small"_s);

        // Inside the screen in both directions.
        const QRect frame = dialog->frameGeometry();
        QVERIFY2(available().contains(frame), qPrintable(shown(frame)));

        // A button that has the keyboard (the dates, pressed to pick them) takes Enter itself:
        // the keyboard goes back to the first field, where Enter is the main button's. A dialog
        // without a field opens on a button, which takes Enter itself (enterOnFocusedButton):
        // Enter on the main button is checked here.
        if (qobject_cast<QAbstractButton *>(QApplication::focusWidget()) &&
            !focusFirstField(dialog)) {
            for (auto *b : dialog->findChildren<QPushButton *>()) {
                if (main.isEmpty() ? b->isDefault() && b->isVisible() : b->objectName() == main)
                    b->setFocus(Qt::TabFocusReason);
            }
        }

        // The main button is Enter's, whole in view: inside the dialog and not cut by a part
        // that scrolls.
        QPushButton *button = nullptr;
        for (auto *b : dialog->findChildren<QPushButton *>()) {
            if (main.isEmpty() ? b->isDefault() && b->isVisible() : b->objectName() == main)
                button = b;
        }
        QVERIFY(button);
        QVERIFY(button->isVisible());
        // Enter's, unless another push button has the keyboard (the main one still off).
        auto *focusedPush = qobject_cast<QPushButton *>(QApplication::focusWidget());
        QVERIFY2(button->isDefault() ||
                     (focusedPush && focusedPush != button && !button->isEnabled()),
                 qPrintable(nameOf(QApplication::focusWidget())));
        const QRect inDialog(button->mapTo(dialog, QPoint(0, 0)), button->size());
        QVERIFY2(dialog->rect().contains(inDialog), qPrintable(shown(inDialog)));
        QCOMPARE(button->visibleRegion().boundingRect(), button->rect());
        QVERIFY(available().contains(QRect(button->mapToGlobal(QPoint(0, 0)), button->size())));

        // The keyboard in the first field, and Enter runs the main button.
        testrig::openers::enterRunsMain(dialog, button, firstField, true);
    }
};

int main(int argc, char **argv)
{
    // The smallest screen served: 800 × 600, all of it available.
    QTemporaryDir folder;
    if (!testing::useOffscreenScreen(folder, QSize(800, 600)))
        return 1;
    QApplication app(argc, argv);
    TestSmallScreen test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_small_screen.moc"
