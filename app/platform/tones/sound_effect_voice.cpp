// The tone module: the one place that links Qt Multimedia (and through it PulseAudio and the
// codecs of libsndfile). Built as a library of its own beside the program and loaded on the
// first tone; see tone_module.h.
#include "platform/tone_voice.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QPointer>
#include <QSoundEffect>

namespace {

class SoundEffectVoice : public ToneVoice
{
public:
    SoundEffectVoice(const QUrl &source, QObject *owner) : m_effect(new QSoundEffect(owner))
    {
        m_effect->setLoopCount(1); // nothing loops
        m_effect->setSource(source);
    }

    ~SoundEffectVoice() override { delete m_effect.data(); }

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
