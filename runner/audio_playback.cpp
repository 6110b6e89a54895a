#include "audio_playback.h"

#include "platform/tone_module.h"

void QtAudioPlayback::play(const QUrl &source, double volume)
{
    if (m_voice)
        m_voice->stop();
    if (!m_voice || m_source != source) {
        m_source = source;
        m_voice = makeToneVoice(source, nullptr);
    }
    if (m_voice)
        m_voice->play(float(volume));
}

void QtAudioPlayback::stop()
{
    if (m_voice)
        m_voice->stop();
}

bool QtAudioPlayback::failed() const
{
    return m_source.isValid() && (!m_voice || m_voice->status() == ToneVoice::Status::error);
}
