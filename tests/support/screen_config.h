#pragma once

// A screen of a given size for the offscreen platform (a laptop's 1366 × 768, say), all of it
// available. Tests that need it make it before their QApplication.

#include <QByteArray>
#include <QFile>
#include <QSize>
#include <QTemporaryDir>

namespace testing {

// Writes the platform's screen description into `folder` and selects it; false when it cannot.
inline bool useOffscreenScreen(const QTemporaryDir &folder, QSize size)
{
    const QString path = folder.filePath(QStringLiteral("screens.json"));
    QFile file(path);
    if (!folder.isValid() || !file.open(QIODevice::WriteOnly))
        return false;
    file.write(QStringLiteral(R"({"screens": [{"name": "screen", "x": 0, "y": 0, "width": %1,
                  "height": %2, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                   .arg(size.width())
                   .arg(size.height())
                   .toUtf8());
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + path.toUtf8());
    return true;
}

} // namespace testing
