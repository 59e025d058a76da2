#pragma once

#include "sound/MixerTap.h"

#include <QtGlobal>

#include <array>
#include <atomic>
#include <mutex>
#include <vector>

class Mixer;
class SoundPlayer;

// What the mixer played, for tests and benchmarks: plugged into a sound player (or a bare
// mixer) as its tap, it counts each channel's sound (peak, energy, frames) and, while a
// capture is on, records each channel and the sum sample by sample. The counts are atomics
// the rendering thread adds to without a lock; the capture allocates, so it is for the
// offline output only. Plug it in after it is made and let it go before it is destroyed
// (the scoped constructors do both).
class RecordingOutput final : public MixerTap
{
public:
    struct Stats
    {
        float peak = 0.0f; // largest absolute sample
        double energy = 0; // sum of squared samples, both sides
        qint64 frames = 0; // frames the channel's source delivered
    };

    // Plugs itself into the player (every mixer it uses) or into the mixer, until it goes.
    explicit RecordingOutput(SoundPlayer& player);
    explicit RecordingOutput(Mixer& mixer);
    ~RecordingOutput() override;
    RecordingOutput(const RecordingOutput&) = delete;
    RecordingOutput& operator=(const RecordingOutput&) = delete;

    // Frames rendered since it was plugged in, idle or not: tells whether the device's
    // callback ran at all.
    qint64 renderedFrames() const { return m_renderedFrames.load(std::memory_order_relaxed); }

    Stats stats(int channel) const;
    void resetStats();

    // Records every rendered frame from now on, per channel (silence where the channel
    // played nothing) and of the sum; what was recorded before is dropped.
    void setCapture(bool on);
    std::vector<float> captured(int channel) const;
    std::vector<float> capturedMix() const;

    void block(const std::array<const float*, Channels>& channels,
               const std::array<int, Channels>& produced, const float* mix, int frames) override;

private:
    struct Meter
    {
        std::atomic<float> peak{0.0f};
        std::atomic<double> energy{0.0};
        std::atomic<qint64> frames{0};
    };

    SoundPlayer* m_player = nullptr;
    Mixer* m_mixer = nullptr;
    std::array<Meter, Channels> m_meters;
    std::atomic<qint64> m_renderedFrames{0};
    std::atomic<bool> m_capturing{false};
    mutable std::mutex m_captureMutex; // the recordings below
    std::array<std::vector<float>, Channels> m_captures;
    std::vector<float> m_mixCapture;
};
