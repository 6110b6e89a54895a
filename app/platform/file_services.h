#pragma once

#include "domain/safe_text.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QDir>
#include <QString>

#include <functional>
#include <optional>

// Getting files in and out of the client: saving bytes to a file the user chooses, printing an
// HTML page through the default browser, picking one image, sharing a link. In test mode all four
// refuse at once. None of them fails: a failure is logged and shows only in the result.

struct PickedImage
{
    QString name; // the file's name without its folder
    QByteArray bytes;
};

// False in test mode. Controls that print, export or pick stay on screen in test mode and fail
// there with their own message; only the brand image upload, the receipt picker and the
// invitation image download are left out in test mode, and they ask these.
bool canExportFiles();
bool canPickImages();

enum class SaveOutcome {
    saved,
    cancelled, // the user closed the save dialog: nothing to report
    failed,    // test mode, or the file could not be written
};

// Saves the bytes to the file the user chooses in the save dialog, which opens in the Downloads
// folder with `fileName` suggested.
QCoro::Task<SaveOutcome> downloadBytes(QString fileName, QByteArray bytes);
// True when the page was written to a private temporary folder and handed to the system to open;
// the page prints itself once loaded. Every outside value in `html` must go through escapeHtml.
// The folder is removed when the program quits, or at the next start after a crash.
QCoro::Task<bool> printHtml(QString html);
QCoro::Task<std::optional<PickedImage>> pickImage();
// The desktop has no sharing: always false, and the callers copy the link instead.
QCoro::Task<bool> shareLink(QString text);

// Print folders hold guest data. At start the program removes those that earlier runs left
// behind; one younger than ten minutes may belong to another window still printing, and stays.
void removeOldPrintFolders(const QString &tempRoot = QDir::tempPath(),
                           const QDateTime &now = QDateTime::currentDateTimeUtc());

// The steps of the services above.
namespace file_services {
inline constexpr char kPrintFolderPrefix[] = "quelmar-print-";

// The save dialog's one type group for the name's extension ("CSV (*.csv)"), or none.
QString saveFilter(const QString &fileName);
// The Downloads folder when it exists, else the home folder, else none.
std::optional<QString> initialFolder(const QString &downloads, const QString &home);
// The page with the script that prints it 600 ms after it has loaded.
QString withPrintScript(QString html);
// Writes the page into a new owner-only folder under `tempRoot`; the file's path, or none.
std::optional<QString> writePrintPage(const QString &html,
                                      const QString &tempRoot = QDir::tempPath());
// Removes the print folders this run has made (the program calls it when it quits).
void removePrintFoldersOfThisRun();
// Replaces the file at `path` with `bytes`, all or nothing, flushed to disk.
bool writeFile(const QString &path, const QByteArray &bytes);
std::optional<PickedImage> readImage(const QString &path);

// Tests answer the save dialog through this instead of showing it: the path chosen for the
// suggested name, or none for a cancelled dialog. An empty answer brings the dialog back.
using SaveAnswer = std::function<std::optional<QString>(const QString &suggestedName)>;
void answerSaveDialogWith(SaveAnswer answer);
} // namespace file_services
