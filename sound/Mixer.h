#pragma once

#include "sound/MixerTap.h"
#include "sound/SoundSource.h"

#include <QtGlobal>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

// Adds the sounds of a fixed set of channels into one interleaved stereo stream. The audio
// device's callback calls render() on its own thread; the control (UI) thread swaps
// sources in and out. The audio lock guards the channels' sources and is held only while
// the sources render into preallocated blocks: sources are made and destroyed outside it,
// new audio for a playing source is prepared outside it and only swapped in, and nothing
// under it allocates or runs a caller's code, so the audio thread never waits for a file,
// a soundfont or the heap.
//
// It measures and keeps nothing of what it rendered: a tap (MixerTap) given to it sees each
// block, for the tests and benchmarks that measure or record the channels.
class Mixer
{
public:
    static constexpr int ChannelCount = 5; // four sound channels and the speech channel
    static constexpr int MaxBlock = 512;   // frames rendered per pass
    static_assert(ChannelCount == MixerTap::Channels);

    explicit Mixer(int sampleRate);
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    int sampleRate() const { return m_sampleRate; }

    // Fills frames interleaved stereo frames. Safe to call from the audio thread.
    void render(float* out, int frames);

    // Puts source on the channel (nullptr closes it) and hands back what it held, for the
    // caller to destroy outside the lock.
    [[nodiscard]] std::unique_ptr<SoundSource> exchange(int channel,
                                                        std::unique_ptr<SoundSource> source);

    // Adds samples (in the source's channel count) at the end of the waveform playing on
    // the channel, ended or not. False, and nothing done, when the channel holds no
    // waveform. Only the control thread may call it: it alone puts sources on channels.
    [[nodiscard]] bool append(int channel, const std::vector<float>& samples);

    // True while the channel holds a source that has more to play.
    bool isPlaying(int channel) const;
    bool anyPlaying() const;

    // Takes the sources that have ended off their channels and hands them back.
    [[nodiscard]] std::vector<std::unique_ptr<SoundSource>> takeFinished();

    // The tap that sees every block from now on (not owned; nullptr for none). It must stay
    // until it is replaced here, or until the mixer goes.
    void setTap(MixerTap* tap) { m_tap.store(tap); }

private:
    using Block = std::array<float, MaxBlock * 2>;

    void renderBlock(float* out, int frames);

    const int m_sampleRate;
    // One render() at a time: the blocks below are the renderer's, used outside m_mutex.
    std::mutex m_renderMutex;
    std::array<Block, ChannelCount> m_blocks{};

    mutable std::mutex m_mutex; // the audio lock: the sources
    std::array<std::unique_ptr<SoundSource>, ChannelCount> m_sources;

    std::atomic<MixerTap*> m_tap{nullptr};
};
