#pragma once

#include "base/Clock.h"
#include "base/Waits.h"
#include "sound/Mixer.h"

#include <QPointer>
#include <QString>

#include <array>
#include <memory>

class AudioOutput;
class MidiSynth;
class QTimer;
class Resampler;

// The channels behind mdlSndAPI: finds a channel by its device alias, opens WAV and MIDI
// files onto it, waits for a play's end through its waits, and keeps the audio device
// paused whenever nothing sounds (closed after a longer rest). Files are decoded here, on
// the UI thread, never in the audio callback.
//
// A plain object: mdlSndAPI owns the one the program's Snd functions drive, and a
// ScopedSoundPlayer (mdlSndAPI.h) gives a test or a benchmark one of its own.
//
// Normally the mixer feeds the audio device, opened at the first sound. Tests and
// benchmarks switch to the offline output instead: no device, and they pull the mixer
// themselves, exactly as far as they want the sound to have played.
class SoundPlayer
{
public:
    enum class FileKind
    {
        None,
        Wave,
        Sequencer
    };
    static constexpr int SpeechChannel = 4;
    static constexpr int PollMs = 5; // how often a waited play looks for the end
    // After this long without sound the device is closed, until the next sound.
    static constexpr int DeviceRestMs = 3000;

    // The clock times a waited play and the device's rest; the waits hold a waited play.
    // Both must outlive the player.
    explicit SoundPlayer(Clock& clock = Clock::whicheverIsCurrent(),
                         Waits& waits = Waits::whicheverIsCurrent());
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    // The kind of player a file name asks for: its last three characters, blanks
    // trimmed, upper-cased, "WAV" or "MID".
    static FileKind kindOf(const QString& file);

    // A channel's alias: the executable's file name without extension, then the channel.
    QString alias(const QString& channel) const { return m_executable + channel; }
    // The mixer channel an alias names (0 to 3 for S1 to S4), -1 for none.
    int channelOfAlias(const QString& alias) const;

    void play(const QString& file, const QString& channel, bool wait, int pauseMs);
    void close(int channel);
    void closeAll();

    void speechPlay(const qint16* pcm, qsizetype frames, int sampleRate);
    void speechAppend(const qint16* pcm, qsizetype frames, int sampleRate);
    void speechStop();
    bool speechPlaying() const;

    // Drops the device and mixes offline at sampleRate from now on; every channel closed.
    void useOfflineOutput(int sampleRate);
    // Back to the audio device, opened again at the next sound.
    void useDeviceOutput();

    // The mixer in use; nullptr until the first sound on the device output.
    Mixer* mixer() const { return m_mixer.get(); }
    // A tap on every mixer this player uses, the present one and those made later (not
    // owned; nullptr for none): what a test or benchmark plugs in to measure or record the
    // channels. It must stay until it is replaced here, or until the player goes.
    void setTap(MixerTap* tap);
    // True when the audio device is open and running (not paused, not resting).
    bool deviceRunning() const;
    // The audio device once it has been opened (it may be resting); nullptr before.
    const AudioOutput* output() const { return m_output.get(); }

    // Once every channel is idle: pauses the device and frees the ended sounds, and after
    // DeviceRestMs without sound (the player's clock) closes the device. A timer calls it while
    // something plays and for a while after.
    void checkIdle();

private:
    bool ensureMixer();
    std::unique_ptr<SoundSource> openSource(FileKind kind, const QString& file, int channel,
                                            qint64& durationMs);
    void dropAll();
    void followActivity();

    Clock& m_clock;
    Waits& m_waits;
    QString m_executable;
    std::array<QString, 4> m_channelNames{QStringLiteral("S1"), QStringLiteral("S2"),
                                          QStringLiteral("S3"), QStringLiteral("S4")};
    bool m_offline = false;
    bool m_deviceFailed = false;
    std::array<std::shared_ptr<MidiSynth>, Mixer::ChannelCount> m_synths;
    std::unique_ptr<Resampler> m_speechResampler;
    int m_speechRate = 0;
    MixerTap* m_tap = nullptr;
    std::unique_ptr<Mixer> m_mixer;
    std::unique_ptr<AudioOutput> m_output; // last: stops the callback before the mixer goes
    QPointer<QTimer> m_idleTimer;
    qint64 m_idleSinceMs = -1; // clock time when the last sound ended, -1 while sounding
};
