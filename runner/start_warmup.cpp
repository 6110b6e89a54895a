#include "start_warmup.h"

#include "theme/qm_type_scale.h"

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
        // (each fontconfig sort costs a millisecond or more): found here for the application's
        // font and the theme's families, they are ready when the first screen's text is laid
        // out. The font engines made here are this thread's own and go with it.
        const QString sample = sampleText();
        QFontMetrics(QFont()).horizontalAdvance(sample);
        for (const char *language : {"ar", "en"}) {
            QFont font;
            font.setFamilies(qmFontFamilies(QString::fromLatin1(language)));
            QFontMetrics(font).horizontalAdvance(sample);
        }
    });
}

StartWarmUp::WithApplication::~WithApplication()
{
    if (m_thread.joinable())
        m_thread.join();
}
