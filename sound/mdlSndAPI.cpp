#include "sound/mdlSndAPI.h"

#include "sound/SoundFont.h"
#include "sound/SoundPlayer.h"

namespace {

SoundPlayer& player()
{
    // Only the UI thread calls in (speech posts its sound there), so no lock.
    if (SoundPlayer* scoped = Installed<SoundPlayer>::get())
        return *scoped;
    // The program's own, made at the first call; it opens no device before a sound plays.
    static SoundPlayer own;
    return own;
}

} // namespace

ScopedSoundPlayer::ScopedSoundPlayer()
    : m_player(std::make_unique<SoundPlayer>())
    , m_installed(*m_player)
{
}

ScopedSoundPlayer::~ScopedSoundPlayer() = default;

void SndPlay(const QString& strFile, const QString& strChannel, qint16 nWait, qint16 nPause)
{
    player().play(strFile, strChannel, nWait != 0, nPause);
}

void SndPrepare(const QStringList& files)
{
    for (const QString& file : files) {
        if (SoundPlayer::kindOf(file) == SoundPlayer::FileKind::Sequencer) {
            SoundFont::preload();
            return;
        }
    }
}

void SndCloseAll()
{
    player().closeAll();
}

QString SndChannelAlias(const QString& strChannel)
{
    return player().alias(strChannel);
}

void SndSpeechPlay(const qint16* pcm, qsizetype frames, int sampleRate)
{
    player().speechPlay(pcm, frames, sampleRate);
}

void SndSpeechAppend(const qint16* pcm, qsizetype frames, int sampleRate)
{
    player().speechAppend(pcm, frames, sampleRate);
}

void SndSpeechStop()
{
    player().speechStop();
}

bool SndSpeechPlaying()
{
    return player().speechPlaying();
}
