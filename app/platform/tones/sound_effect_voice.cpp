// The tone module: the one place that links Qt Multimedia (and through it PulseAudio and the
// codecs of libsndfile). Built as a library of its own beside the program and loaded on the
// first tone; see tone_module.h.
#include "platform/tone_voice.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QEventLoop>
#include <QMediaDevices>
#include <QPointer>
#include <QSet>
#include <QSoundEffect>
#include <QTimer>

#include <utility>

namespace {

// Effects whose voice went while their file was loading. Qt's sample cache goes on loading a
// file whose effect is deleted, on a thread of its own, and at the process's end its static
// destructor waits for that thread while holding the lock the thread's load needs: the process
// never ends. So such an effect is kept until its load is over, and the module is let go only
// once none is left.
QSet<QSoundEffect *> &retiring()
{
    static QSet<QSoundEffect *> effects;
    return effects;
}

// Those whose load is over, on their way out.
QList<QPointer<QSoundEffect>> &settled()
{
    static QList<QPointer<QSoundEffect>> effects;
    return effects;
}

void retire(QSoundEffect *effect)
{
    // Nothing of the voice's hears from it any more.
    effect->disconnect();
    effect->setParent(nullptr);
    retiring().insert(effect);
    QObject::connect(effect, &QSoundEffect::statusChanged, effect, [effect] {
        if (effect->status() == QSoundEffect::Loading)
            return;
        retiring().remove(effect);
        settled().removeAll(nullptr);
        settled() << effect;
        effect->deleteLater();
    });
}

class SoundEffectVoice : public ToneVoice
{
public:
    SoundEffectVoice(const QUrl &source, QObject *owner) : m_effect(new QSoundEffect(owner))
    {
        m_effect->setLoopCount(1); // nothing loops
        m_effect->setSource(source);
    }

    ~SoundEffectVoice() override
    {
        if (!m_effect)
            return;
        if (m_effect->status() == QSoundEffect::Loading)
            retire(m_effect);
        else
            delete m_effect.data();
    }

    Status status() const override
    {
        if (!m_effect)
            return Status::error;
        switch (m_effect->status()) {
        case QSoundEffect::Ready:
            return Status::ready;
        case QSoundEffect::Error:
            return Status::error;
        case QSoundEffect::Null:
        case QSoundEffect::Loading:
            break;
        }
        return Status::loading;
    }

    void watchStatus(QObject *context, std::function<void()> changed) override
    {
        if (m_effect)
            QObject::connect(m_effect, &QSoundEffect::statusChanged, context, std::move(changed));
    }

    bool hasOutput() const override { return !QMediaDevices::defaultAudioOutput().isNull(); }

    void play(float volume) override
    {
        if (!m_effect)
            return;
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (!device.isNull() && m_effect->audioDevice() != device)
            m_effect->setAudioDevice(device);
        m_effect->setVolume(volume);
        m_effect->play();
    }

    bool isPlaying() const override { return m_effect && m_effect->isPlaying(); }

    void stop() override
    {
        if (m_effect)
            m_effect->stop();
    }

private:
    QPointer<QSoundEffect> m_effect;
};

} // namespace

extern "C" Q_DECL_EXPORT ToneVoice *quelmar_make_tone_voice(const QUrl &source, QObject *owner)
{
    return new SoundEffectVoice(source, owner);
}

extern "C" Q_DECL_EXPORT bool quelmar_settle_tones(int waitMs)
{
    if (!retiring().isEmpty() && waitMs > 0 && QCoreApplication::instance()) {
        // The loads end on the cache's thread; their ends reach the effects as events.
        // Timers of its own: a single-shot call's would outlive the wait, and the module.
        QEventLoop loop;
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
        limit.start(waitMs);
        QTimer check;
        QObject::connect(&check, &QTimer::timeout, &loop, [&loop] {
            if (retiring().isEmpty())
                loop.quit();
        });
        check.start(5);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    // Those whose loads ended go now: no loop may come to delete them later.
    const QList<QPointer<QSoundEffect>> done = std::exchange(settled(), {});
    for (const QPointer<QSoundEffect> &effect : done)
        delete effect.data();
    return retiring().isEmpty();
}
