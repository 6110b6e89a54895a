/*
 * Wraps one tone-module voice behind AudioPlayback and remakes the voice only when the source
 * changes. On the application's quit signal it drops the voice and releases the module, and from
 * then on play does nothing.
 */
#include "audio_playback.h"

#include <QCoreApplication>

QtAudioPlayback::QtAudioPlayback()
{
    if (const QCoreApplication *app = QCoreApplication::instance()) {
        // Tying the lambda to a member context breaks the connection when this object is
        // destroyed, so a later quit never reaches freed members.
        QObject::connect(app, &QCoreApplication::aboutToQuit, &m_quitContext, [this] {
            m_released = true;
            m_voice.reset();
            releaseToneModule(std::chrono::seconds(3));
        });
    }
}

QtAudioPlayback::~QtAudioPlayback()
{
    m_voice.reset();
    releaseToneModule(std::chrono::milliseconds(0));
}

void QtAudioPlayback::play(const QUrl &source, double volume)
{
    if (m_voice)
        m_voice->stop();
    if (m_released)
        return;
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
    // A source that was never set is not valid, so nothing has failed before the first play.
    return m_source.isValid() && (!m_voice || m_voice->status() == ToneVoice::Status::error);
}
