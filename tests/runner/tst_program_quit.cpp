// The whole program ends cleanly (exit code 0, no hang, no crash) when it is quit at any point of
// its start: the start's warm-up thread may still be loading fontconfig or the keyring's
// libraries when the program ends. Each row runs the program in a process of its own (this
// test's own program, with --run-program), as the program runs.
#include "app_entry.h"

#include <QApplication>
#include <QEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstring>

namespace {

constexpr char kRunProgram[] = "--run-program";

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
    }

    void quitDuringStartEndsCleanly()
    {
        QFETCH(QString, moment);
        QTemporaryDir home;
        QVERIFY(home.isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The program's preferences stay out of the user's.
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("c")));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // Several rounds: the warm-up is a race, and each round meets it at another point.
        const bool spread = moment.endsWith(QLatin1Char('+'));
        for (int round = 0; round < (spread ? 6 : 3); ++round) {
            // A few milliseconds apart: the tones are prepared in the turn after the gate's
            // first frame and load for a few.
            const QString at = spread ? moment + QString::number(round * 2) : moment;
            QProcess program;
            program.setProcessEnvironment(environment);
            program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            program.start(QCoreApplication::applicationFilePath(),
                          {QString::fromLatin1(kRunProgram), at});
            QVERIFY(program.waitForStarted());
            const bool ended = program.waitForFinished(60000);
            if (!ended) {
                program.kill();
                program.waitForFinished();
            }
            QVERIFY2(ended, "the program hung");
            QCOMPARE(program.exitStatus(), QProcess::NormalExit);
            QCOMPARE(program.exitCode(), 0);
            QCOMPARE(program.readAllStandardOutput().trimmed(),
                     QByteArray("quitting at ") + at.toLatin1());
        }
    }
};

int main(int argc, char *argv[])
{
    if (argc == 3 && std::strcmp(argv[1], kRunProgram) == 0) {
        QuitAt quit(argv[2]);
        return runProgram(argc, argv, QStringLiteral("Quelmar Test"),
                          QStringLiteral("Quelmar Stay Quit Test"), &quit);
    }
    QCoreApplication app(argc, argv);
    TestProgramQuit test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_program_quit.moc"
