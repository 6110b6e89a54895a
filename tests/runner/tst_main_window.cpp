/*
 * Checks the program's main window and its launch helpers against a fake 1366 × 768 screen that
 * main sets up before the application object exists. The window tests cover the hidden start
 * state, the title and the requested place, and how showing the window fits it to the screen. The
 * others check the data folder path that launchFor derives and the argument list that
 * programArguments derives.
 */
#include "app_entry.h"
#include "main_window.h"
#include "process_setup.h"
#include "support/screen_config.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

class TestMainWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void createdHiddenWithTitleAndPlace()
    {
        MainWindow window;
        // Asking for the native window must not show it: the next checks need a handle and a
        // hidden window at the same time.
        QVERIFY(window.createNativeWindow());
        QVERIFY(window.windowHandle());
        // Shown only once the module has put its first screen in.
        QVERIFY(!window.isVisible());
        QCOMPARE(window.windowTitle(), QStringLiteral("Quelmar Stay"));
        QCOMPARE(window.geometry(), QRect(10, 10, 1366, 820));
    }

    // On a laptop's screen (1366 × 768) the window asked for is taller than the screen: once
    // shown it is kept inside the screen's available area.
    void keptInsideASmallerScreen()
    {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QCOMPARE(area.size(), QSize(1366, 768));
        MainWindow window;
        auto *content = new QWidget;
        content->setMinimumSize(600, 400);
        window.setCentralWidget(content);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // 1366 × 820 and a frame around it: the whole of the screen, frame and all.
        QTRY_COMPARE(window.frameGeometry(), area);
    }

    void dataFolderIsBesideTheProgram()
    {
        QTemporaryDir elsewhere;
        QVERIFY(elsewhere.isValid());
        const QString before = QDir::currentPath();
        // Run from another folder, so a data path built from the current folder would fail the
        // compare below.
        QVERIFY(QDir::setCurrent(elsewhere.path()));
        const AppLaunch launch = launchFor({"a"});
        // Restored before any compare, since a failing QCOMPARE returns at once and would leave
        // the process inside a folder that is removed when elsewhere is destroyed.
        QDir::setCurrent(before);

        QCOMPARE(launch.dataFolder,
                 QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data")));
        QVERIFY(QDir::isAbsolutePath(launch.dataFolder));
        QCOMPARE(launch.arguments, std::vector<std::string>{"a"});
    }

    void argumentsAfterTheProgramName_data()
    {
        QTest::addColumn<QByteArrayList>("argv");
        QTest::addColumn<QByteArrayList>("arguments");

        QTest::newRow("program name only") << QByteArrayList{"quelmar_stay"} << QByteArrayList{};
        QTest::newRow("two arguments in order")
            << QByteArrayList{"quelmar_stay", "a", "b"} << QByteArrayList{"a", "b"};
        // Non-ASCII bytes and an empty trailing argument must come back byte for byte.
        QTest::newRow("Arabic stays UTF-8")
            << QByteArrayList{"quelmar_stay", "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7", ""}
            << QByteArrayList{"\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7", ""};
        // With an argc of zero the result is empty too, and nothing is taken as the program name.
        QTest::newRow("no program name") << QByteArrayList{} << QByteArrayList{};
    }

    void argumentsAfterTheProgramName()
    {
        QFETCH(QByteArrayList, argv);
        QFETCH(QByteArrayList, arguments);
        std::vector<char *> pointers;
        for (QByteArray &a : argv)
            pointers.push_back(a.data());
        // A null after the last pointer, as argv has in C's main; argc below counts only the real
        // entries.
        pointers.push_back(nullptr);

        const std::vector<std::string> got = programArguments(int(argv.size()), pointers.data());
        QByteArrayList gotList;
        for (const std::string &a : got)
            gotList << QByteArray::fromStdString(a);
        QCOMPARE(gotList, arguments);
    }
};

int main(int argc, char **argv)
{
    // A laptop's screen: 1366 × 768, all of it available.
    QTemporaryDir folder;
    // This runs before QApplication because Qt picks the platform and its screens when the
    // application object is built, so QTEST_MAIN can't be used here.
    if (!testing::useOffscreenScreen(folder, QSize(1366, 768)))
        return 1;
    QApplication app(argc, argv);
    TestMainWindow test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_main_window.moc"
