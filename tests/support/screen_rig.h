#pragma once

// The one rig of the widget tests: the development server on a free port, a partner signed in
// to it with the live state of the demo property, a themed host window in one language, probes
// that find controls by key, one dialog answerer and one screenshot helper.

#include "alerts/alert_fakes.h"
#include "config/env.h"
#include "data/api_client.h"
#include "data/auth_api.h"
#include "data/auth_device_id.h"
#include "data/secure_store.h"
#include "data/stay_api.h"
#include "data/token_store.h"
#include "dev_server/dev_server.h"
#include "domain/ops_records.h"
#include "domain/stay_days.h"
#include "l10n/text_format.h"
#include "l10n/ui_language.h"
#include "platform/file_services.h"
#include "state/alert_controller.h"
#include "state/auth_controller.h"
#include "state/locale_controller.h"
#include "state/stay_controller.h"
#include "support/api_rig.h"
#include "support/async_test.h"
#include "support/fake_server.h"
#include "theme/message_bar.h"
#include "ui/gate/appearance.h"
#include "ui/home/home_screen.h"
#include "ui/kit/click_guard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

namespace testrig {

using namespace std::chrono_literals;

struct Options
{
    QString language = QStringLiteral("en");
    bool dark = false;
    QSize size = QSize(1000, 900);
    // Load the live state at once (as the demo owner); false leaves it to startAs().
    bool start = true;
    // The time of the server and of the live state (the system's when none).
    std::function<QDateTime()> clock = {};
    // The number the partner signs in with; empty: nobody is signed in (signIn() later).
    QString phone = QStringLiteral("0555 12 34 56");
    // A bare scripted server in place of the development server: every route the test does not
    // script answers 404, nobody is signed in and nothing is loaded.
    bool scripted = false;
    // The client's limit on every attempt, uploads included (none: the tests' patience, and
    // uploads at least 60 s).
    std::optional<std::chrono::milliseconds> replyLimit = {};
    // The live state's poll: by default too slow to interfere (tests refresh when they want the
    // server's news); a test that watches the polls gives their pace.
    std::chrono::milliseconds poll = std::chrono::hours(1);
    // The partner signed in on an earlier run: a session and a profile in secure storage when the
    // sign-in controller starts, and no sign-in with `phone`.
    bool storedSession = false;
};

// The rows "ar" and "en" of a data function with a "language" column.
inline void languageRows()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("ar") << "ar";
    QTest::newRow("en") << "en";
}

// The rows of the screenshot tests: each language light ("ar"), then each dark ("ar-dark").
inline void screenshotRows(const QStringList &languages)
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("dark");
    for (const bool dark : {false, true}) {
        for (const QString &language : languages)
            QTest::newRow(qPrintable(dark ? language + QStringLiteral("-dark") : language))
                << language << dark;
    }
}

// Arabic and English, light and dark.
inline void screenshotRows()
{
    screenshotRows({QStringLiteral("ar"), QStringLiteral("en")});
}

// The folder screenshots go to: $QUELMAR_SCREENSHOT_DIR when set, else "screenshots" under the
// working folder.
inline QString screenshotFolder()
{
    const QString fromEnv = qEnvironmentVariable("QUELMAR_SCREENSHOT_DIR");
    const QString folder =
        fromEnv.isEmpty() ? QDir::current().filePath(QStringLiteral("screenshots")) : fromEnv;
    QDir().mkpath(folder);
    return folder;
}

// Saves a picture of a widget for a person to look at.
inline bool saveShot(QWidget *widget, const QString &name)
{
    return widget->grab().save(QDir(screenshotFolder()).filePath(name + QStringLiteral(".png")));
}

// Saves a picture of a widget (a dialog, say) under `name` and the data tag, once what is
// queued has run.
inline void screenshotOf(QWidget *widget, const QString &name)
{
    testing::drain();
    const char *tag = QTest::currentDataTag();
    QVERIFY(saveShot(widget, tag && *tag ? name + QLatin1Char('-') + QLatin1String(tag) : name));
}

// The top-level dialog with this key shown now; none when there is none (it is not waited for).
inline QDialog *shownDialog(const QString &key)
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *d = qobject_cast<QDialog *>(w);
        if (d && d->objectName() == key && d->isVisible())
            return d;
    }
    return nullptr;
}

// The first shown top-level dialog with this key, as soon as it shows; none (and a line saying
// what was waited for) only when it has not shown within the tests' patience.
inline QDialog *dialog(const QString &key)
{
    QDialog *found = nullptr;
    if (QTest::qWaitFor([&] { return (found = shownDialog(key)) != nullptr; },
                        testing::kPatienceMs))
        return found;
    qWarning("no dialog \"%s\" shown within %d ms", qPrintable(key), testing::kPatienceMs);
    return nullptr;
}

// Answers the next dialog with this key from the event loop (for steps that wait on it).
inline void whenShown(const QString &key, std::function<void(QDialog *)> answer)
{
    auto *poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, key, answer] {
        if (QDialog *d = shownDialog(key)) {
            poll->stop();
            poll->deleteLater();
            answer(d);
        }
    });
    poll->start();
}

// What a step started with launch() gave, once it has ended.
template <typename T> struct Outcome
{
    bool done = false;
    std::optional<T> value;
};

template <typename T> QCoro::Task<> keep(QCoro::Task<T> task, std::shared_ptr<Outcome<T>> outcome)
{
    outcome->value = co_await std::move(task);
    outcome->done = true;
}

inline QCoro::Task<> keepVoid(QCoro::Task<> task, std::shared_ptr<Outcome<bool>> outcome)
{
    co_await std::move(task);
    outcome->value = true;
    outcome->done = true;
}

// Starts a step that waits on a dialog (or a page) without waiting for it; the test answers the
// dialog, then looks at the outcome.
template <typename T> std::shared_ptr<Outcome<T>> launch(QCoro::Task<T> task)
{
    auto outcome = std::make_shared<Outcome<T>>();
    auto running = keep(std::move(task), outcome);
    Q_UNUSED(running)
    return outcome;
}

inline std::shared_ptr<Outcome<bool>> launch(QCoro::Task<> task)
{
    auto outcome = std::make_shared<Outcome<bool>>();
    auto running = keepVoid(std::move(task), outcome);
    Q_UNUSED(running)
    return outcome;
}

// Answers the save dialog for as long as it lives (the path for the suggested name, or none for
// a cancelled dialog); files are saved even in test mode meanwhile.
struct SaveDialogAnswer
{
    explicit SaveDialogAnswer(file_services::SaveAnswer answer)
    {
        file_services::answerSaveDialogWith(std::move(answer));
    }
    ~SaveDialogAnswer() { file_services::answerSaveDialogWith({}); }
    SaveDialogAnswer(const SaveDialogAnswer &) = delete;
    SaveDialogAnswer &operator=(const SaveDialogAnswer &) = delete;
};

inline void closeDialogs()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible())
            d->done(QDialog::Rejected);
    }
    testing::drain();
}

// The widget with the key under `root`, shown or not; the test stops when there is none.
template <typename T> T *child(const QWidget *root, const QString &key)
{
    T *w = root->findChild<T *>(key);
    if (!w)
        qFatal("no %s", qPrintable(key));
    return w;
}

// Looks into a widget the way a person sees it: shown controls by key.
struct Probe
{
    QWidget *root = nullptr;

    // The shown widget of type T with the key (hidden ones and ones on their way out are
    // skipped), in the root or in a page over it.
    template <typename T = QWidget> T *find(const QString &key) const
    {
        for (T *w : root->findChildren<T *>(key)) {
            if (w->isVisibleTo(root))
                return w;
        }
        return nullptr;
    }
    bool shown(const QString &key) const { return find(key) != nullptr; }

    // The widget with the key, shown or not; the test stops when there is none.
    template <typename T = QWidget> T *child(const QString &key) const
    {
        return testrig::child<T>(root, key);
    }

    QString text(const QString &key) const
    {
        if (auto *label = find<QLabel>(key))
            return label->text();
        if (auto *button = find<QAbstractButton>(key))
            return button->text();
        if (auto *line = find<QLineEdit>(key))
            return line->text();
        if (auto *lines = find<QPlainTextEdit>(key))
            return lines->toPlainText();
        return QStringLiteral("<%1 not shown>").arg(key);
    }

    // Presses the control with the key. A list or view that just moved takes no press for the
    // double-click interval: the press comes once it takes one again, as a person's aimed
    // press does.
    void click(const QString &key) const
    {
        // The control is looked for again while waiting: a view made again meanwhile (a list
        // read again after a write) holds a new one under the same key.
        QPointer<QWidget> widget;
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         widget = find(key);
                         return widget && !clickGuard::held(widget);
                     },
                     testing::kPatienceMs),
                 qPrintable(key));
        QVERIFY2(widget->isEnabled(), qPrintable(key));
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }

    // Types into the field with the key, as a person would, after what it holds.
    void type(const QString &key, const QString &text) const
    {
        auto *widget = find(key);
        QVERIFY2(widget, qPrintable(key));
        QTest::keyClicks(widget, text);
    }

    // Waits for the key to be shown (or hidden), as soon as it is; false (and a line saying what
    // was waited for) only when it is not within the tests' patience.
    bool waitShown(const QString &key, bool shownWanted = true) const
    {
        if (QTest::qWaitFor([&] { return shown(key) == shownWanted; }, testing::kPatienceMs))
            return true;
        qWarning("\"%s\" still %s after %d ms", qPrintable(key),
                 shownWanted ? "not shown" : "shown", testing::kPatienceMs);
        return false;
    }

    // The text of the message bar shown in the root's window, empty when none is shown.
    QString message() const
    {
        for (auto *bar : root->window()->findChildren<QmMessageBar *>()) {
            if (bar->isVisible())
                return bar->text();
        }
        return {};
    }
};

// A themed window in one language to host a screen: what ScreenRig and Host share.
struct HostWindow : Probe
{
    HostWindow(const QString &language, bool dark, QSize size) : locale(language)
    {
        open(dark, size);
    }
    ~HostWindow()
    {
        closeWindow();
        applyUiLanguage(QStringLiteral("en"));
    }
    HostWindow(const HostWindow &) = delete;
    HostWindow &operator=(const HostWindow &) = delete;

    // Puts a screen in the window (none: the window alone) and waits until it is on screen.
    void show(QWidget *screen = nullptr)
    {
        if (screen)
            window->layout()->addWidget(screen);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    // Closes the window and opens an empty one of the same size in another language and
    // brightness, shown when the old one was.
    void rehost(const QString &language, bool dark = false)
    {
        const QSize size = window->size();
        const bool wasShown = window->isVisible();
        closeWindow();
        appearance.reset();
        locale.set(language);
        open(dark, size);
        if (wasShown)
            show();
    }

    LocaleController locale;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<Appearance> appearance;

protected:
    // The screens go first, then what they borrow.
    void closeWindow()
    {
        closeDialogs();
        window.reset();
        testing::drain();
    }

private:
    void open(bool dark, QSize size)
    {
        window = std::make_unique<QWidget>();
        window->resize(size);
        auto *column = new QVBoxLayout(window.get());
        column->setContentsMargins(0, 0, 0, 0);
        appearance = std::make_unique<Appearance>(&locale, window.get(), [dark] { return dark; });
        root = window.get();
    }
};

// The signed-in development server and a themed host window. One per test function.
struct ScreenRig : HostWindow
{
    explicit ScreenRig(Options options = {})
        : HostWindow(options.language, options.dark, options.size)
    {
        ApiClientOptions clientOptions;
        if (options.scripted) {
            scripted = std::make_unique<FakeServer>();
            clientOptions = ApiRig::quickOptions();
        } else {
            devserver::DevServerOptions serverOptions;
            serverOptions.port = 0;
            serverOptions.requestEvery = 0ms;
            serverOptions.signIn.fixedCode = QStringLiteral("123456");
            if (options.clock)
                serverOptions.clock = options.clock;
            server = std::make_unique<devserver::DevServer>(serverOptions);
            server->http().setLogging(true); // tests count what reached the server
            clientOptions.readRetryDelays = {};
        }
        // A loaded machine answers late, not never: a reply is waited for as long as anything.
        clientOptions.attemptLimit = testing::kPatience;
        clientOptions.uploadLimit = std::max(clientOptions.uploadLimit, testing::kPatience);
        if (options.replyLimit) {
            clientOptions.attemptLimit = *options.replyLimit;
            clientOptions.uploadLimit = *options.replyLimit;
        }
        const QString baseUrl = http().baseUrl();
        QJsonObject config{{QStringLiteral("apiUrl"), baseUrl}};
        Env::apply(QString::fromUtf8(QJsonDocument(config).toJson()));
        backend = std::make_shared<MemorySecureStore>();
        store = testing::run(PersistentTokenStore::open(backend));
        client = std::make_unique<ApiClient>(baseUrl, store.get(), clientOptions);
        device = DeviceIdHolder::overSecureStore(backend);
        authApi = std::make_unique<AuthApi>(client.get());
        if (options.storedSession) {
            store->write(Tokens{QStringLiteral("acc-1"), QStringLiteral("ref-1")});
            store->writeProfile({{"id", "u1"}, {"phone", "+213555123456"}});
        }
        auth = std::make_unique<AuthController>(authApi.get(), device.get());
        if (!options.phone.isEmpty() && !options.scripted && !options.storedSession) {
            testing::run(auth->requestCode(options.phone));
            testing::run(auth->verify(QStringLiteral("123456")));
        }
        api = std::make_unique<StayApi>(client.get());
        stay = std::make_unique<StayController>(api.get(), memory, options.poll, options.clock);
        AlertPlatform platform;
        platform.sound = sound;
        platform.notifier = std::make_shared<alertfakes::FakeNotifier>();
        platform.wakeLock = std::make_shared<alertfakes::FakeWakeLock>();
        platform.memory = memory;
        alerts = std::make_unique<AlertController>(platform);
        if (options.start && !options.scripted)
            testing::run(stay->start());
    }

    ~ScreenRig()
    {
        closeWindow();
        stay->dispose();
        alerts->dispose();
        testing::drain();
        Env::resetToDefaults();
    }

    // The server's HTTP engine: script one answer (intercept) or hold one back (holdNext); with
    // `scripted`, the whole server.
    FakeServer &http() { return server ? server->http() : *scripted; }

    // Gives the member another role and permissions (and a second property) on the server,
    // then loads the live state.
    void startAs(const QString &role, const QStringList &permissions, bool secondProperty = false)
    {
        QJsonObject body{{QStringLiteral("role"), role},
                         {QStringLiteral("permissions"), QJsonArray::fromStringList(permissions)},
                         {QStringLiteral("secondProperty"), secondProperty}};
        testing::run(client->putJson(QStringLiteral("/dev/member"), body));
        testing::run(stay->start());
    }

    // Loads the live state as a manager holding every right but those `withheld`.
    void startAsManager(const QStringList &withheld = {})
    {
        QStringList rights = Me::allPermissions();
        for (const QString &right : withheld)
            rights.removeAll(right);
        startAs(QStringLiteral("MANAGER"), rights);
    }

    // Puts the home screen in the window; null when it shows no page within the tests' patience.
    HomeScreen *showHome()
    {
        auto *home = new HomeScreen(stay.get(), alerts.get(), auth.get(), &locale);
        show(home);
        if (QTest::qWaitFor([home] { return home->pageWidget() != nullptr; }, testing::kPatienceMs))
            return home;
        qWarning("the home screen showed no page within %d ms", testing::kPatienceMs);
        return nullptr;
    }

    // The unit of the live state with this id; the test stops when there is none.
    StayUnit unit(const QString &id) const
    {
        for (const StayUnit &u : stay->units()) {
            if (u.id == id)
                return u;
        }
        qFatal("no unit %s", qPrintable(id));
    }

    // The first day of the month `months` after the property's today.
    qint64 monthAhead(int months) const
    {
        const QDate today = parseCalendarDay(stay->propertyToday());
        return dayNumber(dayText(QDate(today.year(), today.month(), 1).addMonths(months)));
    }

    // Saves the window under `name` (and the data tag, when the test has one).
    void screenshot(const QString &name) const
    {
        QTest::qWait(50); // the last layout pass
        const char *tag = QTest::currentDataTag();
        QVERIFY(saveShot(window.get(),
                         tag && *tag ? name + QLatin1Char('-') + QLatin1String(tag) : name));
    }

    std::unique_ptr<devserver::DevServer> server; // none with `scripted`
    std::unique_ptr<FakeServer> scripted;
    std::shared_ptr<MemorySecureStore> backend;
    std::unique_ptr<PersistentTokenStore> store;
    std::unique_ptr<ApiClient> client;
    std::unique_ptr<DeviceIdHolder> device;
    std::unique_ptr<AuthApi> authApi;
    std::unique_ptr<AuthController> auth;
    std::unique_ptr<StayApi> api;
    std::shared_ptr<alertfakes::FakeMemory> memory = std::make_shared<alertfakes::FakeMemory>();
    std::shared_ptr<alertfakes::FakeSound> sound = std::make_shared<alertfakes::FakeSound>();
    std::unique_ptr<StayController> stay;
    std::unique_ptr<AlertController> alerts;
};

} // namespace testrig

// ---- Front desk: a host window without a server, a scripted property, a page fixture ----

#include "domain/stay_days.h"
#include "stay/stay_script.h"
#include "support/api_rig.h"

#include <QPointer>

namespace testrig {

// A themed host window in one language and no server of its own: for views given their data,
// or the live state of a ScriptedStay.
struct Host : HostWindow
{
    explicit Host(const QString &language = QStringLiteral("en"), bool dark = false,
                  QSize size = QSize(1000, 900))
        : HostWindow(language, dark, size)
    {}
};

// Remembers nothing: every booking counts as new to the alerts.
class NoMemory : public AlertMemory
{
public:
    bool isMuted(const QString &) const override { return false; }
    bool wasNotified(const QString &) const override { return false; }
    void markNotified(const QString &) override {}
    void mute(const QString &) override {}
};

// The live state over the scripted marketplace (one property, "org1", with one unit), its clock
// held still at `now`: for states the development server's demo does not have.
struct ScriptedStay : ApiRig
{
    QDateTime now = QDateTime(QDate(2026, 3, 10), QTime(9, 0), Qt::UTC);
    std::shared_ptr<stayscript::Script> script = std::make_shared<stayscript::Script>();
    std::unique_ptr<StayApi> api;
    std::unique_ptr<StayController> stay;

    explicit ScriptedStay(ApiClientOptions options = quickOptions())
    {
        const QString org = QStringLiteral("org1");
        startRig(options);
        stayscript::Script::install(*server, script);
        script->mine = QJsonArray{stayscript::propertyRef(org, QStringLiteral("ACTIVE"))};
        stayscript::Property &p = (*script)[org];
        p.units = QJsonArray{stayscript::unit(QStringLiteral("u1"), QStringLiteral("Room"))};
        p.me = stayscript::member({"bookings.view", "bookings.manage"});
        api = std::make_unique<StayApi>(client.get());
        stay = std::make_unique<StayController>(api.get(), std::make_shared<NoMemory>(), 1h,
                                                [this] { return now; });
    }
    ~ScriptedStay()
    {
        stay->dispose();
        testing::drain();
        stay.reset();
        api.reset();
        stopRig();
    }
    ScriptedStay(const ScriptedStay &) = delete;
    ScriptedStay &operator=(const ScriptedStay &) = delete;

    stayscript::Property &property() { return (*script)[QStringLiteral("org1")]; }
    void start() { testing::run(stay->start()); }
    // The day of the held clock in property time, shifted by `days`.
    QString day(qint64 days = 0) const { return propertyShift(days, now); }
};

// Taps a day of the range picker open under `root`, moving forward month by month to it.
inline bool tapDay(const QWidget *root, qint64 day)
{
    const QString key = QStringLiteral("pick-day-") + ymdOf(day);
    for (int step = 0; step < 24; ++step) {
        auto *cell = root->findChild<QAbstractButton *>(key);
        if (cell && cell->isVisible()) {
            cell->click();
            QCoreApplication::processEvents();
            return true;
        }
        child<QAbstractButton>(root, QStringLiteral("pick-next"))->click();
        QCoreApplication::processEvents();
    }
    return false;
}

// The screenshot rows with French too: Arabic, English and French, light and dark.
inline void screenshotRowsWithFrench()
{
    screenshotRows();
    QTest::newRow("fr") << "fr" << false;
    QTest::newRow("fr-dark") << "fr" << true;
}

// The language and brightness of the current screenshot row.
inline Options screenshotRowOptions()
{
    QFETCH(QString, language);
    QFETCH(bool, dark);
    return {.language = language, .dark = dark};
}

// The first active unit of the live state with at least `atLeast` copies.
inline StayUnit unitWithQuantity(const StayController &stay, qint64 atLeast)
{
    for (const StayUnit &u : stay.units()) {
        if (u.active && u.quantity >= atLeast)
            return u;
    }
    qFatal("no unit with %lld copies", atLeast);
}

// Only these units of the demo property active, read into the live state: fewer cards to load
// on the pages made of a card a unit.
inline void onlyUnitsActive(ScreenRig &r, const QStringList &ids)
{
    ScreenRig *rig = &r;
    r.http().intercept("GET", QStringLiteral("/organizations/org-yasmine/stay/units"),
                       [rig, ids](const RecordedRequest &) {
                           QJsonArray units = rig->server->market().units();
                           for (qsizetype i = 0; i < units.size(); ++i) {
                               QJsonObject u = units.at(i).toObject();
                               u.insert(QStringLiteral("active"),
                                        ids.contains(u.value("id").toString()));
                               units.replace(i, u);
                           }
                           return CannedReply::ok(units);
                       });
    testing::run(r.stay->refresh());
}

// A booking taken on the development server for a guest arriving today on the first unit free
// tonight, read into the live state; its id (empty when no unit was free).
inline QString bookToday(ScreenRig &r, const QString &guestName)
{
    const QString today = r.stay->propertyToday();
    const QString tomorrow = dayText(QDate::fromString(today, Qt::ISODate).addDays(1));
    for (const StayUnit &u : r.stay->units()) {
        if (!u.active || u.minNights > 1)
            continue;
        try {
            const QJsonObject made =
                r.server->market().createOwnerBooking(QJsonObject{{"unitId", u.id},
                                                                  {"checkIn", today},
                                                                  {"checkOut", tomorrow},
                                                                  {"guests", 1},
                                                                  {"guestName", guestName}});
            testing::run(r.stay->refresh());
            return made.value("id").toString();
        } catch (...) {
            // Taken tonight: the next unit.
        }
    }
    return {};
}

// The fixture of a test class about one page made from the live state: a rig per test function
// (start() again for another language or brightness) and the page shown in its window.
template <typename Page> struct PageFixture
{
    std::unique_ptr<ScreenRig> rig;
    QPointer<Page> page;

    // A new rig with the demo data afresh; the previous one goes first.
    void start(Options options = {})
    {
        page = nullptr;
        rig.reset();
        rig = std::make_unique<ScreenRig>(std::move(options));
    }

    Page *openPage(QSize size)
    {
        rig->window->resize(size);
        // Made inside the themed window, as the home screen makes its pages.
        page = new Page(rig->stay.get(), rig->window.get());
        rig->show(page);
        (void)testing::quiet(rig->client.get());
        return page;
    }

    void tearDown()
    {
        page = nullptr;
        rig.reset();
    }

    // Opens the page, lets `prepare` act on it, and saves the window under `name` and the
    // row's tag.
    void shoot(const QString &name, QSize size, const std::function<void(Page *)> &prepare = {})
    {
        openPage(size);
        if (prepare)
            prepare(page);
        QVERIFY(testing::quiet(rig->client.get()));
        rig->screenshot(name);
    }
};

} // namespace testrig

// ---- Added for the booking file's, the account screens', the sign-in screens' and the dialogs'
// tests.

#include "domain/property_records.h"
#include "domain/stay_days.h"

namespace testrig::demo {

// The demo property's organisation.
inline const QString kOrg = QStringLiteral("org-yasmine");

// The first demo booking (in the server's order) that `keep` accepts, as the client reads it.
inline Booking bookingWhere(ScreenRig &r, const std::function<bool(const QJsonObject &)> &keep)
{
    devserver::Market &m = r.server->market();
    devserver::StayFilter all;
    all.from = ymdOf(dayNumber(m.today()) - 60);
    all.to = ymdOf(dayNumber(m.today()) + 90);
    for (const QJsonValue &v : m.stays(all)) {
        if (keep(v.toObject()))
            return Booking::fromJson(v.toObject());
    }
    return {};
}

inline bool guestStay(const QJsonObject &b, const char *status)
{
    return b.value(QLatin1String("status")).toString() == QLatin1String(status) &&
           b.value(QLatin1String("source")).toString() != QLatin1String("OWNER");
}

inline bool frontDesk(const QJsonObject &b)
{
    return b.value(QLatin1String("source")).toString() == QLatin1String("OWNER");
}

// "/organizations/org-yasmine/stay/bookings/<id>/<tail>"
inline QString bookingPath(const Booking &b, const QString &tail)
{
    return QStringLiteral("/organizations/") + kOrg + QStringLiteral("/stay/bookings/") + b.id +
           QLatin1Char('/') + tail;
}

inline QJsonObject bodyOf(const RecordedRequest &request)
{
    return request.json().toObject();
}

} // namespace testrig::demo

namespace testrig {

// Signs the partner in with another number (a rig made with an empty `phone`).
inline void signIn(ScreenRig &r, const QString &phone)
{
    testing::run(r.auth->requestCode(phone));
    testing::run(r.auth->verify(QStringLiteral("123456")));
    QCOMPARE(r.auth->stage(), AuthStage::SignedIn);
}

// Whether the control with the key is shown and can be used.
inline bool enabled(const Probe &p, const QString &key)
{
    QWidget *w = p.find(key);
    return w && w->isEnabled();
}

// Types into the field with the key in place of what it holds.
inline void retype(const Probe &p, const QString &key, const QString &text)
{
    auto *field = p.find<QLineEdit>(key);
    QVERIFY2(field, qPrintable(key));
    field->clear();
    QTest::keyClicks(field, text);
}

// The sign-in client over a scripted server, for the replies the development server cannot
// give, sharing the rig's token store.
struct ScriptedServer
{
    explicit ScriptedServer(TokenStore *store)
    {
        ApiClientOptions options;
        options.readRetryDelays = {};
        options.attemptLimit = testing::kPatience;
        client = std::make_unique<ApiClient>(server.baseUrl(), store, options);
        api = std::make_unique<AuthApi>(client.get());
    }

    AuthV2Api *v2() const { return api->v2(); }

    FakeServer server;
    std::unique_ptr<ApiClient> client;
    std::unique_ptr<AuthApi> api;
};

} // namespace testrig
