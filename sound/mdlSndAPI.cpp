#include "sound/mdlSndAPI.h"

#include "sound/SoundFont.h"
#include "sound/SoundPlayer.h"

void SndPlay(const QString& strFile, const QString& strChannel, qint16 nWait, qint16 nPause)
{
    SoundPlayer::instance().play(strFile, strChannel, nWait != 0, nPause);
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
    SoundPlayer::instance().closeAll();
}

QString SndChannelAlias(const QString& strChannel)
{
    return SoundPlayer::instance().alias(strChannel);
}

void SndSpeechPlay(const qint16* pcm, qsizetype frames, int sampleRate)
{
    SoundPlayer::instance().speechPlay(pcm, frames, sampleRate);
}

void SndSpeechAppend(const qint16* pcm, qsizetype frames, int sampleRate)
{
    SoundPlayer::instance().speechAppend(pcm, frames, sampleRate);
}

void SndSpeechStop()
{
    SoundPlayer::instance().speechStop();
}

bool SndSpeechPlaying()
{
    return SoundPlayer::instance().speechPlaying();
}
