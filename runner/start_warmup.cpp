#include "start_warmup.h"

#include <QtGlobal>

#if defined(Q_OS_LINUX)
#include <dlfcn.h>
#include <fontconfig/fontconfig.h>
#endif

StartWarmUp::StartWarmUp()
{
#if defined(Q_OS_LINUX)
    m_thread = std::thread([] {
        // Both are thread-safe and load once per process; the window's thread finds them done.
        // Qt's own font list and font engines are left to the window's thread: made here once
        // the application object exists, they held Qt's font database while that thread waited
        // for it, and the first screen came later on a busy machine.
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
