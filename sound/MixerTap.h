#pragma once

#include <array>

// A listener to everything the mixer renders, for the tests and benchmarks that measure or
// record what each channel played (tests/support/sound/RecordingOutput). The mixer itself
// measures nothing. Called on the thread that renders (the audio device's, or the caller's
// of the offline output) after each block, outside the audio lock.
class MixerTap
{
public:
    static constexpr int Channels = 5; // Mixer::ChannelCount

    virtual ~MixerTap() = default;

    // One block of frames stereo frames: each channel's interleaved samples, of which
    // produced[c] frames came from its source (the rest of the block is not its sound),
    // and their clamped sum.
    virtual void block(const std::array<const float*, Channels>& channels,
                       const std::array<int, Channels>& produced, const float* mix, int frames) = 0;
};
