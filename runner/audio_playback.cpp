#include "audio_playback.h"

void QtAudioPlayback::play(const QUrl &source, double volume)
{
    if (!m_effect)
        m_effect = std::make_unique<QSoundEffect>();
    m_effect->stop();
    if (m_effect->source() != source)
        m_effect->setSource(source);
    m_effect->setLoopCount(1);
    m_effect->setVolume(volume);
    m_effect->play();
}

void QtAudioPlayback::stop()
{
    if (m_effect)
        m_effect->stop();
}

bool QtAudioPlayback::failed() const
{
    return m_effect && m_effect->status() == QSoundEffect::Error;
}
