#pragma once

#include "sound/SoundSource.h"

#include <QtGlobal>

#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// Adds the sounds of a fixed set of channels into one interleaved stereo stream. The audio
// device's callback calls render() on its own thread; the UI thread swaps sources in and
// out. One mutex guards the channels; sources are made and destroyed outside it, so the
// audio thread never waits for a file or a soundfont.
//
// For tests every channel counts what it produced (peak, energy, frames), and a capture
// can record each channel and the sum sample by sample.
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
    std::unique_ptr<SoundSource> exchange(int channel, std::unique_ptr<SoundSource> source);

    // Runs action on the channel's source with the lock held (nullptr when closed).
    void withSource(int channel, const std::function<void(SoundSource*)>& action);

    // True while the channel holds a source that has more to play.
    bool isPlaying(int channel) const;
    bool anyPlaying() const;

    // Takes the sources that have ended off their channels and hands them back.
    std::vector<std::unique_ptr<SoundSource>> takeFinished();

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
    struct Channel
    {
        std::unique_ptr<SoundSource> source;
        Stats stats;
        std::vector<float> capture;
    };

    void renderBlock(float* out, int frames);

    const int m_sampleRate;
    mutable std::mutex m_mutex;
    std::array<Channel, ChannelCount> m_channels;
    std::array<float, MaxBlock * 2> m_scratch{};
    qint64 m_renderedFrames = 0;
    bool m_capturing = false;
    std::vector<float> m_mixCapture;
};
