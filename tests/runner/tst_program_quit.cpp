// The whole program ends cleanly (exit code 0, no hang, no crash) when it is quit at any point of
// its start: the start's warm-up thread may still be loading fontconfig or the keyring's
// libraries when the program ends, or a form's write may be under way. What was signed in,
// renewed or signed out just before the end is kept in the secure store. Each row runs the
// program in a process of its own (this test's own program, with --run-program or
// --run-session), as the program runs.
#include "app_entry.h"
#include "config/env.h"
#include "data/auth_device_id.h"
#include "data/secure_store.h"
#include "data/shared_future.h"
#include "data/start_step.h"
#include "dev_server/dev_server.h"
#include "state/stay_controller.h"
#include "ui/gate/gate.h"
#include "ui/gate/stay_start.h"
#include "ui/home/home_screen.h"
#include "ui/kit/form_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoro/QCoroTimer>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMainWindow>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace std::chrono_literals;

namespace {

constexpr char kRunProgram[] = "--run-program";
constexpr char kRunSession[] = "--run-session";
const QString kPhone = QStringLiteral("0555 12 34 56");
const QString kCode = QStringLiteral("123456");

// Quits the program in the turn after the moment of its name: the first event of all, the
// first painted frame (the start frame) or the first paint of the gate's screen; "gate+N" quits
// N milliseconds after that paint, while the alert tones (loaded after the gate's first frame)
// may be loading.
class QuitAt : public QObject
{
public:
    explicit QuitAt(QByteArray moment) : m_moment(std::move(moment))
    {
        const qsizetype plus = m_moment.indexOf('+');
        if (plus > 0) {
            m_delay = m_moment.mid(plus + 1).toInt();
            m_place = m_moment.left(plus);
        } else {
            m_place = m_moment;
        }
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_quitting || !reached(watched, event))
            return false;
        m_quitting = true;
        QTimer::singleShot(m_delay, qApp, [moment = m_moment] {
            std::printf("quitting at %s\n", moment.constData());
            std::fflush(stdout);
            QCoreApplication::quit();
        });
        return false;
    }

private:
    bool reached(QObject *watched, QEvent *event) const
    {
        if (m_place == "once")
            return true;
        if (event->type() != QEvent::Paint || !watched->isWidgetType())
            return false;
        if (m_place == "start-frame")
            return true;
        for (auto *w = static_cast<QWidget *>(watched); w; w = w->parentWidget()) {
            if (w->objectName() == QLatin1String("gate"))
                return true;
        }
        return false;
    }

    QByteArray m_moment;
    QByteArray m_place;
    int m_delay = 0;
    bool m_quitting = false;
};

// A secure store kept in a file, so that the runs of one case share it, whose writes reach the
// file `delay` after they are asked for; with a negative delay, never (a keyring that hangs).
class LateFileStore : public SecureStore
{
public:
    LateFileStore(QString file, std::chrono::milliseconds delay)
        : m_file(std::move(file)), m_delay(delay)
    {}

    QCoro::Task<std::optional<QString>> read(QString key) override
    {
        const QJsonValue value = entries().value(key);
        co_return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
    }

    QCoro::Task<> write(QString key, QString value) override
    {
        co_await land();
        QJsonObject all = entries();
        all.insert(key, value);
        save(all);
    }

    QCoro::Task<> remove(QString key) override
    {
        co_await land();
        QJsonObject all = entries();
        all.remove(key);
        save(all);
    }

private:
    QCoro::Task<> land()
    {
        if (m_delay < 0ms)
            co_await m_never;
        else
            co_await QCoro::sleepFor(m_delay);
    }

    QJsonObject entries() const
    {
        QFile file(m_file);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }

    void save(const QJsonObject &all) const
    {
        QSaveFile file(m_file);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(QJsonDocument(all).toJson());
            file.commit();
        }
    }

    QString m_file;
    std::chrono::milliseconds m_delay;
    SharedFuture<std::monostate> m_never;
};

// One run of the program and what it does before its window is closed: sign in, use the stored
// session, sign out, start a form's write, or look at where it opens ("look").
struct SessionRun
{
    QString action;
    QString apiUrl;
    QString storeFile;
    std::chrono::milliseconds writeDelay;
    std::chrono::milliseconds storeLimit;
};

QElapsedTimer g_sinceEnd;

QCoro::Task<> until(std::function<bool()> ready)
{
    while (!ready())
        co_await QCoro::sleepFor(10ms);
}

QMainWindow *mainWindow()
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<QMainWindow *>(top))
            return window;
    }
    return nullptr;
}

Gate *gate()
{
    QMainWindow *window = mainWindow();
    return window ? window->findChild<Gate *>(QStringLiteral("gate")) : nullptr;
}

Gate::Screen screen()
{
    Gate *g = gate();
    return g ? g->screen() : Gate::Screen::none;
}

// Signed in and the property read with the session: the server took it.
bool served()
{
    Gate *g = gate();
    return g && g->screen() == Gate::Screen::home && g->stay() && g->stay()->current();
}

// The shown control with the key, in the window or over it.
template <typename T> T *shown(const QString &key)
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        if (auto *self = qobject_cast<T *>(top); self && self->objectName() == key)
            return self;
        for (T *w : top->findChildren<T *>(key)) {
            if (w->isVisible())
                return w;
        }
    }
    return nullptr;
}

const char *screenName(Gate::Screen s)
{
    return s == Gate::Screen::home ? "home" : s == Gate::Screen::login ? "login" : "other";
}

// Closes the window, as its close button or Alt+F4 does.
void closeWindow(const QString &action)
{
    std::printf("quitting at %s\n", qPrintable(action));
    std::fflush(stdout);
    g_sinceEnd.start();
    mainWindow()->close();
}

QCoro::Task<> signIn()
{
    co_await until([] { return shown<QLineEdit>(QStringLiteral("login-phone")); });
    shown<QLineEdit>(QStringLiteral("login-phone"))->setText(kPhone);
    shown<QAbstractButton>(QStringLiteral("login-send"))->click();
    co_await until([] { return shown<QLineEdit>(QStringLiteral("login-code")); });
    shown<QLineEdit>(QStringLiteral("login-code"))->setText(kCode);
    shown<QAbstractButton>(QStringLiteral("login-verify"))->click();
    co_await until([] { return screen() == Gate::Screen::home; });
}

QCoro::Task<> act(QString action)
{
    const bool signedInBefore =
        action == QLatin1String("use") || action == QLatin1String("sign-out");
    if (signedInBefore) {
        co_await until([] { return screen() != Gate::Screen::none; });
        if (screen() != Gate::Screen::home) {
            closeWindow(QStringLiteral("the start: the session was lost"));
            co_return;
        }
    }
    if (action == QLatin1String("look")) {
        co_await until([] { return screen() != Gate::Screen::none; });
        const Gate::Screen first = screen();
        co_await until([] { return served() || screen() == Gate::Screen::login; });
        std::printf("screens: %s %s\n", screenName(first), screenName(screen()));
    } else if (action == QLatin1String("sign-in")) {
        co_await signIn();
    } else if (action == QLatin1String("use")) {
        // The stored access has expired on the server: this read renews it.
        co_await until(served);
    } else if (action == QLatin1String("sign-out")) {
        co_await until(served);
        qobject_cast<HomeScreen *>(gate()->current())->openPage(StayPage::more);
        co_await until([] { return shown<QAbstractButton>(QStringLiteral("logout")); });
        shown<QAbstractButton>(QStringLiteral("logout"))->click();
        co_await until([] { return screen() == Gate::Screen::login; });
    } else if (action == QLatin1String("form-write")) {
        co_await signIn();
        co_await until(served);
        qobject_cast<HomeScreen *>(gate()->current())->openPage(StayPage::expenses);
        co_await until([] { return shown<QAbstractButton>(QStringLiteral("ex-new")); });
        shown<QAbstractButton>(QStringLiteral("ex-new"))->click();
        co_await until([] { return shown<QLineEdit>(QStringLiteral("ex-amount")); });
        shown<QLineEdit>(QStringLiteral("ex-amount"))->setText(QStringLiteral("1500"));
        shown<QAbstractButton>(QStringLiteral("ops-dialog-save"))->click();
        co_await until([] {
            auto *form = shown<FormDialog>(QStringLiteral("ops-dialog"));
            return form && form->saving();
        });
        // On the wire: the server holds its reply.
        co_await QCoro::sleepFor(500ms);
    }
    closeWindow(action);
}

// Runs the program as the program runs, over the row's secure store and server.
int runSession(int argc, char *argv[], SessionRun run)
{
    const bool formWrite = run.action == QLatin1String("form-write");
    std::shared_ptr<SecureStore> store;
    if (formWrite)
        store = std::make_shared<MemorySecureStore>();
    else
        store = std::make_shared<LateFileStore>(run.storeFile, run.writeDelay);
    // The writes of a store that never answers wait for good: held from here, they are not taken
    // for the program's leaks.
    static auto *held = new std::shared_ptr<SecureStore>(store);
    Q_UNUSED(held);
    ProgramOptions options;
    options.storeLimit = run.storeLimit;
    options.start = [store, url = run.apiUrl, action = run.action] {
        Env::apply(QStringLiteral("{\"apiUrl\":\"%1\"}").arg(url));
        startStep(act(action));
        StayStartOptions stay;
        stay.secureStore = store;
        return startStay(std::move(stay));
    };
    const int code = runProgram(argc, argv, QStringLiteral("Quelmar Test"),
                                QStringLiteral("Quelmar Stay Quit Test"), nullptr, options);
    std::printf("ended %lld ms after the quit\n", qint64(g_sinceEnd.elapsed()));
    return code;
}

// Runs this test's program with `arguments` and gives what it printed; the loop runs meanwhile,
// for a server of the test.
void runChild(const QStringList &arguments, const QTemporaryDir &home, QByteArray *output)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The program's preferences stay out of the user's.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("c")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QCoreApplication::applicationFilePath(), arguments);
    QVERIFY(program.waitForStarted());
    const bool ended =
        QTest::qWaitFor([&] { return program.state() == QProcess::NotRunning; }, 60000);
    if (!ended) {
        program.kill();
        program.waitForFinished();
    }
    QVERIFY2(ended, "the program hung");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    *output = program.readAllStandardOutput().trimmed();
}

QStringList sessionArguments(const QString &action, const QString &apiUrl, const QString &store,
                             int writeDelayMs, int storeLimitMs)
{
    return {QString::fromLatin1(kRunSession), action, apiUrl, store, QString::number(writeDelayMs),
            QString::number(storeLimitMs)};
}

} // namespace

class TestProgramQuit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void quitDuringStartEndsCleanly_data()
    {
        QTest::addColumn<QString>("moment");
        QTest::newRow("at the loop's first turn") << QStringLiteral("once");
        QTest::newRow("at the start frame") << QStringLiteral("start-frame");
        QTest::newRow("at the first screen") << QStringLiteral("gate");
        // Qt's sample cache, still loading a tone at the end, waited for ever in its static
        // destructor; tools/check_quit.sh spreads many more quits over the loading.
        QTest::newRow("while the tones load") << QStringLiteral("gate+");
        // The form's wait for its dialog was left suspended when the dialog went with the
        // window after the loop's last turn (a leak under the leak checker).
        QTest::newRow("while a form's write runs") << QStringLiteral("form-write");
    }

    void quitDuringStartEndsCleanly()
    {
        QFETCH(QString, moment);
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const bool formWrite = moment == QLatin1String("form-write");
        // Several rounds: the warm-up is a race, and each round meets it at another point.
        const bool spread = moment.endsWith(QLatin1Char('+'));
        for (int round = 0; round < (spread ? 6 : 3); ++round) {
            // A few milliseconds apart: the tones are prepared in the turn after the gate's
            // first frame and load for a few.
            const QString at = spread ? moment + QString::number(round * 2) : moment;
            QByteArray output;
            if (formWrite) {
                const auto server = devServer();
                QVERIFY(server->isListening());
                server->http().holdNext("POST",
                                        QStringLiteral("/organizations/org-yasmine/stay/expenses"));
                runChild(sessionArguments(at, server->baseUrl(), {}, 0, 5000), home, &output);
                if (QTest::currentTestFailed())
                    return;
                QCOMPARE(server->http().heldCount(), 1);
                output = output.split('\n').constFirst();
            } else {
                runChild({QString::fromLatin1(kRunProgram), at}, home, &output);
                if (QTest::currentTestFailed())
                    return;
            }
            QCOMPARE(output, QByteArray("quitting at ") + at.toLatin1());
        }
    }

    void sessionKeptThroughQuit_data()
    {
        // The runs before the program is started once more to look where it opens; the last
        // of them ends with the secure store's writes still on their way.
        QTest::addColumn<QStringList>("runs");
        QTest::addColumn<int>("writeDelayMs");
        QTest::addColumn<int>("storeLimitMs");
        // The screen the next start opens on, then the one it settles on with the server.
        QTest::addColumn<QByteArray>("screens");
        const QString signIn = QStringLiteral("sign-in");
        QTest::newRow("signed in just before")
            << QStringList{signIn} << 700 << 5000 << QByteArray("home home");
        // The server spent the old refresh token: only the renewed session signs in.
        QTest::newRow("renewed just before")
            << QStringList{signIn, QStringLiteral("use")} << 700 << 5000 << QByteArray("home home");
        QTest::newRow("signed out just before") << QStringList{signIn, QStringLiteral("sign-out")}
                                                << 700 << 5000 << QByteArray("login login");
        // The end waits no longer than its bound; the session is not kept.
        QTest::newRow("the store never answers")
            << QStringList{signIn} << -1 << 1000 << QByteArray("login login");
    }

    void sessionKeptThroughQuit()
    {
        QFETCH(QStringList, runs);
        QFETCH(int, writeDelayMs);
        QFETCH(int, storeLimitMs);
        QFETCH(QByteArray, screens);
        QTemporaryDir home;
        QVERIFY(home.isValid());
        // This computer's identity is stored from an earlier run: the sign-in writes only the
        // session.
        const QString store = home.filePath(QStringLiteral("secrets.json"));
        {
            QFile file(store);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QJsonDocument(QJsonObject{{QString::fromLatin1(DeviceIdHolder::kEntry),
                                                  newDeviceId()}})
                           .toJson());
        }
        // Each "use" comes an hour after the run before it: the access has expired by then.
        auto hours = std::make_shared<int>(0);
        const auto server = devServer(
            [hours] { return QDateTime::currentDateTimeUtc().addSecs(qint64(*hours) * 3600); });
        QVERIFY(server->isListening());

        for (qsizetype i = 0; i < runs.size(); ++i) {
            const bool last = i == runs.size() - 1;
            if (runs.at(i) == QLatin1String("use"))
                ++*hours;
            QByteArray output;
            runChild(sessionArguments(runs.at(i), server->baseUrl(), store, last ? writeDelayMs : 0,
                                      last ? storeLimitMs : 5000),
                     home, &output);
            if (QTest::currentTestFailed())
                return;

            const QList<QByteArray> lines = output.split('\n');
            QCOMPARE(lines.size(), 2);
            QCOMPARE(lines.at(0), QByteArray("quitting at ") + runs.at(i).toLatin1());
            if (!last)
                continue;
            // "ended N ms after the quit"
            const int ended = lines.at(1).split(' ').value(1).toInt();
            QVERIFY2(ended < storeLimitMs + 5000, lines.at(1).constData());
            if (writeDelayMs < 0)
                QVERIFY2(ended >= storeLimitMs - 20, lines.at(1).constData());
        }

        QByteArray output;
        runChild(sessionArguments(QStringLiteral("look"), server->baseUrl(), store, 0, 5000), home,
                 &output);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(output.split('\n').constFirst(), QByteArray("screens: ") + screens);
    }

private:
    static std::unique_ptr<devserver::DevServer> devServer(devserver::Clock clock = {})
    {
        devserver::DevServerOptions options;
        options.port = 0;
        options.requestEvery = 0ms;
        options.signIn.fixedCode = kCode;
        if (clock)
            options.clock = std::move(clock);
        return std::make_unique<devserver::DevServer>(options);
    }
};

int main(int argc, char *argv[])
{
    if (argc == 3 && std::strcmp(argv[1], kRunProgram) == 0) {
        QuitAt quit(argv[2]);
        return runProgram(argc, argv, QStringLiteral("Quelmar Test"),
                          QStringLiteral("Quelmar Stay Quit Test"), &quit);
    }
    if (argc == 7 && std::strcmp(argv[1], kRunSession) == 0) {
        return runSession(argc, argv,
                          {QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                           QString::fromLocal8Bit(argv[4]),
                           std::chrono::milliseconds(std::atoi(argv[5])),
                           std::chrono::milliseconds(std::atoi(argv[6]))});
    }
    QCoreApplication app(argc, argv);
    TestProgramQuit test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_program_quit.moc"
