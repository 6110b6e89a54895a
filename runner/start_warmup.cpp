#include "start_warmup.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>

#if defined(Q_OS_LINUX)
#include <QDBusConnection>

#include <dlfcn.h>
#include <fontconfig/fontconfig.h>
#endif

namespace {
// Latin and Arabic, the scripts of the sign-in screen in either language.
QString sampleText()
{
    return QStringLiteral("Quelmar \u0642\u0644\u0645\u0627\u0631 1");
}
} // namespace

StartWarmUp::StartWarmUp()
{
#if defined(Q_OS_LINUX)
    m_thread = std::thread([] {
        // Both are thread-safe and load once per process; the window's thread finds them done.
        FcInit();
        // QtKeychain opens it by this name when the secure store is first read; the handle is
        // kept, so the library stays loaded for that read.
        dlopen("libsecret-1.so.0", RTLD_LAZY | RTLD_LOCAL);
    });
#endif
}

StartWarmUp::~StartWarmUp()
{
    if (m_thread.joinable())
        m_thread.join();
}

StartWarmUp::WithApplication::WithApplication(StartWarmUp &warmUp)
{
    m_thread = std::thread([first = std::move(warmUp.m_thread)]() mutable {
#if defined(Q_OS_LINUX)
        // The bus's connection is made once, on Qt D-Bus's own thread, for every thread.
        QDBusConnection::sessionBus();
#endif
        // Qt's font database may be read from any thread once the application object exists;
        // it asks fontconfig, so it waits for fontconfig's load rather than run a second one.
        if (first.joinable())
            first.join();
        QFontDatabase::families();
        // The fallback families Qt finds for a family and a script are kept for every thread
        // (each is a fontconfig sort of a millisecond or more): found here for the application's
        // font, they are ready when the first screen's text is laid out. The theme's own
        // families are left to the window's thread: sorting them here too held the font
        // database while that thread waited for it. The engines made here go with this thread.
        QFontMetrics(QFont()).horizontalAdvance(sampleText());
    });
}

StartWarmUp::WithApplication::~WithApplication()
{
    if (m_thread.joinable())
        m_thread.join();
}
