#include "app_entry.h"
#include "main_window.h"
#include "process_setup.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

class TestMainWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void createdHiddenWithTitleAndPlace()
    {
        MainWindow window;
        QVERIFY(window.createNativeWindow());
        QVERIFY(window.windowHandle());
        // Shown only once the module has put its first screen in.
        QVERIFY(!window.isVisible());
        QCOMPARE(window.windowTitle(), QStringLiteral("Quelmar Stay"));
        QCOMPARE(window.geometry(), QRect(10, 10, 1366, 820));
    }

    void dataFolderIsBesideTheProgram()
    {
        QTemporaryDir elsewhere;
        QVERIFY(elsewhere.isValid());
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(elsewhere.path()));
        const AppLaunch launch = launchFor({"a"});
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
        QTest::newRow("Arabic stays UTF-8")
            << QByteArrayList{"quelmar_stay", "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7", ""}
            << QByteArrayList{"\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7", ""};
        QTest::newRow("no program name") << QByteArrayList{} << QByteArrayList{};
    }

    void argumentsAfterTheProgramName()
    {
        QFETCH(QByteArrayList, argv);
        QFETCH(QByteArrayList, arguments);
        std::vector<char *> pointers;
        for (QByteArray &a : argv)
            pointers.push_back(a.data());
        pointers.push_back(nullptr);

        const std::vector<std::string> got = programArguments(int(argv.size()), pointers.data());
        QByteArrayList gotList;
        for (const std::string &a : got)
            gotList << QByteArray::fromStdString(a);
        QCOMPARE(gotList, arguments);
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
