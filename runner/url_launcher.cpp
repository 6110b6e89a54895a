/*
 * Rejects an invalid URL before asking Qt's desktop services to open it.
 */
#include "url_launcher.h"

#include <QDesktopServices>

bool DesktopUrlLauncher::open(const QUrl &url)
{
    return url.isValid() && QDesktopServices::openUrl(url);
}
