#pragma once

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
// For tests every channel counts what it produced (peak, energy, frames), and a capture
// can record each channel and the sum sample by sample. Both are kept after the audio
// lock has been let go. The counts are atomics the renderer adds to without any lock, so
// a reader never holds up the audio thread. The capture has a lock of its own, taken by
// the renderer only while a capture is on; it allocates, so it is for the offline output
// only.
class Mixer
{
public:
    static constexpr int ChannelCount = 5; // four sound channels and the speech channel
    static constexpr int MaxBlock = 512;   // frames rendered per pass

    struct Stats
    {
        float peak = 0.0f; // largest absolute sample
        double energy = 0; // sum of squared samples, both sides
        qint64 frames = 0; // frames the channel's source delivered
    };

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

    // Frames rendered since the mixer was made, idle or not: tells whether the device's
    // callback ran at all.
    qint64 renderedFrames() const;

    Stats stats(int channel) const;
    void resetStats();

    // Recording of every rendered frame, per channel (silence while idle) and of the sum.
    void setCapture(bool on);
    std::vector<float> captured(int channel) const;
    std::vector<float> capturedMix() const;

private:
    // A channel's counts: written only by the renderer, read and reset from any thread.
    struct Meter
    {
        std::atomic<float> peak{0.0f};
        std::atomic<double> energy{0.0};
        std::atomic<qint64> frames{0};
    };
    using Block = std::array<float, MaxBlock * 2>;

    void renderBlock(float* out, int frames);
    void tapBlock(const float* out, int frames, const std::array<Stats, ChannelCount>& measured);

    const int m_sampleRate;
    // One render() at a time: the blocks below are the renderer's, used outside m_mutex.
    std::mutex m_renderMutex;
    std::array<Block, ChannelCount> m_blocks{};

    mutable std::mutex m_mutex; // the audio lock: the sources
    std::array<std::unique_ptr<SoundSource>, ChannelCount> m_sources;

    std::array<Meter, ChannelCount> m_meters;
    std::atomic<qint64> m_renderedFrames{0};

    std::atomic<bool> m_capturing{false};
    mutable std::mutex m_captureMutex; // the recordings below
    std::array<std::vector<float>, ChannelCount> m_captures;
    std::vector<float> m_mixCapture;
};
