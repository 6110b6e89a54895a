/*
 * Tests of file_services: pure helpers (saveFilter, initialFolder, withPrintScript, escapeHtml,
 * safeFileNamePart) checked against data rows, and the dialog, file and URL calls checked inside a
 * private home and temp folder. initTestCase points HOME, XDG_CONFIG_HOME and TMPDIR into m_root
 * before any case, and cleanup restores test mode, drops the file URL handler and removes print
 * folders after each one. Cases that must see a real dialog unset the test-mode variable and
 * answer it from a polling timer, since the dialog shows while testing::run is waiting on the
 * call.
 */
#include "platform/file_services.h"

#include "config/test_mode.h"
#include "support/async_test.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace file_services;

// Receives the file URLs that the services hand to the system.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // URLs passed to open, in call order.
    QList<QUrl> opened;
public slots:
    // setUrlHandler is given this slot by name, so QDesktopServices reaches it through the
    // meta-object system.
    void open(const QUrl &url) { opened << url; }
};

class TestFileServices : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_home;
    QString m_temp;

    // Acts on each file dialog that shows until `done` (the dialog may still be reading its
    // folder and ignore a first answer, so the answer is repeated while the dialog stays).
    std::unique_ptr<QTimer> answerDialogs(std::function<void(QFileDialog *)> act)
    {
        // Every 20 ms, act is applied to each visible QFileDialog among the top-level widgets;
        // polling stops when the caller destroys or replaces the returned timer.
        auto poll = std::make_unique<QTimer>();
        // act is copied into the slot, but a lambda that captures locals by reference still needs
        // those locals to live as long as the timer.
        connect(poll.get(), &QTimer::timeout, this, [act] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (auto *dialog = qobject_cast<QFileDialog *>(w); dialog && dialog->isVisible())
                    act(dialog);
            }
        });
        poll->start(20);
        return poll;
    }

    // Types the path as the user would (selectFile leaves a focused name field alone).
    static void choose(QFileDialog *dialog, const QString &path)
    {
        // If the field is missing, QVERIFY returns only from this helper and the dialog stays open
        // for the next poll.
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setText(path);
        // QFileDialog declares accept protected, so it is called through the QDialog base; because
        // accept is virtual, QFileDialog's own accept still runs and reads the typed name.
        static_cast<QDialog *>(dialog)->accept();
    }

    QStringList printFolders() const
    {
        // Only folders in the test temp folder whose names start with the print prefix.
        return QDir(m_temp).entryList({QStringLiteral("quelmar-print-*")}, QDir::Dirs);
    }

    static QByteArray readAll(const QString &path)
    {
        QFile file(path);
        // A missing or unreadable file reads as an empty QByteArray.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_home = m_root.filePath(QStringLiteral("home"));
        m_temp = m_root.filePath(QStringLiteral("tmp"));
        QVERIFY(QDir().mkpath(m_home + QStringLiteral("/Downloads")));
        QVERIFY(QDir().mkpath(m_temp));
        // Set before any case so later lookups use these folders; the QCOMPARE below checks that
        // TMPDIR was honoured.
        qputenv("HOME", m_home.toUtf8());
        qputenv("XDG_CONFIG_HOME", m_home.toUtf8() + "/.config");
        qputenv("TMPDIR", m_temp.toUtf8());
        QCOMPARE(QDir::tempPath(), m_temp);
    }

    void cleanup()
    {
        // Each case ends back in test mode, so a case that unset the variable cannot leave later
        // cases outside it.
        qputenv(kTestModeVariable, "1");
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        for (const QString &folder : printFolders())
            QDir(QDir(m_temp).filePath(folder)).removeRecursively();
    }

    void testModeRefusesEverything()
    {
        // In test mode no dialog opens and nothing is written to temp: every call reports failure,
        // cancellation or nothing.
        QVERIFY(isTestMode());
        QVERIFY(!canExportFiles());
        QVERIFY(!canPickImages());
        QCOMPARE(testing::run(downloadBytes(QStringLiteral("a.csv"), "x")), SaveOutcome::failed);
        QCOMPARE(testing::run(printHtml(QStringLiteral("<p>x</p>"))), false);
        QCOMPARE(testing::run(pickImage()).has_value(), false);
        QCOMPARE(testing::run(shareLink(QStringLiteral("https://example.test/x"))), false);
        QVERIFY(printFolders().isEmpty());
        for (QWidget *w : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<QFileDialog *>(w));
    }

    void saveFilterFollowsTheLastExtension_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("filter");
        // The filter is the upper-cased last extension with the pattern kept as typed, so
        // report.v2.Xlsx gives XLSX (*.Xlsx); no point, or a point at the very end, gives an empty
        // filter.
        QTest::newRow("csv") << "bookings-2026-05.csv"
                             << "CSV (*.csv)";
        QTest::newRow("several points") << "report.v2.Xlsx"
                                        << "XLSX (*.Xlsx)";
        QTest::newRow("no point") << "invite"
                                  << "";
        QTest::newRow("ends in a point") << "invite."
                                         << "";
    }

    void saveFilterFollowsTheLastExtension()
    {
        QFETCH(QString, name);
        QFETCH(QString, filter);
        QCOMPARE(saveFilter(name), filter);
    }

    void initialFolderPrefersDownloads()
    {
        const QString downloads = m_home + QStringLiteral("/Downloads");
        // The first folder is used when it exists, otherwise the second; with both empty there is
        // no folder.
        QCOMPARE(initialFolder(downloads, m_home), downloads);
        QCOMPARE(initialFolder(m_home + QStringLiteral("/Missing"), m_home), m_home);
        QCOMPARE(initialFolder(QString(), QString()), std::nullopt);
    }

    void downloadSavesWhereTheUserChooses()
    {
        qunsetenv(kTestModeVariable);
        const QString target = m_home + QStringLiteral("/Downloads/chosen.csv");
        // An earlier poll may already have typed the target, so the name field holds either the
        // suggested name or target.
        auto answering = answerDialogs([&](QFileDialog *dialog) {
            QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
            QCOMPARE(dialog->directory().absolutePath(), m_home + QStringLiteral("/Downloads"));
            QCOMPARE(dialog->nameFilters(), QStringList{QStringLiteral("CSV (*.csv)")});
            const QString typed = dialog->findChild<QLineEdit *>("fileNameEdit")->text();
            QVERIFY2(typed == QStringLiteral("report.csv") || typed == target, qPrintable(typed));
            choose(dialog, target);
        });
        // Starts with a UTF-8 byte order mark; the saved file must match byte for byte.
        const QByteArray bytes = "\xEF\xBB\xBFnum,guest\n12,Ali\n";
        QCOMPARE(testing::run(downloadBytes(QStringLiteral("report.csv"), bytes)),
                 SaveOutcome::saved);
        QCOMPARE(readAll(target), bytes);

        // Assigning the new timer destroys the previous one, which stops its polling.
        answering = answerDialogs([](QFileDialog *dialog) { dialog->reject(); });
        QCOMPARE(testing::run(downloadBytes(QStringLiteral("other.csv"), "x")),
                 SaveOutcome::cancelled);
        QVERIFY(!QFile::exists(m_home + QStringLiteral("/Downloads/other.csv")));
    }

    void writeFileReplacesOrReportsFailure()
    {
        const QString path = m_root.filePath(QStringLiteral("out.bin"));
        // The shorter second write must leave no tail of the first: the file is replaced, not
        // overwritten in place.
        QVERIFY(writeFile(path, "a much longer first content"));
        QVERIFY(writeFile(path, "short"));
        QCOMPARE(readAll(path), QByteArray("short"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^\\[files\\] ")));
        // A missing parent folder makes writeFile return false and log a [files] warning.
        QVERIFY(!writeFile(m_root.filePath(QStringLiteral("no/such/folder/out.bin")), "x"));
    }

    void printScriptGoesBeforeTheFirstBodyEnd_data()
    {
        // The exact script expected: it prints 600 ms after the page's load event.
        const QString script = QStringLiteral(
            "<script>window.addEventListener(\"load\",function(){setTimeout(function(){"
            "window.print();},600);});</script>");
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("expected");
        // Inserted before the first closing body tag only; with none, it is appended at the end.
        QTest::newRow("two body ends") << "<body>a</body>b</body>"
                                       << "<body>a" + script + "</body>b</body>";
        QTest::newRow("no body end") << "<p>a</p>"
                                     << "<p>a</p>" + script;
    }

    void printScriptGoesBeforeTheFirstBodyEnd()
    {
        QFETCH(QString, html);
        QFETCH(QString, expected);
        QCOMPARE(withPrintScript(html), expected);
    }

    void printPageIsPrivateAndOpened()
    {
        qunsetenv(kTestModeVariable);
        UrlCatcher catcher;
        // While the handler is set, opening a file URL calls catcher.open instead of a system
        // viewer.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
        const QString html = QStringLiteral("<html><body><h1>فاتورة</h1></body></html>");
        QCOMPARE(testing::run(printHtml(html)), true);
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));

        QCOMPARE(catcher.opened.size(), 1);
        const QFileInfo page(catcher.opened.constFirst().toLocalFile());
        QCOMPARE(page.fileName(), QStringLiteral("print.html"));
        // The page must sit in the one print folder created in the test temp folder.
        QCOMPARE(page.absolutePath(), QDir(m_temp).filePath(printFolders().value(0)));
        QVERIFY(page.dir().dirName().startsWith(QStringLiteral("quelmar-print-")));
        QCOMPARE(QString::fromUtf8(readAll(page.filePath())), withPrintScript(html));
#ifdef Q_OS_UNIX
        // Every group and other permission bit; neither the folder nor the page may have any of
        // them.
        const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                            QFileDevice::WriteOther | QFileDevice::ExeOther;
        QCOMPARE(QFileInfo(page.absolutePath()).permissions() & others, QFileDevice::Permissions());
        QCOMPARE(page.permissions() & others, QFileDevice::Permissions());
#endif
        // Quitting removes the page with its folder.
        removePrintFoldersOfThisRun();
        QVERIFY(!QFile::exists(page.filePath()));
        QVERIFY(printFolders().isEmpty());
    }

    void oldPrintFoldersAreRemoved()
    {
        const QDir temp(m_temp);
        // The old print folder gets a subfolder, so removing it has to be recursive.
        QVERIFY(temp.mkpath(QStringLiteral("quelmar-print-old/sub")));
        QVERIFY(temp.mkpath(QStringLiteral("somebody-else")));
        QVERIFY(temp.mkpath(QStringLiteral("target")));
        QFile kept(temp.filePath(QStringLiteral("target/keep.txt")));
        QVERIFY(kept.open(QIODevice::WriteOnly));
        kept.close();
        // A symbolic link that carries the print prefix and points at target, which holds
        // keep.txt.
        QVERIFY(QFile::link(temp.filePath(QStringLiteral("target")),
                            temp.filePath(QStringLiteral("quelmar-print-link"))));

        const QDateTime now = QDateTime::currentDateTimeUtc();
        // Another window may still be printing from a young folder.
        removeOldPrintFolders(m_temp, now.addSecs(9 * 60));
        QVERIFY(temp.exists(QStringLiteral("quelmar-print-old")));

        removeOldPrintFolders(m_temp, now.addSecs(11 * 60));
        QVERIFY(!temp.exists(QStringLiteral("quelmar-print-old")));
        QVERIFY(temp.exists(QStringLiteral("somebody-else")));
        QVERIFY(kept.exists()); // a link is never followed
        QFile::remove(temp.filePath(QStringLiteral("quelmar-print-link")));
    }

    void pickImageReadsTheChosenFile()
    {
        qunsetenv(kTestModeVariable);
        const QString path = m_root.filePath(QStringLiteral("front.png"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Not a real image: pickImage must hand back the chosen file's bytes as they are.
        file.write("\x89PNG fake");
        file.close();
        auto answering = answerDialogs([&](QFileDialog *dialog) {
            QCOMPARE(dialog->nameFilters(),
                     QStringList{QStringLiteral("Images (*.jpg *.jpeg *.png *.webp)")});
            choose(dialog, path);
        });
        const auto picked = testing::run(pickImage());
        QVERIFY(picked);
        QCOMPARE(picked->name, QStringLiteral("front.png"));
        QCOMPARE(picked->bytes, QByteArray("\x89PNG fake"));

        // Rejecting the dialog makes pickImage return nothing.
        answering = answerDialogs([](QFileDialog *dialog) { dialog->reject(); });
        QVERIFY(!testing::run(pickImage()));

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^\\[files\\] ")));
        // Reading a missing file returns nothing and logs a [files] warning.
        QVERIFY(!readImage(m_root.filePath(QStringLiteral("gone.png"))));
    }

    void escapeHtmlCoversTextAndAttributes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("escaped");
        // The ampersand is escaped before the other characters, so an existing &lt; becomes
        // &amp;lt; rather than staying as is; single quotes are left alone.
        QTest::newRow("markup") << "<script>alert(1)</script>"
                                << "&lt;script&gt;alert(1)&lt;/script&gt;";
        QTest::newRow("quotes and ampersand") << "Ali & \"Sara\" 'B'"
                                              << "Ali &amp; &quot;Sara&quot; 'B'";
        QTest::newRow("ampersand first") << "a&b <c> &lt;"
                                         << "a&amp;b &lt;c&gt; &amp;lt;";
        QTest::newRow("plain arabic") << "فندق الواحة"
                                      << "فندق الواحة";
    }

    void escapeHtmlCoversTextAndAttributes()
    {
        QFETCH(QString, text);
        QFETCH(QString, escaped);
        QCOMPARE(escapeHtml(text), escaped);
    }

    void safeFileNamePartKeepsWhatAFileNameHolds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("safe");
        // Slashes, backslashes and colons are dropped while points stay, so ../../etc/passwd keeps
        // its points but loses every folder separator.
        QTest::newRow("folders") << "../../etc/passwd"
                                 << "....etcpasswd";
        QTest::newRow("windows folders") << "..\\C:\\x"
                                         << "..Cx";
        QTest::newRow("arabic with space") << "فندق الواحة"
                                           << "فندق الواحة";
        QTest::newRow("kept") << "Hotel_El-Djazair 2.0"
                              << "Hotel_El-Djazair 2.0";
        // U+202E, a right-to-left override, is removed, so the name reads as it is stored.
        QTest::newRow("direction mark") << QString::fromUtf8("x\u202Egpj.exe") << "xgpj.exe";
        QTest::newRow("a day") << "2026-03-01"
                               << "2026-03-01";
    }

    void safeFileNamePartKeepsWhatAFileNameHolds()
    {
        QFETCH(QString, text);
        QFETCH(QString, safe);
        QCOMPARE(safeFileNamePart(text), safe);
    }
};

QTEST_MAIN(TestFileServices)
#include "tst_file_services.moc"
