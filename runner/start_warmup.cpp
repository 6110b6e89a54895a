#include "start_warmup.h"

#include <QFontDatabase>

#if defined(Q_OS_LINUX)
#include <QDBusConnection>

#include <dlfcn.h>
#include <fontconfig/fontconfig.h>
#endif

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
    });
}

StartWarmUp::WithApplication::~WithApplication()
{
    if (m_thread.joinable())
        m_thread.join();
}
