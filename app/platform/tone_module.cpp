#include "platform/tone_module.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QTimer>
#include <QtDebug>

namespace {

struct Module
{
    std::unique_ptr<QLibrary> library;
    MakeToneVoice make = nullptr;
    SettleTones settle = nullptr;
    bool failed = false; // said once; not tried again
    int voices = 0;
    bool retryDue = false;
};

Module &module()
{
    static Module m;
    return m;
}

QString load(Module &m)
{
    const QString file = QStringLiteral(QUELMAR_TONE_MODULE_FILE);
    QStringList folders{QCoreApplication::applicationDirPath()};
#ifdef QUELMAR_TONE_MODULE_BUILD_DIR
    folders << QStringLiteral(QUELMAR_TONE_MODULE_BUILD_DIR);
#endif
    QStringList failures;
    for (const QString &folder : std::as_const(folders)) {
        const QString path = QDir(folder).filePath(file);
        if (!QFile::exists(path))
            continue;
        auto library = std::make_unique<QLibrary>(path);
        // Let go at the quit, but never out of memory: Qt Multimedia, loaded with it, leaves
        // objects for Qt to delete after the loop (an audio sink handed to deleteLater), and
        // taking it out of memory with the module crashed the quit.
        library->setLoadHints(QLibrary::PreventUnloadHint);
        const auto make = MakeToneVoice(library->resolve(kMakeToneVoiceEntry));
        const auto settle = SettleTones(library->resolve(kSettleTonesEntry));
        if (make && settle) {
            m.library = std::move(library);
            m.make = make;
            m.settle = settle;
            return {};
        }
        failures << library->errorString();
        library->unload();
    }
    return failures.isEmpty() ? file + QStringLiteral(" not found beside the program")
                              : failures.join(QStringLiteral("; "));
}

} // namespace

void ToneVoiceRelease::operator()(ToneVoice *voice) const
{
    // Its code is the module's: it goes while the module is loaded.
    delete voice;
    --module().voices;
}

HeldToneVoice makeToneVoice(const QUrl &source, QObject *owner)
{
    Module &m = module();
    if (!m.make && !m.failed) {
        const QString failure = load(m);
        if (!failure.isEmpty()) {
            m.failed = true;
            qWarning().noquote() << QStringLiteral("[alert] no audio module: ") + failure;
        }
    }
    if (!m.make)
        return nullptr;
    ++m.voices;
    return HeldToneVoice(m.make(source, owner));
}

bool releaseToneModule(std::chrono::milliseconds wait)
{
    Module &m = module();
    if (!m.library)
        return true;
    if (!m.settle(int(wait.count()))) {
        if (wait.count() > 0)
            qWarning("[alert] a tone was still loading when its player went");
        // Tried again as the loads end; a quit waits for them itself.
        if (m.voices == 0 && !m.retryDue && QCoreApplication::instance()) {
            m.retryDue = true;
            QTimer::singleShot(std::chrono::milliseconds(50), QCoreApplication::instance(), [] {
                module().retryDue = false;
                releaseToneModule(std::chrono::milliseconds(0));
            });
        }
        return false;
    }
    // The wait runs the loop, where a retry may have released the module already.
    if (!m.library)
        return true;
    if (m.voices > 0)
        return false;
    m.make = nullptr;
    m.settle = nullptr;
    m.library->unload();
    m.library.reset();
    return true;
}
