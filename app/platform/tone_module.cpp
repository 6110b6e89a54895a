#include "platform/tone_module.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QtDebug>

namespace {

struct Module
{
    MakeToneVoice make = nullptr;
    QString failure;
};

Module load()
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
        // Never unloaded: its voices live until the program ends.
        auto *library = new QLibrary(path);
        if (const auto make = MakeToneVoice(library->resolve(kMakeToneVoiceEntry)))
            return {make, {}};
        failures << library->errorString();
        delete library;
    }
    return {nullptr, failures.isEmpty() ? file + QStringLiteral(" not found beside the program")
                                        : failures.join(QStringLiteral("; "))};
}

const Module &module()
{
    static const Module loaded = [] {
        Module m = load();
        if (!m.make)
            qWarning().noquote() << QStringLiteral("[alert] no audio module: ") + m.failure;
        return m;
    }();
    return loaded;
}

} // namespace

std::unique_ptr<ToneVoice> makeToneVoice(const QUrl &source, QObject *owner)
{
    const Module &m = module();
    if (!m.make)
        return nullptr;
    return std::unique_ptr<ToneVoice>(m.make(source, owner));
}
