#include "support/dialog_openers.h"
#include "support/screen_config.h"
#include "support/screen_rig.h"
#include "ui/kit/dialog_wait.h"
#include "ui/kit/screen_fit.h"

#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>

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

// Where Tab takes the keyboard from where the dialog put it: for each button of the dialog
// other than `main` (shown and on), how many presses of Tab reach it.
QList<int> buttonStops(QDialog *dialog, QPushButton *main)
{
    QList<int> stops;
    QList<QWidget *> met;
    for (int presses = 0; presses < 400; ++presses) {
        QWidget *at = QApplication::focusWidget();
        if (!at || !dialog->isAncestorOf(at) || met.contains(at))
            break;
        met.append(at);
        auto *button = qobject_cast<QPushButton *>(at);
        if (button && button != main && button->isEnabled())
            stops.append(presses);
        QTest::keyClick(at, Qt::Key_Tab);
    }
    return stops;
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

    // Tab to each button of a dialog that is not its main one and press Enter: that button is
    // pressed, the main one is not, and nothing reaches the server (Cancel and Back close or go
    // back). Enter in the dialog's first field runs the main button: dialogsFit.
    void enterOnFocusedButton()
    {
        QFETCH(QString, language);
        QFETCH(Opener, open);
        QFETCH(QString, main);
        QList<int> stops;
        {
            OpenDialog o = openRow(language, open, main);
            QVERIFY(o.dialog && o.main);
            stops = buttonStops(o.dialog, o.main);
        }
        QVERIFY(!stops.isEmpty());
        for (const int presses : std::as_const(stops)) {
            testrig::closeDialogs();
            OpenDialog o = openRow(language, open, main);
            QVERIFY(o.dialog && o.main);
            for (int i = 0; i < presses; ++i)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            auto *button = qobject_cast<QPushButton *>(QApplication::focusWidget());
            QVERIFY(button);
            const QString name =
                button->objectName().isEmpty() ? button->text() : button->objectName();
            QSignalSpy pressed(button, &QPushButton::clicked);
            QSignalSpy mainPressed(o.main.data(), &QPushButton::clicked);
            // The home screen's own start-up requests land first: only the press is counted.
            QVERIFY(testing::quiet(o.rig->client.get()));
            const int before = writes(*o.rig);
            QTest::keyClick(button, Qt::Key_Return);
            testing::settle(std::chrono::milliseconds(150));
            QVERIFY2(pressed.size() == 1, qPrintable(name));
            QVERIFY2(mainPressed.isEmpty(), qPrintable(name));
            QVERIFY2(writes(*o.rig) == before, qPrintable(name));
            // A cancel or close closes the dialog, as cancelled; no other button accepts it.
            if (name.endsWith(u"-cancel"_s) || name.endsWith(u"-close"_s) || name == u"Cancel"_s)
                QTRY_VERIFY2(!o.dialog || !o.dialog->isVisible(), qPrintable(name));
            if (o.dialog && !o.dialog->isVisible())
                QCOMPARE(o.dialog->result(), int(QDialog::Rejected));
        }
        testrig::closeDialogs();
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
        // the keyboard goes back to the first field, where Enter is the main button's.
        if (qobject_cast<QPushButton *>(QApplication::focusWidget()))
            focusFirstField(dialog);

        // The main button is Enter's, whole in view: inside the dialog and not cut by a part
        // that scrolls.
        QPushButton *button = nullptr;
        for (auto *b : dialog->findChildren<QPushButton *>()) {
            if (main.isEmpty() ? b->isDefault() && b->isVisible() : b->objectName() == main)
                button = b;
        }
        QVERIFY(button);
        QVERIFY(button->isVisible());
        QVERIFY(button->isDefault());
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
