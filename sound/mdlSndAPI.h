#pragma once

#include "base/Installed.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <memory>

class SoundPlayer;

// The sound player of the unit: four named channels "S1" to "S4" that play WAV and MIDI
// files, plus one internal channel for synthesised speech. All calls are made on the UI
// thread. They are cheap and safe before any audio device exists: the device is opened
// at the first sound that really plays, and failures are passed over in silence.
//
// These functions are the only way in for the program. They drive the module's one
// SoundPlayer, made at the first call, unless a ScopedSoundPlayer (below) has put one of
// its own in its place.

// Plays strFile on channel strChannel ("S1" to "S4").
// - An empty name, or a name of no existing file, does nothing at all: the channel's
//   sound goes on.
// - Otherwise the channel is closed first. The last three characters of the name,
//   trimmed and upper-cased, choose the player: "WAV" a waveform file, "MID" a standard
//   MIDI file; any other name leaves the channel closed. A file that cannot be decoded
//   leaves it closed too.
// - nWait non-zero: returns when the sound has played to its end (a MIDI file when all
//   its events have played and its voices have died away), then waits nPause ms. The
//   wait runs through Waits::current(), so windows repaint but user input is held back.
// - nWait zero: starts the sound and returns at once.
void SndPlay(const QString& strFile, const QString& strChannel, qint16 nWait, qint16 nPause);

// Gets ready for the sound files the options name: when one of them is a MIDI file the
// soundfont starts loading in the background, so that the first MIDI play starts at once
// instead of waiting for the load. Cheap when there is nothing to prepare.
void SndPrepare(const QStringList& files);

// Closes the four channels S1 to S4 (the speech channel is left alone).
void SndCloseAll();

// The device alias of a channel: the executable's file name without its extension
// followed by the channel name ("karimoa" + "S1" = "karimoaS1").
QString SndChannelAlias(const QString& strChannel);

// Speech channel: mono 16-bit PCM at any sample rate, mixed with the four channels.
// SndSpeechPlay replaces whatever the speech channel held and starts it from the
// beginning; SndSpeechAppend adds to the end of the speech that is playing (or starts it
// when the channel is idle), for engines that deliver their audio in pieces; a piece at
// another rate follows the one before it without cutting it (one voice after another).
void SndSpeechPlay(const qint16* pcm, qsizetype frames, int sampleRate);
void SndSpeechAppend(const qint16* pcm, qsizetype frames, int sampleRate);
// Silences the speech channel at once.
void SndSpeechStop();
// True while the speech channel still has audio to play.
bool SndSpeechPlaying();

// A fresh SoundPlayer behind the functions above for the scope's lifetime, so that a test
// function or a benchmark starts from nothing, can reach the player's mixer and output,
// and leaves nothing behind for the next one. Scopes nest; they end in reverse order.
class ScopedSoundPlayer
{
public:
    ScopedSoundPlayer();
    ~ScopedSoundPlayer();
    ScopedSoundPlayer(const ScopedSoundPlayer&) = delete;
    ScopedSoundPlayer& operator=(const ScopedSoundPlayer&) = delete;

    SoundPlayer& player() const { return *m_player; }

private:
    std::unique_ptr<SoundPlayer> m_player;
    Installed<SoundPlayer>::Scoped m_installed;
};
