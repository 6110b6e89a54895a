/*
 * Moves files between the client and the user's disk through Qt dialogs and the desktop's default
 * programs, as coroutines that log failures and report them only in their result. Saving and
 * picking share one helper that awaits a non-blocking dialog; a hook set through
 * answerSaveDialogWith replaces the save dialog, and test mode otherwise refuses. Printing writes
 * a self-printing HTML page into an owner-only temporary folder, records the folder for removal at
 * quit, and leaves folders from earlier runs to a sweep at start. Files are written through
 * QSaveFile, so a file is replaced whole or not at all.
 */
#include "platform/file_services.h"

#include "config/test_mode.h"
#include "data/shared_future.h"
#include "platform/app_window.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QtDebug>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {
// The folder keeps the execute bit so its owner can enter it; group and others get nothing.
constexpr auto kOwnerOnlyFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr auto kOwnerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Holds the folders writePrintPage made in this process until removePrintFoldersOfThisRun empties
// the list; it is built on first use.
QStringList &printFoldersOfThisRun()
{
    static QStringList folders;
    return folders;
}

void logFailure(const QString &what)
{
    qWarning().noquote() << QStringLiteral("[files] ") + what;
}

// Shows the dialog without blocking and gives the chosen file, or none when it was cancelled
// or closed with its parent.
QCoro::Task<std::optional<QString>> chooseFile(QFileDialog *dialog)
{
    // Either signal completes the future: finished with the dialog's verdict, or destroyed with
    // false when the dialog goes before finishing, for example with its parent.
    SharedFuture<bool> accepted;
    QObject::connect(dialog, &QDialog::finished, dialog,
                     [accepted](int result) mutable { accepted.set(result == QDialog::Accepted); });
    QObject::connect(dialog, &QObject::destroyed, [accepted]() mutable { accepted.set(false); });
    // The dialog can be destroyed while the coroutine waits, so after the wait it is reached only
    // through this guard.
    QPointer guard(dialog);
    dialog->open();
    const bool ok = co_await accepted;
    std::optional<QString> chosen;
    if (guard) {
        if (ok && !guard->selectedFiles().isEmpty())
            chosen = guard->selectedFiles().constFirst();
        // Callers create the dialog with new; it is released here on both the accepted and the
        // cancelled path, and a destroyed dialog needs nothing.
        guard->deleteLater();
    }
    co_return chosen;
}
} // namespace

bool canExportFiles()
{
    return !isTestMode();
}

bool canPickImages()
{
    return !isTestMode();
}

namespace {
// The hook is empty until answerSaveDialogWith sets it, and setting an empty function brings the
// real dialog back.
file_services::SaveAnswer &saveAnswer()
{
    static file_services::SaveAnswer answer;
    return answer;
}
} // namespace

QCoro::Task<SaveOutcome> downloadBytes(QString fileName, QByteArray bytes)
{
    // The hook is checked before test mode, so tests reach the save path that test mode otherwise
    // refuses.
    if (saveAnswer()) {
        const std::optional<QString> path = saveAnswer()(fileName);
        if (!path)
            co_return SaveOutcome::cancelled;
        co_return file_services::writeFile(*path, bytes) ? SaveOutcome::saved : SaveOutcome::failed;
    }
    if (isTestMode())
        co_return SaveOutcome::failed;
    try {
        auto *dialog = new QFileDialog(appWindow());
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        // For "guests.csv" the filter is "CSV (*.csv)"; for a name without an extension no filter
        // is set.
        const QString filter = file_services::saveFilter(fileName);
        if (!filter.isEmpty())
            dialog->setNameFilter(filter);
        // Downloads is used only if it exists as a directory, else home; with neither, the dialog
        // keeps its own starting folder.
        if (const auto folder = file_services::initialFolder(
                QStandardPaths::writableLocation(QStandardPaths::DownloadLocation),
                QStandardPaths::writableLocation(QStandardPaths::HomeLocation)))
            dialog->setDirectory(*folder);
        dialog->selectFile(fileName);
        const std::optional<QString> path = co_await chooseFile(dialog);
        if (!path)
            co_return SaveOutcome::cancelled;
        co_return file_services::writeFile(*path, bytes) ? SaveOutcome::saved : SaveOutcome::failed;
    } catch (const std::exception &e) {
        logFailure(QStringLiteral("could not save the file: ") + QString::fromUtf8(e.what()));
        co_return SaveOutcome::failed;
    }
}

QCoro::Task<bool> printHtml(QString html)
{
    if (isTestMode())
        co_return false;
    try {
        const std::optional<QString> page = file_services::writePrintPage(html);
        if (!page)
            co_return false;
        // The page is handed to the system as a file URL; loading it runs the inserted print
        // script.
        const bool opened = QDesktopServices::openUrl(QUrl::fromLocalFile(*page));
        if (!opened)
            logFailure(QStringLiteral("no program opened the print page"));
        co_return opened;
    } catch (const std::exception &e) {
        logFailure(QStringLiteral("could not print: ") + QString::fromUtf8(e.what()));
        co_return false;
    }
}

QCoro::Task<std::optional<PickedImage>> pickImage()
{
    if (isTestMode())
        co_return std::nullopt;
    try {
        auto *dialog = new QFileDialog(appWindow());
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::ExistingFile);
        dialog->setNameFilter(QStringLiteral("Images (*.jpg *.jpeg *.png *.webp)"));
        const std::optional<QString> path = co_await chooseFile(dialog);
        if (!path)
            co_return std::nullopt;
        co_return file_services::readImage(*path);
    } catch (const std::exception &e) {
        logFailure(QStringLiteral("could not read the image: ") + QString::fromUtf8(e.what()));
        co_return std::nullopt;
    }
}

QCoro::Task<bool> shareLink(QString text)
{
    Q_UNUSED(text);
    co_return false;
}

void removeOldPrintFolders(const QString &tempRoot, const QDateTime &now)
{
    const QDateTime cutoff = now.addSecs(-10 * 60);
    // Only directories whose names start with the print prefix are listed. NoSymLinks keeps a link
    // with such a name from sending removeRecursively to its target.
    const QFileInfoList folders = QDir(tempRoot).entryInfoList(
        {QLatin1String(file_services::kPrintFolderPrefix) + QLatin1Char('*')},
        QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks | QDir::Hidden);
    for (const QFileInfo &folder : folders) {
#ifdef Q_OS_UNIX
        // A shared temporary folder may hold other users' print folders, so only those owned by
        // this process's user are touched.
        if (folder.ownerId() != ::getuid())
            continue; // another user's
#endif
        // With the ten-minute cutoff, a folder last changed 5 minutes ago stays and one changed 15
        // minutes ago is removed.
        if (folder.lastModified() < cutoff && !QDir(folder.filePath()).removeRecursively())
            logFailure(QStringLiteral("could not remove an old print folder"));
    }
}

namespace file_services {

void answerSaveDialogWith(SaveAnswer answer)
{
    saveAnswer() = std::move(answer);
}

QString saveFilter(const QString &fileName)
{
    // Everything after the last dot counts: "archive.tar.gz" gives "GZ (*.gz)", while "notes." and
    // "notes" give no filter.
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot < 0 ? QString() : fileName.mid(dot + 1);
    if (extension.isEmpty())
        return {};
    return extension.toUpper() + QStringLiteral(" (*.") + extension + QLatin1Char(')');
}

std::optional<QString> initialFolder(const QString &downloads, const QString &home)
{
    if (!downloads.isEmpty() && QFileInfo(downloads).isDir())
        return downloads;
    if (!home.isEmpty())
        return home;
    return std::nullopt;
}

QString withPrintScript(QString html)
{
    static const QString script = QStringLiteral(
        "<script>window.addEventListener(\"load\",function(){setTimeout(function(){window.print();"
        "},600);});</script>");
    // The script goes before the first "</body>", which is matched case-sensitively; a page
    // without one gets the script at its end.
    const qsizetype body = html.indexOf(QStringLiteral("</body>"));
    if (body < 0)
        return html + script;
    return html.insert(body, script);
}

std::optional<QString> writePrintPage(const QString &html, const QString &tempRoot)
{
    // XXXXXX is filled with random characters, so each call gets a new folder whose name still
    // matches the prefix removeOldPrintFolders searches for.
    QTemporaryDir folder(
        QDir(tempRoot).filePath(QLatin1String(kPrintFolderPrefix) + QStringLiteral("XXXXXX")));
    if (!folder.isValid()) {
        logFailure(QStringLiteral("could not create the print folder"));
        return std::nullopt;
    }
    QFile::setPermissions(folder.path(), kOwnerOnlyFolder);
    const QString page = folder.filePath(QStringLiteral("print.html"));
    // If the write fails, auto-remove is still on, so the folder is deleted when `folder` leaves
    // scope.
    if (!writeFile(page, withPrintScript(html).toUtf8()))
        return std::nullopt;
    QFile::setPermissions(page, kOwnerOnlyFile);
    // The browser reads the page after this returns: the folder goes when the program quits.
    folder.setAutoRemove(false);
    // The quit hook is connected once per process; when no application object exists yet, the next
    // page tries again.
    static bool removedAtQuit = false;
    if (!removedAtQuit && QCoreApplication::instance()) {
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                         &removePrintFoldersOfThisRun);
        removedAtQuit = true;
    }
    printFoldersOfThisRun().append(folder.path());
    return page;
}

void removePrintFoldersOfThisRun()
{
    for (const QString &path : std::as_const(printFoldersOfThisRun())) {
        if (!QDir(path).removeRecursively())
            logFailure(QStringLiteral("could not remove a print folder"));
    }
    // The list is cleared even when some folders could not be removed; those are left to
    // removeOldPrintFolders at a later start.
    printFoldersOfThisRun().clear();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces `path` only on commit. A short write skips
    // commit, and the unfinished file is discarded when `file` is destroyed.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        logFailure(QStringLiteral("could not write the file: ") + file.errorString());
        return false;
    }
    return true;
}

std::optional<PickedImage> readImage(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        logFailure(QStringLiteral("could not read the image: ") + file.errorString());
        return std::nullopt;
    }
    return PickedImage{QFileInfo(path).fileName(), file.readAll()};
}

} // namespace file_services
