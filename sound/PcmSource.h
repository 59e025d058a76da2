#pragma once

#include "sound/SoundSource.h"

#include <QtGlobal>

#include <vector>

// A decoded waveform at the mixer's rate, mono or stereo, played once from the start.
// Mono is sent to both sides at full level.
class PcmSource final : public SoundSource
{
public:
    PcmSource(std::vector<float> samples, int channels);

    int render(float* out, int wanted) override;
    bool finished() const override;

    // Adds more audio at the end (same channel count); the mixer's lock must be held.
    void append(const std::vector<float>& samples);

    int channels() const { return m_channels; }
    qsizetype frames() const { return static_cast<qsizetype>(m_samples.size()) / m_channels; }

private:
    std::vector<float> m_samples;
    int m_channels;
    qsizetype m_position = 0; // next frame to play
};
